// The program's own resources, as the compiled script gives them to the
// platform: menu and accelerators 256, the texts, the help tables, the dialog
// templates, the faces and the icon.
#include "bpmcc/include/bpmcc.h"
#include "platform/src/resources/resources.h"

#include "pm/mle.h"
#include "pm/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives a marker text for a string that does not exist, so a missing id shows up as a plain
// mismatch in the comparison and needs no check of its own at each call.
std::string String(ULONG id)
{
    return pm::res::LoadString(0, id).value_or("<missing>");
}

// ---------------------------------------------------------------- menu 256

// The menu as an outline: one line per item, "id text" indented by depth,
// separators as "-".
void Outline(const std::vector<pm::res::MenuItem>& items, int depth, std::string& out)
{
    // Lines are added to the end of out, so the caller passes in an empty string. The walk goes
    // depth first: an item's submenu follows its own line, two blanks further in, before the next
    // item of the same level.
    for (const pm::res::MenuItem& item : items) {
        out += std::string(depth * 2, ' ');
        // The text goes in as loaded, with the tilde before the mnemonic and the tab before the
        // key name, so both are part of the comparison. A separator shows neither id nor text.
        out += (item.style & MIS_SEPARATOR) ? std::string("-") : std::to_string(item.id) + " " + item.text;
        out += "\n";
        Outline(item.submenu, depth + 1, out);
    }
}

TEST(ProgramMenu, HasEveryItemInOrder)
{
    const auto menu = pm::res::LoadMenu(0, 256);
    // The optional must hold a menu before it is read below; an absent one ends the test here.
    ASSERT_TRUE(menu.has_value());
    std::string outline;
    Outline(*menu, 0, outline);
    // One comparison covers ids, texts, nesting and order, so any change to the menu script has to
    // be made here too. Ids need not rise or be unique: 813 comes before 812, and both the On and
    // the Off pull-down of Signal have id 766.
    const char* const expected =
        "100 ~File\n  101 ~New\tCtrl+n\n  102 ~Open...\tCtrl+o\n  103 ~Import...\n  -\n  110 ~Save\tCtrl+s\n"
        "  111 Save ~As...\n  -\n  199 ~Exit\tAlt+X\n"
        "200 ~Edit\n  201 ~Undo\tAlt+Backspace\n  -\n  202 Cu~t\tShift+Delete\n  203 ~Copy\tCtrl+Insert\n"
        "  204 ~Paste\tShift+Insert\n  -\n  205 Cl~ear\tDelete\n  -\n  225 ~Search and Replace\n"
        "  226 Search ~Again\tF3\n  -\n  227 ~Go to Line...\tCtrl+G\n"
        "600 ~Options\n  601 ~Fonts\n  602 ~Colors\n  606 ~Syntax Highlighting\n  607 ~Line Numbers\n  -\n"
        "  605 ~Preferences\n"
        "500 ~Compile\n  501 ~Compile\n  502 ~Build\n  750 ~Run Procedure\tF9\n  510 Rexx~Try\n"
        "700 ~Rexx\n  701 ~If Then Else\n  702 ~Select When\n  703 ~Do i=1 to\n  704 Do ~Until\n"
        "  705 Do ~While\n  706 ~Procedure\n  707 ~CommentBlock\n  -\n"
        "  760 Parse\n    761 Arg\n    762 Upper Arg\n    763 Pull\n    764 Upper Pull\n"
        "  765 Signal\n"
        "    766 ~On\n      767 ~Error\n      768 ~Failure\n      769 ~Halt\n      770 ~Novalue\n"
        "      771 ~Syntax\n      772 Not~Ready\n"
        "    766 ~Off\n      774 ~Error\n      775 ~Failure\n      776 ~Halt\n      777 ~Novalue\n"
        "      778 ~Syntax\n      779 Not~Ready\n"
        "  780 Trace\n    781 ~All\n    782 ~Commands\n    783 ~Error\n    784 ~Failure\n"
        "    785 ~Intermediates\n    786 ~Labels\n    787 ~Normal\n    788 ~Off\n    789 ~Results\n"
        "800 Rexx~Util\n  801 ~Load RexxUtil\n  802 ~Drop RexxUtil\n  803 ~SysCls\n  804 ~SysCurPos\n"
        "  805 ~SysCurState\n  806 ~SysDriveInfo\n  807 ~SysDriveMap\n  808 ~SysFileDelete\n"
        "  809 ~SysFileTree\n  810 ~SysFileSearch\n  811 ~SysGetEA\n  818 ~SysGetKey\n"
        "  850 Sys~Ini\n    851 ~Set a Value\n    852 ~Retrieve a Value\n    853 ~Delete a Value\n"
        "  813 ~SysMkDir\n  812 ~SysPutEA\n  814 ~SysRmDir\n  817 ~SysSearchPath\n  815 ~SysSleep\n"
        "  816 ~SysSetIcon\n"
        "900 ~Help\n  901 Help ~Index\tShift+F1\n  902 ~General Help\n  903 ~Using Help\n  -\n"
        "  950 ~Rexx Book\tF10\n  -\n  998 ~About Quillet\n";
    EXPECT_EQ(outline, expected);
}

// Pull-downs are text items with submenus, separators are disabled, and no
// other item starts disabled or checked.
void ExpectStylesAndAttributes(const std::vector<pm::res::MenuItem>& items)
{
    for (const pm::res::MenuItem& item : items) {
        if (item.style & MIS_SEPARATOR) {
            // The whole style word is compared, so a separator may carry no further flag.
            EXPECT_EQ(item.style, MIS_SEPARATOR);
            EXPECT_EQ(item.attribute, MIA_DISABLED);
            // A separator has been checked in full by now; the rules below are for text items and
            // would fail on it.
            continue;
        }
        // The expected style follows from the item itself: File, which has a submenu, needs both
        // flags, while New, which has none, needs MIS_TEXT alone.
        EXPECT_EQ(item.style, item.submenu.empty() ? MIS_TEXT : (MIS_TEXT | MIS_SUBMENU)) << item.id;
        EXPECT_EQ(item.attribute, 0) << item.id;
        // Goes down to the innermost level, such as the items under Signal, On; an empty submenu
        // ends the descent.
        ExpectStylesAndAttributes(item.submenu);
    }
}

TEST(ProgramMenu, ItemsAreTextPullDownsOrDisabledSeparators)
{
    const auto menu = pm::res::LoadMenu(0, 256);
    ASSERT_TRUE(menu.has_value());
    ExpectStylesAndAttributes(*menu);
}

TEST(ProgramAccelerators, AreTheFifteenKeysInOrder)
{
    const auto table = pm::res::LoadAccelTable(0, 256);
    ASSERT_TRUE(table.has_value());
    struct Row {
        USHORT fs, key, cmd;
    };
    // Five entries are virtual keys. The other five keys are letters, listed once small and once
    // capital because a character entry names one exact character, which makes 5 + 2 * 5 = 15. The
    // commands are menu ids, apart from 1001, which is in no menu.
    const std::vector<Row> expected = {
        {AF_VIRTUALKEY | AF_SHIFT, VK_F1, 901}, {AF_VIRTUALKEY | AF_CONTROL, VK_F1, 1001},
        {AF_VIRTUALKEY, VK_F3, 226},            {AF_VIRTUALKEY, VK_F9, 750},
        {AF_VIRTUALKEY, VK_F10, 950},           {AF_CHAR | AF_ALT, 'x', 199},
        {AF_CHAR | AF_ALT, 'X', 199},           {AF_CHAR | AF_CONTROL, 'o', 102},
        {AF_CHAR | AF_CONTROL, 'O', 102},       {AF_CHAR | AF_CONTROL, 'n', 101},
        {AF_CHAR | AF_CONTROL, 'N', 101},       {AF_CHAR | AF_CONTROL, 's', 110},
        {AF_CHAR | AF_CONTROL, 'S', 110},       {AF_CHAR | AF_CONTROL, 'g', 227},
        {AF_CHAR | AF_CONTROL, 'G', 227},
    };
    // Fatal, because the loop below uses the expected count to index the loaded entries.
    ASSERT_EQ(table->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compared field by field at the same position, so two entries that changed places fail
        // even though the set of keys is the same.
        EXPECT_EQ(table->entries[i].fs, expected[i].fs) << "entry " << i;
        EXPECT_EQ(table->entries[i].key, expected[i].key) << "entry " << i;
        EXPECT_EQ(table->entries[i].cmd, expected[i].cmd) << "entry " << i;
    }
}

// ---------------------------------------------------------------- texts

TEST(ProgramMessages, TableHoldsIdsZeroToThirtyOne)
{
    // The position in the array is the message id, so a text put in or taken out in the middle
    // would move all later ones to other ids. The marks %s and %lu are expected as stored, since
    // loading fills nothing in.
    const char* const expected[32] = {
        "",
        "The file has changed, do you want to save it?",
        "The file exist. Do you want to overwrite it?",
        "Cannot load string from resource file.",
        "Cannot open input file.",
        "Cannot get file information.",
        "Cannot allocate memory.",
        "Cannot read file.",
        "Cannot open output file.",
        "Cannot write to file.",
        "Failed to load help manager.",
        "Failed to display help message.",
        "Undo failed.",
        "Failed to load VIEW.",
        "Failed to open INI file.",
        "Failed to load debug session.",
        "Cancel current running Rexx procedure to start a new Rexx procedure?",
        "Cannot display requested dialog box.",
        "Cannot start RexxTry session.",
        "Search string '%s' not found.",
        "Quillet was ended before a changed text was saved, and kept that text. Open it? No throws it away.",
        "'%s' is not a line number. Type a whole number from 1 to %lu.",
        "Cannot check the procedure: Regina's tokeniser could not run.",
        "The image would take the place of the procedure itself. Nothing was written.",
        "", "", "", "", "", "",
        "%s was changed by another program. Load the new version?",
        "%s was changed by another program. Load the new version? The changes made in Quillet would be replaced; Undo brings them back.",
    };
    // LoadMessage gives an optional, and an absent message is unequal to any text, so a gap in the
    // table fails here too.
    for (ULONG id = 0; id < 32; ++id) EXPECT_EQ(pm::res::LoadMessage(0, id), expected[id]) << "message " << id;
    // Messages past the first table: the document's.
    const char* const document[] = {
        "%s was changed by another program since Quillet loaded or saved it. Save over it?",
        "%s was deleted or moved away. Quillet keeps the text and marks it changed, so that Save writes it back.",
        "File: %s. Kept: %s.",
        "A changed text could not be kept in %s: %s",
        "The new version of %s could not be read. Quillet keeps the text it had and marks it changed.",
    };
    // These five carry on from the first table: id 32 is document[0] and id 36 is document[4].
    for (ULONG id = 32; id < 37; ++id) EXPECT_EQ(pm::res::LoadMessage(0, id), document[id - 32]) << "message " << id;
    // The id after the last one must be absent, which fixes the end of the table. A message added
    // at 37 needs this line and the array above changed together.
    EXPECT_EQ(pm::res::LoadMessage(0, 37), std::nullopt);

    char buffer[256];
    // The same table read through the PM call, which copies into the caller's buffer and returns
    // the length without the closing zero: message 16 has 68 characters.
    EXPECT_EQ(WinLoadMessage(0, 0, 16, sizeof buffer, buffer), 68);
    EXPECT_STREQ(buffer, expected[16]);
}

TEST(ProgramStrings, NamesTitlesAndSettingsKeys)
{
    // The texts are compared to the letter, tildes, spelling and blanks included; string 54, for
    // one, ends in a blank. The ids have gaps, and templates fill some of them, which the tests
    // below cover.
    const std::vector<std::pair<ULONG, const char*>> expected = {
        {1, "*.CMD"},
        {2, "Open File"},
        {3, "~Open"},
        {4, "Save File"},
        {5, "~Save"},
        {6, "Quillet for OS/2"},
        {7, "<untitled>"},
        {8, "Quillet Help"},
        {9, "QUILLET.HLP"},
        {37, "Select Font"},
        {41, "Quillet"},
        {42, "QUILLET.INI"},
        {43, "BackGroundColor"},
        {44, "ForeGroundColor"},
        {45, "FontData"},
        {46, "WindowSize"},
        {47, "Save Settings"},
        {48, "Save Font"},
        {49, "Save Window"},
        {51, "Run Options"},
        {52, "Shell Option"},
        {53, "Run Arguments"},
        {54, "/C rexxtry.cmd "},
        {55, "Replace this occurence of '%s'?"},
        {56, "Search"},
        {57, "Search Text"},
        {58, "Case Sensitive"},
        {59, "Promp on Replace"},
        {60, "Change All"},
        {61, "Direction"},
        {62, "Scope"},
        {63, "Start as PM"},
        {340, "Syntax Highlighting"},
        {341, "Line Numbers"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(String(id), text) << "string " << id;
}

TEST(ProgramStrings, TemplatesOfSeveralLines)
{
    // Here the carriage returns are written out, since they also stand between the lines: string
    // 10 has four lines and so four of them.
    const std::vector<std::pair<ULONG, const char*>> expected = {
        {10, "IF value = 0 THEN DO\rEND\rELSE DO\rEND\r"},
        {11, "SELECT\r\tWHEN value = 0 THEN\r\tOTHERWISE\rEND\r"},
        {12, "DO i=1 TO value BY 1\rEND\r"},
        {13, "DO UNTIL value > 0\rEND\r"},
        {14, "DO WHILE value > 0\rEND\r"},
        {15, "procnaam:  PROCEDURE expose values\r\rRETURN(0)\r"},
        {16, "CALL RxFuncAdd 'SysLoadFuncs' , 'RexxUtil' , 'SysLoadFuncs'\rCALL SysLoadFuncs\r"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(String(id), text) << "string " << id;
}

TEST(ProgramStrings, TemplatesOfOneLine)
{
    // The table leaves out the closing carriage return that every one of these strings has.
    const std::vector<std::pair<ULONG, const char*>> expected = {
        {17, "CALL SysDropFuncs"},
        {18, "CALL SysCls"},
        {19, "pos = SysCurPos(row, col)"},
        {20, "CALL SysCurState state"},
        {21, "info = SysDriveInfo(drive)"},
        {22, "map = SysDriveMap(drive, opt)"},
        {23, "rc = SysFileDelete(file)"},
        {24, "rc =  SysFileTree(filespec, stem, options, tattrib, nattrib)"},
        {25, "CALL SysFileSearch target, file, stem, options"},
        {26, "result = SysGetEA(file, name, variable)"},
        {27, "result = SysIni(inifile, app, key, val)"},
        {28, "result = SysIni(inifile, app, key)"},
        {29, "result = SysIni(inifile, app, key, 'DELETE:')"},
        {30, "rc = SysMkDir(dir)"},
        {31, "rc = SysRmDir(dir)"},
        {32, "CALL SysSleep duration"},
        {33, "result = SysSetIcon(filename, iconfilename)"},
        {34, "filespec = SysSearchPath(path, filename)"},
        {35, "key = SysGetKey(opt)"},
        {36, "result = SysPutEA(file, name, value)"},
        {250, "PARSE ARG"},
        {251, "PARSE UPPER ARG"},
        {252, "PARSE PULL"},
        {253, "PARSE UPPER PULL"},
        {254, "SIGNAL ON ERROR NAME"},
        {255, "SIGNAL ON FAILURE NAME"},
        {256, "SIGNAL ON HALT NAME"},
        {257, "SIGNAL ON NOVALUE NAME"},
        {258, "SIGNAL ON SYNTAX NAME"},
        {259, "SIGNAL ON NOTREADY NAME"},
        {260, "SIGNAL OFF ERROR"},
        {261, "SIGNAL OFF FAILURE"},
        {262, "SIGNAL OFF HALT"},
        {263, "SIGNAL OFF NOVALUE"},
        {264, "SIGNAL OFF SYNTAX"},
        {265, "SIGNAL OFF NOTREADY"},
        {266, "TRACE ALL"},
        {267, "TRACE COMMANDS"},
        {268, "TRACE ERROR"},
        {269, "TRACE FAILURE"},
        {270, "TRACE INTERMEDIATES"},
        {271, "TRACE LABELS"},
        {272, "TRACE NORMAL"},
        {273, "TRACE OFF"},
        {274, "TRACE RESULTS"},
    };
    // The carriage return is added here, once for the whole table: string 18 must load as CALL
    // SysCls followed by one. A string without it, or with two, fails.
    for (const auto& [id, text] : expected) EXPECT_EQ(String(id), std::string(text) + "\r") << "string " << id;
}

TEST(ProgramStrings, CommentBlockDrawsABoxOf77Columns)
{
    const std::string top = String(38);
    const std::string middle = String(39);
    const std::string bottom = String(40);
    // An outer line is a slash, 75 asterisks and a backslash, 1 + 75 + 1 = 77 characters before
    // the carriage return; the bottom line has the slashes the other way round.
    EXPECT_EQ(top, "/" + std::string(75, '*') + "\\\r");
    // One blank, two asterisks, 71 blanks and two asterisks make 76 characters, so this line ends
    // one column short of the corner of the outer lines.
    EXPECT_EQ(middle, " **" + std::string(71, ' ') + "**\r");
    EXPECT_EQ(bottom, "\\" + std::string(75, '*') + "/\r");
    // The middle line's asterisks stand under the outer lines' first two and
    // last two asterisks (columns 2, 3, 75 and 76).
    for (std::size_t column : {1u, 2u, 74u, 75u}) {
        // The index counts from 0 and columns from 1, so indices 1, 2, 74 and 75 are columns 2, 3,
        // 75 and 76.
        EXPECT_EQ(middle[column], '*') << column;
        EXPECT_EQ(top[column], '*') << column;
    }
}

// Every template line ends in CR; none holds a line feed or a percent sign,
// and each fits the 256-byte buffer it is loaded into.
TEST(ProgramStrings, EveryTemplateIsInsertableAsLoaded)
{
    std::vector<ULONG> ids;
    for (ULONG id = 10; id <= 40; ++id) {
        // String 37 is the title of the font dialog and no template, so it is left out. That
        // leaves 30 ids here, and the 25 from 250 on make 55.
        if (id != 37) ids.push_back(id);
    }
    for (ULONG id = 250; id <= 274; ++id) ids.push_back(id);
    for (ULONG id : ids) {
        const std::string text = String(id);
        // Fatal, because back() on an empty string is undefined. A string that does not exist
        // arrives as the marker text and fails the next check, as the marker has no carriage
        // return at its end.
        ASSERT_FALSE(text.empty()) << id;
        EXPECT_EQ(text.back(), '\r') << id;
        EXPECT_EQ(text.find('\n'), std::string::npos) << id;
        EXPECT_EQ(text.find('%'), std::string::npos) << id;
        // One byte of the 256 is needed for the closing zero.
        EXPECT_LE(text.size(), 255u) << id;
    }
}

// ---------------------------------------------------------------- help tables

TEST(ProgramHelpTables, HelpTable1000NamesSubtable2000ForTheFrame)
{
    // The resource is compared byte for byte with no parsing between. Both sides are optionals, so
    // a missing table fails the comparison and does not need a check beforehand.
    EXPECT_EQ(pm::res::LoadRaw(0, RT_HELPTABLE, 1000),
              std::optional<std::vector<BYTE>>({0x00, 0x01, 0xd0, 0x07, 0xff, 0xff, 0x34, 0x08, 0x00, 0x00}));
}

TEST(ProgramHelpTables, Subtable2000MapsTheCommandsToPanels)
{
    // The order is that of the resource and not sorted (500 and 750 stand before 501, and 903
    // before 902), and it matters because the bytes are compared as one block.
    const std::vector<std::pair<USHORT, USHORT>> pairs = {
        {100, 2210}, {101, 2220}, {102, 2230}, {103, 2260}, {110, 2240}, {111, 2250}, {200, 2310},
        {201, 2320}, {202, 2330}, {203, 2340}, {204, 2350}, {205, 2360}, {225, 2370}, {226, 2380},
        {227, 2390}, {601, 2420}, {602, 2430}, {605, 2440}, {606, 2450}, {607, 2451}, {500, 2710}, {750, 2520},
        {501, 2740}, {502, 2750}, {510, 2730}, {700, 2510},
        {800, 2610}, {900, 2910}, {903, 2920}, {902, 2930}, {901, 2950}, {950, 2970}, {998, 2960},
    };
    // The block is built as the resource holds it: an opening word, two words for each pair, and a
    // closing zero word. The 33 pairs make 2 + 33 * 4 + 2 = 136 bytes.
    std::vector<BYTE> expected = {2, 0};
    for (const auto& [id, panel] : pairs) {
        // The id goes before its panel, each low byte first: the pair 100, 2210 becomes the bytes
        // 64 00 a2 08 in hexadecimal.
        for (USHORT word : {id, panel}) {
            expected.push_back(word & 0xff);
            expected.push_back(word >> 8);
        }
    }
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(pm::res::LoadRaw(0, RT_HELPSUBTABLE, 2000), expected);
}

// ---------------------------------------------------------------- dialog templates

struct Control {
    int id;          // -1 for "no id"
    // A plain pointer, so the text must outlive the table. String literals do, and so do the class
    // name constants below, which live as long as the program.
    const char* cls;  // "#n" for a predefined class
    const char* text;
    // In dialog units, with y counted upwards from the bottom edge as PM does: in the file dialog
    // the OK button has y 3 and the topmost label y 122.
    int x, y, cx, cy;
    ULONG style;
};

struct Frame {
    // The resource to load, which need not equal the window id that follows: template 200 holds
    // window 300, and template 1700 holds window 100.
    ULONG templateId;
    int id;
    const char* title;
    int x, y, cx, cy;
    ULONG style;
    // The frame creation flags (FCF_), kept apart from the window style above, which holds the FS_
    // and WS_ bits.
    ULONG frameFlags;
};

std::string ClassText(PCSZ atom)
{
    // A predefined class is a number carried in a pointer and never points at text, so it is not
    // read through. Only the low 16 bits count: a low word of 3 gives #3, the form in which the
    // loader reports a class.
    return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(atom) & 0xffff);
}

// These are strings with the lifetime of the program so that the pointers c_str() puts into the
// control tables stay valid.
const std::string kStatic = ClassText(WC_STATIC);
const std::string kEntry = ClassText(WC_ENTRYFIELD);
const std::string kCombo = ClassText(WC_COMBOBOX);
const std::string kList = ClassText(WC_LISTBOX);
const std::string kButton = ClassText(WC_BUTTON);
const std::string kMle = ClassText(WC_MLE);
const std::string kValueSet = ClassText(WC_VALUESET);

// The style words shared by several templates. A control that differs by even one flag spells its
// style out in its own row, because ExpectTemplate compares whole words.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kMnemonicText = kText | DT_MNEMONIC;
constexpr ULONG kGroupBox = SS_GROUPBOX | WS_GROUP | WS_VISIBLE;
// Without BBS_DEFAULT, which the OK rows of the file and font dialogs add. Their remaining buttons
// lack WS_GROUP and WS_TABSTOP and so do not use this constant.
constexpr ULONG kPush = BBS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kShadeGroup = BSS_CAPTION | BSS_GROUP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kShadeLine = BSS_CAPTION | BSS_HDIP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kEntryField = ES_AUTOSCROLL | ES_MARGIN | WS_GROUP | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kDialogFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
// The file dialog has FCF_DLGBORDER as well and therefore lists its flags itself.
constexpr ULONG kDialogFlags = FCF_TITLEBAR | FCF_SYSMENU;

void ExpectTemplate(const Frame& frame, const std::vector<Control>& controls)
{
    // Names the template in each failure below; a second trace in the loop adds the control's
    // position and text.
    SCOPED_TRACE("template " + std::to_string(frame.templateId));
    const auto dialog = pm::res::LoadDialog(0, frame.templateId);
    // Leaves only this function. A caller that goes on to look at the same template loads it again
    // and checks it for itself.
    ASSERT_TRUE(dialog.has_value());
    const pm::res::DialogItem& window = dialog->frame;
    EXPECT_EQ(window.className, ClassText(WC_FRAME));
    EXPECT_EQ(window.id, static_cast<USHORT>(frame.id));
    EXPECT_EQ(window.text, frame.title);
    // The four numbers are compared as one vector, so a failure prints the whole rectangle and not
    // just the side that differs.
    EXPECT_EQ(std::vector<int>({window.x, window.y, window.cx, window.cy}),
              std::vector<int>({frame.x, frame.y, frame.cx, frame.cy}));
    EXPECT_EQ(window.style, frame.style);
    EXPECT_EQ(window.frameFlags, frame.frameFlags);
    // Fatal, as the loop indexes the children by position. Controls are matched in template order,
    // so a row moved in the script has to move in the table too.
    ASSERT_EQ(window.children.size(), controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const pm::res::DialogItem& item = window.children[i];
        const Control& want = controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " \"" + want.text + "\"");
        // The cast turns the -1 of a control without an id into 65535, which is how it looks in a
        // 16-bit id.
        EXPECT_EQ(item.id, static_cast<USHORT>(want.id));
        EXPECT_EQ(item.className, want.cls);
        EXPECT_EQ(item.text, want.text);
        EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}),
                  std::vector<int>({want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ(item.style, want.style);
        // Frame creation flags belong to the dialog window alone, so the tables have no column for
        // them.
        EXPECT_EQ(item.frameFlags, 0u);
    }
}

TEST(ProgramDialogs, FileDialogTemplate100)
{
    // The height of a combo box takes in its list when dropped down: control 262 has y 47 and
    // height 53, so its top edge is at 100, right under its label, though the file list beside and
    // below shares part of that space.
    ExpectTemplate({100, 100, "Open", 4, 10, 278, 131, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER,
                    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
                   {
                       {257, kStatic.c_str(), "Open filename:", 5, 122, 100, 8, kText},
                       {258, kEntry.c_str(), "", 5, 112, 265, 8, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_VISIBLE},
                       {261, kStatic.c_str(), "Type of file:", 5, 100, 88, 8, kText},
                       {262, kCombo.c_str(), "", 4, 47, 160, 53, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE},
                       {259, kStatic.c_str(), "Drive:", 167, 100, 50, 8, kText},
                       {260, kCombo.c_str(), "", 166, 47, 107, 53, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE},
                       {265, kStatic.c_str(), "File:", 5, 78, 32, 8, kText},
                       {266, kList.c_str(), "", 4, 29, 132, 51, LS_HORZSCROLL | WS_TABSTOP | WS_VISIBLE},
                       {263, kStatic.c_str(), "Directory:", 142, 78, 51, 8, kText},
                       {264, kList.c_str(), "", 141, 29, 132, 51, LS_HORZSCROLL | LS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE},
                       {1, "BorBtn", "~OK", 10, 3, 43, 21, kPush | BBS_DEFAULT},
                       {268, "BorBtn", "~Apply", 190, 3, 43, 21, BBS_PUSHBUTTON | WS_VISIBLE},
                       {2, "BorBtn", "Cancel", 70, 3, 43, 21, BBS_PUSHBUTTON | WS_VISIBLE},
                       {998, "BorBtn", "Help", 130, 3, 43, 21, BBS_PUSHBUTTON | BBS_HELP | WS_VISIBLE},
                   });
}

TEST(ProgramDialogs, FontDialogTemplate200)
{
    // Rows follow the template's order and not the screen's: among the buttons OK (x 6) comes
    // first, then Apply (144), Reset (190), Cancel (52) and Help (98).
    ExpectTemplate(
        {200, 300, "Font", 2, 8, 240, 111, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER | FS_BORDER,
         kDialogFlags},
        {
            {313, kStatic.c_str(), "Name", 5, 102, 26, 8, kText},
            {301, kCombo.c_str(), "", 4, 42, 158, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE},
            {314, kStatic.c_str(), "Style", 5, 82, 26, 8, kText},
            {302, kCombo.c_str(), "", 4, 22, 158, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE},
            {315, kStatic.c_str(), "Size", 170, 102, 22, 8, kText},
            {305, kCombo.c_str(), "", 169, 42, 65, 60, CBS_DROPDOWN | WS_TABSTOP | WS_VISIBLE},
            {303, kButton.c_str(), "~Display", 180, 79, 50, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
            {304, kButton.c_str(), "~Printer", 180, 69, 50, 10, BS_AUTOCHECKBOX | WS_VISIBLE},
            {317, kStatic.c_str(), "Emphasis", 169, 27, 65, 40, kGroupBox},
            {307, kButton.c_str(), "Out~line", 173, 49, 59, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
            {308, kButton.c_str(), "~Underline", 173, 39, 59, 10, BS_AUTOCHECKBOX | WS_VISIBLE},
            {309, kButton.c_str(), "~Strikeout", 173, 29, 59, 10, BS_AUTOCHECKBOX | WS_VISIBLE},
            {1, "BorBtn", "~OK", 6, 3, 43, 21, kPush | BBS_DEFAULT},
            {311, "BorBtn", "~Apply", 144, 3, 43, 21, BBS_PUSHBUTTON | WS_VISIBLE},
            {4, "BorBtn", "~Reset", 190, 3, 43, 21, BBS_PUSHBUTTON | WS_VISIBLE},
            {2, "BorBtn", "Cancel", 52, 3, 43, 21, BBS_PUSHBUTTON | WS_VISIBLE},
            {998, "BorBtn", "Help", 98, 3, 43, 21, BBS_PUSHBUTTON | BBS_HELP | BBS_NOPOINTERFOCUS | WS_VISIBLE},
            {316, kStatic.c_str(), "Sample", 4, 27, 158, 40, kGroupBox},
            {306, kStatic.c_str(), "abcdABCD", 5, 28, 155, 31, SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP | WS_VISIBLE},
        });
}

TEST(ProgramDialogs, AboutBoxTemplate1000)
{
    // The text #256 of the icon control is no caption: for SS_ICON it names the resource to draw,
    // the icon that the last test in this file loads. The five text lines have no id, so the
    // program cannot address them one by one.
    ExpectTemplate({1000, 1000, "Product Information", 6, 24, 235, 135, kDialogFrame | FS_NOBYTEALIGN, kDialogFlags},
                   {
                       {1, "BorBtn", "~OK", 96, 7, 43, 20, kPush},
                       {102, "BorShade", "", 11, 53, 212, 74, kShadeGroup},
                       {104, kStatic.c_str(), "#256", 21, 100, 30, 20, SS_ICON | WS_GROUP | WS_VISIBLE},
                       {105, kStatic.c_str(), "", 52, 59, 164, 66, kGroupBox},
                       {101, "BorShade", "", 0, 37, 235, 2, kShadeLine},
                       {-1, kStatic.c_str(), "Quillet  v1.10", 63, 106, 135, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "A REXX procedure editor", 63, 96, 146, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "Written by the Quillet developers", 63, 86, 146, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "Copyright (C) 2026", 63, 76, 139, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "Runs REXX with Regina", 63, 66, 135, 8, kMnemonicText},
                   });
    // Loaded a second time because ExpectTemplate looks at neither the presentation parameters nor
    // the code page.
    const auto dialog = pm::res::LoadDialog(0, 1000);
    ASSERT_TRUE(dialog.has_value());
    // An optional holding 0 is a colour that was set, black; a template without the parameter
    // would give an empty optional and fail.
    EXPECT_EQ(dialog->frame.PresParamULong(PP_FOREGROUNDCOLOR), std::optional<ULONG>(0)) << "RGB 0, 0, 0";
    EXPECT_EQ(dialog->codepage, 850);
}

TEST(ProgramDialogs, ColourDialogTemplate1300)
{
    // Shared by the two value sets, 101 and 102, which differ in their x position alone.
    const ULONG valueSet = VS_COLORINDEX | VS_BORDER | VS_ITEMBORDER | WS_TABSTOP | WS_VISIBLE;
    ExpectTemplate({1300, 100, "Select Colors", 6, 16, 220, 155, kDialogFrame, kDialogFlags},
                   {
                       {1, "BorBtn", "~OK", 10, 6, 43, 20, kPush},
                       {101, kValueSet.c_str(), "", 14, 43, 33, 97, valueSet},
                       {102, kValueSet.c_str(), "", 173, 43, 33, 97, valueSet},
                       {2, "BorBtn", "~CANCEL", 62, 6, 43, 20, kPush},
                       {998, "BorBtn", "~HELP", 167, 6, 43, 20, kPush},
                       {155, "BorBtn", "~DEFAULT", 114, 6, 43, 20, kPush},
                       {-1, "BorShade", "", 61, 57, 98, 69, kShadeGroup},
                       {-1, "BorShade", "", 0, 33, 220, 2, kShadeLine},
                       {103, kStatic.c_str(), "Sample Rexx", 68, 62, 84, 58,
                        SS_TEXT | DT_CENTER | DT_VCENTER | DT_MNEMONIC | WS_GROUP | WS_VISIBLE},
                       {104, kStatic.c_str(), "ForeGround :", 8, 141, 52, 8, kMnemonicText},
                       {105, kStatic.c_str(), "BackGround :", 162, 141, 54, 8, kMnemonicText},
                   });
    const auto dialog = pm::res::LoadDialog(0, 1300);
    ASSERT_TRUE(dialog.has_value());
    const std::vector<BYTE> eightRowsTwoColumns = {8, 0, 0, 0, 8, 0, 2, 0};
    // Children 1 and 2 are the value sets 101 and 102, and child 8 below is the sample text 103.
    // The numbers follow the rows above, so a control added before them shifts these as well.
    EXPECT_EQ(dialog->frame.children[1].controlData, eightRowsTwoColumns);
    EXPECT_EQ(dialog->frame.children[2].controlData, eightRowsTwoColumns);
    EXPECT_EQ(dialog->frame.children[8].PresParamULong(PP_BORDERCOLOR), std::optional<ULONG>(0)) << "black border";
}

TEST(ProgramDialogs, PreferencesTemplate1400)
{
    // The three radio buttons have no WS_GROUP, so they fall into one group that ends at the next
    // control with that flag, the first check box. Giving one of them the flag would split the
    // choice in two.
    ExpectTemplate({1400, 1400, "Preferences", 11, 26, 245, 126, kDialogFrame, kDialogFlags},
                   {
                       {1, "BorBtn", "~OK", 15, 7, 43, 20, kPush},
                       {2, "BorBtn", "~Cancel", 103, 7, 43, 20, kPush},
                       {998, "BorBtn", "~Help", 187, 7, 43, 20, kPush},
                       {101, "BorRadio", "~None", 34, 90, 50, 10, BBS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
                       {102, "BorRadio", "~All", 34, 78, 50, 10, BBS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
                       {103, "BorRadio", "~Selected", 33, 65, 50, 10, BBS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
                       {110, "BorCheck", "~Font Information", 136, 88, 84, 10,
                        BBS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
                       {111, "BorCheck", "~Window size", 136, 75, 83, 10,
                        BBS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
                       {-1, "BorShade", "", 13, 47, 219, 68, kShadeGroup},
                       {500, kStatic.c_str(), "Save Settings", 23, 59, 93, 51, kGroupBox | DT_MNEMONIC},
                       {501, kStatic.c_str(), "Selected Settings", 129, 59, 96, 51, kGroupBox | DT_MNEMONIC},
                       {105, "BorShade", "", -1, 34, 246, 2, kShadeLine},
                   });
}

TEST(ProgramDialogs, RunOptionsTemplate1500)
{
    // As in the Preferences template, the two radio buttons leave out WS_GROUP and so share a
    // group, which the frame after them ends.
    ExpectTemplate({1500, 1500, "Run Procedure", 6, 15, 203, 150, kDialogFrame, kDialogFlags},
                   {
                       {156, "BorBtn", "~Run", 15, 7, 43, 20, kPush},
                       {103, kEntry.c_str(), "", 25, 56, 151, 11, kEntryField},
                       {2, "BorBtn", "~CANCEL", 79, 7, 43, 20, kPush},
                       {998, "BorBtn", "~Help", 144, 7, 43, 20, kPush},
                       {101, "BorRadio", "~Exit shell", 32, 116, 67, 10, BBS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
                       {102, "BorRadio", "~Continue shell", 33, 101, 90, 10,
                        BBS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
                       {-1, "BorShade", "", 13, 46, 177, 94, kShadeGroup},
                       {-1, kStatic.c_str(), "Shell Options", 24, 94, 113, 42, kGroupBox | DT_MNEMONIC},
                       {-1, kStatic.c_str(), "Run Arguments", 23, 69, 108, 8, kMnemonicText},
                       {104, "BorShade", "", 0, 35, 203, 2, kShadeLine},
                       {105, "BorCheck", "Start as ~PM application", 24, 81, 131, 10,
                        BBS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
                   });
}

TEST(ProgramDialogs, SearchTemplate1600)
{
    const ULONG check = BBS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE;
    // Unlike the radio buttons of templates 1400 and 1500, these four each carry WS_GROUP, so the
    // rows here need a style of their own.
    const ULONG radio = BBS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE;
    ExpectTemplate({1600, 1600, "Search and Replace", 11, 38, 277, 121, kDialogFrame, kDialogFlags},
                   {
                       {101, kEntry.c_str(), "", 61, 99, 128, 9, kEntryField},
                       {102, kEntry.c_str(), "", 61, 85, 128, 9, kEntryField},
                       {157, "BorBtn", "~Find", 227, 92, 43, 20, kPush},
                       {158, "BorBtn", "C~hange", 227, 66, 43, 20, kPush},
                       {2, "BorBtn", "~CANCEL", 227, 39, 43, 20, kPush},
                       {998, "BorBtn", "~HELP", 227, 12, 43, 20, kPush},
                       {103, "BorCheck", "Case sensitive", 23, 58, 80, 8, check},
                       {104, "BorCheck", "Prompt on replace", 23, 46, 89, 8, check},
                       {105, "BorCheck", "Change All", 23, 34, 80, 8, check},
                       {106, "BorRadio", "Forward", 127, 59, 62, 8, radio},
                       {107, "BorRadio", "Backward", 127, 48, 68, 7, radio},
                       {108, "BorRadio", "From cursor", 128, 27, 70, 7, radio},
                       {109, "BorRadio", "Entire scope", 128, 17, 70, 8, radio},
                       {-1, kStatic.c_str(), "Options", 17, 29, 99, 47, kGroupBox | DT_MNEMONIC},
                       {-1, kStatic.c_str(), "Direction", 122, 45, 83, 31, kGroupBox | DT_MNEMONIC},
                       {-1, kStatic.c_str(), "Origin", 121, 13, 84, 31, kGroupBox | DT_MNEMONIC},
                       {-1, kStatic.c_str(), "Replace", 17, 85, 35, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "Search", 17, 99, 30, 8, kMnemonicText},
                       {-1, "BorShade", "", 10, 8, 207, 106, kShadeGroup},
                   });
}

TEST(ProgramDialogs, RexxTryTemplate1700)
{
    // The output field is read-only: the user can scroll and mark in it but not type. It also
    // lacks WS_TABSTOP, so the Tab key goes between the command line and the buttons.
    ExpectTemplate({1700, 100, "RexxTry", 6, 15, 222, 151, kDialogFrame, kDialogFlags},
                   {
                       {101, kEntry.c_str(), "", 19, 129, 180, 9, kEntryField},
                       {156, "BorBtn", "~Run", 18, 7, 43, 20, kPush},
                       {154, "BorBtn", "~Close", 88, 7, 43, 20, kPush},
                       {998, "BorBtn", "~Help", 158, 7, 43, 20, kPush},
                       {102, kMle.c_str(), "", 17, 43, 184, 72,
                        MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY | WS_GROUP | WS_VISIBLE},
                       {-1, "BorShade", "Sample", 0, 34, 222, 2, kShadeLine},
                       {-1, kStatic.c_str(), "Output", 17, 115, 83, 8, kMnemonicText},
                       {-1, kStatic.c_str(), "Rexx Command", 17, 140, 73, 8, kMnemonicText},
                   });
}

TEST(ProgramDialogs, CompileTemplate1800HasOutputTextOkAndHelp)
{
    // Only the title and four controls are looked at here. Positions, styles and any further
    // controls may change without failing this test.
    const auto dialog = pm::res::LoadDialog(0, 1800);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->frame.text, "Compile");
    // Gives the first child with the id, or a null pointer when there is none. The pointer leads
    // into dialog, so it is good only while that lives.
    auto find = [&](USHORT id) {
        const auto& children = dialog->frame.children;
        auto found = std::find_if(children.begin(), children.end(), [id](const auto& c) { return c.id == id; });
        return found == children.end() ? nullptr : &*found;
    };
    // Each control is first asserted to exist, as the line after it reads through the pointer.
    ASSERT_NE(find(102), nullptr);
    EXPECT_EQ(find(102)->className, kMle);
    ASSERT_NE(find(101), nullptr);
    EXPECT_EQ(find(101)->className, kStatic);
    ASSERT_NE(find(DID_OK), nullptr);
    EXPECT_EQ(find(DID_OK)->text, "~Ok");
    ASSERT_NE(find(998), nullptr);
    EXPECT_EQ(find(998)->text, "~Help");
}

// ---------------------------------------------------------------- faces and icon

std::uint32_t LittleEndian(const std::vector<BYTE>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    // Starts at the highest byte, which is stored last, and shifts it up as the lower ones come
    // in: 3f 00 00 00 gives 63. At most four bytes fit the result, and at() throws if the offset
    // runs past the end.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(offset + i);
    return value;
}

TEST(ProgramImages, ButtonFacesAre63By39SixteenColourBitmapsForEveryState)
{
    for (ULONG state : {1000, 3000, 5000}) {
        // Three states of five buttons make 15 bitmaps, with ids from 1154 to 5158. The dialog
        // templates above use the ids 154 to 158 for Close, Default, Run, Find and Change.
        for (ULONG button = 154; button <= 158; ++button) {
            SCOPED_TRACE(state + button);
            const auto face = pm::res::LoadRaw(0, RT_BITMAP, state + button);
            ASSERT_TRUE(face.has_value());
            // The last field read below starts at byte 28 and is two bytes long, so 30 bytes are
            // the least that will do.
            ASSERT_GE(face->size(), 30u);
            EXPECT_EQ(std::string(face->begin(), face->begin() + 2), "BM");
            // The file header takes 14 bytes and the width stands 4 bytes into the header after
            // it, hence offset 18.
            EXPECT_EQ(LittleEndian(*face, 18, 4), 63u);  // BITMAPINFOHEADER width
            EXPECT_EQ(LittleEndian(*face, 22, 4), 39u);  // height, bottom-up
            EXPECT_EQ(LittleEndian(*face, 28, 2), 4u);   // bits per pixel: 16 colours
        }
    }
}

TEST(ProgramImages, IconIsA32By32Png)
{
    const auto icon = pm::res::LoadRaw(0, RT_POINTER, 256);
    ASSERT_TRUE(icon.has_value());
    // The height, the last field read, fills bytes 20 to 23.
    ASSERT_GE(icon->size(), 24u);
    // The first byte of a PNG file is not a letter, so the comparison starts at the second.
    EXPECT_EQ(std::string(icon->begin() + 1, icon->begin() + 4), "PNG");
    // PNG stores numbers high byte first, so the helper for bitmaps does not serve here. The top
    // byte is made unsigned before the shift by 24, which could overflow a signed int.
    auto bigEndian = [&](std::size_t offset) {
        return (std::uint32_t((*icon)[offset]) << 24) | ((*icon)[offset + 1] << 16) | ((*icon)[offset + 2] << 8) |
               (*icon)[offset + 3];
    };
    // The file starts with 8 signature bytes, then the first chunk's 4-byte length and 4-byte
    // name, which puts the width at 16 and the height at 20.
    EXPECT_EQ(bigEndian(16), 32u);  // IHDR width
    EXPECT_EQ(bigEndian(20), 32u);  // and height
}

}  // namespace
