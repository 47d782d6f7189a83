/*
 * Reads folders for the dialog's lists and gathers the places its drive combo offers. Nothing is
 * cached: each call asks the file system again. Folders are matched to drives by comparing text,
 * which relies on absolute paths without a final slash, as ResolvePath produces them.
 */
#include "dialogs/filedlg_folder.h"

#include "dialogs/filedlg_paths.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace pm::filedlg {

namespace {

QString UserName()
{
    // The account's entry comes first; the environment variable serves when the user id has none.
    if (const passwd* entry = getpwuid(getuid())) return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Gives absolute paths, and an empty list when the folder does not exist, so DriveFolders need not
// check its candidates first.
std::vector<QString> Subfolders(const QString& folder)
{
    std::vector<QString> found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        found.push_back(entry.absoluteFilePath());
    std::sort(found.begin(), found.end(), ListedBefore);
    return found;
}

bool Contains(const QString& drive, const QString& folder)
{
    if (drive == QLatin1String("/")) return true;
    // The added slash keeps /mnt/usb from containing /mnt/usb2. The root needs its own case above,
    // as "//" would start no path.
    return folder == drive || folder.startsWith(drive + QLatin1Char('/'));
}

}  // namespace

FolderListing ReadFolder(const QString& folder, const QString& pattern)
{
    FolderListing listing;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // The pattern applies to files alone; folders stay listed so that the user can move on.
        if (entry.isDir()) listing.folders.push_back(entry.fileName());
        else if (entry.isFile() && MatchesPattern(entry.fileName(), pattern)) listing.files.push_back(entry.fileName());
    }
    std::sort(listing.folders.begin(), listing.folders.end(), ListedBefore);
    std::sort(listing.files.begin(), listing.files.end(), ListedBefore);
    return listing;
}

std::vector<QString> DriveFolders()
{
    std::vector<QString> drives{QStringLiteral("/")};
    auto add = [&drives](const QString& folder) {
        // Skips repeats, such as a home folder that lies directly under /mnt.
        if (IsFolder(folder) && std::find(drives.begin(), drives.end(), folder) == drives.end())
            drives.push_back(folder);
    };
    add(QDir::homePath());
    const QString user = UserName();
    const QString userMedia = QStringLiteral("/media/") + user;
    // Desktops mount removable volumes in a folder of the user's under
    // /media; that folder is no volume itself.
    for (const QString& folder : Subfolders(QStringLiteral("/media")))
        if (folder != userMedia) add(folder);
    for (const QString& folder : Subfolders(userMedia)) add(folder);
    for (const QString& folder : Subfolders(QStringLiteral("/mnt"))) add(folder);
    for (const QString& folder : Subfolders(QStringLiteral("/run/media/") + user)) add(folder);
    return drives;
}

int DriveIndexOf(const QString& folder, const std::vector<QString>& drives)
{
    int best = -1;
    // For /mnt/usb/docs both "/" and "/mnt/usb" qualify, and the longer one wins.
    for (int index = 0; index < static_cast<int>(drives.size()); ++index)
        if (Contains(drives[index], folder) && (best < 0 || drives[index].size() > drives[best].size())) best = index;
    return best;
}

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

// Ends at the latest at the root, since FolderOf shortens the path at each step.
QString NearestFolder(QString path)
{
    while (!IsFolder(path) && path != QLatin1String("/")) path = FolderOf(path);
    return path;
}

}  // namespace pm::filedlg
