// BorBtn: a push button that sends WM_COMMAND (or WM_HELP) to its owner.
#include "controldata.h"
#include "pushbutton.h"
#include "windowprocs.h"

#include "bpmcc.h"

namespace bpmcc {
namespace {

// Answers WM_CREATE, where TRUE refuses the window and FALSE lets its creation go on. The caption
// is set before the widget is attached and kept for later messages.
MRESULT Create(HWND hwnd, const CREATESTRUCT* create)
{
    if (!create)
        return MRFROMLONG(TRUE);
    auto* button = new PushButton(hwnd, static_cast<USHORT>(create->id), create->flStyle,
                                  pm::ContainerWidgetOf(create->hwndParent));
    button->SetWindowText(create->pszText ? create->pszText : "");
    pm::AttachWidget(hwnd, button);
    KeepWidget(hwnd, button);
    return MRFROMLONG(FALSE);
}

// The default state lives in two places: the style bit, which WM_QUERYDLGCODE reads, and the
// widget's own flag, which painting reads. Both must change together; without a widget the style
// alone is updated.
MRESULT SetDefault(HWND hwnd, PushButton* button, bool isDefault)
{
    const ULONG style = pm::StyleOf(hwnd);
    pm::SetStyle(hwnd, isDefault ? (style | BBS_DEFAULT) : (style & ~BBS_DEFAULT));
    if (button)
        button->SetDefault(isDefault);
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT PushButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // May be null, so the cases below test it before use.
    PushButton* button = WidgetOfWindow<PushButton>(hwnd);
    switch (msg) {
    case WM_CREATE:
        return Create(hwnd, static_cast<const CREATESTRUCT*>(mp2));
    case WM_DESTROY:
        ReleaseWidget<PushButton>(hwnd);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        // The default procedure runs first, and the caption is then read back from the stored text
        // rather than taken from the message.
        MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (button)
            button->SetWindowText(pm::StoredText(hwnd));
        return result;
    }
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | ((pm::StyleOf(hwnd) & BBS_DEFAULT) ? DLGC_DEFAULT : 0));
    case WM_MATCHMNEMONIC:
        // The widget can also match the letter shown on its face; without one, only the window
        // text counts.
        if (button)
            return MRFROMLONG(button->MatchesMnemonic(SHORT1FROMMP(mp1)) ? TRUE : FALSE);
        return MatchMnemonic(hwnd, mp1);
    case BM_CLICK:
        if (button)
            button->ClickFromProgram();
        return nullptr;
    case BM_SETDEFAULT:
        return SetDefault(hwnd, button, SHORT1FROMMP(mp1) != 0);
    case BM_QUERYHILITE:
        // The && binds before the ?:, so a window without a widget answers FALSE.
        return MRFROMLONG(button && button->isDown() ? TRUE : FALSE);
    case BM_SETHILITE:
        if (button)
            button->setDown(SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace bpmcc
