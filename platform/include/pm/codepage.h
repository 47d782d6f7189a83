// Code pages: how the bytes of a text file are read as characters.
//
// The edit control holds characters; a file holds bytes in a code page.
// Procedures written on OS/2 are in code page 850, which gives each of the
// 256 byte values a character of its own (0x00-0x7F are ASCII, control
// characters and NUL included), so any file read in it comes back byte for
// byte. Procedures written elsewhere are in UTF-8.
#pragma once

#include "pm/types.h"

constexpr ULONG CP_850 = 850;
constexpr ULONG CP_UTF8 = 1208;

// An extension of this platform, for an editor choosing how to read a text
// file: looks at cb bytes of the file from its file pointer on (the pointer
// stays where it is) and tells the code page of the text. *pulCodePage:
// CP_UTF8 when the bytes are valid UTF-8, as ASCII text is; otherwise CP_850,
// which reads any bytes. *pfFitsCp850 (may be null): whether each character
// has a place in code page 850 (for CP_850 always TRUE). A file shorter than
// cb is looked at to its end. Reading a file of hundreds of megabytes costs
// about what copying it in memory costs.
APIRET DosQueryTextCp(HFILE hFile, ULONG cb, ULONG* pulCodePage, BOOL* pfFitsCp850);
