// The main window: it frames the whole run (settings, window, help, sessions),
// keeps the menu states and the title, and hands every command to the part
// of the editor that carries it out.
#pragma once

#include "framework/TEditWindow.h"
#include "procedures/StatementHistory.h"

class TMyWindow : public TEditWindow {
public:
    TMyWindow();
    ~TMyWindow();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;

    MRESULT OnCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitMenu(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnClose(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnSaveApplication(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnActivate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnTimer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnRunReport(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    MRESULT RunCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    // Exit and Close: asks about a changed text and ends the loop unless the
    // text would be lost.
    void RequestExit(HWND hwnd);
    void LoadStartupFile();

    static const MessageEntry<TMyWindow> messageMap[];
    bool exitAnswered = false;
    bool endedFromOutside = false;
    StatementHistory rexxTryHistory;
};
