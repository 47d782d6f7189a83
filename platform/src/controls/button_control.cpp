// The button control (WC_BUTTON): push buttons, check boxes and radio
// buttons over Qt's buttons, with PM's commands and notifications.
#include "controls/controls.h"
#include "window/window_table.h"
#include "window/wm.h"

#include "pm/testhooks.h"

#include <QAbstractButton>
#include <algorithm>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace pm {

namespace {

// The kind is one number within the style word, not a set of flags, so it is compared with ==.
ULONG Kind(HWND hwnd) { return StyleOf(hwnd) & BS_PRIMARYSTYLES; }

bool IsRadio(ULONG kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(ULONG kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE; }

// The radio buttons of hwnd's group: its siblings from the WS_GROUP mark at or
// before it up to the next mark.
std::vector<HWND> GroupOf(HWND hwnd)
{
    // The walk relies on z-order. With siblings A (WS_GROUP), B, C, D (WS_GROUP), asking for C
    // steps back to A and stops before D, giving A, B, C; asking for D starts at D itself.
    // Siblings that are not radio buttons are included, so the caller filters by kind.
    std::vector<HWND> siblings = ChildrenOf(ParentOf(hwnd));
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end()) return {hwnd};
    auto first = self;
    while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != siblings.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

// Runs on Qt's clicked signal, which click() emits as well, so BM_CLICK and PmPressButton end up
// here too. setChecked does not emit it, so setting a state from here or through BM_SETCHECK
// cannot recurse.
void Clicked(HWND hwnd)
{
    ULONG kind = Kind(hwnd);
    ULONG style = StyleOf(hwnd);
    if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
        // BS_HELP wins over BS_SYSCOMMAND when both are set. The message is posted, so the owner
        // acts on it after Qt's click handling has returned.
        ULONG msg = (style & BS_HELP) ? WM_HELP : (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        WinPostMsg(OwnerOf(hwnd), msg, MPFROMSHORT(IdOf(hwnd)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return;
    }
    // Check boxes and radio buttons of the plain kinds only report the click
    // and leave the state to the owner; Qt has toggled them already.
    if (kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE) {
        if (auto* button = qobject_cast<QAbstractButton*>(WidgetOf(hwnd))) button->setChecked(!button->isChecked());
    }
    if (kind == BS_AUTORADIOBUTTON) {
        for (HWND other : GroupOf(hwnd))
            if (other != hwnd && Kind(other) == BS_AUTORADIOBUTTON)
                WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), nullptr);
        // With auto-exclusion off, Qt unchecks a radio button that is clicked while checked; this
        // checks it again, so a click cannot leave the group empty.
        WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    }
    // Sent after the state has settled, so an owner that answers with BM_QUERYCHECK reads the
    // final value.
    NotifyOwner(hwnd, BN_CLICKED, MPFROMHWND(hwnd));
}

QAbstractButton* CreateButtonWidget(HWND hwnd, const CREATESTRUCT& create, QWidget* parent)
{
    ULONG kind = create.flStyle & BS_PRIMARYSTYLES;
    QString text = QtMnemonicText(create.pszText ? create.pszText : "");
    QAbstractButton* button = nullptr;
    if (IsRadio(kind)) {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false);  // groups are PM's, kept by Clicked
        button = radio;
    } else if (IsCheck(kind)) {
        auto* check = new QCheckBox(text, parent);
        check->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        button = check;
    } else {
        auto* push = new QPushButton(text, parent);
        push->setDefault(create.flStyle & BS_DEFAULT);
        // Otherwise Qt could make a push button in a dialog the default as it gains focus; here
        // only BS_DEFAULT and BM_SETDEFAULT decide.
        push->setAutoDefault(false);
        button = push;
    }
    if (create.flStyle & BS_NOPOINTERFOCUS) button->setFocusPolicy(Qt::TabFocus);
    // The button is also the connection's context, so the captured hwnd is not used once the
    // widget is gone.
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd] { Clicked(hwnd); });
    return button;
}

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Null until WM_CREATE has attached the widget, hence the checks in the cases below.
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(hwnd));
    switch (msg) {
    case WM_CREATE: {
        auto* create = static_cast<CREATESTRUCT*>(mp2);
        AttachWidget(hwnd, CreateButtonWidget(hwnd, *create, ContainerWidgetOf(create->hwndParent)));
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
        // The default procedure goes first, because the label is then taken from the stored text.
        MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (button) button->setText(QtMnemonicText(StoredText(hwnd)));
        return result;
    }
    case BM_SETCHECK: {
        if (!button) return nullptr;
        // Read before the change, since the message returns the previous state.
        ULONG old = LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, nullptr, nullptr));
        auto* check = qobject_cast<QCheckBox*>(button);
        // Only a tristate box knows state 2; in the others any nonzero value means checked, so
        // setting 2 reads back as 1.
        if (check && check->isTristate()) {
            USHORT state = SHORT1FROMMP(mp1);
            check->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
        } else {
            button->setChecked(SHORT1FROMMP(mp1) != 0);
        }
        return MRFROMLONG(old);
    }
    case BM_QUERYCHECK:
        // Tested first because Qt's isChecked is also true for a partially checked box, which
        // would then be reported as 1.
        if (auto* check = qobject_cast<QCheckBox*>(button); check && check->checkState() == Qt::PartiallyChecked)
            return MRFROMLONG(2);
        return MRFROMLONG(button && button->isChecked() ? 1 : 0);
    case BM_CLICK:
        if (button) button->click();
        return nullptr;
    case BM_SETDEFAULT:
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(SHORT1FROMMP(mp1));
        return MRFROMLONG(TRUE);
    case WM_MATCHMNEMONIC:
        return MRFROMLONG(MnemonicMatches(StoredText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    case WM_QUERYDLGCODE: {
        ULONG kind = Kind(hwnd);
        if (IsRadio(kind)) return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
        if (IsCheck(kind)) return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
        ULONG code = DLGC_BUTTON | DLGC_PUSHBUTTON;
        // Asked of the widget, since BM_SETDEFAULT changes it without touching the window's style.
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault()) code |= DLGC_DEFAULT;
        return MRFROMLONG(code);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterButtonClass() { RegisterSystemClass(WC_BUTTON, ButtonProc, 0, 0); }

}  // namespace pm

// TRUE means the click was delivered; a push button's command may still be waiting in the queue.
BOOL PmPressButton(HWND hwndButton)
{
    QWidget* widget = pm::WidgetOf(hwndButton);
    if (!widget) return FALSE;
    // A window held for a modal window takes no clicks, though it is not
    // greyed out.
    if (!widget->isEnabled() || !widget->isVisible() || !WinIsWindowEnabled(pm::TopLevelWindowOf(hwndButton)))
        return FALSE;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return TRUE;
    }
    // A widget that is not a Qt button gets the click as a message, and its answer is ignored.
    WinSendMsg(hwndButton, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
    return TRUE;
}
