// Values and names survive a trip through the file, and the file is the text
// a person can read and edit.
#include "FileContents.h"
#include "pm/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds a string from integer byte values, so that a case can hold NULs and bytes above 0x7f.
// Each int is narrowed to one char: 0xfe becomes the byte fe whether or not char is signed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// Gives the bytes 0, 1, 2 and so on up to count - 1. With 168 the last byte is 0xa7, so one value
// takes in the control characters, the quote, the backslash and the start of the upper half.
std::string Ascending(int count)
{
    std::string bytes;
    for (int value = 0; value < count; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

class ProfileFormat : public ::testing::Test {
protected:
    // A fresh handle reads the file again, so a value seen through it came
    // from the disk and not from the writer's memory.
    HINI Reopen(HINI hini)
    {
        // The old handle is closed here, so callers must replace theirs with the result, as in
        // hini = Reopen(hini).
        EXPECT_TRUE(PrfCloseProfile(hini));
        HINI reopened = PrfOpenProfile(0, path.c_str());
        EXPECT_NE(reopened, NULLHANDLE);
        return reopened;
    }

    // Returns the raw stored bytes, including the NUL that a string is stored with. It asks for
    // the size first and then reads into a buffer of just that size. An empty value comes back as
    // "", which keeps it apart from a missing key.
    std::string StoredData(HINI hini, const char* app, const char* key)
    {
        ULONG size = 0;
        if (!PrfQueryProfileSize(hini, app, key, &size))
            return "<missing>";
        std::string value(size, '\0');
        // The length goes in as the room in the buffer and comes out as the bytes copied, so it
        // needs a variable of its own; size stays as the number to compare with.
        ULONG length = size;
        EXPECT_TRUE(PrfQueryProfileData(hini, app, key, value.data(), &length));
        EXPECT_EQ(length, size);
        return value;
    }

    // Must stay declared before path: members are initialised in order of declaration, and path
    // asks this folder for its name. The directory and the profile in it are removed with the
    // fixture.
    QTemporaryDir folder;
    std::string path = folder.filePath("QUILLET.INI").toStdString();
};

// The name serves as the key in the file as well as the label of a failure, so names must differ
// within one test.
struct DataCase {
    const char* name;
    std::string value;
};

TEST_F(ProfileFormat, BinaryValuesOfEachWidthRoundTrip)
{
    // The empty case passes a pointer that is not null with length 0, which stores a value of no
    // bytes; a null pointer would ask for deletion. The 16 bytes of the window case are the
    // little-endian numbers 10, -10, 800 and 600.
    const std::vector<DataCase> cases = {
        {"empty", ""},
        {"short 2", Bytes({0x01, 0x00})},
        {"colour 4", Bytes({0xfe, 0xff, 0xff, 0xff})},
        {"window 16", Bytes({10, 0, 0, 0, 0xf6, 0xff, 0xff, 0xff, 0x20, 3, 0, 0, 0x58, 2, 0, 0})},
        {"font record 168, every byte from 0 up", Ascending(168)},
        {"looks like a string", Bytes({'a', 'b', 'c', 0})},
        {"all 0xff", std::string(8, '\xff')},
    };
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    // All values are written before the profile is reopened, so one file has to keep them apart.
    for (const DataCase& item : cases)
        ASSERT_TRUE(PrfWriteProfileData(hini, "Data", item.name, item.value.data(), static_cast<ULONG>(item.value.size())))
            << item.name;
    hini = Reopen(hini);
    for (const DataCase& item : cases)
        EXPECT_EQ(StoredData(hini, "Data", item.name), item.value) << item.name;
    PrfCloseProfile(hini);
}

TEST_F(ProfileFormat, StringsRoundTripWithTheirNul)
{
    // Each text resembles some part of the file's own syntax: outer blanks that must not be
    // trimmed, angle brackets as around hex bytes, and the four characters \x41 that must not come
    // back as A. One literal is split after \x9f because the hex escape would otherwise take the
    // following e as another digit.
    const std::vector<std::string> texts = {
        "", "say", "  padded  ", "quote \" and back\\slash", "line\nbreak\ttab\r",
        "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93", "ends in a backslash\\", "<not hex>", "\\x41",
    };
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    for (std::size_t index = 0; index < texts.size(); ++index)
        ASSERT_TRUE(PrfWriteProfileString(hini, "Text", std::to_string(index).c_str(), texts[index].c_str()));
    hini = Reopen(hini);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::string key = std::to_string(index);
        EXPECT_EQ(StoredData(hini, "Text", key.c_str()), texts[index] + '\0') << key;
        // The buffer starts out filled so that the empty text passes only if the query really
        // writes its NUL.
        char buffer[64] = "garbage";
        ULONG copied = PrfQueryProfileString(hini, "Text", key.c_str(), "default", buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), texts[index]);
        // The count includes the NUL: "say" gives 4 and the empty text gives 1.
        EXPECT_EQ(copied, texts[index].size() + 1);
    }
    PrfCloseProfile(hini);
}

TEST_F(ProfileFormat, NamesWithSpecialBytesRoundTrip)
{
    // The names hold the characters that divide the file: the equals sign, brackets, comment
    // marks, line ends and outer blanks. Each value is made from its own pair of names, so a value
    // filed under the wrong pair shows.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"=app", "key=value"},        {"[app]", "]key["},       {" lead", "trail "},
        {";semi", "#hash"},           {"multi\nline", "cr\rkey"}, {"back\\slash", "\\x41"},
        {"Gr\xc3\xbc\xc3\x9f" "e", "quote\"key"}, {"Run Options", "Promp on Replace"},
        {"tab\there", "<angle>"},
    };
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    for (const auto& [app, key] : names)
        ASSERT_TRUE(PrfWriteProfileString(hini, app.c_str(), key.c_str(), (app + "|" + key).c_str()));
    hini = Reopen(hini);
    for (const auto& [app, key] : names) {
        char buffer[64] = "";
        PrfQueryProfileString(hini, app.c_str(), key.c_str(), nullptr, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), app + "|" + key) << app << " / " << key;
    }
    // Nothing else was made up from pieces of the names.
    ULONG size = 0;
    // Two null names ask for the list of applications: each name with its NUL, then one more NUL
    // at the end.
    ASSERT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &size));
    std::string list(size, '\0');
    PrfQueryProfileData(hini, nullptr, nullptr, list.data(), &size);
    // The names are joined in the order they were written, since the list is expected in that
    // order and not sorted.
    std::string expected;
    for (const auto& entry : names)
        expected += entry.first + '\0';
    EXPECT_EQ(list, expected + '\0');
    PrfCloseProfile(hini);
}

// The layout is what a person edits, so it is pinned exactly.
TEST_F(ProfileFormat, FileIsReadableText)
{
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    // -2 is stored as the bytes fe ff ff ff and the short 1 as 01 00, which is what the hex in the
    // expected text shows.
    LONG color = -2;
    short mode = 1;
    PrfWriteProfileData(hini, "Quillet", "BackGroundColor", &color, sizeof color);
    PrfWriteProfileData(hini, "Quillet", "Save Settings", &mode, sizeof mode);
    PrfWriteProfileString(hini, "Search", "Search Text", "say \"hi\"");
    PrfWriteProfileString(hini, "Run Options", "Run Arguments", "a\\b\tc");
    PrfWriteProfileString(hini, "Odd [names]", " key = x", "");
    PrfCloseProfile(hini);

    std::istringstream lines(ReadFile(path));
    std::string line;
    std::string body;
    // Comment lines are left out, so their wording is not pinned. The test for an empty line comes
    // first because front() must not be called on an empty string; getline drops the line end, so
    // it is added back.
    while (std::getline(lines, line))
        if (line.empty() || line.front() != ';')
            body += line + "\n";
    // Data is written as lower-case hex and strings in quotes, with a tab as \x09. In names,
    // brackets, equals signs and a leading blank become \x escapes, while blanks inside a name
    // stay as they are.
    EXPECT_EQ(body,
              "\n[Quillet]\n"
              "BackGroundColor = <fe ff ff ff>\n"
              "Save Settings = <01 00>\n"
              "\n[Search]\n"
              "Search Text = \"say \\\"hi\\\"\"\n"
              "\n[Run Options]\n"
              "Run Arguments = \"a\\\\b\\x09c\"\n"
              "\n[Odd \\x5bnames\\x5d]\n"
              "\\x20key \\x3d x = \"\"\n");
}

// What a person may type: bare values, comments, CR LF, blanks, upper-case
// hex; a key given twice keeps its last value.
TEST_F(ProfileFormat, HandWrittenFileIsRead)
{
    WriteFile(path,
              "# written by hand\r\n"
              "[Quillet]\r\n"
              "  Directory =   /home/me/quillet  \r\n"
              "Count=42\n"
              "Color = <FEFF FFFF>\n"
              "Color = <01 00 00 00>\n"
              "Escaped = tab\\x09here\n"
              "[ Spaced App ]\n"
              "Key = \"x\"\n");
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    char buffer[64];
    PrfQueryProfileString(hini, "Quillet", "Directory", nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "/home/me/quillet");
    // The bare 42 is kept as text and turned into a number by this query. The default of -1 would
    // show that the key was not found.
    EXPECT_EQ(PrfQueryProfileInt(hini, "Quillet", "Count", -1), 42);
    // The earlier Color line would give fe ff ff ff, so these bytes show that the second one
    // replaced it.
    EXPECT_EQ(StoredData(hini, "Quillet", "Color"), Bytes({1, 0, 0, 0}));
    // Escapes are resolved in a bare value too, and it gets the same closing NUL as a quoted one.
    EXPECT_EQ(StoredData(hini, "Quillet", "Escaped"), std::string("tab\there") + '\0');
    EXPECT_EQ(StoredData(hini, "Spaced App", "Key"), std::string("x") + '\0');
    PrfCloseProfile(hini);
}

} // namespace
