// Turns a help library into the bytes of its file (help_library_format.h).
#pragma once

#include "help/help_library_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pm::help {

// The file's bytes, or nullopt with *why set when the library does not fit
// the format (a text or a count beyond 65535).
std::optional<std::vector<std::uint8_t>> EncodeLibrary(const Library& library, std::string* why = nullptr);

}  // namespace pm::help
