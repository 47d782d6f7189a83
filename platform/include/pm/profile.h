// Profiles: named stores of applications, keys and raw byte values.
//
// A profile is a text file that a person can read and edit (see
// platform/src/profiles/profile_text.h for its layout). Every write goes through to the
// file at once and is merged with what other handles and other processes wrote
// meanwhile, so two programs saving the same profile keep each other's keys.
// Application and key names are case-sensitive byte strings.
#pragma once

#include "pm/types.h"

// Both the user and the system profile: queries look in the user profile
// first, then in the system profile; writes go to the user profile.
constexpr HINI HINI_PROFILE = 0;
// The user's profile: the file named by the USER_INI environment variable,
// else $XDG_CONFIG_HOME/pm/user.ini (XDG_CONFIG_HOME defaults to ~/.config).
constexpr HINI HINI_USERPROFILE = 0xFFFFFFFFu;
// The system profile: SYSTEM_INI, else $XDG_CONFIG_HOME/pm/system.ini.
constexpr HINI HINI_SYSTEMPROFILE = 0xFFFFFFFEu;
constexpr HINI HINI_USER = HINI_USERPROFILE;
constexpr HINI HINI_SYSTEM = HINI_SYSTEMPROFILE;

// Opens the profile file pszFileName ('\' and '/' both separate directories).
// A file that does not exist is created at once as a complete empty profile,
// so a missing directory or a place that cannot be written fails here.
// Returns 0 on failure: no name, a directory, a file that cannot be read, a
// file too large to be a profile (over 16 MiB), or a new file not creatable.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);

// Closes a handle from PrfOpenProfile, forcing its writes to the disk: each
// write replaced the file at once, but only the close waits for the disk, so
// saving many keys costs one wait. The user and system profiles cannot be
// closed. Returns FALSE for an unknown handle, and when a write through the
// handle failed or its writes could not be forced to the disk (the handle is
// closed all the same), so a caller that ignores each write's result still
// learns once that the file does not hold everything.
BOOL PrfCloseProfile(HINI hini);

// Copies the value of pszApp/pszKey into pBuffer, at most *pulBufferLength
// bytes, and sets *pulBufferLength to the number of bytes copied.
// - A value no longer than the buffer: copied whole, TRUE.
// - A value longer than the buffer: the bytes that fit are copied and the
//   result is FALSE, because a cut binary record is not the stored value.
// - A missing key: FALSE, *pulBufferLength 0.
// With pszKey null the value is the list of the application's key names, with
// pszApp null the list of application names: each name ends with a NUL and the
// list with one more NUL.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);

// Sets *pulReqLen to the size in bytes of the value (or name list, as above).
// FALSE, with *pulReqLen 0, when the key or application is missing.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

// Copies the value as a string: the stored bytes up to their first NUL, cut to
// cchBufferMax - 1 characters and ended with a NUL. When the key is missing
// pszDefault is copied the same way; with no default the buffer is emptied and
// 0 returned. Returns the number of bytes copied including the NUL.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                            PVOID pBuffer, ULONG cchBufferMax);

// The value read as a decimal number: optional blanks, an optional sign, then
// digits up to the first other byte; 0 when no digit follows. sDefault when
// the key is missing. Values beyond the LONG range are clamped.
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);

// Stores ulDataLength bytes from pData under pszApp/pszKey. pData null deletes
// the key; pszKey null together with pData null deletes the application with
// all its keys. An application loses its last key and disappears with it.
// Deleting what does not exist succeeds and leaves the file untouched.
// FALSE when the file could not be written; the profile is then unchanged.
// A file with lines that cannot be read loses them when it is written; the
// first write keeps the file as it was under its name with ".bad" added (one
// copy, replaced the next time), and fails if that copy cannot be made.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLength);

// Stores pszData with its terminating NUL. pszData null deletes the key (with
// pszKey null too, the application).
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
