#include "AppFixture.h"
#include "ModalScript.h"

#include "framework/PMApp.h"
#include "state/Document.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"
#include "resources/ids.h"

#include "help/help_query.h"

#include "pm/dos.h"
#include "pm/help.h"
#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

namespace {

// The process's environment and folder as a test found them.
struct ProcessState {
    std::optional<std::string> userIni;
    std::optional<std::string> configHome;
    std::optional<std::string> cacheHome;
    std::optional<std::string> stateHome;
    std::filesystem::path workingDirectory;
};

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ProcessState foundState;

}  // namespace

void AppFixture::SetUp()
{
    foundState = {Variable("USER_INI"), Variable("XDG_CONFIG_HOME"), Variable("XDG_CACHE_HOME"), Variable("XDG_STATE_HOME"),
                  std::filesystem::current_path()};
    // A test starts from the program's initial values, whatever the test
    // before it left behind.
    ResetEditorState();
    static int testNumber = 0;
    folder = (std::filesystem::temp_directory_path() /
              ("quillet-test-" + std::to_string(getpid()) + "-" + std::to_string(++testNumber)))
                 .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The settings and the user profile of the test live in its folder.
    setenv("USER_INI", (folder + "/user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // So is the cache, where the help manager keeps its help collection.
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    // Kept texts that find no Quillet folder go here.
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    // As an installer would: the settings file lives in the test's folder.
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", folder.c_str());
    GuardUnscriptedModals(true);
}

void AppFixture::TearDown()
{
    if (mainWindow && LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr))) {
        // A test that left changed text is not about the question at exit.
        ModalScript script;
        script.onMessageBox().answer(MBID_NO);
        StopProgram();
    }
    StopProgram();
    GuardUnscriptedModals(false);
    std::error_code ignored;
    std::filesystem::current_path(foundState.workingDirectory, ignored);
    std::filesystem::remove_all(folder);
    Restore("USER_INI", foundState.userIni);
    Restore("XDG_CONFIG_HOME", foundState.configHome);
    Restore("XDG_CACHE_HOME", foundState.cacheHome);
    Restore("XDG_STATE_HOME", foundState.stateHome);
    ResetEditorState();
}

void AppFixture::StartProgram(const std::string& startupFile)
{
    if (!startupFile.empty()) {
        char full[256];
        if (DosQueryPathInfo(startupFile.c_str(), FIL_QUERYFULLNAME, full, sizeof full) == NO_ERROR)
            SetFileName(full);
    }
    HMODULE module;
    ASSERT_EQ(DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &module), NO_ERROR);
    application = std::make_unique<PMApp>();
    hab = PMApp::hab;
    mainWindow = std::make_unique<TMyWindow>();
    PmPumpMessages();
}

void AppFixture::StopProgram()
{
    // The program never destroys its help instance; the next test starts the
    // program afresh, so this one's goes, and with it the files it holds open.
    if (hwndHelp) WinDestroyHelpInstance(hwndHelp);
    hwndHelp = 0;
    mainWindow.reset();
    application.reset();
}

HWND AppFixture::Client() const { return hwndClient; }
HWND AppFixture::Frame() const { return hwndFrame; }

std::string AppFixture::Title() const { return WindowText(hwndFrame); }

void AppFixture::Command(USHORT id)
{
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    PmPumpMessages();
}

int AppFixture::HelpPanelOfDialog(USHORT command, ULONG dialog, USHORT close)
{
    int shown = 0;
    ModalScript script;
    script.onDialog(dialog).press(BTN_HELP).run([&](HWND) {
        PmPumpMessages();
        shown = pm::help::QueryHelpWindow(hwndHelp).page.panel;
    }).press(close);
    Command(command);
    EXPECT_TRUE(script.finished());
    return shown;
}
