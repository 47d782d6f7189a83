// MLM_SEARCH: case, start and stop points, direction, selecting the match,
// and changing all matches as one undo step.
#include "mle_test_fixture.h"

namespace mle_test {
namespace {

// Insertion points:  0    5    10   15   20   25   30   35
//                    Say hello¶say HELLO¶say hello again¶
const std::string kText = "Say hello\r\nsay HELLO\r\nsay hello again\r\n";

struct FindCase {
    const char* name;
    ULONG flags;
    const char* find;
    // 0 takes the find text up to its NUL; another value cuts it, as 5 turns "hello world" into
    // "hello".
    SHORT cchFind;
    // -1 starts at the cursor. A stop point of -1 means the end of the text, and a stop point
    // below the start makes the search run backward.
    IPT start;
    IPT stop;
    IPT cursor;  // where the cursor stands before the search
    BOOL found;
    IPT foundAt;
    USHORT cchFound;
};

TEST_F(MleTest, SearchFindsTheFirstMatchInTheRange)
{
    constexpr ULONG kCase = MLFSEARCH_CASESENSITIVE;
    // The word hello stands at 4, 14 and 24, the middle one in capitals. From 5 with case
    // respected, the next match covers 24 to 29, so a stop point of 28 rejects it and 29 accepts
    // it. The CR in a find text matches the CR LF pair and counts once, which gives 5 + 1 + 3 = 9
    // for the match across two lines.
    const std::vector<FindCase> cases{
        {"CaseSensitive", kCase, "hello", 0, 0, -1, 0, TRUE, 4, 5},
        {"CaseSensitiveUpper", kCase, "HELLO", 0, 0, -1, 0, TRUE, 14, 5},
        {"CaseInsensitive", 0, "HELLO", 0, 0, -1, 0, TRUE, 4, 5},
        {"CaseInsensitiveFromOne", 0, "say", 0, 1, -1, 0, TRUE, 10, 3},
        {"FromTheCursor", kCase, "hello", 0, -1, -1, 5, TRUE, 24, 5},
        {"MatchMustEndByTheStopPoint", kCase, "hello", 0, 5, 28, 0, FALSE, 0, 0},
        {"MatchEndingAtTheStopPoint", kCase, "hello", 0, 5, 29, 0, TRUE, 24, 5},
        {"LengthGiven", kCase, "hello world", 5, 0, -1, 0, TRUE, 4, 5},
        {"NotThere", 0, "xyz", 0, 0, -1, 0, FALSE, 0, 0},
        {"BackwardFindsTheNearest", kCase, "say", 0, 36, 0, 0, TRUE, 20, 3},
        {"BackwardFromTheCursor", kCase, "say", 0, -1, 0, 15, TRUE, 10, 3},
        {"LineBreakInTheSearchText", kCase, "hello\rsay", 0, 0, -1, 0, TRUE, 4, 9},
        {"EmptySearchText", 0, "", 0, 0, -1, 0, FALSE, 0, 0},
    };
    Import(kText);
    for (const FindCase& find : cases) {
        SCOPED_TRACE(find.name);
        Select(find.cursor, find.cursor);
        // The control writes the match back into iptStart and cchFound, so each case needs a fresh
        // record.
        MLE_SEARCHDATA data{28, const_cast<char*>(find.find), nullptr, find.cchFind, 0, find.start, find.stop, 0};
        EXPECT_EQ(Send(MLM_SEARCH, MPFROMLONG(find.flags), &data), find.found);
        if (find.found) {
            EXPECT_EQ(data.iptStart, find.foundAt);
            EXPECT_EQ(data.cchFound, find.cchFound);
        }
        // Without MLFSEARCH_SELECTMATCH the selection stays.
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), static_cast<ULONG>(find.cursor));
    }
}

// The selection carries the position from one search to the next: a match leaves the anchor at its
// start and the cursor behind it, so a search from the cursor cannot meet the same match again.
TEST_F(MleTest, SelectingSearchSelectsAndSearchAgainFindsTheNext)
{
    Import(kText);
    MLE_SEARCHDATA data{28, const_cast<char*>("hello"), nullptr, 0, 0, 0, -1, 0};
    const ULONG flags = MLFSEARCH_SELECTMATCH;
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), TRUE);
    EXPECT_EQ(SelectedText(), "hello");
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL)), 4u);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 9u);
    // Search Again: from the cursor.
    data.iptStart = -1;
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), TRUE);
    EXPECT_EQ(data.iptStart, 14);
    EXPECT_EQ(SelectedText(), "HELLO");
    // The last answer left 14 here; without the reset the search would start on the match it just
    // found.
    data.iptStart = -1;
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), TRUE);
    EXPECT_EQ(data.iptStart, 24);
    data.iptStart = -1;
    EXPECT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), FALSE);
    EXPECT_EQ(SelectedText(), "hello");  // a failed search leaves the selection
}

// Going backward, the cursor has to end at 20, the front of the match, not at 23. From 23 the next
// search toward 0 would find the same word again; from 20 it gets to the one at 10.
TEST_F(MleTest, BackwardSelectingSearchLeavesTheCursorAtTheMatchStart)
{
    Import(kText);
    Select(36, 36);
    MLE_SEARCHDATA data{28, const_cast<char*>("say"), nullptr, 0, 0, -1, 0, 0};
    const ULONG flags = MLFSEARCH_SELECTMATCH | MLFSEARCH_CASESENSITIVE;
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), TRUE);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 20u);
    data.iptStart = -1;
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(flags), &data), TRUE);
    EXPECT_EQ(data.iptStart, 10);
}

struct ChangeCase {
    const char* name;
    ULONG flags;
    const char* find;
    const char* replace;
    IPT start;
    IPT stop;
    BOOL changed;
    std::string expected;
    // Counted in the changed text, where earlier replacements have shifted what follows. With
    // hello turned into bye three times, the last one begins at 24 - 2 * 2 = 20 and ends at 23.
    // The backward range also reports the replacement nearest the end of the text: 20 + 1 + 4 =
    // 25.
    IPT pointAfter;  // iptStart afterwards: behind the last replacement
};

TEST_F(MleTest, ChangeAllReplacesEveryMatchInTheRangeAsOneStep)
{
    const std::vector<ChangeCase> cases{
        {"AllCaseInsensitive", MLFSEARCH_CHANGEALL, "hello", "bye", 0, -1, TRUE,
         "Say bye\r\nsay bye\r\nsay bye again\r\n", 23},
        {"AllCaseSensitive", MLFSEARCH_CHANGEALL | MLFSEARCH_CASESENSITIVE, "hello", "bye", 0, -1, TRUE,
         "Say bye\r\nsay HELLO\r\nsay bye again\r\n", 25},
        {"InsideTheRange", MLFSEARCH_CHANGEALL, "hello", "bye", 10, 20, TRUE,
         "Say hello\r\nsay bye\r\nsay hello again\r\n", 17},
        // The changing search of a single Change: the match and two more characters.
        {"OneMatchAndTwoCharacters", MLFSEARCH_CHANGEALL, "hello", "bye", 4, 4 + 5 + 2, TRUE,
         "Say bye\r\nsay HELLO\r\nsay hello again\r\n", 7},
        {"BackwardRange", MLFSEARCH_CHANGEALL, "say", "call", 36, 10, TRUE,
         "Say hello\r\ncall HELLO\r\ncall hello again\r\n", 25},
        {"LineBreakInTheReplacement", MLFSEARCH_CHANGEALL, "again", "x\ry", 0, -1, TRUE,
         "Say hello\r\nsay HELLO\r\nsay hello x\r\ny\r\n", 33},
        {"EmptyReplacement", MLFSEARCH_CHANGEALL, "hello ", "", 0, -1, TRUE,
         "Say hello\r\nsay HELLO\r\nsay again\r\n", 24},
        {"NoMatch", MLFSEARCH_CHANGEALL, "xyz", "abc", 0, -1, FALSE, kText, 0},
    };
    for (const ChangeCase& change : cases) {
        SCOPED_TRACE(change.name);
        // Emptying and importing are edits themselves, so the undo state is reset after them;
        // otherwise the case without a match could not expect 0 from MLM_QUERYUNDO.
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(kText);
        Send(MLM_RESETUNDO);
        MLE_SEARCHDATA data{28, const_cast<char*>(change.find), const_cast<char*>(change.replace), 0,
                            static_cast<SHORT>(std::strlen(change.replace)), change.start, change.stop, 0};
        EXPECT_EQ(Send(MLM_SEARCH, MPFROMLONG(change.flags), &data), change.changed);
        EXPECT_EQ(Export(), change.expected);
        if (!change.changed) {
            EXPECT_EQ(Send(MLM_QUERYUNDO), 0u);
            continue;
        }
        EXPECT_EQ(data.iptStart, change.pointAfter);
        // The low word 1 says that a step can be undone, the high word names the message that made
        // it.
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, static_cast<USHORT>(MLM_SEARCH)));
        Send(MLM_UNDO);
        EXPECT_EQ(Export(), kText);
    }
}

TEST_F(MleTest, ChangeAllOfManyMatchesIsOneUndoStep)
{
    std::string text;
    for (int line = 0; line < 2000; ++line)
        text += "say 'line " + std::to_string(line) + "'\r\n";
    Import(text);
    // The replacement has 14 characters and the find text 3, so each of the 2000 lines grows by
    // 11. It holds no "say" itself, so a leftover found below is a missed match.
    MLE_SEARCHDATA data{28, const_cast<char*>("say"), const_cast<char*>("call lineout ,"), 0, 14, 0, -1, 0};
    ASSERT_EQ(Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL | MLFSEARCH_CASESENSITIVE), &data), TRUE);
    const std::string changed = Export();
    EXPECT_EQ(changed.find("say"), std::string::npos);
    EXPECT_EQ(changed.size(), text.size() + 2000 * 11);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), text);
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), changed);
}

TEST_F(MleTest, SearchWithoutRecordFails)
{
    Import(kText);
    EXPECT_EQ(Send(MLM_SEARCH, MPFROMLONG(0), nullptr), FALSE);
    MLE_SEARCHDATA data{28, nullptr, nullptr, 0, 0, 0, -1, 0};
    EXPECT_EQ(Send(MLM_SEARCH, MPFROMLONG(0), &data), FALSE);
}

}  // namespace
}  // namespace mle_test
