/*
 * Connects the thread to the window system and runs its message loop. The queue needs the anchor
 * block, so they are created in that order and released in reverse.
 */
#include "framework/PMApp.h"

#include <cstdlib>

HAB PMApp::hab = 0;
HMQ PMApp::hmq = 0;

PMApp::PMApp()
{
    hab = WinInitialize(0);
    if (hab == 0) std::exit(1);
    hmq = WinCreateMsgQueue(hab, 0);
    if (hmq == 0) {
        WinTerminate(hab);
        std::exit(1);
    }
}

PMApp::~PMApp()
{
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

BOOL PMApp::Run()
{
    QMSG message;
    BOOL result;
    // WM_QUIT makes WinGetMsg return FALSE, which ends the loop.
    while ((result = WinGetMsg(hab, &message, NULLHANDLE, 0, 0)))
        WinDispatchMsg(hab, &message);
    return result;
}
