// Font attribute records (FATTRS) and Qt fonts.
//
// Sizes: an outline font (fsFontUse has FATTR_FONTUSE_OUTLINE) is sized by its
// em: lMaxBaselineExt is the em height in pixels, as the point size times the
// screen's vertical resolution over 72 gives it, and lAveCharWidth the em
// width (equal to the height for an undistorted font; another width stretches
// the font). A font that is not an outline font is sized by its line: its
// ascent plus descent is lMaxBaselineExt pixels and its average character
// width lAveCharWidth pixels. Every font installed on Linux scales, so a Qt
// font always maps back to an outline record.
#pragma once

#include "pm/gpi.h"

#include <QFont>

namespace pm {

// The font the record describes. Fields that say nothing (an empty face name,
// a height of 0) keep what fallback has.
QFont FontFromAttributes(const FATTRS& attributes, const QFont& fallback);

// The record that describes font.
FATTRS AttributesFromFont(const QFont& font);

// The em height of font in pixels on the screen.
LONG EmPixelsOfFont(const QFont& font);

}  // namespace pm
