#include "dialogs/dialog_keys.h"

#include "dialogs/dialog_navigation.h"
#include "window/wm.h"

#include <QChar>

#include <algorithm>
#include <iterator>
#include <vector>

namespace pm {

namespace {

bool IsAutoRadioButton(HWND item)
{
    return (DialogCodeOf(item) & DLGC_RADIOBUTTON) && (StyleOf(item) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON;
}

bool MoveByTab(HWND hwndDlg, bool backward)
{
    HWND next = NextTabItem(hwndDlg, FocusedItem(hwndDlg), backward);
    if (!next) return false;
    FocusItem(next);
    return true;
}

// Arrows move within the group; an automatic radio button that the focus
// reaches is clicked, so the group's choice follows the focus.
bool MoveInGroup(HWND hwndDlg, bool backward)
{
    HWND from = FocusedItem(hwndDlg);
    if (!from) return false;
    HWND next = NextGroupItem(hwndDlg, from, backward);
    if (next == from) return true;
    FocusItem(next);
    if (IsAutoRadioButton(next) && !LONGFROMMR(WinSendMsg(next, BM_QUERYCHECK, nullptr, nullptr)))
        WinSendMsg(next, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
    return true;
}

// Enter presses the focused push button, else the default one; a dialog
// without either gets DID_OK, as if it had an OK button. A disabled default
// button, or a disabled control with DID_OK's id, lets Enter do nothing.
bool PressEnter(HWND hwndDlg)
{
    HWND focus = FocusedItem(hwndDlg);
    if (focus && (DialogCodeOf(focus) & DLGC_PUSHBUTTON)) {
        if (WinIsWindowEnabled(focus)) WinSendMsg(focus, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
        return true;
    }
    if (HWND defaultButton = DefaultPushButton(hwndDlg)) {
        if (WinIsWindowEnabled(defaultButton)) WinSendMsg(defaultButton, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
        return true;
    }
    HWND okItem = WinWindowFromID(hwndDlg, DID_OK);
    if (!okItem || WinIsWindowEnabled(okItem))
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return true;
}

void ActivateMnemonic(HWND hwndDlg, HWND item)
{
    ULONG code = DialogCodeOf(item);
    if (code & DLGC_STATIC) {
        // A label hands the focus to the control it names: the next one.
        std::vector<HWND> items = DialogItems(hwndDlg);
        auto self = std::find(items.begin(), items.end(), item);
        auto next = std::find_if(self, items.end(), [](HWND candidate) { return TakesFocus(candidate); });
        if (next != items.end()) FocusItem(*next);
        return;
    }
    if (code & DLGC_PUSHBUTTON) {
        WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
        return;
    }
    FocusItem(item);
    if (code & (DLGC_RADIOBUTTON | DLGC_CHECKBOX)) WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
}

// A label stands for the control after it.
void MoveFocusTo(HWND hwndDlg, HWND item)
{
    if (DialogCodeOf(item) & DLGC_STATIC) {
        ActivateMnemonic(hwndDlg, item);
        return;
    }
    FocusItem(item);
}

bool TypingIntoText(HWND hwndDlg)
{
    HWND focus = FocusedItem(hwndDlg);
    return focus && (DialogCodeOf(focus) & (DLGC_ENTRYFIELD | DLGC_MLE));
}

}  // namespace

std::vector<HWND> MnemonicItems(HWND hwndDlg, USHORT character)
{
    std::vector<HWND> matches;
    if (!QChar(character).isLetterOrNumber()) return matches;
    std::vector<HWND> items = DialogItems(hwndDlg);
    HWND focus = FocusedItem(hwndDlg);
    auto isMatch = [character](HWND item) {
        return (StyleOf(item) & WS_VISIBLE) && !(StyleOf(item) & WS_DISABLED) &&
               LONGFROMMR(WinSendMsg(item, WM_MATCHMNEMONIC, MPFROMSHORT(character), nullptr));
    };
    auto start = std::find(items.begin(), items.end(), focus);
    start = start == items.end() ? items.begin() : start + 1;
    std::copy_if(start, items.end(), std::back_inserter(matches), isMatch);
    std::copy_if(items.begin(), start, std::back_inserter(matches), isMatch);
    return matches;
}

HWND FindMnemonicItem(HWND hwndDlg, USHORT character)
{
    std::vector<HWND> matches = MnemonicItems(hwndDlg, character);
    return matches.empty() ? 0 : matches.front();
}

bool HandleDialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return false;
    USHORT character = (flags & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    USHORT key = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    bool ctrl = flags & KC_CTRL;
    switch (key) {
    case VK_TAB: return !ctrl && MoveByTab(hwndDlg, flags & KC_SHIFT);
    case VK_BACKTAB: return !ctrl && MoveByTab(hwndDlg, true);
    case VK_LEFT:
    case VK_UP: return MoveInGroup(hwndDlg, true);
    case VK_RIGHT:
    case VK_DOWN: return MoveInGroup(hwndDlg, false);
    case VK_ENTER:
    case VK_NEWLINE: return PressEnter(hwndDlg);
    case VK_ESC:
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    default: break;
    }
    if (!character || ctrl) return false;
    // A letter alone types into an entry field; with Alt it is a mnemonic
    // wherever the focus is.
    if (!(flags & KC_ALT) && TypingIntoText(hwndDlg)) return false;
    std::vector<HWND> matches = MnemonicItems(hwndDlg, character);
    if (matches.empty()) return false;
    // A letter that several controls share cannot say which one the user
    // means: it only walks the focus through them, so that pressing it again
    // reaches each in turn, and Space or Enter then acts.
    if (matches.size() > 1)
        MoveFocusTo(hwndDlg, matches.front());
    else
        ActivateMnemonic(hwndDlg, matches.front());
    return true;
}

}  // namespace pm
