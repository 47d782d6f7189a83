/*
 * Paints a two-tone line or frame from the style bits fixed at construction. BSS_CAPTION swaps the
 * light and dark edges, and BSS_HDIP is tested first, so it wins over the frame.
 */
#include "shade.h"

#include "bevel.h"

#include "bpmcc.h"

#include <QPainter>

namespace bpmcc {

Shade::Shade(ULONG style, QWidget* parent) : QWidget(parent), style_(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool recessed = style_ & BSS_CAPTION;
    const QColor upper = recessed ? kShadowColour : kHighlightColour;
    const QColor lower = recessed ? kHighlightColour : kShadowColour;
    // The groove is two pixels high: a height of 10 puts its rows at 4 and 5.
    if (style_ & BSS_HDIP) {
        // A groove (or ridge) across the middle of the window.
        const int top = (height() - 2) / 2;
        painter.fillRect(0, top, width(), 1, upper);
        painter.fillRect(0, top + 1, width(), 1, lower);
        return;
    }
    if (recessed)
        DrawSunkenEdges(painter, rect(), 1);
    else
        DrawRaisedEdges(painter, rect(), 1);
}

}  // namespace bpmcc
