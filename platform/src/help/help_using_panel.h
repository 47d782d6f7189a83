// The help manager's own panel on using the help window. It belongs to the
// help manager, not to any library, and is shown for HM_DISPLAY_HELP with
// panel 0 and for F1 inside the help window.
#pragma once

#include "help/help_library_model.h"

namespace pm::help {

const Panel& UsingHelpPanel();

}  // namespace pm::help
