// The environment a session starts with: this process's, with the caller's
// variables set in it.

#include "pm/dosprivate.h"

#include <QtGlobal>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

std::string_view NameOf(std::string_view assignment)
{
    return assignment.substr(0, assignment.find('='));
}

}  // namespace

// The result is one allocation of NAME=value strings, each ended by a null character. The output
// pointer is cleared before the variables are parsed, so a later failure leaves it null.
APIRET DosBuildEnvironment(PCSZ pszVariables, PVOID* ppBlock)
{
    if (ppBlock == nullptr) {
        qWarning("DosBuildEnvironment: no place for the block");
        return ERROR_INVALID_PARAMETER;
    }
    *ppBlock = nullptr;
    std::vector<std::string_view> added;
    // The variables lie one after another, so each step skips a string and its terminator; an
    // empty string ends the list.
    for (const char* entry = pszVariables; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (std::strchr(entry, '=') == nullptr || entry[0] == '=') {
            qWarning("DosBuildEnvironment: \"%s\" is no NAME=value", entry);
            return ERROR_INVALID_PARAMETER;
        }
        added.emplace_back(entry);
    }
    std::string block;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Names must match exactly, case included: a caller's PATH replaces PATH but leaves Path
        // in place.
        const std::string_view name = NameOf(*entry);
        bool replaced = false;
        for (std::string_view variable : added)
            replaced = replaced || NameOf(variable) == name;
        if (!replaced)
            block.append(*entry).push_back('\0');
    }
    for (std::string_view variable : added)
        block.append(variable).push_back('\0');
    // One more null character closes the block, so a reader meets an empty string after the last
    // variable.
    block.push_back('\0');
    PVOID memory = nullptr;
    const APIRET result = DosAllocMem(&memory, static_cast<ULONG>(block.size()), PAG_COMMIT | PAG_READ | PAG_WRITE);
    if (result != NO_ERROR)
        return result;
    std::memcpy(memory, block.data(), block.size());
    *ppBlock = memory;
    return NO_ERROR;
}
