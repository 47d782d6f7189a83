// The file dialog's reading of paths, apart from any window: where a start
// path puts the dialog, what a typed entry names, and which names a filter
// pattern lets through.
//
// Callers may write paths with '\' or '/' and begin them with "~/"; what
// comes out is absolute, with '/' separators and no "." or ".." steps. The
// file system is not consulted here; the dialog decides what a resolved path
// is by looking at it.
#pragma once

#include <QString>

namespace pm::filedlg {

// The home folder stands for "~".
struct PathContext {
    QString folder;  // the folder relative paths start from
    QString home;
};

// '\' becomes '/', a leading "~" the home folder, a relative path is joined
// to the context's folder, and "." and ".." steps are resolved as text (a
// ".." above the root stays at the root). Empty text gives the context's
// folder.
QString ResolvePath(const QString& text, const PathContext& context);

// The folder part and the last part of an absolute path: "/a/b" gives "/a"
// and "b", "/a" gives "/" and "a", "/" gives "/" and "".
QString FolderOf(const QString& absolutePath);
QString NameOf(const QString& absolutePath);

bool HasWildcards(const QString& text);

// Whether name matches pattern, '*' standing for any run of characters and
// '?' for one, letters compared without case. A pattern may list several,
// separated by ';'. An empty pattern matches everything.
bool MatchesPattern(const QString& name, const QString& pattern);

// The pattern of an entry of the caller's type list: the text in the final
// parentheses of "REXX procedures (*.CMD;*.REX)", or the whole text.
QString PatternOfType(const QString& type);

// What the dialog starts with, read from szFullFile. A pattern alone or after
// a folder ("*.CMD", "/home/u/procs/*.CMD") gives that folder and filter; a
// folder (existing, or written with a trailing separator) is shown with all
// files; anything else is a file, whose folder is shown with its name in the
// entry field. Empty text starts in the context's folder with all files.
struct StartPlace {
    QString folder;
    QString pattern;  // empty: all files
    QString name;     // for the entry field
};
// isFolder tells whether an absolute path names an existing folder.
StartPlace ReadStartPath(const QString& text, const PathContext& context, bool (*isFolder)(const QString&));

// Orders names as the dialog lists them: letters without case, and names
// that differ only in case in a fixed order.
bool ListedBefore(const QString& left, const QString& right);

}  // namespace pm::filedlg
