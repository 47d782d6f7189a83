// The program's online help: one help instance tied to the main frame, the
// Help menu's commands, and the panels the dialogs' Help buttons show.
#pragma once

#include "pm/types.h"

void CreateHelp();
void ShowHelpIndex();
void ShowGeneralHelp();
void ShowUsingHelp();
// Shows one panel; does nothing while help is unavailable.
void ShowDialogHelp(USHORT panelId);
