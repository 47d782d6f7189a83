// DosQueryTextCp: which code page a text file is in, read where it lies.

#include "files/file_buffer.h"
#include "text/code_page.h"

#include "pm/codepage.h"
#include "pm/dos.h"

#include <QtGlobal>

#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

APIRET DosQueryTextCp(HFILE hFile, ULONG cb, ULONG* pulCodePage, BOOL* pfFitsCp850)
{
    if (!pulCodePage) {
        qWarning("DosQueryTextCp: no place for the code page");
        return ERROR_INVALID_PARAMETER;
    }
    if (hFile > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    // Nothing to look at: a pipe, which reports no size, is read as UTF-8
    // without asking where its pointer stands.
    if (cb == 0) {
        *pulCodePage = CP_UTF8;
        if (pfFitsCp850)
            *pfFitsCp850 = TRUE;
        return NO_ERROR;
    }
    const int fd = static_cast<int>(hFile);
    // What DosRead read ahead goes back first: the file pointer is then the
    // descriptor's offset.
    pm::SettleFileBuffer(fd);
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return errno == ESPIPE ? ERROR_SEEK_ON_DEVICE : ERROR_INVALID_HANDLE;

    // Large blocks read with pread: the pointer stays, and the pages the
    // import reads next are already in memory.
    constexpr std::size_t block = 1 << 20;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[block]);
    if (!buffer)
        return ERROR_NOT_ENOUGH_MEMORY;
    pm::Utf8Check check;
    bool fits = true;
    std::string cutCharacter;  // begun at the end of the last block
    std::uint64_t done = 0;
    while (done < cb && check.stillValid()) {
        const std::size_t want = std::min<std::uint64_t>(block, cb - done);
        const ssize_t got = pread(fd, buffer.get(), want, start + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return ERROR_READ_FAULT;
        }
        if (got == 0) break;
        check.feed(buffer.get(), static_cast<std::size_t>(got));
        // A character cut by the block's end is asked about whole, with
        // the start of the next block.
        if (pfFitsCp850 && fits && check.stillValid()) {
            const char* bytes = buffer.get();
            std::size_t length = static_cast<std::size_t>(got);
            std::size_t rest = 0;
            while (rest < length && rest < 3 && (static_cast<unsigned char>(bytes[rest]) & 0xc0) == 0x80) ++rest;
            cutCharacter.append(bytes, rest);
            fits = pm::FirstCharOutsideCp850(cutCharacter.data(), cutCharacter.size()) == 0;
            const std::size_t whole = rest + pm::WholeUtf8Prefix(bytes + rest, length - rest);
            fits = fits && pm::FirstCharOutsideCp850(bytes + rest, whole - rest) == 0;
            cutCharacter.assign(bytes + whole, length - whole);
        }
        done += static_cast<std::uint64_t>(got);
    }
    const bool utf8 = check.finish() || !pm::Cp850Available();
    *pulCodePage = utf8 ? CP_UTF8 : CP_850;
    if (pfFitsCp850)
        *pfFitsCp850 = (!utf8 || fits) ? TRUE : FALSE;
    return NO_ERROR;
}
