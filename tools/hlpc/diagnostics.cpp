/*
 * Formats the collected errors as text, sorted by line.
 */
#include "diagnostics.h"

#include <algorithm>

namespace hlpc {

std::string Diagnostics::Describe() const
{
    std::vector<Diagnostic> sorted = errors_;
    // Stable, so errors on the same line keep the order they were reported in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    std::string text;
    for (const Diagnostic& error : sorted)
        text += file_ + ":" + std::to_string(error.line) + ": error: " + error.message + "\n";
    return text;
}

}  // namespace hlpc
