// WinMessageBox: a modal box with an icon, a text and PM's buttons, made of
// real windows (a frame, statics and buttons), so that scripts and users
// press the same buttons.
#include "controls/controls.h"
#include "dialogs/dialog_keys.h"
#include "window/frame.h"
#include "window/window_table.h"
#include "window/session_end.h"
#include "window/wm.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace pm {

namespace {

// One push button. The id is the button's window id and also the answer WinMessageBox returns,
// because WM_COMMAND carries it back to BoxProc. A ~ in the text stands before the mnemonic
// letter.
struct ButtonSpec {
    ULONG id;
    const char* text;
};

// The order of the list is the order on screen from left to right, and the order that
// MB_DEFBUTTON2 and MB_DEFBUTTON3 count in. The list is never empty: a style with none of the
// listed values gets a single OK.
std::vector<ButtonSpec> ButtonsOf(ULONG style)
{
    switch (style & 0x000f) {
    case MB_OKCANCEL: return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "~Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
    default: return {{MBID_OK, "OK"}};
    }
}

// What one open box remembers. BuildBox fills it in, BoxProc and PmAbandonModal record the answer
// in it, and WinMessageBox reads the answer and erases the entry.
struct BoxState {
    ULONG style = 0;
    // Stays MBID_ERROR until a button, Esc or the close button gives an answer.
    ULONG result = MBID_ERROR;
    bool done = false;
    ULONG escapeResult = 0;  // what Esc and the close button answer: Cancel, or the only answer; 0: nothing
    ULONG defaultButton = 0;
    // The procedure BoxProc replaced; it gets the messages BoxProc does not handle.
    PFNWP frameProc = nullptr;
};

// The open boxes by frame window. A std::map keeps references to its entries valid while others
// come and go, so a box opened during another one's message does not disturb the reference BoxProc
// holds.
std::map<HWND, BoxState>& Boxes()
{
    static std::map<HWND, BoxState> boxes;
    return boxes;
}

MRESULT BoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto it = Boxes().find(hwnd);
    // WinMessageBox erases the entry before it destroys the window, so the messages of the
    // destruction arrive here without a state.
    if (it == Boxes().end()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    BoxState& box = it->second;
    switch (msg) {
    case WM_COMMAND:
        // The first answer counts; a second click queued behind it does not
        // change what the box returns.
        if (!box.done) box.result = SHORT1FROMMP(mp1);
        box.done = true;
        return nullptr;
    case WM_HELP:
        // The Help button informs the owner and leaves the box open.
        if (HWND owner = OwnerOf(hwnd)) WinSendMsg(owner, WM_HELP, mp1, mp2);
        return nullptr;
    case WM_CLOSE:
    case WM_SYSCOMMAND:
        if (msg == WM_SYSCOMMAND && SHORT1FROMMP(mp1) != SC_CLOSE) return nullptr;
        // With Yes and No alone escapeResult is 0: closing does nothing and the box waits for a
        // button.
        if (box.escapeResult && !box.done) {
            box.result = box.escapeResult;
            box.done = true;
        }
        return nullptr;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT key = SHORT2FROMMP(mp2);
        // Only the press counts; acting on the release too would handle each key twice.
        if (flags & KC_KEYUP) return nullptr;
        // The focus is always on a button, so a letter alone is a mnemonic,
        // as in any dialog: N answers No.
        if ((flags & KC_CHAR) && !(flags & KC_CTRL)) {
            if (HWND button = FindMnemonicItem(hwnd, SHORT1FROMMP(mp2))) {
                PmPressButton(button);
                return MRFROMLONG(TRUE);
            }
        }
        if (!(flags & KC_VIRTUALKEY)) return nullptr;
        if (key == VK_ESC) {
            // Esc takes the path of the close button, so both follow the same rule about
            // escapeResult.
            WinSendMsg(hwnd, WM_CLOSE, nullptr, nullptr);
            return MRFROMLONG(TRUE);
        }
        if (key == VK_ENTER || key == VK_NEWLINE) {
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            // Enter presses the button with the focus, even if another is the default: with the
            // focus on Cancel in an OK and Cancel box it answers Cancel. The default button is
            // used only when the focus is not on a button of this box.
            HWND target = ParentOf(focus) == hwnd && ClassNameOf(focus) == "#3" ? focus : WinWindowFromID(hwnd, box.defaultButton);
            if (target) PmPressButton(target);
            return MRFROMLONG(TRUE);
        }
        return nullptr;
    }
    default:
        return box.frameProc(hwnd, msg, mp1, mp2);
    }
}

// A style without an icon gives a null pixmap, which BuildBox takes as the sign to leave out the
// icon and its column.
QPixmap IconOf(ULONG style)
{
    QStyle::StandardPixmap pixmap;
    switch (style & 0x00f0) {
    case MB_ICONQUESTION: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONEXCLAMATION: pixmap = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONASTERISK: pixmap = QStyle::SP_MessageBoxInformation; break;
    case MB_ICONHAND: pixmap = QStyle::SP_MessageBoxCritical; break;
    default: return {};
    }
    return QApplication::style()->standardIcon(pixmap).pixmap(32, 32);
}

constexpr int kMargin = 14;
constexpr int kSpacing = 10;
constexpr int kIconSize = 32;
// The text wraps at this width, in pixels like the other measures here.
constexpr int kMaxTextWidth = 420;

// Measures the text and buttons with the frame's own font, sizes the frame, then places the
// children and registers the state. The box is still hidden on return; 0 means the frame could not
// be created.
HWND BuildBox(HWND hwndOwner, PCSZ text, PCSZ caption, ULONG idWindow, ULONG style)
{
    ULONG createFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    HWND box = WinCreateWindow(HWND_DESKTOP, WC_FRAME, caption ? caption : "Error", FS_DLGBORDER, 0, 0, 0, 0,
                               hwndOwner, HWND_TOP, idWindow, &createFlags, nullptr);
    if (!box) return 0;
    QWidget* frameWidget = WidgetOf(box);
    QFontMetrics metrics(frameWidget->font());

    QString body = QString::fromUtf8(text ? text : "");
    // The height of 10000 is only ample room; the wrapped text decides the real height.
    QRect textBounds = metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::TextWordWrap, body);
    int textWidth = std::max(textBounds.width(), 120);
    int textHeight = std::max(textBounds.height(), metrics.height());
    QPixmap icon = IconOf(style);
    int iconWidth = icon.isNull() ? 0 : kIconSize + kSpacing;

    std::vector<ButtonSpec> buttons = ButtonsOf(style);
    // Help goes last, so it does not shift the index of any answer.
    if (style & MB_HELP) buttons.push_back({MBID_HELP, "Help"});
    int buttonHeight = metrics.height() + 14;
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const ButtonSpec& button : buttons) {
        int width = std::max(80, metrics.horizontalAdvance(QtMnemonicText(button.text)) + 24);
        widths.push_back(width);
        buttonsWidth += width;
    }
    // One gap fewer than buttons: three of the minimum width take 3 * 80 + 2 * 10 = 260 pixels,
    // and the box is then at least 288 wide.
    buttonsWidth += kSpacing * static_cast<int>(buttons.size() - 1);

    int width = std::max(iconWidth + textWidth, buttonsWidth) + 2 * kMargin;
    int contentHeight = std::max(textHeight, icon.isNull() ? 0 : kIconSize);
    // With a line height of 16 and an icon, this is 14 + 32 + 10 + 30 + 14 = 100. The content then
    // starts 54 above the lower edge, and its top at 86 leaves the upper margin of 14.
    int height = kMargin + contentHeight + kSpacing + buttonHeight + kMargin;

    frameWidget->setFixedSize(width, height);
    // The children's PM coordinates count from the lower edge, so the frame
    // has its final height before they are placed.
    frameWidget->resize(width, height);
    int contentBottom = kMargin + buttonHeight + kSpacing;
    if (!icon.isNull()) {
        HWND iconWindow = WinCreateWindow(box, WC_STATIC, "", SS_ICON | WS_VISIBLE, kMargin,
                                          contentBottom + contentHeight - kIconSize, kIconSize, kIconSize, box,
                                          HWND_BOTTOM, MBID_ICONCONTROL, nullptr, nullptr);
        if (auto* label = qobject_cast<QLabel*>(WidgetOf(iconWindow))) label->setPixmap(icon);
    }
    // Text and icon share their upper edge, so each is placed by its own height below the
    // content's top. In the example above, one line of text sits at 54 + 32 - 16 = 70 and the icon
    // at 54.
    WinCreateWindow(box, WC_STATIC, text ? text : "", SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_VISIBLE,
                    kMargin + iconWidth, contentBottom + contentHeight - textHeight, textWidth, textHeight, box,
                    HWND_BOTTOM, MBID_TEXTCONTROL, nullptr, nullptr);

    int defaultIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    // A default beyond the last button falls back to the last: MB_DEFBUTTON3 with Yes and No gives
    // min(2, 1) = 1, which is No.
    defaultIndex = std::min<int>(defaultIndex, static_cast<int>(buttons.size()) - 1);
    int x = (width - buttonsWidth) / 2;
    BoxState state;
    state.style = style;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ULONG buttonStyle = BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        if (static_cast<int>(i) == defaultIndex) buttonStyle |= BS_DEFAULT;
        if (buttons[i].id == MBID_HELP) buttonStyle |= BS_HELP;
        WinCreateWindow(box, WC_BUTTON, buttons[i].text, buttonStyle, x, kMargin, widths[i], buttonHeight, box,
                        HWND_BOTTOM, buttons[i].id, nullptr, nullptr);
        x += widths[i] + kSpacing;
        if (buttons[i].id == MBID_CANCEL) state.escapeResult = MBID_CANCEL;
    }
    // A box with one answer (Help is not one) gives that answer to Esc.
    std::size_t answers = buttons.size() - ((style & MB_HELP) ? 1 : 0);
    if (!state.escapeResult && answers == 1) state.escapeResult = buttons[0].id;
    state.defaultButton = buttons[defaultIndex].id;
    state.frameProc = WinSubclassWindow(box, BoxProc);
    // Stored only now because the state needs the replaced procedure, which the subclassing
    // returns.
    Boxes()[box] = state;

    // Centred on the screen, not on the owner.
    int screenX = (ScreenWidth() - width) / 2;
    int screenY = (ScreenHeight() - height) / 2;
    WinSetWindowPos(box, HWND_TOP, screenX, screenY, width, height, SWP_MOVE | SWP_SIZE);
    return box;
}

}  // namespace

}  // namespace pm

using namespace pm;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle)
{
    EnsureApplication();
    if (SessionEnding()) {
        // Told to end from outside: a box would hold the program up with
        // nobody there to answer it. What it would have said is not lost.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, pszText ? pszText : "");
        return MBID_ERROR;
    }
    // The frame class has to exist before BuildBox creates a window of it.
    if (!FindClass(ClassKey(WC_FRAME))) RegisterBuiltinClasses();
    HWND box = BuildBox(hwndOwner, pszText, pszCaption, idWindow, flStyle);
    if (!box) return MBID_ERROR;
    WinShowWindow(box, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, box);
    // BoxProc treats plain letters as mnemonics because the focus is on a button, so the box
    // starts with it there.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(box, Boxes()[box].defaultButton));
    RunModalLoop(box, hwndOwner, Boxes()[box].done);
    // Copied out first, since erasing the entry ends the state's life.
    ULONG result = Boxes()[box].result;
    Boxes().erase(box);
    WinDestroyWindow(box);
    return result;
}

BOOL PmIsMessageBox(HWND hwnd) { return Boxes().count(hwnd) ? TRUE : FALSE; }

// Ends a modal window from outside. A message box returns MBID_ERROR, unless it already has an
// answer, which stands. Any other window is dismissed as a dialog, and if that fails it is sent a
// posted WM_CLOSE.
BOOL PmAbandonModal(HWND hwnd)
{
    auto it = Boxes().find(hwnd);
    if (it == Boxes().end())
        return WinDismissDlg(hwnd, DID_ERROR) || WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr) ? TRUE : FALSE;
    if (!it->second.done) {
        it->second.result = MBID_ERROR;
        it->second.done = true;
    }
    return TRUE;
}

// Returns 0 for a window that is not a message box, but a plain OK box can have style 0 as well;
// PmIsMessageBox tells them apart.
ULONG PmQueryMessageBoxStyle(HWND hwnd)
{
    auto it = Boxes().find(hwnd);
    return it == Boxes().end() ? 0 : it->second.style;
}
