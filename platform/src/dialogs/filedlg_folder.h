// What the file dialog shows of the file system: the entries of one folder
// and the places it offers as drives.
#pragma once

#include <QString>

#include <vector>

namespace pm::filedlg {

struct FolderListing {
    std::vector<QString> folders;  // subfolders, without "." and ".."
    std::vector<QString> files;    // those the pattern lets through
};

// Hidden entries (names starting with '.') are left out, and so are entries
// that are neither a folder nor a file, such as dangling links. Both lists
// come sorted as the dialog lists them. A folder that cannot be read gives
// empty lists.
FolderListing ReadFolder(const QString& folder, const QString& pattern);

// Linux has no drive letters; the dialog's drives are the root, the home
// folder and the volumes mounted where desktops mount them (/media,
// /media/$USER, /mnt, /run/media/$USER), those that exist, in that order.
std::vector<QString> DriveFolders();

// The drive a folder lies on: the longest of drives that contains it; -1
// when none does.
int DriveIndexOf(const QString& folder, const std::vector<QString>& drives);

bool IsFolder(const QString& path);

// path itself when it is a folder, else its nearest ancestor that is one.
QString NearestFolder(QString path);

}  // namespace pm::filedlg
