// Window timers over Qt's timers. A tick is posted, not sent: the window
// hears of it between two messages, as of any other input.
#include "pm/timer.h"

#include "window/window_table.h"
#include "window/wm.h"

#include <QTimer>

#include <map>
#include <utility>

namespace {

std::map<std::pair<HWND, ULONG>, QTimer*>& Timers()
{
    static std::map<std::pair<HWND, ULONG>, QTimer*> timers;
    return timers;
}

}  // namespace

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    if (hab == 0 || hab != pm::CurrentHab() || !pm::FindWindow(hwnd) || idTimer == 0) return 0;
    QTimer*& timer = Timers()[{hwnd, idTimer}];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [hwnd, idTimer] {
            // A window that is gone takes its timers with it.
            if (!WinPostMsg(hwnd, WM_TIMER, MPFROMLONG(idTimer), nullptr)) WinStopTimer(pm::CurrentHab(), hwnd, idTimer);
        });
    }
    timer->start(static_cast<int>(dtTimeout));
    return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer)
{
    auto it = Timers().find({hwnd, idTimer});
    if (hab == 0 || it == Timers().end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    Timers().erase(it);
    return TRUE;
}
