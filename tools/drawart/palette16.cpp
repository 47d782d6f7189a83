/*
 * Defines the fixed colour table and finds the closest entry for any colour.
 */
#include "palette16.h"

namespace drawart {

const std::array<QRgb, 16>& Palette16()
{
    // The order must match PaletteIndex, whose values are used as positions here, and it decides
    // the indices stored in the bitmaps.
    static const std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

QColor PaletteColour(PaletteIndex index)
{
    return QColor(Palette16()[index]);
}

int NearestPaletteIndex(QRgb colour)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int index = 0; index < 16; ++index) {
        const QRgb entry = Palette16()[index];
        const int red = qRed(entry) - qRed(colour);
        const int green = qGreen(entry) - qGreen(colour);
        const int blue = qBlue(entry) - qBlue(colour);
        const int distance = red * red + green * green + blue * blue;
        // On a tie the lower index wins: (64, 0, 0) is equally far from black and maroon and
        // becomes black.
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace drawart
