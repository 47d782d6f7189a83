// What the sessions of this process leave behind when the program ends.
#pragma once

namespace pm {

// Ends every process that a session of this process started and that still
// runs: the sessions' own members, and every descendant that left them
// unmarked (a new POSIX session, a cleared environment) and came to this
// process as an orphan. The program's own children, which stay in its
// process group, are left alone. Blocks for at most a few seconds.
void EndSessionLeftovers();

} // namespace pm
