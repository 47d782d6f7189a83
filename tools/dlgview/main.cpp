// dlgview ID [--samples] [--grab FILE] [--hold SECONDS]
//
// Shows dialog template ID of the program's resources, centred on the
// screen, with BPMCC loaded as the program loads it. --samples fills value
// sets, lists and fields; --grab writes the dialog's client area to FILE and
// ends; --hold ends after the given time (for a screenshot of the whole
// screen). Without either it runs until the dialog is closed.
#include "sample_contents.h"

#include "pm/dos.h"
#include "pm/win.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    ULONG dialogId = 0;
    bool samples = false;
    std::string grabFile;
    int holdSeconds = 0;
};

Options options;

void CentreOnScreen(HWND hwnd)
{
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    LONG width = rect.xRight - rect.xLeft;
    LONG height = rect.yTop - rect.yBottom;
    WinSetWindowPos(hwnd, 0, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - width) / 2,
                    (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - height) / 2, width, height, SWP_MOVE);
}

MRESULT ViewerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        CentreOnScreen(hwnd);
        if (options.samples) FillWithSamples(hwnd);
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        std::printf("WM_COMMAND %u\n", unsigned(SHORT1FROMMP(mp1)));
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_HELP:
        std::printf("WM_HELP %u\n", unsigned(SHORT1FROMMP(mp1)));
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

bool ParseArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--samples")) options.samples = true;
        else if (!std::strcmp(argv[i], "--grab") && i + 1 < argc) options.grabFile = argv[++i];
        else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) options.holdSeconds = std::atoi(argv[++i]);
        else if (!options.dialogId) options.dialogId = static_cast<ULONG>(std::strtoul(argv[i], nullptr, 10));
        else return false;
    }
    return options.dialogId != 0;
}

// Grabs the dialog once it has been shown and painted, then dismisses it.
void GrabLater(HWND hwndDlg)
{
    QTimer::singleShot(300, [hwndDlg] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle().isEmpty()) continue;
            if (!window->grab().save(QString::fromStdString(options.grabFile)))
                std::fprintf(stderr, "dlgview: cannot write %s\n", options.grabFile.c_str());
            break;
        }
        WinDismissDlg(hwndDlg, DID_OK);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (!ParseArguments(argc, argv)) {
        std::fprintf(stderr, "usage: dlgview ID [--samples] [--grab FILE] [--hold SECONDS]\n");
        return 2;
    }
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    char failedName[260] = {};
    HMODULE bpmcc = 0;
    if (DosLoadModule(failedName, sizeof failedName, "BPMCC", &bpmcc) != NO_ERROR)
        std::fprintf(stderr, "dlgview: BPMCC not loaded (%s); its controls will be missing\n", failedName);

    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ViewerDlgProc, 0, options.dialogId, nullptr);
    if (!dialog) {
        std::fprintf(stderr, "dlgview: dialog %u cannot be built\n", unsigned(options.dialogId));
        return 1;
    }
    if (!options.grabFile.empty()) GrabLater(dialog);
    else if (options.holdSeconds > 0)
        QTimer::singleShot(options.holdSeconds * 1000, [dialog] { WinDismissDlg(dialog, DID_CANCEL); });
    ULONG result = WinProcessDlg(dialog);
    std::printf("dismissed with %u\n", unsigned(result));
    WinDestroyWindow(dialog);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
