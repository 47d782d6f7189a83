/*
 * Keeps the state of each open file dialog in a map keyed by window, and turns notifications and
 * commands of the controls into a new folder, a new pattern or an accepted path. Initialise fills
 * the drive and filter combos before the first ShowFolder, which looks up the folder in drives and
 * lists it through pattern. From then on folder and pattern decide what FillLists shows, so a
 * change to either needs a refill. A file picked from the list and a typed path both end in
 * Accept, which writes the caller's record and dismisses the window.
 */
#include "dialogs/filedlg_dialog.h"

#include "dialogs/dialog_navigation.h"
#include "dialogs/filedlg_folder.h"
#include "dialogs/filedlg_paths.h"
#include "window/wm.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace pm::filedlg {

namespace {

const QString kAllFiles = QStringLiteral("<All Files>");

// Owns the dialogs. A pointer from FindFileDialog is valid until the window's entry is erased or
// replaced.
std::unordered_map<HWND, std::unique_ptr<FileDialog>>& Dialogs()
{
    static std::unordered_map<HWND, std::unique_ptr<FileDialog>> dialogs;
    return dialogs;
}

QString WindowTextOf(HWND hwnd)
{
    LONG length = WinQueryWindowTextLength(hwnd);
    // One byte more than the reported length leaves room for the terminating null; a negative
    // length counts as 0, so the buffer is not empty even then.
    std::string text(static_cast<std::size_t>(std::max<LONG>(length, 0)) + 1, '\0');
    LONG copied = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
    return QString::fromUtf8(text.data(), std::max<LONG>(copied, 0));
}

// The root already ends in a slash: "/" and "etc" give "/etc", not "//etc", which would fail the
// plain text comparisons made on paths elsewhere.
QString JoinPath(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

void InsertItem(HWND hwndDlg, USHORT id, const QString& text)
{
    // Keeps the UTF-8 text alive while the message carries a pointer into it.
    QByteArray bytes = text.toUtf8();
    WinSendDlgItemMsg(hwndDlg, id, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(bytes.constData()));
}

// The label of the current folder reaches to the right edge of the
// directory list: the template gives it room for its own word only.
void WidenDirectoryLabel(HWND hwndDlg)
{
    HWND label = WinWindowFromID(hwndDlg, DID_DIRECTORY_TXT);
    HWND list = WinWindowFromID(hwndDlg, DID_DIRECTORY_LB);
    SWP labelPos{}, listPos{};
    if (!label || !list || !WinQueryWindowPos(label, &labelPos) || !WinQueryWindowPos(list, &listPos)) return;
    // With the proportions of the built-in layout this is 141 + 132 - 142 = 131 units in place of
    // the template's 51.
    LONG width = listPos.x + listPos.cx - labelPos.x;
    // A custom template may have made the label wider already; it is not shrunk.
    if (width > labelPos.cx) WinSetWindowPos(label, 0, 0, 0, width, labelPos.cy, SWP_SIZE);
}

}  // namespace

FileDialog* FindFileDialog(HWND hwnd)
{
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

// Would destroy and replace a dialog already kept for the window; FileDialogProc calls it when
// there is none. The record is held by reference, so it has to outlive the entry.
FileDialog& AddFileDialog(HWND hwnd, FILEDLG& record)
{
    auto& slot = Dialogs()[hwnd];
    slot = std::make_unique<FileDialog>(hwnd, record);
    return *slot;
}

// Destroys the FileDialog, so no member may be used after it. Erasing a window that is not in the
// map does nothing, which lets WinFileDlg call this again after WM_DESTROY has done so.
void RemoveFileDialog(HWND hwnd) { Dialogs().erase(hwnd); }

// ---------------------------------------------------------------- start

MRESULT FileDialog::Initialise()
{
    // Has to run before ShowFolder, which overwrites the directory label whose template text is
    // saved here.
    SetUpControls();
    // A relative start path counts from the process's working directory, whereas a path typed
    // later counts from the folder shown.
    StartPlace start = ReadStartPath(QString::fromUtf8(record.szFullFile), {QDir::currentPath(), QDir::homePath()},
                                     IsFolder);
    // Set before FillFilters, which selects this pattern in the combo and adds it if no type names
    // it.
    pattern = start.pattern;
    FillDrives();
    FillFilters();
    // A start folder that does not exist gives way to its nearest existing ancestor, so the dialog
    // opens even with an outdated path.
    ShowFolder(NearestFolder(start.folder));
    SetEntryText(start.name);
    PlaceWindow();
    HWND entry = WinWindowFromID(hwnd, DID_FILENAME_ED);
    // The result tells whether the focus was set here. A custom template may lack the entry field,
    // and then the choice of focus is left to the default.
    if (!entry) return MRFROMLONG(FALSE);
    FocusItem(entry);
    return MRFROMLONG(TRUE);
}

void FileDialog::SetUpControls()
{
    if (record.pszTitle) WinSetWindowText(hwnd, record.pszTitle);
    if (record.pszOKButton) WinSetDlgItemText(hwnd, DID_OK_PB, record.pszOKButton);
    // Matters for custom templates, which may contain the button regardless of the flag; the
    // built-in layout leaves it out.
    if (!(record.fl & FDS_HELPBUTTON))
        if (HWND help = WinWindowFromID(hwnd, DID_HELP_PB)) WinShowWindow(help, FALSE);
    // FIXME: FDS_MULTIPLESEL is not supported; one file is chosen.
    WinSendDlgItemMsg(hwnd, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), nullptr);
    // The files are still listed when saving, but cannot be picked unless the caller asks for it.
    if (IsSaveAs() && !(record.fl & FDS_ENABLEFILELB))
        if (HWND files = WinWindowFromID(hwnd, DID_FILES_LB)) WinEnableWindow(files, FALSE);
    // Saved once, because ShowFolderName writes the label anew from this text and the folder;
    // reading it back later would pick up the old folder too.
    if (HWND label = WinWindowFromID(hwnd, DID_DIRECTORY_TXT)) directoryLabel = WindowTextOf(label);
    WidenDirectoryLabel(hwnd);
}

void FileDialog::PlaceWindow()
{
    SWP swp{};
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    // The record's position is relative to the parent window, so it is mapped to the desktop
    // unless the desktop is the parent.
    POINTL corner{record.x, record.y};
    if (record.fl & FDS_CENTER) {
        // Centring is on the screen, not the parent, and ignores the record's x and y. A dialog
        // 600 wide on a screen of 1920 goes to (1920 - 600) / 2 = 660.
        corner = {(ScreenWidth() - swp.cx) / 2, (ScreenHeight() - swp.cy) / 2};
    } else if (HWND parent = ParentOf(hwnd); parent && parent != HWND_DESKTOP) {
        WinMapWindowPoints(parent, HWND_DESKTOP, &corner, 1);
    }
    WinSetWindowPos(hwnd, 0, corner.x, corner.y, 0, 0, SWP_MOVE);
}

// ---------------------------------------------------------------- lists

void FileDialog::ShowFolder(const QString& path)
{
    folder = path;
    FillLists();
    // Must be quiet: for /mnt/usb/docs the combo selects /mnt/usb, and a notification acted upon
    // would call ShowFolder again and throw the user back to /mnt/usb.
    SelectQuietly(DID_DRIVE_CB, DriveIndexOf(folder, drives));
    ShowFolderName();
}

void FileDialog::FillDrives()
{
    // Read once, at the start, so a volume mounted while the dialog is open does not appear in the
    // combo.
    drives = DriveFolders();
    WinSendDlgItemMsg(hwnd, DID_DRIVE_CB, LM_DELETEALL, nullptr, nullptr);
    for (const QString& drive : drives) InsertItem(hwnd, DID_DRIVE_CB, drive);
}

// Linux files carry no .TYPE, so the caller's list of types names patterns
// instead: "*.REX", or "REXX procedures (*.CMD;*.REX)" for several. Its types
// come first, in its order, then all files.
void FileDialog::FillFilters()
{
    filters.clear();
    WinSendDlgItemMsg(hwnd, DID_FILTER_CB, LM_DELETEALL, nullptr, nullptr);
    // The list ends with a null pointer; without a list the combo starts with just the item for
    // all files.
    for (PSZ* type = record.papszITypeList; type && *type; ++type) {
        QString text = QString::fromUtf8(*type);
        filters.push_back(PatternOfType(text));
        InsertItem(hwnd, DID_FILTER_CB, text);
    }
    // The empty pattern means all files. With it in the list, SetFilter finds an item for a start
    // path without a pattern instead of adding a blank one.
    filters.push_back(QString());
    InsertItem(hwnd, DID_FILTER_CB, kAllFiles);
    // A pattern of the start path that no type names is added after them.
    SetFilter(pattern);
}

void FileDialog::FillLists()
{
    FolderListing listing = ReadFolder(folder, pattern);
    WinSendDlgItemMsg(hwnd, DID_DIRECTORY_LB, LM_DELETEALL, nullptr, nullptr);
    // The root has no parent to go to.
    if (folder != QLatin1String("/")) InsertItem(hwnd, DID_DIRECTORY_LB, QStringLiteral(".."));
    for (const QString& name : listing.folders) InsertItem(hwnd, DID_DIRECTORY_LB, name);
    WinSendDlgItemMsg(hwnd, DID_FILES_LB, LM_DELETEALL, nullptr, nullptr);
    for (const QString& name : listing.files) InsertItem(hwnd, DID_FILES_LB, name);
}

// Deep folders do not fit beside the label; their end is what tells them
// apart, so the start gives way.
void FileDialog::ShowFolderName()
{
    HWND label = WinWindowFromID(hwnd, DID_DIRECTORY_TXT);
    if (!label) return;
    QString prefix = directoryLabel.isEmpty() ? QString() : directoryLabel + QLatin1Char(' ');
    QString shown = folder;
    if (QWidget* widget = WidgetOf(label)) {
        QFontMetrics metrics = widget->fontMetrics();
        // What the prefix and a margin of 2 pixels leave: a label of 300 with a prefix of 60 gives
        // the folder 238. Without a widget to measure, the whole path is set.
        shown = metrics.elidedText(folder, Qt::ElideLeft, widget->width() - metrics.horizontalAdvance(prefix) - 2);
    }
    WinSetWindowText(label, (prefix + shown).toUtf8().constData());
}

void FileDialog::SelectQuietly(USHORT id, int index)
{
    // No match, as DriveIndexOf reports with -1, leaves the selection as it is.
    if (index < 0) return;
    // The notification arrives while the message is being sent, so Control sees the flag and
    // ignores it.
    filling = true;
    WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMSHORT(TRUE));
    filling = false;
}

void FileDialog::SetFilter(const QString& newPattern)
{
    // "*" and the empty pattern mean the same and share one item.
    pattern = newPattern == QLatin1String("*") ? QString() : newPattern;
    // Patterns match without regard to case, so "*.cmd" is the "*.CMD" listed.
    int index = 0;
    while (index < static_cast<int>(filters.size()) &&
           QString::compare(filters[index], pattern, Qt::CaseInsensitive) != 0)
        ++index;
    // An unknown pattern goes to the end of both filters and the combo, which keeps their indexes
    // equal. After the types *.CMD and *.REX and the item for all files, "*.txt" becomes index 3.
    if (index == static_cast<int>(filters.size())) {
        filters.push_back(pattern);
        InsertItem(hwnd, DID_FILTER_CB, pattern);
    }
    // The file list is not refilled here; callers follow with ShowFolder.
    SelectQuietly(DID_FILTER_CB, index);
}

// ---------------------------------------------------------------- the user's choices

void FileDialog::Control(USHORT id, USHORT code)
{
    switch (id) {
    case DID_FILES_LB:
        // Selecting a file just copies its name to the entry field; LN_ENTER also accepts it.
        if (code == LN_SELECT || code == LN_ENTER) TakeSelectedFile(code == LN_ENTER);
        break;
    case DID_DIRECTORY_LB:
        if (code == LN_ENTER) EnterSelectedFolder();
        break;
    case DID_FILTER_CB:
        if (code == CBN_LBSELECT && !filling) {
            // The index is negative when nothing is selected, so it is checked before it is used
            // on filters.
            int index = Selection(DID_FILTER_CB);
            if (index < 0 || index >= static_cast<int>(filters.size())) break;
            pattern = filters[index];
            FillLists();
        }
        break;
    case DID_DRIVE_CB:
        if (code == CBN_LBSELECT && !filling) {
            int index = Selection(DID_DRIVE_CB);
            if (index >= 0 && index < static_cast<int>(drives.size())) ShowFolder(drives[index]);
        }
        break;
    default:
        break;
    }
}

void FileDialog::Command(USHORT id)
{
    switch (id) {
    case DID_OK_PB: TakeEntry(true); break;
    case DID_APPLY_PB: TakeEntry(false); break;
    case DID_CANCEL_PB: Cancel(); break;
    default:
        // Commands of controls that a custom template adds are the subclass
        // procedure's; they do not end the dialog.
        break;
    }
}

void FileDialog::EnterSelectedFolder()
{
    int index = Selection(DID_DIRECTORY_LB);
    if (index < 0) return;
    QString name = ItemText(DID_DIRECTORY_LB, index);
    // ".." can be taken as the parent because ReadFolder does not list an entry of that name.
    ShowFolder(name == QLatin1String("..") ? FolderOf(folder) : JoinPath(folder, name));
}

// The list's name goes to the entry field as it is; a chosen file is taken
// from the list directly, so a name with '*' or '\' in it is no pattern or
// path.
void FileDialog::TakeSelectedFile(bool choose)
{
    int index = Selection(DID_FILES_LB);
    if (index < 0) return;
    QString name = ItemText(DID_FILES_LB, index);
    SetEntryText(name);
    if (!choose) return;
    QString path = JoinPath(folder, name);
    // The file may have gone since the list was read.
    if (!QFileInfo::exists(path)) {
        Warn(QStringLiteral("File not found:\n%1").arg(path));
        return;
    }
    Accept(path);
}

// OK takes a file and ends the dialog; Apply only shows what a folder or a
// pattern asks for, and with an empty entry reads the folder again.
void FileDialog::TakeEntry(bool mayClose)
{
    QString typed = EntryText().trimmed();
    if (typed.isEmpty()) {
        if (!mayClose) FillLists();
        return;
    }
    QString path = ResolvePath(typed, {folder, QDir::homePath()});
    // Tested before the folder check, so a typed name with * or ? counts as a pattern even if a
    // folder has that name.
    if (HasWildcards(path)) {
        QString where = FolderOf(path);
        if (HasWildcards(where)) {
            Warn(QStringLiteral("Only the last part of a path may hold * or ?:\n%1").arg(typed));
            return;
        }
        if (!IsFolder(where)) {
            Warn(QStringLiteral("Folder not found:\n%1").arg(where));
            return;
        }
        SetEntryText({});
        SetFilter(NameOf(path));
        ShowFolder(where);
        return;
    }
    if (IsFolder(path)) {
        SetEntryText({});
        ShowFolder(path);
        return;
    }
    if (!mayClose) return;
    // ResolvePath drops a final slash, so the typed text has to tell whether a folder was meant:
    // "new/" resolves to the same path as "new".
    bool namesFolder = typed.endsWith(QLatin1Char('/')) || typed.endsWith(QLatin1Char('\\'));
    // A file to save need not exist yet, but the folder it goes into must.
    if (namesFolder || (IsSaveAs() && !IsFolder(FolderOf(path)))) {
        Warn(QStringLiteral("Folder not found:\n%1").arg(namesFolder ? path : FolderOf(path)));
        return;
    }
    if (!IsSaveAs() && !QFileInfo::exists(path)) {
        Warn(QStringLiteral("File not found:\n%1").arg(path));
        return;
    }
    Accept(path);
}

void FileDialog::Accept(const QString& path)
{
    QByteArray bytes = path.toUtf8();
    // The limit counts UTF-8 bytes and keeps one for the terminating null; the copy below relies
    // on it to stay within szFullFile.
    if (bytes.size() >= static_cast<qsizetype>(CCHMAXPATH)) {
        Warn(QStringLiteral("The path is longer than %1 characters:\n%2").arg(CCHMAXPATH - 1).arg(path));
        return;
    }
    std::memcpy(record.szFullFile, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    record.szFullFile[bytes.size()] = '\0';
    record.lReturn = DID_OK;
    record.lSRC = FDS_SUCCESSFUL;
    record.ulFQFCount = 1;
    WinDismissDlg(hwnd, DID_OK);
}

// Leaves szFullFile as the caller passed it. WinFileDlg sets lReturn once more from the result of
// the dialog loop.
void FileDialog::Cancel()
{
    record.lReturn = DID_CANCEL;
    WinDismissDlg(hwnd, DID_CANCEL);
}

// The message box runs a loop of its own, in which the dialog may be
// destroyed and this object with it: nothing of it is used afterwards.
void FileDialog::Warn(const QString& text)
{
    HWND dialog = hwnd;
    QByteArray title = WindowTextOf(dialog).toUtf8();
    WinMessageBox(HWND_DESKTOP, dialog, text.toUtf8().constData(), title.constData(), 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE);
    if (WinIsWindow(0, dialog)) FocusItem(WinWindowFromID(dialog, DID_FILENAME_ED));
}

// ---------------------------------------------------------------- controls

QString FileDialog::ItemText(USHORT id, int index) const
{
    LONG length = LONGFROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), nullptr));
    // The buffer size, length + 1, travels in 16 bits; 0x7ffe is the longest text whose size,
    // 0x7fff, still fits a signed SHORT.
    if (length <= 0 || length > 0x7ffe) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(text.size())),
                      MPFROMP(text.data()));
    return QString::fromUtf8(text.c_str());
}

int FileDialog::Selection(USHORT id) const
{
    // The cast to SHORT restores the sign: LIT_NONE comes back as 65535 and becomes -1, which
    // callers test as index < 0.
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), nullptr)));
}

// A template without the entry field reads as empty, so OK does nothing.
QString FileDialog::EntryText() const
{
    HWND entry = WinWindowFromID(hwnd, DID_FILENAME_ED);
    return entry ? WindowTextOf(entry) : QString();
}

void FileDialog::SetEntryText(const QString& text)
{
    WinSetDlgItemText(hwnd, DID_FILENAME_ED, text.toUtf8().constData());
}

}  // namespace pm::filedlg
