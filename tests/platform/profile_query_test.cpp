// What each query copies and returns: read limits, missing keys and their
// defaults, numbers, name lists, deletions and misuse.
#include "FileContents.h"
#include "pm/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ProfileQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened here and not in an initialiser so that ASSERT_NE can stop the test. A fatal
        // failure in SetUp keeps the test body from running.
        hini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(hini, NULLHANDLE);
        // Text is written before Record, and the key list tests rely on that order.
        ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Text", "abcdef"));
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Record", record, sizeof record));
    }
    // Runs before the members are destroyed, so the profile is closed while its directory still
    // exists.
    void TearDown() override { PrfCloseProfile(hini); }

    QTemporaryDir folder;
    std::string path = folder.filePath("Q.INI").toStdString();
    HINI hini = NULLHANDLE;
    const unsigned char record[6] = {1, 2, 3, 4, 5, 6};
};

// The returned count includes the NUL, so it is one more than the length of the expected text.
struct StringLimitCase {
    ULONG maxLength;
    const char* expected;
    ULONG returned;
};

TEST_F(ProfileQuery, StringIsCutToOneLessThanTheLimit)
{
    // With a limit of 6, five characters and the NUL fit, giving "abcde" and 6. A limit of 7 just
    // holds the whole text, and 100 still returns 7, the bytes written and not the limit.
    const StringLimitCase cases[] = {
        {1, "", 1}, {2, "a", 2}, {6, "abcde", 6}, {7, "abcdef", 7}, {100, "abcdef", 7},
    };
    for (const StringLimitCase& item : cases) {
        char buffer[128];
        // The fill makes an untouched byte recognisable. The buffer is larger than the largest
        // limit, so the byte just after each limit can be looked at.
        std::memset(buffer, 'X', sizeof buffer);
        ULONG returned = PrfQueryProfileString(hini, "App", "Text", "default", buffer, item.maxLength);
        EXPECT_EQ(returned, item.returned) << item.maxLength;
        EXPECT_STREQ(buffer, item.expected) << item.maxLength;
        EXPECT_EQ(buffer[item.maxLength], 'X') << "wrote past the limit " << item.maxLength;
    }
}

TEST_F(ProfileQuery, DataBufferShorterThanValueGetsWhatFitsAndFails)
{
    unsigned char buffer[8];
    std::memset(buffer, 0xee, sizeof buffer);
    // Room for 4 of the 6 bytes: bytes 1 to 4 are copied, the length stays 4 and the result is
    // false. The fifth byte of the buffer keeps its fill.
    ULONG length = 4;
    EXPECT_FALSE(PrfQueryProfileData(hini, "App", "Record", buffer, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(buffer, record, 4), 0);
    EXPECT_EQ(buffer[4], 0xee);

    // A length of 0 does not ask for the size of the value; it fails and reports 0. The size comes
    // from PrfQueryProfileSize.
    length = 0;
    EXPECT_FALSE(PrfQueryProfileData(hini, "App", "Record", buffer, &length));
    EXPECT_EQ(length, 0u);
}

TEST_F(ProfileQuery, DataBufferLongerThanValueGetsTheValueAndItsLength)
{
    unsigned char buffer[8];
    std::memset(buffer, 0xee, sizeof buffer);
    ULONG length = sizeof buffer;
    EXPECT_TRUE(PrfQueryProfileData(hini, "App", "Record", buffer, &length));
    // The length is lowered from 8 to 6. Data gets no closing NUL, so the byte after the value
    // keeps its fill.
    EXPECT_EQ(length, sizeof record);
    EXPECT_EQ(std::memcmp(buffer, record, sizeof record), 0);
    EXPECT_EQ(buffer[6], 0xee);
}

TEST_F(ProfileQuery, BinaryValueReadAsStringStopsAtItsFirstNul)
{
    const char bytes[] = {'h', 'i', 0, 'x'};
    PrfWriteProfileData(hini, "App", "Mixed", bytes, sizeof bytes);
    // The length 3 leaves out the literal's NUL. Read as a string, the value still gets one in the
    // buffer, and it is counted: 4 for "xyz".
    PrfWriteProfileData(hini, "App", "NoNul", "xyz", 3);
    char buffer[16];
    EXPECT_EQ(PrfQueryProfileString(hini, "App", "Mixed", nullptr, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "hi");
    EXPECT_EQ(PrfQueryProfileString(hini, "App", "NoNul", nullptr, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "xyz");
}

// A null key stands for a query of the application's key list.
struct MissingCase {
    const char* name;
    const char* app;
    const char* key;
};

TEST_F(ProfileQuery, MissingKeysGiveDefaultsAndFailures)
{
    // Names are compared with their case, so "text" does not find "Text", nor "app" the
    // application "App".
    const MissingCase cases[] = {
        {"missing application", "Nobody", "Text"},
        {"missing key", "App", "Nothing"},
        {"key of another case", "App", "text"},
        {"application of another case", "app", "Text"},
        {"key list of a missing application", "Nobody", nullptr},
    };
    for (const MissingCase& item : cases) {
        char buffer[16] = "garbage";
        // The length starts at 16 and the size below at 99, so the zeros expected afterwards must
        // have been written by the failing calls.
        ULONG length = sizeof buffer;
        EXPECT_FALSE(PrfQueryProfileData(hini, item.app, item.key, buffer, &length)) << item.name;
        EXPECT_EQ(length, 0u) << item.name;
        ULONG size = 99;
        EXPECT_FALSE(PrfQueryProfileSize(hini, item.app, item.key, &size)) << item.name;
        EXPECT_EQ(size, 0u) << item.name;
        EXPECT_EQ(PrfQueryProfileString(hini, item.app, item.key, "dflt", buffer, sizeof buffer), 5u) << item.name;
        EXPECT_STREQ(buffer, "dflt") << item.name;
        // The default is cut by the same rule as a stored text: a limit of 5 leaves "long" and the
        // NUL.
        EXPECT_EQ(PrfQueryProfileString(hini, item.app, item.key, "long default", buffer, 5), 5u) << item.name;
        EXPECT_STREQ(buffer, "long") << item.name;
        std::strcpy(buffer, "garbage");
        // With no default the buffer is emptied but the result is 0, whereas a stored empty string
        // gives 1. That difference is how a caller can tell the two apart.
        EXPECT_EQ(PrfQueryProfileString(hini, item.app, item.key, nullptr, buffer, sizeof buffer), 0u) << item.name;
        EXPECT_STREQ(buffer, "") << item.name;
        if (item.key) {
            EXPECT_EQ(PrfQueryProfileInt(hini, item.app, item.key, -17), -17) << item.name;
        }
    }
}

struct IntCase {
    const char* stored;
    LONG expected;
};

TEST_F(ProfileQuery, IntReadsLeadingDecimalDigits)
{
    // Text without leading digits gives 0 and not the default, which is kept for missing keys.
    // Numbers out of range stop at the nearest limit: 99999999999 becomes 2147483647.
    const IntCase cases[] = {
        {"123", 123},       {"-45", -45},       {"+7", 7},          {"  12", 12},
        {"12abc", 12},      {"abc", 0},         {"", 0},            {"-", 0},
        {"2147483647", INT32_MAX}, {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const IntCase& item : cases) {
        PrfWriteProfileString(hini, "Numbers", "Value", item.stored);
        EXPECT_EQ(PrfQueryProfileInt(hini, "Numbers", "Value", -1), item.expected) << '"' << item.stored << '"';
    }
    // The value is read as text even when it was stored as a binary LONG. Its bytes are 01 00 00
    // 00, and the first is no digit, so the answer is 0 and not 1.
    const LONG binaryOne = 1;
    PrfWriteProfileData(hini, "Numbers", "Binary", &binaryOne, sizeof binaryOne);
    EXPECT_EQ(PrfQueryProfileInt(hini, "Numbers", "Binary", -1), 0);
}

TEST_F(ProfileQuery, NullNamesListApplicationsAndKeys)
{
    // B is written before A so that a sorted list would fail the check below.
    PrfWriteProfileString(hini, "Second", "B", "1");
    PrfWriteProfileString(hini, "Second", "A", "2");
    char buffer[64];
    ULONG length = sizeof buffer;
    ASSERT_TRUE(PrfQueryProfileData(hini, "Second", nullptr, buffer, &length));
    // The length is given because the text holds NULs: B, NUL, A, NUL and the closing NUL make 5.
    // Without it the string would end after the B.
    EXPECT_EQ(std::string(buffer, length), std::string("B\0A\0\0", 5));
    length = sizeof buffer;
    ASSERT_TRUE(PrfQueryProfileData(hini, nullptr, nullptr, buffer, &length));
    EXPECT_EQ(std::string(buffer, length), std::string("App\0Second\0\0", 12));
    // The string query gives the same kind of list and counts both NULs at its end: 5 for Text, 7
    // for Record and 1 more make 13.
    EXPECT_EQ(PrfQueryProfileString(hini, "App", nullptr, nullptr, buffer, sizeof buffer), 13u);
    EXPECT_EQ(std::string(buffer, 13), std::string("Text\0Record\0\0", 13));
    // A list cut by the buffer still ends in a NUL.
    EXPECT_EQ(PrfQueryProfileString(hini, "App", nullptr, nullptr, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), std::string("Te\0", 3));
}

TEST_F(ProfileQuery, DeletingKeysAndApplications)
{
    // A bystander that has to come through all the deletions below.
    PrfWriteProfileString(hini, "Other", "Keep", "yes");
    ULONG size = 0;

    // A null value deletes the key. Text is queried afterwards to show that its neighbour stays.
    EXPECT_TRUE(PrfWriteProfileData(hini, "App", "Record", nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "App", "Record", &size));
    EXPECT_TRUE(PrfQueryProfileSize(hini, "App", "Text", &size));

    // An application that loses its last key is gone.
    EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Text", nullptr));
    // Record went earlier, so Text was the last key; the null key now asks for the size of a list
    // that no longer exists.
    EXPECT_FALSE(PrfQueryProfileSize(hini, "App", nullptr, &size));

    PrfWriteProfileString(hini, "Doomed", "One", "1");
    PrfWriteProfileString(hini, "Doomed", "Two", "2");
    // A null key together with a null value deletes the application with all its keys.
    EXPECT_TRUE(PrfWriteProfileData(hini, "Doomed", nullptr, nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Doomed", "One", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Doomed", "Two", &size));

    EXPECT_TRUE(PrfQueryProfileSize(hini, "Other", "Keep", &size));
    char buffer[32];
    ULONG length = sizeof buffer;
    ASSERT_TRUE(PrfQueryProfileData(hini, nullptr, nullptr, buffer, &length));
    EXPECT_EQ(std::string(buffer, length), std::string("Other\0\0", 7));
}

TEST_F(ProfileQuery, DeletingWhatIsMissingSucceedsWithoutTouchingTheFile)
{
    // The fixture has already stored Text and Record, so there is content that an unwanted change
    // would alter.
    std::string before = ReadFile(path);
    EXPECT_TRUE(PrfWriteProfileData(hini, "App", "Nothing", nullptr, 0));
    EXPECT_TRUE(PrfWriteProfileString(hini, "Nobody", nullptr, nullptr));
    // Writing a value equal to the stored one changes nothing either.
    EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Text", "abcdef"));
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ProfileQuery, MisuseFailsWithoutHarm)
{
    char buffer[8] = "x";
    ULONG length = sizeof buffer;
    const HINI unknown = 0x1234567;
    EXPECT_FALSE(PrfQueryProfileData(unknown, "App", "Text", buffer, &length));
    EXPECT_EQ(PrfQueryProfileString(unknown, "App", "Text", nullptr, buffer, sizeof buffer), 0u);
    // This query has no failure value of its own, so a bad handle is answered with the default,
    // just like a missing key.
    EXPECT_EQ(PrfQueryProfileInt(unknown, "App", "Text", 5), 5);
    EXPECT_FALSE(PrfWriteProfileString(unknown, "App", "Text", "v"));
    EXPECT_FALSE(PrfCloseProfile(unknown));
    // The predefined handles are not opened by the caller and cannot be closed.
    EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));

    EXPECT_FALSE(PrfQueryProfileData(hini, "App", "Text", buffer, nullptr));
    length = 4;
    EXPECT_FALSE(PrfQueryProfileData(hini, "App", "Text", nullptr, &length));
    EXPECT_EQ(PrfQueryProfileString(hini, "App", "Text", nullptr, nullptr, 8), 0u);
    EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "Key", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "", "Key", "v"));
    // A null key is accepted only for deletion, with a null value; together with a value it names
    // nothing to write to.
    EXPECT_FALSE(PrfWriteProfileString(hini, "App", nullptr, "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "App", "", "v"));
    EXPECT_EQ(PrfOpenProfile(0, nullptr), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(0, ""), NULLHANDLE);

    // Opening the same path twice gives two handles, each with its own life. The second close of
    // one of them fails.
    HINI second = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(second, NULLHANDLE);
    EXPECT_NE(second, hini);
    EXPECT_TRUE(PrfCloseProfile(second));
    EXPECT_FALSE(PrfCloseProfile(second));
    // The first handle is untouched by closing the second.
    EXPECT_EQ(PrfQueryProfileString(hini, "App", "Text", nullptr, buffer, sizeof buffer), 7u);
}

} // namespace
