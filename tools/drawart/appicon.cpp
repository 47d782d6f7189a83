/*
 * Paints the icon in three layers on one transparent image: the page, the coloured lines on it,
 * and the quill over both. An IconCanvas made for the requested size carries the scale to each
 * layer. The page and lines turn grid units into whole pixels through Px, while the quill scales
 * the painter itself and works in grid units. Sizes below 24 pixels get fewer text lines and
 * relatively thicker quill strokes.
 */
#include "appicon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace drawart {
namespace {

// The design lives on a 32-unit grid. Straight edges are placed on whole
// device pixels for each size, so they stay sharp; only the quill is smoothed.
class IconCanvas {
public:
    explicit IconCanvas(int size) : size_(size), unit_(size / 32.0) {}

    // Halves round away from zero: at size 16 a unit is half a pixel, so Px(5) turns 2.5 into 3.
    int Px(double units) const { return int(std::lround(units * unit_)); }
    double Unit() const { return unit_; }
    int Size() const { return size_; }

private:
    int size_;
    double unit_;
};

void DrawPage(QPainter& painter, const IconCanvas& canvas)
{
    const int left = canvas.Px(5);
    const int top = canvas.Px(2);
    // The far edges are the last pixels inside the page, hence the minus one. At size 16 the page
    // spans columns 3 to 12 and rows 1 to 14, which leaves column 13 and row 15 for the shadow.
    const int right = canvas.Px(26) - 1;
    const int bottom = canvas.Px(30) - 1;
    const int fold = canvas.Px(6);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.fillRect(QRect(QPoint(left + 1, bottom + 1), QPoint(right + 1, bottom + 1)), QColor(0, 0, 0, 60));
    // The side shadow starts below the fold, because the page has no right edge above that point.
    painter.fillRect(QRect(QPoint(right + 1, top + fold + 1), QPoint(right + 1, bottom + 1)), QColor(0, 0, 0, 60));

    const QPolygon page({QPoint(left, top), QPoint(right - fold, top), QPoint(right, top + fold),
                         QPoint(right, bottom), QPoint(left, bottom)});
    painter.setPen(QColor(60, 64, 76));
    painter.setBrush(QColor(252, 252, 246));
    painter.drawPolygon(page);
    const QPolygon corner({QPoint(right - fold, top), QPoint(right - fold, top + fold), QPoint(right, top + fold)});
    painter.setBrush(QColor(206, 210, 220));
    painter.drawPolygon(corner);
}

// Lines of a procedure: a comment first, then statements, one indented block.
void DrawLines(QPainter& painter, const IconCanvas& canvas)
{
    struct Line { double indent; double length; QColor colour; };
    const Line lines[] = {
        {8, 10, QColor(0, 128, 0)},
        {8, 13, QColor(0, 0, 170)},
        {11, 9, QColor(30, 30, 30)},
        {11, 11, QColor(170, 0, 0)},
        {8, 6, QColor(0, 0, 170)},
        {8, 12, QColor(30, 30, 30)},
    };
    const bool small = canvas.Size() < 24;
    // Six lines would run together on a small icon. At size 16 a step of 4 units is two pixels, so
    // the four lines land on rows 6, 8, 10 and 12 with a free row between them.
    const double step = small ? 4.0 : 3.0;
    const int count = small ? 4 : 6;
    // A thickness that rounds to zero would make the line vanish, so one pixel is the least.
    const int thickness = std::max(1, canvas.Px(small ? 2 : 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int index = 0; index < count; ++index) {
        const Line& line = lines[index];
        const double y = (small ? 11 : 10) + step * index;
        painter.fillRect(canvas.Px(line.indent), canvas.Px(y), canvas.Px(line.length), thickness, line.colour);
    }
}

QPainterPath VanePath()
{
    QPainterPath vane;
    vane.moveTo(15.0, 21.5);
    vane.cubicTo(14.0, 13.5, 20.0, 6.0, 30.5, 1.0);
    vane.cubicTo(29.5, 6.0, 27.0, 9.0, 25.5, 10.5);  // a split in the vane
    vane.lineTo(23.0, 11.5);
    vane.cubicTo(22.0, 15.5, 19.5, 19.5, 15.0, 21.5);
    return vane;
}

void DrawQuill(QPainter& painter, const IconCanvas& canvas)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    // From here to restore, coordinates and pen widths are both in grid units. An outline of 1.4
    // is 0.7 pixels wide at size 16, where 0.9 would give only 0.45.
    painter.scale(canvas.Unit(), canvas.Unit());

    QLinearGradient feather(QPointF(12, 24), QPointF(28, 4));
    feather.setColorAt(0.0, QColor(214, 150, 50));
    feather.setColorAt(0.6, QColor(245, 205, 110));
    feather.setColorAt(1.0, QColor(255, 240, 190));
    painter.setPen(QPen(QColor(110, 66, 16), canvas.Size() < 24 ? 1.4 : 0.9));
    painter.setBrush(feather);
    painter.drawPath(VanePath());

    // The shaft runs through the vane to the tip.
    painter.setPen(QPen(QColor(120, 74, 20), canvas.Size() < 24 ? 1.2 : 0.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12.5, 24.0), QPointF(29.0, 2.5));
    // The nib, cut and inked.
    painter.setPen(QPen(QColor(35, 35, 45), canvas.Size() < 24 ? 2.2 : 1.7, Qt::SolidLine, Qt::RoundCap));
    // Drawn after the shaft, so it covers the shaft's lower end.
    painter.drawLine(QPointF(13.0, 23.0), QPointF(9.0, 28.0));
    painter.setPen(QPen(QColor(20, 20, 120), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8.6, 28.6), QPointF(7.6, 29.4));
    painter.restore();
}

}  // namespace

QImage DrawAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before the layers, which leave the
    // surroundings untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const IconCanvas canvas(size);
    DrawPage(painter, canvas);
    DrawLines(painter, canvas);
    DrawQuill(painter, canvas);
    return image;
}

}  // namespace drawart
