// One open file dialog: the folder it shows, its filter and drives, and what
// its controls do. WinDefFileDlgProc hands each message to it.
//
// A FileDialog exists from the dialog's WM_INITDLG until its WM_DESTROY. The
// FILEDLG record it works on belongs to the caller of WinFileDlg and outlives
// the dialog; the dialog reads it at the start and writes szFullFile,
// lReturn and lSRC when the user is done.
#pragma once

#include "pm/stddlg.h"
#include "pm/win.h"

#include <QString>

#include <vector>

namespace pm::filedlg {

class FileDialog {
public:
    FileDialog(HWND hwnd, FILEDLG& record) : hwnd(hwnd), record(record) {}

    FILEDLG& Record() { return record; }

    MRESULT Initialise();
    void Control(USHORT id, USHORT code);
    void Command(USHORT id);

private:
    bool IsSaveAs() const { return record.fl & FDS_SAVEAS_DIALOG; }
    void SetUpControls();
    void PlaceWindow();

    void ShowFolder(const QString& path);
    void FillDrives();
    void FillFilters();
    void FillLists();
    void ShowFolderName();
    void SelectQuietly(USHORT id, int index);

    void SetFilter(const QString& pattern);
    void EnterSelectedFolder();
    void TakeSelectedFile(bool choose);
    void TakeEntry(bool mayClose);
    void Accept(const QString& path);
    void Cancel();
    void Warn(const QString& text);

    QString ItemText(USHORT id, int index) const;
    int Selection(USHORT id) const;
    QString EntryText() const;
    void SetEntryText(const QString& text);

    HWND hwnd;
    FILEDLG& record;
    QString folder;
    QString pattern;                 // empty: all files
    std::vector<QString> filters;    // one per item of the file-type combo
    std::vector<QString> drives;     // one per item of the drive combo
    QString directoryLabel;          // the template's text of the directory label
    bool filling = false;            // our own changes to the combos notify too
};

// The dialog of a window, if it is a file dialog.
FileDialog* FindFileDialog(HWND hwnd);
FileDialog& AddFileDialog(HWND hwnd, FILEDLG& record);
void RemoveFileDialog(HWND hwnd);

}  // namespace pm::filedlg
