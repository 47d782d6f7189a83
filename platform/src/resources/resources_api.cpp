// WinLoadString and WinLoadMessage: texts of a module's string and message
// tables copied into the caller's buffer.
#include "resources/resources.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies at most cchMax - 1 bytes and a NUL; a text that is missing leaves an
// empty string behind, so a caller that ignores the result still reads a
// terminated buffer.
LONG CopyText(const std::optional<std::string>& text, LONG cchMax, PSZ buffer)
{
    if (!buffer || cchMax <= 0) return 0;
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t length = std::min(text->size(), static_cast<std::size_t>(cchMax - 1));
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
}

}  // namespace

LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    return CopyText(pm::res::LoadString(hmod, id), cchMax, pchBuffer);
}

LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    return CopyText(pm::res::LoadMessage(hmod, id), cchMax, pchBuffer);
}
