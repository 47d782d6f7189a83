// A help library on disk and the help collection it is read through.
//
// A library is a Qt compressed help file. Qt Help reads it through a help
// collection, which it writes, with a search index beside it; both live in
// the user's cache folder. The library itself is read once, through a
// descriptor of our own: only a regular file of a sane size is taken, and
// what Qt Help opens is a private copy in the cache, so a FIFO, a device or
// a file changed meanwhile at the library's path can never stall or confuse
// it.
#pragma once

#include <QHelpEngineCore>
#include <QString>

#include <memory>
#include <string>

namespace pm::help {

enum class LibraryError {
    None,
    NotFound,    // no file at the path
    Unreadable,  // not a regular file, or it cannot be read, or no cache can be written
    Damaged,     // read, but not a whole help library
};

// Far above any real library; a bigger file is not one, and is not read.
constexpr long long kMaxLibrarySize = 64ll * 1024 * 1024;

struct PreparedLibrary {
    LibraryError error = LibraryError::None;
    std::string detail;  // why, for the log
    QString collection;  // the help collection, with the library registered
    QString helpNamespace;
    bool stale = false;  // the library is new to the collection: its search index must be rebuilt
    std::unique_ptr<QHelpEngineCore> engine;  // on the collection, for looking panels up
};

// Reads the library at path and readies its collection, building the
// collection anew when it cannot be read.
PreparedLibrary PrepareLibrary(const std::string& path);

}  // namespace pm::help
