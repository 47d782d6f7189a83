/*
 * Turns the one-word request in the environment into an enum value, then applies that value to a
 * window; case and surrounding blanks do not matter, and an unset or unknown word gives Normal.
 */
#include "WindowState.h"

#include <QWidget>
#include <QtGlobal>

namespace {
constexpr char kVariable[] = "PM_SESSION_WINDOW";
}

SessionWindow TakeSessionWindowState()
{
    const QByteArray value = qgetenv(kVariable).trimmed().toLower();
    qunsetenv(kVariable);
    if (value == "maximized") return SessionWindow::Maximized;
    if (value == "minimized") return SessionWindow::Minimized;
    if (value == "hidden") return SessionWindow::Hidden;
    return SessionWindow::Normal;
}

void ShowAs(QWidget& window, SessionWindow state)
{
    switch (state) {
    case SessionWindow::Maximized: window.showMaximized(); break;
    case SessionWindow::Minimized: window.showMinimized(); break;
    // Nothing is called, so a window that was never shown stays hidden.
    case SessionWindow::Hidden: break;
    case SessionWindow::Normal: window.show(); break;
    }
}
