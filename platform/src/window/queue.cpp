// The anchor block, the message queue and the message loop.
//
// Posted messages wait in our own queue. While it is empty, WinGetMsg waits in
// Qt's event dispatcher, so an idle program uses no CPU; Qt's events (input,
// painting, resizing) are turned into messages that are sent to the windows
// while the dispatcher delivers them.
#include "help/help_registry.h"
#include "window/app_style.h"
#include "sessions/session_leftovers.h"
#include "window/session_end.h"
#include "window/input_gate.h"
#include "window/window_table.h"
#include "window/wm.h"

#include "pm/testhooks.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <deque>

namespace pm {

namespace {

HAB currentHab = 0;
HMQ currentHmq = 0;
std::deque<QMSG> postedMessages;
PMMODALHOOK modalHook = nullptr;
void* modalHookContext = nullptr;

// When the window system's events were last processed, and how long a
// stretch of work on this thread may keep them waiting before WinKeepAlive
// lets them in.
std::chrono::steady_clock::time_point lastServed;
std::chrono::milliseconds keepAliveInterval{100};

bool ProcessQtEvents(bool wait)
{
    lastServed = std::chrono::steady_clock::now();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Widgets destroyed while they delivered an event are deleted here, once
    // that delivery is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (wait) flags |= QEventLoop::WaitForMoreEvents;
    return dispatcher ? dispatcher->processEvents(flags) : false;
}

bool Matches(const QMSG& message, HWND hwndFilter, ULONG first, ULONG last)
{
    if (hwndFilter && message.hwnd != hwndFilter && message.msg != WM_QUIT) return false;
    if (first == 0 && last == 0) return true;
    if (message.msg == WM_QUIT) return true;
    return message.msg >= first && message.msg <= last;
}

bool TakeMessage(QMSG* out, HWND hwndFilter, ULONG first, ULONG last, bool remove)
{
    for (auto it = postedMessages.begin(); it != postedMessages.end(); ++it) {
        if (!Matches(*it, hwndFilter, first, last)) continue;
        if (out) *out = *it;
        if (remove) postedMessages.erase(it);
        return true;
    }
    return false;
}

enum class Got { Message, Quit, Stopped };

// Waits for a message. onIdle runs whenever the queue is empty and Qt has no
// pending event, just before the thread would sleep. stop is asked after every
// batch of Qt events: a window may be dismissed from inside one (Esc reaches
// a message box through its focused button as a key event, and the box's
// procedure answers it at once), and nothing is posted to say so.
template <typename Idle, typename Stop>
Got WaitForMessage(QMSG* message, HWND hwndFilter, ULONG first, ULONG last, Idle onIdle, Stop stop)
{
    auto take = [&] { return TakeMessage(message, hwndFilter, first, last, true); };
    for (;;) {
        if (take()) return message->msg == WM_QUIT ? Got::Quit : Got::Message;
        bool delivered = ProcessQtEvents(false);
        if (stop()) return Got::Stopped;
        if (delivered) continue;
        if (take()) return message->msg == WM_QUIT ? Got::Quit : Got::Message;
        if (onIdle()) continue;
        ProcessQtEvents(true);
        if (stop()) return Got::Stopped;
    }
}

template <typename Idle>
BOOL GetMessage(QMSG* message, HWND hwndFilter, ULONG first, ULONG last, Idle onIdle)
{
    return WaitForMessage(message, hwndFilter, first, last, onIdle, [] { return false; }) == Got::Message;
}

}  // namespace

HAB CurrentHab() { return currentHab; }

void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "quillet";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A frame's menu is always drawn in the frame. Without this, making the
    // first menu bar asks the session bus for a global menu, which without a
    // bus starts one (a program started and waited for before the first frame).
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    SetApplicationStyle();
}

void CallModalHook(HWND hwndModal)
{
    if (modalHook) modalHook(hwndModal, modalHookContext);
}

void RunModalLoop(HWND hwndModal, HWND hwndOwner, const bool& done)
{
    // The owner is disabled by holding its input back rather than by Qt's
    // setEnabled, which would grey out its text and controls while it is only
    // waiting for the modal window.
    HWND ownerWindow = TopLevelWindowOf(hwndOwner);
    if (ownerWindow == TopLevelWindowOf(hwndModal)) ownerWindow = 0;
    bool ownerWasEnabled = ownerWindow && WinIsWindowEnabled(ownerWindow);
    if (ownerWasEnabled) HoldInput(ownerWindow, hwndModal);
    // The window is shown and its owner disabled: this is where the user
    // (or a test script) first sees it.
    if (!done) CallModalHook(hwndModal);

    QMSG message{};
    while (!done) {
        // A test script that left the window open is asked again rather than
        // the thread sleeping for input that no one will give; what to do
        // with a window it keeps leaving open is the hook's to decide.
        auto onIdle = [&] {
            if (!modalHook || done || !FindWindow(hwndModal)) return false;
            CallModalHook(hwndModal);
            return true;
        };
        Got got = WaitForMessage(&message, 0, 0, 0, onIdle, [&] { return done; });
        if (got == Got::Stopped) break;
        if (got == Got::Quit) {
            // WM_QUIT ends the modal loop and is left for the outer loop.
            WinPostMsg(0, WM_QUIT, message.mp1, message.mp2);
            break;
        }
        WinDispatchMsg(currentHab, &message);
    }

    if (ownerWasEnabled) ReleaseInput(ownerWindow);
}

}  // namespace pm

using namespace pm;

HAB WinInitialize(ULONG)
{
    if (currentHab) return 0;  // one anchor block per thread
    EnsureApplication();
    RegisterBuiltinClasses();
    static HAB nextHab = 1;
    currentHab = nextHab++;
    return currentHab;
}

BOOL WinTerminate(HAB hab)
{
    if (hab == 0 || hab != currentHab) return FALSE;
    currentHab = 0;
    StopWatchingForSessionEnd();
    // Nothing a session started outlives the program.
    EndSessionLeftovers();
    help::RemoveAllInstances();
    // What was handed to deleteLater goes now: no loop will run to do it, and
    // a help window left alive keeps Qt Help's threads reading its database
    // while the process ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    currentHmq = 0;
    postedMessages.clear();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
    if (hab == 0 || hab != currentHab || currentHmq) return 0;
    static HMQ nextHmq = 0x1001;
    currentHmq = nextHmq++;
    StartWatchingForSessionEnd();
    return currentHmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (hmq == 0 || hmq != currentHmq) return FALSE;
    StopWatchingForSessionEnd();
    currentHmq = 0;
    postedMessages.clear();
    return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // A message box shown before the queue exists (a start-up failure) still
    // needs its buttons' commands delivered, so windows may post without one.
    if (!currentHmq && hwnd == 0) return FALSE;
    if (hwnd != 0 && !FindWindow(hwnd)) return FALSE;
    postedMessages.push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* window = FindWindow(hwnd);
    if (!window) return nullptr;
    return CallWindowProc(window, msg, mp1, mp2);
}

BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast)
{
    if (!pqmsg || hab != currentHab || !currentHmq) return FALSE;
    return GetMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, [] { return false; });
}

BOOL WinPeekMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl)
{
    if (hab != currentHab || !currentHmq) return FALSE;
    if (TakeMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fl & PM_REMOVE)) return TRUE;
    ProcessQtEvents(false);
    return TakeMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fl & PM_REMOVE) ? TRUE : FALSE;
}

BOOL WinKeepAlive(HAB hab)
{
    if (hab == 0 || hab != currentHab) return FALSE;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastServed < keepAliveInterval) return FALSE;
    lastServed = now;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return FALSE;
    // Only Qt's events: painting, resizing, exposure and the window manager's
    // pings. The message queue waits, and the user's input is dropped, since
    // the program is in the middle of something.
    SetInputBusy(true);
    dispatcher->processEvents(QEventLoop::AllEvents);
    SetInputBusy(false);
    return TRUE;
}

BOOL WinQueryEnding(HAB hab)
{
    if (hab == 0 || hab != currentHab) return FALSE;
    return SessionEnding() ? TRUE : FALSE;
}

void PmSetKeepAliveInterval(ULONG milliseconds) { keepAliveInterval = std::chrono::milliseconds(milliseconds); }

MRESULT WinDispatchMsg(HAB, const QMSG* pqmsg)
{
    if (!pqmsg || pqmsg->hwnd == 0) return nullptr;
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

void PmSetModalHook(PMMODALHOOK hook, void* context)
{
    modalHook = hook;
    modalHookContext = context;
}

void PmPumpMessages()
{
    // Bounded, so a window that keeps posting to itself cannot hang a test.
    for (int round = 0; round < 100000; ++round) {
        bool worked = ProcessQtEvents(false);
        QMSG message;
        while (TakeMessage(&message, 0, 0, 0, false)) {
            if (message.msg == WM_QUIT) break;
            TakeMessage(&message, 0, 0, 0, true);
            WinDispatchMsg(currentHab, &message);
            worked = true;
        }
        if (!worked) return;
    }
}
