// The Preferences command: the radio group and ticks as each stored mode
// opens them, which ticks can be reached, what OK and Cancel store, and what
// the settings file holds at exit after each choice.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "DialogItems.h"

#include "help/help_query.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/profile.h"
#include "pm/testhooks.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using dialog_items::Checked;

// Reads the control's own enabled state, apart from whether it is ticked, because a tick in this
// dialog can be set and out of reach at once.
bool Enabled(HWND dialog, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dialog, id)) != FALSE; }

void Click(HWND dialog, USHORT id)
{
    // A press that fails is reported with the control's id but does not end the function, so the
    // script can still press its closing button and the modal dialog goes away.
    EXPECT_TRUE(PmPressButton(WinWindowFromID(dialog, id))) << id;
    // Whatever the press posted is handled here, before the caller looks at the dialog again.
    PmPumpMessages();
}

class PreferencesDialogTest : public AppFixture {
protected:
    std::string IniFile() const { return folder + "/QUILLET.INI"; }

    // Puts one key into the settings file before StartProgram, so that the program finds it when
    // it starts. The ASSERT inside leaves only this function; the test itself goes on.
    void Store(const char* key, const std::vector<unsigned char>& value)
    {
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileData(ini, "Quillet", key, value.data(), static_cast<ULONG>(value.size()));
        PrfCloseProfile(ini);
    }

    // Opens the file afresh and gives the raw bytes of one key, or no value when the key is
    // absent, which is not the same as a key of no bytes.
    std::optional<std::vector<unsigned char>> Stored(const char* key)
    {
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        ULONG size = 0;
        std::optional<std::vector<unsigned char>> value;
        if (PrfQueryProfileSize(ini, "Quillet", key, &size)) {
            // Makes a vector of that many zero bytes for the next call to fill; size then goes in
            // as the room available.
            value.emplace(size);
            PrfQueryProfileData(ini, "Quillet", key, value->data(), &size);
        }
        PrfCloseProfile(ini);
        return value;
    }

    // The script must be in place before the command is sent, since the dialog is modal and
    // Command returns once it has been answered. The check of finished() afterwards catches a
    // dialog that never opened.
    void InDialog(const std::function<void(HWND)>& act, USHORT button)
    {
        ModalScript script;
        script.onDialog(DLG_PREFERENCES).expectTitle("Preferences").run(act).press(button);
        Command(CMD_PREFERENCES);
        EXPECT_TRUE(script.finished());
    }
};

// Low byte first, the form in which the four-byte settings are stored: 1 becomes 1, 0, 0, 0.
std::vector<unsigned char> Le32(ULONG value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

TEST_F(PreferencesDialogTest, TheTicksCanBeReachedOnlyForSelectedSettings)
{
    struct Case {
        const char* name;
        std::optional<unsigned char> mode;  // none: no key stored
        // Written only when a mode is stored. In the first case nothing is written, and the 1
        // there stands for the tick the dialog shows by default.
        ULONG saveFont;
        USHORT radio;
    } cases[] = {
        {"no settings yet", std::nullopt, 1, PREF_SAVE_ALL},
        {"none", 0, 1, PREF_SAVE_NONE},
        {"all", 1, 0, PREF_SAVE_ALL},
        {"selected", 2, 0, PREF_SAVE_SELECTED},
        {"a mode of no meaning", 7, 1, PREF_SAVE_ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with no file, so nothing an earlier case stored or its exit wrote can
        // reach this one.
        std::filesystem::remove(IniFile());
        if (c.mode) {
            // The mode takes two bytes, low byte first, while the two ticks take four each.
            Store("Save Settings", {*c.mode, 0});
            Store("Save Font", Le32(c.saveFont));
            Store("Save Window", Le32(1));
        }
        StartProgram();
        InDialog(
            [&](HWND dialog) {
                for (USHORT radio : {PREF_SAVE_NONE, PREF_SAVE_ALL, PREF_SAVE_SELECTED})
                    EXPECT_EQ(Checked(dialog, radio), radio == c.radio) << radio;
                const bool reachable = c.radio == PREF_SAVE_SELECTED;
                EXPECT_EQ(Enabled(dialog, PREF_FONT_INFORMATION), reachable);
                EXPECT_EQ(Enabled(dialog, PREF_WINDOW_SIZE), reachable);
                EXPECT_EQ(Checked(dialog, PREF_FONT_INFORMATION), c.saveFont == 1) << "shown though out of reach";
                EXPECT_TRUE(Checked(dialog, PREF_WINDOW_SIZE));

                // From here on the steps are the same in each case: Selected brings the ticks
                // within reach whatever was chosen before. The window tick, set in each case so
                // far, is then cleared, and None must disable it without setting it again.
                Click(dialog, PREF_SAVE_SELECTED);
                EXPECT_TRUE(Enabled(dialog, PREF_FONT_INFORMATION));
                EXPECT_TRUE(Enabled(dialog, PREF_WINDOW_SIZE));
                Click(dialog, PREF_WINDOW_SIZE);
                Click(dialog, PREF_SAVE_NONE);
                EXPECT_FALSE(Checked(dialog, PREF_SAVE_SELECTED)) << "one group";
                EXPECT_FALSE(Enabled(dialog, PREF_FONT_INFORMATION));
                EXPECT_FALSE(Enabled(dialog, PREF_WINDOW_SIZE));
                EXPECT_FALSE(Checked(dialog, PREF_WINDOW_SIZE)) << "the ticks stay as they were";
                Click(dialog, PREF_SAVE_ALL);
                EXPECT_FALSE(Enabled(dialog, PREF_WINDOW_SIZE));
            },
            DID_CANCEL);
        StopProgram();
    }
}

TEST_F(PreferencesDialogTest, OkStoresTheChoiceAndCancelKeepsWhatWasThere)
{
    StartProgram();
    InDialog(
        [](HWND dialog) {
            // Selected comes first because the ticks cannot be pressed until it is chosen. Both
            // start ticked when nothing is stored, so one click on each clears it.
            Click(dialog, PREF_SAVE_SELECTED);
            Click(dialog, PREF_FONT_INFORMATION);
            Click(dialog, PREF_WINDOW_SIZE);
        },
        DID_OK);
    EXPECT_EQ(saveSettingsMode, 2);
    EXPECT_EQ(saveFontInfo, 0u);
    EXPECT_EQ(saveWindowSize, 0u);

    InDialog(
        [](HWND dialog) {
            // Had Cancel stored these clicks, the mode would now be 0 and the font setting 1; the
            // checks below want 2 and 0 still.
            Click(dialog, PREF_FONT_INFORMATION);
            Click(dialog, PREF_SAVE_NONE);
        },
        DID_CANCEL);
    EXPECT_EQ(saveSettingsMode, 2);
    EXPECT_EQ(saveFontInfo, 0u);

    // The ticks are read though out of reach.
    InDialog(
        [](HWND dialog) {
            // The dialog opens again from the stored values, so the font tick is clear once more
            // and this click sets it. The window tick is not touched and stays 0.
            Click(dialog, PREF_FONT_INFORMATION);
            Click(dialog, PREF_SAVE_NONE);
        },
        DID_OK);
    EXPECT_EQ(saveSettingsMode, 0);
    EXPECT_EQ(saveFontInfo, 1u);
    EXPECT_EQ(saveWindowSize, 0u);

    // A mode of no meaning opens as All: OK stores 1, Cancel keeps it.
    saveSettingsMode = 7;
    InDialog([](HWND) {}, DID_CANCEL);
    EXPECT_EQ(saveSettingsMode, 7);
    InDialog([](HWND) {}, DID_OK);
    EXPECT_EQ(saveSettingsMode, 1);
}

// What the exit writes after each choice in the dialog; keys it skips keep
// what an earlier run stored.
TEST_F(PreferencesDialogTest, TheExitWritesWhatTheDialogChose)
{
    struct Case {
        const char* name;
        std::vector<USHORT> clicks;
        std::vector<unsigned char> mode;
        // Whether the exit writes the colour and the font; placement below says the same of the
        // window's position and size.
        bool appearance;
        bool placement;
    } cases[] = {
        {"none", {PREF_SAVE_NONE}, {0, 0}, false, false},
        {"all", {PREF_SAVE_ALL}, {1, 0}, true, true},
        {"selected: font", {PREF_SAVE_SELECTED, PREF_WINDOW_SIZE}, {2, 0}, true, false},
        {"selected: window", {PREF_SAVE_SELECTED, PREF_FONT_INFORMATION}, {2, 0}, false, true},
        {"selected: nothing", {PREF_SAVE_SELECTED, PREF_FONT_INFORMATION, PREF_WINDOW_SIZE}, {2, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(IniFile());
        // Sixteen bytes of 9 are a marker no real placement in this test matches, so a rewritten
        // key can be told from one left alone.
        const std::vector<unsigned char> oldRect(16, 9);
        Store("BackGroundColor", Le32(static_cast<ULONG>(CLR_PINK)));
        Store("FontData", std::vector<unsigned char>(168, 0));
        Store("WindowSize", oldRect);
        StartProgram();
        InDialog(
            [&](HWND dialog) {
                // With no save settings stored both ticks start set, so a click on a tick takes
                // that setting out: Selected and then Window size leaves the font alone to be
                // saved.
                for (USHORT id : c.clicks) Click(dialog, id);
            },
            DID_OK);
        // The colour, font size and placement change after the dialog closes, so that what the
        // exit writes differs from what was stored beforehand.
        backColor = CLR_CYAN;
        fontData.fxPointSize = MAKEFIXED(13, 0);
        WinSetWindowPos(Frame(), 0, 40, 30, 450, 350, SWP_MOVE | SWP_SIZE);
        PmPumpMessages();
        StopProgram();
        EXPECT_EQ(Stored("Save Settings"), c.mode);
        EXPECT_EQ(Stored("BackGroundColor"), Le32(static_cast<ULONG>(c.appearance ? CLR_CYAN : CLR_PINK)));
        const auto font = Stored("FontData");
        ASSERT_TRUE(font.has_value());
        // MAKEFIXED(13, 0) holds 13 in its high word, and stored low byte first that is the third
        // byte of the point size. The old data was all zeros, so 0 means the key was not
        // rewritten.
        EXPECT_EQ((*font)[34], c.appearance ? 13 : 0) << "the point size's whole points";
        EXPECT_EQ(Stored("WindowSize") != oldRect, c.placement);
    }
}

TEST_F(PreferencesDialogTest, HelpShowsItsPanelAndTheDialogStays)
{
    StartProgram();
    // Without the help manager there would be no help window to query, so the test ends here
    // before it opens the dialog.
    ASSERT_EQ(helpAvailable, 1u);
    InDialog(
        [](HWND dialog) {
            Click(dialog, BTN_HELP);
            EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, HELP_PREFERENCES);
            EXPECT_TRUE(WinIsWindowVisible(dialog));
        },
        DID_CANCEL);
}

}  // namespace
