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

    // Runs the dialog of this object's template modally through WinDlgBox.
    // Returns 1, or shows the "dialog failed" message and returns 0 when the
    // box reports an error.
    ULONG RunDialogBox();
    // Loads the dialog, runs it and destroys it, in separate steps, so that a
    // dialog that ended without a result (the program was told to end) is not
    // taken for one that could not be displayed. Returns 1, or shows the
    // "dialog failed" message and returns 0 when it cannot be loaded.
    ULONG LoadAndRunDialog();
    // Destroyed through its own type only, never through this base.
    ~DialogObject() = default;
};

// The dialog object that was constructed last and not yet destroyed.
extern DialogObject* currentDialog;

extern "C" MRESULT DlgCallBack(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Moves a dialog to the middle of the screen; one larger than the screen
// overhangs every edge by half of the excess.
void CentreOnScreen(HWND hwnd);
