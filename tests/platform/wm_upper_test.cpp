// WinUpper: upper case for every letter of UTF-8 text, in place.
#include "pm/win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table covers a change of bytes and of length: "straße" and "STRASSE" both take 7 bytes, so
// the longer word still fits.
TEST(WinUpperTest, RaisesEveryLetterInPlaceWithoutGrowing)
{
    // Split literals end a hex escape in time: "\xffb" would be read as one escape, since b is a
    // hex digit.
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ASCII", "/home/ann/proc-1.cmd", "/HOME/ANN/PROC-1.CMD"},
        {"Latin letters beyond ASCII", "café ñ.cmd", "CAFÉ Ñ.CMD"},
        {"Greek and Cyrillic", "σίγμα жук", "ΣΊΓΜΑ ЖУК"},
        {"sharp s becomes two capitals of the same length", "straße", "STRASSE"},
        {"a capital that needs more bytes keeps its case", "ɐb", "ɐB"},
        {"bytes that are not UTF-8 stay", "a\xff" "b\xc3", "A\xff" "B\xc3"},
        {"an overlong form stays", "\xc0\xafx", "\xc0\xafX"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        std::string buffer = c.text;
        // The call overwrites its argument, so each case works on its own writable copy.
        const ULONG length = WinUpper(0, 0, 0, buffer.data());
        EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.name;
        EXPECT_EQ(length, c.expected.size()) << c.name;
    }
    // A null pointer gives length 0.
    EXPECT_EQ(WinUpper(0, 0, 0, nullptr), 0u);
}

}  // namespace
