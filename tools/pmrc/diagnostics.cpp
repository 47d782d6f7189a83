/*
 * Formats a compile error for display, with its place when one is known.
 */
#include "diagnostics.h"

namespace pmrc {

std::string CompileError::Describe() const
{
    if (where_.file.empty()) return std::string("error: ") + what();
    return where_.file + ":" + std::to_string(where_.line) + ": error: " + what();
}

}  // namespace pmrc
