// The end of the program from outside: the desktop session ending, or
// SIGTERM and SIGHUP. Each frame's client gets WM_SAVEAPPLICATION while the
// program still runs normally, then WM_QUIT ends the loop, so a program can
// keep unsaved work without asking anything of a user who is logging out.
//
// A signal handler may do almost nothing, so it only writes a byte into a
// pipe; Qt's event dispatcher watches the other end and the work happens in
// the message loop, between two messages.
#include "window/session_end.h"

#include "window/window_table.h"
#include "window/wm.h"

#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace pm {

namespace {

int signalPipe[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;
QMetaObject::Connection commitConnection;
struct sigaction previousTerm {};
struct sigaction previousHup {};
bool ending = false;
bool endRequested = false;

// What keeps the promise to end within two seconds when something on the way
// out hangs (a handler that waits, a file system that does not answer): the
// clients have kept their data by then, so ending the process loses nothing.
struct Watchdog {
    std::mutex lock;
    std::condition_variable changed;
    unsigned generation = 0;
    bool armed = false;
};
Watchdog& TheWatchdog()
{
    static auto* watchdog = new Watchdog;  // never destroyed: a detached thread may still wait on it
    return *watchdog;
}
constexpr auto endingTime = std::chrono::milliseconds(1800);

void ArmWatchdog()
{
    Watchdog& watchdog = TheWatchdog();
    unsigned generation;
    {
        std::lock_guard<std::mutex> hold(watchdog.lock);
        if (watchdog.armed) return;
        watchdog.armed = true;
        generation = ++watchdog.generation;
    }
    std::thread([generation] {
        Watchdog& watchdog = TheWatchdog();
        std::unique_lock<std::mutex> hold(watchdog.lock);
        if (watchdog.changed.wait_for(hold, endingTime, [&] { return watchdog.generation != generation; })) return;
        std::fputs("the program did not end in time after it was told to end; ending it now\n", stderr);
        std::fflush(stderr);
        _exit(1);
    }).detach();
}

void DisarmWatchdog()
{
    Watchdog& watchdog = TheWatchdog();
    {
        std::lock_guard<std::mutex> hold(watchdog.lock);
        if (!watchdog.armed) return;
        watchdog.armed = false;
        ++watchdog.generation;
    }
    watchdog.changed.notify_all();
}

void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    if (write(signalPipe[1], &byte, 1) < 0) {
        // The pipe is full: an end is already on its way.
    }
    errno = saved;
}

void EndFromOutside()
{
    // A second signal while the clients are saving must not save twice.
    if (ending) return;
    ending = true;
    for (HWND frame : TopLevelFrames())
        if (HWND client = WinWindowFromID(frame, FID_CLIENT)) WinSendMsg(client, WM_SAVEAPPLICATION, nullptr, nullptr);
    // From here on nobody is there to answer: modal loops end with the quit
    // message, and no box or dialog is shown any more.
    endRequested = true;
    WinPostMsg(0, WM_QUIT, nullptr, nullptr);
    ArmWatchdog();
    ending = false;
}

void DrainPipe()
{
    char bytes[64];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void StartWatchingForSessionEnd()
{
    if (signalPipe[0] >= 0) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    // Kept above the low handle numbers, which the program's own handle
    // juggling (standard output moved for a RexxTry run) counts on.
    for (int& end : signalPipe) {
        const int high = fcntl(end, F_DUPFD_CLOEXEC, 100);
        if (high >= 0) {
            close(end);
            end = high;
        }
    }
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        DrainPipe();
        EndFromOutside();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGHUP, &action, &previousHup);
    // Under a session manager, logging out asks the program to keep its
    // data first.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        commitConnection = QObject::connect(application, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
            EndFromOutside();
        });
}

bool SessionEnding()
{
    return endRequested;
}

void StopWatchingForSessionEnd()
{
    // The way out was reached: the program ends in time.
    DisarmWatchdog();
    endRequested = false;
    if (signalPipe[0] < 0) return;
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGHUP, &previousHup, nullptr);
    QObject::disconnect(commitConnection);
    delete notifier;
    notifier = nullptr;
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace pm
