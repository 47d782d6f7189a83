// Waiting on the X screen the x11 tests run on (x11/on_x_screen.sh).
#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Whether the window manager mapped the widget's window and framed it
// (its title bar is known) within ten seconds.
inline bool Framed(QWidget* widget)
{
    QWindow* window = widget->windowHandle();
    return window && QTest::qWaitFor([&] { return window->isExposed() && window->frameMargins().top() > 0; }, 10000);
}
