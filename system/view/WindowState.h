// How the session that started the viewer asks its window to show.
#pragma once

class QWidget;

enum class SessionWindow { Normal, Maximized, Minimized, Hidden };

// Reads PM_SESSION_WINDOW, which the session manager sets for a program that
// opens its own window, and removes it, so that programs started from here
// do not take it for theirs. Without it the window shows normally.
SessionWindow TakeSessionWindowState();

void ShowAs(QWidget& window, SessionWindow state);
