// Colours, presentation spaces, logical fonts, font metrics and the device
// capabilities of the screen.
#pragma once

#include "pm/types.h"

using HDC = LHANDLE;

// Fixed-point numbers: 16 bits of integer and 16 of fraction.
using FIXED = LONG;
constexpr FIXED MAKEFIXED(SHORT integer, USHORT fraction)
{
    return static_cast<FIXED>(static_cast<ULONG>(static_cast<USHORT>(integer)) << 16 | fraction);
}
constexpr SHORT FIXEDINT(FIXED value) { return static_cast<SHORT>(static_cast<ULONG>(value) >> 16); }
constexpr USHORT FIXEDFRAC(FIXED value) { return static_cast<USHORT>(static_cast<ULONG>(value) & 0xffff); }

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr LONG GPI_ALTERROR = -1;

// Indices of the default colour table.
constexpr LONG CLR_ERROR = -255;
constexpr LONG CLR_FALSE = -5;
constexpr LONG CLR_TRUE = -4;
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;

// The RGB value (0x00RRGGBB) a colour index stands for in the default colour
// table; CLR_ERROR's value for an index the table does not hold.
LONG GpiQueryRGBColorOfIndex(LONG index);

constexpr std::size_t FACESIZE = 32;

constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FATTR_SEL_OUTLINE = 0x0008;
constexpr USHORT FATTR_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;

constexpr USHORT FATTR_TYPE_KERNING = 0x0004;
constexpr USHORT FATTR_TYPE_MBCS = 0x0008;
constexpr USHORT FATTR_TYPE_DBCS = 0x0010;
constexpr USHORT FATTR_TYPE_ANTIALIASED = 0x0020;

constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;
constexpr USHORT FATTR_FONTUSE_OUTLINE = 0x0004;
constexpr USHORT FATTR_FONTUSE_TRANSFORMABLE = 0x0008;

struct FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
};
static_assert(sizeof(FATTRS) == 56, "FATTRS keeps its 56-byte layout");

// What GpiCreateLogFont found: the font asked for, or a default in its place
// (no installed face has the name).
constexpr LONG FONT_DEFAULT = 1;
constexpr LONG FONT_MATCH = 2;

// The local identifier of the presentation space's default font.
constexpr LONG LCID_DEFAULT = 0;

// Face names that stand for the platform's own fonts, whatever is installed.
constexpr const char* FACE_SYSTEM_MONOSPACED = "System Monospaced";
constexpr const char* FACE_SYSTEM_PROPORTIONAL = "System Proportional";

// FONTMETRICS.fsType.
constexpr USHORT FM_TYPE_FIXED = 0x0001;
constexpr USHORT FM_TYPE_LICENSED = 0x0002;
constexpr USHORT FM_TYPE_KERNING = 0x0004;
constexpr USHORT FM_TYPE_DBCS = 0x0010;
constexpr USHORT FM_TYPE_MBCS = 0x0018;
constexpr USHORT FM_TYPE_FACETRUNC = 0x1000;
constexpr USHORT FM_TYPE_FAMTRUNC = 0x2000;
constexpr USHORT FM_TYPE_ATOMS = 0x4000;
constexpr USHORT FM_TYPE_64K = 0x8000;

// FONTMETRICS.fsDefn.
constexpr USHORT FM_DEFN_OUTLINE = 0x0001;
constexpr USHORT FM_DEFN_IFI = 0x0002;
constexpr USHORT FM_DEFN_WIN = 0x0004;
constexpr USHORT FM_DEFN_GENERIC = 0x8000;

// FONTMETRICS.fsSelection.
constexpr USHORT FM_SEL_ITALIC = 0x0001;
constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FM_SEL_NEGATIVE = 0x0004;
constexpr USHORT FM_SEL_OUTLINE = 0x0008;
constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FM_SEL_BOLD = 0x0020;

// Weight and width classes of FONTMETRICS and FONTDLG.
constexpr USHORT FWEIGHT_DONT_CARE = 0;
constexpr USHORT FWEIGHT_ULTRA_LIGHT = 1;
constexpr USHORT FWEIGHT_EXTRA_LIGHT = 2;
constexpr USHORT FWEIGHT_LIGHT = 3;
constexpr USHORT FWEIGHT_SEMI_LIGHT = 4;
constexpr USHORT FWEIGHT_NORMAL = 5;
constexpr USHORT FWEIGHT_SEMI_BOLD = 6;
constexpr USHORT FWEIGHT_BOLD = 7;
constexpr USHORT FWEIGHT_EXTRA_BOLD = 8;
constexpr USHORT FWEIGHT_ULTRA_BOLD = 9;
constexpr USHORT FWIDTH_DONT_CARE = 0;
constexpr USHORT FWIDTH_ULTRA_CONDENSED = 1;
constexpr USHORT FWIDTH_EXTRA_CONDENSED = 2;
constexpr USHORT FWIDTH_CONDENSED = 3;
constexpr USHORT FWIDTH_SEMI_CONDENSED = 4;
constexpr USHORT FWIDTH_NORMAL = 5;
constexpr USHORT FWIDTH_SEMI_EXPANDED = 6;
constexpr USHORT FWIDTH_EXPANDED = 7;
constexpr USHORT FWIDTH_EXTRA_EXPANDED = 8;
constexpr USHORT FWIDTH_ULTRA_EXPANDED = 9;

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;  // 9: monospaced
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
    BYTE fbPassedISO;
    BYTE fbFailedISO;
};

// The metrics of a font as it is drawn on the device: lengths in pixels,
// point sizes in tenths of a point.
struct FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    PANOSE panose;
};
static_assert(sizeof(FONTMETRICS) == 228, "FONTMETRICS keeps its 228-byte layout");

// Logical fonts of a presentation space. A local identifier (1 to 254) names
// a logical font until it is deleted; GpiSetCharSet makes it the font that
// text is drawn in and whose metrics GpiQueryFontMetrics returns. pName, the
// logical font's own name, is kept for nothing. An outline font (fsFontUse
// FATTR_FONTUSE_OUTLINE) is as high as lMaxBaselineExt pixels per em; any
// other font's lines are lMaxBaselineExt pixels high.
LONG GpiCreateLogFont(HPS hps, PCSZ pName, LONG lLcid, const FATTRS* pfat);
BOOL GpiSetCharSet(HPS hps, LONG lLcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics);

// The device a presentation space draws on, and what that device can do.
HDC GpiQueryDevice(HPS hps);

constexpr LONG CAPS_FAMILY = 0;
constexpr LONG CAPS_HEIGHT = 4;                  // pixels
constexpr LONG CAPS_WIDTH = 5;
constexpr LONG CAPS_HEIGHT_IN_CHARS = 6;
constexpr LONG CAPS_WIDTH_IN_CHARS = 7;
constexpr LONG CAPS_VERTICAL_RESOLUTION = 8;     // pixels per metre
constexpr LONG CAPS_HORIZONTAL_RESOLUTION = 9;
constexpr LONG CAPS_CHAR_HEIGHT = 10;            // of the default font
constexpr LONG CAPS_CHAR_WIDTH = 11;
constexpr LONG CAPS_COLORS = 14;
constexpr LONG CAPS_COLOR_BITCOUNT = 16;
constexpr LONG CAPS_HORIZONTAL_FONT_RES = 37;    // dots per inch for fonts
constexpr LONG CAPS_VERTICAL_FONT_RES = 38;

// Fills lCount values from item lStart on; items the device does not
// describe are 0. FALSE for an unknown device.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray);
