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
    QString copy;        // the checked copy of the library in the cache
    QString collection;  // the help collection that registers the copy
    QString stamp;       // names the library's contents
    bool fresh = false;  // the copy was made anew
    // Set by OpenCollection:
    bool stale = false;  // the library is new to the collection: its search index must be rebuilt
    std::unique_ptr<QHelpEngineCore> engine;  // on the collection, for looking panels up
};

// Reads the library at path and makes sure its copy in the cache is the
// same and sound. The collection is left for OpenCollection, which the start
// of a program need not wait for.
PreparedLibrary PrepareLibrary(const std::string& path);

// Opens the collection of a prepared library, registering the copy when the
// collection does not hold it, and building the collection anew when it
// cannot be read. False, with library.detail set, when even that fails.
bool OpenCollection(PreparedLibrary& library);

}  // namespace pm::help
