// BorCheck and BorRadio: answer BM_SETCHECK and BM_QUERYCHECK as the
// platform's own buttons do, and notify their owner with BN_CLICKED.
#include "checkbutton.h"
#include "controldata.h"
#include "windowprocs.h"

#include "bpmcc.h"

namespace bpmcc {
namespace {

// Builds the widget for a new window. TRUE as the answer to WM_CREATE refuses the window, FALSE
// lets creation go on.
MRESULT Create(HWND hwnd, const CREATESTRUCT* create, CheckKind kind)
{
    if (!create)
        return MRFROMLONG(TRUE);
    // Masking drops modifier bits such as BBS_NOPOINTERFOCUS, which would otherwise make the
    // comparisons below fail.
    const ULONG primaryStyle = create->flStyle & BS_PRIMARYSTYLES;
    const bool automatic = kind == CheckKind::CheckBox ? primaryStyle == BBS_AUTOCHECKBOX
                                                       : primaryStyle == BBS_AUTORADIOBUTTON;
    auto* button = new CheckButton(hwnd, kind, automatic, pm::ContainerWidgetOf(create->hwndParent));
    button->SetWindowText(create->pszText ? create->pszText : "");
    pm::AttachWidget(hwnd, button);
    // Until this is stored, WidgetOfWindow finds nothing for the window and messages are answered
    // without a widget.
    KeepWidget(hwnd, button);
    return MRFROMLONG(FALSE);
}

// Returns the previous state.
MRESULT SetCheck(CheckButton* button, MPARAM mp1)
{
    if (!button)
        return MRFROMLONG(0);
    const bool wasChecked = button->isChecked();
    // setChecked does not emit clicked(), so a state set by the program sends no BN_CLICKED, and
    // other radio buttons are not cleared here.
    button->setChecked(SHORT1FROMMP(mp1) != 0);
    return MRFROMLONG(wasChecked ? 1 : 0);
}

// Serves both classes. The widget is looked up afresh for each message and may be null, before
// creation or once Qt has deleted it, so the cases that use it test it first.
MRESULT CheckButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, CheckKind kind)
{
    CheckButton* button = WidgetOfWindow<CheckButton>(hwnd);
    switch (msg) {
    case WM_CREATE:
        return Create(hwnd, static_cast<const CREATESTRUCT*>(mp2), kind);
    case WM_DESTROY:
        ReleaseWidget<CheckButton>(hwnd);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        // The default procedure goes first, so that the text read back below is the text after the
        // change.
        MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (button)
            button->SetWindowText(pm::StoredText(hwnd));
        return result;
    }
    case WM_QUERYDLGCODE:
        return MRFROMLONG(kind == CheckKind::CheckBox ? (DLGC_CHECKBOX | DLGC_BUTTON)
                                                      : (DLGC_RADIOBUTTON | DLGC_BUTTON));
    case WM_MATCHMNEMONIC:
        return MatchMnemonic(hwnd, mp1);
    case BM_SETCHECK:
        return SetCheck(button, mp1);
    case BM_QUERYCHECK:
        return MRFROMLONG(button && button->isChecked() ? 1 : 0);
    case BM_CLICK:
        // Takes the same path as a user's click, including the automatic change of state and
        // BN_CLICKED.
        if (button)
            button->ClickFromProgram();
        return nullptr;
    case BM_QUERYHILITE:
        return MRFROMLONG(button && button->isDown() ? TRUE : FALSE);
    case BM_SETHILITE:
        // Changes only the pressed look; no click follows from it.
        if (button)
            button->setDown(SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT CheckBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return CheckButtonProc(hwnd, msg, mp1, mp2, CheckKind::CheckBox);
}

MRESULT RadioButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return CheckButtonProc(hwnd, msg, mp1, mp2, CheckKind::RadioButton);
}

}  // namespace bpmcc
