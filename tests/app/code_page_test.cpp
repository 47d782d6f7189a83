// Procedures written on OS/2, in code page 850, opened, edited and saved as
// the user does: keys to the focused control, commands from the menu, the
// real file dialog and message boxes. A UTF-8 file stays UTF-8.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "editing/SearchCommands.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/codepage.h"
#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>

namespace {

// A procedure as an OS/2 editor wrote it: accents, a box of frame
// characters, mixed line ends, a tab, a control byte and a NUL.
const std::string os2Procedure = std::string("/* \xc9\xcd\xcd\xcd\xbb Gr\x81\xe1" "e */\r\n"
                                             "say 'caf\x82 \xba\xb3'\r\n"
                                             "\tsay '\x1a'\n") +
                                 std::string("exit \0\r\n", 8) + std::string("\xc8\xcd\xbc\r", 4);

const std::string refusedEuro =
    "This procedure is written in code page 850, which has no character \xe2\x82\xac (U+20AC). "
    "The text was left as it was.";

ULONG CodePage() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCODEPAGE, nullptr, nullptr)); }
bool Changed() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0; }

void SendKeyToFocus(int key, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    PmPumpMessages();
}

void TypeToFocus(const char* utf8)
{
    for (const QChar character : QString::fromUtf8(utf8)) SendKeyToFocus(character.unicode(), QString(character));
}

class CodePageTest : public AppFixture {
protected:
    void TearDown() override
    {
        AppFixture::TearDown();
        replaceText[0] = '\0';
        ForgetDocumentAndSearch();
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    void StartWith(const std::string& name, const std::string& bytes)
    {
        WriteFile(Path(name), bytes);
        StartProgram(Path(name));
        WinSetFocus(HWND_DESKTOP, hwndEdit);
        PmPumpMessages();
    }

    static void Choose(ModalScript& script, const std::string& title, const std::string& path)
    {
        script.onDialog(100).expectTitle(title).setText(DID_FILENAME_ED, path).press(DID_OK_PB);
    }

    void Import(const std::string& path, ModalScript& script)
    {
        Choose(script, "Open File", path);
        Command(103);
        EXPECT_TRUE(script.finished());
    }
};

TEST_F(CodePageTest, AnOs2ProcedureIsShownAsWrittenAndSavedWithEveryOtherByteUnchanged)
{
    StartWith("os2.cmd", os2Procedure);
    EXPECT_EQ(CodePage(), CP_850);
    EXPECT_FALSE(Changed());
    // The frame and the accents are characters, one insertion point each.
    SelectText(3, 14);
    EXPECT_EQ(SelectedText(), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97 Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ(TextLength(), 52);

    // An accent typed over "caf\x82"'s last letter, a frame character after it.
    SelectText(26, 27);
    TypeToFocus("\xc3\xa8\xe2\x95\x91");  // è ║
    EXPECT_TRUE(Changed());
    Command(110);
    std::string expected = os2Procedure;
    expected.replace(expected.find('\x82'), 1, "\x8a\xba");
    EXPECT_EQ(ReadFile(Path("os2.cmd")), expected);
    EXPECT_FALSE(Changed());
}

TEST_F(CodePageTest, ACharacterThatCodePage850CannotHoldIsRefusedWithAMessage)
{
    StartWith("os2.cmd", os2Procedure);
    SelectText(4, 7);
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText(refusedEuro).answer(MBID_OK);
    TypeToFocus("\xe2\x82\xac");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), os2Procedure);
    EXPECT_FALSE(Changed());
    // The selection it would have replaced is still there.
    EXPECT_EQ(SelectedText(), "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90");
}

// Search works on the characters, whatever bytes they are on the disk.
TEST_F(CodePageTest, SearchFindsTheCharacters)
{
    StartWith("os2.cmd", os2Procedure);
    char find[] = "caf\xc3\xa9";
    MLE_SEARCHDATA search{28, find, nullptr, 0, 0, 0, -1, 0};
    ASSERT_TRUE(WinSendMsg(hwndEdit, MLM_SEARCH, MPFROMLONG(MLFSEARCH_SELECTMATCH), MPFROMP(&search)));
    EXPECT_EQ(search.iptStart, 23);
    EXPECT_EQ(search.cchFound, 4);
}

// Change All with the question: Yes to a replacement that the code page
// cannot hold is refused with the message, and the questions end there
// rather than coming back to the same match.
TEST_F(CodePageTest, AReplacementThatCodePage850CannotHoldIsRefused)
{
    const std::string text = "say 1\r\nsay '\x82'\r\n";
    StartWith("os2.cmd", text);
    ModalScript script;
    script.onDialog(1600).run([](HWND dialog) {
        WinSetDlgItemText(dialog, 101, "say");
        WinSetDlgItemText(dialog, 102, "\xe2\x82\xac");
        for (USHORT option : {104, 105})  // the question, Change All
            if (SHORT1FROMMR(WinSendDlgItemMsg(dialog, option, BM_QUERYCHECK, nullptr, nullptr)) != 1)
                PmPressButton(WinWindowFromID(dialog, option));
        PmPressButton(WinWindowFromID(dialog, 109));  // the entire text
    }).press(158);  // Change
    script.onMessageBox().expectTitle("Replace").expectText("Replace this occurence of 'say'?").answer(MBID_YES);
    script.onMessageBox().expectTitle("Quillet").expectText(refusedEuro).answer(MBID_OK);
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), text);
    EXPECT_FALSE(Changed());
}

TEST_F(CodePageTest, AUtf8FileStaysUtf8)
{
    const std::string utf8 = "/* Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac */\r\nsay 1\r\n";
    StartWith("utf8.cmd", utf8);
    EXPECT_EQ(CodePage(), CP_UTF8);
    SelectText(0, 0);
    TypeToFocus("\xe2\x82\xac");
    Command(110);
    EXPECT_EQ(ReadFile(Path("utf8.cmd")), "\xe2\x82\xac" + utf8);
}

// Save As writes the text in the code page it came in; New starts in UTF-8.
TEST_F(CodePageTest, SaveAsKeepsTheCodePageAndNewStartsInUtf8)
{
    StartWith("os2.cmd", os2Procedure);
    {
        ModalScript script;
        Choose(script, "Save File", Path("copy.cmd"));
        Command(111);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(Path("copy.cmd")), os2Procedure);
    EXPECT_EQ(CodePage(), CP_850);
    Command(101);
    EXPECT_EQ(CodePage(), CP_UTF8);
    TypeToFocus("\xc3\xa9");
    {
        ModalScript script;
        Choose(script, "Save File", Path("new.cmd"));
        Command(110);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(Path("new.cmd")), "\xc3\xa9");
}

// Import reads a file in its own code page and the document keeps its own:
// code page 850 text comes into a UTF-8 document as its characters...
TEST_F(CodePageTest, ImportIntoAUtf8DocumentKeepsItUtf8)
{
    WriteFile(Path("os2part.cmd"), "\xc9\xcd\xbb\r\n");
    StartWith("utf8.cmd", "say 1\r\n");
    {
        ModalScript script;
        Import(Path("os2part.cmd"), script);
    }
    EXPECT_EQ(CodePage(), CP_UTF8);
    EXPECT_EQ(EditText(), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\nsay 1\r\n");
    Command(110);
    EXPECT_EQ(ReadFile(Path("utf8.cmd")), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\nsay 1\r\n");
}

// ...and UTF-8 comes into a code page 850 document only when 850 can hold
// every character of it.
TEST_F(CodePageTest, ImportIntoACp850DocumentKeepsItCp850)
{
    WriteFile(Path("fits.cmd"), "\xc3\xa9\r\n");
    WriteFile(Path("euro.cmd"), "say '\xe2\x82\xac'\r\n");
    StartWith("os2.cmd", "say '\x82'\r\n");
    {
        ModalScript script;
        Import(Path("fits.cmd"), script);
    }
    EXPECT_EQ(CodePage(), CP_850);
    EXPECT_EQ(EditText(), "\x82\r\nsay '\x82'\r\n");

    const std::string before = EditText();
    {
        ModalScript script;
        Choose(script, "Open File", Path("euro.cmd"));
        script.onMessageBox()
            .expectTitle("Quillet")
            .expectText(Path("euro.cmd") +
                        " holds characters that code page 850, in which this procedure is written, has no place "
                        "for. Nothing was imported.")
            .answer(MBID_OK);
        Command(103);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), before);
    EXPECT_EQ(CodePage(), CP_850);
}

}  // namespace
