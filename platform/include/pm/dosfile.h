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

// Reads up to cbRead bytes. From a file: until cbRead or the end of the file.
// From a pipe: whatever is there now, waiting for the first bytes only while
// some other process could still write them. A pipe whose write end this
// process still holds is never waited for (no other thread of ours fills it),
// so reading it empty gives 0 bytes at once instead of hanging.
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual);

// Writes all cbWrite bytes. A pipe whose readers are all gone gives
// ERROR_BROKEN_PIPE, never a SIGPIPE.
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
