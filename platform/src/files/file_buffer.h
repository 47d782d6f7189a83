// The read-ahead and write-behind buffers that DosRead and DosWrite keep for
// a regular file, as the rest of the file calls see them.
#pragma once

namespace pm {

// Writes out what DosWrite holds for fd and gives back what DosRead read
// ahead; called before anything that depends on the descriptor's offset or
// size. A failed write stays the handle's failure for DosWrite and DosClose.
void SettleFileBuffer(int fd);

// A descriptor given out as a new handle: whatever a buffer under its number
// held belongs to a descriptor closed behind its handle's back, and goes.
void ForgetFileBuffer(int fd);

}  // namespace pm
