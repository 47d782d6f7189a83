// The text form of a profile, which a person can read and edit:
//
//   ; comment lines begin with ';' or '#'
//   [Quillet]
//   BackGroundColor = <fe ff ff ff>
//   Search Text = "say"
//
// "[name]" opens an application; the key lines below it belong to it.
// A value is either
//   "text"       the text's bytes followed by one NUL (what a string write
//                stores); \\ is a backslash, \" a quote, \xHH any byte;
//   <hex bytes>  raw bytes, two hex digits each, blanks between them optional;
//   bare text    accepted when reading, for hand edits: read as "text".
// Names use the same escapes; the writer escapes '=', '[', ']', ';', '#',
// control bytes and blanks at either end, so every name round-trips.
//
// Reading goes line by line and skips any line it cannot read whole: a line
// cut short has lost its closing quote or bracket, so a truncated file yields
// every complete key and never a shortened value. Key lines under a broken
// application line are skipped rather than given to the previous application.
// Comments are not kept when the profile is written again.
#pragma once

#include "profiles/profile_model.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pm {

// unreadableLines, when given, counts the lines that held something other
// than a blank, a comment or a complete application or key line: what a
// write of the parsed profile would lose.
ProfileModel ParseProfileText(std::string_view text, std::size_t* unreadableLines = nullptr);
std::string FormatProfileText(const ProfileModel& profile);

} // namespace pm
