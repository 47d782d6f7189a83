// The profile calls: handles, argument checks and the copying rules of each
// query. What a profile holds and how it reaches the disk is ProfileFile's.
#include "pm/profile.h"

#include "profiles/profile_file.h"
#include "profiles/profile_location.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using pm::ProfileChange;
using pm::ProfileFile;
using pm::ProfileLocation;
using pm::ProfileModel;

// All state of the profile calls, guarded by mutex. The table owns the file objects; the helpers
// below hand out plain pointers that must not be kept once the lock is released.
struct ProfileTable {
    std::mutex mutex;
    std::map<HINI, std::unique_ptr<ProfileFile>> opened;
    HINI nextHandle = 1;
    std::unique_ptr<ProfileFile> user;
    std::unique_ptr<ProfileFile> system;
};

ProfileTable& Table()
{
    // Built on first use, so a profile call made during static initialisation still finds a
    // constructed table.
    static ProfileTable table;
    return table;
}

// The place of the user and system profiles follows the environment at each
// call, so the file object is replaced when the place changes.
ProfileFile* Predefined(std::unique_ptr<ProfileFile>& slot, const ProfileLocation& location, const char* which)
{
    if (location.path.empty()) {
        qWarning("profile: no place for the %s profile (no home directory)", which);
        return nullptr;
    }
    // Replacing the slot destroys the old file object, so a pointer from an earlier call must not
    // be used after this one.
    if (!slot || slot->Path() != location.path)
        slot = std::make_unique<ProfileFile>(location.path, location.createsDirectory);
    return slot.get();
}

ProfileFile* UserProfile()
{
    return Predefined(Table().user, pm::UserProfileLocation(), "user");
}

ProfileFile* SystemProfile()
{
    return Predefined(Table().system, pm::SystemProfileLocation(), "system");
}

// The pointer stays valid until PrfCloseProfile erases the handle; an unknown handle gives null.
ProfileFile* OpenedProfile(HINI hini)
{
    auto found = Table().opened.find(hini);
    if (found != Table().opened.end())
        return found->second.get();
    qWarning("profile: unknown profile handle %#x", hini);
    return nullptr;
}

// Order matters here: QueryValue takes the first answer, so for HINI_PROFILE a user setting hides
// the system setting of the same name.
std::vector<ProfileFile*> FilesToRead(HINI hini)
{
    std::vector<ProfileFile*> files;
    if (hini == HINI_PROFILE) {
        files = {UserProfile(), SystemProfile()};
    } else if (hini == HINI_USERPROFILE) {
        files = {UserProfile()};
    } else if (hini == HINI_SYSTEMPROFILE) {
        files = {SystemProfile()};
    } else {
        files = {OpenedProfile(hini)};
    }
    // Profiles without a place and unknown handles come back as null and are dropped, so callers
    // need no null check and may get an empty list.
    files.erase(std::remove(files.begin(), files.end(), nullptr), files.end());
    return files;
}

// Unlike reading, writing has one target: HINI_PROFILE changes go to the user profile and leave
// the system profile alone. The result can be null.
ProfileFile* FileToWrite(HINI hini)
{
    if (hini == HINI_PROFILE || hini == HINI_USERPROFILE)
        return UserProfile();
    if (hini == HINI_SYSTEMPROFILE)
        return SystemProfile();
    return OpenedProfile(hini);
}

// Each name followed by a NUL, and one more NUL after the last.
template <typename Items, typename NameOf>
std::string NameList(const Items& items, NameOf nameOf)
{
    // Names A and BC give A NUL BC NUL NUL, 6 bytes. With no names the list is a single NUL, so it
    // is never empty, which PrfQueryProfileString relies on.
    std::string list;
    for (const auto& item : items) {
        list += nameOf(item);
        list += '\0';
    }
    list += '\0';
    return list;
}

// A null application asks for the list of applications, and a null key for the list of that
// application's keys. Only when both are given is it a stored value. The result is a copy,
// independent of the model.
std::optional<std::string> ValueIn(const ProfileModel& profile, PCSZ pszApp, PCSZ pszKey)
{
    if (!pszApp)
        return NameList(profile.Applications(), [](const ProfileModel::Application& application) { return application.name; });
    const ProfileModel::Application* application = profile.FindApplication(pszApp);
    if (!application)
        return std::nullopt;
    if (!pszKey)
        return NameList(application->entries, [](const ProfileModel::Entry& entry) { return entry.key; });
    const std::string* value = profile.Find(pszApp, pszKey);
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<std::string> QueryValue(HINI hini, PCSZ pszApp, PCSZ pszKey)
{
    for (ProfileFile* file : FilesToRead(hini)) {
        const ProfileModel* profile = file->Current();
        // A profile that has no current content is passed over, so the next one can still answer.
        if (!profile)
            continue;
        if (std::optional<std::string> value = ValueIn(*profile, pszApp, pszKey))
            return value;
    }
    return std::nullopt;
}

// Shared end of both write calls. A missing value means erase: the one key when pszKey is given,
// the whole application when it is null. Names are checked before the file is looked up, so a
// refused change touches no profile.
BOOL WriteChange(HINI hini, PCSZ pszApp, PCSZ pszKey, std::optional<std::string> value, const char* caller)
{
    if (!pszApp || !*pszApp) {
        qWarning("%s: no application name", caller);
        return FALSE;
    }
    ProfileChange change;
    change.application = pszApp;
    if (!value) {
        change.kind = pszKey ? ProfileChange::Kind::EraseKey : ProfileChange::Kind::EraseApplication;
        change.key = pszKey ? pszKey : "";
    } else if (!pszKey || !*pszKey) {
        qWarning("%s: a value needs a key name", caller);
        return FALSE;
    } else {
        change.key = pszKey;
        change.value = std::move(*value);
    }
    ProfileFile* file = FileToWrite(hini);
    return file && file->Write(change) ? TRUE : FALSE;
}

// Parses like the C library's atol, but saturates instead of overflowing.
LONG ParseDecimal(const std::string& value)
{
    std::size_t index = value.find_first_not_of(" \t");
    if (index == std::string::npos)
        return 0;
    bool negative = value[index] == '-';
    if (value[index] == '-' || value[index] == '+')
        ++index;
    long long number = 0;
    // One more than the largest LONG, which is also the magnitude of the smallest. With a 32-bit
    // LONG that is 2147483648. Capping at each digit keeps number * 10 far from overflowing long
    // long.
    constexpr long long kBeyond = static_cast<long long>(std::numeric_limits<LONG>::max()) + 1;
    // Stops at the first character that is not a digit: " -12abc" gives -12, and text without
    // digits gives 0.
    for (; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index)
        number = std::min(number * 10 + (value[index] - '0'), kBeyond);
    if (negative)
        return static_cast<LONG>(-number);
    // The positive side has one value less than the negative, hence the - 1.
    return static_cast<LONG>(std::min(number, kBeyond - 1));
}

// No exception may leave a profile call; the only one possible is running out
// of memory, which the caller sees as the call's failure value.
template <typename Result, typename Body>
Result Guarded(const char* caller, Result failure, Body body)
{
    try {
        // The lock is held for the whole body, file access included. The mutex is not recursive,
        // so a body must not call another Prf function; it would deadlock.
        std::lock_guard<std::mutex> guard(Table().mutex);
        return body();
    } catch (const std::exception& exception) {
        qWarning("%s: %s", caller, exception.what());
        return failure;
    }
}

} // namespace

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName)
{
    return Guarded<HINI>("PrfOpenProfile", NULLHANDLE, [&]() -> HINI {
        if (!pszFileName || !*pszFileName) {
            qWarning("PrfOpenProfile: no file name");
            return NULLHANDLE;
        }
        auto file = std::make_unique<ProfileFile>(pm::HostProfilePath(pszFileName), false, true);
        // The file joins the table only after it could be created and read, so a failed open uses
        // up no handle.
        if (!file->CreateIfMissing() || !file->Current())
            return NULLHANDLE;
        ProfileTable& table = Table();
        HINI handle = table.nextHandle;
        // Skips the null handle, the values from HINI_SYSTEMPROFILE upward and handles still open,
        // wrapping round to 1. Counting on from the last handle means a closed one is not given
        // out again until the numbers wrap.
        while (handle == NULLHANDLE || handle >= HINI_SYSTEMPROFILE || table.opened.count(handle))
            handle = handle >= HINI_SYSTEMPROFILE ? 1 : handle + 1;
        table.nextHandle = handle + 1;
        table.opened.emplace(handle, std::move(file));
        return handle;
    });
}

BOOL PrfCloseProfile(HINI hini)
{
    return Guarded<BOOL>("PrfCloseProfile", FALSE, [&]() -> BOOL {
        // Only handles from PrfOpenProfile are in this map, so the predefined profiles cannot be
        // closed.
        auto found = Table().opened.find(hini);
        if (found == Table().opened.end()) {
            qWarning("PrfCloseProfile: %#x is not an open profile", hini);
            return FALSE;
        }
        // Flush has to come first because erase destroys the file object. The handle is gone even
        // when flushing fails, so FALSE here does not mean that the profile is still open.
        const bool written = found->second->Flush();
        Table().opened.erase(found);
        return written ? TRUE : FALSE;
    });
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength)
{
    return Guarded<BOOL>("PrfQueryProfileData", FALSE, [&]() -> BOOL {
        if (!pulBufferLength) {
            qWarning("PrfQueryProfileData: no length");
            return FALSE;
        }
        // The capacity is saved before the length is zeroed, so the failures that follow report 0
        // bytes.
        ULONG capacity = *pulBufferLength;
        *pulBufferLength = 0;
        // A null buffer is accepted with a capacity of 0; the copy is then skipped.
        if (!pBuffer && capacity > 0) {
            qWarning("PrfQueryProfileData: no buffer");
            return FALSE;
        }
        std::optional<std::string> value = QueryValue(hini, pszApp, pszKey);
        if (!value)
            return FALSE;
        ULONG copied = static_cast<ULONG>(std::min<std::size_t>(capacity, value->size()));
        if (copied > 0)
            std::memcpy(pBuffer, value->data(), copied);
        *pulBufferLength = copied;
        // A value that does not fit is still copied in part. With room for 4 bytes and a value of
        // 6, the caller gets 4 bytes, a length of 4 and FALSE.
        return value->size() <= capacity ? TRUE : FALSE;
    });
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen)
{
    return Guarded<BOOL>("PrfQueryProfileSize", FALSE, [&]() -> BOOL {
        if (!pulReqLen) {
            qWarning("PrfQueryProfileSize: no length");
            return FALSE;
        }
        // The size counts stored bytes, including the NUL that PrfWriteProfileString adds: "abc"
        // written that way counts 4. For name lists it includes the closing NUL.
        std::optional<std::string> value = QueryValue(hini, pszApp, pszKey);
        *pulReqLen = value ? static_cast<ULONG>(value->size()) : 0;
        return value ? TRUE : FALSE;
    });
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax)
{
    return Guarded<ULONG>("PrfQueryProfileString", 0, [&]() -> ULONG {
        if (!pBuffer || cchBufferMax == 0) {
            qWarning("PrfQueryProfileString: no buffer");
            return 0;
        }
        auto* out = static_cast<char*>(pBuffer);
        std::optional<std::string> value = QueryValue(hini, pszApp, pszKey);
        if (value && (!pszApp || !pszKey)) {
            // A name list keeps its inner NULs; a cut list still ends in one.
            ULONG copied = static_cast<ULONG>(std::min<std::size_t>(cchBufferMax, value->size()));
            // Both sizes are at least 1, so copied - 1 is a valid index. The list A NUL BC NUL NUL
            // cut to 4 bytes becomes A NUL B NUL.
            std::memcpy(out, value->data(), copied);
            out[copied - 1] = '\0';
            return copied;
        }
        // Returns 0, which tells a missing value from an empty one; the latter returns 1 for its
        // NUL.
        if (!value && !pszDefault) {
            out[0] = '\0';
            return 0;
        }
        // Going through c_str ends the text at its first NUL, so a stored terminator is not
        // counted twice and binary data is cut there.
        std::string_view text = value ? std::string_view(value->c_str()) : std::string_view(pszDefault);
        // One byte is kept back for the NUL. "hello" with room for 4 gives "hel" and returns 4.
        std::size_t length = std::min<std::size_t>(text.size(), cchBufferMax - 1);
        std::memcpy(out, text.data(), length);
        out[length] = '\0';
        return static_cast<ULONG>(length + 1);
    });
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault)
{
    return Guarded<LONG>("PrfQueryProfileInt", sDefault, [&]() -> LONG {
        if (!pszApp || !pszKey)
            return sDefault;
        std::optional<std::string> value = QueryValue(hini, pszApp, pszKey);
        // The default stands in for a missing value only; a value without digits gives 0.
        return value ? ParseDecimal(*value) : sDefault;
    });
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLength)
{
    return Guarded<BOOL>("PrfWriteProfileData", FALSE, [&]() -> BOOL {
        // Null data erases, while a length of 0 with a non-null pointer stores an empty value.
        if (!pData)
            return WriteChange(hini, pszApp, pszKey, std::nullopt, "PrfWriteProfileData");
        // Checked before the bytes are copied, against the same limit that the reader applies to a
        // whole file.
        if (ulDataLength > pm::kProfileSizeLimit) {
            qWarning("PrfWriteProfileData: %u bytes are too many for a profile", ulDataLength);
            return FALSE;
        }
        std::string value(static_cast<const char*>(pData), ulDataLength);
        return WriteChange(hini, pszApp, pszKey, std::move(value), "PrfWriteProfileData");
    });
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
    return Guarded<BOOL>("PrfWriteProfileString", FALSE, [&]() -> BOOL {
        if (!pszData)
            return WriteChange(hini, pszApp, pszKey, std::nullopt, "PrfWriteProfileString");
        // The terminating NUL is stored as part of the value, so a data query returns it too.
        return WriteChange(hini, pszApp, pszKey, std::string(pszData, std::strlen(pszData) + 1), "PrfWriteProfileString");
    });
}
