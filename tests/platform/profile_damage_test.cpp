// A damaged profile still yields every key that is intact, never a cut value,
// and is left as it is until something is written to it.
#include "FileContents.h"
#include "pm/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Key = std::pair<std::string, std::string>;

// Inserts text right after the line that holds marker.
std::string InsertAfterLineOf(const std::string& text, const std::string& marker, const std::string& inserted)
{
    // For "a\nb\n" and marker "a", end is 2 and the text goes between the two lines. If the marker
    // or a line break after it is not found, npos + 1 wraps to 0 and the text goes to the front.
    std::size_t end = text.find('\n', text.find(marker)) + 1;
    return text.substr(0, end) + inserted + text.substr(end);
}

std::string RandomGarbage(std::size_t size)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(20240611);
    std::string bytes;
    for (std::size_t index = 0; index < size; ++index) {
        char byte = static_cast<char>(generator() & 0xff);
        // A line break becomes a NUL, which keeps the garbage on a single line however long it is.
        bytes += byte == '\n' ? '\0' : byte;
    }
    return bytes;
}

// The function takes the intact file text and returns the damaged one. Keys in lost must not be
// found afterwards; every other key of the fixture must read back unchanged.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    std::vector<Key> lost;
};

class ProfileDamage : public ::testing::Test {
protected:
    // Writes the values through the library and then reads the file back, so each test damages
    // text the library itself produced. The close comes before the read, so intact is the finished
    // file.
    void SetUp() override
    {
        HINI hini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(hini, NULLHANDLE);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(PrfWriteProfileData(hini, key.first.c_str(), key.second.c_str(), value.data(), static_cast<ULONG>(value.size())));
        PrfCloseProfile(hini);
        intact = ReadFile(path);
    }

    // Every key of the profile reads as written, or is missing when the
    // damage took it; none reads as anything else.
    void ExpectKeys(HINI hini, const std::vector<Key>& lost, const char* name)
    {
        for (const auto& [key, value] : values) {
            bool isLost = std::find(lost.begin(), lost.end(), key) != lost.end();
            char buffer[64] = {};
            // The query overwrites this with the length it found, so it is reset for each key. The
            // longest value has 16 bytes, so 64 is ample.
            ULONG length = sizeof buffer;
            BOOL found = PrfQueryProfileData(hini, key.first.c_str(), key.second.c_str(), buffer, &length);
            if (isLost) {
                EXPECT_FALSE(found) << name << ": " << key.first << "/" << key.second;
            } else {
                EXPECT_TRUE(found) << name << ": " << key.first << "/" << key.second;
                // Compares by length and not up to a NUL, because several values contain NUL
                // bytes. A value that came back shortened would differ here.
                EXPECT_EQ(std::string(buffer, length), value) << name << ": " << key.first << "/" << key.second;
            }
        }
    }

    // Has to stay above path, whose initializer uses it.
    QTemporaryDir folder;
    std::string path = folder.filePath("DAMAGED.INI").toStdString();
    // Written in this order, so the file holds them in this order.
    const std::vector<std::pair<Key, std::string>> values = {
        {{"Quillet", "BackGroundColor"}, std::string("\xfe\xff\xff\xff", 4)},
        {{"Quillet", "Save Settings"}, std::string("\x01\x00", 2)},
        {{"Quillet", "WindowSize"}, std::string("\x0a\x00\x00\x00\x14\x00\x00\x00\x20\x03\x00\x00\x58\x02\x00\x00", 16)},
        {{"Search", "Search Text"}, std::string("say\0", 4)},
        {{"Search", "Scope"}, std::string("\x01\x00\x00\x00", 4)},
        {{"Run Options", "Run Arguments"}, std::string("-x file\0", 8)},
    };
    std::string intact;
};

TEST_F(ProfileDamage, IntactKeysSurviveAndTheFileIsLeftUntilAWrite)
{
    // The cuts drop everything after them, so the keys further down are listed as lost too. The
    // inserted lines damage nothing that was there, so their lists are empty. Searches such as the
    // one for "WindowSize" rely on these names standing in the file as plain text.
    const DamageCase cases[] = {
        {"cut inside a binary value",
         [](const std::string& text) { return text.substr(0, text.find("WindowSize") + 30); },
         {{"Quillet", "WindowSize"}, {"Search", "Search Text"}, {"Search", "Scope"}, {"Run Options", "Run Arguments"}}},
        {"cut inside a string",
         [](const std::string& text) { return text.substr(0, text.find("\"-x f") + 4); },
         {{"Run Options", "Run Arguments"}}},
        {"cut inside an application name",
         [](const std::string& text) { return text.substr(0, text.find("[Search]") + 4); },
         {{"Search", "Search Text"}, {"Search", "Scope"}, {"Run Options", "Run Arguments"}}},
        {"binary garbage between lines",
         [](const std::string& text) { return InsertAfterLineOf(text, "BackGroundColor", RandomGarbage(4096) + "\n"); },
         {}},
        {"zeroed block across a line",
         [](const std::string& text) {
             std::string damaged = text;
             // Keeps "Sc" and puts 512 NULs in place of "ope" and the character after it, so the
             // key loses its name while the lines around it stay whole.
             damaged.replace(damaged.find("Scope") + 2, 4, std::string(512, '\0'));
             return damaged;
         },
         {{"Search", "Scope"}}},
        {"huge line", [](const std::string& text) { return InsertAfterLineOf(text, "Save Settings", std::string(2 << 20, 'x') + "\n"); }, {}},
        {"huge line of a broken value",
         [](const std::string& text) { return InsertAfterLineOf(text, "Scope", "Huge = <" + std::string(1 << 20, 'a') + "\n"); },
         {}},
        {"broken application line",
         [](const std::string& text) {
             std::string damaged = text;
             // The control character spoils only the application's name, but both keys below it go
             // with it. Run Options has an intact line of its own and survives.
             damaged.replace(damaged.find("[Search]"), 8, "[Sea\x01rch]");
             return damaged;
         },
         {{"Search", "Search Text"}, {"Search", "Scope"}}},
    };
    // Writing an intact profile keeps no copy of it.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    // Each case starts again from the intact text, but the .bad file of the case before is still
    // there. The check on it below therefore also shows that new damage replaces an older copy.
    for (const DamageCase& item : cases) {
        std::string damaged = item.damage(intact);
        WriteFile(path, damaged);
        HINI hini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(hini, NULLHANDLE) << item.name;
        ExpectKeys(hini, item.lost, item.name);
        PrfCloseProfile(hini);
        // Opening, reading and closing must leave the file byte for byte as it was, even when
        // lines in it could not be read.
        EXPECT_EQ(ReadFile(path), damaged) << item.name << ": rewritten without a write";

        // Two writes, because by the second one the file has already been rewritten. A copy taken
        // at every write would then hold the rewritten file and not the damaged one.
        hini = PrfOpenProfile(0, path.c_str());
        EXPECT_TRUE(PrfWriteProfileString(hini, "After", "Write", "ok")) << item.name;
        EXPECT_TRUE(PrfWriteProfileString(hini, "After", "Again", "ok")) << item.name;
        PrfCloseProfile(hini);
        // The lines that could not be read may be a hand edit: the file as it
        // was is kept, once, whatever was written after.
        EXPECT_TRUE(ReadFile(path + ".bad") == damaged) << item.name << ": the damaged file was not kept";
        // A new handle reads what the writes left on disk: the intact keys have to survive the
        // rewrite, and the lost ones must not come back as something else.
        hini = PrfOpenProfile(0, path.c_str());
        ExpectKeys(hini, item.lost, item.name);
        char buffer[8];
        PrfQueryProfileString(hini, "After", "Write", nullptr, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "ok") << item.name;
        PrfCloseProfile(hini);
    }
}

// A damaged profile whose copy cannot be kept is not written over.
TEST_F(ProfileDamage, ADamagedProfileStaysWhenItsCopyCannotBeKept)
{
    // Keeps 30 characters from the start of the key name, which ends the file inside its value.
    std::string damaged = intact.substr(0, intact.find("WindowSize") + 30);
    WriteFile(path, damaged);
    // A directory in the place of the copy keeps the library from writing a file there.
    std::filesystem::create_directory(path + ".bad");
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_FALSE(PrfWriteProfileString(hini, "After", "Write", "lost"));
    EXPECT_FALSE(PrfCloseProfile(hini)) << "the close reports the failed write";
    // Both the write and the close have failed, and the file still holds the damaged text, which
    // exists nowhere else.
    EXPECT_EQ(ReadFile(path), damaged);
}

// Keys of an application whose line is damaged are not given to the
// application above it.
TEST_F(ProfileDamage, KeysUnderABrokenApplicationLineStayUnowned)
{
    std::string damaged = intact;
    // Only the closing bracket is dropped, so the line still looks like the start of an
    // application.
    damaged.replace(damaged.find("[Search]"), 8, "[Search");
    WriteFile(path, damaged);
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    ULONG size = 0;
    // Quillet is the last application with a readable line above these keys. The damaged line must
    // end its section, or a query for Quillet would find them.
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Quillet", "Search Text", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Quillet", "Scope", &size));
    // The next intact application line starts a section as usual, so the damage does not reach
    // past it.
    EXPECT_TRUE(PrfQueryProfileSize(hini, "Run Options", "Run Arguments", &size));
    PrfCloseProfile(hini);
}

} // namespace
