// The keys of the multi-line edit control.
//
// QScintilla binds many keys of its own (Ctrl+L cuts a line, Ctrl+D
// duplicates it, Ctrl+T swaps lines, Ctrl+U lower-cases, Ctrl+Plus zooms...)
// and claims them through Qt's shortcut override, so the window's own
// shortcuts would never see them. The control keeps the ordinary editing and
// moving keys only, and handles the clipboard and undo keys itself.
#pragma once

class QKeyEvent;
class QsciScintilla;

namespace pm {

enum class MleKeyAction {
    Undo,    // Alt+Backspace, Ctrl+Z
    Redo,    // Ctrl+Y, Ctrl+Shift+Z: an undo while the step stands undone
    Cut,     // Shift+Delete, Ctrl+X
    Copy,    // Ctrl+Insert, Ctrl+C
    Paste,   // Shift+Insert, Ctrl+V
    Editor,  // typing and the bound editing and moving keys, left to Scintilla
    Pass,    // not the control's: left to the window
};

// Replaces QScintilla's key map by the control's.
void InstallMleKeyBindings(QsciScintilla& editor);

MleKeyAction ClassifyMleKey(const QKeyEvent& event, const QsciScintilla& editor);

// Whether the control claims the key before the window's shortcuts see it.
bool MleClaimsShortcut(const QKeyEvent& event, const QsciScintilla& editor);

}  // namespace pm
