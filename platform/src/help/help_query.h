// What the help window of an instance shows, for tests and diagnostics.
#pragma once

#include "help/help_window.h"

#include "pm/types.h"

#include <string>

namespace pm::help {

struct HelpWindowState {
    bool exists = false;   // nothing was ever shown when false
    bool visible = false;
    HelpPage page;         // usingHelp, or the library panel
    bool hasPage = false;
    Navigator navigator = Navigator::Contents;
    std::string title;     // the window's title
    std::string pageText;  // the page as plain text
};

HelpWindowState QueryHelpWindow(HWND hwndHelp);
// The instance's window, 0 for an unknown handle or before anything was shown.
HelpWindow* HelpWindowOf(HWND hwndHelp);

}  // namespace pm::help
