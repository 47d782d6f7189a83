// The module handle under which this library's own resources are registered.
#pragma once

#include "pm/types.h"

namespace bpmcc {

// 0 when the handle cannot be found (the library's own faces are then not
// used, and buttons fall back to the program's faces or a drawn button).
HMODULE LibraryModule();

}  // namespace bpmcc
