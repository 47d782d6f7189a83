// The sixteen colours of the faces: the classic VGA palette, so a face looks
// the same on any display the bitmap format was made for.
#pragma once

#include <QColor>

#include <array>

namespace drawart {

enum PaletteIndex {
    Black, Maroon, DarkGreen, Olive, Navy, Purple, Teal, Silver,
    Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White,
};

const std::array<QRgb, 16>& Palette16();
QColor PaletteColour(PaletteIndex index);
// The palette entry nearest to a colour (alpha is ignored).
int NearestPaletteIndex(QRgb colour);

}  // namespace drawart
