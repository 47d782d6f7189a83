/*
 * Decides which item of a dialog the keyboard goes to. The item list is rebuilt from the child
 * windows for each query, and a wrapping walk over it, or over one group cut out of it, returns
 * the first item that passes a test. The tests combine window styles, the control's answer to
 * WM_QUERYDLGCODE and Qt's focus policy, so a change in any of them counts at the next key.
 */
#include "dialogs/dialog_navigation.h"

#include "window/wm.h"

#include <QWidget>

#include <algorithm>

namespace pm {

namespace {

bool Visible(HWND item) { return StyleOf(item) & WS_VISIBLE; }
bool Enabled(HWND item) { return !(StyleOf(item) & WS_DISABLED); }

// Walks the items from 'from' in one direction, wrapping around, and returns
// the first that passes the test; 0 when none does.
template <typename Test>
HWND Walk(const std::vector<HWND>& items, HWND from, bool backward, Test test)
{
    if (items.empty()) return 0;
    auto size = static_cast<std::ptrdiff_t>(items.size());
    auto start = std::find(items.begin(), items.end(), from);
    // When from is 0 or not in the list, the start is chosen so that the first step lands on an
    // end: forward from size - 1 to item 0, backward from 0 to the last item.
    std::ptrdiff_t index = start == items.end() ? (backward ? 0 : size - 1) : start - items.begin();
    for (std::ptrdiff_t step = 1; step <= size; ++step) {
        // Adding size * 2 keeps the dividend positive, as % of a negative number would be
        // negative: with 4 items, one step back from 0 is (0 - 1 + 8) % 4 = 3. The last step,
        // size, comes back to the starting item, so it is tested last.
        std::ptrdiff_t next = backward ? (index - step + size * 2) % size : (index + step) % size;
        if (test(items[static_cast<std::size_t>(next)])) return items[static_cast<std::size_t>(next)];
    }
    return 0;
}

std::vector<HWND> GroupOf(const std::vector<HWND>& items, HWND item)
{
    auto self = std::find(items.begin(), items.end(), item);
    if (self == items.end()) return {};
    auto first = self;
    while (first != items.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    // Starts past the item itself, because its own WS_GROUP opens the group and must not end it.
    // Items before the first WS_GROUP form a group of their own.
    auto last = self + 1;
    while (last != items.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

}  // namespace

ULONG DialogCodeOf(HWND item) { return LONGFROMMR(WinSendMsg(item, WM_QUERYDLGCODE, nullptr, nullptr)); }

bool TakesFocus(HWND item)
{
    QWidget* widget = WidgetOf(item);
    if (!widget || !Visible(item) || !Enabled(item)) return false;
    if (DialogCodeOf(item) & DLGC_STATIC) return false;
    // A composite widget may refuse the focus itself and pass it to an inner widget, hence the
    // proxy test.
    return widget->focusPolicy() != Qt::NoFocus || widget->focusProxy();
}

std::vector<HWND> DialogItems(HWND hwndDlg)
{
    std::vector<HWND> items;
    for (HWND child : ChildrenOf(hwndDlg))
        if (WidgetOf(child) && !WidgetOf(child)->isWindow()) items.push_back(child);
    return items;
}

HWND NextTabItem(HWND hwndDlg, HWND from, bool backward)
{
    return Walk(DialogItems(hwndDlg), from, backward,
                [](HWND item) { return (StyleOf(item) & WS_TABSTOP) && TakesFocus(item); });
}

HWND NextGroupItem(HWND hwndDlg, HWND from, bool backward)
{
    std::vector<HWND> group = GroupOf(DialogItems(hwndDlg), from);
    // An item that is not in the dialog has an empty group, so the walk gives 0 and the caller
    // gets from back.
    HWND next = Walk(group, from, backward, [](HWND item) { return TakesFocus(item); });
    return next ? next : from;
}

HWND DefaultPushButton(HWND hwndDlg)
{
    for (HWND item : DialogItems(hwndDlg)) {
        ULONG code = DialogCodeOf(item);
        if ((code & DLGC_PUSHBUTTON) && (code & DLGC_DEFAULT) && Visible(item)) return item;
    }
    return 0;
}

HWND InitialFocusItem(HWND hwndDlg)
{
    HWND first = NextTabItem(hwndDlg, 0, false);
    // With no usable tab stop, any item that takes the focus will do.
    if (!first) first = Walk(DialogItems(hwndDlg), 0, false, [](HWND item) { return TakesFocus(item); });
    // A push button that would take the focus yields it to the default one.
    if (first && (DialogCodeOf(first) & DLGC_PUSHBUTTON))
        if (HWND defaultButton = DefaultPushButton(hwndDlg); defaultButton && Enabled(defaultButton))
            return defaultButton;
    return first;
}

HWND FocusedItem(HWND hwndDlg)
{
    // The dialog's own focus widget, which Qt keeps while the dialog is
    // hidden or inactive as well.
    QWidget* dialog = WidgetOf(hwndDlg);
    QWidget* focus = dialog ? dialog->focusWidget() : nullptr;
    // Climbs from the focused widget's window to the direct child of the dialog, so a control
    // nested inside another yields the outer one. If the focus is on the dialog itself, the climb
    // finds no such child and gives 0.
    for (HWND window = focus ? WindowOfWidget(focus) : 0; window && window != HWND_DESKTOP; window = ParentOf(window))
        if (ParentOf(window) == hwndDlg) return window;
    return 0;
}

void FocusItem(HWND item)
{
    if (!item) return;
    WinSetFocus(HWND_DESKTOP, item);
    if (DialogCodeOf(item) & DLGC_ENTRYFIELD) WinSendMsg(item, EM_SETSEL, MPFROM2SHORT(0, 0xffff), nullptr);
}

}  // namespace pm
