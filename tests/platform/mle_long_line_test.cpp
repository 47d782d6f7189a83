// A line longer than a piece is one line to everything the control does: a
// search finds a match wherever the pieces part it, Home and End reach the
// line's own ends, a copy and an export give the line as it is, and a line
// typed past a piece is cut as one imported is.
#include "mle_test_fixture.h"

#include <QClipboard>
#include <QTest>

#include <algorithm>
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

// Words across a boundary: a snippet of words, blanks and punctuation is
// placed so that a piece boundary falls at each of its offsets in turn, and
// every word step, word deletion and double click in it must give what the
// same snippet gives on a short line.
class MlePieceWordTest : public MleLongLineTest {
protected:
    static constexpr const char* kSnippet = "alpha beta.gamma  delta,,eps";

    // The snippet on a line of its own, one blank either side.
    void LoadShort() { Load(" " + std::string(kSnippet) + " "); }
    // The snippet on a 9099-byte line of blanks, the first boundary
    // `split` bytes into it.
    void LoadLong(std::size_t split)
    {
        const std::string snippet = kSnippet;
        std::string line(kPiece - split, ' ');
        line += snippet;
        line.resize(9099, ' ');
        Load(line);
        ASSERT_GT(Widget()->lineBreaks().softBreakCount(), 0);
    }
    IPT SnippetStart(bool longLine, std::size_t split) const
    {
        return longLine ? static_cast<IPT>(kPiece - split) : 1;
    }

    // Where each press of a key leads from a point, relative to the snippet.
    std::vector<IPT> Steps(IPT start, IPT from, int key, Qt::KeyboardModifiers modifiers, int presses = 12) const
    {
        std::vector<IPT> stops;
        Select(start + from, start + from);
        const IPT length = static_cast<IPT>(std::strlen(kSnippet));
        for (int step = 0; step < presses; ++step) {
            PressKey(key, Qt::ControlModifier | modifiers);
            // Beyond the snippet the blanks around it differ.
            stops.push_back(std::clamp(Cursor() - start, -1, length + 1));
            if (Cursor() - start <= 0 || Cursor() - start >= length + 1)
                break;
        }
        if (modifiers & Qt::ShiftModifier)
            stops.push_back(Anchor() - start);
        return stops;
    }

    // Ctrl+Delete and Ctrl+Backspace from a point: where each leaves the
    // cursor and how many bytes it takes, within the snippet; each undone.
    std::vector<IPT> Deletions(IPT start, IPT from) const
    {
        const IPT length = static_cast<IPT>(std::strlen(kSnippet));
        std::vector<IPT> result;
        const std::string before = Export();
        for (int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            Select(start + from, start + from);
            PressKey(key, Qt::ControlModifier);
            const IPT taken = static_cast<IPT>(before.size() - Export().size());
            const IPT cursor = Cursor() - start;
            const bool inside = key == Qt::Key_Delete ? from + taken <= length : cursor >= 0;
            result.push_back(inside ? cursor : -1);
            result.push_back(inside ? taken : -1);
            Send(MLM_UNDO);
            EXPECT_EQ(Export(), before);
        }
        return result;
    }

    // A double (or triple) click on the character at `ipt`, as the mouse sends it.
    void ClickOn(IPT ipt, bool triple = false) const
    {
        pm::MleWidget& widget = *Widget();
        long position = widget.positionOfIpt(ipt);
        if (widget.lineBreaks().isSoftBreak(position))
            ++position;
        // A click far off first, so that the last click nearby makes no
        // triple click of this one.
        const QPoint away(widget.viewport()->width() - 4, widget.viewport()->height() - 4);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, away);
        widget.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
        const long x = widget.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position);
        const long y = widget.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
        const long width = widget.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "x");
        const QPoint point(static_cast<int>(x + width / 2), static_cast<int>(y + 4));
        // A double click comes as a click and then the double click.
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        if (triple)
            QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
};

TEST_F(MlePieceWordTest, WordStepsAndDeletionsCrossABoundaryAsOnAShortLine)
{
    const std::string snippet = kSnippet;
    const IPT length = static_cast<IPT>(snippet.size());
    // What a short line gives from each offset: the stops of Ctrl+Right,
    // Ctrl+Left and Ctrl+Shift+Right, and where Ctrl+Delete and
    // Ctrl+Backspace leave the cursor and how much they take.
    LoadShort();
    std::vector<std::vector<IPT>> right, left, extended, deletions;
    for (IPT from = 0; from <= length; ++from) {
        right.push_back(Steps(1, from, Qt::Key_Right, Qt::NoModifier));
        left.push_back(Steps(1, from, Qt::Key_Left, Qt::NoModifier));
        extended.push_back(Steps(1, from, Qt::Key_Right, Qt::ShiftModifier));
        deletions.push_back(Deletions(1, from));
    }
    EXPECT_EQ(right[1], (std::vector<IPT>{6, 10, 11, 18, 23, 25, 29}));
    for (std::size_t split = 1; split < snippet.size(); ++split) {
        LoadLong(split);
        const IPT start = SnippetStart(true, split);
        // Whole sweeps each way, and a step from every point near the boundary.
        EXPECT_EQ(Steps(start, 0, Qt::Key_Right, Qt::NoModifier), right[0]) << split;
        EXPECT_EQ(Steps(start, length, Qt::Key_Left, Qt::NoModifier), left[static_cast<std::size_t>(length)]) << split;
        for (IPT from = static_cast<IPT>(split) - 2; from <= static_cast<IPT>(split) + 2; ++from) {
            if (from < 0 || from > length)
                continue;
            SCOPED_TRACE(testing::Message() << "boundary after \"" << snippet.substr(0, split) << "\", from " << from);
            const auto index = static_cast<std::size_t>(from);
            EXPECT_EQ(Steps(start, from, Qt::Key_Right, Qt::NoModifier, 1), std::vector<IPT>(right[index].begin(), right[index].begin() + 1));
            EXPECT_EQ(Steps(start, from, Qt::Key_Left, Qt::NoModifier, 1), std::vector<IPT>(left[index].begin(), left[index].begin() + 1));
            EXPECT_EQ(Steps(start, from, Qt::Key_Right, Qt::ShiftModifier), extended[index]);
            if (from >= static_cast<IPT>(split) - 1 && from <= static_cast<IPT>(split) + 1)
                EXPECT_EQ(Deletions(start, from), deletions[index]);
        }
    }
}

TEST_F(MlePieceWordTest, ADoubleClickSelectsTheWholeWordAcrossABoundary)
{
    const std::string snippet = kSnippet;
    LoadShort();
    std::vector<std::string> words;
    for (std::size_t at = 0; at < snippet.size(); ++at) {
        ClickOn(1 + static_cast<IPT>(at));
        words.push_back(SelectedText());
    }
    EXPECT_EQ(words[2], "alpha");
    EXPECT_EQ(words[12], "gamma");
    for (std::size_t split = 1; split < snippet.size(); ++split) {
        LoadLong(split);
        const IPT start = SnippetStart(true, split);
        // Clicks on the characters near the boundary, and the snippet's ends.
        for (std::size_t at = 0; at < snippet.size(); ++at) {
            if (at + 3 < split || at > split + 2) {
                if (at != 0 && at + 1 != snippet.size())
                    continue;
            }
            SCOPED_TRACE(testing::Message() << "boundary after \"" << snippet.substr(0, split) << "\", click on " << at);
            ClickOn(start + static_cast<IPT>(at));
            EXPECT_EQ(SelectedText(), words[at]);
        }
    }
}

// A triple click selects the line, its break included, from any piece.
TEST_F(MlePieceWordTest, ATripleClickSelectsTheWholeLine)
{
    Load(kBefore + Filler(9099) + kAfter);
    for (IPT at : {kLineStart + 10, kLineStart + 4100, kLineStart + 9000}) {
        SCOPED_TRACE(at);
        ClickOn(at, true);
        const IPT first = static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL)));
        const IPT last = static_cast<IPT>(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL)));
        EXPECT_EQ(first, kLineStart);
        EXPECT_EQ(last, kLineStart + 9099 + 1);
    }
    ClickOn(2, true);  // a short line as before
    EXPECT_EQ(SelectedText(), "say 1\r\n");
}

// No piece is empty: a soft break has text on both sides within its line.
void ExpectNoEmptyPiece(pm::MleWidget& widget)
{
    const long length = widget.documentLength();
    for (long soft : widget.lineBreaks().softBreaks()) {
        EXPECT_GT(soft, 0);
        EXPECT_LT(soft + 1, length);
        EXPECT_NE(widget.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, soft - 1), '\n') << soft;
        EXPECT_NE(widget.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, soft + 1), '\n') << soft;
    }
}

// Emptying a piece, by a selection deleted or by keys, leaves the line
// one line on the screen too: the piece goes with its text, and End and
// the line count see one line.
TEST_F(MleLongLineTest, AnEmptiedPieceLeavesNoScreenLineBehind)
{
    struct Case {
        const char* name;
        IPT from, to;  // the range emptied, in the line
        int key;       // pressed (length times) from `to`, or 0 for Delete on the range selected
    };
    // The 9099-byte line comes in as pieces of 4096, 4096 and 907 bytes.
    const Case cases[] = {
        {"first piece", 0, 4096, 0},         {"middle piece", 4096, 8192, 0},
        {"last piece", 8192, 9099, 0},       {"last piece by Backspace", 8192, 9099, Qt::Key_Backspace},
        {"middle piece and more", 4000, 8300, 0}, {"last piece by Delete", 8192, 9099, Qt::Key_Delete},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string line = Filler(9099);
        Load(kBefore + line + kAfter);
        Send(MLM_RESETUNDO);
        const std::string loaded = Export();
        if (test.key == 0) {
            Select(kLineStart + test.from, kLineStart + test.to);
            PressKey(Qt::Key_Delete);
        } else {
            const IPT at = test.key == Qt::Key_Backspace ? test.to : test.from;
            Select(kLineStart + at, kLineStart + at);
            for (IPT i = test.from; i < test.to; ++i)
                PressKey(test.key);
        }
        std::string expected = line;
        expected.erase(static_cast<std::size_t>(test.from), static_cast<std::size_t>(test.to - test.from));
        EXPECT_EQ(Export(), kBefore + expected + kAfter);
        ExpectNoEmptyPiece(*Widget());
        EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 4u);
        const long screenLines = Widget()->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        EXPECT_EQ(screenLines, 4 + static_cast<long>((expected.size() + kPiece - 1) / kPiece) - 1);
        Select(kLineStart, kLineStart);
        PressKey(Qt::Key_End);
        EXPECT_EQ(Cursor(), kLineStart + static_cast<IPT>(expected.size()));
        PressKey(Qt::Key_Down);
        EXPECT_EQ(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(-1))), 2u);
        if (test.key == 0) {
            Send(MLM_UNDO);
            EXPECT_EQ(Export(), loaded);
        }
    }
}

// Keys at a boundary act on the text beside it, and Go to Line, a paste
// across a boundary and its undo see the real lines.
TEST_F(MleLongLineTest, KeysAndLinesAtABoundaryActOnTheText)
{
    const std::string line = LineWithNeedle(9099, kPiece - 3);
    const IPT boundary = kLineStart + static_cast<IPT>(kPiece);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::size_t erased;  // the byte of the line it takes
    };
    for (const Case& test : {Case{Qt::Key_Delete, {}, kPiece}, Case{Qt::Key_Backspace, {}, kPiece - 1}}) {
        for (bool fromNextPiece : {false, true}) {
            SCOPED_TRACE(testing::Message() << test.key << (fromNextPiece ? " from the next piece" : ""));
            Load(kBefore + line + kAfter);
            // Either side of the soft break is this same insertion point.
            const long position = Widget()->positionOfIpt(boundary);
            Widget()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                    Widget()->lineBreaks().isSoftBreak(position) && fromNextPiece ? position + 1 : position);
            ASSERT_EQ(Cursor(), boundary);
            PressKey(test.key, test.modifiers);
            std::string expected = line;
            expected.erase(test.erased, 1);
            EXPECT_EQ(Export(), kBefore + expected + kAfter);
            EXPECT_EQ(Cursor(), kLineStart + static_cast<IPT>(test.erased));
        }
    }
    Load(kBefore + line + kAfter);
    // Go to Line: the lines after a long one start where they do in the text.
    EXPECT_EQ(static_cast<IPT>(Send(MLM_CHARFROMLINE, MPFROMLONG(2))), kLineStart + 9099 + 1);
    EXPECT_EQ(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(boundary + 10))), 1u);
    EXPECT_EQ(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(kLineStart + 9099 + 1))), 2u);
    // A paste over a selection that crosses a boundary, undone and redone.
    Send(MLM_RESETUNDO);
    QApplication::clipboard()->setText(QString("pasted\nacross"));
    Select(boundary - 3, boundary + 3);
    ASSERT_TRUE(Send(MLM_PASTE));
    std::string pasted = line;
    pasted.replace(kPiece - 3, 6, "pasted\r\nacross");
    EXPECT_EQ(Export(), kBefore + pasted + kAfter);
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 5u);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), kBefore + line + kAfter);
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 4u);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), kBefore + pasted + kAfter);
}

// An import into the middle of a long line, in chunks of every size, so
// that a chunk ends in a lone CR or between the CR and LF of a pair: the
// text and its lines come out as from one import.
TEST_F(MleLongLineTest, AnImportIntoALongLineInChunksEndingInACrIsOneImport)
{
    const std::string inserted = "one\rtwo\r\nthree\r\r\nfour\r";
    const std::string line = Filler(9099);
    // Inside a piece, and on either side of a boundary.
    for (std::size_t at : {std::size_t{5000}, kPiece, kPiece - 1, kPiece + 1}) {
        std::string expected = line;
        expected.insert(at, inserted);
        for (std::size_t chunk = 1; chunk <= inserted.size(); ++chunk) {
            SCOPED_TRACE(testing::Message() << "at " << at << ", chunks of " << chunk);
            Load(kBefore + line + kAfter);
            Import(inserted, chunk, kLineStart + static_cast<IPT>(at));
            EXPECT_EQ(Export(), kBefore + expected + kAfter);
            // Five breaks brought in: one, two, three, (empty), four and the last CR.
            EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 4u + 5u);
            // The tail of the line after the last break, and the line after it.
            const IPT tail = kLineStart + static_cast<IPT>(at) + 20;
            EXPECT_EQ(Send(MLM_CHARFROMLINE, MPFROMLONG(6)), static_cast<ULONG>(tail));
            EXPECT_EQ(Send(MLM_CHARFROMLINE, MPFROMLONG(7)), static_cast<ULONG>(kLineStart + 9099 + 20 + 1));
            ExpectNoEmptyPiece(*Widget());
        }
    }
}

}  // namespace
}  // namespace mle_test
