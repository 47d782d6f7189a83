// What a file the platform creates for the user gets as its mode.
#pragma once

#include <sys/types.h>

namespace pm {

// The process's umask, read without changing it: umask() can only be queried
// by setting it, which would race with other threads creating files.
mode_t CurrentUmask();

}  // namespace pm
