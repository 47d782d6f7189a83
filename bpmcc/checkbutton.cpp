#include "checkbutton.h"

#include "bevel.h"
#include "radiogroup.h"
#include "wm.h"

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
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (Window())
            pm::NotifyOwner(Window(), BN_CLICKED, MPFROMHWND(Window()));
    });
}

// Qt calls this on a click before it emits clicked(), so the owner's
// BN_CLICKED handler already sees the new state.
void CheckButton::nextCheckState()
{
    if (!automatic_)
        return;
    if (kind_ == CheckKind::CheckBox) {
        setChecked(!isChecked());
        return;
    }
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
    const QRect textArea(box.right() + kTextGap, 0, width() - box.right() - kTextGap - 1, height());
    DrawText(painter, textArea);
    if (hasFocus())
        DrawDottedFrame(painter, TextRect(textArea).adjusted(-2, -1, 2, 1).intersected(rect()),
                        palette().color(QPalette::WindowText));
}

void CheckButton::DrawCheckBox(QPainter& painter, const QRect& box) const
{
    painter.fillRect(box, isEnabled() && !isDown() ? kHighlightColour : kFaceColour);
    DrawSunkenEdges(painter, box, 1);
    painter.fillRect(box.left() + 1, box.top() + 1, box.width() - 2, 1, kOutlineColour);
    painter.fillRect(box.left() + 1, box.top() + 1, 1, box.height() - 2, kOutlineColour);
    if (!isChecked())
        return;
    // A bold tick: two strokes, two pixels wide.
    const QRect inner = box.adjusted(3, 3, -2, -2);
    const QPoint start(inner.left(), inner.top() + inner.height() / 2);
    const QPoint bottom(inner.left() + inner.width() / 3, inner.bottom() - 1);
    const QPoint end(inner.right(), inner.top());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(isEnabled() ? kOutlineColour : kShadowColour, 1));
    for (int offset = 0; offset < 2; ++offset) {
        painter.drawLine(start + QPoint(0, offset), bottom + QPoint(0, offset));
        painter.drawLine(bottom + QPoint(0, offset), end + QPoint(0, offset));
    }
}

void CheckButton::DrawRadioWell(QPainter& painter, const QRect& box) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF well = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() && !isDown() ? kHighlightColour : kFaceColour);
    painter.drawEllipse(well);
    // Upper-left half of the rim dark, lower-right half light: a sunken well.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kShadowColour, 1));
    painter.drawArc(well, 45 * 16, 180 * 16);
    painter.setPen(QPen(kHighlightColour, 1));
    painter.drawArc(well, 225 * 16, 180 * 16);
    painter.setPen(QPen(kOutlineColour, 1));
    painter.drawArc(well.adjusted(1, 1, -1, -1), 45 * 16, 180 * 16);
    if (!isChecked())
        return;
    const QRectF dot = well.adjusted(well.width() * 0.3, well.height() * 0.3, -well.width() * 0.3,
                                     -well.height() * 0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? kOutlineColour : kShadowColour);
    painter.drawEllipse(dot);
}

}  // namespace bpmcc
