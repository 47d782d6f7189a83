// Extensions of this platform for what a program keeps for its user between
// runs and shows to nobody else: the user's state folder, folders and files
// only the user can read, the names of a folder's files, a name for this run
// of the program, what identifies a file on the disk, and a line for the
// session's log.
#pragma once

#include "pm/dos.h"

// ulAttribute for DosOpen: a file that the open creates (also a new file that
// OPEN_FLAGS_REPLACE_ON_CLOSE moves over its target) can be read and written
// by its owner alone, whatever the umask.
constexpr ULONG FILE_PRIVATE = 0x00010000;

// The user's folder for state that outlives a run but is no setting:
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state. The folder
// need not exist. ERROR_PATH_NOT_FOUND when no home is known;
// ERROR_BUFFER_OVERFLOW when cbDir is too small.
APIRET DosQueryStateDir(PSZ pszDir, ULONG cbDir);

// Makes the folder and any missing folders on the way to it, each for its
// owner alone. A folder that is there already and belongs to the user is
// closed to everyone else; one that belongs to someone else, or is a link,
// is refused (ERROR_ACCESS_DENIED).
APIRET DosCreatePrivatePath(PCSZ pszDir);

// The names of the plain files in a folder (no folders, links, devices or
// pipes), in no fixed order, each ended by a NUL and the list by an empty
// name. ERROR_BUFFER_OVERFLOW when they do not fit cbNames; the names that
// fit are there.
APIRET DosQueryFileNames(PCSZ pszDir, PSZ pszNames, ULONG cbNames);

// A name for this run of the program (letters, digits and '-'), which no other
// run on this machine has while this one runs, nor after it ended until the
// machine starts again.
APIRET DosQueryRunId(PSZ pszId, ULONG cbId);
// NO_ERROR while the run of that name goes on; ERROR_INVALID_PROCID once it
// has ended (also after the machine started again); pm/session.h names it.
APIRET DosQueryRunActive(PCSZ pszId);

// What tells one version of a file from another: its size, its last change
// (seconds and nanoseconds) and which file of which file system it is.
// Symbolic links are followed. ERROR_FILE_NOT_FOUND when it is not there.
struct FILEIDENTITY {
    std::uint64_t size;
    std::int64_t modifiedSeconds;
    std::int64_t modifiedNanoseconds;
    std::uint64_t device;
    std::uint64_t inode;
};
APIRET DosQueryFileIdentity(PCSZ pszPathName, FILEIDENTITY* pIdentity);

// A line for the user's session log and standard error, for what went wrong
// while nobody could be shown a message.
void DosLogError(PCSZ pszText);
