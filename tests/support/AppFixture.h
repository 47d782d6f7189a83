// Runs the program's own start-up in the test process: the application
// object and the main window, as main() builds them, with the real
// resources, BPMCC and edit control.
#pragma once

#include "ModalScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PMApp;
class TMyWindow;

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;  // defined where PMApp and TMyWindow are complete

    void SetUp() override;
    void TearDown() override;

    // Builds the application object and the main window; fileName is set first.
    void StartProgram(const std::string& startupFile = "");
    void StopProgram();

    HWND Client() const;
    HWND Frame() const;
    std::string Title() const;
    // Sends a command as the menu would and pumps until everything settled.
    void Command(USHORT id);
    // Gives the command that shows dialog, presses the dialog's Help and
    // closes it with close: the panel the help window showed (0 if none).
    int HelpPanelOfDialog(USHORT command, ULONG dialog, USHORT close);

    std::unique_ptr<PMApp> application;
    std::unique_ptr<TMyWindow> mainWindow;
    std::string folder;  // a fresh temporary folder for the test
};
