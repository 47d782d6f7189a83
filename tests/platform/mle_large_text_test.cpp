// What the control does to stay fast with large texts must not show: an
// ASCII text does without Scintilla's character index until other bytes come
// in, and a CR that ends an import chunk is held without a marker until the
// next chunk or change tells what it was.
#include "mle_test_fixture.h"

#include <algorithm>

namespace mle_test {
namespace {

class MleLargeTextTest : public MleTest {
protected:
    void ClearAll() const
    {
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
    }
};

TEST_F(MleLargeTextTest, InsertionPointsCountCharactersOnceTextIsNoLongerAscii)
{
    Import("say 1\r\nsay 2\r\n", 5);
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 12u);

    // Typed through Scintilla, not through a message of ours.
    Select(5, 5);
    Type(QString::fromUtf8("\xc3\xa9\xe2\x82\xac"));
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 14u);
    Select(8, 13);
    EXPECT_EQ(SelectedText(), "say 2");
    Select(4, 7);
    EXPECT_EQ(SelectedText(), "1\xc3\xa9\xe2\x82\xac");

    // An emptied text counts as it did before.
    ClearAll();
    const IPT end = Import("abc\r\ndef");
    EXPECT_EQ(end, 7);
    Select(4, 7);
    EXPECT_EQ(SelectedText(), "def");
}

enum class After { Nothing, ChunkWithoutLf, ChunkWithLf, InsertBefore, DeleteLineBreakBefore, ChangeThenLf, UndoAndRedo };

struct HeldCrCase {
    const char* name;
    After after;
    std::string expected;
    ULONG lines;
};

TEST_F(MleLargeTextTest, ACrEndingAnImportIsACrUnlessAnLfFollowsAtOnce)
{
    const std::vector<HeldCrCase> cases{
        {"ExportedAsIs", After::Nothing, "a\r\nb\r", 3},
        {"NextChunkWithoutLf", After::ChunkWithoutLf, "a\r\nb\rc", 3},
        {"NextChunkWithLf", After::ChunkWithLf, "a\r\nb\r\nc", 3},
        {"InsertBefore", After::InsertBefore, "x\r\na\r\nb\r", 4},
        {"DeleteLineBreakBefore", After::DeleteLineBreakBefore, "ab\r", 2},
        // A change in between: the LF is a line break of its own.
        {"ChangeThenLf", After::ChangeThenLf, "\r\nb\r\n", 4},
        {"UndoAndRedo", After::UndoAndRedo, "a\r\nb\r", 3},
    };
    for (const HeldCrCase& heldCr : cases) {
        SCOPED_TRACE(heldCr.name);
        ClearAll();
        const IPT end = Import("a\r\nb\r", 5);
        switch (heldCr.after) {
        case After::Nothing:
            break;
        case After::ChunkWithoutLf:
            Import("c", 4096, end);
            break;
        case After::ChunkWithLf:
            Import("\nc", 4096, end);
            break;
        case After::InsertBefore:
            Select(0, 0);
            Send(MLM_INSERT, const_cast<char*>("x\r"));
            break;
        case After::DeleteLineBreakBefore:
            Select(1, 2);
            Send(MLM_CLEAR);
            break;
        case After::ChangeThenLf:
            Select(0, 1);
            Send(MLM_CLEAR);
            Import("\n", 4096, end - 1);
            break;
        case After::UndoAndRedo:
            Send(MLM_UNDO);
            EXPECT_EQ(Export(), "");
            Send(MLM_UNDO);
            break;
        }
        EXPECT_EQ(Export(), heldCr.expected);
        EXPECT_EQ(Export(1), heldCr.expected);
        EXPECT_EQ(Send(MLM_QUERYLINECOUNT), heldCr.lines);
    }
}

// A line longer than a piece is shown in pieces, which must not show in what
// the control gives out: bytes, lengths, line counts, insertion points, the
// selected text, keys that delete, undo.
struct LongLineCase {
    const char* name;
    std::string text;
};

std::string LongLine(std::size_t bytes, const std::string& unit)
{
    std::string text;
    while (text.size() < bytes)
        text += unit;
    return text;
}

TEST_F(MleLargeTextTest, ALineLongerThanAPieceLooksAsOneLine)
{
    const std::vector<LongLineCase> cases{
        {"Ascii", "say 1\r\n" + LongLine(70000, "abcdefghij") + "\r\nsay 2\r\n"},
        // Multibyte characters straddle every piece boundary somewhere.
        {"Utf8", LongLine(50000, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") + "\n"},
        {"InvalidBytes", LongLine(40000, "\xe2\x82x\xff\x80")},
        {"LastLine", "x\r\n" + LongLine(40000, "0123456789")},
    };
    for (const LongLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAll();
        Import(c.text);
        EXPECT_EQ(Export(), c.text);
        EXPECT_EQ(Export(7), c.text);
        // Counted as if in one piece.
        const QString characters = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
        const std::size_t breaks = static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), '\n'));
        EXPECT_EQ(Send(MLM_QUERYLINECOUNT), breaks + 1);
        if (c.name != std::string("InvalidBytes"))
            EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), static_cast<ULONG>(characters.toUcs4().size()) - std::count(c.text.begin(), c.text.end(), '\r'));
        // Every insertion point comes back as itself.
        const IPT length = static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH));
        for (IPT point = 0; point <= length; point += 997) {
            Select(point, point);
            EXPECT_EQ(static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL))), point);
        }
    }
}

TEST_F(MleLargeTextTest, KeysAndUndoTreatAPieceBoundaryAsNothing)
{
    const std::string line = LongLine(40000, "0123456789");
    Import(line);
    // The first boundary lies where the first piece ends: Down from the
    // line's start reaches the second piece's start.
    Select(0, 0);
    PressKey(Qt::Key_Down);
    const IPT boundary = static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)));
    ASSERT_GT(boundary, 0);
    ASSERT_LT(boundary, static_cast<IPT>(line.size()));

    Select(boundary - 3, boundary + 3);
    EXPECT_EQ(SelectedText(), line.substr(static_cast<std::size_t>(boundary) - 3, 6));

    std::string expected = line;
    Select(boundary, boundary);
    PressKey(Qt::Key_Delete);
    expected.erase(static_cast<std::size_t>(boundary), 1);
    EXPECT_EQ(Export(), expected);
    // Backspace at the start of the second piece.
    Select(boundary, boundary);
    PressKey(Qt::Key_Backspace);
    expected.erase(static_cast<std::size_t>(boundary) - 1, 1);
    EXPECT_EQ(Export(), expected);
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), expected.size());

    // A deletion across the boundary, undone and redone.
    Select(boundary - 5, boundary + 5);
    Send(MLM_CLEAR);
    const std::string cleared = expected.substr(0, static_cast<std::size_t>(boundary) - 5) +
                                expected.substr(static_cast<std::size_t>(boundary) + 5);
    EXPECT_EQ(Export(), cleared);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), expected);
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 1u);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), cleared);
}

}  // namespace
}  // namespace mle_test
