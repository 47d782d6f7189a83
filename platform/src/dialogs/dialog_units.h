// Dialog units: the coordinates of dialog templates, measured from the lower
// left corner of the dialog in fractions of its font's characters. An x unit
// is a quarter of the average character width and a y unit an eighth of the
// character height, so a template keeps its proportions in any font.
#pragma once

#include "pm/types.h"

class QFont;

namespace pm {

struct PixelRect {
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
};

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(double pixelsPerXUnit, double pixelsPerYUnit) : xUnit(pixelsPerXUnit), yUnit(pixelsPerYUnit) {}

    LONG PixelsX(LONG units) const;
    LONG PixelsY(LONG units) const;
    // Converts the edges rather than origin and size, so that controls that
    // touch in units also touch in pixels.
    PixelRect Pixels(LONG x, LONG y, LONG cx, LONG cy) const;

    double PixelsPerXUnit() const { return xUnit; }
    double PixelsPerYUnit() const { return yUnit; }

private:
    double xUnit;
    double yUnit;
};

}  // namespace pm
