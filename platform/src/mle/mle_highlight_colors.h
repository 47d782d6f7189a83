// The colours of the highlighted classes, chosen for the background they are
// drawn on: plain text keeps the text colour the user chose; every other
// class takes a colour of the dark set on a light background and of the
// light set on a dark one, darkened or lightened further where that is not
// enough for a contrast of 3:1.
#pragma once

#include "mle/mle_rexx_scan.h"

#include <array>

namespace pm {

// Colours are 0xRRGGBB.
using HighlightColors = std::array<long, kRexxClassCount>;

HighlightColors ChooseHighlightColors(long textRgb, long backRgb);
// The contrast ratio of two colours, from 1 (equal) to 21 (black on white).
double ContrastRatio(long rgb1, long rgb2);

constexpr double kMinimumContrast = 3.0;

}  // namespace pm
