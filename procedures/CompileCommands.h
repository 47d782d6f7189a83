// Compile and Build: the procedure is checked with Regina's tokeniser and
// nothing of it runs. Compile checks the text in the editor as it is now,
// saved or not; Build checks the procedure on disk and, when it has no
// error, writes its tokenised image beside it, for "regina -e" to run.
#pragma once

#include "pm/win.h"

#include <string>

void CompileCommand(HWND client);
void BuildCommand(HWND client);

// Where Build puts the image of the procedure at path: beside it, its
// extension replaced by ".rxi" (added when it has none), never the
// procedure's own name.
std::string ImageNameFor(const std::string& path);

// The name of the document as the dialog names it: the file's own name in
// capitals, as the title shows it, or "<untitled>".
std::string DocumentDisplayName();
