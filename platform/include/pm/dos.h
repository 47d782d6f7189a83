// Operating-system calls: modules, path names, files, memory.
#pragma once

#include "pm/types.h"

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_ACCESS = 12;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_SHARING_VIOLATION = 32;
constexpr APIRET ERROR_HANDLE_DISK_FULL = 39;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_OPEN_FAILED = 110;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_DISK_FULL = 112;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_MOD_NOT_FOUND = 126;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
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
