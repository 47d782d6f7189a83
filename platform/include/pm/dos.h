// Operating-system calls: modules, path names, files, memory.
#pragma once

#include "pm/types.h"

using PBYTE = BYTE*;

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_FUNCTION = 1;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_ACCESS = 12;
constexpr APIRET ERROR_NOT_SAME_DEVICE = 17;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_SHARING_VIOLATION = 32;
constexpr APIRET ERROR_HANDLE_DISK_FULL = 39;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_OPEN_FAILED = 110;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_DISK_FULL = 112;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_INVALID_LEVEL = 124;
constexpr APIRET ERROR_NEGATIVE_SEEK = 131;
constexpr APIRET ERROR_SEEK_ON_DEVICE = 132;
constexpr APIRET ERROR_MOD_NOT_FOUND = 126;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
constexpr APIRET ERROR_INVALID_ADDRESS = 487;
constexpr APIRET ERROR_BAD_FORMAT = 11;

// Modules. A module is found by name: the executable's directory first, then
// each directory of the LIBPATH environment variable. The name may carry the
// extension ".DLL" or none; on this system the file is NAME.so or libNAME.so.
APIRET DosLoadModule(PSZ pszObjectNameBuffer, ULONG cbObjectNameBuffer, PCSZ pszModuleName, HMODULE* phmod);
APIRET DosFreeModule(HMODULE hmod);
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);

// Path information.
constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FIL_QUERYFULLNAME = 5;
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// The current directory, which started sessions inherit. There are no drives:
// disknum must be 0, and DosQueryCurrentDir gives the full path ("/home/a"),
// where OS/2 gives it without the drive and the first backslash. A buffer too
// small gives ERROR_BUFFER_OVERFLOW with *pcbBuf set to the size needed.
APIRET DosSetCurrentDir(PCSZ pszDir);
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);

// File dates and times, packed into 16 bits each, in local time. A date
// counts years from 1980; a time counts seconds in steps of two. A time that
// the file system does not keep is all zero.
struct FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7;
};
struct FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
};
static_assert(sizeof(FDATE) == 2 && sizeof(FTIME) == 2);

// File attributes.
constexpr ULONG FILE_READONLY = 0x0001;
constexpr ULONG FILE_HIDDEN = 0x0002;
constexpr ULONG FILE_SYSTEM = 0x0004;
constexpr ULONG FILE_DIRECTORY = 0x0010;
constexpr ULONG FILE_ARCHIVED = 0x0020;

// What FIL_STANDARD reports. attrFile has FILE_DIRECTORY for a directory and
// FILE_READONLY for a file that nobody may write.
struct FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
};

// Files by name; '\' and '/' both separate directories. DosDelete refuses a
// directory and, as a read-only file could not be deleted where these calls
// come from, a file that this user may not write (ERROR_ACCESS_DENIED). A
// symbolic link is deleted itself, not its target.
APIRET DosDelete(PCSZ pszFile);
// Renames or moves a file within one file system; an existing pszNew is never
// replaced (ERROR_ACCESS_DENIED), another file system gives
// ERROR_NOT_SAME_DEVICE.
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);

// Memory. Every allocation is committed, zero-filled, readable and writable;
// memory is never made executable, so PAG_EXECUTE is accepted and ignored.
// cb 0, or a flag without any of PAG_READ, PAG_WRITE and PAG_EXECUTE, is
// ERROR_INVALID_PARAMETER; memory the system will not give is
// ERROR_NOT_ENOUGH_MEMORY. DosFreeMem of an address that DosAllocMem did not
// return is ERROR_INVALID_ADDRESS.
using PPVOID = PVOID*;
constexpr ULONG PAG_READ = 0x0001;
constexpr ULONG PAG_WRITE = 0x0002;
constexpr ULONG PAG_EXECUTE = 0x0004;
constexpr ULONG PAG_GUARD = 0x0008;
constexpr ULONG PAG_COMMIT = 0x0010;
constexpr ULONG OBJ_TILE = 0x0040;
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
