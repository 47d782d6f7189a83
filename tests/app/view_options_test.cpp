// The two view options of the Options menu: Syntax Highlighting and Line
// Numbers. Each is off at first, turns over at once for the text on screen,
// shows its state as a check mark and comes back at the next start.
#include "AppFixture.h"

#include "FileContents.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"

#include <cstdio>
#include <string>

namespace {

class ViewOptionsTest : public AppFixture {
protected:
    bool Checked(USHORT item)
    {
        EXPECT_TRUE(PmOpenMenu(Frame(), MENU_OPTIONS));
        PmPumpMessages();
        HWND menuBar = WinWindowFromID(Frame(), FID_MENU);
        return SHORT1FROMMR(WinSendMsg(menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE),
                                       MPFROMSHORT(MIA_CHECKED))) != 0;
    }

    ULONG Query(ULONG message) { return LONGFROMMR(WinSendMsg(hwndEdit, message, nullptr, nullptr)); }

    std::string StoredValue(const char* key)
    {
        HINI ini = PrfOpenProfile(0, (folder + "/QUILLET.INI").c_str());
        unsigned char bytes[8] = {};
        ULONG size = sizeof bytes;
        const bool found = PrfQueryProfileData(ini, "Quillet", key, bytes, &size);
        PrfCloseProfile(ini);
        return found ? std::to_string(size) + ":" + std::to_string(bytes[0]) : "missing";
    }
};

struct Option {
    const char* name;
    USHORT command;
    ULONG query;
    ULONG on;
    const char* key;
};

const Option kOptions[] = {
    {"highlighting", CMD_SYNTAX_HIGHLIGHTING, MLM_QUERYHIGHLIGHT, MLHL_REXX, "Syntax Highlighting"},
    {"line numbers", CMD_LINE_NUMBERS, MLM_QUERYLINENUMBERS, TRUE, "Line Numbers"},
};

TEST_F(ViewOptionsTest, EachOptionIsCheckedWhileOnAndComesBackAtTheNextStart)
{
    for (const Option& option : kOptions) {
        SCOPED_TRACE(option.name);
        std::remove((folder + "/QUILLET.INI").c_str());
        StartProgram();
        EXPECT_FALSE(Checked(option.command));
        EXPECT_EQ(Query(option.query), 0u);

        Command(option.command);
        EXPECT_EQ(Query(option.query), option.on);
        EXPECT_TRUE(Checked(option.command));
        StopProgram();
        EXPECT_EQ(StoredValue(option.key), "4:1");

        StartProgram();
        EXPECT_EQ(Query(option.query), option.on);
        EXPECT_TRUE(Checked(option.command));
        Command(option.command);
        EXPECT_EQ(Query(option.query), 0u);
        EXPECT_FALSE(Checked(option.command));
        StopProgram();
        EXPECT_EQ(StoredValue(option.key), "4:0");
    }
}

// The start-up file comes into a control that already highlights, and the
// text goes out as it came in.
TEST_F(ViewOptionsTest, AFileOpenedWithHighlightingOnIsSavedUnchanged)
{
    const std::string procedure = folder + "/hello.cmd";
    const std::string text = "/* hello */\r\nsay 'Hello' /* open\r\n*/ exit\n";
    WriteFile(procedure, text);
    StartProgram();
    Command(CMD_SYNTAX_HIGHLIGHTING);
    Command(CMD_LINE_NUMBERS);
    StopProgram();

    StartProgram(procedure);
    EXPECT_EQ(Query(MLM_QUERYHIGHLIGHT), MLHL_REXX);
    EXPECT_EQ(Query(MLM_QUERYCHANGED), 0u);
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMLONG(TRUE), nullptr);
    Command(CMD_SAVE);
    EXPECT_EQ(ReadFile(procedure), text);
}

}  // namespace
