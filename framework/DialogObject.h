// Dialog objects: a modal dialog with a template of the program's own is shown
// through an object that lives on its command's stack for one RunModal. The
// dialog manager sends every message of such a dialog to DlgCallBack, which
// hands it to the one dialog object that exists.
#pragma once

#include "pm/win.h"

class DialogObject {
public:
    virtual MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;

    HWND hwndParent;
    HWND hwndOwner;
    HMODULE resourceModule;
    ULONG dialogId;
    PCSZ dialogName;

protected:
    DialogObject(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    // Destroyed through its own type only, never through this base.
    ~DialogObject() = default;
};

// The dialog object that was constructed last and not yet destroyed.
extern DialogObject* currentDialog;

extern "C" MRESULT DlgCallBack(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Moves a dialog to the middle of the screen; one larger than the screen
// overhangs every edge by half of the excess.
void CentreOnScreen(HWND hwnd);
