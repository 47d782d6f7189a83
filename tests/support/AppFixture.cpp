#include "AppFixture.h"

#include "framework/PMApp.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::SetUp()
{
    folder = (std::filesystem::temp_directory_path() /
              ("quillet-test-" + std::to_string(getpid())))
                 .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The settings and the user profile of the test live in its folder.
    setenv("USER_INI", (folder + "/user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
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
    // The next test starts untitled, as the program does without an argument.
    fileName[0] = '\0';
    GuardUnscriptedModals(false);
    std::filesystem::remove_all(folder);
}

void AppFixture::StartProgram(const std::string& startupFile)
{
    if (!startupFile.empty()) {
        char full[256];
        if (DosQueryPathInfo(startupFile.c_str(), FIL_QUERYFULLNAME, full, sizeof full) == NO_ERROR)
            std::strcpy(fileName, full);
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
