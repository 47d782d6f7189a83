// Regina's reports of REXX errors, read back into their parts: the file, the
// line, the error number and the text. Regina writes an error as a line of
// its own, "Error 41 running "/p/sum.cmd", line 2: Bad arithmetic
// conversion", often followed by a second line with the error's sub-number
// and a more precise text, "Error 41.1: Non-numeric value ...". The words
// depend on the language Regina speaks (REGINA_LANG); the layout does not,
// and the reading relies on the layout only.
#pragma once

#include "pm/types.h"

#include <string>
#include <string_view>
#include <vector>

struct RexxError {
    std::string file;   // the file Regina names; empty when it is the one asked about
    ULONG line = 0;     // from 1; 0 when Regina names none
    std::string code;   // "41", or "64.1" with the sub-number
    std::string text;
};

// The errors in the lines Regina wrote, about the file whose real path is
// `path`. Lines of other kinds (traceback, output) are passed over.
std::vector<RexxError> ParseRexxErrors(std::string_view output, std::string_view path);

// One error as the dialog lists it: "Line 3: Error 64.1: Syntax error".
std::string DescribeRexxError(const RexxError& error);
