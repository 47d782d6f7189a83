// Font attribute records (FATTRS), font metrics and Qt fonts.
//
// Sizes: an outline font (fsFontUse has FATTR_FONTUSE_OUTLINE) is sized by its
// em: lMaxBaselineExt is the em height in pixels, as the point size times the
// screen's vertical resolution over 72 gives it, and lAveCharWidth the em
// width (equal to the height for an undistorted font; another width stretches
// the font). A font that is not an outline font is sized by its line: its
// ascent plus descent is lMaxBaselineExt pixels and its average character
// width lAveCharWidth pixels. Every font installed on Linux scales, so a Qt
// font always maps back to an outline record.
//
// Face names: a face is a family ("DejaVu Sans Mono"), a family and one of
// its styles ("DejaVu Sans ExtraLight"), or a family and the words Bold,
// Italic, Oblique, which become attributes. "System Monospaced" and "System
// Proportional" name the desktop's own fixed and general fonts. Families are
// named without the foundry that fontconfig may add ("C059 [urw]").
#pragma once

#include "pm/gpi.h"

#include <QFont>
#include <QString>

namespace pm {

// The font the record describes. Fields that say nothing (an empty face name,
// a height of 0) keep what fallback has. A face that is not installed is
// matched by fontconfig's substitution.
QFont FontFromAttributes(const FATTRS& attributes, const QFont& fallback);

// The record that describes font.
FATTRS AttributesFromFont(const QFont& font);

// Whether the face names an installed font (or one of the system faces).
bool FaceIsInstalled(const QString& faceName);

// The installed family a name stands for, without its foundry; empty when
// none is installed under that name.
QString InstalledFamily(const QString& name);
QString PlainFamilyName(const QString& family);
// fontconfig's names for whatever font serves a kind ("monospace", "Sans
// Serif"), which it lists among the families.
bool IsGenericFamily(const QString& family);

// The metrics of font as the screen draws it; selection adds the emphasis
// that QFont does not carry (FATTR_SEL_OUTLINE).
FONTMETRICS MetricsOfFont(const QFont& font, USHORT selection);

// The weight (CSS's scale) and slant the font is drawn with; a style chosen
// by name ("ExtraLight") has those of its face.
int ResolvedWeight(const QFont& font);
bool ResolvedItalic(const QFont& font);

// The em height of font in pixels on the screen.
LONG EmPixelsOfFont(const QFont& font);

// The screen's resolution for fonts, in dots per inch.
LONG FontResolutionX();
LONG FontResolutionY();

// PM's weight and width classes (1 to 9, 5 normal) of Qt's weights (CSS's
// 100 to 900) and stretches (100 normal).
USHORT WeightClassOf(int weight);
USHORT WidthClassOf(int stretch);

}  // namespace pm
