// The edit control's import and export, the way files come in and go out:
// any bytes, imported in chunks of any size and exported through a buffer of
// any size, come back byte for byte, and every export makes progress.
//
// The first three bytes of an input choose the import chunk (1 to 256 bytes,
// or 4096), the export buffer (1 to 256 bytes, or 4096) and how many times the
// rest is repeated (1 to 8, so that lines grow longer than the control's
// pieces); the rest is the text.
#include "pm/mle.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HWND Control()
{
    static HWND mle = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        static HWND frame = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 400, 300, 0, HWND_TOP, 1, nullptr, nullptr);
        // The control lives for the whole run; it goes at the end, so that
        // the leak check at exit sees only what an input left behind.
        std::atexit([] { WinDestroyWindow(frame); });
        return WinCreateWindow(frame, WC_MLE, "", MLS_HSCROLL | MLS_VSCROLL, 0, 0, 400, 300, frame, HWND_TOP, 2, nullptr,
                               nullptr);
    }();
    return mle;
}

ULONG Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
{
    return LONGFROMMR(WinSendMsg(Control(), msg, mp1, mp2));
}

std::size_t SizeFrom(std::uint8_t choice)
{
    return choice == 0 ? 4096 : choice;
}

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || Control() == 0)
        return 0;
    const std::size_t importChunk = SizeFrom(data[0]);
    const std::size_t exportRoom = SizeFrom(data[1]);
    const std::size_t repeat = data[2] % 8 + 1;
    std::string text;
    for (std::size_t count = 0; count < repeat; ++count)
        text.append(reinterpret_cast<const char*>(data + 3), size - 3);

    Send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(Send(MLM_QUERYTEXTLENGTH)));
    Send(MLM_CLEAR);
    Send(MLM_SETIMPORTSIZE, MPFROMLONG(static_cast<ULONG>(text.size())));
    std::vector<char> buffer(std::max(importChunk, exportRoom));
    IPT point = -1;
    for (std::size_t done = 0; done < text.size(); done += importChunk) {
        const std::size_t count = std::min(importChunk, text.size() - done);
        std::copy_n(text.data() + done, count, buffer.data());
        Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(count)));
        if (Send(MLM_IMPORT, &point, MPFROMLONG(static_cast<ULONG>(count))) != count)
            Finding("an import took fewer bytes than it was given");
    }

    Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(exportRoom)));
    std::string out;
    IPT from = 0;
    // Each byte goes out at least one export after the last: more exports
    // than bytes (and a few to end) is an export that never moves on.
    for (std::size_t exports = 0;; ++exports) {
        if (exports > text.size() + 4)
            Finding("an export makes no progress");
        ULONG count = static_cast<ULONG>(exportRoom);
        const ULONG copied = Send(MLM_EXPORT, &from, &count);
        if (copied == 0)
            break;
        if (copied > exportRoom || count != exportRoom - copied)
            Finding("an export wrote past its room or miscounted");
        out.append(buffer.data(), copied);
        if (out.size() > text.size())
            Finding("the export gives more than was imported");
    }
    if (out != text)
        Finding("the export differs from the import");
    PmPumpMessages();
    return 0;
}
