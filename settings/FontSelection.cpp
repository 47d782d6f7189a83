#include "settings/FontSelection.h"

#include "framework/Help.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/stddlg.h"

#include <cstring>
#include <initializer_list>

FIXED fontPointSize = 0;

namespace {

constexpr LONG metricsFont = 1;
constexpr LONG largestPoints = 999;

// Bits 16 to 31 of the product, as an unsigned number: what the screen makes
// of a 16.16 point size, divided before it is multiplied.
LONG ScaledLength(FIXED pointSize, LONG resolution)
{
    const LONG perPoint = pointSize / 72;
    return static_cast<LONG>((static_cast<ULONG>(perPoint) * static_cast<ULONG>(resolution)) >> 16);
}

LONG VerticalFontResolution()
{
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    LONG resolution = 0;
    DevQueryCaps(GpiQueryDevice(screen), CAPS_VERTICAL_FONT_RES, 1, &resolution);
    WinReleasePS(screen);
    return resolution;
}

void QueryMetrics(HPS hps, const FATTRS& attrs, FONTMETRICS& metrics)
{
    GpiCreateLogFont(hps, attrs.szFacename, metricsFont, &attrs);
    GpiSetCharSet(hps, metricsFont);
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    GpiSetCharSet(hps, LCID_DEFAULT);
    GpiDeleteSetId(hps, metricsFont);
}

// The point size of the font the edit control shows, in the program's own
// scaling: the whole or half point size that ScaleOutlineFont turns into
// the em height shown, so that a dialog confirmed unchanged keeps the font
// as it is; failing that, the exact size.
FIXED PointSizeShown(const FONTMETRICS& metrics)
{
    if (!(metrics.fsDefn & FM_DEFN_OUTLINE)) return static_cast<FIXED>(metrics.sNominalPointSize * 65536 / 10);
    const LONG resolution = VerticalFontResolution();
    if (resolution <= 0 || metrics.lEmHeight <= 0) return 0;
    for (LONG step : {2, 1}) {
        for (LONG halfPoints = step; halfPoints <= 2 * largestPoints; halfPoints += step) {
            const FIXED pointSize = halfPoints * 32768;
            const LONG height = ScaledLength(pointSize, resolution);
            if (height == metrics.lEmHeight) return pointSize;
            if (height > metrics.lEmHeight) break;
        }
    }
    return static_cast<FIXED>(static_cast<long long>(metrics.lEmHeight) * 72 * 65536 / resolution);
}

// Remembers whether the chosen font is of fixed pitch: a later start that
// no longer finds the face falls back to a font of the same pitch.
void RememberFontType()
{
    HPS hps = WinGetPS(hwndEdit);
    FONTMETRICS metrics{};
    QueryMetrics(hps, fontData.fAttrs, metrics);
    WinReleasePS(hps);
    fontData.flType = metrics.fsType;
}

// A face that is no longer installed gives way to the system's own font of
// the pitch the record remembers.
FATTRS InstalledFace(const FATTRS& attrs)
{
    FATTRS shown = attrs;
    if (attrs.szFacename[0] == '\0') return shown;
    HPS hps = WinGetPS(hwndEdit);
    const LONG found = GpiCreateLogFont(hps, attrs.szFacename, metricsFont, &attrs);
    GpiDeleteSetId(hps, metricsFont);
    WinReleasePS(hps);
    if (found == FONT_DEFAULT) {
        const char* face = (fontData.flType & FM_TYPE_FIXED) ? FACE_SYSTEM_MONOSPACED : FACE_SYSTEM_PROPORTIONAL;
        std::memset(shown.szFacename, 0, sizeof shown.szFacename);
        std::strncpy(shown.szFacename, face, sizeof shown.szFacename - 1);
    }
    return shown;
}

}  // namespace

void ScaleOutlineFont(FIXED pointSize, FATTRS& attrs)
{
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    HDC device = GpiQueryDevice(screen);
    LONG horizontal = 0;
    LONG vertical = 0;
    DevQueryCaps(device, CAPS_HORIZONTAL_FONT_RES, 1, &horizontal);
    DevQueryCaps(device, CAPS_VERTICAL_FONT_RES, 1, &vertical);
    attrs.lMaxBaselineExt = ScaledLength(pointSize, vertical);
    attrs.lAveCharWidth = ScaledLength(pointSize, horizontal);
    WinReleasePS(screen);
}

void SelectFont(HWND owner, ULONG, MPARAM, MPARAM)
{
    char title[256];
    char familyName[260];
    FONTMETRICS metrics{};

    fontData = FONTDLG{};
    HPS hps = WinGetPS(hwndEdit);
    WinSendMsg(hwndEdit, MLM_QUERYFONT, MPFROMP(&fontData.fAttrs), nullptr);
    QueryMetrics(hps, fontData.fAttrs, metrics);
    WinReleasePS(hps);

    fontData.cbSize = FONTDLG_CBSIZE;
    fontData.hpsScreen = WinGetScreenPS(HWND_DESKTOP);
    fontData.hpsPrinter = 0;
    if (WinLoadString(hab, 0, STR_SELECT_FONT, sizeof title, title) == 0) {
        ShowTableMessage(owner, MSG_CANNOT_LOAD_STRING);
        WinReleasePS(fontData.hpsScreen);
        return;
    }
    std::memcpy(familyName, metrics.szFamilyname, sizeof metrics.szFamilyname);
    familyName[sizeof metrics.szFamilyname] = '\0';
    fontData.pszTitle = title;
    fontData.pfnDlgProc = FontDlgProc;
    fontData.pszFamilyname = familyName;
    // The first dialog of a run starts from the size the edit control shows,
    // not from no size at all, which a Cancel would store.
    fontData.fxPointSize = fontPointSize != 0 ? fontPointSize : PointSizeShown(metrics);
    fontData.fl = FNTS_CENTER | FNTS_CUSTOM | FNTS_INITFROMFATTRS;
    fontData.flType = metrics.fsType;
    fontData.clrFore = foreColor;
    fontData.clrBack = backColor;
    fontData.sNominalPointSize = metrics.sNominalPointSize;
    fontData.usWeight = metrics.usWeightClass;
    fontData.usWidth = metrics.usWidthClass;
    fontData.usDlgId = DLG_FONT;
    fontData.usFamilyBufLen = sizeof familyName;

    const bool confirmed = WinFontDlg(HWND_DESKTOP, hwndEdit, &fontData) != 0 && fontData.lReturn == DID_OK;
    // The buffers end with this command; the record outlives it.
    fontData.pszTitle = nullptr;
    fontData.pszFamilyname = nullptr;
    if (confirmed) {
        fontPointSize = fontData.fxPointSize;
        if (fontData.fAttrs.fsFontUse == FATTR_FONTUSE_OUTLINE) ScaleOutlineFont(fontData.fxPointSize, fontData.fAttrs);
        WinReleasePS(fontData.hpsScreen);
        WinSendMsg(hwndEdit, MLM_SETFONT, MPFROMP(&fontData.fAttrs), nullptr);
        RememberFontType();
        return;
    }
    WinReleasePS(fontData.hpsScreen);
}

void ApplySavedFont()
{
    // A run starts without a confirmed size.
    fontPointSize = 0;
    FATTRS& attrs = fontData.fAttrs;
    if (attrs.usRecordLength == 0) return;
    // A record without a point size keeps the height and width it holds: a
    // size of 0 would make them 0.
    if (attrs.fsFontUse == FATTR_FONTUSE_OUTLINE && fontData.fxPointSize != 0)
        ScaleOutlineFont(fontData.fxPointSize, attrs);
    const FATTRS shown = InstalledFace(attrs);
    WinSendMsg(hwndEdit, MLM_SETFONT, MPFROMP(&shown), nullptr);
}

extern "C" __attribute__((visibility("default"))) MRESULT FontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg & 0xffff) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == BTN_RESET)
            return WinDefFontDlgProc(hwnd, WM_COMMAND, MPFROMSHORT(DID_RESET_BUTTON), mp2);
        if (SHORT1FROMMP(mp1) == BTN_HELP) WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
        break;
    case WM_HELP:
        ShowDialogHelp(HELP_FONTS);
        return nullptr;
    default:
        break;
    }
    return WinDefFontDlgProc(hwnd, msg, mp1, mp2);
}
