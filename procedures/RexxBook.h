// The REXX book: the system's book viewer started at the book's start (F10)
// or at the word the user has selected (Ctrl+F1).
#pragma once

// keyword is empty or begins with a blank; it follows "rexx" in the viewer's
// parameters. A non-empty keyword opens the viewer in a normal window, an
// empty one maximized.
void OpenRexxBook(const char* keyword);

// Ctrl+F1: looks the selected text up in the book; without a selection
// nothing happens.
void LookUpSelectedKeyword();
