// Saves that a crash or a kill cut short in the middle of writing a file in
// place (see OPEN_FLAGS_REPLACE_ON_CLOSE and DosSetBackupDirectory): the file
// may hold only part of its new text, and the backup folder holds the old.
#pragma once

#include "pm/dos.h"

typedef struct _INTERRUPTEDSAVE {
    CHAR szFile[4096];    // the file that was being saved
    CHAR szMarker[4096];  // what DosSettleInterruptedSave needs to find the rest
    ULONG ulStarted;      // when the save began, in seconds since 1970
} INTERRUPTEDSAVE, *PINTERRUPTEDSAVE;

// Settles what interrupted saves left in the backup folder that needs no
// decision (a new file that never got its final name, the backup of a file
// that was not touched yet or holds its old text again) and fills at most
// cMax records with those that do. Returns how many it filled.
ULONG DosQueryInterruptedSaves(PCSZ pszDirectory, PINTERRUPTEDSAVE pSaves, ULONG cMax);

// Puts the old text of the file back (fRestoreOld) or keeps the file as it
// is; either way the save is forgotten and its backup goes. When the old text
// cannot be put back, the backup stays and its path goes to pszKeptIn
// (cbKeptIn bytes), and the error is returned (ERROR_DISK_FULL for a full disk).
APIRET DosSettleInterruptedSave(const INTERRUPTEDSAVE* pSave, BOOL fRestoreOld, PSZ pszKeptIn, ULONG cbKeptIn);
