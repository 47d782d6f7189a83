#include "window/frame.h"

#include "window/app_filters.h"
#include "window/keys.h"
#include "window/window_table.h"
#include "window/wm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>
#include <cstring>

namespace pm {

namespace {

HelpKeyHandler helpKeyHandler = nullptr;

HWND ClientOrFrame(HWND frame)
{
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? client : frame;
}

// Accelerators are translated before the focused widget sees the key, as
// PM translates them in the message loop; the edit control's own bindings
// therefore never shadow them.
class AcceleratorFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !object->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(object);
        if (key->key() == Qt::Key_F1 && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            if (HandleHelpKey(widget)) return true;
        if (QApplication::activePopupWidget()) return false;
        HWND frame = TopLevelWindowOf(WindowOfWidget(widget));
        Window* window = FindWindow(frame);
        if (!window || !window->frame || !WinIsWindowEnabled(frame)) return false;
        for (const res::AccelEntry& entry : window->frame->accelerators) {
            if (!KeyMatchesAccelerator(*key, entry.fs, entry.key)) continue;
            ULONG msg = (entry.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (entry.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
            // A key whose menu item is disabled does nothing, as the item does.
            if (msg == WM_COMMAND && !MenuAllowsCommand(frame, entry.cmd)) return true;
            WinPostMsg(ClientOrFrame(frame), msg, MPFROMSHORT(entry.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        }
        return false;
    }

private:
    static bool HandleHelpKey(QWidget* widget)
    {
        if (!helpKeyHandler) return false;
        USHORT item = 0;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // With nothing highlighted yet, the open pull-down itself is the item.
            QAction* action = menu->activeAction() ? menu->activeAction() : menu->menuAction();
            if (action) item = static_cast<USHORT>(action->data().toUInt());
            widget = menu;
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget); bar && bar->activeAction()) {
            // The menu bar in keyboard mode, a title highlighted but not opened.
            item = static_cast<USHORT>(bar->activeAction()->data().toUInt());
        }
        HWND frame = TopLevelWindowOf(WindowOfWidget(widget));
        if (!frame) return false;
        return helpKeyHandler(frame, item);
    }
};

void InstallAcceleratorFilter()
{
    if (!HasAppFilter(AppFilterRank::Accelerators)) InstallAppFilter(AppFilterRank::Accelerators, new AcceleratorFilter);
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace

FrameWidget::FrameWidget(HWND hwnd) : QWidget(nullptr), hwnd(hwnd) { area = new QWidget(this); }

void FrameWidget::setMenuBar(QMenuBar* menuBar)
{
    menu = menuBar;
    relayout();
}

// Laid out by hand rather than by a QLayout: Qt runs layouts of a hidden
// window only when it is shown, and children are placed from the client
// area's size before that.
void FrameWidget::relayout()
{
    int menuHeight = 0;
    if (menu) {
        menuHeight = menu->heightForWidth(width());
        if (menuHeight <= 0) menuHeight = menu->sizeHint().height();
        menu->setGeometry(0, 0, width(), menuHeight);
    }
    area->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // The close button does not destroy the window: the frame is asked to
    // close, and the application decides.
    event->ignore();
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
}

void FrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Window* window = FindWindow(hwnd)) FrameContainer(window);
    LayoutClient(hwnd);
}

void FrameWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The client hears of it once the event is over, as a message of its
    // own: what it does then (a question to the user) must not run inside
    // Qt's activation.
    if (event->type() == QEvent::ActivationChange)
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
            WinPostMsg(client, WM_ACTIVATE, MPFROMSHORT(isActiveWindow() ? TRUE : FALSE), MPFROMHWND(hwnd));
}

void FrameWidget::keyPressEvent(QKeyEvent* event)
{
    CharMessage message = CharMessageFromKey(*event);
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_CHAR, message.mp1, message.mp2))) event->ignore();
}

QWidget* FrameContainer(Window* frame)
{
    if (!frame->frame || !frame->frame->widget) return nullptr;
    FrameWidget* widget = frame->frame->widget;
    // Qt lays out a hidden window only when it is shown; children are placed
    // from the client area's height before that, so lay it out now.
    if (widget->size() != frame->frame->laidOutFor) {
        frame->frame->laidOutFor = widget->size();
        widget->relayout();
    }
    return widget->clientArea();
}

void DestroyFrameData(Window* frame) { frame->frame.reset(); }

void LayoutClient(HWND frame)
{
    Window* window = FindWindow(frame);
    if (!window || !window->frame || !window->frame->widget) return;
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    QWidget* clientWidget = WidgetOf(client);
    QWidget* area = FrameContainer(window);
    if (clientWidget && clientWidget->geometry() != area->rect()) clientWidget->setGeometry(area->rect());
}

void SetHelpKeyHandler(HelpKeyHandler handler) { helpKeyHandler = handler; }

namespace {

// Qt gives a window whose title is empty the application's name instead
// ("quillet"); a blank keeps the title bar as empty as the program asked.
QString ShownTitle(const char* text, std::size_t length)
{
    QString title = QString::fromUtf8(text ? text : "", text ? static_cast<qsizetype>(length) : 0);
    return title.isEmpty() ? QStringLiteral(" ") : title;
}

Qt::WindowFlags FrameWindowFlags(ULONG createFlags, ULONG style)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (createFlags & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (createFlags & FCF_MINBUTTON) flags |= Qt::WindowMinimizeButtonHint;
    if (createFlags & FCF_MAXBUTTON) flags |= Qt::WindowMaximizeButtonHint;
    if ((createFlags & FCF_DLGBORDER) || (style & FS_DLGBORDER)) flags |= Qt::Dialog;
    return flags;
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* window = FindWindow(hwnd);
    if (!window) return nullptr;
    switch (msg) {
    case WM_CREATE: {
        auto* create = static_cast<CREATESTRUCT*>(mp2);
        window->frame = std::make_unique<FrameData>();
        window->frame->createFlags = create->pCtlData ? *static_cast<ULONG*>(create->pCtlData) : 0;
        auto* widget = new FrameWidget(hwnd);
        widget->setWindowFlags(FrameWindowFlags(window->frame->createFlags, create->flStyle));
        widget->setWindowTitle(ShownTitle(create->pszText, create->pszText ? std::strlen(create->pszText) : 0));
        window->frame->widget = widget;
        AttachWidget(hwnd, widget);
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
        auto* params = static_cast<WNDPARAMS*>(mp1);
        if (params && (params->fsStatus & WPM_TEXT) && window->widget)
            window->widget->setWindowTitle(ShownTitle(params->pszText, params->cchText));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SIZE:
        LayoutClient(hwnd);
        return nullptr;
    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE) {
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            return WinSendMsg(client ? client : hwnd, WM_CLOSE, nullptr, nullptr);
        }
        return nullptr;
    case WM_CLOSE: {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client) return WinSendMsg(client, WM_CLOSE, nullptr, nullptr);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_COMMAND:
    case WM_HELP:
    case WM_INITMENU:
    case WM_CONTROL: {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterFrameClasses()
{
    // QWL_USER of a frame is free for its owner: a dialog's procedure keeps
    // its data there.
    RegisterSystemClass(WC_FRAME, FrameProc, 0, 4);
    InstallAcceleratorFilter();
}

}  // namespace pm

using namespace pm;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient)
{
    if (phwndClient) *phwndClient = 0;
    ULONG createFlags = pflCreateFlags ? *pflCreateFlags : 0;
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP,
                                 idResources, &createFlags, nullptr);
    if (!frame) return 0;
    Window* window = FindWindow(frame);
    FrameWidget* widget = window->frame->widget;

    if (createFlags & FCF_MENU) {
        if (!CreateMenuBar(frame, hmod, idResources)) {
            WinDestroyWindow(frame);
            return 0;
        }
    }
    if (createFlags & FCF_ACCELTABLE) {
        auto table = res::LoadAccelTable(hmod, idResources);
        if (!table) {
            WinDestroyWindow(frame);
            return 0;
        }
        window->frame->accelerators = table->entries;
    }
    if (createFlags & FCF_ICON) {
        QImage icon = res::LoadIcon(hmod, idResources);
        if (!icon.isNull()) widget->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    if (!(createFlags & FCF_SIZEBORDER)) widget->setFixedSize(widget->size());

    if (!ClassKey(pszClientClass).empty()) {
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                                      HWND_TOP, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            WinDestroyWindow(frame);
            return 0;
        }
        if (phwndClient) *phwndClient = client;
        LayoutClient(frame);
    }
    if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
}
