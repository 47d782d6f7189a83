// Lines by number: MLM_CHARFROMLINE and MLM_LINEFROMCHAR count the lines of
// the text, whatever the control does to show a long line, and whatever the
// line ends are.
#include "mle_test_fixture.h"

namespace mle_test {
namespace {

using MleLinesTest = MleTest;

TEST_F(MleLinesTest, LinesAreTheLinesOfTheText)
{
    const std::string longLine(3 * pm::kPieceLength + 123, 'x');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n\r\nfour", {"one", "two", "", "four"}},
        {"LF and a last line break", "one\ntwo\n", {"one", "two", ""}},
        {"a line shown in pieces", "first\r\n" + longLine + "\r\nthird\r\n" + longLine + "x\r\nfifth",
         {"first", longLine, "third", longLine + "x", "fifth"}},
        {"not UTF-8", "caf\xe9\r\n\xff\xfe\r\nend", {"caf\xe9", "\xff\xfe", "end"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(test.text);
        ASSERT_EQ(Send(MLM_QUERYLINECOUNT), test.lines.size());
        for (std::size_t line = 0; line < test.lines.size(); ++line) {
            const IPT start = static_cast<IPT>(Send(MLM_CHARFROMLINE, MPFROMLONG(static_cast<ULONG>(line))));
            const IPT end = line + 1 < test.lines.size()
                ? static_cast<IPT>(Send(MLM_CHARFROMLINE, MPFROMLONG(static_cast<ULONG>(line + 1)))) - 1
                : static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH));
            ASSERT_GE(start, 0) << line;
            // Each byte here is one character, a byte that is not UTF-8 too.
            EXPECT_EQ(end - start, static_cast<IPT>(test.lines[line].size())) << line;
            EXPECT_EQ(static_cast<LONG>(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(start)))), static_cast<LONG>(line));
            EXPECT_EQ(static_cast<LONG>(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(end)))), static_cast<LONG>(line));
            // The selected line is the line: a short one is compared whole.
            Select(end, start);
            if (test.lines[line].size() < 200) {
                EXPECT_EQ(SelectedText(), test.lines[line]) << line;
            }
            EXPECT_EQ(static_cast<LONG>(Send(MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(-1)))), static_cast<LONG>(line));
            EXPECT_EQ(static_cast<IPT>(Send(MLM_CHARFROMLINE, MPFROMLONG(static_cast<ULONG>(-1)))), start);
        }
        EXPECT_EQ(static_cast<LONG>(Send(MLM_CHARFROMLINE, MPFROMLONG(static_cast<ULONG>(test.lines.size())))), -1);
    }
}

}  // namespace
}  // namespace mle_test
