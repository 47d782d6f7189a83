// BorShade: draws only; it takes neither the focus nor the mouse.
#include "controldata.h"
#include "shade.h"
#include "windowprocs.h"

namespace bpmcc {

// Only creation, destruction and the dialog code are handled here; everything else gets the
// default treatment.
MRESULT ShadeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: {
        const auto* create = static_cast<const CREATESTRUCT*>(mp2);
        // Without creation data there is no style or parent to build from, so TRUE refuses the
        // window.
        if (!create)
            return MRFROMLONG(TRUE);
        auto* shade = new Shade(create->flStyle, pm::ContainerWidgetOf(create->hwndParent));
        pm::AttachWidget(hwnd, shade);
        KeepWidget(hwnd, shade);
        return MRFROMLONG(FALSE);
    }
    case WM_DESTROY:
        ReleaseWidget<Shade>(hwnd);
        return nullptr;
    case WM_QUERYDLGCODE:
        // Tells the dialog that this is a static item, not a button.
        return MRFROMLONG(DLGC_STATIC);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace bpmcc
