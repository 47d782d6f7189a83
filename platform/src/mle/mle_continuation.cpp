/*
 * Goes through the document lines on screen and draws a bent arrow at each one that ends in a soft
 * break. The editor supplies the positions in pixels, and the marks go straight onto its viewport,
 * so this has to run while the viewport is being painted and after the text is drawn.
 */
#include "mle/mle_continuation.h"

#include "mle/mle_line_breaks.h"

#include <Qsci/qsciscintillabase.h>

#include <QColor>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace pm {

namespace {

using Sci = QsciScintillaBase;

void DrawBentArrow(QPainter& painter, const QRect& box)
{
    // A box 20 pixels high gives a unit of 4, and the lower corner of the arrow head then falls on
    // the box's last row.
    const int unit = std::max(2, box.height() / 5);
    const int right = box.right() - 1;
    const int left = box.left() + 1;
    const int top = box.top() + unit;
    const int bottom = box.bottom() - unit;
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    const QPolygon head({QPoint(left, bottom), QPoint(left + unit, bottom - unit), QPoint(left + unit, bottom + unit)});
    painter.drawPolygon(head);
}

}  // namespace

void PaintContinuationMarks(QsciScintillaBase& editor, const MleLineBreaks& breaks, const QColor& text,
                            const QColor& back)
{
    const long first = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    // One line more than fits whole, for the one cut off at the bottom edge.
    const long last = std::min(first + editor.SendScintilla(Sci::SCI_LINESONSCREEN) + 1,
                               editor.SendScintilla(Sci::SCI_GETLINECOUNT));
    QWidget* viewport = editor.viewport();
    QPainter painter(viewport);
    painter.setPen(text);
    painter.setBrush(text);
    const int height = static_cast<int>(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, first));
    const int width = std::max(6, height * 2 / 3);
    for (long line = first; line < last; ++line) {
        const long end = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        if (!breaks.isSoftBreak(end))
            continue;
        const int x = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end));
        const int y = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, end));
        if (x + width < 0)
            continue;
        // In a viewport 600 pixels wide, a mark of width 12 starts at 588 at the latest, over the
        // text.
        const QRect box(std::min(x + 1, viewport->width() - width), y, width, height);
        painter.fillRect(box, back);
        DrawBentArrow(painter, box);
    }
}

}  // namespace pm
