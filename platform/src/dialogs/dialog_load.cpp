// WinLoadDlg: builds a dialog from a template resource. The dialog is a frame
// window with the template's id, owner and frame flags; its controls are
// created in template order, which is also their z-order and tab order; the
// dialog procedure subclasses the frame and gets WM_INITDLG.
#include "dialogs/dialog_load.h"
#include "dialogs/dialog_filters.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/dialog_navigation.h"
#include "dialogs/dialog_presparams.h"
#include "dialogs/dialog_state.h"
#include "dialogs/dialog_units.h"
#include "resources/resources.h"
#include "window/wm.h"

#include <QWidget>
#include <QWindow>

namespace pm {

namespace {

// Where the frame's lower left corner goes, in pixels on the desktop. Like
// PM, the template's position counts from the owner's lower left corner
// unless FS_SCREENALIGN asks for the screen's.
POINTL FramePosition(const res::DialogItem& frame, const DialogUnits& units, HWND hwndParent, HWND hwndOwner)
{
    POINTL position{units.PixelsX(frame.x), units.PixelsY(frame.y)};
    HWND origin = (hwndOwner && !(frame.style & FS_SCREENALIGN)) ? hwndOwner : hwndParent;
    if (origin && origin != HWND_DESKTOP) {
        POINTL corner{0, 0};
        if (WinMapWindowPoints(origin, HWND_DESKTOP, &corner, 1)) {
            position.x += corner.x;
            position.y += corner.y;
        }
    }
    return position;
}

// Qt keeps a dialog above the window it belongs to when the window system
// knows it as transient for that window.
void MakeTransientFor(QWidget* dialog, HWND hwndOwner)
{
    QWidget* ownerWindow = hwndOwner ? WidgetOf(hwndOwner) : nullptr;
    if (!ownerWindow) return;
    ownerWindow = ownerWindow->window();
    dialog->winId();
    if (ownerWindow->windowHandle() && dialog->windowHandle())
        dialog->windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

HWND CreateFrame(const res::DialogItem& frame, HWND hwndParent, HWND hwndOwner, ULONG idDlg)
{
    ULONG createFlags = frame.frameFlags;
    HWND hwnd = WinCreateWindow(hwndParent, WC_FRAME, frame.text.c_str(), frame.style & ~WS_VISIBLE, 0, 0, 0, 0,
                                hwndOwner, HWND_TOP, idDlg, &createFlags, nullptr);
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) {
        if (hwnd) WinDestroyWindow(hwnd);
        return 0;
    }
    widget->setWindowFlag(Qt::Dialog, true);
    ApplyPresParams(widget, frame.presParams);
    return hwnd;
}

void PlaceFrame(HWND hwnd, const res::DialogItem& frame, const DialogUnits& units, HWND hwndParent, HWND hwndOwner)
{
    LONG width = units.PixelsX(frame.cx);
    LONG height = units.PixelsY(ClientHeightUnits(frame));
    POINTL position = FramePosition(frame, units, hwndParent, hwndOwner);
    WinSetWindowPos(hwnd, 0, position.x, position.y, width, height, SWP_MOVE | SWP_SIZE);
    bool sizable = (frame.frameFlags & FCF_SIZEBORDER) || (frame.style & FS_SIZEBORDER);
    if (!sizable) WidgetOf(hwnd)->setFixedSize(width, height);
}

// Creates the controls of one level of the template, and theirs below them.
bool CreateControls(HWND parent, HWND dialog, const std::vector<res::DialogItem>& items, const DialogUnits& units)
{
    for (const res::DialogItem& item : items) {
        PixelRect rect = units.Pixels(item.x, item.y, item.cx, item.cy);
        PVOID controlData = item.controlData.empty() ? nullptr : const_cast<BYTE*>(item.controlData.data());
        HWND control = WinCreateWindow(parent, item.ClassParameter(), item.text.c_str(), item.style, rect.x, rect.y,
                                       rect.cx, rect.cy, dialog, HWND_BOTTOM, item.id, controlData, nullptr);
        if (!control) {
            qWarning("dialog: control %u of class '%s' could not be created", unsigned(item.id),
                     item.className.c_str());
            return false;
        }
        ApplyPresParams(WidgetOf(control), item.presParams);
        if (!item.children.empty() && !CreateControls(control, dialog, item.children, units)) return false;
    }
    return true;
}

// The first control of a template is the top of the z-order, as each is
// created below the ones before it; Qt stacks a new widget above its
// siblings instead, so the dialog's widgets are stacked again to match.
void StackInTemplateOrder(HWND dialog)
{
    std::vector<HWND> children = ChildrenOf(dialog);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QWidget* widget = WidgetOf(*it); widget && !widget->isWindow()) widget->raise();
}

void WatchForDestruction(HWND hwnd, const std::shared_ptr<DialogState>& state)
{
    // A dialog procedure may destroy its window without passing WM_DESTROY
    // on; the modal loop still has to end.
    std::weak_ptr<DialogState> weak = state;
    QObject::connect(WidgetOf(hwnd), &QObject::destroyed, [weak, hwnd] {
        if (auto alive = weak.lock()) {
            alive->destroyed = true;
            alive->dismissed = true;
        }
        RemoveDialogState(hwnd);
        WinPostMsg(0, WM_NULL, nullptr, nullptr);
    });
}

}  // namespace

HWND CreateDialog(const res::DialogTemplate& dialogTemplate, HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                  ULONG idDlg, PVOID pCreateParams)
{
    const res::DialogItem& frame = dialogTemplate.frame;
    HWND hwnd = CreateFrame(frame, hwndParent, hwndOwner, idDlg);
    if (!hwnd) return 0;
    QWidget* widget = WidgetOf(hwnd);
    DialogUnits units(widget->font());
    PlaceFrame(hwnd, frame, units, hwndParent, hwndOwner);
    if (!CreateControls(hwnd, hwnd, frame.children, units)) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    StackInTemplateOrder(hwnd);
    MakeTransientFor(widget, hwndOwner);

    auto state = AddDialogState(hwnd);
    state->frameProc = WinSubclassWindow(hwnd, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
    WatchForDestruction(hwnd, state);
    WatchDialogKeys();
    WatchDialogPainting(hwnd);

    MRESULT focusTaken = WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(InitialFocusItem(hwnd)), pCreateParams);
    if (!WinIsWindow(0, hwnd)) return 0;
    if (!focusTaken) FocusItem(InitialFocusItem(hwnd));
    if ((frame.style & WS_VISIBLE) && !state->dismissed) WinShowWindow(hwnd, TRUE);
    return hwnd;
}


}  // namespace pm

using namespace pm;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    auto dialogTemplate = res::LoadDialog(hmod, idDlg);
    if (!dialogTemplate) {
        qWarning("WinLoadDlg: module %u has no dialog template %u", unsigned(hmod), unsigned(idDlg));
        return 0;
    }
    return CreateDialog(*dialogTemplate, hwndParent, hwndOwner, pfnDlgProc, idDlg, pCreateParams);
}
