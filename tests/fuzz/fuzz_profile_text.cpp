// The settings file and the user profile in their text form: whatever a file
// holds, reading it must not fail, and what is read must survive being
// written and read again unchanged, names and values byte for byte.
#include "profiles/profile_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool Same(const pm::ProfileModel& left, const pm::ProfileModel& right)
{
    const auto& a = left.Applications();
    const auto& b = right.Applications();
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].entries.size() != b[i].entries.size())
            return false;
        for (std::size_t j = 0; j < a[i].entries.size(); ++j) {
            if (a[i].entries[j].key != b[i].entries[j].key || a[i].entries[j].value != b[i].entries[j].value)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t unreadable = 0;
    const pm::ProfileModel first = pm::ParseProfileText(text, &unreadable);
    const std::string written = pm::FormatProfileText(first);
    std::size_t unreadableAgain = 0;
    const pm::ProfileModel second = pm::ParseProfileText(written, &unreadableAgain);
    if (unreadableAgain != 0 || !Same(first, second) || pm::FormatProfileText(second) != written)
        std::abort();
    return 0;
}
