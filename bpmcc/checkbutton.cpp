/*
 * Runs and paints check boxes and radio buttons in one widget, with kind_ choosing both the click
 * behaviour and the drawing. A click passes through nextCheckState, which changes the state of
 * automatic buttons only, and then reaches the owner as BN_CLICKED. Painting places the indicator
 * first and derives the text area and the focus frame from it.
 */
#include "checkbutton.h"

#include "bevel.h"
#include "radiogroup.h"
#include "pmkit/controlkit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace bpmcc {
namespace {

constexpr int kIndicatorSize = 13;
constexpr int kTextGap = 5;

}  // namespace

CheckButton::CheckButton(HWND hwnd, CheckKind kind, bool automatic, QWidget* parent)
    : ControlButton(hwnd, parent), kind_(kind), automatic_(automatic)
{
    // Without this QAbstractButton ignores setChecked and the button could never show a mark.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The handle is 0 after Detach, while the widget may live a little longer; a late click
        // then notifies nobody.
        if (Window())
            pm::NotifyOwner(Window(), BN_CLICKED, MPFROMHWND(Window()));
    });
}

// Qt calls this on a click before it emits clicked(), so the owner's
// BN_CLICKED handler already sees the new state.
void CheckButton::nextCheckState()
{
    // The click is still reported, but the mark stays as it was until something calls setChecked,
    // as BM_SETCHECK does.
    if (!automatic_)
        return;
    if (kind_ == CheckKind::CheckBox) {
        setChecked(!isChecked());
        return;
    }
    // Clicking a radio button that is already on leaves it on; it goes off only when another one
    // or the program clears it.
    setChecked(true);
    if (Window())
        UncheckOtherRadioButtons(Window());
}

// The whole widget answers the mouse, not only the indicator.
bool CheckButton::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

QRect CheckButton::IndicatorRect() const
{
    // A low window shrinks the indicator: height 20 gives 13 pixels starting at row 3, height 10
    // gives 10 pixels starting at row 0.
    const int size = std::min(kIndicatorSize, height());
    return QRect(0, (height() - size) / 2, size, size);
}

void CheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = IndicatorRect();
    if (kind_ == CheckKind::CheckBox)
        DrawCheckBox(painter, box);
    else
        DrawRadioWell(painter, box);
    // QRect::right() is the last pixel inside, 12 for a full-sized box, so the text starts at
    // column 17. In a widget 100 wide it may use 82 columns, up to column 98.
    const QRect textArea(box.right() + kTextGap, 0, width() - box.right() - kTextGap - 1, height());
    DrawText(painter, textArea);
    // The frame stands slightly outside the text and is cut to the widget, so long labels do not
    // lose its sides.
    if (hasFocus())
        DrawDottedFrame(painter, TextRect(textArea).adjusted(-2, -1, 2, 1).intersected(rect()),
                        palette().color(QPalette::WindowText));
}

// The classic sunken well: grey and black along the upper left, white and the
// face colour along the lower right, white inside.
void CheckButton::DrawCheckBox(QPainter& painter, const QRect& box) const
{
    // A pressed box turns grey like a disabled one, which shows the press before the state
    // changes.
    painter.fillRect(box, isEnabled() && !isDown() ? kHighlightColour : kFaceColour);
    DrawSunkenEdges(painter, box, 1);
    const QRect inner = box.adjusted(1, 1, -1, -1);
    painter.fillRect(inner.left(), inner.top(), inner.width(), 1, kOutlineColour);
    painter.fillRect(inner.left(), inner.top(), 1, inner.height(), kOutlineColour);
    painter.fillRect(inner.left() + 1, inner.bottom(), inner.width() - 1, 1, kFaceColour);
    painter.fillRect(inner.right(), inner.top() + 1, 1, inner.height() - 1, kFaceColour);
    if (!isChecked())
        return;
    // A bold tick, three pixels tall, centred in the white.
    const QRect well = inner.adjusted(1, 1, -1, -1);
    // A 13-pixel box leaves a 9-pixel well and a unit of 1. With the box at the origin the tick
    // runs from (3,5) through (5,7) to (9,3). The minimum of 1 keeps its points apart in wells
    // under 8 pixels.
    const int unit = std::max(1, well.width() / 8);
    const QPoint start(well.left() + unit, well.center().y() - unit);
    const QPoint bottom(well.left() + 3 * unit, well.center().y() + unit);
    const QPoint end(well.right() - unit, well.top() + unit);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(isEnabled() ? kOutlineColour : kShadowColour, 1));
    for (int offset = 0; offset < 3; ++offset) {
        painter.drawLine(start + QPoint(0, offset), bottom + QPoint(0, offset));
        painter.drawLine(bottom + QPoint(0, offset), end + QPoint(0, offset));
    }
}

void CheckButton::DrawRadioWell(QPainter& painter, const QRect& box) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the rim inside the
    // box.
    const QRectF outer = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() && !isDown() ? kHighlightColour : kFaceColour);
    painter.drawEllipse(outer);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 45 to 225
    // degrees is the upper-left half, and the next 180 the lower-right.
    const auto rim = [&painter](const QRectF& ring, const QColor& upperLeft, const QColor& lowerRight) {
        painter.setPen(QPen(upperLeft, 1));
        painter.drawArc(ring, 45 * 16, 180 * 16);
        painter.setPen(QPen(lowerRight, 1));
        painter.drawArc(ring, 225 * 16, 180 * 16);
    };
    rim(outer, kShadowColour, kHighlightColour);
    rim(inner, kOutlineColour, kFaceColour);
    if (!isChecked())
        return;
    // Cutting 30% from each side leaves a centred dot 40% as wide as the rim, 4.8 of 12 pixels.
    const QRectF dot = outer.adjusted(outer.width() * 0.3, outer.height() * 0.3, -outer.width() * 0.3,
                                      -outer.height() * 0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? kOutlineColour : kShadowColour);
    painter.drawEllipse(dot);
}

}  // namespace bpmcc
