// Reads a compiled help library (help_library_format.h) and checks it whole:
// a library that is cut short, changed or inconsistent is refused, never
// shown in part.
#pragma once

#include "help/help_library_model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pm::help {

enum class LibraryError {
    None,
    NotFound,    // no file at the path
    Unreadable,  // a file that cannot be read (permissions, a folder, an I/O error)
    Damaged,     // read, but not a whole and consistent library
};

struct LibraryLoad {
    LibraryError error = LibraryError::None;
    std::string detail;  // why, for the log
    Library library;
};

std::optional<Library> DecodeLibrary(const std::uint8_t* data, std::size_t size, std::string* why = nullptr);
LibraryLoad ReadLibraryFile(const std::string& path);

}  // namespace pm::help
