// Unnamed pipes.

#include "files/dos_pipe_reserve.h"
#include "files/file_buffer.h"
#include "pm/dosfile.h"

#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

APIRET DosCreatePipe(HFILE* phfRead, HFILE* phfWrite, ULONG cb)
{
    if (phfRead == nullptr || phfWrite == nullptr) {
        qWarning("DosCreatePipe: no place for the handles");
        return ERROR_INVALID_PARAMETER;
    }
    int ends[2];
    // Close-on-exec: a started program gets a pipe only through a standard
    // handle that the caller duplicated it onto.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_TOO_MANY_OPEN_FILES;
    // Linux pipes hold 64 KiB by default; only a larger request changes that,
    // and a refused one (above /proc/sys/fs/pipe-max-size) keeps the default.
    if (cb > 65536)
        fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(cb));
    pm::PipeReserve::Instance().Register(ends[0]);
    pm::ForgetFileBuffer(ends[0]);
    pm::ForgetFileBuffer(ends[1]);
    *phfRead = static_cast<HFILE>(ends[0]);
    *phfWrite = static_cast<HFILE>(ends[1]);
    return NO_ERROR;
}
