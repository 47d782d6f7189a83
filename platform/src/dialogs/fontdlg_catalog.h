// What the font dialog offers and what it hands back: the installed families
// (fontconfig's, through Qt's font database), their styles and sizes, and the
// translation between a choice in the dialog and the FONTDLG record.
#pragma once

#include "pm/stddlg.h"

#include <QFont>
#include <QString>

#include <vector>

namespace pm::fontdlg {

// A style of a family. The four basic ones (regular, italic, bold, bold
// italic) come first and are always offered: one the family lacks is drawn
// by emboldening or slanting. Other styles ("ExtraLight", "Condensed")
// follow in alphabetical order.
struct FontStyle {
    QString name;
    int weight = QFont::Normal;
    bool italic = false;
    bool basic = false;        // one of the four: carried by FATTR_SEL_ bits
    bool synthesized = false;  // not a face of the family's own
};

// The families to list: screen fonts are all installed fonts, printer fonts
// the outline ones. Sorted, each once, without foundries.
std::vector<QString> FamilyNames(bool screenFonts, bool printerFonts);
bool IsOutlineFamily(const QString& family);
std::vector<FontStyle> StylesOf(const QString& family);
// The index of the style nearest to weight and italic.
int NearestStyle(const std::vector<FontStyle>& styles, int weight, bool italic);
// The sizes to offer: sizeList ("8 10 12"), else the standard sizes of an
// outline font or the sizes a bitmap font has.
std::vector<double> SizesOf(const QString& family, const QString& style, PCSZ sizeList);

// Point sizes as the size box shows and reads them: "12", "10.5".
QString FormatPoints(double points);
bool ParsePoints(const QString& text, double& points);
constexpr double kSmallestPoints = 1;
constexpr double kLargestPoints = 999;

struct FontChoice {
    QString family;
    QString style;
    double points = 10;
    USHORT emphasis = 0;  // FATTR_SEL_UNDERSCORE, _STRIKEOUT, _OUTLINE
};

// Where the dialog starts: fAttrs with FNTS_INITFROMFATTRS, else the family
// buffer; fxPointSize, else the size fAttrs describes.
FontChoice ChoiceFromRecord(const FONTDLG& record);
// The attributes that ask for the choice on the screen.
FATTRS AttributesOfChoice(const FontChoice& choice, const FATTRS& given);
// Writes the choice into the record's output fields.
void WriteChoice(const FontChoice& choice, FONTDLG& record);

}  // namespace pm::fontdlg
