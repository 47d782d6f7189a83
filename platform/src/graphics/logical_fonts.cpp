// Logical fonts and metrics of a presentation space, and the capabilities of
// the screen device.
#include "graphics/fontmap.h"
#include "graphics/paint.h"

#include "pm/gpi.h"
#include "pm/win.h"

#include <QGuiApplication>
#include <QFontMetricsF>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pm {

namespace {

// GpiCreateLogFont takes local ids 1 to 254, so 0 and 255 both give GPI_ERROR.
constexpr LONG kLastLocalId = 254;
constexpr double kMillimetresPerInch = 25.4;

bool IsLocalId(LONG lcid) { return lcid >= 1 && lcid <= kLastLocalId; }

// A face name may fill all FACESIZE bytes with no terminating zero, so strnlen bounds the read.
QString FaceOf(const FATTRS& attributes)
{
    return QString::fromUtf8(attributes.szFacename, static_cast<qsizetype>(strnlen(attributes.szFacename, FACESIZE)))
        .trimmed();
}

LONG ScreenCap(LONG item)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    const double dpiX = FontResolutionX();
    const double dpiY = FontResolutionY();
    // Character sizes come from the application's font, so selecting another font in a
    // presentation space does not change them.
    const QFontMetricsF metrics(QGuiApplication::font());
    switch (item) {
    case CAPS_HEIGHT: return size.height();
    case CAPS_WIDTH: return size.width();
    case CAPS_CHAR_HEIGHT: return static_cast<LONG>(std::lround(metrics.height()));
    case CAPS_CHAR_WIDTH: return static_cast<LONG>(std::lround(metrics.averageCharWidth()));
    // The floor of 1.0 avoids a division by zero, and the cast drops a partial row: 768 pixels at
    // a line height of 17 give 45 rows.
    case CAPS_HEIGHT_IN_CHARS: return static_cast<LONG>(size.height() / std::max(1.0, metrics.height()));
    case CAPS_WIDTH_IN_CHARS: return static_cast<LONG>(size.width() / std::max(1.0, metrics.averageCharWidth()));
    // Dots per inch become pixels per metre: 96 dpi is 96 * 1000 / 25.4 = 3779.5, rounded to 3780.
    case CAPS_VERTICAL_RESOLUTION: return static_cast<LONG>(std::lround(dpiY * 1000.0 / kMillimetresPerInch));
    case CAPS_HORIZONTAL_RESOLUTION: return static_cast<LONG>(std::lround(dpiX * 1000.0 / kMillimetresPerInch));
    case CAPS_COLORS: return 1 << 24;
    case CAPS_COLOR_BITCOUNT: return 24;
    case CAPS_HORIZONTAL_FONT_RES: return static_cast<LONG>(dpiX);
    case CAPS_VERTICAL_FONT_RES: return static_cast<LONG>(dpiY);
    default:
        // FIXME: the other capabilities (technology, raster and colour table
        // support, device fonts) describe PM drivers; they read as 0.
        return 0;
    }
}

}  // namespace

}  // namespace pm

using namespace pm;

// Resolves the record to a QFont once, filling its gaps from the space's default font, and keeps
// both under the id. The font is not used until GpiSetCharSet selects the id.
LONG GpiCreateLogFont(HPS hps, PCSZ, LONG lLcid, const FATTRS* pfat)
{
    PresentationSpace* space = FindSpace(hps);
    if (!space || !pfat || !IsLocalId(lLcid)) {
        qWarning("GpiCreateLogFont: no presentation space, record or valid local id (%d)", int(lLcid));
        return GPI_ERROR;
    }
    // An id in use is refused rather than replaced; GpiDeleteSetId has to free it first.
    if (space->fonts.count(lLcid)) {
        qWarning("GpiCreateLogFont: local id %d is in use", int(lLcid));
        return GPI_ERROR;
    }
    LogicalFont font{*pfat, FontFromAttributes(*pfat, space->DefaultFont())};
    space->fonts.emplace(lLcid, font);
    const QString face = FaceOf(*pfat);
    // The font is stored in either case; FONT_DEFAULT tells the caller that a substitute serves
    // for the face.
    return FaceIsInstalled(face) ? FONT_MATCH : FONT_DEFAULT;
}

// Only the id is kept, and CurrentFont looks the font up at each use. An unknown id leaves the
// selection as it was.
BOOL GpiSetCharSet(HPS hps, LONG lLcid)
{
    PresentationSpace* space = FindSpace(hps);
    if (!space || (lLcid != LCID_DEFAULT && !space->fonts.count(lLcid))) return FALSE;
    space->charSet = lLcid;
    return TRUE;
}

LONG GpiQueryCharSet(HPS hps)
{
    PresentationSpace* space = FindSpace(hps);
    return space ? space->charSet : GPI_ALTERROR;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid)
{
    // The erase runs last, after the checks have passed, and an id with no font erases nothing and
    // gives FALSE.
    PresentationSpace* space = FindSpace(hps);
    // The font in use cannot be deleted.
    if (!space || space->charSet == lLcid || !space->fonts.erase(lLcid)) return FALSE;
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics)
{
    PresentationSpace* space = FindSpace(hps);
    if (!space || !pfmMetrics || lMetricsLength <= 0) return FALSE;
    const FONTMETRICS metrics = MetricsOfFont(space->CurrentFont(), space->CurrentSelection());
    // A caller with a shorter record gets just the leading fields; in a longer buffer the bytes
    // past the record stay untouched.
    std::memcpy(pfmMetrics, &metrics, std::min<std::size_t>(sizeof metrics, static_cast<std::size_t>(lMetricsLength)));
    return TRUE;
}

HDC GpiQueryDevice(HPS hps) { return FindSpace(hps) ? kScreenDevice : 0; }

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray)
{
    if (hdc != kScreenDevice || !alArray || lStart < 0 || lCount < 0) return FALSE;
    // Element i receives capability lStart + i; a count of 0 succeeds and writes nothing.
    for (LONG i = 0; i < lCount; ++i) alArray[i] = ScreenCap(lStart + i);
    return TRUE;
}
