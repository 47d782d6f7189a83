// What the help window of an instance shows, for tests and diagnostics.
#pragma once

#include "pm/types.h"

#include <cstdint>
#include <string>

class QWidget;

namespace pm::help {

// What the page shows: a panel of the library or the help manager's own.
struct HelpPage {
    bool usingHelp = false;
    std::uint16_t panel = 0;  // with usingHelp false; 0 for a page that is no panel

    bool operator==(const HelpPage&) const = default;
};

enum class Navigator { Contents, Index, Search };

struct HelpWindowState {
    bool exists = false;   // nothing was ever shown when false
    bool visible = false;
    HelpPage page;         // usingHelp, or the library panel
    bool hasPage = false;
    Navigator navigator = Navigator::Contents;
    std::string title;     // the window's title
    std::string pageTitle;  // the title of the page
    std::string pageText;  // the page as plain text
    std::string panelIdText;  // the panel id as the window shows it, empty while ids are hidden
};

HelpWindowState QueryHelpWindow(HWND hwndHelp);
// The instance's window, 0 for an unknown handle or before anything was
// shown (help_window.h has it as a HelpWindow).
QWidget* HelpWidgetOf(HWND hwndHelp);

}  // namespace pm::help
