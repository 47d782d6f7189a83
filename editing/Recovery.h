// The text the user had not saved when the program was ended from outside
// (the desktop session ending, SIGTERM, SIGHUP). Each run keeps its text in a
// file of its own, named after the run, in a folder only the user can enter:
// "kept" in the user's Quillet folder, or "quillet" in the user's state
// folder when there is no Quillet folder or it cannot take the text. A kept
// text is one file (a note of the document's name, the time, the file's
// version and the text's checksum, then the text), replaced whole or not at
// all, so it is never found half-written or paired with another run's note.
#pragma once

#include "pm/win.h"

// Keeps a changed text; does nothing for an unchanged one. TRUE when the
// text was written whole. A text that cannot be kept is reported on standard
// error and in the session's log.
BOOL KeepUnsavedText();

// Offers each kept text of a run that has ended, oldest first, naming its
// file and when it was kept. Yes loads it as the changed document under its
// old name; either answer removes it (Yes once the text is in). An offer
// left unanswered because the program is ending removes nothing and offers
// no more. A kept text that does not read back whole, or whose run still goes
// on, is not offered.
void OfferKeptText(HWND owner);

// The copy kept while the user works, so that a crash or kill -9 loses at
// most the last few seconds: NoteTextEdited at every edit, and
// KeepChangedTextNow about once a second. A changed text is kept once the
// typing has paused for a second, or has gone on for five; the text is copied
// at once and written on a thread of its own, so the typing never waits for
// the disk. Once nothing unsaved is left, the copy goes.
void NoteTextEdited();
void KeepChangedTextNow();
// The text was saved or given up: this run's kept text goes, after any
// copy still being written.
void ForgetKeptText();
