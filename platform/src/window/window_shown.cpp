#include "pm/winshow.h"

#include "window/input_gate.h"
#include "window/wm.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// A window shown a moment ago is on the screen once the window system has
// exposed it, which takes a round trip to the display server; until then Qt
// keeps its paint for later. The dispatcher waits for events, and a timer
// set to the deadline wakes it should none come.
BOOL WinWaitShown(HWND hwnd, ULONG milliseconds)
{
    QWidget* widget = pm::WidgetOf(hwnd);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!widget || !dispatcher || !widget->isVisible())
        return FALSE;
    QWidget* topLevel = widget->window();
    const auto exposed = [topLevel] { return topLevel->windowHandle() && topLevel->windowHandle()->isExposed(); };
    const QDeadlineTimer deadline(static_cast<qint64>(milliseconds));
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(milliseconds));
    pm::SetInputBusy(true);
    while (!exposed() && !deadline.hasExpired())
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    pm::SetInputBusy(false);
    if (!exposed())
        return FALSE;
    topLevel->repaint();
    return TRUE;
}
