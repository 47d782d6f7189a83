// The Edit menu's Undo and clipboard commands and the statement templates of
// the Rexx and RexxUtil menus, sent as the menu sends them.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "editing/EditCommands.h"
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>
#include <vector>

namespace {

// The lines stand here without line ends; Lines adds them, so one row serves both the CR LF and
// the LF run.
struct TemplateCase {
    USHORT command;
    std::vector<std::string> lines;
};

// Must stay above kTemplates, whose initialiser reads it: globals of one source file are built in
// the order they are defined. A star line of the comment block is 1 + 75 + 1 = 77 characters,
// while its middle line is 3 + 71 + 2 = 76, counting the leading space.
const std::string kStars(75, '*');

// Every template command with the lines it inserts, each followed by a line break.
const std::vector<TemplateCase> kTemplates = {
    {701, {"IF value = 0 THEN DO", "END", "ELSE DO", "END"}},
    {702, {"SELECT", "\tWHEN value = 0 THEN", "\tOTHERWISE", "END"}},
    {703, {"DO i=1 TO value BY 1", "END"}},
    {704, {"DO UNTIL value > 0", "END"}},
    {705, {"DO WHILE value > 0", "END"}},
    {706, {"procnaam:  PROCEDURE expose values", "", "RETURN(0)"}},
    {707, {"/" + kStars + "\\", " **" + std::string(71, ' ') + "**", "\\" + kStars + "/"}},
    {761, {"PARSE ARG"}},
    {762, {"PARSE UPPER ARG"}},
    {763, {"PARSE PULL"}},
    {764, {"PARSE UPPER PULL"}},
    {767, {"SIGNAL ON ERROR NAME"}},
    {768, {"SIGNAL ON FAILURE NAME"}},
    {769, {"SIGNAL ON HALT NAME"}},
    {770, {"SIGNAL ON NOVALUE NAME"}},
    {771, {"SIGNAL ON SYNTAX NAME"}},
    {772, {"SIGNAL ON NOTREADY NAME"}},
    {774, {"SIGNAL OFF ERROR"}},
    {775, {"SIGNAL OFF FAILURE"}},
    {776, {"SIGNAL OFF HALT"}},
    {777, {"SIGNAL OFF NOVALUE"}},
    {778, {"SIGNAL OFF SYNTAX"}},
    {779, {"SIGNAL OFF NOTREADY"}},
    {781, {"TRACE ALL"}},
    {782, {"TRACE COMMANDS"}},
    {783, {"TRACE ERROR"}},
    {784, {"TRACE FAILURE"}},
    {785, {"TRACE INTERMEDIATES"}},
    {786, {"TRACE LABELS"}},
    {787, {"TRACE NORMAL"}},
    {788, {"TRACE OFF"}},
    {789, {"TRACE RESULTS"}},
    {801, {"CALL RxFuncAdd 'SysLoadFuncs' , 'RexxUtil' , 'SysLoadFuncs'", "CALL SysLoadFuncs"}},
    {802, {"CALL SysDropFuncs"}},
    {803, {"CALL SysCls"}},
    {804, {"pos = SysCurPos(row, col)"}},
    {805, {"CALL SysCurState state"}},
    {806, {"info = SysDriveInfo(drive)"}},
    {807, {"map = SysDriveMap(drive, opt)"}},
    {808, {"rc = SysFileDelete(file)"}},
    {809, {"rc =  SysFileTree(filespec, stem, options, tattrib, nattrib)"}},
    {810, {"CALL SysFileSearch target, file, stem, options"}},
    {811, {"result = SysGetEA(file, name, variable)"}},
    {812, {"result = SysPutEA(file, name, value)"}},
    {813, {"rc = SysMkDir(dir)"}},
    {814, {"rc = SysRmDir(dir)"}},
    {815, {"CALL SysSleep duration"}},
    {816, {"result = SysSetIcon(filename, iconfilename)"}},
    {817, {"filespec = SysSearchPath(path, filename)"}},
    {818, {"key = SysGetKey(opt)"}},
    {851, {"result = SysIni(inifile, app, key, val)"}},
    {852, {"result = SysIni(inifile, app, key)"}},
    {853, {"result = SysIni(inifile, app, key, 'DELETE:')"}},
};

// Joins the first count lines and puts lineEnd after each, the last one included. A count of 0
// gives an empty string. count must not exceed lines.size(), since the index is not checked.
std::string Lines(const std::vector<std::string>& lines, const std::string& lineEnd, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i] + lineEnd;
    return text;
}

class EditCommandsTest : public AppFixture {
protected:
    // GoogleTest calls only this override, so the fixture's own clean-up has to be called from
    // here.
    void TearDown() override
    {
        AppFixture::TearDown();
        ForgetDocumentAndSearch();
    }
    // Gives the test a titled document, so a later Save (110) writes to Path() without a file
    // dialog. A failed ASSERT_NE returns from this helper only; the calling test runs on.
    void StartWith(const std::string& text)
    {
        WriteFile(Path(), text);
        StartProgram(Path());
        ASSERT_NE(hwndEdit, 0u);
    }
    std::string Path() const { return folder + "/proc.cmd"; }
    void Insert(const char* text) { WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text), nullptr); }
    ULONG UndoState() const { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)); }
};

// Each template once in a CR LF and once in an LF document: its lines end as
// the document's do, and Undo takes the insertion back in one step (of the
// comment block's three insertions, the last).
TEST_F(EditCommandsTest, EveryTemplateInsertsItsExactLinesWithTheDocumentsLineEnds)
{
    // The list holds plain C strings; copying each into a std::string is what lets the + below
    // join it to a literal.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF document" : "CR LF document");
        const std::string base = "say 1" + lineEnd;
        StartWith(base);
        for (const TemplateCase& row : kTemplates) {
            SCOPED_TRACE(row.command);
            // At the start of each row the text is just base, so end is both where the template
            // goes in and where the clearing below starts.
            const IPT end = TextLength();
            SelectText(end, end);
            Command(row.command);
            EXPECT_EQ(EditText(), base + Lines(row.lines, lineEnd, row.lines.size()));
            Command(201);
            // For 707 Undo removes only the closing star line, so the first two of its three lines
            // remain. For every other row nothing of the template may be left.
            const std::size_t kept = row.command == 707 ? 2 : 0;
            EXPECT_EQ(EditText(), base + Lines(row.lines, lineEnd, kept));
            // Removes what Undo left, the two lines of 707 for instance. Without this the next
            // row's comparison with base would fail.
            SelectText(end, TextLength());
            WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
        }
        // A save keeps the file's line ends uniform.
        Command(701);
        // The save also clears the changed mark, so StopProgram does not bring up the question
        // about unsaved text, which no script here would answer.
        Command(110);
        // Row 0 has to remain the 701 template, and 4 is its number of lines; reordering the table
        // breaks this check.
        EXPECT_EQ(ReadFile(Path()), base + Lines(kTemplates[0].lines, lineEnd, 4));
        StopProgram();
    }
}

TEST_F(EditCommandsTest, ATemplateReplacesTheSelectionAsOneUndoStep)
{
    StartWith("say word here\r\n");
    // Offsets 4 to 8 cover "word". The blanks on both sides stay, and as the template's last line
    // has its own line end, " here" moves to a line of its own.
    SelectText(4, 8);
    Command(701);
    EXPECT_EQ(EditText(), "say IF value = 0 THEN DO\r\nEND\r\nELSE DO\r\nEND\r\n here\r\n");
    // The low word is 1 and the high word names the message of the step. One MLM_INSERT over the
    // selection covers both the removal and the new text, so a single Undo brings "word" back.
    EXPECT_EQ(UndoState(), MAKELONG(1, static_cast<USHORT>(MLM_INSERT)));
    Command(201);
    EXPECT_EQ(EditText(), "say word here\r\n");
    Command(201);  // and again: redone
    EXPECT_EQ(EditText(), "say IF value = 0 THEN DO\r\nEND\r\nELSE DO\r\nEND\r\n here\r\n");
}

TEST_F(EditCommandsTest, AStringThatCannotBeLoadedGivesMessageThreeAndInsertsNothing)
{
    StartWith("say 1\r\n");
    ModalScript script;
    // The answer is queued before the call, because a message box does not return to its caller
    // until it is answered. finished() then shows that the box really came up.
    script.onMessageBox().expectTitle("Quillet").expectText("Cannot load string from resource file.").answer(MBID_OK);
    InsertTemplate(9999);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "say 1\r\n");
}

// The control keeps no step after loading, so Undo is refused: the box sounds
// the alarm although the user's beep setting is off.
TEST_F(EditCommandsTest, RefusedUndoShowsMessageTwelveWithTheAlarm)
{
    StartWith("say 1\r\n");
    ASSERT_EQ(beepEnabled, 0u);
    // The counter may already stand above zero, so the test compares against its value before the
    // Undo.
    const ULONG alarms = PmQueryAlarmCount(WA_ERROR);
    ModalScript script;
    script.onMessageBox().expectTitle("").expectText("Undo failed.").expectStyle(MB_OK | MB_ICONHAND).answer(MBID_OK);
    Command(201);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(PmQueryAlarmCount(WA_ERROR), alarms + 1);
    EXPECT_EQ(EditText(), "say 1\r\n");
}

// The colour dialog sets a colour on the control and in foreColor or
// backColor; Undo and its redo keep the variables equal to the screen.
TEST_F(EditCommandsTest, UndoOfAColourStepKeepsTheStoredColoursEqualToTheScreen)
{
    StartWith("say 1\r\n");
    struct Case {
        ULONG setMessage;
        ULONG queryMessage;
        // A reference, so writing through a case changes foreColor or backColor itself.
        LONG& variable;
        LONG before;
    } cases[] = {
        {MLM_SETTEXTCOLOR, MLM_QUERYTEXTCOLOR, foreColor, CLR_BLACK},
        {MLM_SETBACKCOLOR, MLM_QUERYBACKCOLOR, backColor, CLR_WHITE},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.setMessage);
        ASSERT_EQ(c.variable, c.before);
        WinSendMsg(hwndEdit, c.setMessage, MPFROMLONG(static_cast<ULONG>(CLR_DARKBLUE)), nullptr);
        // The test does the dialog's part here: control and variable both hold dark blue before
        // Undo, which must then take both back.
        c.variable = CLR_DARKBLUE;
        Command(201);
        EXPECT_EQ(c.variable, c.before);
        // Colours are signed and may be negative, as CLR_BLACK and CLR_WHITE are in PM, so the
        // unsigned reply is cast before it is compared.
        EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, c.queryMessage, nullptr, nullptr))), c.before);
        Command(201);
        EXPECT_EQ(c.variable, CLR_DARKBLUE);
        EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, c.queryMessage, nullptr, nullptr))), CLR_DARKBLUE);
    }
}

TEST_F(EditCommandsTest, CutCopyPasteAndClearWorkOnTheSelectionAndTheClipboard)
{
    StartWith("say hello\r\n");
    // The clipboard belongs to the whole application, and text left by an earlier test could make
    // the first check pass by chance.
    QGuiApplication::clipboard()->clear();
    SelectText(4, 9);
    Command(203);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello");
    EXPECT_EQ(EditText(), "say hello\r\n");
    // Cut relies on Copy having left "hello" selected; nothing selects it again in between.
    Command(202);
    EXPECT_EQ(EditText(), "say \r\n");
    SelectText(0, 0);
    Command(204);
    EXPECT_EQ(EditText(), "hellosay \r\n");
    // Selects the five characters just pasted, so Clear brings back the text as it was after Cut.
    SelectText(0, 5);
    Command(205);
    EXPECT_EQ(EditText(), "say \r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello") << "Clear leaves the clipboard";
}

// What other programs put on the clipboard comes in with the document's own
// line ends; what Quillet puts there has LF line ends.
TEST_F(EditCommandsTest, ClipboardTextTakesTheDocumentsLineEndsAndLeavesWithLf)
{
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF document" : "CR LF document");
        StartWith("say 1" + lineEnd);
        // Holds a CR LF pair, a lone LF and a lone CR. Each must become one line end, so the pair
        // may not turn into two.
        QGuiApplication::clipboard()->setText("a\r\nb\nc\rd");
        SelectText(0, 0);
        Command(204);
        const std::string pasted = "a" + lineEnd + "b" + lineEnd + "c" + lineEnd + "d";
        EXPECT_EQ(EditText(), pasted + "say 1" + lineEnd);
        SelectText(0, TextLength());
        Command(203);
        // "d" has no line end of its own and therefore runs into "say 1".
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a\nb\nc\ndsay 1\n");
        // The paste marked the document as changed. Resetting the mark lets StopProgram end
        // without the question about saving.
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        StopProgram();
    }
}

}  // namespace
