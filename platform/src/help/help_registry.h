// The help instances of the process and the windows they are tied to.
#pragma once

#include "help/help_instance.h"

#include <vector>

namespace pm::help {

HelpInstance* AddInstance(HWND hwndHelp);
void RemoveInstance(HWND hwndHelp);  // also unties its windows
HelpInstance* InstanceOf(HWND hwndHelp);
// The program ends: every instance goes while Qt is still whole. Left to the
// static destructors, an instance would close its help engine after Qt's SQL
// connections are already gone.
void RemoveAllInstances();

// Ties app to help, or unties it when help is 0.
void Associate(HWND app, HWND help);
std::vector<HWND> AppsOf(HWND help);  // in the order they were tied

// The window tied to a help instance that is met first going from window to
// its frame and on through the owners of frames (a dialog's owner is a window
// of the application's frame), or 0.
HWND AssociatedAppFor(HWND window);
HWND HelpOfApp(HWND app);  // the instance app itself is tied to, or 0

}  // namespace pm::help
