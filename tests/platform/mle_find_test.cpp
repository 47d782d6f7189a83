// Finding text in the edit control's bytes: literal text, case folded beyond
// ASCII, matches that never take part of a character, and bytes that are
// not UTF-8 matching only themselves.
#include "mle/mle_find.h"

#include "mle_test_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FindCase {
    const char* name;
    std::string text;
    std::string needle;
    bool caseSensitive;
    bool backward;
    long start;  // -1: no match
    long end;
};

TEST(TextFinder, FindsLiteralTextBetweenCharacters)
{
    const std::vector<FindCase> cases{
        {"Literal", "say abc", "abc", true, false, 4, 7},
        {"NoPatternCharacters", "say abc", "a.c", true, false, -1, 0},
        {"PatternCharactersAreText", "x [a-z]* y", "[a-z]*", true, false, 2, 8},
        {"CaseMatters", "Say say", "say", true, false, 4, 7},
        {"CaseFoldedAscii", "xx SAY", "say", false, false, 3, 6},
        {"UmlautFindsItsCapital", "Äpfel", "äpfel", false, false, 0, 6},
        {"CapitalFindsTheUmlaut", "x äpfel", "ÄPFEL", false, false, 2, 8},
        {"CaseSensitiveUmlaut", "Äpfel äpfel", "äpfel", true, false, 7, 13},
        {"GreekFinalSigma", "ΟΔΟΣ", "οδος", false, false, 0, 8},
        {"KelvinSignIsK", "\xE2\x84\xAA" "ey", "key", false, false, 0, 5},
        {"ThirdLetterOfARun", "aaa", "a", true, true, 2, 3},
        {"BackwardFindsTheLast", "say x say y", "say", false, true, 6, 9},
        {"BackwardCaseSensitive", "say x Say y", "say", true, true, 0, 3},
        {"MatchMayEndTheText", "abc", "bc", false, true, 1, 3},
        {"NotThere", "abc", "abd", false, false, -1, 0},
        // Bytes that are not UTF-8.
        {"LoneLeadByteIsNotTheStartOfAnUmlaut", "\xC3\xA4", "\xC3", true, false, -1, 0},
        {"LoneLeadByteFindsItself", "\xC3\xA4 \xC3x", "\xC3", true, false, 3, 4},
        {"LoneLeadByteFoldedFindsItself", "\xC3\xA4 \xC3x", "\xC3X", false, false, 3, 5},
        {"ContinuationByteIsNotPartOfACharacter", "\xC3\xA4", "\xA4", false, false, -1, 0},
        {"UmlautAfterAStrayLead", "\xC3\xC3\xA4", "ä", false, false, 1, 3},
        {"UmlautAfterAStrayLeadBackward", "\xC3\xC3\xA4", "Ä", false, true, 1, 3},
        {"TruncatedCharacterDoesNotMatchTheWholeOne", "a€", "a\xE2\x82", true, false, -1, 0},
        {"Latin1ByteIsNotTheUmlaut", "\xE4pfel", "äpfel", false, false, -1, 0},
        {"Latin1ByteFindsItself", "\xE4pfel", "\xE4P", false, false, 0, 2},
        {"EmptyNeedle", "abc", "", false, false, -1, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        pm::TextFinder finder(c.needle.data(), c.needle.size(), c.caseSensitive);
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found = finder.find(c.text.data(), c.text.size(), c.backward, start, end);
        ASSERT_EQ(found, c.start >= 0);
        if (!found) continue;
        EXPECT_EQ(static_cast<long>(start), c.start);
        EXPECT_EQ(static_cast<long>(end), c.end);
    }
}

}  // namespace

namespace mle_test {
namespace {

// The range a search is given ends between characters; a match must not run
// over it, also where its last character is wider than the search text's.
TEST_F(MleTest, CaseFoldedSearchAndChangeAllLeaveBytesThatAreNotUtf8Alone)
{
    const std::string text = "\xC3 \xC3\xA4 \xE4 \xC3\x84\r\n";  // lone lead, ä, Latin-1 ä, Ä
    Import(text);
    MLE_SEARCHDATA data{28, const_cast<char*>("ä"), const_cast<char*>("ae"), 0, 2, 0, -1, 0};
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), &data), TRUE);
    EXPECT_EQ(Export(), "\xC3 ae \xE4 ae\r\n");
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), text);
}

// A replacement that holds the search text is not searched again.
TEST_F(MleTest, ChangeAllGoesOnBehindEachReplacement)
{
    Import("a xa X\r\n");
    MLE_SEARCHDATA data{28, const_cast<char*>("x"), const_cast<char*>("xx"), 0, 2, 0, -1, 0};
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), &data), TRUE);
    EXPECT_EQ(Export(), "a xxa xx\r\n");
}

// Matches close together are changed a run at a time; the line breaks the
// run leaves in place keep their bytes, also in a text of mixed line ends,
// and those a replacement or a match brings or takes follow the document.
TEST_F(MleTest, ChangeAllKeepsEachLineBreakItLeavesInPlace)
{
    const std::string text = "say a\nsay b\r\nsay c\rsay d\n\nsay e\r\n";
    Import(text);
    struct Case {
        const char* name;
        const char* find;
        const char* replace;
        std::string expected;
    } cases[] = {
        {"WithinLines", "say", "call", "call a\ncall b\r\ncall c\rcall d\n\ncall e\r\n"},
        {"MatchTakesABreak", "b\rsay", "B;", "say a\nsay B; c\rsay d\n\nsay e\r\n"},
        {"ReplacementBringsBreaks", "c", "x\ry", "say a\nsay b\r\nsay x\ny\rsay d\n\nsay e\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MLE_SEARCHDATA data{28, const_cast<char*>(c.find), const_cast<char*>(c.replace), 0,
                            static_cast<SHORT>(std::strlen(c.replace)), 0, -1, 0};
        ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL | MLFSEARCH_CASESENSITIVE), &data), TRUE);
        EXPECT_EQ(Export(), c.expected);
        Send(MLM_UNDO);
        EXPECT_EQ(Export(), text);
    }
}

}  // namespace
}  // namespace mle_test
