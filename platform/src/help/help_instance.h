// One help instance: a library (read through its help collection), a help
// table and a help window, behind the object window that
// WinCreateHelpInstance returns. Its operations return 0
// or an HMERR_* value, which is also the result of the HM_* message.
#pragma once

#include "help/help_library_files.h"
#include "help/help_tables.h"

#include "pm/help.h"

#include <QPointer>
#include <QUrl>

#include <string>

namespace pm::help {

class HelpWindow;

// The help manager tells the application through its client window, where
// the application's handlers are (its frame when it has no client).
MRESULT NotifyApplication(HWND app, ULONG msg, MPARAM mp1, MPARAM mp2);

class HelpInstance {
public:
    explicit HelpInstance(HWND hwnd) : hwnd_(hwnd) {}
    ~HelpInstance();
    HelpInstance(const HelpInstance&) = delete;
    HelpInstance& operator=(const HelpInstance&) = delete;

    HWND Handle() const { return hwnd_; }

    ULONG LoadLibrary(const std::string& name);
    ULONG LoadTable(const HELPTABLE* table, HMODULE hmod);
    void SetTitle(const std::string& title);
    void SetShowPanelIds(ULONG mode);
    void SetActiveWindow(HWND window) { activeWindow_ = window; }
    void ReplaceUsingHelp(USHORT panel) { usingHelpReplacement_ = panel; }

    ULONG DisplayPanel(USHORT panel);
    ULONG DisplayPanelNamed(const char* name);
    ULONG DisplayUsingHelp();
    ULONG ShowIndex();
    ULONG ShowContents();
    ULONG ShowExtendedHelp();
    ULONG ShowKeysHelp();
    ULONG Dismiss();

    // F1 in window (the application's frame app, or a dialog it owns), with
    // the highlighted menu item or 0. Returns true: the key was for help.
    bool HelpForKey(HWND window, USHORT menuItem, HWND app);

    // Each display of a panel counts, so a caller can tell whether something
    // it set off showed help.
    unsigned long DisplayCount() const { return displays_; }
    HelpWindow* Window() const;  // 0 until something was shown

private:
    HelpWindow& EnsureWindow();
    HWND AppWindow() const;
    ULONG ShowPanelFor(HWND app, USHORT panel);
    void HelpForFrame(HWND frame, USHORT menuItem);
    void HelpForDialog(HWND dialog, HWND app);
    bool PressHelpButton(HWND dialog);
    ULONG ExtendedHelpOf(HWND window);
    // The page of the library that identifier names, or an empty URL.
    QUrl PageOf(const std::string& identifier);
    // Opens the library's collection when it is first needed.
    bool HasCollection();

    HWND hwnd_;
    PreparedLibrary library_;
    bool hasLibrary_ = false;
    HelpTable table_;
    std::string title_;
    bool showPanelIds_ = false;
    HWND activeWindow_ = 0;
    USHORT usingHelpReplacement_ = 0;
    unsigned long displays_ = 0;
    QPointer<HelpWindow> window_;
};

}  // namespace pm::help
