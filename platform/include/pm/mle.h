// The multi-line edit control (WC_MLE).
#pragma once

#include "pm/codepage.h"
#include "pm/types.h"

constexpr ULONG MLS_WORDWRAP = 0x00000001;
constexpr ULONG MLS_BORDER = 0x00000002;
constexpr ULONG MLS_VSCROLL = 0x00000004;
constexpr ULONG MLS_HSCROLL = 0x00000008;
constexpr ULONG MLS_READONLY = 0x00000010;
constexpr ULONG MLS_IGNORETAB = 0x00000020;
constexpr ULONG MLS_DISABLEUNDO = 0x00000040;

constexpr ULONG MLM_SETTEXTLIMIT = 0x01b0;
constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01b1;
constexpr ULONG MLM_SETFORMATRECT = 0x01b2;
constexpr ULONG MLM_QUERYFORMATRECT = 0x01b3;
constexpr ULONG MLM_SETWRAP = 0x01b4;
constexpr ULONG MLM_QUERYWRAP = 0x01b5;
constexpr ULONG MLM_SETTABSTOP = 0x01b6;
constexpr ULONG MLM_QUERYTABSTOP = 0x01b7;
constexpr ULONG MLM_SETREADONLY = 0x01b8;
constexpr ULONG MLM_QUERYREADONLY = 0x01b9;
constexpr ULONG MLM_QUERYCHANGED = 0x01ba;
constexpr ULONG MLM_SETCHANGED = 0x01bb;
constexpr ULONG MLM_QUERYLINECOUNT = 0x01bc;
// Lines count from 0 and are the lines of the text: a long line that the
// control shows in pieces is one line. MLM_CHARFROMLINE: mp1 a line (-1: the
// cursor's), returns the insertion point where it begins, -1 past the last
// line. MLM_LINEFROMCHAR: mp1 an insertion point (-1: the cursor), returns
// its line.
constexpr ULONG MLM_CHARFROMLINE = 0x01bd;
constexpr ULONG MLM_LINEFROMCHAR = 0x01be;
constexpr ULONG MLM_QUERYLINELENGTH = 0x01bf;
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01c0;
constexpr ULONG MLM_FORMAT = 0x01c1;
constexpr ULONG MLM_SETIMPORTEXPORT = 0x01c2;
constexpr ULONG MLM_IMPORT = 0x01c3;
constexpr ULONG MLM_EXPORT = 0x01c4;
constexpr ULONG MLM_DELETE = 0x01c6;
constexpr ULONG MLM_QUERYFORMATLINELENGTH = 0x01c7;
constexpr ULONG MLM_QUERYFORMATTEXTLENGTH = 0x01c8;
constexpr ULONG MLM_INSERT = 0x01c9;
constexpr ULONG MLM_SETSEL = 0x01ca;
constexpr ULONG MLM_QUERYSEL = 0x01cb;
constexpr ULONG MLM_QUERYSELTEXT = 0x01cc;
constexpr ULONG MLM_QUERYUNDO = 0x01cd;
constexpr ULONG MLM_UNDO = 0x01ce;
constexpr ULONG MLM_RESETUNDO = 0x01cf;
constexpr ULONG MLM_QUERYFONT = 0x01d0;
constexpr ULONG MLM_SETFONT = 0x01d1;
constexpr ULONG MLM_SETTEXTCOLOR = 0x01d2;
constexpr ULONG MLM_QUERYTEXTCOLOR = 0x01d3;
constexpr ULONG MLM_SETBACKCOLOR = 0x01d4;
constexpr ULONG MLM_QUERYBACKCOLOR = 0x01d5;
constexpr ULONG MLM_QUERYFIRSTCHAR = 0x01d6;
constexpr ULONG MLM_SETFIRSTCHAR = 0x01d7;
constexpr ULONG MLM_CUT = 0x01d8;
constexpr ULONG MLM_COPY = 0x01d9;
constexpr ULONG MLM_PASTE = 0x01da;
constexpr ULONG MLM_CLEAR = 0x01db;
constexpr ULONG MLM_ENABLEREFRESH = 0x01dc;
constexpr ULONG MLM_DISABLEREFRESH = 0x01dd;
constexpr ULONG MLM_SEARCH = 0x01de;
constexpr ULONG MLM_QUERYIMPORTEXPORT = 0x01df;
// An extension of this platform: mp1 is the number of bytes the imports that
// follow will bring (the size of the file about to be read). The control
// makes room for them at once; imports of more or fewer bytes still work.
constexpr ULONG MLM_SETIMPORTSIZE = 0x01e0;
// An extension of this platform: deletes the whole text and makes room for
// the mp1 bytes of the imports that follow, as MLM_SETIMPORTSIZE does. Those
// imports, up to any other message, make one undo step with the deletion
// (named MLM_IMPORT), so that one MLM_UNDO gives the old text back, line
// breaks as they were. For a file read anew in place of its old text.
constexpr ULONG MLM_REPLACEBYIMPORT = 0x01e4;
// Extensions of this platform that change how the text is shown, never the
// text itself, and are no undo step. MLM_SETHIGHLIGHT colours the text as the
// language mp1 names (MLHL_NONE: one colour); MLM_SETLINENUMBERS with mp1
// TRUE shows a margin of line numbers. The query messages return the setting.
constexpr ULONG MLM_SETHIGHLIGHT = 0x01f0;
constexpr ULONG MLM_QUERYHIGHLIGHT = 0x01f1;
constexpr ULONG MLM_SETLINENUMBERS = 0x01f2;
constexpr ULONG MLM_QUERYLINENUMBERS = 0x01f3;
// Extensions of this platform for the code page the text is in on the disk
// (pm/codepage.h). The control holds characters; MLM_IMPORT reads them from
// bytes, and MLM_EXPORT writes them as bytes, in the document's code page.
// CP_UTF8, the default: bytes that are not valid UTF-8 come in and go out as
// they are, each shown as a marked byte. CP_850: one byte a character; a
// character that code page 850 has no byte for is refused wherever it would
// come in (typed, pasted, dropped, MLM_INSERT, the replacement of
// MLM_SEARCH, the window text, an import read as UTF-8): the text stays as it
// was, the message returns 0 or FALSE, and the owner hears MLN_CHARREFUSED.
// All other texts of messages (MLM_INSERT, MLM_QUERYSELTEXT, MLM_SEARCH, the
// window text) are UTF-8 whatever the document's code page.
// MLM_SETCODEPAGE (mp1: the code page) returns FALSE and changes nothing for a
// code page the control cannot read, or for CP_850 while the text holds a
// character that it has no byte for. A change to CP_850 forgets the undo
// step, which may hold text that code page 850 cannot. MLM_QUERYCODEPAGE
// returns the code page.
// MLM_SETIMPORTCP (mp1: a code page) reads the imports that follow in
// another code page than the document's, for a file of another code page put
// into the text; MLM_SETCODEPAGE makes them the document's again.
constexpr ULONG MLM_SETCODEPAGE = 0x01e8;
constexpr ULONG MLM_QUERYCODEPAGE = 0x01e9;
constexpr ULONG MLM_SETIMPORTCP = 0x01ea;
constexpr ULONG MLHL_NONE = 0;
constexpr ULONG MLHL_REXX = 1;

// MLM_QUERYSEL modes.
constexpr USHORT MLFQS_MINMAXSEL = 0;
constexpr USHORT MLFQS_MINSEL = 1;
constexpr USHORT MLFQS_MAXSEL = 2;
constexpr USHORT MLFQS_ANCHORSEL = 3;
constexpr USHORT MLFQS_CURSORSEL = 4;

// MLM_SEARCH flags.
constexpr ULONG MLFSEARCH_CASESENSITIVE = 0x00000001;
constexpr ULONG MLFSEARCH_SELECTMATCH = 0x00000002;
constexpr ULONG MLFSEARCH_CHANGEALL = 0x00000004;

// Notification codes (WM_CONTROL, SHORT2FROMMP(mp1)).
constexpr USHORT MLN_OVERFLOW = 0x0001;
constexpr USHORT MLN_PIXHORZOVERFLOW = 0x0002;
constexpr USHORT MLN_PIXVERTOVERFLOW = 0x0003;
constexpr USHORT MLN_TEXTOVERFLOW = 0x0004;
constexpr USHORT MLN_VSCROLL = 0x0005;
constexpr USHORT MLN_HSCROLL = 0x0006;
constexpr USHORT MLN_CHANGE = 0x0007;
constexpr USHORT MLN_SETFOCUS = 0x0008;
constexpr USHORT MLN_KILLFOCUS = 0x0009;
constexpr USHORT MLN_MARGIN = 0x000a;
constexpr USHORT MLN_SEARCHPAUSE = 0x000b;
constexpr USHORT MLN_MEMERROR = 0x000c;
constexpr USHORT MLN_UNDOOVERFLOW = 0x000d;
constexpr USHORT MLN_CLPBDFAIL = 0x000f;
// Our own: an undo or redo changed the text or background colour, whether
// MLM_UNDO or a key (Alt+Backspace, Ctrl+Z) asked for it, so an owner that
// keeps the colours reads them again.
constexpr USHORT MLN_UNDOCOLOR = 0x0100;
// Our own: a character that the document's code page has no byte for was
// refused (see MLM_SETCODEPAGE). mp2 is its Unicode code point.
constexpr USHORT MLN_CHARREFUSED = 0x0108;

// The search record. Its cb field keeps the value 28 that callers have always
// given, though the record holds native pointers here.
struct MLE_SEARCHDATA {
    USHORT cb;
    PCHAR pchFind;
    PCHAR pchReplace;
    SHORT cchFind;
    SHORT cchReplace;
    IPT iptStart;
    IPT iptStop;
    USHORT cchFound;
};
