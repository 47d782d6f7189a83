/*
 * Works out how many pixels one dialog unit takes in a font and converts template coordinates with
 * these two factors, rounding to whole pixels.
 */
#include "dialogs/dialog_units.h"

#include <QFontMetricsF>

#include <cmath>

namespace pm {

DialogUnits::DialogUnits(const QFont& font)
{
    QFontMetricsF metrics(font);
    xUnit = metrics.averageCharWidth() / 4.0;
    yUnit = metrics.height() / 8.0;
}

LONG DialogUnits::PixelsX(LONG units) const { return static_cast<LONG>(std::lround(units * xUnit)); }

LONG DialogUnits::PixelsY(LONG units) const { return static_cast<LONG>(std::lround(units * yUnit)); }

PixelRect DialogUnits::Pixels(LONG x, LONG y, LONG cx, LONG cy) const
{
    PixelRect rect;
    rect.x = PixelsX(x);
    rect.y = PixelsY(y);
    // At 1.5 pixels per unit, x 1 and cx 1 give edges at 2 and 3, so a width of 1 pixel, where
    // rounding the size itself would give 2.
    rect.cx = PixelsX(x + cx) - rect.x;
    rect.cy = PixelsY(y + cy) - rect.y;
    return rect;
}

}  // namespace pm
