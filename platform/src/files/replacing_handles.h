// Handles that DosOpen opened with OPEN_FLAGS_REPLACE_ON_CLOSE, for DosWrite
// and DosClose: each is a descriptor onto the new contents of a
// FileReplacement, which DosClose commits or gives up.
#pragma once

#include "pm/dos.h"

#include <string>

namespace pm {

// Starts replacing target (symbolic links followed already) and returns a
// handle onto its empty new contents, cbFile zero bytes long. 0 or an errno
// value.
int OpenReplacingHandle(const std::string& target, ULONG cbFile, ULONG attribute, HFILE* phf);

bool IsReplaceOnClose(int fd);

// A write through fd failed or fell short: DosClose must not commit.
void NoteFailedWrite(int fd, APIRET rc);

APIRET AbandonReplacement(int fd);

// Closes fd and commits its replacement, unless a write failed. Whatever
// DosWrite holds back for fd must have been written before this is called.
APIRET CommitReplaceOnClose(int fd);

// A handle number given out again for a plain open: a replacement whose
// descriptor was closed behind DosClose's back is given up.
void ForgetReplacingHandle(int fd);

// Where backups of files written in place go; empty for beside the file.
void SetBackupDirectory(std::string directory);

} // namespace pm
