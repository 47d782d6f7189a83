// Search and replace: the Search and Replace command with its dialog, the
// Find and Change searches the dialog starts, and Search Again. The edit
// control does the searching and replacing (MLM_SEARCH); this decides what
// to search, where and how, and what to tell the user.
#pragma once

#include "pm/win.h"

// The replacement; it lives for the run only.
extern char replaceText[40];

// Search Again (226): the last successful Find, again from the cursor.
void SearchAgain();

// The searches behind the dialog's Find and Change buttons, with the values
// the dialog took.
void FindText();
void ChangeText();

// Makes a selection the search text: the part before its first line break,
// at most what searchText holds, cut between characters. Returns false and
// leaves searchText alone when that part is empty.
bool TakeSearchText(const char* selection);

// Puts pattern into searchMessage with its one "%s" replaced by searchText;
// searchText itself is never read as a pattern.
void FormatSearchMessage(const char* pattern);
