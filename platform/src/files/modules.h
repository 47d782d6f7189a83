// The module table kept by DosLoadModule, as the rest of the platform layer
// sees it.
#pragma once

#include "pm/types.h"

#include <string>

namespace pm {

// The file a loaded module came from, as a real path; empty for a handle that
// names no loaded module.
std::string ModulePathOf(HMODULE hmod);

}  // namespace pm
