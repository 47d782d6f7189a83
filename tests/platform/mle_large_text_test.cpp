// What the control does to stay fast with large texts must not show: an
// ASCII text does without Scintilla's character index until other bytes come
// in, and a CR that ends an import chunk is held without a marker until the
// next chunk or change tells what it was.
#include "mle_test_fixture.h"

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

}  // namespace
}  // namespace mle_test
