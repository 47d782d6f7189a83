// The value set (WC_VALUESET): a grid of colours or texts with one selected
// item. Its size comes from the control data (VSCDATA); rows and columns are
// counted from 1 and travel as MPFROM2SHORT(row, column).
#include "controls/controls.h"
#include "controls/valueset_widget.h"
#include "window/wm.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// Null before Create has stored the widget and again after WM_DESTROY, so callers have to test it.
ValueSetWidget* Widget(HWND hwnd) { return static_cast<ValueSetWidget*>(ControlData(hwnd)); }

// Starts from a grid of 1 by 1 and lets the control data replace each count on its own, ignoring
// zeros: 4 rows and 0 columns give 4 by 1. Missing data, or data whose cbSize is too small, leaves
// 1 by 1.
VSCDATA GridOf(const CREATESTRUCT& create)
{
    VSCDATA grid{sizeof(VSCDATA), 1, 1};
    if (!create.pCtlData) return grid;
    VSCDATA given{};
    std::memcpy(&given, create.pCtlData, sizeof given);
    if (given.cbSize < sizeof given) {
        qWarning("value set %u: control data of %u bytes ignored", unsigned(create.id), unsigned(given.cbSize));
        return grid;
    }
    if (given.usRowCount > 0) grid.usRowCount = given.usRowCount;
    if (given.usColumnCount > 0) grid.usColumnCount = given.usColumnCount;
    return grid;
}

MRESULT Create(HWND hwnd, const CREATESTRUCT& create)
{
    VSCDATA grid = GridOf(create);
    auto* widget = new ValueSetWidget(create.flStyle, grid.usRowCount, grid.usColumnCount,
                                      ContainerWidgetOf(create.hwndParent));
    // The widget knows nothing of windows or owners. This callback captures the handle and turns
    // each report into a notification that carries row and column as two shorts.
    widget->SetNotify([hwnd](USHORT code, int row, int column) {
        NotifyOwner(hwnd, code, MPFROM2SHORT(static_cast<USHORT>(row), static_cast<USHORT>(column)));
    });
    SetControlData(hwnd, widget);
    AttachWidget(hwnd, widget);
    return nullptr;
}

// The item's attributes decide how mp2 is read, as a UTF-8 string or as a plain value, so the
// VIA_TEXT bit must be right before the item is set. A null string empties the text. FALSE means
// the position is outside the grid.
MRESULT SetItem(ValueSetWidget& widget, int row, int column, MPARAM mp2)
{
    if (!widget.Contains(row, column)) return MRFROMLONG(FALSE);
    ValueSetItem& item = widget.Item(row, column);
    if (item.attributes & VIA_TEXT) {
        const char* text = static_cast<const char*>(mp2);
        item.text = QString::fromUtf8(text ? text : "");
    } else {
        item.value = reinterpret_cast<std::uintptr_t>(mp2);
    }
    widget.ItemChanged();
    return MRFROMLONG(TRUE);
}

// A text item copies its text into the caller's VSTEXT buffer and answers
// its length; other items answer their value.
MRESULT QueryItem(ValueSetWidget& widget, int row, int column, MPARAM mp2)
{
    // A position outside the grid gives the same answer as an item whose value is 0.
    if (!widget.Contains(row, column)) return nullptr;
    const ValueSetItem& item = widget.Item(row, column);
    if (!(item.attributes & VIA_TEXT)) return reinterpret_cast<MRESULT>(item.value);
    QByteArray text = item.text.toUtf8();
    auto* buffer = static_cast<VSTEXT*>(mp2);
    if (buffer && buffer->pszItemText && buffer->ulBufLen > 0) {
        // One byte is kept for the terminator, and the answer is the length copied: "Green" into a
        // buffer of 4 bytes stores "Gre" and answers 3. Without a usable buffer the full length,
        // 5, is answered, which lets a caller size one.
        std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), buffer->ulBufLen - 1);
        std::memcpy(buffer->pszItemText, text.constData(), length);
        buffer->pszItemText[length] = '\0';
        return MRFROMLONG(static_cast<ULONG>(length));
    }
    return MRFROMLONG(static_cast<ULONG>(text.size()));
}

// The low short of mp2 names the attribute bits, and a nonzero high short sets them while zero
// clears them. Other bits stay, so changing an item's kind also takes a message that clears the
// old kind.
MRESULT SetItemAttribute(ValueSetWidget& widget, int row, int column, MPARAM mp2)
{
    if (!widget.Contains(row, column)) return MRFROMLONG(FALSE);
    ValueSetItem& item = widget.Item(row, column);
    USHORT attribute = SHORT1FROMMP(mp2);
    if (SHORT2FROMMP(mp2)) item.attributes |= attribute;
    else item.attributes &= static_cast<USHORT>(~attribute);
    widget.ItemChanged();
    return MRFROMLONG(TRUE);
}

MRESULT Metrics(ValueSetWidget& widget, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT which = SHORT1FROMMP(mp1);
    if (msg == VM_QUERYMETRICS) {
        // A query answers the item size for every code other than VMA_ITEMSPACING, whereas setting
        // refuses unknown codes with FALSE. Both ways the width travels in the low short and the
        // height in the high one.
        QSize size = which == VMA_ITEMSPACING ? widget.ItemSpacing() : widget.ItemSize();
        return MRFROM2SHORT(static_cast<USHORT>(size.width()), static_cast<USHORT>(size.height()));
    }
    QSize size(SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    if (which == VMA_ITEMSPACING) widget.SetItemSpacing(size);
    else if (which == VMA_ITEMSIZE) widget.SetItemSize(size);
    else return MRFROMLONG(FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT ItemMessage(ValueSetWidget& widget, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // For the metrics messages mp1 holds the metric's code instead, so row and column mean nothing
    // there and Metrics reads mp1 again.
    int row = SHORT1FROMMP(mp1);
    int column = SHORT2FROMMP(mp1);
    switch (msg) {
    case VM_SETITEM: return SetItem(widget, row, column, mp2);
    case VM_QUERYITEM: return QueryItem(widget, row, column, mp2);
    case VM_SELECTITEM: return MRFROMLONG(widget.Select(row, column) ? TRUE : FALSE);
    case VM_QUERYSELECTEDITEM:
        return MRFROM2SHORT(static_cast<USHORT>(widget.SelectedRow()), static_cast<USHORT>(widget.SelectedColumn()));
    case VM_SETITEMATTR: return SetItemAttribute(widget, row, column, mp2);
    case VM_QUERYITEMATTR:
        return MRFROMLONG(widget.Contains(row, column) ? widget.Item(row, column).attributes : 0);
    case VM_QUERYMETRICS:
    case VM_SETMETRICS: return Metrics(widget, msg, mp1, mp2);
    default: return nullptr;
    }
}

MRESULT ValueSetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return Create(hwnd, *static_cast<CREATESTRUCT*>(mp2));
    ValueSetWidget* widget = Widget(hwnd);
    // Tests a range, so the VM_* messages must stay contiguous between these two. A number within
    // it that ItemMessage does not handle answers null and does not reach the default procedure.
    if (msg >= VM_QUERYITEM && msg <= VM_SETMETRICS) return widget ? ItemMessage(*widget, msg, mp1, mp2) : nullptr;
    switch (msg) {
    case WM_DESTROY:
        // The widget itself goes with the window.
        SetControlData(hwnd, nullptr);
        return nullptr;
    // A nonzero first short of mp2 means that the focus arrives, zero that it leaves. The position
    // sent is 0, 0 while nothing is selected.
    case WM_SETFOCUS:
        if (widget)
            NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? VN_SETFOCUS : VN_KILLFOCUS,
                        MPFROM2SHORT(static_cast<USHORT>(widget->SelectedRow()),
                                     static_cast<USHORT>(widget->SelectedColumn())));
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterValueSetClass() { RegisterSystemClass(WC_VALUESET, ValueSetProc, 0, 0); }

}  // namespace pm
