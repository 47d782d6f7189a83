// A line longer than a piece is one line to everything the control does: a
// search finds a match wherever the pieces part it, Home and End reach the
// line's own ends, a copy and an export give the line as it is, and a line
// typed past a piece is cut as one imported is.
#include "mle_test_fixture.h"

#include <QClipboard>

#include <cstring>

namespace mle_test {
namespace {

constexpr std::size_t kPiece = 4096;
const std::string kBefore = "say 1\r\n";  // six insertion points
const std::string kAfter = "\r\nsay 2\r\n";
constexpr IPT kLineStart = 6;

class MleLongLineTest : public MleTest {
protected:
    void Load(const std::string& text)
    {
        Send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(static_cast<ULONG>(Send(MLM_QUERYTEXTLENGTH))));
        Send(MLM_CLEAR);
        Import(text);
    }

    // The search the Find and F3 commands send: from a point towards a stop.
    bool Search(const std::string& find, ULONG flags, IPT start, IPT stop, IPT& found, USHORT& length,
                const char* replacement = nullptr) const
    {
        MLE_SEARCHDATA data{28, const_cast<char*>(find.c_str()), const_cast<char*>(replacement), 0,
                            static_cast<SHORT>(replacement ? std::strlen(replacement) : 0), start, stop, 0};
        const bool result = Send(MLM_SEARCH, MPFROMLONG(flags), &data) != FALSE;
        found = data.iptStart;
        length = data.cchFound;
        return result;
    }

    IPT Cursor() const { return static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL))); }
    IPT Anchor() const { return static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL))); }
};

std::string Filler(std::size_t bytes) { return std::string(bytes, 'x'); }

// A line of `length` bytes with "needle" at `at`, the rest filler.
std::string LineWithNeedle(std::size_t length, std::size_t at)
{
    std::string line = Filler(length);
    line.replace(at, 6, "needle");
    return line;
}

// Every offset at which "needle" touches or crosses the boundary, for each
// boundary of the line; for a line within one piece, its end.
std::vector<std::size_t> OffsetsAround(std::size_t length)
{
    std::vector<std::size_t> offsets;
    for (std::size_t boundary = kPiece; boundary < length || offsets.empty(); boundary += kPiece) {
        const std::size_t edge = std::min(boundary, length);
        for (std::size_t at = edge - 6; at <= edge && at + 6 <= length; ++at)
            offsets.push_back(at);
    }
    return offsets;
}

TEST_F(MleLongLineTest, EverySearchFindsAMatchAcrossAPieceBoundary)
{
    const std::vector<std::size_t> lengths{4095, 4096, 4097, 9099, 100000};
    const IPT end = static_cast<IPT>(kLineStart + 100000 + 8);
    for (std::size_t length : lengths) {
        for (std::size_t at : OffsetsAround(length)) {
            SCOPED_TRACE(testing::Message() << length << " bytes, needle at " << at);
            const std::string line = LineWithNeedle(length, at);
            Load(kBefore + line + kAfter);
            const IPT expected = kLineStart + static_cast<IPT>(at);
            IPT found = 0;
            USHORT cch = 0;
            // Find: forward from the start, and from the cursor as F3 does.
            ASSERT_TRUE(Search("needle", MLFSEARCH_CASESENSITIVE | MLFSEARCH_SELECTMATCH, 0, -1, found, cch));
            EXPECT_EQ(found, expected);
            EXPECT_EQ(cch, 6);
            EXPECT_EQ(Cursor(), expected + 6);
            char selected[256] = {};
            Send(MLM_QUERYSELTEXT, selected);
            EXPECT_STREQ(selected, "needle");
            EXPECT_FALSE(Search("needle", MLFSEARCH_CASESENSITIVE, -1, -1, found, cch));
            // Backward from the end, and case-blind both ways.
            ASSERT_TRUE(Search("needle", MLFSEARCH_CASESENSITIVE, end, 0, found, cch));
            EXPECT_EQ(found, expected);
            ASSERT_TRUE(Search("NeEdLe", 0, 0, -1, found, cch));
            EXPECT_EQ(found, expected);
            ASSERT_TRUE(Search("NEEDLE", 0, end, 0, found, cch));
            EXPECT_EQ(found, expected);
            // Change All, and the text that goes out.
            ASSERT_TRUE(Search("needle", MLFSEARCH_CHANGEALL, 0, -1, found, cch, "pin"));
            std::string changed = line;
            changed.replace(at, 6, "pin");
            EXPECT_EQ(Export(), kBefore + changed + kAfter);
            EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 4u);
        }
    }
}

// "é" is two bytes; placed where a piece would end it moves the boundary
// before it. Case-blind "É" finds it there, as part of a longer match too.
TEST_F(MleLongLineTest, ALetterOfTwoBytesAtABoundaryIsFoundWhole)
{
    for (std::size_t at = kPiece - 3; at <= kPiece + 1; ++at) {
        SCOPED_TRACE(at);
        std::string line = Filler(9099);
        line.replace(at, 5, "a\xC3\xA9" "bc");
        Load(line);
        IPT found = 0;
        USHORT cch = 0;
        ASSERT_TRUE(Search("A\xC3\x89" "B", 0, 0, -1, found, cch));
        EXPECT_EQ(found, static_cast<IPT>(at));
        EXPECT_EQ(cch, 3);
        ASSERT_TRUE(Search("\xC3\x89", 0, 9099, 0, found, cch));
        EXPECT_EQ(found, static_cast<IPT>(at) + 1);
        ASSERT_TRUE(Search("a\xC3\xA9" "bc", MLFSEARCH_CHANGEALL | MLFSEARCH_CASESENSITIVE, 0, -1, found, cch, "Z"));
        std::string changed = line;
        changed.replace(at, 5, "Z");
        EXPECT_EQ(Export(), changed);
    }
}

// Many matches across many boundaries: each found once, in order, both ways.
TEST_F(MleLongLineTest, SearchAgainStepsThroughEveryMatchOfALongLine)
{
    std::string line;
    std::vector<IPT> starts;
    while (line.size() < 200000) {
        line += Filler(4093 - line.size() % 4096 + (starts.size() % 7));
        starts.push_back(static_cast<IPT>(line.size()));
        line += "needle";
    }
    Load(line);
    Select(0, 0);
    IPT found = 0;
    USHORT cch = 0;
    for (IPT expected : starts) {
        ASSERT_TRUE(Search("needle", MLFSEARCH_SELECTMATCH, -1, -1, found, cch));
        EXPECT_EQ(found, expected);
    }
    EXPECT_FALSE(Search("needle", MLFSEARCH_SELECTMATCH, -1, -1, found, cch));
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        ASSERT_TRUE(Search("needle", MLFSEARCH_SELECTMATCH, -1, 0, found, cch));
        EXPECT_EQ(found, *it);
    }
    ASSERT_TRUE(Search("needle", MLFSEARCH_CHANGEALL, 0, -1, found, cch, "needles"));
    std::string changed;
    std::size_t copied = 0;
    for (IPT start : starts) {
        changed += line.substr(copied, static_cast<std::size_t>(start) - copied) + "needles";
        copied = static_cast<std::size_t>(start) + 6;
    }
    changed += line.substr(copied);
    EXPECT_EQ(Export(), changed);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), line);
}

TEST_F(MleLongLineTest, HomeAndEndGoToTheLinesOwnEnds)
{
    const std::string line = "  " + Filler(9097);
    Load(kBefore + line + kAfter);
    const IPT lineEnd = kLineStart + 9099;
    // From within the second piece.
    Select(kLineStart + 5000, kLineStart + 5000);
    PressKey(Qt::Key_End);
    EXPECT_EQ(Cursor(), lineEnd);
    PressKey(Qt::Key_Home);
    EXPECT_EQ(Cursor(), kLineStart + 2);  // after the indentation first
    PressKey(Qt::Key_Home);
    EXPECT_EQ(Cursor(), kLineStart);
    PressKey(Qt::Key_Home);
    EXPECT_EQ(Cursor(), kLineStart + 2);
    // Shift selects the whole line, across both boundaries.
    Select(kLineStart, kLineStart);
    PressKey(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Anchor(), kLineStart);
    EXPECT_EQ(Cursor(), lineEnd);
    // The lines around it are lines of their own.
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_End);
    EXPECT_EQ(Cursor(), lineEnd + 6);
}

// Up and Down move a screen line at a time, as in wrapped text: from the
// first piece Down reaches the second, not the next line.
TEST_F(MleLongLineTest, UpAndDownMoveByScreenLines)
{
    Load(kBefore + Filler(9099) + kAfter);
    const IPT piece = static_cast<IPT>(kPiece);
    Select(kLineStart + 1000, kLineStart + 1000);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(Cursor(), kLineStart + piece + 1000);
    PressKey(Qt::Key_Down);  // the last piece is shorter: its end
    EXPECT_EQ(Cursor(), kLineStart + 9099);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(Cursor(), kLineStart + 9099 + 1 + 5);
    // Up from the next line: into the last piece, then the one before.
    PressKey(Qt::Key_Up);
    EXPECT_GE(Cursor(), kLineStart + 2 * piece);
    EXPECT_LE(Cursor(), kLineStart + 9099);
    PressKey(Qt::Key_Up);
    EXPECT_GE(Cursor(), kLineStart + piece);
    EXPECT_LT(Cursor(), kLineStart + 2 * piece);
}

TEST_F(MleLongLineTest, ASelectionAcrossABoundaryCopiesAndCutsTheText)
{
    const std::string line = LineWithNeedle(9099, kPiece - 3);
    Load(line + "\r\n");
    Select(static_cast<IPT>(kPiece) - 3, static_cast<IPT>(kPiece) + 3);
    char selected[256] = {};
    Send(MLM_QUERYSELTEXT, selected);
    EXPECT_STREQ(selected, "needle");
    ASSERT_TRUE(Send(MLM_COPY));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "needle");
    ASSERT_TRUE(Send(MLM_CUT));
    std::string cut = line;
    cut.erase(kPiece - 3, 6);
    EXPECT_EQ(Export(), cut + "\r\n");
    Select(0, 0);
    ASSERT_TRUE(Send(MLM_PASTE));
    EXPECT_EQ(Export(), "needle" + cut + "\r\n");
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), cut + "\r\n");
}

// Export a chunk of 1, 2, 3 or 4096 bytes at a time over a long line of
// two-byte letters and CR LF breaks: every boundary comes where a chunk may
// end, and the text goes out whole, once.
TEST_F(MleLongLineTest, ExportInSmallChunksCrossesEveryBoundary)
{
    std::string text = "x\r\n";
    for (int i = 0; i < 6000; ++i)
        text += (i % 3 == 0) ? "\xC3\xA9" : "y";
    text += "\r\n\r\nz";
    Load(text);
    for (std::size_t chunk : {1u, 2u, 3u, 4096u}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Export(chunk), text);
    }
    // A piece emptied by deleting its text leaves its boundaries side by side.
    std::string line = Filler(20000);
    Load(line);
    Widget()->SendScintilla(QsciScintillaBase::SCI_SETSEL, kPiece + 1, static_cast<long>(2 * kPiece + 1));
    Send(MLM_CLEAR);
    line.erase(kPiece, kPiece);
    for (std::size_t chunk : {1u, 2u, 3u, 4096u})
        EXPECT_EQ(Export(chunk), line) << chunk;
}

// No screen line of the control is longer than a piece.
long LongestScreenLine(pm::MleWidget& widget)
{
    long longest = 0;
    const long lines = widget.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line)
        longest = std::max(longest, widget.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line) -
                                        widget.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    return longest;
}

// A line typed or pasted past a piece is cut as an imported one is; the
// cut is no change of its own, so Undo takes back just what was typed.
TEST_F(MleLongLineTest, ALineTypedOrPastedPastAPieceIsCut)
{
    const std::string original = kBefore + Filler(4090) + kAfter;
    Load(original);
    Send(MLM_RESETUNDO);
    Select(kLineStart + 4090, kLineStart + 4090);
    Type("abcdefghij");
    const std::string typed = kBefore + Filler(4090) + "abcdefghij" + kAfter;
    EXPECT_EQ(Export(), typed);
    EXPECT_LE(LongestScreenLine(*Widget()), static_cast<long>(kPiece));
    EXPECT_EQ(Cursor(), kLineStart + 4100);
    PressKey(Qt::Key_Home);
    PressKey(Qt::Key_Home);
    EXPECT_EQ(Cursor(), kLineStart);
    PressKey(Qt::Key_End);
    EXPECT_EQ(Cursor(), kLineStart + 4100);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), original);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), typed);

    QApplication::clipboard()->setText(QString(20000, QChar('y')));
    Select(kLineStart + 1, kLineStart + 1);
    ASSERT_TRUE(Send(MLM_PASTE));
    std::string pasted = typed;
    pasted.insert(kBefore.size() + 1, std::string(20000, 'y'));
    EXPECT_EQ(Export(), pasted);
    EXPECT_EQ(Export(3), pasted);
    EXPECT_LE(LongestScreenLine(*Widget()), static_cast<long>(kPiece));
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 4u);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), typed);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), pasted);
}

}  // namespace
}  // namespace mle_test
