// The built-in layout has the controls and ids of a custom template, with
// the platform's own push buttons, so that WinDefFileDlgProc serves both
// alike.
//
// FIXME: the dialog manager builds dialogs only from template resources, so
// the steps of WinLoadDlg are repeated here for a template held in memory.
#include "filedlg_builtin.h"

#include "dialog_filters.h"
#include "dialog_layout.h"
#include "dialog_navigation.h"
#include "dialog_state.h"
#include "dialog_units.h"
#include "resources.h"
#include "wm.h"

#include <QWidget>
#include <QWindow>

namespace pm::filedlg {

namespace {

// Window classes by number, in the form the items of a dialog template name them.
constexpr const char* kStatic = "#5";
constexpr const char* kEntryField = "#6";
constexpr const char* kComboBox = "#2";
constexpr const char* kListBox = "#7";
constexpr const char* kButton = "#3";

// Position and size are in dialog units, with y counted from the lower edge. Every item gets
// WS_VISIBLE, so the frame has to drop it again.
res::DialogItem Item(const char* className, const char* text, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy,
                     ULONG style)
{
    res::DialogItem item;
    item.className = className;
    item.text = text;
    item.id = id;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style | WS_VISIBLE;
    return item;
}

// Describes the whole dialog as a template in memory. The order of the children matters:
// CreateControls makes the first one the top of the z-order.
res::DialogItem Layout(ULONG fl)
{
    const bool saveAs = fl & FDS_SAVEAS_DIALOG;
    constexpr ULONG label = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP;
    res::DialogItem frame = Item("#1", saveAs ? "Save As" : "Open", DID_FILE_DIALOG, 0, 0, 278, 131,
                                 WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER);
    // Keeps the frame hidden while its controls are created and WM_INITDLG fills them.
    frame.style &= ~WS_VISIBLE;
    frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // The height of a combo box includes its dropped list: 47 + 53 = 100 puts its top right under
    // its label at 100. The rectangle therefore overlaps the list boxes, which reach up to 29 + 51
    // = 80.
    frame.children = {
        Item(kStatic, saveAs ? "Save as filename:" : "Open filename:", DID_FILENAME_TXT, 5, 122, 100, 8, label),
        Item(kEntryField, "", DID_FILENAME_ED, 5, 112, 265, 8, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP),
        Item(kStatic, "Type of file:", DID_FILTER_TXT, 5, 100, 88, 8, label),
        Item(kComboBox, "", DID_FILTER_CB, 4, 47, 160, 53, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "Drive:", DID_DRIVE_TXT, 167, 100, 50, 8, label),
        Item(kComboBox, "", DID_DRIVE_CB, 166, 47, 107, 53, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "File:", DID_FILES_TXT, 5, 78, 32, 8, label),
        Item(kListBox, "", DID_FILES_LB, 4, 29, 132, 51, LS_HORZSCROLL | WS_TABSTOP),
        Item(kStatic, "Directory:", DID_DIRECTORY_TXT, 142, 78, 51, 8, label),
        Item(kListBox, "", DID_DIRECTORY_LB, 141, 29, 132, 51, LS_HORZSCROLL | WS_TABSTOP),
        Item(kButton, "~OK", DID_OK_PB, 10, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP),
        Item(kButton, "Cancel", DID_CANCEL_PB, 70, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    if (fl & FDS_HELPBUTTON)
        frame.children.push_back(
            Item(kButton, "Help", DID_HELP_PB, 130, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | WS_TABSTOP));
    // The push buttons stand 60 units apart at fixed places, so without Help the third place stays
    // empty and Apply is still at 190.
    if (fl & FDS_APPLYBUTTON)
        frame.children.push_back(Item(kButton, "~Apply", DID_APPLY_PB, 190, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP));
    return frame;
}

// Creates the frame without a size first, because dialog units depend on the font of its widget,
// which exists only afterwards. Returns 0 when there is no window or no widget, and leaves no
// window behind.
HWND CreateFrame(const res::DialogItem& frame, HWND hwndParent, HWND hwndOwner)
{
    ULONG createFlags = frame.frameFlags;
    HWND hwnd = WinCreateWindow(hwndParent, WC_FRAME, frame.text.c_str(), frame.style, 0, 0, 0, 0, hwndOwner,
                                HWND_TOP, frame.id, &createFlags, nullptr);
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) {
        if (hwnd) WinDestroyWindow(hwnd);
        return 0;
    }
    widget->setWindowFlag(Qt::Dialog, true);
    DialogUnits units(widget->font());
    LONG width = units.PixelsX(frame.cx);
    LONG height = units.PixelsY(ClientHeightUnits(frame));
    WinSetWindowPos(hwnd, 0, 0, 0, width, height, SWP_SIZE);
    widget->setFixedSize(width, height);
    if (QWidget* owner = hwndOwner ? WidgetOf(hwndOwner) : nullptr) {
        // Asking for winId makes Qt create the native window; before that windowHandle is null and
        // no transient parent could be set. That parent ties the dialog to its owner's window for
        // the window manager.
        widget->winId();
        if (owner->window()->windowHandle() && widget->windowHandle())
            widget->windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    return hwnd;
}

// Stops at the first control that cannot be created. Those already made stay children of the
// frame, and the caller destroys the frame with them.
bool CreateControls(HWND hwnd, const res::DialogItem& frame)
{
    DialogUnits units(WidgetOf(hwnd)->font());
    for (const res::DialogItem& item : frame.children) {
        PixelRect rect = units.Pixels(item.x, item.y, item.cx, item.cy);
        if (!WinCreateWindow(hwnd, item.ClassParameter(), item.text.c_str(), item.style, rect.x, rect.y, rect.cx,
                             rect.cy, hwnd, HWND_BOTTOM, item.id, nullptr, nullptr))
            return false;
    }
    // Qt stacks each new widget on top; the template's first control is the
    // top of PM's z-order.
    std::vector<HWND> children = ChildrenOf(hwnd);
    // Raised from last to first, so the first ends on top: A, B, C are raised as C, B, A.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QWidget* widget = WidgetOf(*it)) widget->raise();
    return true;
}

}  // namespace

// Returns the dialog still hidden, or 0 when it could not be built or was destroyed during
// WM_INITDLG. The record must not be null, as its flags choose the layout.
HWND CreateBuiltinFileDialog(HWND hwndParent, HWND hwndOwner, PFNWP dlgProc, FILEDLG* record)
{
    res::DialogItem frame = Layout(record->fl);
    HWND hwnd = CreateFrame(frame, hwndParent, hwndOwner);
    if (!hwnd) return 0;
    if (!CreateControls(hwnd, frame)) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    auto state = AddDialogState(hwnd);
    state->frameProc = WinSubclassWindow(hwnd, dlgProc);
    // The handler below holds only a weak pointer, so the connection does not keep the state
    // alive.
    std::weak_ptr<DialogState> weak = state;
    QObject::connect(WidgetOf(hwnd), &QObject::destroyed, [weak, hwnd] {
        if (auto alive = weak.lock()) alive->dismissed = alive->destroyed = true;
        RemoveDialogState(hwnd);
        // WM_NULL asks for nothing, but it gives a waiting message loop something to wake for, so
        // that it can notice the flags set above.
        WinPostMsg(0, WM_NULL, nullptr, nullptr);
    });
    WatchDialogKeys();
    WatchDialogPainting(hwnd);
    // The procedure gets the proposed focus item and the caller's record. A result other than zero
    // means it has set the focus itself.
    MRESULT focusTaken = WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(InitialFocusItem(hwnd)), record);
    // The procedure may have destroyed the dialog while handling WM_INITDLG; the handle must not
    // be used then.
    if (!WinIsWindow(0, hwnd)) return 0;
    // Looked up again, since WM_INITDLG may have changed which control can take the focus.
    if (!focusTaken) FocusItem(InitialFocusItem(hwnd));
    return hwnd;
}

}  // namespace pm::filedlg
