// The settings file: read once while the main window is built, written once
// as it goes. Between the two the settings live in EditorState.
#pragma once

#include "pm/types.h"

// TRUE when the settings file was opened and read; FALSE after a message.
BOOL LoadSettings();
// TRUE when the settings file was written; FALSE after a message.
BOOL SaveSettings();

// The open settings file; valid only inside the two operations.
extern HINI settingsProfile;
