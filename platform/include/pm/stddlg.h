// The standard file and font dialogs.
//
// The records hold native pointers in memory; their cbSize fields keep the
// values callers have always given (328 and 168). The font record is also a
// file format: see FontDlgToBytes and FontDlgFromBytes, which write and read
// the 168-byte layout with 32-bit handle and pointer fields.
#pragma once

#include "pm/gpi.h"
#include "pm/types.h"

using PAPSZ = PSZ*;

// File dialog.
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_CUSTOM = 0x00000002;
constexpr ULONG FDS_FILTERUNION = 0x00000004;
constexpr ULONG FDS_HELPBUTTON = 0x00000008;
constexpr ULONG FDS_APPLYBUTTON = 0x00000010;
constexpr ULONG FDS_PRELOAD_VOLINFO = 0x00000020;
constexpr ULONG FDS_MODELESS = 0x00000040;
constexpr ULONG FDS_INCLUDE_EAS = 0x00000080;
constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;
constexpr ULONG FDS_MULTIPLESEL = 0x00000400;
constexpr ULONG FDS_ENABLEFILELB = 0x00000800;

// Control ids of the file dialog's templates.
constexpr USHORT DID_FILENAME_TXT = 257;
constexpr USHORT DID_FILENAME_ED = 258;
constexpr USHORT DID_DRIVE_TXT = 259;
constexpr USHORT DID_DRIVE_CB = 260;
constexpr USHORT DID_FILTER_TXT = 261;
constexpr USHORT DID_FILTER_CB = 262;
constexpr USHORT DID_DIRECTORY_TXT = 263;
constexpr USHORT DID_DIRECTORY_LB = 264;
constexpr USHORT DID_FILES_TXT = 265;
constexpr USHORT DID_FILES_LB = 266;
constexpr USHORT DID_HELP_PB = 267;
constexpr USHORT DID_APPLY_PB = 268;
constexpr USHORT DID_OK_PB = 1;
constexpr USHORT DID_CANCEL_PB = 2;

// The id of the file dialog built without a template of the caller's.
constexpr USHORT DID_FILE_DIALOG = 256;

// lSRC after WinFileDlg: why no dialog could be shown.
constexpr LONG FDS_SUCCESSFUL = 0;
constexpr LONG FDS_ERR_INVALID_DIALOG = 3;
constexpr LONG FDS_ERR_INVALID_PATHFILE = 6;
constexpr LONG FDS_ERR_PATH_TOO_LONG = 8;
constexpr LONG FDS_ERR_INVALID_VERSION = 10;
constexpr LONG FDS_ERR_DIALOG_LOAD_ERROR = 12;

struct FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    LONG lReturn;
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PAPSZ papszITypeList;
    PSZ pszIDrive;
    PAPSZ papszIDriveList;
    HMODULE hMod;
    CHAR szFullFile[CCHMAXPATH];
    PAPSZ papszFQFilename;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
};

// The value callers give cbSize; the native record is larger, and its own
// size is accepted as well.
constexpr ULONG FILEDLG_CBSIZE = 328;

// Runs the file dialog modally. Returns the handle the dialog had, which
// only tells that it was shown (the window is gone when the call returns),
// or 0 with lReturn 0 and lSRC an FDS_ERR_ code when it could not be shown.
// FDS_MODELESS is not supported: the dialog always runs modally.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild);
// The file dialog's own processing, for subclass procedures to pass on to.
MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Font dialog.
constexpr ULONG FNTS_CENTER = 0x00000001;
constexpr ULONG FNTS_CUSTOM = 0x00000002;
constexpr ULONG FNTS_OWNERDRAWPREVIEW = 0x00000004;
constexpr ULONG FNTS_HELPBUTTON = 0x00000008;
constexpr ULONG FNTS_APPLYBUTTON = 0x00000010;
constexpr ULONG FNTS_RESETBUTTON = 0x00000020;
constexpr ULONG FNTS_MODELESS = 0x00000040;
constexpr ULONG FNTS_INITFROMFATTRS = 0x00000080;

// FONTDLG.flFlags: which fonts the dialog lists at first (in), and what kind
// of font was chosen (out).
constexpr ULONG FNTF_NOVIEWSCREENFONTS = 0x00000001;
constexpr ULONG FNTF_NOVIEWPRINTERFONTS = 0x00000002;
constexpr ULONG FNTF_SCREENFONTSELECTED = 0x00000004;
constexpr ULONG FNTF_PRINTERFONTSELECTED = 0x00000008;

// Control ids of the font dialog's templates.
constexpr USHORT DID_FONT_DIALOG = 300;
constexpr USHORT DID_NAME = 301;
constexpr USHORT DID_STYLE = 302;
constexpr USHORT DID_DISPLAY_FILTER = 303;
constexpr USHORT DID_PRINTER_FILTER = 304;
constexpr USHORT DID_SIZE = 305;
constexpr USHORT DID_SAMPLE = 306;
constexpr USHORT DID_OUTLINE = 307;
constexpr USHORT DID_UNDERSCORE = 308;
constexpr USHORT DID_STRIKEOUT = 309;
constexpr USHORT DID_HELP_BUTTON = 310;
constexpr USHORT DID_APPLY_BUTTON = 311;
constexpr USHORT DID_RESET_BUTTON = 312;
constexpr USHORT DID_NAME_PREFIX = 313;
constexpr USHORT DID_STYLE_PREFIX = 314;
constexpr USHORT DID_SIZE_PREFIX = 315;
constexpr USHORT DID_SAMPLE_GROUPBOX = 316;
constexpr USHORT DID_EMPHASIS_GROUPBOX = 317;

// lSRC after WinFontDlg.
constexpr LONG FNTS_SUCCESSFUL = 0;
constexpr LONG FNTS_ERR_INVALID_DIALOG = 3;
constexpr LONG FNTS_ERR_INVALID_PARM = 5;
constexpr LONG FNTS_ERR_INVALID_VERSION = 10;
constexpr LONG FNTS_ERR_DIALOG_LOAD_ERROR = 12;

struct FONTDLG {
    ULONG cbSize;
    HPS hpsScreen;
    HPS hpsPrinter;
    PSZ pszTitle;
    PSZ pszPreview;
    PSZ pszPtSizeList;
    PFNWP pfnDlgProc;
    PSZ pszFamilyname;
    FIXED fxPointSize;
    ULONG fl;
    ULONG flFlags;
    ULONG flType;
    ULONG flTypeMask;
    ULONG flStyle;
    ULONG flStyleMask;
    LONG clrFore;
    LONG clrBack;
    ULONG ulUser;
    LONG lReturn;
    LONG lSRC;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lExternalLeading;
    HMODULE hMod;
    FATTRS fAttrs;
    SHORT sNominalPointSize;
    USHORT usWeight;
    USHORT usWidth;
    SHORT x;
    SHORT y;
    USHORT usDlgId;
    USHORT usFamilyBufLen;
    USHORT usReserved;
};

constexpr std::size_t FONTDLG_FILE_SIZE = 168;

// The record as it is kept in a file: 168 bytes, little-endian, handles as
// 32-bit values. Pointers mean nothing in another process, so they are
// written as 0 and read back as null.
void FontDlgToBytes(const FONTDLG& record, unsigned char (&bytes)[FONTDLG_FILE_SIZE]);
void FontDlgFromBytes(const unsigned char (&bytes)[FONTDLG_FILE_SIZE], FONTDLG& record);

// The value callers give cbSize; the native record's own size is accepted too.
constexpr ULONG FONTDLG_CBSIZE = 168;

// Runs the font dialog modally over the fonts installed on the machine.
// Returns the handle the dialog had (only a sign that it was shown), or 0
// with lSRC an FNTS_ERR_ code. The dialog starts from fAttrs with
// FNTS_INITFROMFATTRS, else from pszFamilyname; fxPointSize gives the size
// (0: the size fAttrs describes). OK fills fAttrs, fxPointSize, the family
// buffer and the metrics fields with the choice and lReturn with DID_OK;
// Apply fills them too and keeps the dialog open; Cancel leaves the record
// as it was given and sets lReturn to DID_CANCEL. The preview draws in
// clrFore on clrBack (both 0: the window's colours). Printer fonts are the
// outline fonts, which any printer takes; the filter is offered only with a
// printer presentation space. FNTS_MODELESS is not supported: the dialog
// always runs modally.
HWND WinFontDlg(HWND hwndParent, HWND hwndOwner, FONTDLG* pfntd);
// The font dialog's own processing, for subclass procedures to pass on to.
// Commands of controls it does not know (those a custom template adds) do
// not end the dialog.
MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
