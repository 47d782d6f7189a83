// The resource registry: which blobs each module carries, and where each
// resource's bytes lie in them.
//
// Blobs register themselves from static initializers, so this runs before
// main() and before any QApplication exists; qWarning is still safe then.
#include "resources/resources.h"

#include "files/modules.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <sys/auxv.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace pm::res {
namespace {

// Blobs are checked and indexed once, when they register, and filed under the real path of the
// module that holds them. A lookup turns its module handle into the same kind of path, searches
// that module's blobs in registration order and copies the bytes out. The index points into the
// registered memory, so a blob has to be unregistered before that memory goes away. One mutex
// guards the module table, another the key that replaces the executable's path in tests.
std::uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p)
{
    // Each byte is widened to unsigned first: a top byte of 0x80 or more, shifted by 24 as a plain
    // int, would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Gives an empty string for a null, empty or unresolvable path; LoadRaw takes an empty key as a
// module without resources.
std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    if (!path || !*path || !::realpath(path, resolved)) return {};
    return resolved;
}

const std::string& ExecutablePath()
{
    static const std::string path = RealPath("/proc/self/exe");
    return path;
}

// Only lookups consult this key. Registration by address files the program's blobs under
// ExecutablePath() even while a test key is set.
std::mutex programKeyMutex;
std::string programKeyForTests;

std::string ProgramModuleKey()
{
    std::lock_guard lock(programKeyMutex);
    return programKeyForTests.empty() ? ExecutablePath() : programKeyForTests;
}

// The main program's load address: its program headers lie in its first
// mapped segment. dladdr() reports the main program under the name it was
// started by (argv[0], possibly without a directory), so the address is what
// tells it apart from a shared library.
const void* ExecutableBase()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(getauxval(AT_PHDR)), &info)) return nullptr;
    return info.dli_fbase;
}

// An address that dladdr() cannot place counts as the program's. A library's name is resolved, so
// that it equals the key ModuleKey builds from the module table's path.
std::string ModulePathOfAddress(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info)) return ExecutablePath();
    if (info.dli_fbase == ExecutableBase()) return ExecutablePath();
    return RealPath(info.dli_fname);
}

struct Span {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Type in the high half, id in the low half: type 3 with id 0x0102 gives 0x00030102.
std::uint32_t KeyOf(ULONG type, ULONG id)
{
    return (static_cast<std::uint32_t>(type) << 16) | (id & 0xffffu);
}

// One registered blob and the index of its entries.
struct Blob {
    // Also the blob's identity: Remove compares this address.
    const unsigned char* start = nullptr;
    std::map<std::uint32_t, Span> entries;
};

// All or nothing: one entry that runs past the end discards the whole blob. Entries are packed
// without padding, so a first entry of 5 bytes has its header at 12, its bytes at 20 and the next
// header at 25.
std::optional<Blob> IndexBlob(const unsigned char* data, std::size_t size)
{
    if (!data || size < kBlobHeaderSize || std::memcmp(data, kBlobMagic, sizeof kBlobMagic) != 0 ||
        ReadU16(data + 4) != kBlobVersion) {
        return std::nullopt;
    }
    Blob blob;
    blob.start = data;
    const std::uint32_t count = ReadU32(data + 8);
    std::size_t offset = kBlobHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The offset never passes size, so the subtraction cannot wrap; adding a corrupt length to
        // the offset first could.
        if (size - offset < kEntryHeaderSize) return std::nullopt;
        const unsigned char* header = data + offset;
        const std::uint32_t length = ReadU32(header + 4);
        offset += kEntryHeaderSize;
        if (size - offset < length) return std::nullopt;
        const std::uint32_t key = KeyOf(ReadU16(header), ReadU16(header + 2));
        if (!blob.entries.emplace(key, Span{data + offset, length}).second) {
            qWarning("resources: type %u id %u appears twice in one blob; the first counts",
                     unsigned(key >> 16), unsigned(key & 0xffff));
        }
        offset += length;
    }
    return blob;
}

class ResourceRegistry {
public:
    static ResourceRegistry& Instance()
    {
        // Never destroyed: blobs of modules unloaded at exit unregister
        // themselves from static destructors that may run after ours would.
        static auto* registry = new ResourceRegistry;
        return *registry;
    }

    // Indexing needs no shared state and happens before the lock is taken. A resource that an
    // earlier blob already has is still kept: Find stops at the earlier one, and the later one
    // takes over if that blob is removed.
    bool Add(const std::string& modulePath, const unsigned char* data, std::size_t size)
    {
        std::optional<Blob> blob = IndexBlob(data, size);
        if (!blob) {
            qWarning("resources: malformed resource blob for '%s' ignored", modulePath.c_str());
            return false;
        }
        std::lock_guard lock(mutex_);
        std::vector<Blob>& blobs = modules_[modulePath];
        for (const auto& [key, span] : blob->entries) {
            for (const Blob& earlier : blobs) {
                if (earlier.entries.count(key)) {
                    qWarning("resources: type %u id %u of '%s' is registered twice; the first counts",
                             unsigned(key >> 16), unsigned(key & 0xffff), modulePath.c_str());
                }
            }
        }
        blobs.push_back(std::move(*blob));
        return true;
    }

    // Searches every module, since the caller gives only the address; an address that was not
    // registered changes nothing.
    void Remove(const unsigned char* data)
    {
        std::lock_guard lock(mutex_);
        for (auto& [path, blobs] : modules_) {
            std::erase_if(blobs, [data](const Blob& blob) { return blob.start == data; });
        }
    }

    std::optional<std::vector<BYTE>> Find(const std::string& modulePath, ULONG type, ULONG id) const
    {
        std::lock_guard lock(mutex_);
        auto module = modules_.find(modulePath);
        if (module == modules_.end()) return std::nullopt;
        for (const Blob& blob : module->second) {
            auto entry = blob.entries.find(KeyOf(type, id));
            if (entry != blob.entries.end()) {
                // Copied while the lock is held, so the caller's bytes outlive a later Remove.
                return std::vector<BYTE>(entry->second.data, entry->second.data + entry->second.size);
            }
        }
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Blob>> modules_;
};

}  // namespace

// The blob's own address tells which module it is linked into. A malformed blob leaves just the
// warning from Add.
void RegisterModuleResources(const unsigned char* blob, std::size_t size)
{
    ResourceRegistry::Instance().Add(ModulePathOfAddress(blob), blob, size);
}

void UnregisterModuleResources(const unsigned char* blob)
{
    ResourceRegistry::Instance().Remove(blob);
}

// The path is used as it stands, so it must equal the string ModuleKey yields for lookups to find
// the blob.
bool RegisterResourcesForPath(const std::string& modulePath, const unsigned char* blob, std::size_t size)
{
    return ResourceRegistry::Instance().Add(modulePath, blob, size);
}

void SetProgramModuleKeyForTests(const std::string& key)
{
    std::lock_guard lock(programKeyMutex);
    programKeyForTests = key;
}

std::string ModuleKey(HMODULE hmod)
{
    if (hmod == NULLHANDLE) return ProgramModuleKey();
    const std::string path = ModulePathOf(hmod);
    return RealPath(path.c_str());
}

std::optional<std::vector<BYTE>> LoadRaw(HMODULE hmod, ULONG type, ULONG id)
{
    // KeyOf would cut id 0x10005 down to 5 and return some other resource.
    if (type > 0xffff || id > 0xffff) return std::nullopt;
    const std::string key = ModuleKey(hmod);
    if (key.empty()) return std::nullopt;
    return ResourceRegistry::Instance().Find(key, type, id);
}

}  // namespace pm::res
