/*
 * Paints bevels and dotted frames from filled rectangles one pixel thick, so no pen setting
 * affects them. Raised and sunken edges share one routine and differ only in which colour goes to
 * the upper left.
 */
#include "bevel.h"

#include <QPainter>

namespace bpmcc {
namespace {

void DrawEdges(QPainter& painter, const QRect& rect, int width, const QColor& upperLeft, const QColor& lowerRight)
{
    for (int inset = 0; inset < width; ++inset) {
        const QRect ring = rect.adjusted(inset, inset, -inset, -inset);
        // Stops once the rings have used up the rectangle: a 3 by 3 one with width 5 gets a 3 by 3
        // ring, then a single pixel, and nothing more.
        if (ring.width() <= 0 || ring.height() <= 0)
            return;
        painter.fillRect(ring.left(), ring.top(), ring.width(), 1, upperLeft);
        painter.fillRect(ring.left(), ring.top(), 1, ring.height(), upperLeft);
        // Starting one pixel in leaves the lower-left corner, and likewise the upper-right one, in
        // the upper-left colour.
        painter.fillRect(ring.left() + 1, ring.bottom(), ring.width() - 1, 1, lowerRight);
        painter.fillRect(ring.right(), ring.top() + 1, 1, ring.height() - 1, lowerRight);
    }
}

}  // namespace

void DrawRaisedEdges(QPainter& painter, const QRect& rect, int width)
{
    DrawEdges(painter, rect, width, kHighlightColour, kShadowColour);
}

void DrawSunkenEdges(QPainter& painter, const QRect& rect, int width)
{
    DrawEdges(painter, rect, width, kShadowColour, kHighlightColour);
}

void DrawDottedFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    for (int x = rect.left(); x <= rect.right(); ++x) {
        if ((x + rect.top()) % 2 == 0)
            painter.fillRect(x, rect.top(), 1, 1, colour);
        if ((x + rect.bottom()) % 2 == 0)
            painter.fillRect(x, rect.bottom(), 1, 1, colour);
    }
    // The corners belong to the rows above, so the columns leave them out; testing x + y keeps the
    // dots alternating round each corner.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        if ((rect.left() + y) % 2 == 0)
            painter.fillRect(rect.left(), y, 1, 1, colour);
        if ((rect.right() + y) % 2 == 0)
            painter.fillRect(rect.right(), y, 1, 1, colour);
    }
}

}  // namespace bpmcc
