// Window classes and windows: creation, destruction, window words, the window
// tree, text, geometry, visibility, enabling and focus.
#include "window/client_widget.h"
#include "window/frame.h"
#include "window/window_table.h"
#include "window/wm.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// Implements PM window calls on top of Qt widgets. A call looks its handle up in the window table,
// changes the Window record and, where there is a widget, carries the change over to it. In the
// other direction, one shared event filter turns resize and focus events into messages, finding
// the window by the handle stored as a property on the widget. PM counts y upwards from the lower
// edge and Qt downwards from the upper edge, so geometry is flipped on the way in and out. A
// message handler may destroy the window, so look a Window pointer up again before using it after
// a send.
const char* const kHandleProperty = "pmHwnd";

// PM keeps a child's distance from its parent's lower edge when the parent is
// resized; Qt keeps the distance from the upper edge. Move the children by
// the change in height so that their PM position stays.
void KeepChildrenAnchored(Window* parent, int heightChange)
{
    // For example, a child of height 10 at Qt y 70 in a parent of height 100 has PM y 20. If the
    // parent grows to 120, the child moves to Qt y 90, and 120 - (90 + 10) is 20 again.
    if (heightChange == 0) return;
    for (HWND child : parent->children) {
        Window* window = FindWindow(child);
        if (!window || !window->widget) continue;
        if (parent->frame && window->id == FID_CLIENT) continue;  // the frame lays out its client
        // A child shown as a separate top-level widget has screen coordinates, so its parent's
        // height does not affect it.
        if (window->widget->isWindow()) continue;
        window->widget->move(window->widget->x(), window->widget->y() + heightChange);
    }
}

// Sends WM_SIZE with the old size in mp1 and the new one in mp2. Both the direct calls and the Qt
// resize events come through here, and lastReportedSize keeps the same size from being reported
// twice.
void SendSizeIfChanged(Window* window)
{
    if (!window || !window->widget || window->destroying) return;
    QSize size = window->widget->size();
    if (size == window->lastReportedSize) return;
    // The initial lastReportedSize of (-1, -1) is invalid. The first report therefore gives an old
    // size of 0 by 0 and moves no children, as there is no earlier height to measure a change
    // from.
    QSize old = window->lastReportedSize.isValid() ? window->lastReportedSize : QSize(0, 0);
    // Anchoring happens here, once per change of size, whether the change
    // came from WinSetWindowPos or from a resize event Qt delivered later.
    if (window->lastReportedSize.isValid() && !window->frame) KeepChildrenAnchored(window, size.height() - old.height());
    // Recorded before the send, so that a handler which causes another resize is compared with
    // this size and does not report it again. The window may be gone once WinSendMsg returns.
    window->lastReportedSize = size;
    WinSendMsg(window->hwnd, WM_SIZE,
               MPFROM2SHORT(static_cast<USHORT>(old.width()), static_cast<USHORT>(old.height())),
               MPFROM2SHORT(static_cast<USHORT>(size.width()), static_cast<USHORT>(size.height())));
}

// Turns the Qt events of an attached widget into the window's messages.
class WidgetEvents : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(object);
        // A widget whose property has been cleared yields handle 0, which is not in the table, so
        // the event passes without a message.
        HWND hwnd = widget->property(kHandleProperty).value<ULONG>();
        Window* window = FindWindow(hwnd);
        if (!window || window->destroying) return false;
        switch (event->type()) {
        case QEvent::Resize: {
            SendSizeIfChanged(window);
            break;
        }
        case QEvent::FocusIn:
            WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(TRUE));
            break;
        case QEvent::FocusOut:
            WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
            break;
        default:
            break;
        }
        // The filter only observes. Returning false lets the widget go on to handle the event
        // itself.
        return false;
    }
};

// One filter object serves the attached widgets, since it keeps no state of its own. It is never
// deleted, and WinDestroyWindow needs this same object to remove the filter again.
WidgetEvents* Events()
{
    static WidgetEvents* events = new WidgetEvents;
    return events;
}

// Takes the handle out of the parent's child list. A top-level window has no parent in the table,
// so nothing happens for it.
void UnlinkFromParent(Window* window)
{
    if (Window* parent = FindWindow(window->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window->hwnd), siblings.end());
    }
}

// Applies the stored PM rectangle to the widget. Callers set x, y, cx and cy first; without a
// widget, those fields are themselves the window's geometry.
void PlaceWidget(Window* window)
{
    if (!window->widget) return;
    QRect rect = QtRectFromPm(window->parent, window->x, window->y, window->cx, window->cy);
    // A window without a sizing border keeps the user from resizing it, not
    // the program.
    QWidget* widget = window->widget;
    // Equal minimum and maximum sizes mark a fixed-size widget. Qt would clamp setGeometry to the
    // old limits, so the limits have to move to the new size first.
    if (widget->minimumSize() == widget->maximumSize() && widget->size() != rect.size())
        widget->setFixedSize(rect.size());
    widget->setGeometry(rect);
}

}  // namespace

BOOL RegisterSystemClass(PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData)
{
    if (!className || !proc) return FALSE;
    // ClassKey also accepts predefined atoms here, which WinRegisterClass refuses. The final true
    // marks a system class, for which WinCreateWindow makes no plain widget.
    AddClass(ClassKey(className), proc, classStyle, cbWindowData, true);
    return TRUE;
}

// Links widget and window in both directions. The handle property is set before the filter is
// installed because the filter finds the window through it.
void AttachWidget(HWND hwnd, QWidget* widget)
{
    Window* window = FindWindow(hwnd);
    if (!window || !widget) return;
    window->widget = widget;
    widget->setProperty(kHandleProperty, QVariant::fromValue<ULONG>(hwnd));
    widget->installEventFilter(Events());
    // A visible style does not show the widget yet. WinCreateWindow does that after WM_CREATE,
    // when the widget has been placed.
    if (!(window->style & WS_VISIBLE)) widget->hide();
    if (window->style & WS_DISABLED) widget->setEnabled(false);
}

QWidget* WidgetOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->widget.data() : nullptr;
}

QWidget* ContainerWidgetOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (!window) return nullptr;
    // Children of a frame live in its container widget rather than in the frame's own widget, and
    // their PM coordinates are measured against that container's height.
    if (window->frame) return FrameContainer(window);
    return window->widget.data();
}

// Climbs from the widget through its parents, so that an inner widget of a control resolves to the
// control's window. A handle that is no longer in the table is passed over and the climb goes on.
HWND WindowOfWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant value = w->property(kHandleProperty);
        if (value.isValid() && FindWindow(value.value<ULONG>())) return value.value<ULONG>();
    }
    return 0;
}

void SetControlData(HWND hwnd, void* data)
{
    if (Window* window = FindWindow(hwnd)) window->controlData = data;
}

void* ControlData(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->controlData : nullptr;
}

ULONG StyleOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->style : 0;
}

// Changes the stored bits alone. The widget is not shown, hidden, enabled or disabled, and no
// message is sent; WinShowWindow and WinEnableWindow do that.
void SetStyle(HWND hwnd, ULONG style)
{
    if (Window* window = FindWindow(hwnd)) window->style = style;
}

USHORT IdOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->id : 0;
}

HWND OwnerOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->owner : 0;
}

HWND ParentOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->parent : 0;
}

std::string ClassNameOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window && window->windowClass ? window->windowClass->name : std::string();
}

std::vector<HWND> ChildrenOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window ? window->children : std::vector<HWND>();
}

// The reference points into the Window record, so it must not be kept past a change of the text or
// the destruction of the window. An unknown handle gets a shared empty string.
const std::string& StoredText(HWND hwnd)
{
    static const std::string empty;
    Window* window = FindWindow(hwnd);
    return window ? window->text : empty;
}

MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2)
{
    Window* window = FindWindow(hwnd);
    if (!window || !window->owner) return nullptr;
    // The id goes into the low half of mp1 and the notification code into the high half. The
    // owner's answer is passed back to the control.
    return WinSendMsg(window->owner, WM_CONTROL, MPFROM2SHORT(window->id, code), mp2);
}

}  // namespace pm

using namespace pm;

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData)
{
    if (hab == 0 || hab != CurrentHab() || !pszClassName || !pfnWndProc) return FALSE;
    std::string key = ClassKey(pszClassName);
    // Keys starting with '#' stand for predefined atoms, so an application class can neither use
    // an atom nor a name that looks like one.
    if (key.empty() || key[0] == '#') return FALSE;
    AddClass(key, pfnWndProc, flStyle, cbWindowData, false);
    return TRUE;
}

// Builds the window in a fixed order: table entry, link to the parent, plain widget for
// application classes, WM_CREATE, then final placement and showing. The handle works from the
// first message on. Returns 0 if the class or parent is unknown, or if WM_CREATE refuses or
// destroys the window.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams)
{
    EnsureApplication();
    WindowClass* windowClass = FindClass(ClassKey(pszClass));
    if (!windowClass) return 0;
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !FindWindow(hwndParent)) return 0;

    Window* window = NewWindow();
    window->windowClass = windowClass;
    // Copied from the class, so that WinSubclassWindow can replace the procedure of one window
    // without touching others of its class.
    window->proc = windowClass->proc;
    window->style = flStyle;
    window->id = static_cast<USHORT>(id);
    window->parent = hwndParent;
    window->owner = hwndOwner;
    window->text = pszName ? pszName : "";
    // Rounds the byte count up to whole 4-byte words, zeroed: 6 bytes give (6 + 3) / 4 = 2 slots.
    window->words.assign((windowClass->cbWindowData + 3) / 4, 0);
    window->x = x;
    window->y = y;
    window->cx = cx;
    window->cy = cy;
    HWND hwnd = window->hwnd;

    if (Window* parent = FindWindow(hwndParent)) {
        auto& siblings = parent->children;
        // HWND_BOTTOM appends to the child list; other values, a sibling's handle included, put
        // the window at the front.
        if (hwndInsertBehind == HWND_BOTTOM) siblings.push_back(hwnd);
        else siblings.insert(siblings.begin(), hwnd);
    }

    // Windows of the application's classes get a plain widget before WM_CREATE,
    // so that the handler can create children in them.
    if (!windowClass->system && hwndParent != HWND_OBJECT) {
        QWidget* container = hwndParent == HWND_DESKTOP ? nullptr : ContainerWidgetOf(hwndParent);
        auto* widget = new ClientWidget(hwnd, container);
        AttachWidget(hwnd, widget);
        PlaceWidget(window);
    }

    CREATESTRUCT create{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x,
                        flStyle, pszName, pszClass, hwndParent};
    MRESULT refused = WinSendMsg(hwnd, WM_CREATE, pCtlData, &create);
    // The handler may have destroyed the window during WM_CREATE, so the earlier pointer cannot be
    // trusted.
    window = FindWindow(hwnd);
    if (!window) return 0;
    // A nonzero result from WM_CREATE refuses the window. The normal destruction path then unlinks
    // it and also destroys children the handler had already made.
    if (refused) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    window->created = true;
    if (window->widget) {
        // Needed even for a window placed above: a control may have attached its widget during
        // WM_CREATE, and the handler may have changed the rectangle or the style. Enabling and
        // showing therefore read the style now stored, not flStyle.
        PlaceWidget(window);
        window->widget->setEnabled(!(window->style & WS_DISABLED));
        window->widget->setVisible(window->style & WS_VISIBLE);
        // Qt holds back the resize event of a hidden widget until it is shown. This reports the
        // first size at once; if the event has already come through, the sizes match and nothing
        // is sent.
        SendSizeIfChanged(window);
    }
    return hwnd;
}

// The window gets WM_DESTROY before its children do, while its handle, words and child list are
// still there. Its own entry leaves the table last. The destroying flag makes a nested call for
// the same window return FALSE.
BOOL WinDestroyWindow(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (!window || window->destroying) return FALSE;
    window->destroying = true;
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    window = FindWindow(hwnd);
    if (!window) return TRUE;
    // Works on a copy, since each destroyed child removes itself from this window's list and would
    // upset the iteration.
    std::vector<HWND> children = window->children;
    for (HWND child : children) WinDestroyWindow(child);
    window = FindWindow(hwnd);
    if (!window) return TRUE;
    UnlinkFromParent(window);
    if (QWidget* widget = window->widget.data()) {
        // The filter and the handle are taken off before hide(), so that events from hiding and
        // from the wait for deletion no longer reach the window.
        widget->removeEventFilter(Events());
        widget->setProperty(kHandleProperty, QVariant());
        widget->hide();
        // The widget may be in the middle of delivering the event that led
        // here; let Qt delete it once that delivery is over.
        widget->deleteLater();
    }
    // Has to come before RemoveWindow, which frees the Window record that holds the frame data.
    if (window->frame) DestroyFrameData(window);
    RemoveWindow(hwnd);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) { return FindWindow(hwnd) ? TRUE : FALSE; }

// Default handling for messages a window procedure passes on. It keeps the text in the Window
// record and does not touch the widget; other messages get a null result.
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* window = FindWindow(hwnd);
    if (!window) return nullptr;
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        auto* params = static_cast<WNDPARAMS*>(mp1);
        if (params && (params->fsStatus & WPM_TEXT)) {
            // The text is taken by count, so pszText needs no terminator but must hold cchText
            // bytes.
            window->text = params->pszText ? std::string(params->pszText, params->cchText) : std::string();
            return MRFROMLONG(TRUE);
        }
        return nullptr;
    }
    case WM_QUERYWINDOWPARAMS: {
        auto* params = static_cast<WNDPARAMS*>(mp1);
        if (!params) return nullptr;
        if (params->fsStatus & WPM_CCHTEXT) params->cchText = static_cast<ULONG>(window->text.size());
        if ((params->fsStatus & WPM_TEXT) && params->pszText) {
            // The caller passes its buffer size in cchText.
            std::size_t room = params->cchText;
            // One byte is kept for the terminator: with room for 5 and the text "Settings", 4
            // characters are copied and cchText becomes 4. With no room, nothing is written.
            std::size_t n = std::min(room ? room - 1 : 0, window->text.size());
            std::memcpy(params->pszText, window->text.data(), n);
            if (room) params->pszText[n] = '\0';
            params->cchText = static_cast<ULONG>(n);
        }
        return MRFROMLONG(TRUE);
    }
    default:
        return nullptr;
    }
}

// Maps a byte offset to its slot: offset 4 is slot 1. Negative, unaligned and too large offsets
// give nullptr. A slot is as wide as a pointer, so a pointer stored at offset 0 does not spill
// into offset 4. Special indexes such as QWL_STYLE must be tested before calling this.
static std::uintptr_t* WordSlot(HWND hwnd, LONG index)
{
    Window* window = FindWindow(hwnd);
    if (!window || index < 0 || index % 4 != 0) return nullptr;
    std::size_t slot = static_cast<std::size_t>(index / 4);
    return slot < window->words.size() ? &window->words[slot] : nullptr;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul)
{
    if (index == QWL_STYLE) {
        Window* window = FindWindow(hwnd);
        if (!window) return FALSE;
        // Like SetStyle, this replaces the stored bits without updating the widget or sending a
        // message.
        window->style = ul;
        return TRUE;
    }
    std::uintptr_t* slot = WordSlot(hwnd, index);
    if (!slot) return FALSE;
    *slot = ul;
    return TRUE;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    if (index == QWL_STYLE) return StyleOf(hwnd);
    std::uintptr_t* slot = WordSlot(hwnd, index);
    return slot ? static_cast<ULONG>(*slot) : 0;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    std::uintptr_t* slot = WordSlot(hwnd, index);
    if (!slot) return FALSE;
    *slot = reinterpret_cast<std::uintptr_t>(p);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    std::uintptr_t* slot = WordSlot(hwnd, index);
    return slot ? reinterpret_cast<PVOID>(*slot) : nullptr;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    if (index == QWS_ID) return IdOf(hwnd);
    std::uintptr_t* slot = WordSlot(hwnd, index);
    return slot ? static_cast<USHORT>(*slot) : 0;
}

// QW_TOP and QW_BOTTOM give the first and last entry of the window's own child list. QW_NEXT and
// QW_PREV step through the parent's list and give 0 at its ends, or when the parent is not in the
// table, as for a top-level window.
HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    Window* window = FindWindow(hwnd);
    if (!window) return 0;
    switch (cmd) {
    case QW_PARENT: return window->parent;
    case QW_OWNER: return window->owner;
    case QW_TOP: return window->children.empty() ? 0 : window->children.front();
    case QW_BOTTOM: return window->children.empty() ? 0 : window->children.back();
    case QW_NEXT:
    case QW_PREV: {
        Window* parent = FindWindow(window->parent);
        if (!parent) return 0;
        auto& siblings = parent->children;
        auto it = std::find(siblings.begin(), siblings.end(), hwnd);
        if (it == siblings.end()) return 0;
        if (cmd == QW_NEXT) return ++it == siblings.end() ? 0 : *it;
        return it == siblings.begin() ? 0 : *--it;
    }
    default: return 0;
    }
}

// Searches direct children only, and the first in list order wins if ids repeat. Stored ids have
// 16 bits, so an id above 65535 finds nothing.
HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    Window* parent = FindWindow(hwndParent);
    if (!parent) return 0;
    for (HWND child : parent->children)
        if (Window* window = FindWindow(child); window && window->id == id) return child;
    return 0;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    std::string text = pszText ? pszText : "";
    WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(text.size()), text.data(), 0, nullptr, 0, nullptr};
    // The text travels as a message so that a control or subclass procedure can act on it. The
    // local copy provides the writable buffer and lives until the send returns.
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &params, nullptr) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer)
{
    if (!FindWindow(hwnd) || cchBufferMax <= 0 || !pchBuffer) return 0;
    WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(cchBufferMax), pchBuffer, 0, nullptr, 0, nullptr};
    // Leaves the caller with an empty string if the procedure does not answer the query.
    pchBuffer[0] = '\0';
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, nullptr)) return 0;
    // cchText carried the buffer size in and now holds the count of characters copied, without the
    // terminator.
    return static_cast<LONG>(params.cchText);
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    if (!FindWindow(hwnd)) return 0;
    // The count starts at 0, which is also the result if the window procedure leaves the message
    // unanswered.
    WNDPARAMS params{WPM_CCHTEXT, 0, nullptr, 0, nullptr, 0, nullptr};
    WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, nullptr);
    return static_cast<LONG>(params.cchText);
}

// Clears the result before anything else, so on an unknown handle the caller gets zeros along with
// FALSE.
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp)
{
    if (!pswp) return FALSE;
    *pswp = SWP{};
    if (hwnd == HWND_DESKTOP) {
        pswp->cx = ScreenWidth();
        pswp->cy = ScreenHeight();
        pswp->hwnd = HWND_DESKTOP;
        return TRUE;
    }
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    pswp->hwnd = hwnd;
    // The widget's real geometry is preferred over the stored fields, because the user or a layout
    // may have moved it since they were set.
    if (window->widget) {
        QRect rect = window->widget->geometry();
        pswp->x = rect.x();
        pswp->cx = rect.width();
        pswp->cy = rect.height();
        // Inverse of QtRectFromPm: in a parent 400 high, a widget at Qt y 30 with height 100 has
        // PM y 400 - 130 = 270.
        pswp->y = ParentHeight(window->parent) - (rect.y() + rect.height());
    } else {
        pswp->x = window->x;
        pswp->y = window->y;
        pswp->cx = window->cx;
        pswp->cy = window->cy;
    }
    if (WinIsWindowVisible(hwnd)) pswp->fl |= SWP_SHOW;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl)
{
    if (!prcl) return FALSE;
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp)) return FALSE;
    *prcl = RECTL{0, 0, swp.cx, swp.cy};
    return TRUE;
}

// Fills the stored rectangle, applies it to the widget, then handles stacking, showing and
// activation, as far as fl asks for them.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    SWP current;
    WinQueryWindowPos(hwnd, &current);
    // Values not being set are refreshed from the current position, since PlaceWidget applies all
    // four together. Resizing alone thus keeps the lower left corner: in a parent 400 high, a
    // window at y 50 growing from 100 to 150 moves from Qt y 250 to 200.
    if (fl & SWP_MOVE) {
        window->x = x;
        window->y = y;
    } else {
        window->x = current.x;
        window->y = current.y;
    }
    if (fl & SWP_SIZE) {
        window->cx = std::max<LONG>(cx, 0);
        window->cy = std::max<LONG>(cy, 0);
    } else {
        window->cx = current.cx;
        window->cy = current.cy;
    }
    if (fl & (SWP_MOVE | SWP_SIZE)) {
        PlaceWidget(window);
        // Reports the new size before the call returns, without waiting for Qt's resize event. The
        // WM_SIZE handler may destroy the window, hence the second lookup; that still counts as
        // success.
        SendSizeIfChanged(window);
        window = FindWindow(hwnd);
        if (!window) return TRUE;
    }
    if (window->widget && (fl & SWP_ZORDER)) {
        if (hwndInsertBehind == HWND_TOP) window->widget->raise();
        else if (hwndInsertBehind == HWND_BOTTOM) window->widget->lower();
        else if (QWidget* behind = WidgetOf(hwndInsertBehind)) window->widget->stackUnder(behind);
    }
    if (fl & SWP_SHOW) WinShowWindow(hwnd, TRUE);
    // Tested after SWP_SHOW, so the window ends up hidden if both flags are given.
    if (fl & SWP_HIDE) WinShowWindow(hwnd, FALSE);
    if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return TRUE;
}

// Converts the points in place by way of desktop coordinates. A window without a widget makes the
// call fail, and by then earlier points may already have been converted.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* prgptl, LONG cwpt)
{
    if (!prgptl || cwpt < 0) return FALSE;
    auto toDesktop = [](HWND hwnd, POINTL& point) -> bool {
        if (hwnd == HWND_DESKTOP) return true;
        QWidget* widget = WidgetOf(hwnd);
        if (!widget) return false;
        // Flips y within the widget, then against the screen. In a widget 200 high with its upper
        // left corner at (100, 300), PM point (10, 20) is local (10, 180) and global (110, 480);
        // on a screen 1080 high that is desktop point (110, 600).
        QPoint global = widget->mapToGlobal(QPoint(point.x, widget->height() - point.y));
        point.x = global.x();
        point.y = ScreenHeight() - global.y();
        return true;
    };
    auto fromDesktop = [](HWND hwnd, POINTL& point) -> bool {
        if (hwnd == HWND_DESKTOP) return true;
        QWidget* widget = WidgetOf(hwnd);
        if (!widget) return false;
        QPoint local = widget->mapFromGlobal(QPoint(point.x, ScreenHeight() - point.y));
        point.x = local.x();
        point.y = widget->height() - local.y();
        return true;
    };
    for (LONG i = 0; i < cwpt; ++i) {
        if (!toDesktop(hwndFrom, prgptl[i]) || !fromDesktop(hwndTo, prgptl[i])) return FALSE;
    }
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    // The style bit decides whether WM_SHOW is due. The widget's own visibility would not do,
    // since a child of a hidden parent reports itself invisible whatever its style.
    bool wasVisible = window->style & WS_VISIBLE;
    if (fShow) window->style |= WS_VISIBLE;
    else window->style &= ~WS_VISIBLE;
    if (window->widget) window->widget->setVisible(fShow);
    if (wasVisible != bool(fShow)) WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(fShow ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    // With a widget this also reflects the ancestors: a child inside a hidden parent is not
    // visible even if its WS_VISIBLE bit is set.
    if (window->widget) return window->widget->isVisible() ? TRUE : FALSE;
    return (window->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    bool wasEnabled = !(window->style & WS_DISABLED);
    if (fEnable) window->style &= ~WS_DISABLED;
    else window->style |= WS_DISABLED;
    if (window->widget) window->widget->setEnabled(fEnable);
    // Sent only when the style bit really changes, and after style and widget are both up to date,
    // so that the handler sees the new state.
    if (wasEnabled != bool(fEnable)) WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (!window) return FALSE;
    // A window whose input is held for a modal window is disabled in its
    // style only; its widget stays enabled, so that it is not greyed out.
    if (window->style & WS_DISABLED) return FALSE;
    // Qt also reports a widget as disabled while one of its parent widgets is.
    if (window->widget) return window->widget->isEnabled() ? TRUE : FALSE;
    return TRUE;
}

// Activation applies to the top-level widget, so the handle of a child activates the window it
// sits in. The first parameter is ignored.
BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
    QWidget* top = TopLevelWidgetOf(hwnd);
    if (!top) return FALSE;
    top->raise();
    top->activateWindow();
    return TRUE;
}

HWND WinQueryActiveWindow(HWND)
{
    QWidget* active = QApplication::activeWindow();
    // An active Qt window that belongs to no table entry gives handle 0, which TopLevelWindowOf
    // turns into 0 as well.
    return active ? TopLevelWindowOf(WindowOfWidget(active)) : 0;
}

// The desktop or 0 takes the focus away from the current widget. WM_SETFOCUS is not sent here; it
// follows from the focus events that the filter sees.
BOOL WinSetFocus(HWND, HWND hwndSetFocus)
{
    if (hwndSetFocus == HWND_DESKTOP || hwndSetFocus == 0) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        return TRUE;
    }
    QWidget* widget = WidgetOf(hwndSetFocus);
    if (!widget) return FALSE;
    widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? WindowOfWidget(focus) : 0;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren)
{
    QWidget* widget = WidgetOf(hwnd);
    // A window without a widget has nothing to repaint, so an existing handle counts as success.
    if (!widget) return FindWindow(hwnd) ? TRUE : FALSE;
    if (prcl) {
        // The upper edge becomes the Qt origin: in a widget 100 high, yBottom 10 and yTop 30 give
        // Qt y 70 and height 20.
        QRect rect(prcl->xLeft, widget->height() - prcl->yTop, prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom);
        widget->update(rect);
    } else {
        widget->update();
    }
    // findChildren goes through all levels, and the descendants are repainted whole, even when
    // prcl limits the window's own area.
    if (fIncludeChildren)
        for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return FALSE;
    // Paints before returning, whereas the update() used by WinInvalidateRect only schedules a
    // paint.
    widget->repaint();
    return TRUE;
}

// Affects this one window, not its class. The old procedure is returned so that the new one can
// pass on messages it does not handle; nullptr means nothing was replaced.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    Window* window = FindWindow(hwnd);
    if (!window || !pfnwp) return nullptr;
    PFNWP old = window->proc;
    window->proc = pfnwp;
    return old;
}
