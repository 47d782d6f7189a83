/*
 * Turns the installed fonts into the lists the dialog shows, and translates between a choice from
 * those lists and the attributes of a font. ChoiceFromRecord reads a FONTDLG into family, style,
 * size and emphasis; WriteChoice goes the other way through AttributesOfChoice and fills the
 * output fields. Both rest on StylesOf, which sorts a family's faces into basic styles, carried by
 * selection bits, and others, carried in the face name. No font list is kept between calls; the
 * font database is asked afresh each time.
 */
#include "dialogs/fontdlg_catalog.h"

#include "graphics/fontmap.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pm::fontdlg {

namespace {

// Qt lists a family once for each foundry that makes it ("C059 [urw]").
std::vector<QString> QtFamiliesNamed(const QString& family)
{
    // One plain name can give several Qt names, so StylesOf and SizesOf merge what each of them
    // has. An unknown family gives an empty list.
    std::vector<QString> found;
    for (const QString& qtFamily : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(qtFamily) &&
            PlainFamilyName(qtFamily).compare(family, Qt::CaseInsensitive) == 0)
            found.push_back(qtFamily);
    return found;
}

// The bold and italic bits cannot express a width, so BasicSlot uses this to keep a face such as
// "Condensed Bold" out of the basic styles. The words are found anywhere in the name:
// "SemiCondensed" counts too.
bool ChangesWidth(const QString& style)
{
    static const QRegularExpression kWidthWords(QStringLiteral("condensed|narrow|compressed|expanded|extended|wide"),
                                                QRegularExpression::CaseInsensitiveOption);
    return kWidthWords.match(style).hasMatch();
}

// Weights from 550 to 649, below 350 or above 800 pass neither test, so a face of weight 600 is
// listed under its own name and not as the basic bold.
bool IsRegularWeight(int weight) { return weight >= 350 && weight < 550; }
bool IsBoldWeight(int weight) { return weight >= 650 && weight <= 800; }

// The slot of a basic style: 0 regular, 1 italic, 2 bold, 3 bold italic; -1
// for any other.
int BasicSlot(const FontStyle& style)
{
    if (ChangesWidth(style.name)) return -1;
    if (IsRegularWeight(style.weight)) return style.italic ? 1 : 0;
    if (IsBoldWeight(style.weight)) return style.italic ? 3 : 2;
    return -1;
}

// The numbering is shared with BasicSlot, kBasicNames and the loop in StylesOf that takes it apart
// with slot >= 2 and slot & 1: bold adds 2 and italic 1, so bold italic is 3. They must change
// together.
int SlotOf(bool bold, bool italic) { return (bold ? 2 : 0) + (italic ? 1 : 0); }

const char* const kBasicNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// Strictly less, since the terminator needs one of the FACESIZE bytes. The size is in UTF-8 bytes,
// not characters.
bool Fits(const QString& name) { return name.toUtf8().size() < static_cast<qsizetype>(FACESIZE); }

void CopyText(const QString& text, char* target, std::size_t capacity)
{
    // Without a buffer nothing is written, so WriteChoice can pass pszFamilyname on without
    // testing it.
    if (!target || capacity == 0) return;
    const QByteArray bytes = text.toUtf8();
    std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), capacity - 1);
    // When the first byte left out is a continuation byte, the cut falls inside a character, and
    // the length goes back until that character is dropped whole. "é" (c3 a9) with a capacity of 2
    // starts at length 1, finds a9 and ends as an empty string.
    while (length > 0 && length < static_cast<std::size_t>(bytes.size()) &&
           (static_cast<unsigned char>(bytes[static_cast<qsizetype>(length)]) & 0xc0) == 0x80)
        --length;
    std::memcpy(target, bytes.constData(), length);
    target[length] = '\0';
}

QString FamilyOfFont(const QFont& font)
{
    // The name asked for wins if it is installed. Otherwise QFontInfo tells which family Qt puts
    // in its place, and the dialog starts on that one.
    const QString installed = InstalledFamily(PlainFamilyName(font.family()));
    return installed.isEmpty() ? PlainFamilyName(QFontInfo(font).family()) : installed;
}

QString StyleOfFont(const QFont& font, const QString& family)
{
    // The search goes from exact to loose: the font's own style name, then the basic style with
    // the same bold and italic, then the nearest weight. An empty list must be sent away first,
    // because NearestStyle returns index 0 for it too.
    const std::vector<FontStyle> styles = StylesOf(family);
    if (styles.empty()) return {};
    if (!font.styleName().isEmpty())
        for (const FontStyle& style : styles)
            if (style.name.compare(font.styleName(), Qt::CaseInsensitive) == 0) return style.name;
    const int slot = SlotOf(font.bold(), font.italic());
    for (const FontStyle& style : styles)
        if (style.basic && BasicSlot(style) == slot) return style.name;
    return styles[static_cast<std::size_t>(NearestStyle(styles, font.weight(), font.italic()))].name;
}

QString FamilyWithin(const QString& styled, const QString& family)
{
    // Words are cut from the end until an installed family is left. "DejaVu Sans Condensed Bold
    // Oblique" with the family "DejaVu Sans" (11 bytes) tries the spaces at 26 and 21, so "DejaVu
    // Sans Condensed" is the second candidate; the space at 11 ends the loop, since it would only
    // give the family itself.
    for (qsizetype space = styled.lastIndexOf(QLatin1Char(' ')); space > family.size();
         space = styled.lastIndexOf(QLatin1Char(' '), space - 1)) {
        const QString candidate = InstalledFamily(styled.left(space));
        if (!candidate.isEmpty() && Fits(candidate)) return candidate;
    }
    return family;
}

double RoundedPoints(double points) { return std::round(points * 100.0) / 100.0; }

double PointsOfRecord(const FONTDLG& record)
{
    // A FIXED holds the points times 65536: 688128 is 10.5 points. It goes before the other
    // sources of a size.
    if (record.fxPointSize > 0) return record.fxPointSize / 65536.0;
    const FATTRS& attributes = record.fAttrs;
    if ((record.fl & FNTS_INITFROMFATTRS) && attributes.lMaxBaselineExt > 0) {
        // For an outline font the extent is the em height in pixels: 16 at 96 dots per inch gives
        // 16 * 72 / 96 = 12 points. A bitmap font's extent is its line height, so the font has to
        // be made and its em size measured.
        if (attributes.fsFontUse & FATTR_FONTUSE_OUTLINE)
            return RoundedPoints(attributes.lMaxBaselineExt * 72.0 / FontResolutionY());
        const QFont font = FontFromAttributes(attributes, QFont());
        return RoundedPoints(EmPixelsOfFont(font) * 72.0 / FontResolutionY());
    }
    // The nominal size is in tenths of a point, so 105 means 10.5.
    if (record.sNominalPointSize > 0) return record.sNominalPointSize / 10.0;
    // Qt reports -1 here for a font whose size was set in pixels, hence the last resort of 10.
    const double fallback = QGuiApplication::font().pointSizeF();
    return fallback > 0 ? fallback : 10;
}

// The result points into the caller's vector, so it must not be used once that vector changes or
// goes. The name must match exactly; null means that none does.
const FontStyle* FindStyle(const std::vector<FontStyle>& styles, const QString& name)
{
    for (const FontStyle& style : styles)
        if (style.name == name) return &style;
    return nullptr;
}

}  // namespace

std::vector<QString> FamilyNames(bool screenFonts, bool printerFonts)
{
    std::vector<QString> names;
    for (const QString& qtFamily : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(qtFamily)) continue;
        const bool outline = QFontDatabase::isScalable(qtFamily);
        // Screen fonts include the outline ones, so the printer filter narrows the list only when
        // it is on alone. With both off the list is empty.
        if (!(screenFonts || (printerFonts && outline))) continue;
        const QString plain = PlainFamilyName(qtFamily);
        // A family that comes from two foundries, or in two letter cases, is kept once, in the
        // first spelling met.
        if (std::none_of(names.begin(), names.end(),
                         [&](const QString& n) { return n.compare(plain, Qt::CaseInsensitive) == 0; }))
            names.push_back(plain);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool IsOutlineFamily(const QString& family)
{
    const std::vector<QString> qtFamilies = QtFamiliesNamed(family);
    // One scalable version among the foundries is enough. A family that is not found counts as
    // outline, so it is offered the standard sizes and keeps its outline sizing in
    // AttributesOfChoice.
    return qtFamilies.empty() || std::any_of(qtFamilies.begin(), qtFamilies.end(),
                                             [](const QString& f) { return QFontDatabase::isScalable(f); });
}

std::vector<FontStyle> StylesOf(const QString& family)
{
    std::vector<FontStyle> found;
    for (const QString& qtFamily : QtFamiliesNamed(family)) {
        for (const QString& name : QFontDatabase::styles(qtFamily)) {
            if (std::any_of(found.begin(), found.end(), [&](const FontStyle& s) { return s.name == name; })) continue;
            // QFontDatabase::italic() does not count an oblique face.
            const QFont face = QFontDatabase::font(qtFamily, name, 12);
            found.push_back({name, face.weight(), face.italic()});
        }
    }
    // Sorting must come before the slots are given out: the first name that fits a slot gets it,
    // and bySlot then points into found, which may not be reordered or grown after that.
    std::sort(found.begin(), found.end(), [](const FontStyle& a, const FontStyle& b) { return a.name < b.name; });
    // One face per basic slot, the first by name; the rest are others.
    const FontStyle* bySlot[4] = {};
    for (FontStyle& style : found) {
        const int slot = BasicSlot(style);
        if (slot >= 0 && !bySlot[slot]) {
            style.basic = true;
            bySlot[slot] = &style;
        }
    }
    std::vector<FontStyle> styles;
    const bool hasRegular = bySlot[0] != nullptr;
    for (int slot = 0; slot < 4; ++slot) {
        // An empty slot is filled only when the family has a regular face to embolden or slant.
        // One with "Regular" and "Bold" also gets "Italic" and "Bold Italic" marked as
        // synthesized; one with only a light face gets no made-up styles.
        if (bySlot[slot]) styles.push_back(*bySlot[slot]);
        else if (hasRegular)
            styles.push_back({QString::fromLatin1(kBasicNames[slot]), slot >= 2 ? int(QFont::Bold) : int(QFont::Normal),
                              (slot & 1) != 0, true, true});
    }
    for (const FontStyle& style : found)
        if (!style.basic) styles.push_back(style);
    return styles;
}

int NearestStyle(const std::vector<FontStyle>& styles, int weight, bool italic)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const FontStyle& style = styles[i];
        // A wrong slant costs 1000, more than weights usually differ, so slant goes before weight:
        // for bold italic, a plain italic (700 - 400 = 300) beats an upright bold (1000). The
        // extra 1 lets a basic style win a tie.
        int distance = std::abs(style.weight - weight) + (style.italic != italic ? 1000 : 0) + (style.basic ? 0 : 1);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<double> SizesOf(const QString& family, const QString& style, PCSZ sizeList)
{
    std::vector<double> sizes;
    if (sizeList) {
        for (const QString& word : QString::fromUtf8(sizeList).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Words that are not sizes are skipped, while the caller's order and repeats are kept.
            // A list without one usable size falls through to the font's own sizes.
            double points = 0;
            if (ParsePoints(word, points)) sizes.push_back(points);
        }
        if (!sizes.empty()) return sizes;
    }
    if (IsOutlineFamily(family)) {
        for (int size : QFontDatabase::standardSizes()) sizes.push_back(size);
        return sizes;
    }
    for (const QString& qtFamily : QtFamiliesNamed(family))
        for (int size : QFontDatabase::pointSizes(qtFamily, style))
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

QString FormatPoints(double points)
{
    const double rounded = RoundedPoints(points);
    // Whole sizes leave here, so the text below has a digit other than 0 after the point and the
    // loop stops before reaching it: 10.5 becomes "10.50", then "10.5".
    if (std::abs(rounded - std::round(rounded)) < 0.005) return QString::number(static_cast<long>(std::lround(rounded)));
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

bool ParsePoints(const QString& text, double& points)
{
    bool ok = false;
    // A comma is a decimal point too, whatever the locale.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    // On failure points is left alone, so a caller keeps its earlier value. The range is tested
    // before rounding: 0.999 is refused, although it would round to 1.
    if (!ok || !std::isfinite(value) || value < kSmallestPoints || value > kLargestPoints) return false;
    points = RoundedPoints(value);
    return true;
}

FontChoice ChoiceFromRecord(const FONTDLG& record)
{
    FontChoice choice;
    QFont font;
    // An empty face name leads to the family buffer even when the flag is set.
    if ((record.fl & FNTS_INITFROMFATTRS) && record.fAttrs.szFacename[0] != '\0') {
        font = FontFromAttributes(record.fAttrs, QGuiApplication::font());
        choice.emphasis = record.fAttrs.fsSelection & (FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT | FATTR_SEL_OUTLINE);
    } else {
        font = QGuiApplication::font();
        if (record.pszFamilyname && record.pszFamilyname[0] != '\0')
            font.setFamily(QString::fromUtf8(record.pszFamilyname));
        // flStyle holds bold and italic beside the emphasis bits. WriteChoice stores fsSelection
        // there, so a record that was returned can start the next dialog with the same style.
        font.setBold((record.flStyle & FATTR_SEL_BOLD) != 0);
        font.setItalic((record.flStyle & FATTR_SEL_ITALIC) != 0);
        choice.emphasis = record.flStyle & (FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT | FATTR_SEL_OUTLINE);
    }
    choice.family = FamilyOfFont(font);
    choice.style = StyleOfFont(font, choice.family);
    choice.points = PointsOfRecord(record);
    return choice;
}

FATTRS AttributesOfChoice(const FontChoice& choice, const FATTRS& given)
{
    // Only the registry, code page, type and remaining font use bits come from given; name,
    // selection and size are rebuilt from the choice.
    FATTRS attributes{};
    attributes.usRecordLength = sizeof(FATTRS);
    attributes.idRegistry = given.idRegistry;
    attributes.usCodePage = given.usCodePage;
    attributes.fsType = given.fsType;
    attributes.fsSelection = choice.emphasis;
    const std::vector<FontStyle> styles = StylesOf(choice.family);
    const FontStyle* style = FindStyle(styles, choice.style);
    const QString styled = choice.family + QLatin1Char(' ') + choice.style;
    // A style outside the basic ones has no selection bits, so it is asked for by name: "DejaVu
    // Sans" with "ExtraLight" becomes "DejaVu Sans ExtraLight".
    if (style && !style->basic && Fits(styled)) {
        CopyText(styled, attributes.szFacename, FACESIZE);
    } else {
        // A basic style is the family with attributes; so is a style whose
        // name does not fit the record beside the family's, named by the
        // longest family its words begin with ("DejaVu Sans Condensed" for
        // "DejaVu Sans" "Condensed Bold Oblique").
        CopyText(style && !style->basic ? FamilyWithin(styled, choice.family) : choice.family, attributes.szFacename,
                 FACESIZE);
        // Bold starts at 600 here, below the 650 of IsBoldWeight, so a semibold face whose name
        // did not fit still comes out bold.
        if (style && style->weight >= 600) attributes.fsSelection |= FATTR_SEL_BOLD;
        if (style && style->italic) attributes.fsSelection |= FATTR_SEL_ITALIC;
    }
    // Sized as an outline font first; a bitmap font then takes the line
    // height and width that size gives.
    attributes.fsFontUse = FATTR_FONTUSE_OUTLINE;
    // At 96 dots per inch, 12 points give 12 * 96 / 72 = 16 pixels.
    attributes.lMaxBaselineExt = static_cast<LONG>(std::lround(choice.points * FontResolutionY() / 72.0));
    attributes.lAveCharWidth = static_cast<LONG>(std::lround(choice.points * FontResolutionX() / 72.0));
    const USHORT otherUse = given.fsFontUse & ~FATTR_FONTUSE_OUTLINE;
    if (IsOutlineFamily(choice.family)) {
        attributes.fsFontUse |= otherUse;
    } else {
        // The font must be measured while fsFontUse still says outline, because the extents set
        // above are em sizes. Only then are the flag and the extents replaced.
        const QFontMetricsF metrics(FontFromAttributes(attributes, QFont()));
        attributes.fsFontUse = otherUse;
        attributes.lMaxBaselineExt = static_cast<LONG>(std::lround(metrics.ascent() + metrics.descent()));
        attributes.lAveCharWidth = static_cast<LONG>(std::lround(metrics.averageCharWidth()));
    }
    return attributes;
}

void WriteChoice(const FontChoice& choice, FONTDLG& record)
{
    // fAttrs goes first, because the metrics and flStyle below are taken from the new value.
    record.fAttrs = AttributesOfChoice(choice, record.fAttrs);
    // 10.5 points are stored as 688128 here and as 105 in sNominalPointSize.
    record.fxPointSize = static_cast<FIXED>(std::lround(choice.points * 65536.0));
    CopyText(choice.family, record.pszFamilyname, record.usFamilyBufLen);
    const FONTMETRICS metrics = MetricsOfFont(FontFromAttributes(record.fAttrs, QFont()), record.fAttrs.fsSelection);
    record.sNominalPointSize = static_cast<SHORT>(std::lround(choice.points * 10));
    record.usWeight = metrics.usWeightClass;
    record.usWidth = metrics.usWidthClass;
    record.lEmHeight = metrics.lEmHeight;
    record.lXHeight = metrics.lXHeight;
    record.lExternalLeading = metrics.lExternalLeading;
    record.flStyle = record.fAttrs.fsSelection;
    // Both flags are cleared first, so that applying a bitmap family after an outline one does not
    // leave the printer flag set.
    record.flFlags &= ~(FNTF_SCREENFONTSELECTED | FNTF_PRINTERFONTSELECTED);
    record.flFlags |= FNTF_SCREENFONTSELECTED;
    if (IsOutlineFamily(choice.family)) record.flFlags |= FNTF_PRINTERFONTSELECTED;
}

}  // namespace pm::fontdlg
