// File handles: pipes, duplication, reading, writing and closing.
//
// A file handle is the system's file descriptor: 0, 1 and 2 are standard
// input, output and error, as they are for the programs a session starts.
// Handles that these calls create are not inherited by started programs; a
// handle duplicated onto 0, 1 or 2 is, which is how a caller hands a pipe to a
// session as its standard output.
#pragma once

#include "pm/dos.h"

constexpr APIRET ERROR_BROKEN_PIPE = 109;

// The value of *phfNew that asks DosDupHandle for a new handle.
constexpr HFILE HFILE_NEW = 0xFFFFFFFF;

// Creates an unnamed pipe that holds at least cb bytes (the system's pipes hold
// 64 KiB or more, so cb only ever enlarges one).
APIRET DosCreatePipe(HFILE* phfRead, HFILE* phfWrite, ULONG cb);

// Duplicates hFile. With *phfNew == HFILE_NEW the copy gets a new handle,
// returned in *phfNew; otherwise *phfNew names the handle to become the copy,
// and whatever it referred to is closed first (*phfNew = 1 makes hFile the
// standard output).
APIRET DosDupHandle(HFILE hFile, HFILE* phfNew);

APIRET DosClose(HFILE hFile);

// Marks a replace-on-close handle (see OPEN_FLAGS_REPLACE_ON_CLOSE) as given
// up: DosClose then removes the new file and leaves the target as it was. For
// a caller that stops before writing everything without a write having
// failed. ERROR_INVALID_HANDLE for any other handle.
APIRET DosAbandonReplacement(HFILE hFile);

// The folder where a replacing handle that writes its target in place keeps
// the copy of the old contents while it runs (a file named after the target,
// ending in ".bak"); after a crash in the middle, the copy is still there.
// Null or empty, or a folder where no copy can be made: beside the target.
APIRET DosSetBackupDirectory(PCSZ pszDirectory);

// Reads up to cbRead bytes. From a file: until cbRead or the end of the file.
// From a pipe: whatever is there now, waiting for the first bytes only while
// some other process could still write them. A pipe whose write end this
// process still holds is never waited for (no other thread of ours fills it),
// so reading it empty gives 0 bytes at once instead of hanging.
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual);

// Writes all cbWrite bytes. A pipe whose readers are all gone gives
// ERROR_BROKEN_PIPE, never a SIGPIPE.
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);

// Opening files by name.
//
// fsOpenFlags: what to do when the file exists (low nibble) and when it does
// not (high nibble). Asking to fail in both cases is refused as a parameter
// error: such an open could never succeed.
constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;

// fsOpenMode: access, sharing and flags. The system has no sharing modes that
// other programs obey, so the OPEN_SHARE_ values are accepted and not enforced.
// Every handle is closed when a program is started, whatever
// OPEN_FLAGS_NOINHERIT says.
constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x0010;
constexpr ULONG OPEN_SHARE_DENYWRITE = 0x0020;
constexpr ULONG OPEN_SHARE_DENYREAD = 0x0030;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
constexpr ULONG OPEN_FLAGS_NOINHERIT = 0x0080;

// An extension of this platform, for saving a document without ever losing the
// old file; its bit lies above every flag of the original mode word. Only with
// OPEN_ACCESS_WRITEONLY. The handle starts empty. The target is reached through
// its symbolic links, so a link stays a link.
// Ordinarily writes go to an unnamed new file in the target's folder, and the
// target is untouched until DosClose moves the new file over it with the
// target's mode, owner and group; a process killed before that leaves nothing
// behind. Where moving a new file over the target would break it (another
// hard link would keep the old text, the owner or group could not be given
// back, the folder takes no new file), the old contents are copied to a
// backup first (see DosSetBackupDirectory) and writes go into the target
// itself; DosClose removes the backup, or puts the old bytes back from it.
//   - DosOpen refuses (ERROR_ACCESS_DENIED) a target that this user may not
//     write, a target that is not a plain file, and a new file in a folder
//     where no file can be made.
//   - A DosWrite that failed or wrote short marks the handle: DosClose then
//     leaves the target with its old contents and returns the error of that
//     write. A caller that saw a write fail simply closes the handle.
//   - DosClose returns NO_ERROR only once the new contents are on the disk
//     under the target's name. If flushing or moving them fails, it returns
//     ERROR_WRITE_FAULT or ERROR_DISK_FULL and the target keeps its contents.
//     If only the folder cannot be flushed after the move, the target has
//     its new contents, but DosClose reports ERROR_WRITE_FAULT, as they might
//     not survive a crash.
// *pulAction reports what the target was: FILE_EXISTED (FILE_TRUNCATED with
// OPEN_ACTION_REPLACE_IF_EXISTS) or FILE_CREATED.
constexpr ULONG OPEN_FLAGS_REPLACE_ON_CLOSE = 0x00010000;

// ulAttribute for a file that DosOpen creates: FILE_READONLY makes it
// read-only; the other attributes have no meaning here and are ignored.
constexpr ULONG FILE_NORMAL = 0x0000;

// *pulAction after DosOpen.
constexpr ULONG FILE_EXISTED = 1;
constexpr ULONG FILE_CREATED = 2;
constexpr ULONG FILE_TRUNCATED = 3;

// Paths take '\' or '/' as separators. A file that is created or replaced gets
// the size cbFile (zero-filled); a new file gets the mode 0666 less the umask.
// Errors: ERROR_OPEN_FAILED when the file's existence goes against
// fsOpenFlags, ERROR_PATH_NOT_FOUND when a directory on the way is missing,
// ERROR_ACCESS_DENIED for a directory or a file without the permission asked
// for, ERROR_FILENAME_EXCED_RANGE for a name the file system cannot hold,
// ERROR_DISK_FULL, ERROR_TOO_MANY_OPEN_FILES, ERROR_INVALID_ACCESS for an
// unknown access value, ERROR_INVALID_PARAMETER for a missing argument or
// contradictory flags. Extended attributes (peaop2) are not supported and
// ignored.
APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
    ULONG fsOpenMode, PVOID peaop2);

// Moves the file pointer. The new position must lie between 0 and 4 GiB - 1:
// before 0 gives ERROR_NEGATIVE_SEEK, beyond gives ERROR_INVALID_PARAMETER,
// and a pipe gives ERROR_SEEK_ON_DEVICE. ibActual may be null.
constexpr ULONG FILE_BEGIN = 0;
constexpr ULONG FILE_CURRENT = 1;
constexpr ULONG FILE_END = 2;
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* ibActual);

// FIL_STANDARD fills a FILESTATUS3 (pm/dos.h). A file of 4 GiB or more has no
// size that fits cbFile: that is ERROR_BUFFER_OVERFLOW, and nothing is filled.
APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
