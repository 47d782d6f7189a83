// Words and lines across piece boundaries (see mle_line_breaks.h).
//
// To Scintilla a soft break is a line end: a word stops at it, a word move
// stops before and after it, a triple click takes one piece. On a line in
// pieces the control carries each of these on through the soft break as if
// it were not there, so a word or a line is the same whether it is cut or
// not.
#include "mle/mle_widget.h"

#include "pm/win.h"

#include <QApplication>
#include <QMouseEvent>

namespace pm {

namespace {

enum class CharClass { LineEnd, Space, Word, Punctuation };

// Scintilla's classes: ASCII controls and blanks are space, what its word
// characters hold is word (letters and digits of every script included),
// the rest punctuation.
CharClass ClassAt(const MleWidget& widget, long position)
{
    const auto byte = static_cast<unsigned char>(widget.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, position));
    if (byte == '\n' || byte == '\r')
        return CharClass::LineEnd;
    if (byte < 0x20 || byte == ' ')
        return CharClass::Space;
    if (widget.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1L) >
        position)
        return CharClass::Word;
    return CharClass::Punctuation;
}

}  // namespace

// A soft break with text of one class on both sides parts a run of that class.
bool MleWidget::softBreakInRun(long position) const
{
    if (!lineBreaks_.isSoftBreak(position) || position == 0 || position + 1 >= documentLength())
        return false;
    const CharClass before = ClassAt(*this, position - 1);
    return before != CharClass::LineEnd && before == ClassAt(*this, position + 1);
}

// The word (or run of blanks or punctuation) that Scintilla picked, carried
// on through the soft breaks that part it.
void MleWidget::widenWordSelection()
{
    long start = SendScintilla(SCI_GETSELECTIONSTART);
    long end = SendScintilla(SCI_GETSELECTIONEND);
    if (start == end)
        return;
    const bool caretAtEnd = caretPosition() == end;
    while (softBreakInRun(end))
        end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(end + 1), 0L);
    while (start > 0 && softBreakInRun(start - 1))
        start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(start - 1), 0L);
    if (caretAtEnd)
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
    else
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(end), start);
}

// The piece Scintilla's line selection took becomes the whole line, its
// line break included, as on a line that is not cut.
void MleWidget::widenLineSelection()
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    const long firstLine = lineBreaks_.firstPieceOf(SendScintilla(SCI_LINEFROMPOSITION, start));
    const long endLine = SendScintilla(SCI_LINEFROMPOSITION, end);
    // A selection that ends at a line's start holds the line before it whole.
    const long lastLine =
        lineBreaks_.lastPieceOf(end > start && end == SendScintilla(SCI_POSITIONFROMLINE, endLine) ? endLine - 1
                                                                                                    : endLine);
    const long lineCount = SendScintilla(SCI_GETLINECOUNT);
    const long from = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
    const long to = lastLine + 1 < lineCount ? SendScintilla(SCI_POSITIONFROMLINE, lastLine + 1) : documentLength();
    if (caretPosition() < SendScintilla(SCI_GETANCHOR))
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(to), from);
    else
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(from), to);
}

// Ctrl+Left and Ctrl+Right (Shift to extend, Ctrl+Backspace and Ctrl+Delete
// to delete) on a line in pieces: Scintilla's step, repeated while it ends at
// a soft break that a short line would have gone past. Returns false for
// every other key.
bool MleWidget::moveByWord(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool deletes = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (lineBreaks_.softBreakCount() == 0 || !(modifiers & Qt::ControlModifier) ||
        (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)) || (deletes && (modifiers & Qt::ShiftModifier)))
        return false;
    const bool right = key == Qt::Key_Right || key == Qt::Key_Delete;
    if (!right && key != Qt::Key_Left && key != Qt::Key_Backspace)
        return false;
    if (deletes && hasSelection())
        return false;
    const long anchor = SendScintilla(SCI_GETANCHOR);
    long caret = caretPosition();
    // Either side of a soft break is the same place in the text; the step
    // starts on the side it leaves from, or it would only cross the break.
    if (right && lineBreaks_.isSoftBreak(caret))
        ++caret;
    else if (!right && caret > 0 && lineBreaks_.isSoftBreak(caret - 1))
        --caret;
    const long length = documentLength();
    for (;;) {
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
        SendScintilla(right ? SCI_WORDRIGHT : SCI_WORDLEFT);
        const long moved = caretPosition();
        if (right) {
            // Stopped at the break: a run or blanks going on after it go on.
            if (!lineBreaks_.isSoftBreak(moved) || moved + 1 >= length) {
                caret = moved;
                break;
            }
            const CharClass after = ClassAt(*this, moved + 1);
            caret = moved + 1;
            if (!(softBreakInRun(moved) || after == CharClass::Space))
                break;
        } else {
            // Stopped after the break, at a run it parts; or before it, having
            // taken it for a line end after blanks: both go on.
            if (lineBreaks_.isSoftBreak(moved - 1) && moved > 1 && softBreakInRun(moved - 1)) {
                caret = moved - 1;
                continue;
            }
            if (lineBreaks_.isSoftBreak(moved) && moved > 0 && ClassAt(*this, moved - 1) != CharClass::LineEnd &&
                moved < caret) {
                caret = moved;
                continue;
            }
            caret = moved;
            break;
        }
    }
    if (deletes) {
        const long from = std::min(caret, anchor);
        const long to = std::max(caret, anchor);
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(anchor));
        if (from < to && !readOnly_) {
            Operation operation(*this, WM_CHAR);
            replaceRange(from, to, "", 0);
            SendScintilla(SCI_GOTOPOS, from);
        }
        return true;
    }
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>((modifiers & Qt::ShiftModifier) ? anchor : caret), caret);
    SendScintilla(SCI_CHOOSECARETX);
    return true;
}

// Scintilla takes a press that follows a double click closely as a triple
// click; so does the widening of its line selection.
void MleWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    {
        Operation operation(*this, MLM_PASTE);
        QsciScintilla::mouseDoubleClickEvent(event);
    }
    if (event->button() != Qt::LeftButton)
        return;
    doubleClickAt_ = event->globalPosition().toPoint();
    doubleClickTime_.start();
    if (lineBreaks_.softBreakCount() > 0)
        widenWordSelection();
}

bool MleWidget::isTripleClick(const QMouseEvent* event) const
{
    return event->button() == Qt::LeftButton && doubleClickTime_.isValid() &&
           doubleClickTime_.elapsed() < QApplication::doubleClickInterval() &&
           (event->globalPosition().toPoint() - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
}

}  // namespace pm
