// The Edit menu's editing commands and the statement templates of the Rexx
// and RexxUtil menus. All of them act on the edit control through its
// messages; the clipboard is the desktop's own.
#pragma once

#include "pm/types.h"

// Undo (201): undoes or redoes the edit control's one step. A refusal is
// shown with the alarm, whatever the beep setting; an undone colour change
// is read back so that the stored colours are those on screen.
void UndoEdit();

// Cut, Copy, Paste and Clear (202 to 205).
void ClipboardCommand(USHORT command);

// Inserts string stringId of the string table at the cursor, in place of
// the selection.
void InsertTemplate(ULONG stringId);

// The template command's strings, in order; false for a command that is no
// template. The comment block is three strings, every other command one.
bool TemplateStringsOf(USHORT command, ULONG (&strings)[3], int& count);

// Runs template command `command`; false when it is no template.
bool InsertTemplateCommand(USHORT command);
