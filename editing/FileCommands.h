// The document's file commands: New, Open, Import, Save and Save As, the
// question before unsaved text is dropped, and the reading of the file named
// on the command line. Text moves between the edit control and the file in
// chunks of 4096 bytes, so no whole-file buffer is ever held.
#pragma once

#include "pm/dosfile.h"
#include "pm/win.h"

void NewFile(HWND owner);
// import 0: Open; import 1: Import at the cursor.
void OpenFile(HWND owner, ULONG import);
// TRUE when the text is on the disk; FALSE when the save did not happen
// (Save As cancelled, or a failure the user was shown).
BOOL SaveFile(HWND owner);
BOOL SaveFileAs(HWND owner);
// MBID_CANCEL when the user chose Cancel, or Yes and the save did not happen;
// MBID_NO when the text may be dropped.
USHORT AskSaveChanges(HWND owner);
// Reads the file at path into the text: as the document itself, whose code
// page becomes the file's, or (insert) at the cursor, the document keeping
// its code page.
void LoadFile(HWND owner, PCSZ path, bool insert = false);
// A character the document's code page has no byte for was refused.
void ShowCharacterRefused(HWND owner, ULONG character);
// Writes the edit control's whole text into file. FALSE when a write failed.
BOOL WriteDocument(HFILE file);
void ClearDocument();
// Shows the Save As dialog from name; 1 with the chosen path in name, else 0.
ULONG AskSaveFileName(char (&name)[256]);

// Compares the file on the disk with the version the text was loaded from
// or last saved to, and asks what to do when another program changed,
// replaced or removed it.
void CheckDiskVersion(HWND owner);
// Shows message (a text with the document's name for %s) with style; the
// button pressed.
USHORT AskAboutDisk(HWND owner, ULONG message, ULONG style);

extern "C" MRESULT FileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
