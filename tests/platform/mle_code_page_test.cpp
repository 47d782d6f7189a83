// Code page 850 documents in the edit control: every byte comes back as it
// went in, the text holds the characters the bytes stand for, and a character
// without a byte in 850 is refused wherever it would come in, leaving the
// text as it was. Also DosQueryTextCp, which tells a file's code page.
#include "mle_test_fixture.h"

#include "pm/codepage.h"
#include "pm/dos.h"
#include "pm/dosfile.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace mle_test {
namespace {

// The last character the control refused, as its owner heard it.
ULONG refusedCharacter = 0;
PFNWP ownerProc = nullptr;

MRESULT RecordingOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == MLN_CHARREFUSED) refusedCharacter = LONGFROMMP(mp2);
    return ownerProc(hwnd, msg, mp1, mp2);
}

// Every byte value, and line ends of every kind, NUL and control bytes among them.
std::string AllBytes()
{
    std::string text;
    for (int byte = 0; byte < 256; ++byte) text.push_back(static_cast<char>(byte));
    return text + "\r\n\xc9\xcd\xbb\n\x82\r\xba\r\n\r\r\n\n\x1a\x1c\x7f\x00\xff" + std::string(1, '\0');
}

struct DropTarget : pm::MleWidget {
    using pm::MleWidget::dropEvent;
};

class MleCodePageTest : public MleTest {
protected:
    void SetUp() override
    {
        MleTest::SetUp();
        refusedCharacter = 0;
        ownerProc = WinSubclassWindow(owner_, RecordingOwner);
    }
    std::string Text() { return Widget()->allText().toStdString(); }
    void StartCp850(const std::string& bytes)
    {
        ASSERT_TRUE(Send(MLM_SETCODEPAGE, MPFROMLONG(CP_850)));
        Import(bytes);
        Send(MLM_RESETUNDO);
        Send(MLM_SETCHANGED, MPFROMSHORT(FALSE));
    }
};

TEST_F(MleCodePageTest, EveryByteComesBackWhateverTheChunks)
{
    const std::string bytes = AllBytes();
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
        SCOPED_TRACE(chunk);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        ASSERT_TRUE(Send(MLM_SETCODEPAGE, MPFROMLONG(CP_850)));
        Import(bytes, chunk);
        EXPECT_EQ(Export(chunk), bytes);
        EXPECT_EQ(Export(), bytes);
    }
    EXPECT_EQ(Send(MLM_QUERYCODEPAGE), CP_850);
}

// The characters of OS/2's accents and frames; ASCII, control bytes
// included, is itself.
TEST_F(MleCodePageTest, BytesAreShownAsTheirCharacters)
{
    StartCp850("\x82t\x82 \xc9\xcd\xbb \xd5 \x9f\x1a\x7f");
    EXPECT_EQ(Text(), "\xc3\xa9t\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xc4\xb1 \xc6\x92\x1a\x7f");
    // A character is one insertion point, whatever its bytes.
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 13u);
    Select(4, 7);
    EXPECT_EQ(SelectedText(), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
}

TEST_F(MleCodePageTest, TypedCharactersGoOutAsTheirBytes)
{
    StartCp850("say 'x'\r\n");
    Select(5, 6);
    Type(QString::fromUtf8("\xc3\xa9\xe2\x95\x90\xc3\x9f"));  // é ═ ß
    EXPECT_EQ(Export(), "say '\x82\xcd\xe1'\r\n");
    EXPECT_EQ(refusedCharacter, 0u);
}

// Refused before anything changes: the selection the character would have
// replaced is still there, and the undo step is the one before.
TEST_F(MleCodePageTest, ACharacterWithoutAByteIsRefusedEverywhere)
{
    const std::string bytes = "say '\x82'\r\nexit\r\n";
    StartCp850(bytes);
    Select(0, 3);
    Type(QString::fromUtf8("\xe2\x82\xac"));  // €
    EXPECT_EQ(refusedCharacter, 0x20acu);
    EXPECT_EQ(Export(), bytes);
    EXPECT_EQ(SelectedText(), "say");
    EXPECT_EQ(LOUSHORT(Send(MLM_QUERYUNDO)), 0u);

    refusedCharacter = 0;
    EXPECT_EQ(Send(MLM_INSERT, MPFROMP(const_cast<char*>("a\xe2\x80\x94"))), 0u);  // an em dash
    EXPECT_EQ(refusedCharacter, 0x2014u);

    refusedCharacter = 0;
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_FALSE(Send(MLM_PASTE));
    EXPECT_EQ(refusedCharacter, 0x1f600u);

    refusedCharacter = 0;
    char find[] = "exit";
    char replace[] = "\xce\xbb";  // λ
    MLE_SEARCHDATA search{28, find, replace, 4, 2, 0, -1, 0};
    EXPECT_FALSE(Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), &search));
    EXPECT_EQ(refusedCharacter, 0x3bbu);

    WinSetWindowText(mle_, "\xe2\x82\xac");
    EXPECT_EQ(Export(), bytes);
}

// Text dropped from another program meets the same check; text that fits
// is dropped as ever.
TEST_F(MleCodePageTest, DroppedTextIsCheckedToo)
{
    StartCp850("x\r\n");
    auto drop = [this](const char* utf8) {
        QMimeData mime;
        mime.setText(QString::fromUtf8(utf8));
        QDropEvent event(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Qt hands a drop only to the target of a drag it runs itself; the
        // widget's own handler is what the drop of another program reaches.
        (Widget()->*(&DropTarget::dropEvent))(&event);
        PmPumpMessages();
    };
    drop("\xe2\x82\xac");
    EXPECT_EQ(refusedCharacter, 0x20acu);
    EXPECT_EQ(Export(), "x\r\n");
    EXPECT_FALSE(Send(MLM_QUERYCHANGED));
    refusedCharacter = 0;
    drop("\xc3\xa9");
    EXPECT_EQ(refusedCharacter, 0u);
    EXPECT_EQ(Export(), "\x82x\r\n");
}

TEST_F(MleCodePageTest, UndoAndRedoKeepTheBytes)
{
    StartCp850("a\xc9" "b\r\n");
    Select(1, 2);
    Type(QString::fromUtf8("\xc3\xa4"));  // ä
    EXPECT_EQ(Export(), "a\x84" "b\r\n");
    EXPECT_TRUE(Send(MLM_UNDO));
    EXPECT_EQ(Export(), "a\xc9" "b\r\n");
    EXPECT_TRUE(Send(MLM_UNDO));
    EXPECT_EQ(Export(), "a\x84" "b\r\n");
}

TEST_F(MleCodePageTest, ADocumentBecomesCp850OnlyWhenItsTextFits)
{
    Send(MLM_INSERT, MPFROMP(const_cast<char*>("\xe2\x82\xac")));
    EXPECT_FALSE(Send(MLM_SETCODEPAGE, MPFROMLONG(CP_850)));
    EXPECT_EQ(Send(MLM_QUERYCODEPAGE), CP_UTF8);
    EXPECT_FALSE(Send(MLM_SETCODEPAGE, MPFROMLONG(437)));
    Select(0, 1);
    Send(MLM_INSERT, MPFROMP(const_cast<char*>("\xc3\xa9")));
    EXPECT_TRUE(Send(MLM_SETCODEPAGE, MPFROMLONG(CP_850)));
    EXPECT_EQ(Export(), "\x82");
    // The step would have put the euro sign back.
    EXPECT_EQ(LOUSHORT(Send(MLM_QUERYUNDO)), 0u);
    // Anything code page 850 holds, UTF-8 holds too: the step stays.
    Send(MLM_INSERT, MPFROMP(const_cast<char*>("x")));
    EXPECT_TRUE(Send(MLM_SETCODEPAGE, MPFROMLONG(CP_UTF8)));
    EXPECT_NE(LOUSHORT(Send(MLM_QUERYUNDO)), 0u);
    EXPECT_EQ(Export(), "\xc3\xa9x");
}

// A file of the other code page, put into a document.
TEST_F(MleCodePageTest, ImportsReadInAnotherCodePage)
{
    EXPECT_TRUE(Send(MLM_SETIMPORTCP, MPFROMLONG(CP_850)));
    Import("\x82\xcd\r\n", 1);
    EXPECT_EQ(Send(MLM_QUERYCODEPAGE), CP_UTF8);
    EXPECT_EQ(Export(), "\xc3\xa9\xe2\x95\x90\r\n");

    Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
    Send(MLM_CLEAR);
    StartCp850("x");
    EXPECT_TRUE(Send(MLM_SETIMPORTCP, MPFROMLONG(CP_UTF8)));
    // Cut inside its characters by every chunk size.
    Import("\xc3\xa9\xe2\x95\x90", 1, 1);
    EXPECT_EQ(Export(), "x\x82\xcd");
    std::string euro = "\xe2\x82\xac";
    IPT point = -1;
    Send(MLM_SETIMPORTEXPORT, euro.data(), MPFROMLONG(3));
    EXPECT_EQ(Send(MLM_IMPORT, &point, MPFROMLONG(3)), 0u);
    EXPECT_EQ(refusedCharacter, 0x20acu);
    EXPECT_EQ(Export(), "x\x82\xcd");
}

// A UTF-8 document is as it always was: invalid bytes stay.
TEST_F(MleCodePageTest, Utf8DocumentsKeepBytesThatAreNotUtf8)
{
    const std::string bytes = AllBytes();
    Import(bytes, 5);
    EXPECT_EQ(Export(), bytes);
    Type(QString::fromUtf8("\xe2\x82\xac"));
    EXPECT_EQ(refusedCharacter, 0u);
}

struct TextFile {
    const char* name;
    std::string bytes;
    ULONG codePage;
    BOOL fits;
};

// A character across the 1 MiB blocks the file is read in.
std::string AcrossBlocks(const std::string& character)
{
    return std::string((1 << 20) - 1, 'x') + character + "y";
}

TEST(DosQueryTextCp, TellsTheCodePageOfAFile)
{
    const std::vector<TextFile> files{
        {"Empty", "", CP_UTF8, TRUE},
        {"Ascii", "say 'hi'\r\n\x1a", CP_UTF8, TRUE},
        {"Utf8InCp850", "caf\xc3\xa9 \xe2\x95\x94", CP_UTF8, TRUE},
        {"Utf8OutsideCp850", "\xe2\x82\xac", CP_UTF8, FALSE},
        {"Cp850Accents", "caf\x82", CP_850, TRUE},
        {"Cp850LooksAlmostUtf8", "\xc3\xa9\xc3", CP_850, TRUE},
        {"Overlong", "\xc0\xaf", CP_850, TRUE},
        {"Surrogate", "\xed\xa0\x80", CP_850, TRUE},
        {"FitsAcrossBlocks", AcrossBlocks("\xe2\x95\x94"), CP_UTF8, TRUE},
        {"EuroAcrossBlocks", AcrossBlocks("\xe2\x82\xac"), CP_UTF8, FALSE},
        {"CutAtTheEnd", std::string(1 << 20, 'x') + "\xe2\x82", CP_850, TRUE},
    };
    char path[] = "/tmp/textcpXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const TextFile& file : files) {
        SCOPED_TRACE(file.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "NOTE" << file.bytes;
        HFILE handle;
        ULONG action;
        ASSERT_EQ(DosOpen(path, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                          OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr),
                  NO_ERROR);
        // The text after a note read first, as a kept text is.
        char note[4];
        ULONG read = 0;
        ASSERT_EQ(DosRead(handle, note, 4, &read), NO_ERROR);
        ULONG codePage = 0;
        BOOL fits = 2;
        EXPECT_EQ(DosQueryTextCp(handle, static_cast<ULONG>(file.bytes.size()), &codePage, &fits), NO_ERROR);
        EXPECT_EQ(codePage, file.codePage);
        EXPECT_EQ(fits, file.fits);
        // The pointer stays where it was.
        char first = 0;
        ASSERT_EQ(DosRead(handle, &first, 1, &read), NO_ERROR);
        EXPECT_EQ(read, file.bytes.empty() ? 0u : 1u);
        if (!file.bytes.empty()) EXPECT_EQ(first, file.bytes[0]);
        DosClose(handle);
    }
    unlink(path);

    // A pipe has no size and no place to look from: nothing to read, UTF-8.
    HFILE readEnd;
    HFILE writeEnd;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 4096), NO_ERROR);
    ULONG codePage = 0;
    EXPECT_EQ(DosQueryTextCp(readEnd, 0, &codePage, nullptr), NO_ERROR);
    EXPECT_EQ(codePage, CP_UTF8);
    DosClose(readEnd);
    DosClose(writeEnd);
}

}  // namespace
}  // namespace mle_test
