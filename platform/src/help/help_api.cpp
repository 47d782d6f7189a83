// The help manager's API: help instances are object windows of a class of
// the platform's own; HM_* messages sent to them reach their HelpInstance.
#include "window/frame.h"
#include "help/help_instance.h"
#include "help/help_key.h"
#include "help/help_query.h"
#include "help/help_registry.h"
#include "help/help_window.h"
#include "window/window_table.h"
#include "window/wm.h"

#include "pm/help.h"

#include <QtGlobal>

#include <string>

namespace pm::help {
namespace {

const char* const kInstanceClass = "PMHelpInstance";

// A null parameter reads as an empty string.
std::string TextOf(MPARAM mp) { return mp ? static_cast<const char*>(mp) : ""; }

ULONG HandleHelpMessage(HelpInstance& instance, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case HM_DISMISS_WINDOW: return instance.Dismiss();
    case HM_DISPLAY_HELP:
        // The second parameter tells how to read the first: as a panel number in its low 16 bits,
        // or as a pointer to a panel name.
        if (LONGFROMMP(mp2) == HM_RESOURCEID) return instance.DisplayPanel(SHORT1FROMMP(mp1));
        if (LONGFROMMP(mp2) == HM_PANELNAME) return instance.DisplayPanelNamed(static_cast<const char*>(mp1));
        return HMERR_INVALID_PARAMETER;
    case HM_EXT_HELP: return instance.ShowExtendedHelp();
    // The handle is stored unchecked; AppWindow tests it at each use and falls back to an
    // associated window.
    case HM_SET_ACTIVE_WINDOW: instance.SetActiveWindow(HWNDFROMMP(mp1)); return 0;
    case HM_LOAD_HELP_TABLE: return instance.LoadTable(static_cast<const HELPTABLE*>(mp1), LONGFROMMP(mp2));
    case HM_SET_HELP_WINDOW_TITLE: instance.SetTitle(TextOf(mp1)); return 0;
    case HM_SET_SHOW_PANEL_ID: instance.SetShowPanelIds(LONGFROMMP(mp1)); return 0;
    case HM_REPLACE_HELP_FOR_HELP: instance.ReplaceUsingHelp(SHORT1FROMMP(mp1)); return 0;
    case HM_HELP_INDEX: return instance.ShowIndex();
    case HM_HELP_CONTENTS: return instance.ShowContents();
    case HM_KEYS_HELP: return instance.ShowKeysHelp();
    // A null name is an error here, whereas a null title above simply clears the title.
    case HM_SET_HELP_LIBRARY_NAME: return mp1 ? instance.LoadLibrary(TextOf(mp1)) : HMERR_INVALID_PARAMETER;
    default: return HMERR_INVALID_PARAMETER;
    }
}

// Must list the same messages as HandleHelpMessage. One missing here goes to WinDefWindowProc and
// never reaches its case; one listed only here would answer HMERR_INVALID_PARAMETER.
bool IsHelpMessage(ULONG msg)
{
    switch (msg) {
    case HM_DISMISS_WINDOW: case HM_DISPLAY_HELP: case HM_EXT_HELP: case HM_SET_ACTIVE_WINDOW:
    case HM_LOAD_HELP_TABLE: case HM_SET_HELP_WINDOW_TITLE: case HM_SET_SHOW_PANEL_ID:
    case HM_REPLACE_HELP_FOR_HELP: case HM_HELP_INDEX: case HM_HELP_CONTENTS: case HM_KEYS_HELP:
    case HM_SET_HELP_LIBRARY_NAME:
        return true;
    default:
        return false;
    }
}

MRESULT HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The instance ends with its object window, so destroying the window is the way to end both.
    if (msg == WM_DESTROY) {
        RemoveInstance(hwnd);
        return nullptr;
    }
    HelpInstance* instance = InstanceOf(hwnd);
    // AddInstance runs only after WinCreateWindow has returned, so messages sent during creation
    // find no instance and take the default handling.
    if (!instance || !IsHelpMessage(msg)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return MRFROMLONG(HandleHelpMessage(*instance, msg, mp1, mp2));
}

void RegisterOnce()
{
    static bool registered = false;
    if (registered) return;
    // The flag takes the result of the registration, so a failed attempt is repeated for the next
    // help instance.
    registered = RegisterSystemClass(kInstanceClass, HelpInstanceProc, 0, 0);
    SetHelpKeyHandler(HandleHelpKey);
}

// Applies the record in the order library, table, title, panel ids, and stops at the first error.
// The library name may be null or empty: HM_SET_HELP_LIBRARY_NAME can supply it later, and until
// then a display of a numbered panel other than 0 answers HMERR_DATABASE_NOT_OPEN.
ULONG SetUp(HelpInstance& instance, const HELPINIT& init)
{
    if (init.pszHelpLibraryName && *init.pszHelpLibraryName)
        if (ULONG error = instance.LoadLibrary(init.pszHelpLibraryName)) return error;
    if (ULONG error = instance.LoadTable(init.phtHelpTable, init.hmodHelpTableModule)) return error;
    instance.SetTitle(init.pszHelpWindowTitle ? init.pszHelpWindowTitle : "Help");
    instance.SetShowPanelIds(init.fShowPanelId);
    return 0;
}

}  // namespace

// Null has two meanings: the handle is no help instance, or the instance has no window at the
// moment.
HelpWindow* HelpWindowOf(HWND hwndHelp)
{
    HelpInstance* instance = InstanceOf(hwndHelp);
    return instance ? instance->Window() : nullptr;
}

QWidget* HelpWidgetOf(HWND hwndHelp) { return HelpWindowOf(hwndHelp); }

// Takes a snapshot with the texts copied into standard strings, so it does not follow later
// changes of the window. Without a window the state is returned as constructed.
HelpWindowState QueryHelpWindow(HWND hwndHelp)
{
    HelpWindowState state;
    HelpWindow* window = HelpWindowOf(hwndHelp);
    if (!window) return state;
    state.exists = true;
    state.visible = window->isVisible();
    state.hasPage = window->hasPage();
    state.page = window->currentPage();
    state.navigator = window->navigator();
    state.title = window->windowTitle().toStdString();
    state.pageTitle = window->pageTitle().toStdString();
    state.pageText = window->pageText().toStdString();
    state.panelIdText = window->panelIdText().toStdString();
    return state;
}

}  // namespace pm::help

using namespace pm;
using namespace pm::help;

// Creates the object window first, then the instance keyed by its handle, then loads what the
// record names. A result of 0 comes with the reason in ulReturnCode, except when there is no
// record to hold it.
HWND WinCreateHelpInstance(HAB, PHELPINIT pHelpInit)
{
    if (!pHelpInit) {
        qWarning("WinCreateHelpInstance: no HELPINIT record");
        return 0;
    }
    // Cleared first, so that a code left from an earlier use of the record is not taken for this
    // call's result.
    pHelpInit->ulReturnCode = 0;
    if (pHelpInit->cb < HELPINIT_CB) qWarning("WinCreateHelpInstance: HELPINIT.cb is %u, not %u", pHelpInit->cb, HELPINIT_CB);
    RegisterOnce();
    const HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0,
                                      nullptr, nullptr);
    HelpInstance* instance = hwnd ? AddInstance(hwnd) : nullptr;
    if (!instance) {
        pHelpInit->ulReturnCode = HMERR_NO_MEMORY;
        return 0;
    }
    // A help instance that cannot show its library is no instance: the caller
    // gets 0 and the reason, and nothing is left to destroy.
    if (ULONG error = SetUp(*instance, *pHelpInit)) {
        pHelpInit->ulReturnCode = error;
        // WM_DESTROY reaches HelpInstanceProc, which removes the instance, so the reference given
        // to SetUp must not be used after this.
        WinDestroyWindow(hwnd);
        return 0;
    }
    return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance)
{
    // Checked first because WinDestroyWindow would otherwise act on the handle of an ordinary
    // window.
    if (!InstanceOf(hwndHelpInstance)) {
        qWarning("WinDestroyHelpInstance: %#x is not a help instance", hwndHelpInstance);
        return FALSE;
    }
    return WinDestroyWindow(hwndHelpInstance);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp)
{
    // The application window must exist. A help handle of 0 is accepted and passed on to
    // Associate, while a nonzero one must belong to an instance.
    if (!hwndApp || !FindWindow(hwndApp) || (hwndHelpInstance && !InstanceOf(hwndHelpInstance))) {
        qWarning("WinAssociateHelpInstance: bad handle (help %#x, window %#x)", hwndHelpInstance, hwndApp);
        return FALSE;
    }
    Associate(hwndApp, hwndHelpInstance);
    return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp)
{
    // Works in two steps: finds the associated application window for the given one, then that
    // window's help instance.
    const HWND app = AssociatedAppFor(hwndApp);
    return app ? HelpOfApp(app) : 0;
}
