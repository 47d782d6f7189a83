// The last pass of the help compiler: parses every block's markup and checks
// the library as a whole (unique panel ids and names, a title and text for
// every panel, links and @under that name existing panels, no @under loop).
#pragma once

#include "diagnostics.h"
#include "source_model.h"

#include "help_model.h"

#include <optional>
#include <vector>

namespace hlpc {

// The library, or nullopt when any error was reported (here or before).
std::optional<Library> BuildLibrary(const std::vector<SourcePanel>& panels, Diagnostics& diagnostics);

}  // namespace hlpc
