// Memory objects over the C heap.

#include "pm/dos.h"

#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

// The blocks handed out, so that freeing anything else is refused instead of
// corrupting the heap.
std::mutex blocksLock;
std::unordered_set<void*> blocks;

} // namespace

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag)
{
    if (ppb == nullptr) {
        qWarning("DosAllocMem: no place for the address");
        return ERROR_INVALID_PARAMETER;
    }
    *ppb = nullptr;
    if (cb == 0 || (flag & (PAG_READ | PAG_WRITE | PAG_EXECUTE)) == 0)
        return ERROR_INVALID_PARAMETER;
    // Committed pages read as zero where these calls come from; calloc keeps
    // that promise. Nothing here is ever executable, PAG_EXECUTE or not.
    void* block = std::calloc(cb, 1);
    if (block == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    try {
        std::lock_guard<std::mutex> hold(blocksLock);
        blocks.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *ppb = block;
    return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb)
{
    {
        std::lock_guard<std::mutex> hold(blocksLock);
        if (blocks.erase(pb) == 0) {
            qWarning("DosFreeMem: %p was not allocated by DosAllocMem", pb);
            return ERROR_INVALID_ADDRESS;
        }
    }
    std::free(pb);
    return NO_ERROR;
}
