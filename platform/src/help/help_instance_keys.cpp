// How a help instance answers F1: the help table gives the panel of the
// highlighted menu item, or of the control with the focus, and else the
// window's extended help. A dialog without a help table entry of its own
// gets what its Help button shows.
#include "help/help_instance.h"
#include "help/help_key.h"
#include "help/help_registry.h"
#include "window/window_table.h"
#include "window/wm.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace pm::help {
namespace {

// The id of the window with the focus, taken at the level of top's controls
// (a dialog's controls, or the children of a frame's client), or 0 when the
// focus is elsewhere.
USHORT FocusItemIn(HWND top)
{
    HWND window = WinQueryFocus(HWND_DESKTOP);
    if (!window || TopLevelWindowOf(window) != top) return 0;
    const HWND client = WinWindowFromID(top, FID_CLIENT);
    while (window && ParentOf(window) != top && ParentOf(window) != client) window = ParentOf(window);
    return window ? IdOf(window) : 0;
}

bool LooksLikeHelp(HWND button)
{
    std::string text = StoredText(button);
    text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    text = text.substr(first, last - first + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "help";
}

// The dialog's Help push button: one with BS_HELP, or one labelled "Help".
HWND FindHelpButton(HWND dialog)
{
    std::deque<HWND> pending{dialog};
    for (int visited = 0; !pending.empty() && visited < 1024; ++visited) {
        const HWND window = pending.front();
        pending.pop_front();
        for (HWND child : ChildrenOf(window)) pending.push_back(child);
        if (window == dialog || !WinIsWindowVisible(window) || !WinIsWindowEnabled(window)) continue;
        const ULONG code = LONGFROMMR(WinSendMsg(window, WM_QUERYDLGCODE, nullptr, nullptr));
        if ((code & DLGC_PUSHBUTTON) && ((StyleOf(window) & BS_HELP) || LooksLikeHelp(window))) return window;
    }
    return 0;
}

}  // namespace

bool HelpInstance::HelpForKey(HWND window, USHORT menuItem, HWND app)
{
    if (window == app) HelpForFrame(app, menuItem);
    else HelpForDialog(window, app);
    return true;
}

void HelpInstance::HelpForFrame(HWND frame, USHORT menuItem)
{
    const HelpTableEntry* entry = table_.EntryFor(WinQueryWindowUShort(frame, QWS_ID));
    const USHORT item = menuItem ? menuItem : FocusItemIn(frame);
    if (item) {
        if (std::optional<USHORT> panel = entry ? entry->subtable.PanelFor(item) : std::nullopt) {
            ShowPanelFor(frame, *panel);
            return;
        }
        const LONG where = menuItem ? HLPM_MENU : HLPM_WINDOW;
        if (LONGFROMMR(NotifyApplication(frame, HM_HELPSUBITEM_NOT_FOUND, MPFROMLONG(static_cast<ULONG>(where)),
                                         MPFROM2SHORT(WinQueryWindowUShort(frame, QWS_ID), item))))
            return;  // the application gave help of its own
    }
    ExtendedHelpOf(frame);
}

void HelpInstance::HelpForDialog(HWND dialog, HWND app)
{
    if (const HelpTableEntry* entry = table_.EntryFor(WinQueryWindowUShort(dialog, QWS_ID))) {
        const USHORT item = FocusItemIn(dialog);
        std::optional<USHORT> panel = item ? entry->subtable.PanelFor(item) : std::nullopt;
        if (panel || entry->extendedPanel) {
            ShowPanelFor(dialog, panel.value_or(entry->extendedPanel));
            return;
        }
    }
    if (PressHelpButton(dialog)) return;
    ExtendedHelpOf(app);
}

// Sends what the Help button would post when clicked, so that whatever the
// dialog shows for it is shown before this returns and can be seen to have
// happened. A dialog whose Help button shows nothing gets the extended help.
bool HelpInstance::PressHelpButton(HWND dialog)
{
    static bool pressing = false;  // a WM_HELP handled by sending F1 help again
    const HWND button = pressing ? 0 : FindHelpButton(dialog);
    if (!button) return false;
    const unsigned long before = displays_;
    pressing = true;
    const ULONG msg = (StyleOf(button) & BS_HELP) ? WM_HELP : WM_COMMAND;
    WinSendMsg(OwnerOf(button) ? OwnerOf(button) : dialog, msg, MPFROMSHORT(IdOf(button)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    pressing = false;
    return displays_ != before;
}

bool HandleHelpKey(HWND window, USHORT menuItem)
{
    const HWND app = AssociatedAppFor(window);
    HelpInstance* instance = app ? InstanceOf(HelpOfApp(app)) : nullptr;
    return instance && instance->HelpForKey(window, menuItem, app);
}

}  // namespace pm::help
