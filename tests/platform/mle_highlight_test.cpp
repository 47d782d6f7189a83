// REXX highlighting and line numbers: the class the scanner gives each token,
// how the control restyles after edits, the colours of the classes on every
// background, and that nothing about the text changes with either option.
#include "mle/mle_highlight_colors.h"
#include "mle/mle_rexx_scan.h"
#include "mle_test_fixture.h"

#include "pm/gpi.h"

#include <string>
#include <utility>
#include <vector>

namespace mle_test {
namespace {

using pm::RexxClass;

// The class of every byte of text, scanned line by line as the control does.
std::vector<unsigned char> Classes(const std::string& text)
{
    // Starts at 0xff, which NameOf reports as "unstyled", so a byte the scanner never writes fails
    // the comparison by name instead of passing as plain.
    std::vector<unsigned char> styles(text.size(), 0xff);
    pm::RexxLineState state;
    std::size_t start = 0;
    // The <= lets an empty last line be scanned as well: for "a\n" the second pass has start 2 and
    // length 0. An empty text still gets one pass. Only the first pass has first set, which the
    // two shebang fragments depend on.
    for (bool first = true; start <= text.size(); first = false) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The returned state goes into the next call. That is how a comment left open, or a clause
        // continued by a comma, reaches the following line. The line end is not part of the length
        // passed.
        state = pm::ScanRexxLine(text.data() + start, end - start, state, first, styles.data() + start);
        // The scanner is not given the '\n', so its byte is filled in here. After a last line
        // without one, end equals the size and there is no byte to write.
        if (end < text.size())
            styles[end] = pm::kRexxPlain;
        start = end + 1;
    }
    return styles;
}

// One expectation on a stretch of the source. Text between two tokens is skipped, so blanks and
// unlisted words are not checked.
struct Token {
    std::string text;  // found after the token before it
    RexxClass expected;
};

// A piece of REXX with its expected tokens in source order. The name appears in the failure
// message through SCOPED_TRACE.
struct Fragment {
    const char* name;
    std::string source;
    std::vector<Token> tokens;
};

// Uses the class value as the index, so the names must stand in the numeric order of the classes,
// and there must be one for each value below kRexxClassCount. Taking an int lets it accept both a
// style byte and a RexxClass.
const char* NameOf(int style)
{
    static const char* const names[] = {"plain",  "comment", "string",   "number",  "keyword",
                                        "sub-keyword", "label", "function", "operator"};
    return style >= 0 && style < pm::kRexxClassCount ? names[style] : "unstyled";
}

// Short names for the table below only, so that a fragment and its tokens stay readable on one
// row.
constexpr RexxClass C = pm::kRexxComment, S = pm::kRexxString, N = pm::kRexxNumber, K = pm::kRexxKeyword,
                    U = pm::kRexxSubKeyword, L = pm::kRexxLabel, F = pm::kRexxFunction, O = pm::kRexxOperator,
                    P = pm::kRexxPlain;

// Many rows use the same word in two roles, because its class depends on where it stands: "say"
// opening a clause is a keyword, but in "say = 1" it is a variable. Tokens are located by plain
// substring search, so list any earlier word that contains a short token. Without "arg" in
// ParseUpperArg, the token "a" would be found inside "arg" and compared with the wrong class.
const std::vector<Fragment> kFragments = {
    {"NestedComment", "/* a /* b */ c */ say 1", {{"/* a /* b */ c */", C}, {"say", K}, {"1", N}}},
    {"CommentOverLines", "/* one\n  /* two */\n three */ say x", {{"/* one", C}, {"/* two */", C}, {"three */", C}, {"say", K}}},
    // A line end inside a comment ends no clause: "exit" goes on the SAY.
    {"UnterminatedComment", "say 1 /* open\nsay 2 */ exit\nexit", {{"say", K}, {"/* open", C}, {"say 2 */", C}, {"exit", P}, {"exit", K}}},
    {"CommentClosedTooOften", "x = 1 */ 2", {{"x", P}, {"*", O}, {"/", O}, {"2", N}}},
    {"DoubledQuotes", "say 'it''s' \"a\"\"b\" c", {{"say", K}, {"'it''s'", S}, {"\"a\"\"b\"", S}, {"c", P}}},
    {"CommentMarksInString", "say '/*' x", {{"'/*'", S}, {"x", P}}},
    {"UnterminatedString", "say 'open\nsay 1", {{"'open", S}, {"say", K}, {"1", N}}},
    {"HexAndBinaryStrings", "x = '41'x || '0101'B", {{"x", P}, {"=", O}, {"'41'x", S}, {"||", O}, {"'0101'B", S}}},
    {"StringAbuttingAVariable", "say 'a'xy", {{"'a'", S}, {"xy", P}}},
    {"Numbers", "x = 1.5E+3 + .5 - 12", {{"1.5E+3", N}, {"+", O}, {".5", N}, {"-", O}, {"12", N}}},
    {"KeywordsAsVariables", "say = 1; if = say + 2", {{"say", P}, {"=", O}, {"1", N}, {";", O}, {"if", P}, {"say", P}}},
    {"SubKeywordOutsideItsInstruction", "to = 5\nsay to by", {{"to", P}, {"say", K}, {"to", P}, {"by", P}}},
    {"Label", "main: procedure expose a\nOther :", {{"main:", L}, {"procedure", K}, {"expose", U}, {"a", P}, {"Other :", L}}},
    {"MixedCase", "Do I = 1 To 10 By 2 While x; eNd", {{"Do", K}, {"I", P}, {"To", U}, {"By", U}, {"While", U}, {"eNd", K}}},
    {"IfThenElse", "if a then say 1; else nop", {{"if", K}, {"a", P}, {"then", U}, {"say", K}, {"else", U}, {"nop", K}}},
    {"ThenOnItsOwnLine", "if x\n  then say y\n  else do", {{"if", K}, {"then", U}, {"say", K}, {"else", U}, {"do", K}}},
    {"FunctionCall", "x = substr(y, 1) + Length (y)", {{"substr", F}, {"(", O}, {"Length", P}}},
    {"UnknownFunction", "x = myfunc(1)", {{"myfunc", P}}},
    {"CallBuiltIn", "CALL SysSleep 1\ncall myproc\ncall Stream f", {{"CALL", K}, {"SysSleep", F}, {"1", N}, {"call", K}, {"myproc", P}, {"Stream", F}}},
    {"CallOnCondition", "call on error name trap", {{"call", K}, {"on", U}, {"error", U}, {"name", U}, {"trap", P}}},
    {"SignalOn", "signal on syntax; signal error", {{"signal", K}, {"on", U}, {"syntax", U}, {"signal", K}, {"error", P}}},
    {"ParseUpperArg", "parse upper arg a b with", {{"parse", K}, {"upper", U}, {"arg", U}, {"a", P}, {"with", U}}},
    {"ContinuedClause", "say 'a',\n  say", {{"say", K}, {",", O}, {"say", P}}},
    {"ShebangLine", "#!/usr/bin/env regina\nsay 1", {{"#!/usr/bin/env regina", C}, {"say", K}}},
    {"ShebangOnlyOnTheFirstLine", "say 1\n#!x", {{"say", K}, {"#!x", P}}},
    {"ValueAsFunctionAndInParse", "x = value('y')\nparse value x with a", {{"value", F}, {"parse", K}, {"value", U}, {"with", U}}},
};

TEST(RexxScanner, ClassesEachTokenOfTheFragments)
{
    for (const Fragment& fragment : kFragments) {
        SCOPED_TRACE(fragment.name);
        const std::vector<unsigned char> styles = Classes(fragment.source);
        std::size_t from = 0;
        for (const Token& token : fragment.tokens) {
            // Searching from the end of the previous token tells repeated words apart, such as the
            // two "exit" in UnterminatedComment, the first plain and the second a keyword.
            const std::size_t at = fragment.source.find(token.text, from);
            // A token that is not in the source is a mistake in the table. The assertion ends the
            // whole test there, before npos could be used as an index.
            ASSERT_NE(at, std::string::npos) << token.text;
            // Checks each byte, so a class that starts late or stops early is caught, and the
            // message gives the offset within the token.
            for (std::size_t i = at; i < at + token.text.size(); ++i)
                EXPECT_STREQ(NameOf(styles[i]), NameOf(token.expected))
                    << "'" << token.text << "' byte " << i - at;
            from = at + token.text.size();
        }
    }
}

TEST(RexxScanner, LineStatesSurviveTheirPacking)
{
    // A round trip through pack and unpack must give back an equal state. The samples set the flag
    // both ways and take the first value from 0 to 0xffff, so packing it in fewer than sixteen
    // bits, or letting it run into its neighbours, would show.
    for (const pm::RexxLineState& state :
         {pm::RexxLineState{0, true, 0}, pm::RexxLineState{3, false, 26}, pm::RexxLineState{0xffff, true, 4}})
        EXPECT_TRUE(pm::RexxLineState::unpack(state.pack()) == state);
}

// These are colour indices, not RGB values. GpiQueryRGBColorOfIndex turns them into the RGB that
// the test compares.
const std::vector<LONG> kPalette = {CLR_BLACK,    CLR_WHITE,     CLR_DARKGRAY, CLR_PALEGRAY, CLR_DARKBLUE, CLR_BLUE,
                                    CLR_DARKGREEN, CLR_GREEN,    CLR_DARKCYAN, CLR_CYAN,     CLR_DARKRED,  CLR_RED,
                                    CLR_DARKPINK, CLR_PINK,      CLR_BROWN,    CLR_YELLOW};

// Scintilla colours are 0x00BBGGRR.
long RgbOfScintilla(long color) { return ((color & 0xff) << 16) | (color & 0xff00) | ((color >> 16) & 0xff); }

// Adds direct queries of the Scintilla widget to the fixture. The positions here are Scintilla's
// own, not the IPTs that the MLM messages take; positionOfIpt converts from one to the other.
class MleHighlightTest : public MleTest {
protected:
    // Reads the stored style byte and does not cause any styling. After an edit, text must be
    // styled first, by StyleAll or by painting, or the answer may be out of date.
    long StyleAt(long position) const { return Widget()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position); }

    // Styles the whole text, as scrolling through all of it would.
    void StyleAll() const { Widget()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L); }

    // The position up to which Scintilla regards the text as styled. An edit moves it back, and
    // styling moves it forward again.
    long EndStyled() const { return Widget()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED); }

    // Lines count from 0, so LineStart(999) is the start of the thousandth line.
    long LineStart(long line) const
    {
        return Widget()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
};

// Every class keeps 3:1 against each background the colour dialog offers;
// plain text keeps the chosen text colour, and every class the background.
TEST_F(MleHighlightTest, EveryClassContrastsWithEachOfTheSixteenBackgrounds)
{
    // Switched on once, before the loop, so the class colours have to follow each later change of
    // text or background colour by themselves.
    Send(MLM_SETHIGHLIGHT, MPFROMLONG(MLHL_REXX));
    for (LONG back : kPalette) {
        // White on black and black elsewhere, so the text colour never equals the background.
        const LONG text = back == CLR_BLACK ? CLR_WHITE : CLR_BLACK;
        Send(MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(text)));
        Send(MLM_SETBACKCOLOR, MPFROMLONG(static_cast<ULONG>(back)));
        const long backRgb = GpiQueryRGBColorOfIndex(back);
        // The class value doubles as the Scintilla style number. Counting up from kRexxPlain
        // reaches every class only while plain is the lowest and the values have no gaps.
        for (int style = pm::kRexxPlain; style < pm::kRexxClassCount; ++style) {
            SCOPED_TRACE(std::string(NameOf(style)) + " on colour " + std::to_string(back));
            const long fore = RgbOfScintilla(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                                                     static_cast<unsigned long>(style)));
            EXPECT_EQ(RgbOfScintilla(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                                             static_cast<unsigned long>(style))),
                      backRgb);
            // Plain text is compared for equality, not for contrast: the colour chosen by the user
            // stands even where it contrasts poorly. Only the other classes may be adjusted to
            // reach the minimum.
            if (style == pm::kRexxPlain)
                EXPECT_EQ(fore, GpiQueryRGBColorOfIndex(text));
            else
                EXPECT_GE(pm::ContrastRatio(fore, backRgb), pm::kMinimumContrast);
        }
    }
}

TEST(HighlightColors, ContrastRatioMatchesKnownPairs)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) of the relative luminances, here 1.05 / 0.05
    // = 21.
    EXPECT_NEAR(pm::ContrastRatio(0x000000, 0xffffff), 21.0, 0.01);
    EXPECT_NEAR(pm::ContrastRatio(0x808080, 0x808080), 1.0, 0.001);
    // Blue has a luminance of 0.0722, so 1.05 / 0.1222 = 8.59. Reading the value in Scintilla's
    // byte order would make it red and give about 4. The lighter colour comes first here and
    // second in the first pair, so the order of the arguments must not matter.
    EXPECT_NEAR(pm::ContrastRatio(0xffffff, 0x0000ff), 8.59, 0.01);
}

// An edit that opens a comment restyles what follows as a comment; closing
// it again further down gives the lines after the close their classes back.
TEST_F(MleHighlightTest, OpeningAndClosingACommentRestylesAThousandLines)
{
    Send(MLM_SETHIGHLIGHT, MPFROMLONG(MLHL_REXX));
    std::string text;
    for (int line = 0; line < 1000; ++line) text += "say 1\n";
    Import(text);
    StyleAll();
    const long lastSay = LineStart(999);
    ASSERT_EQ(StyleAt(lastSay), pm::kRexxKeyword);

    Select(0, 0);
    WinSetFocus(HWND_DESKTOP, mle_);
    Type("/*");
    PmPumpMessages();
    // Needed because an edit alone restyles only about as far as the window shows, and the lines
    // checked here are far below that.
    StyleAll();
    EXPECT_EQ(StyleAt(LineStart(500)), pm::kRexxComment);
    EXPECT_EQ(StyleAt(lastSay), pm::kRexxComment);

    Select(2 + 500 * 6, 2 + 500 * 6);  // the start of line 500, after the "/*"
    Type("*/");
    PmPumpMessages();
    StyleAll();
    EXPECT_EQ(StyleAt(LineStart(499)), pm::kRexxComment);
    EXPECT_EQ(StyleAt(LineStart(500) + 1), pm::kRexxComment);
    EXPECT_EQ(StyleAt(LineStart(500) + 2), pm::kRexxKeyword);
    EXPECT_EQ(StyleAt(LineStart(501)), pm::kRexxKeyword);
    EXPECT_EQ(StyleAt(lastSay), pm::kRexxKeyword);
}

// Scintilla asks only for what it shows: after an edit at the top of a long
// text, styling stops near the end of the visible part.
TEST_F(MleHighlightTest, AnEditStylesOnlyAsFarAsTheWindowShows)
{
    Send(MLM_SETHIGHLIGHT, MPFROMLONG(MLHL_REXX));
    std::string text;
    for (int line = 0; line < 20000; ++line) text += "say 'line' 1 /* note */\n";
    Import(text);
    Select(0, 0);
    WinSetFocus(HWND_DESKTOP, mle_);
    Type("/*");
    // Paints at once, which makes Scintilla style what it shows. StyleAll would style to the end
    // and defeat the last check.
    Widget()->repaint();
    PmPumpMessages();
    EXPECT_EQ(StyleAt(LineStart(1)), pm::kRexxComment);
    // A generous limit, 1000 of 20000 lines, so that the size of the window and the font do not
    // matter.
    EXPECT_LT(EndStyled(), LineStart(1000));
}

// The text, the change mark and the undo step are the same with the options
// on and off, and the text survives switching to and fro.
TEST_F(MleHighlightTest, SwitchingKeepsTextMarkUndoAndSelection)
{
    const std::string text = "/* rexx */\r\nsay 'x'\nexit\r\n\xff\xfe odd bytes\r\n";
    Import(text);
    // Clears the mark after the import, so the TRUE found in the loop comes from the typing.
    Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
    Select(3, 8);
    Type("q");
    const ULONG undo = Send(MLM_QUERYUNDO);
    const std::string edited = Export();
    Select(23, 26);  // after the bytes that are not UTF-8
    // On, off and on again, with the same value also switching the line numbers. The last round
    // leaves highlighting on, which the final check relies on.
    for (ULONG on : {MLHL_REXX, MLHL_NONE, MLHL_REXX}) {
        EXPECT_TRUE(Send(MLM_SETHIGHLIGHT, MPFROMLONG(on)));
        EXPECT_EQ(Send(MLM_QUERYHIGHLIGHT), on);
        EXPECT_TRUE(Send(MLM_SETLINENUMBERS, MPFROMLONG(on)));
        EXPECT_EQ(Export(), edited);
        EXPECT_EQ(Send(MLM_QUERYCHANGED), static_cast<ULONG>(TRUE));
        EXPECT_EQ(Send(MLM_QUERYUNDO), undo);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL)), 23u);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 26u);
        EXPECT_EQ(SelectedText(), "odd");
    }
    // One undo must take back the typed "q". Had a switch recorded a step of its own, that step
    // would be undone instead.
    EXPECT_TRUE(Send(MLM_UNDO));
    EXPECT_EQ(Export(), text);
    // An unknown value is refused and leaves the setting as it was.
    EXPECT_FALSE(Send(MLM_SETHIGHLIGHT, MPFROMLONG(7)));
    EXPECT_EQ(Send(MLM_QUERYHIGHLIGHT), MLHL_REXX);
}

// Without highlighting the document keeps no style bytes; with it, it does.
TEST_F(MleHighlightTest, StyleBytesAreKeptOnlyWhileHighlighting)
{
    Import("say 1\n");
    // Styles the text before looking in either state, so a false result means that no style was
    // stored, not that styling had yet to run.
    auto styleSet = [this] {
        StyleAll();
        return StyleAt(0) == pm::kRexxKeyword;
    };
    EXPECT_FALSE(styleSet());
    Send(MLM_SETHIGHLIGHT, MPFROMLONG(MLHL_REXX));
    EXPECT_TRUE(styleSet());
    Send(MLM_SETHIGHLIGHT, MPFROMLONG(MLHL_NONE));
    EXPECT_FALSE(styleSet());
}

TEST_F(MleHighlightTest, LineNumberMarginFitsTheLastLineAndFollowsTheColours)
{
    auto marginWidth = [this] {
        return Widget()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
    };
    EXPECT_EQ(marginWidth(), 0);
    EXPECT_EQ(Send(MLM_QUERYLINENUMBERS), static_cast<ULONG>(FALSE));
    Send(MLM_SETLINENUMBERS, MPFROMLONG(TRUE));
    EXPECT_EQ(Send(MLM_QUERYLINENUMBERS), static_cast<ULONG>(TRUE));
    // The width for an empty text, whose single line needs one digit.
    const long few = marginWidth();
    EXPECT_GT(few, 0);
    std::string text;
    for (int line = 0; line < 12000; ++line) text += "x\n";
    Import(text);
    PmPumpMessages();
    const long many = marginWidth();
    // Measured in the line number style, because the margin is drawn in that style's font and not
    // in the one of the text.
    const long digit = Widget()->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                               static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER), "9");
    // The break after the last "x" opens an empty line, hence 12001 and not 12000. Five digits
    // against one make four digit widths; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(many - few, 4 * digit, 2);  // "1" grew to "12001"

    Send(MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(CLR_YELLOW)));
    Send(MLM_SETBACKCOLOR, MPFROMLONG(static_cast<ULONG>(CLR_DARKBLUE)));
    // The margin has a Scintilla style of its own, so the control must set its colours along with
    // those of the text.
    const auto number = static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER);
    EXPECT_EQ(RgbOfScintilla(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, number)),
              GpiQueryRGBColorOfIndex(CLR_YELLOW));
    EXPECT_EQ(RgbOfScintilla(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, number)),
              GpiQueryRGBColorOfIndex(CLR_DARKBLUE));

    Send(MLM_SETLINENUMBERS, MPFROMLONG(FALSE));
    EXPECT_EQ(marginWidth(), 0);
}

// A line shown in pieces is numbered once, and the lines after it keep
// their own numbers.
TEST_F(MleHighlightTest, LineNumbersCountALongLineOnce)
{
    Import("a\n" + std::string(10000, 'x') + "\nb\nc\n");
    Send(MLM_SETLINENUMBERS, MPFROMLONG(TRUE));
    PmPumpMessages();
    auto* widget = Widget();
    // Asks for the length first and fetches the text only if it fits. The buffer starts zeroed and
    // the length stays below 32, so a zero byte ends the string in any case.
    auto marginText = [widget](long line) {
        char text[32] = "";
        const long length = widget->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT,
                                                  static_cast<unsigned long>(line), static_cast<long>(0));
        if (length > 0 && length < 32)
            widget->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), text);
        return std::string(text);
    };
    // Without a soft break the long line would be a single piece, and the blank margin expected
    // below would have nothing to stand beside.
    ASSERT_GT(widget->lineBreaks().softBreakCount(), 0);
    const long lineOfB = widget->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                               static_cast<long>(widget->positionOfIpt(2 + 10000 + 1)));
    EXPECT_EQ(marginText(0), "1");
    EXPECT_EQ(marginText(1), "2");
    // The last piece of the long line, directly above "b", carries no number.
    EXPECT_EQ(marginText(lineOfB - 1), "");
    EXPECT_EQ(marginText(lineOfB), "3");
    EXPECT_EQ(marginText(lineOfB + 1), "4");
}

}  // namespace
}  // namespace mle_test
