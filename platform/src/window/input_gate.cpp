/*
 * Drops user input in an application-wide event filter that consults two pieces of state: a map
 * from held windows to their modal windows, and a busy flag. HoldInput and ReleaseInput edit the
 * map, SetInputBusy sets the flag, and the filter is installed on first use by whichever of
 * HoldInput and SetInputBusy runs first.
 */
#include "window/input_gate.h"

#include "window/app_filters.h"
#include "window/window_table.h"
#include "window/wm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <map>

namespace pm {

namespace {

// Held top-level windows and the modal window each one waits for.
std::map<HWND, HWND>& Held()
{
    static std::map<HWND, HWND> held;
    return held;
}

bool busy = false;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// The modal window that holds the widget's top-level window, or 0.
HWND HoldingModal(const QWidget* widget)
{
    // This runs for a great many events, so the usual case of nothing held leaves before any
    // window lookup.
    if (Held().empty()) return 0;
    const QWidget* top = widget->window();
    for (const auto& [held, modal] : Held())
        if (TopLevelWidgetOf(held) == top) return modal;
    return 0;
}

void BringUp(HWND modal)
{
    // Later, once the window system has finished activating the held window.
    QTimer::singleShot(0, qApp, [modal] {
        // The timer fires after the current event, when the modal window may already be destroyed
        // or hidden, so its handle is looked up afresh.
        if (FindWindow(modal) && WinIsWindowVisible(modal)) WinSetActiveWindow(HWND_DESKTOP, modal);
    });
}

class InputGate : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!object->isWidgetType()) return false;
        const QEvent::Type type = event->type();
        // Activation is not user input, but it must get past this test so that a held window can
        // bring up its modal one.
        if (type != QEvent::WindowActivate && !IsUserInput(type)) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (busy && IsUserInput(type)) return Drop(event);
        HWND modal = HoldingModal(widget);
        if (!modal) return false;
        if (type == QEvent::WindowActivate) {
            // Qt also sends WindowActivate to child widgets; reacting to the top-level one alone
            // avoids a timer for each child.
            if (widget->isWindow()) BringUp(modal);
            return false;
        }
        if (type == QEvent::MouseButtonPress) BringUp(modal);
        return Drop(event);
    }

private:
    // Returning true stops delivery to the widget. Accepting matters as well, because Qt passes an
    // ignored key or mouse event on to the parent widget.
    static bool Drop(QEvent* event)
    {
        // A close request that is only ignored leaves the window open.
        if (event->type() == QEvent::Close) event->ignore();
        else event->accept();
        return true;
    }
};

void InstallInputGate()
{
    if (!HasAppFilter(AppFilterRank::InputGate)) InstallAppFilter(AppFilterRank::InputGate, new InputGate);
}

}  // namespace

void HoldInput(HWND topLevel, HWND modal)
{
    Window* window = FindWindow(topLevel);
    if (!window) return;
    InstallInputGate();
    // There is one entry per window: holding it again replaces the modal window, and a single
    // ReleaseInput ends the hold.
    Held()[topLevel] = modal;
    window->style |= WS_DISABLED;
    WinSendMsg(topLevel, WM_ENABLE, MPFROMSHORT(FALSE), nullptr);
}

void ReleaseInput(HWND topLevel)
{
    // Erased before the lookup, so the entry goes even when the window no longer exists.
    Held().erase(topLevel);
    Window* window = FindWindow(topLevel);
    if (!window) return;
    window->style &= ~WS_DISABLED;
    WinSendMsg(topLevel, WM_ENABLE, MPFROMSHORT(TRUE), nullptr);
}

void SetInputBusy(bool on)
{
    InstallInputGate();
    // A flag and not a count: one call with false ends the busy state however many calls set it.
    busy = on;
}

}  // namespace pm
