// Extensions of this platform for what a program keeps only while it works
// and for what it hands to the programs it starts: folders and files that no
// other user can reach, a named pipe that a started program can write one
// short report into, and the environment a session starts with.
#pragma once

#include "pm/dosfile.h"
#include "pm/win.h"

// Creates a new, empty folder that only this user may enter (mode 0700), in
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp, and gives its full path with its
// symbolic links resolved, so a program that names the files in it by their
// real path names them alike. ERROR_BUFFER_OVERFLOW when cbDir cannot hold
// the path (nothing is left behind); ERROR_PATH_NOT_FOUND when no folder
// could be made.
APIRET DosCreatePrivateDir(PSZ pszDir, ULONG cbDir);

// Removes a folder that DosCreatePrivateDir of this process made, with the
// files and pipes in it. Any other folder is refused (ERROR_ACCESS_DENIED),
// so a wrong name can never remove what the user keeps.
APIRET DosDeletePrivateDir(PCSZ pszDir);

// Creates a new file that only this user may read or write (mode 0600,
// whatever the umask) and opens it for writing. A name that exists already,
// even as a symbolic link, is refused (ERROR_OPEN_FAILED), so the file is
// always the caller's own. The handle is closed with DosClose.
APIRET DosCreatePrivateFile(PCSZ pszName, HFILE* phf);

// Creates a named pipe (mode 0600) and opens its read end at once, without
// waiting for a writer. Another program writes into it by opening the name
// for writing; one that does so while nobody reads gets an error instead of
// waiting. DosRead of the read end never waits: it gives what is there.
APIRET DosCreateNamedPipe(PCSZ pszName, HFILE* phfRead);

// Posts msg to hwnd once (mp1: hf) when hf has bytes to read or all its
// writers have gone after one came, from the message loop of this thread.
// The watch holds a handle of its own, so closing hf does not disturb it;
// hwnd 0 ends the watch on hf without posting anything.
APIRET DosWaitReadAsync(HFILE hf, HWND hwnd, ULONG msg);

// This process's environment with the variables of pszVariables
// ("NAME=value\0...\0\0") set in it, as a block for STARTDATA's Environment
// that starts a session with everything it would inherit and these besides.
// The block is memory from DosAllocMem; the caller frees it with DosFreeMem.
APIRET DosBuildEnvironment(PCSZ pszVariables, PVOID* ppBlock);

// Whether two names reach one file, through symbolic links and hard links
// alike: a program that writes one of them can tell that it would change the
// other. *pfSame is FALSE when either does not exist.
APIRET DosQuerySameFile(PCSZ pszFirst, PCSZ pszSecond, BOOL* pfSame);
