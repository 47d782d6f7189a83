// The program's entry: the start-up argument, the control library, the
// application object, the main window and the message loop.
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dos.h"


int main(int argc, char* argv[])
{
    if (argc == 2) {
        char fullName[256];
        // A name that cannot be made absolute, or does not fit, leaves the
        // document untitled.
        if (DosQueryPathInfo(argv[1], FIL_QUERYFULLNAME, fullName, sizeof fullName) == NO_ERROR)
            SetFileName(fullName);
    }

    HMODULE controlLibrary;
    if (DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &controlLibrary) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Could not load BPMCC.DLL, program stopped.", "Load Error", 100,
                      MB_OK | MB_ICONHAND | MB_MOVEABLE);
        return 1;
    }

    PMApp application;
    hab = PMApp::hab;
    {
        TMyWindow mainWindow;
        application.Run();
    }
    return 0;
}
