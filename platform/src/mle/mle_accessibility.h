// Accessibility of the multi-line edit control, and its cost.
//
// QScintilla's accessible object turns byte positions into character offsets
// by counting characters from the start of the text: on every insertion and
// deletion (from its SCN_MODIFIED handler, whether or not anyone listens) and,
// once the object exists, on every caret move (SCN_UPDATEUI). Qt creates that
// object as soon as any accessibility event names the widget, such as a focus
// change, even when no screen reader runs. At the end of a 10 MB text that is
// tens of milliseconds per key, and an import in 4096-byte chunks becomes
// quadratic.
//
// So while no accessibility client is active the control gets a plain widget
// interface instead, and Scintilla reports only the before-change
// notifications, which QScintilla's handler does not look at. When a client
// becomes active the plain interfaces are dropped, QScintilla's own come back
// and the insert and delete notifications with them: a screen reader then
// pays the cost it needs.
#pragma once

class QsciScintillaBase;

namespace pm {

void AttachMleAccessibility(QsciScintillaBase& editor);
void DetachMleAccessibility(QsciScintillaBase& editor);

}  // namespace pm
