/*
 * Translates between PM's font records and Qt's QFont. FontFromAttributes resolves the face name,
 * adds the emphasis and sets the size last, because finding the size may mean measuring the font
 * as styled so far. AttributesFromFont goes the other way and writes a record that
 * FontFromAttributes can read back, while MetricsOfFont fills in PM's metrics from what Qt
 * measures. Face names are matched through InstalledFamily, which leaves out the foundry suffix.
 * Nothing is remembered between calls; the installed fonts and the primary screen are asked each
 * time.
 */
#include "graphics/fontmap.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstring>

namespace pm {

namespace {

constexpr int kMaximumStretch = 4000;
constexpr double kDefaultResolution = 96.0;

QString FaceNameOf(const FATTRS& attributes)
{
    // A name may fill all FACESIZE bytes with no terminator.
    const std::size_t length = strnlen(attributes.szFacename, FACESIZE);
    return QString::fromUtf8(attributes.szFacename, static_cast<qsizetype>(length)).trimmed();
}

void CopyName(const QString& name, CHAR (&target)[FACESIZE])
{
    // At most FACESIZE - 1 bytes, cut at a character boundary.
    const QByteArray bytes = name.toUtf8();
    std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), FACESIZE - 1);
    // UTF-8 continuation bytes look like 10xxxxxx. If the first byte left out is one, the cut
    // falls inside a character, so it moves back to that character's lead byte: a cut between 0xC3
    // and 0xA9 drops both.
    while (length > 0 && length < static_cast<std::size_t>(bytes.size()) &&
           (static_cast<unsigned char>(bytes[static_cast<qsizetype>(length)]) & 0xc0) == 0x80)
        --length;
    std::memcpy(target, bytes.constData(), length);
    // At least one byte is left to clear, so the name is always terminated.
    std::memset(target + length, 0, FACESIZE - length);
}

// Strictly less, to leave room for the terminator. Callers use it to drop a style whole instead of
// having CopyName cut it.
bool Fits(const QString& name) { return name.toUtf8().size() < static_cast<qsizetype>(FACESIZE); }

QString SystemFamily(const QString& faceName)
{
    // QFontInfo gives the family actually matched, where the system font may only carry an alias.
    if (faceName.compare(QLatin1String(FACE_SYSTEM_MONOSPACED), Qt::CaseInsensitive) == 0)
        return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (faceName.compare(QLatin1String(FACE_SYSTEM_PROPORTIONAL), Qt::CaseInsensitive) == 0)
        return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    return {};
}

// "Family Style" where Style is one of the family's own styles; the longest
// family wins ("DejaVu Sans Condensed" before "DejaVu Sans").
bool SplitFamilyAndStyle(const QString& faceName, QString& family, QString& style)
{
    // Works from the last space to the left: "DejaVu Sans Condensed Bold" is tried as "DejaVu Sans
    // Condensed" with "Bold", then as "DejaVu Sans" with "Condensed Bold". Stopping at position 0
    // also keeps space - 1 from becoming -1, which lastIndexOf takes as the end of the string.
    for (qsizetype space = faceName.lastIndexOf(QLatin1Char(' ')); space > 0;
         space = faceName.lastIndexOf(QLatin1Char(' '), space - 1)) {
        const QString candidate = InstalledFamily(faceName.left(space));
        if (candidate.isEmpty()) continue;
        const QString rest = faceName.mid(space + 1);
        for (const QString& known : QFontDatabase::styles(candidate)) {
            if (known.compare(rest, Qt::CaseInsensitive) == 0) {
                family = candidate;
                style = known;
                return true;
            }
        }
    }
    return false;
}

// Face names that carry Bold, Italic or Oblique after an installed family
// ("Nimbus Roman Bold Italic") take the words as attributes.
bool StripStyleWords(const QString& faceName, QFont& font)
{
    static const char* const kStyleWords[] = {" Italic", " Oblique", " Bold"};
    QString family = faceName;
    bool bold = false;
    bool italic = false;
    // Passes repeat until one strips nothing, since the words may come in either order: "Italic
    // Bold" loses Bold in the first pass and Italic only in the second.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const char* word : kStyleWords) {
            // Oblique counts as italic; the letter after the leading space tells Bold from the
            // other two.
            if (family.endsWith(QLatin1String(word), Qt::CaseInsensitive)) {
                family.chop(static_cast<qsizetype>(std::strlen(word)));
                (word[1] == 'B' ? bold : italic) = true;
                stripped = true;
            }
        }
    }
    const QString installed = InstalledFamily(family);
    // An unchanged name had no style words. The font is untouched on failure, so ApplyFaceName can
    // go on to the next way of reading the name.
    if (installed.isEmpty() || family == faceName) return false;
    font.setFamily(installed);
    if (bold) font.setBold(true);
    if (italic) font.setItalic(true);
    return true;
}

// Returns false when nothing installed goes by the name; the font then asks
// fontconfig for its substitute.
bool ApplyFaceName(const QString& faceName, QFont& font)
{
    if (QString family = SystemFamily(faceName); !family.isEmpty()) {
        font.setFamily(family);
        return true;
    }
    // The whole name is tried before any words are taken off, so a family whose own name ends in
    // "Bold" is found as itself.
    if (QString family = InstalledFamily(faceName); !family.isEmpty()) {
        font.setFamily(family);
        return true;
    }
    if (StripStyleWords(faceName, font)) return true;
    QString family;
    QString style;
    if (SplitFamilyAndStyle(faceName, family, style)) {
        font.setFamily(family);
        font.setStyleName(style);
        return true;
    }
    // The unknown name is still set, for the substitute to be chosen by.
    font.setFamily(faceName);
    return false;
}

// Only switches emphasis on, so bold or italic taken from the face name survives a record whose
// selection lacks it.
void ApplySelection(USHORT selection, QFont& font)
{
    if (selection & FATTR_SEL_ITALIC)
        font.setItalic(true);
    if (selection & FATTR_SEL_UNDERSCORE)
        font.setUnderline(true);
    if (selection & FATTR_SEL_STRIKEOUT)
        font.setStrikeOut(true);
    if (selection & FATTR_SEL_BOLD)
        font.setBold(true);
    // FATTR_SEL_OUTLINE (hollow glyphs) has no QFont counterpart; whoever
    // draws with the record draws the outline.
}

// Width as a percentage of reference: 8 against 16 gives 50. Without a usable width or reference
// the font keeps its natural width.
int StretchFor(double width, double reference)
{
    if (width <= 0 || reference <= 0)
        return QFont::Unstretched;
    const int stretch = static_cast<int>(std::lround(100.0 * width / reference));
    // QFont takes factors from 1 to 4000, and 0 would mean any stretch.
    return std::clamp(stretch, 1, kMaximumStretch);
}

void ApplyOutlineSize(const FATTRS& attributes, QFont& font)
{
    if (attributes.lMaxBaselineExt <= 0)
        return;
    // Here lMaxBaselineExt is the em size itself, and a character width equal to it means
    // unstretched. AttributesFromFont writes the same relation: em 20 at stretch 50 gives width
    // 10, which comes back as 50.
    font.setPixelSize(attributes.lMaxBaselineExt);
    font.setStretch(StretchFor(attributes.lAveCharWidth, attributes.lMaxBaselineExt));
}

// The em size whose line height is lMaxBaselineExt, found from the ratio of
// the two at a trial size.
void ApplyLineSize(const FATTRS& attributes, QFont& font)
{
    const LONG height = attributes.lMaxBaselineExt;
    if (height <= 0)
        return;
    font.setPixelSize(height);
    // A stretch inherited from the fallback would distort the character width measured below.
    font.setStretch(QFont::Unstretched);
    const QFontMetricsF trial(font);
    // For a wanted height of 20, if the trial at 20 pixels measures 25, the em becomes 20 * 20 /
    // 25 = 16.
    if (trial.height() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / trial.height()))));
    // Measured anew, because the average width changes with the corrected size.
    const QFontMetricsF sized(font);
    font.setStretch(StretchFor(attributes.lAveCharWidth, sized.averageCharWidth()));
}

// Without a primary screen, both resolutions fall back to 96 dots per inch.
double ResolutionX()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchX();
    return kDefaultResolution;
}

double ResolutionY()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return kDefaultResolution;
}

LONG Round(double value) { return static_cast<LONG>(std::lround(value)); }

SHORT Clamp16(double value)
{
    // Limited before the cast, so a huge size stops at the end of the range instead of wrapping.
    return static_cast<SHORT>(std::clamp<double>(std::round(value), -32768.0, 32767.0));
}

}  // namespace

QString PlainFamilyName(const QString& family)
{
    // fontconfig families may come with their foundry: "C059 [urw]".
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// Compares whole names, so "Sans" is generic but "DejaVu Sans" is not.
bool IsGenericFamily(const QString& family)
{
    static const char* const kGeneric[] = {"monospace", "mono", "sans-serif", "sans serif", "sans",
                                           "serif",     "system-ui", "cursive", "fantasy", "emoji"};
    for (const char* generic : kGeneric)
        if (family.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString InstalledFamily(const QString& name)
{
    if (name.isEmpty()) return {};
    for (const QString& family : QFontDatabase::families()) {
        // Private families are meant for the system's own use and are not offered by name.
        if (QFontDatabase::isPrivateFamily(family)) continue;
        const QString plain = PlainFamilyName(family);
        // Returns the database's spelling, not the caller's: "c059" gives "C059". If several
        // foundries share a name, the first one listed answers.
        if (plain.compare(name, Qt::CaseInsensitive) == 0) return plain;
    }
    return {};
}

bool FaceIsInstalled(const QString& faceName)
{
    QFont probe;
    // Runs the same resolution as FontFromAttributes on a font that is thrown away, so the two
    // agree on which names are known.
    return !faceName.isEmpty() && ApplyFaceName(faceName, probe);
}

// QFontInfo reports the weight asked for when a style is named.
int ResolvedWeight(const QFont& font)
{
    if (font.styleName().isEmpty()) return QFontInfo(font).weight();
    // The database must be given some point size; only the weight of its answer is used.
    return QFontDatabase::font(font.family(), font.styleName(), 12).weight();
}

// Takes the same detour as ResolvedWeight when a style is named.
bool ResolvedItalic(const QFont& font)
{
    if (font.styleName().isEmpty()) return QFontInfo(font).italic();
    return QFontDatabase::font(font.family(), font.styleName(), 12).italic();
}

LONG FontResolutionX() { return Round(ResolutionX()); }
LONG FontResolutionY() { return Round(ResolutionY()); }

USHORT WeightClassOf(int weight)
{
    // Qt's weights are CSS's: 400 normal, 500 medium (PM's normal too), 700 bold.
    static constexpr std::array<std::pair<int, USHORT>, 8> kClasses{{
        {150, FWEIGHT_ULTRA_LIGHT}, {250, FWEIGHT_EXTRA_LIGHT}, {330, FWEIGHT_LIGHT}, {380, FWEIGHT_SEMI_LIGHT},
        {550, FWEIGHT_NORMAL}, {650, FWEIGHT_SEMI_BOLD}, {750, FWEIGHT_BOLD}, {850, FWEIGHT_EXTRA_BOLD},
    }};
    // The bounds are exclusive and must stay ascending, as the first one above the weight decides:
    // 400 passes 380 and stops at 550, normal; 700 stops at 750, bold. From 850 up it is ultra
    // bold.
    for (const auto& [bound, weightClass] : kClasses)
        if (weight < bound) return weightClass;
    return FWEIGHT_ULTRA_BOLD;
}

USHORT WidthClassOf(int stretch)
{
    // Zero is Qt's "any stretch", not an extremely narrow font.
    if (stretch <= 0) return FWIDTH_NORMAL;
    static constexpr std::array<std::pair<int, USHORT>, 8> kClasses{{
        {56, FWIDTH_ULTRA_CONDENSED}, {68, FWIDTH_EXTRA_CONDENSED}, {81, FWIDTH_CONDENSED}, {94, FWIDTH_SEMI_CONDENSED},
        {106, FWIDTH_NORMAL}, {119, FWIDTH_SEMI_EXPANDED}, {137, FWIDTH_EXPANDED}, {175, FWIDTH_EXTRA_EXPANDED},
    }};
    // Same search as for weights: 100 stops at 106, normal, and 75 stops at 81, condensed.
    for (const auto& [bound, widthClass] : kClasses)
        if (stretch < bound) return widthClass;
    return FWIDTH_ULTRA_EXPANDED;
}

LONG EmPixelsOfFont(const QFont& font)
{
    // A font sized in points reports -1 here and is converted instead: 12 points at 96 dots per
    // inch are 16 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return Round(font.pointSizeF() * ResolutionY() / 72.0);
}

QFont FontFromAttributes(const FATTRS& attributes, const QFont& fallback)
{
    // The fallback supplies what the record leaves open, such as the family for an empty face name
    // or the size for a height of zero or less. Its style and emphasis are cleared, so they come
    // from the record alone.
    QFont font = fallback;
    font.setStyleName(QString());
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setBold(false);
    const QString faceName = FaceNameOf(attributes);
    if (!faceName.isEmpty())
        ApplyFaceName(faceName, font);
    ApplySelection(attributes.fsSelection, font);
    // The outline flag decides whether lMaxBaselineExt is an em size or a full line height.
    if (attributes.fsFontUse & FATTR_FONTUSE_OUTLINE)
        ApplyOutlineSize(attributes, font);
    else
        ApplyLineSize(attributes, font);
    return font;
}

FATTRS AttributesFromFont(const QFont& font)
{
    FATTRS attributes{};
    attributes.usRecordLength = sizeof(FATTRS);
    if (font.italic())
        attributes.fsSelection |= FATTR_SEL_ITALIC;
    if (font.underline())
        attributes.fsSelection |= FATTR_SEL_UNDERSCORE;
    if (font.strikeOut())
        attributes.fsSelection |= FATTR_SEL_STRIKEOUT;
    if (font.bold())
        attributes.fsSelection |= FATTR_SEL_BOLD;
    const QString family = PlainFamilyName(font.family());
    // The style travels inside the face name, where SplitFamilyAndStyle can find it again.
    const QString styled = family + QLatin1Char(' ') + font.styleName();
    CopyName(!font.styleName().isEmpty() && Fits(styled) ? styled : family, attributes.szFacename);
    const LONG em = EmPixelsOfFont(font);
    // A stretch of 0 means unspecified and counts as natural width.
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    attributes.lMaxBaselineExt = em;
    attributes.lAveCharWidth = Round(em * stretch / 100.0);
    // Needed for the way back: without this flag ApplyLineSize would read the em size as a line
    // height and choose a smaller or larger font.
    attributes.fsFontUse = FATTR_FONTUSE_OUTLINE;
    return attributes;
}

FONTMETRICS MetricsOfFont(const QFont& font, USHORT selection)
{
    // info describes the font Qt matched, font the one asked for, so the names reported are those
    // of a substitute if there is one.
    const QFontInfo info(font);
    const QFontMetricsF metrics(font);
    const QString family = PlainFamilyName(info.family());
    FONTMETRICS m{};
    CopyName(family, m.szFamilyname);
    const QString styled = family + QLatin1Char(' ') + info.styleName();
    // The style joins the face name only if the font was itself chosen by a style name.
    const bool plainStyle = info.styleName().isEmpty() || font.styleName().isEmpty();
    CopyName(plainStyle || !Fits(styled) ? family : styled, m.szFacename);
    const double em = EmPixelsOfFont(font);
    const double height = metrics.ascent() + metrics.descent();
    m.lEmHeight = Round(em);
    m.lXHeight = Round(metrics.xHeight());
    m.lMaxAscender = Round(metrics.ascent());
    m.lMaxDescender = Round(metrics.descent());
    m.lLowerCaseAscent = Round(metrics.ascent());
    m.lLowerCaseDescent = Round(metrics.descent());
    // What the line height adds to the em: height 19 with em 16 gives 3. A line shorter than its
    // em gives 0, not a negative leading.
    m.lInternalLeading = std::max<LONG>(0, Round(height - em));
    m.lExternalLeading = std::max<LONG>(0, Round(metrics.leading()));
    m.lAveCharWidth = Round(metrics.averageCharWidth());
    m.lMaxCharInc = Round(metrics.maxWidth());
    m.lEmInc = Round(em * (font.stretch() > 0 ? font.stretch() : 100) / 100.0);
    m.lMaxBaselineExt = Round(height);
    m.usWeightClass = WeightClassOf(ResolvedWeight(font));
    m.usWidthClass = WidthClassOf(font.stretch());
    m.sXDeviceRes = static_cast<SHORT>(FontResolutionX());
    m.sYDeviceRes = static_cast<SHORT>(FontResolutionY());
    // Characters count from the first one, as PM's metrics give them.
    m.sFirstChar = 32;
    // Counted from 32, character 255 becomes 223, '?' (63) becomes 31 and the space, as break
    // character, 0.
    m.sLastChar = 255 - 32;
    m.sDefaultChar = '?' - 32;
    m.sBreakChar = 0;
    // In tenths of a point: 12 points give 120. A font sized in pixels has no point size, so 16
    // pixels at 96 dots per inch give 16 * 720 / 96 = 120.
    m.sNominalPointSize = Clamp16(font.pointSizeF() > 0 ? font.pointSizeF() * 10 : em * 720.0 / ResolutionY());
    const bool outline = QFontDatabase::isScalable(family);
    // A scalable font spans 1 to 999 points, also in tenths; a bitmap font has just its nominal
    // size.
    m.sMinimumPointSize = outline ? 10 : m.sNominalPointSize;
    m.sMaximumPointSize = outline ? 9990 : m.sNominalPointSize;
    if (info.fixedPitch()) m.fsType |= FM_TYPE_FIXED;
    if (outline) m.fsDefn |= FM_DEFN_OUTLINE;
    if (ResolvedItalic(font)) m.fsSelection |= FM_SEL_ITALIC;
    if (ResolvedWeight(font) >= QFont::Bold) m.fsSelection |= FM_SEL_BOLD;
    if (font.underline()) m.fsSelection |= FM_SEL_UNDERSCORE;
    if (font.strikeOut()) m.fsSelection |= FM_SEL_STRIKEOUT;
    // QFont cannot hold the outline emphasis, so it comes from the caller's selection.
    if (selection & FATTR_SEL_OUTLINE) m.fsSelection |= FM_SEL_OUTLINE;
    // Derived from the em, not read from the font: em 18 gives scripts of size 12, with
    // superscripts raised by 6.
    m.lSubscriptXSize = m.lSuperscriptXSize = Round(em * 2 / 3);
    m.lSubscriptYSize = m.lSuperscriptYSize = Round(em * 2 / 3);
    m.lSubscriptYOffset = m.lMaxDescender;
    m.lSuperscriptYOffset = Round(em / 3);
    // A thickness that rounds to 0 would make the line vanish.
    m.lUnderscoreSize = std::max<LONG>(1, Round(metrics.lineWidth()));
    m.lUnderscorePosition = Round(metrics.underlinePos());
    m.lStrikeoutSize = std::max<LONG>(1, Round(metrics.lineWidth()));
    m.lStrikeoutPosition = Round(metrics.strikeOutPos());
    // In PANOSE, proportion 9 is monospaced and 0 leaves it open.
    m.panose.bProportion = info.fixedPitch() ? 9 : 0;
    return m;
}

}  // namespace pm
