#include "graphics/fontmap.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pm {

namespace {

constexpr int kMaximumStretch = 4000;

double ScreenDpiY()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}

QString FaceNameOf(const FATTRS& attributes)
{
    const std::size_t length = strnlen(attributes.szFacename, FACESIZE);
    return QString::fromUtf8(attributes.szFacename, static_cast<qsizetype>(length)).trimmed();
}

void CopyFaceName(const QString& family, FATTRS& attributes)
{
    // At most FACESIZE - 1 bytes, cut at a character boundary.
    const QByteArray bytes = family.toUtf8();
    std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), FACESIZE - 1);
    while (length > 0 && length < static_cast<std::size_t>(bytes.size()) &&
           (static_cast<unsigned char>(bytes[static_cast<qsizetype>(length)]) & 0xc0) == 0x80)
        --length;
    std::memcpy(attributes.szFacename, bytes.constData(), length);
    attributes.szFacename[length] = '\0';
}

// Face names that carry their style ("Courier Bold Italic") name a family
// fontconfig does not know; the style words become attributes.
void ApplyFaceName(const QString& faceName, QFont& font)
{
    QString family = faceName;
    const QStringList families = QFontDatabase::families();
    if (!families.contains(family, Qt::CaseInsensitive)) {
        static const char* const kStyleWords[] = {" Italic", " Oblique", " Bold"};
        bool stripped = true;
        while (stripped) {
            stripped = false;
            for (const char* word : kStyleWords) {
                if (family.endsWith(QLatin1String(word), Qt::CaseInsensitive)) {
                    family.chop(static_cast<qsizetype>(std::strlen(word)));
                    if (word[1] == 'B')
                        font.setBold(true);
                    else
                        font.setItalic(true);
                    stripped = true;
                }
            }
        }
    }
    font.setFamily(family);
}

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
    // FIXME: FATTR_SEL_OUTLINE (hollow glyphs) has no Qt counterpart; the text is drawn solid.
}

int StretchFor(double width, double reference)
{
    if (width <= 0 || reference <= 0)
        return QFont::Unstretched;
    const int stretch = static_cast<int>(std::lround(100.0 * width / reference));
    return std::clamp(stretch, 1, kMaximumStretch);
}

void ApplyOutlineSize(const FATTRS& attributes, QFont& font)
{
    if (attributes.lMaxBaselineExt <= 0)
        return;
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
    font.setStretch(QFont::Unstretched);
    const QFontMetricsF trial(font);
    if (trial.height() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / trial.height()))));
    const QFontMetricsF sized(font);
    font.setStretch(StretchFor(attributes.lAveCharWidth, sized.averageCharWidth()));
}

}  // namespace

LONG EmPixelsOfFont(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return static_cast<LONG>(std::lround(font.pointSizeF() * ScreenDpiY() / 72.0));
}

QFont FontFromAttributes(const FATTRS& attributes, const QFont& fallback)
{
    QFont font = fallback;
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setBold(false);
    const QString faceName = FaceNameOf(attributes);
    if (!faceName.isEmpty())
        ApplyFaceName(faceName, font);
    ApplySelection(attributes.fsSelection, font);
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
    CopyFaceName(font.family(), attributes);
    const LONG em = EmPixelsOfFont(font);
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    attributes.lMaxBaselineExt = em;
    attributes.lAveCharWidth = static_cast<LONG>(std::lround(em * stretch / 100.0));
    attributes.fsFontUse = FATTR_FONTUSE_OUTLINE;
    return attributes;
}

}  // namespace pm
