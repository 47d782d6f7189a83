// The settings file across a run: what the start reads, what the exit writes
// under each save rule, and what happens without a settings folder or with a
// damaged file.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "FileContents.h"

#include "framework/MessageBoxes.h"
#include "state/EditorState.h"

#include "pm/profile.h"
#include "pm/testhooks.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Shifting picks the bytes out lowest first, so the result does not depend on the byte order of
// the host. The cast to ULONG keeps the shifts free of a sign: 500 gives 244, 1, 0, 0 and -2 gives
// 254, 255, 255, 255.
Bytes Le32(LONG value)
{
    ULONG v = static_cast<ULONG>(value);
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}

// Joins four Le32 values into the 16 bytes expected under WindowSize, in the fixed order x, y, cx,
// cy. Rect(130, 70, 500, 320) starts with 130, 0, 0, 0, 70, 0, 0, 0.
Bytes Rect(LONG x, LONG y, LONG cx, LONG cy)
{
    Bytes out;
    for (LONG v : {x, y, cx, cy}) {
        Bytes b = Le32(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The helpers go to the settings file through the profile calls, past the program's own code. Each
// opens and closes the file itself, so no handle stays open during a run. Tests call the storing
// helpers before StartProgram and read with Stored after Exit.
class SettingsStoreTest : public AppFixture {
protected:
    std::string IniFile() const { return folder + "/QUILLET.INI"; }

    // SaveRulesDecideWhatTheExitWrites calls this right after deleting the file, so the open has
    // to work with no file there. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    void Store(const char* app, const char* key, const Bytes& value)
    {
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileData(ini, app, key, value.data(), static_cast<ULONG>(value.size()));
        PrfCloseProfile(ini);
    }
    void StoreString(const char* app, const char* key, const std::string& text)
    {
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileString(ini, app, key, text.c_str());
        PrfCloseProfile(ini);
    }
    // An absent key gives nullopt, which equals no Bytes value, not even an empty one. That lets a
    // test tell a key that was never written from one stored without data.
    std::optional<Bytes> Stored(const char* app, const char* key)
    {
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_NE(ini, 0u);
        ULONG size = 0;
        std::optional<Bytes> result;
        // The size is asked for first, to make the buffer fit. The data query then takes the same
        // variable as the room available.
        if (PrfQueryProfileSize(ini, app, key, &size)) {
            Bytes value(size);
            PrfQueryProfileData(ini, app, key, value.data(), &size);
            result = value;
        }
        PrfCloseProfile(ini);
        return result;
    }
    // Ends the program with its settings save and no question asked.
    void Exit() { StopProgram(); }
};

TEST_F(SettingsStoreTest, FirstRunCreatesTheFileTakesEveryDefaultAndWritesEveryKeyAtExit)
{
    StartProgram();
    // Checked while the program still runs, so it is the start that made the file and not the save
    // at exit.
    EXPECT_TRUE(std::ifstream(IniFile()).good());
    EXPECT_EQ(backColor, CLR_WHITE);
    EXPECT_EQ(foreColor, CLR_BLACK);
    EXPECT_EQ(saveSettingsMode, 1);
    EXPECT_EQ(saveFontInfo, 1u);
    EXPECT_EQ(saveWindowSize, 1u);
    EXPECT_EQ(windowRect[2], 0);
    EXPECT_EQ(fontData.fAttrs.szFacename[0], '\0');
    EXPECT_EQ(caseSensitive, 1u);
    EXPECT_EQ(promptOnReplace, 0u);
    EXPECT_EQ(changeAll, 0u);
    EXPECT_EQ(searchForward, 1u);
    EXPECT_EQ(searchFromCursor, 1u);
    EXPECT_EQ(exitShell, 1u);
    EXPECT_EQ(startAsPM, 0u);
    EXPECT_STREQ(searchText, "");
    EXPECT_STREQ(runArguments, "");
    // The placement is read before Exit, because the window is gone afterwards. windowRect cannot
    // serve here: its third number is still 0 although the window has a width.
    SWP frame;
    WinQueryWindowPos(Frame(), &frame);
    Exit();

    EXPECT_EQ(Stored("Quillet", "BackGroundColor"), Le32(CLR_WHITE));
    EXPECT_EQ(Stored("Quillet", "ForeGroundColor"), Le32(CLR_BLACK));
    EXPECT_EQ(Stored("Quillet", "FontData"), Bytes(168, 0));
    // The save mode takes two bytes, unlike the four-byte numbers around it. A Le32 here would
    // never match.
    EXPECT_EQ(Stored("Quillet", "Save Settings"), (Bytes{1, 0}));
    EXPECT_EQ(Stored("Quillet", "Save Font"), Le32(1));
    EXPECT_EQ(Stored("Quillet", "Save Window"), Le32(1));
    EXPECT_EQ(Stored("Quillet", "WindowSize"), Rect(frame.x, frame.y, frame.cx, frame.cy));
    // An empty string is stored as its terminating zero, one byte, and not as a value without
    // data.
    EXPECT_EQ(Stored("Search", "Search Text"), (Bytes{0}));
    for (const char* key : {"Case Sensitive", "Direction", "Scope"}) EXPECT_EQ(Stored("Search", key), Le32(1)) << key;
    for (const char* key : {"Promp on Replace", "Change All"}) EXPECT_EQ(Stored("Search", key), Le32(0)) << key;
    EXPECT_EQ(Stored("Run Options", "Shell Option"), Le32(1));
    EXPECT_EQ(Stored("Run Options", "Start as PM"), Le32(0));
    EXPECT_EQ(Stored("Run Options", "Run Arguments"), (Bytes{0}));
}

TEST_F(SettingsStoreTest, StoredValuesComeBackAndTheWindowTakesItsSavedPlace)
{
    Store("Quillet", "BackGroundColor", Le32(CLR_DARKBLUE));
    Store("Quillet", "ForeGroundColor", Le32(CLR_YELLOW));
    Store("Quillet", "WindowSize", Rect(130, 70, 500, 320));
    // Save Font and Save Window are left out of the file, so both take their default of 1, and
    // mode 2 then writes the appearance and the placement at exit.
    Store("Quillet", "Save Settings", {2, 0});
    Store("Search", "Case Sensitive", Le32(0));
    StoreString("Search", "Search Text", "say");
    StoreString("Run Options", "Run Arguments", "one two");
    // Starts from all zeros, so the bytes made from it are the same on every run and can be
    // compared whole after the exit.
    FONTDLG font{};
    font.cbSize = 168;
    std::strcpy(font.fAttrs.szFacename, "DejaVu Sans Mono");
    font.fAttrs.lMaxBaselineExt = 17;
    font.fAttrs.fsSelection = 0x0001;
    font.clrFore = CLR_RED;
    unsigned char bytes[FONTDLG_FILE_SIZE];
    FontDlgToBytes(font, bytes);
    Store("Quillet", "FontData", Bytes(bytes, bytes + sizeof bytes));

    StartProgram();
    EXPECT_EQ(backColor, CLR_DARKBLUE);
    EXPECT_EQ(foreColor, CLR_YELLOW);
    EXPECT_EQ(saveSettingsMode, 2);
    EXPECT_EQ(caseSensitive, 0u);
    EXPECT_STREQ(searchText, "say");
    EXPECT_STREQ(runArguments, "one two");
    EXPECT_STREQ(fontData.fAttrs.szFacename, "DejaVu Sans Mono");
    EXPECT_EQ(fontData.fAttrs.lMaxBaselineExt, 17);
    EXPECT_EQ(fontData.fAttrs.fsSelection, 0x0001);
    EXPECT_EQ(fontData.clrFore, CLR_RED);
    SWP frame;
    WinQueryWindowPos(Frame(), &frame);
    EXPECT_EQ(frame.x, 130);
    EXPECT_EQ(frame.y, 70);
    EXPECT_EQ(frame.cx, 500);
    EXPECT_EQ(frame.cy, 320);
    Exit();
    // Written back byte for byte.
    EXPECT_EQ(Stored("Quillet", "FontData"), Bytes(bytes, bytes + sizeof bytes));
    EXPECT_EQ(Stored("Quillet", "WindowSize"), Rect(130, 70, 500, 320));
}

// What each save mode writes at exit; keys it skips keep their stored value.
TEST_F(SettingsStoreTest, SaveRulesDecideWhatTheExitWrites)
{
    struct Case {
        const char* name;
        USHORT mode;
        LONG saveFont;
        LONG saveWindow;
        bool hideWindow;
        bool appearanceWritten;
        bool placementWritten;
    } cases[] = {
        {"none", 0, 1, 1, false, false, false},
        {"all", 1, 0, 0, false, true, true},
        {"all, window hidden", 1, 1, 1, true, true, false},
        {"selected: font only", 2, 1, 0, false, true, false},
        {"selected: window only", 2, 0, 1, false, false, true},
        {"other values select", 7, 1, 1, false, true, true},
    };
    // Mode 0 writes neither group, mode 1 writes both whatever the two flags say, and modes 2 and
    // 7 follow the flags. A hidden window keeps its old placement even under mode 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file, or keys written by the case before would pass for keys
        // written by this one.
        std::filesystem::remove(IniFile());
        // Differs in all four numbers from the placement set below, so a kept value cannot be
        // mistaken for a new one. Pink in the file and cyan in memory do the same for the colour.
        const Bytes oldRect = Rect(5, 6, 300, 200);
        Store("Quillet", "BackGroundColor", Le32(CLR_PINK));
        Store("Quillet", "WindowSize", oldRect);
        Store("Quillet", "Save Settings", {static_cast<unsigned char>(c.mode), 0});
        Store("Quillet", "Save Font", Le32(c.saveFont));
        Store("Quillet", "Save Window", Le32(c.saveWindow));
        StartProgram();
        backColor = CLR_CYAN;
        WinSetWindowPos(Frame(), 0, 40, 30, 450, 350, SWP_MOVE | SWP_SIZE);
        if (c.hideWindow) WinShowWindow(Frame(), FALSE);
        // Messages still queued by the move or the hiding are handled before the exit looks at the
        // window.
        PmPumpMessages();
        Exit();
        EXPECT_EQ(Stored("Quillet", "BackGroundColor"), Le32(c.appearanceWritten ? CLR_CYAN : CLR_PINK));
        EXPECT_EQ(Stored("Quillet", "WindowSize"), c.placementWritten ? Rect(40, 30, 450, 350) : oldRect);
        EXPECT_EQ(Stored("Quillet", "Save Settings"), (Bytes{static_cast<unsigned char>(c.mode), 0}));
        // These two keys were not stored above, so finding them shows that the run wrote the
        // search and run options under every mode, even 0.
        EXPECT_TRUE(Stored("Search", "Scope").has_value());
        EXPECT_TRUE(Stored("Run Options", "Start as PM").has_value());
    }
}

TEST_F(SettingsStoreTest, WithoutADirectoryTheEditorRunsOnInitialValuesAndCannotSave)
{
    // A null value removes the key, which leaves the program no settings folder to look in.
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", nullptr);
    ModalScript script;
    script.onMessageBox()
        .expectTitle("Quillet")
        .expectText("Cannot load string from resource file.")
        .run([](HWND box) { EXPECT_FALSE(WinIsWindowVisible(hwndFrame)) << "shown before the main window"; })
        .answer(MBID_OK);
    script.onMessageBox().expectText("Failed to open INI file.").answer(MBID_OK);
    StartProgram();
    // These are 0 here and not the 1 that a first run with a folder gives: without a file the
    // defaults are not applied either.
    EXPECT_EQ(saveSettingsMode, 0);
    EXPECT_EQ(saveFontInfo, 0u);
    EXPECT_EQ(iniPath[0], '\0');
    Exit();
    // The script covers the start and the exit together, so whether both boxes came can only be
    // asked once the program has ended.
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

// 50 letters come back as 39 and 100 as 79, which with the closing zero makes 40 and 80 bytes. A
// number of the wrong width is not padded out: the two bytes 3, 0 give white, the default, and not
// colour 3.
TEST_F(SettingsStoreTest, StringsLongerThanTheirBuffersAreCutAndOddWidthsTakeTheDefault)
{
    StoreString("Search", "Search Text", std::string(50, 's'));
    StoreString("Run Options", "Run Arguments", std::string(100, 'a'));
    Store("Quillet", "BackGroundColor", {3, 0});        // too short
    Store("Quillet", "WindowSize", Rect(1, 2, 3, 4) );  // fine
    // A value of the right width beside the bad one, to show that one odd entry does not send the
    // others back to their defaults.
    Store("Quillet", "Save Font", Le32(0));
    StartProgram();
    EXPECT_EQ(std::string(searchText), std::string(39, 's'));
    EXPECT_EQ(std::string(runArguments), std::string(79, 'a'));
    EXPECT_EQ(backColor, CLR_WHITE);
    EXPECT_EQ(saveFontInfo, 0u);
}

TEST_F(SettingsStoreTest, ADamagedFileKeepsWhatCanStillBeReadAndIsReplacedWhole)
{
    Store("Search", "Search Text", {'f', 'i', 'n', 'd', 0});
    Store("Run Options", "Run Arguments", {'x', 0});
    std::string text = ReadFile(IniFile());
    // Cut the file in the middle of its last line and add bytes of no meaning.
    WriteFile(IniFile(), text.substr(0, text.size() - 3) + "\x01\xff garbage [[[\n");
    StartProgram();
    EXPECT_STREQ(searchText, "find");
    Exit();
    EXPECT_EQ(Stored("Search", "Search Text"), (Bytes{'f', 'i', 'n', 'd', 0}));
    // The damaged file had no WindowSize, so its presence shows that the exit wrote into a file
    // that can be read again.
    EXPECT_TRUE(Stored("Quillet", "WindowSize").has_value());
}

TEST_F(SettingsStoreTest, TheSystemBeepSettingDecidesTheAlarmOfTableMessages)
{
    for (const char* beep : {"0", "1"}) {
        SCOPED_TRACE(beep);
        // Set before the start, so the test holds whether the program reads the setting then or
        // when the message is shown.
        PrfWriteProfileString(HINI_USERPROFILE, "PM_ControlPanel", "Beep", beep);
        StartProgram();
        // The alarm count runs on from one round to the next, so only the difference across the
        // message counts.
        ULONG alarms = PmQueryAlarmCount(WA_ERROR);
        {
            ModalScript script;
            script.onMessageBox().answer(MBID_OK);
            ShowTableMessage(Client(), 4);
        }
        EXPECT_EQ(PmQueryAlarmCount(WA_ERROR) - alarms, beep[0] == '1' ? 1u : 0u);
        Exit();
    }
}

}  // namespace
