// Where a book lives and the help collection the viewer reads it through.
#pragma once

#include <QString>

namespace BookFiles {

// A book's name is a plain word ("rexx"); anything else names no book.
bool IsBookName(const QString& name);

// The compiled book NAME.qch beside the viewer: <folder>/book in the build
// tree, <folder>/../../../share/quillet/book when installed under
// lib/quillet/system. Empty when there is none.
QString Locate(const QString& name, const QString& programFolder);

struct Collection {
    QString file;          // the help collection to open; empty on failure
    bool stale = false;    // the book was (re)registered: its search index must be rebuilt
    QString error;
};

// The book's help collection in the user's cache folder (a private temporary
// folder when that cannot be written), registering the book when it is new
// or has changed since. The collection and the search index must be
// writable, which the installed book folder is not.
Collection Prepare(const QString& bookFile);

} // namespace BookFiles
