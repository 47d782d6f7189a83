// Import and export through the transfer buffer: bytes come back exactly as
// they went in, whatever the chunk size, and lengths count a line break once.
#include "mle_test_fixture.h"

#include <algorithm>

namespace mle_test {
namespace {

struct RoundTrip {
    const char* name;
    std::string text;
};

// A literal's bytes, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

std::string LongCrLfText(std::size_t bytes)
{
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += "say 'line " + std::to_string(line) + "'\r\n";
    return text.substr(0, bytes);
}

const std::vector<RoundTrip>& RoundTrips()
{
    static const std::vector<RoundTrip> cases{
        {"CrLfLines", "/* REXX */\r\nsay 'hi'\r\nexit 0\r\n"},
        {"LfLines", "#!/usr/bin/env rexx\nsay 'hi'\nexit 0\n"},
        {"LastLineWithoutBreak", "say 1\r\nsay 2"},
        {"InvalidUtf8", Bytes("caf\xe9 \xff\xfe\r\n\xc3\r\n\xe2\x82\r\nend")},
        {"NulBytes", Bytes("a\0b\r\n\0\0\r\nc")},
        {"MixedLineEnds", "one\r\ntwo\nthree\rfour\r\n"},
        {"Utf8Text", "say 'gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80'\r\n"},
        {"EmptyLines", "\r\n\r\n\r\n"},
        {"Exactly4096", LongCrLfText(4096)},
        {"Exactly4097", LongCrLfText(4097)},
        {"ManyChunks", LongCrLfText(50000)},
    };
    return cases;
}

class MleRoundTripTest : public MleTest, public ::testing::WithParamInterface<std::size_t> {};

// Small chunks split CR LF pairs and UTF-8 sequences between imports, and
// exports must never stop inside either.
TEST_P(MleRoundTripTest, ExportGivesBackTheImportedBytes)
{
    const std::size_t chunk = GetParam();
    std::size_t index = 0;
    for (const RoundTrip& roundTrip : RoundTrips()) {
        SCOPED_TRACE(roundTrip.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        ASSERT_EQ(Send(MLM_QUERYTEXTLENGTH), 0u);
        // A file's size is announced as measured; it may have changed since.
        const std::size_t size = roundTrip.text.size();
        const std::size_t announced[] = {size, size / 2, size * 2};
        Send(MLM_SETIMPORTSIZE, MPFROMLONG(static_cast<ULONG>(announced[index++ % 3])));
        Import(roundTrip.text, chunk);
        EXPECT_EQ(Export(chunk), roundTrip.text);
        EXPECT_EQ(Export(4096), roundTrip.text);
    }
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, MleRoundTripTest, ::testing::Values(1, 2, 3, 7, 4096));

// A file comes in thousands of imports; the owner hears of the change once,
// when the run of imports ends: at the next other message, or once the
// queue has been served.
TEST_F(MleTest, ARunOfImportsNotifiesItsOwnerOnce)
{
    const auto changes = [] { return std::count(Notifications().begin(), Notifications().end(), MLN_CHANGE); };
    Notifications().clear();
    Import(LongCrLfText(50000));
    EXPECT_EQ(changes(), 0);
    Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
    EXPECT_EQ(changes(), 1);
    Import("more");
    PmPumpMessages();
    EXPECT_EQ(changes(), 2);
    PmPumpMessages();
    Send(MLM_QUERYTEXTLENGTH);
    EXPECT_EQ(changes(), 2);
}

struct Measure {
    const char* name;
    std::string text;
    ULONG length;
    ULONG lines;
};

TEST_F(MleTest, LengthAndLineCountCountALineBreakOnce)
{
    const std::vector<Measure> cases{
        {"Empty", "", 0, 1},
        {"OneLine", "say 1", 5, 1},
        {"CrLf", "say 1\r\nsay 2\r\n", 12, 3},
        {"Lf", "say 1\nsay 2\n", 12, 3},
        {"LoneCr", "say 1\rsay 2\r", 12, 3},
        {"Mixed", "a\r\nb\nc\rd", 7, 4},
        {"MultiByte", "\xc3\xbc\xe2\x82\xac\r\n", 3, 2},
        {"InvalidBytesCountOneEach", "\xff\xfe\r\n", 3, 2},
    };
    for (const Measure& measure : cases) {
        SCOPED_TRACE(measure.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(measure.text);
        EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), measure.length);
        EXPECT_EQ(Send(MLM_QUERYLINECOUNT), measure.lines);
    }
}

TEST_F(MleTest, CrLfSplitBetweenChunksIsOneLineBreak)
{
    const IPT point = Import("abc\r", 4096);
    EXPECT_EQ(point, 4);
    IPT next = point;
    const std::string rest = "\ndef";
    std::vector<char> buffer(rest.begin(), rest.end());
    Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(4));
    EXPECT_EQ(Send(MLM_IMPORT, &next, MPFROMLONG(4)), 4u);
    EXPECT_EQ(next, 7);  // "abc", one line break, "def"
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 7u);
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 2u);
    EXPECT_EQ(Export(), "abc\r\ndef");
}

TEST_F(MleTest, ImportMovesThePointAndInsertsAtIt)
{
    Import("say 1\r\nsay 3\r\n");
    IPT point = Import("say 2\r\n", 4096, 6);
    EXPECT_EQ(point, 12);
    EXPECT_EQ(Export(), "say 1\r\nsay 2\r\nsay 3\r\n");

    // -1 stands for the cursor; the cursor stays before what was imported.
    Select(0, 0);
    point = Import("/**/", 4096, -1);
    EXPECT_EQ(point, 4);
    EXPECT_EQ(Export().substr(0, 10), "/**/say 1\r");
}

TEST_F(MleTest, ImportRefusesWithoutBufferOrPoint)
{
    IPT point = 0;
    EXPECT_EQ(Send(MLM_IMPORT, &point, MPFROMLONG(10)), 0u);
    char buffer[8] = "abc";
    Send(MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(3));
    EXPECT_EQ(Send(MLM_IMPORT, nullptr, MPFROMLONG(3)), 0u);
    // A count beyond the buffer's size is cut to it.
    EXPECT_EQ(Send(MLM_IMPORT, &point, MPFROMLONG(100)), 3u);
    EXPECT_EQ(Export(), "abc");
}

TEST_F(MleTest, ExportChunkStopsBeforeASplitLineBreakOrCharacter)
{
    Import("ab\r\n\xe2\x82\xac");
    char buffer[16] = {};
    Send(MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
    IPT point = 0;
    ULONG count = 3;  // would end between CR and LF
    EXPECT_EQ(Send(MLM_EXPORT, &point, &count), 2u);
    EXPECT_EQ(point, 2);
    EXPECT_EQ(count, 1u);
    count = 3;  // the line break and then one byte of the euro sign
    EXPECT_EQ(Send(MLM_EXPORT, &point, &count), 2u);
    EXPECT_EQ(std::string(buffer, 2), "\r\n");
    EXPECT_EQ(point, 3);
    count = 3;
    EXPECT_EQ(Send(MLM_EXPORT, &point, &count), 3u);
    EXPECT_EQ(point, 4);
    count = 3;
    EXPECT_EQ(Send(MLM_EXPORT, &point, &count), 0u);  // at the end
}

struct LineEndCase {
    const char* name;
    std::string imported;
    std::string expectedAfterInsert;
};

// Inserted and typed line breaks follow the document's style.
TEST_F(MleTest, InsertedLineBreaksFollowTheImportedStyle)
{
    const std::vector<LineEndCase> cases{
        {"NewDocumentIsCrLf", "", "x\r\ny\r\n"},
        {"LfFile", "a\nb\n", "a\nb\nx\ny\n"},
        {"CrLfFile", "a\r\nb\r\n", "a\r\nb\r\nx\r\ny\r\n"},
        {"CrLfSplitByChunks", "a\r\nb\r\n", "a\r\nb\r\nx\r\ny\r\n"},
    };
    for (const LineEndCase& lineEnd : cases) {
        SCOPED_TRACE(lineEnd.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(lineEnd.imported, std::string(lineEnd.name) == "CrLfSplitByChunks" ? 2 : 4096);
        const IPT end = static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH));
        Select(end, end);
        Send(MLM_INSERT, const_cast<char*>("x\ry\r"));
        EXPECT_EQ(Export(), lineEnd.expectedAfterInsert);
    }
}

TEST_F(MleTest, TypedEnterFollowsTheImportedStyle)
{
    Import("a\nb");
    Select(1, 1);
    PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Export(), "a\n\nb");
}

}  // namespace
}  // namespace mle_test
