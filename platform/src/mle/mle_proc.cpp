// The window procedure of WC_MLE: unpacks the MLM_ messages for MleWidget.
#include "mle/mle.h"

#include "mle/mle_lines.h"
#include "mle/mle_widget.h"
#include "window/wm.h"

#include "pm/mle.h"
#include "pm/win.h"

#include <QPointer>

#include <algorithm>
#include <cstring>

namespace {

// The record kept as control data for each window. The QPointer turns null by itself when the
// widget is deleted, for example along with its Qt parent, so messages that still reach the window
// find no widget instead of a dangling pointer.
struct MleControl {
    QPointer<pm::MleWidget> widget;
};

// Null before WM_CREATE has stored a record, after WM_DESTROY has removed it, and once the widget
// itself is gone.
pm::MleWidget* WidgetOfWindow(HWND hwnd)
{
    auto* control = static_cast<MleControl*>(pm::ControlData(hwnd));
    return control ? control->widget.data() : nullptr;
}

// Answers WM_CREATE: TRUE stops the creation of the window, FALSE lets it go on.
MRESULT CreateControl(HWND hwnd, const CREATESTRUCT* create)
{
    if (!create) {
        qWarning("WC_MLE created without a CREATESTRUCT");
        return MRFROMLONG(TRUE);
    }
    auto* widget = new pm::MleWidget(create->flStyle, pm::ContainerWidgetOf(create->hwndParent));
    if (create->pszText && *create->pszText)
        widget->replaceAllText(create->pszText);
    // The text given at creation is no edit by the user, so the changed flag is cleared after it
    // is set. The notifier comes later still, so that filling the widget sends the owner nothing
    // through it.
    widget->setChanged(false);
    // The lambda holds the window handle, not the record. For MLN_CHARREFUSED the second parameter
    // is the widget's detail value; every other code carries the window handle and drops the
    // detail.
    widget->setNotifier([hwnd](USHORT code, ULONG detail) {
        pm::NotifyOwner(hwnd, code, code == MLN_CHARREFUSED ? MPFROMLONG(detail) : MPFROMHWND(hwnd));
    });
    pm::AttachWidget(hwnd, widget);
    pm::SetControlData(hwnd, new MleControl{widget});
    return MRFROMLONG(FALSE);
}

// The widget is not deleted here and may outlive the window, so its notifier is taken away: it
// would go on reporting for a handle that is gone. The control data is cleared before the record
// is freed, so that no look-up can return the freed record.
void DestroyControl(HWND hwnd)
{
    auto* control = static_cast<MleControl*>(pm::ControlData(hwnd));
    if (control && control->widget)
        control->widget->setNotifier({});
    pm::SetControlData(hwnd, nullptr);
    delete control;
}

MRESULT SetWindowParams(pm::MleWidget& widget, const WNDPARAMS* params)
{
    if (!params || !(params->fsStatus & WPM_TEXT))
        return MRFROMLONG(FALSE);
    const char* text = params->pszText ? params->pszText : "";
    // A cchText above 0 decides the length, otherwise the terminating NUL does: "Hello world" with
    // cchText 5 sets "Hello", with 0 the whole text.
    const std::size_t length = params->cchText > 0 ? params->cchText : std::strlen(text);
    widget.replaceAllText(std::string_view(text, length));
    return MRFROMLONG(TRUE);
}

// WPM_TEXT goes before WPM_CCHTEXT: when both are set the text is copied and cchText becomes the
// number of bytes copied, not the full length.
MRESULT QueryWindowParams(pm::MleWidget& widget, WNDPARAMS* params)
{
    if (!params)
        return MRFROMLONG(FALSE);
    const QByteArray text = widget.allText();
    if (params->fsStatus & WPM_TEXT) {
        if (!params->pszText || params->cchText == 0)
            return MRFROMLONG(FALSE);
        // cchText comes in as the size of the buffer, with one byte kept for the NUL. With a
        // buffer of 10 and a text of 25 bytes, 9 are copied, the NUL goes to index 9 and cchText
        // goes back as 9.
        const auto copied = std::min<std::size_t>(static_cast<std::size_t>(text.size()), params->cchText - 1);
        std::memcpy(params->pszText, text.constData(), copied);
        params->pszText[copied] = '\0';
        params->cchText = static_cast<ULONG>(copied);
    } else if (params->fsStatus & WPM_CCHTEXT) {
        params->cchText = static_cast<ULONG>(text.size());
    }
    return MRFROMLONG(TRUE);
}

// A nonzero mp2 means the focus is gained. The owner hears first, then the default procedure gets
// the message.
MRESULT NotifyFocus(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    pm::NotifyOwner(hwnd, LONGFROMMP(mp2) ? MLN_SETFOCUS : MLN_KILLFOCUS, MPFROMHWND(hwnd));
    return WinDefWindowProc(hwnd, WM_SETFOCUS, mp1, mp2);
}

// LONGFROMMP gives an unsigned value; the cast brings back negative arguments, so 0xFFFFFFFF
// reaches the widget as -1.
LONG SignedOf(MPARAM mp) { return static_cast<LONG>(LONGFROMMP(mp)); }

// The text, selection and transfer messages.
bool HandleTextMessage(pm::MleWidget& widget, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result)
{
    // True means the message was handled and result holds the answer. False leaves result
    // untouched, so the caller can offer the message to the next handler.
    switch (msg) {
    case MLM_QUERYCHANGED:
        result = MRFROMLONG(widget.queryChanged());
        return true;
    case MLM_SETCHANGED: {
        const BOOL previous = widget.queryChanged();
        widget.setChanged(LONGFROMMP(mp1) != 0);
        result = MRFROMLONG(previous);
        return true;
    }
    case MLM_QUERYTEXTLENGTH:
        result = MRFROMLONG(static_cast<ULONG>(widget.queryTextLength()));
        return true;
    case MLM_QUERYLINECOUNT:
        result = MRFROMLONG(static_cast<ULONG>(widget.queryLineCount()));
        return true;
    case MLM_CHARFROMLINE:
        result = MRFROMLONG(static_cast<ULONG>(pm::CharFromLine(widget, SignedOf(mp1))));
        return true;
    case MLM_LINEFROMCHAR:
        result = MRFROMLONG(static_cast<ULONG>(pm::LineFromChar(widget, SignedOf(mp1))));
        return true;
    case MLM_SETIMPORTEXPORT:
        widget.setImportExport(static_cast<char*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_SETCODEPAGE:
        result = MRFROMLONG(widget.setCodePage(LONGFROMMP(mp1)));
        return true;
    case MLM_QUERYCODEPAGE:
        result = MRFROMLONG(widget.codePage());
        return true;
    case MLM_SETIMPORTCP:
        result = MRFROMLONG(widget.setImportCodePage(LONGFROMMP(mp1)));
        return true;
    case MLM_SETIMPORTSIZE:
        widget.expectImport(LONGFROMMP(mp1));
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_REPLACEBYIMPORT:
        widget.replaceByImport(LONGFROMMP(mp1));
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_IMPORT:
        result = MRFROMLONG(widget.importText(static_cast<IPT*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2)));
        return true;
    case MLM_EXPORT:
        result = MRFROMLONG(
            widget.exportText(static_cast<IPT*>(PVOIDFROMMP(mp1)), static_cast<ULONG*>(PVOIDFROMMP(mp2))));
        return true;
    case MLM_INSERT:
        result = MRFROMLONG(widget.insertText(static_cast<const char*>(PVOIDFROMMP(mp1))));
        return true;
    case MLM_SETSEL:
        result = MRFROMLONG(widget.setSelection(SignedOf(mp1), SignedOf(mp2)));
        return true;
    case MLM_QUERYSEL:
        result = MRFROMLONG(widget.querySelection(SHORT1FROMMP(mp1)));
        return true;
    case MLM_QUERYSELTEXT:
        result = MRFROMLONG(widget.querySelectedText(static_cast<char*>(PVOIDFROMMP(mp1))));
        return true;
    case MLM_CUT:
        result = MRFROMLONG(widget.cutSelection());
        return true;
    case MLM_COPY:
        result = MRFROMLONG(widget.copySelection());
        return true;
    case MLM_PASTE:
        result = MRFROMLONG(widget.pasteClipboard());
        return true;
    case MLM_CLEAR:
        result = MRFROMLONG(widget.clearSelection());
        return true;
    case MLM_SEARCH: {
        auto* data = static_cast<MLE_SEARCHDATA*>(PVOIDFROMMP(mp2));
        // search takes a reference, so a null pointer has to be turned away before it is
        // dereferenced.
        if (!data) {
            qWarning("MLM_SEARCH without MLE_SEARCHDATA");
            result = MRFROMLONG(FALSE);
            return true;
        }
        result = MRFROMLONG(widget.search(LONGFROMMP(mp1), *data));
        return true;
    }
    default:
        return false;
    }
}

// Undo, appearance and refresh.
bool HandleViewMessage(pm::MleWidget& widget, ULONG msg, MPARAM mp1, MRESULT& result)
{
    switch (msg) {
    case MLM_UNDO:
        result = MRFROMLONG(widget.undoStep());
        return true;
    case MLM_QUERYUNDO:
        result = MRFROMLONG(widget.queryUndo());
        return true;
    case MLM_RESETUNDO:
        widget.resetUndo();
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_SETTEXTCOLOR:
        result = MRFROMLONG(widget.setTextColor(SignedOf(mp1)));
        return true;
    case MLM_QUERYTEXTCOLOR:
        result = MRFROMLONG(static_cast<ULONG>(widget.textColor()));
        return true;
    case MLM_SETBACKCOLOR:
        result = MRFROMLONG(widget.setBackColor(SignedOf(mp1)));
        return true;
    case MLM_QUERYBACKCOLOR:
        result = MRFROMLONG(static_cast<ULONG>(widget.backColor()));
        return true;
    case MLM_QUERYFONT: {
        auto* attributes = static_cast<FATTRS*>(PVOIDFROMMP(mp1));
        if (attributes)
            *attributes = widget.fontAttributes();
        result = MRFROMLONG(attributes ? TRUE : FALSE);
        return true;
    }
    case MLM_SETFONT: {
        const auto* attributes = static_cast<const FATTRS*>(PVOIDFROMMP(mp1));
        result = MRFROMLONG(attributes ? widget.setFontAttributes(*attributes) : FALSE);
        return true;
    }
    case MLM_SETHIGHLIGHT:
        result = MRFROMLONG(widget.setHighlighting(LONGFROMMP(mp1)));
        return true;
    case MLM_QUERYHIGHLIGHT:
        result = MRFROMLONG(widget.highlighting());
        return true;
    case MLM_SETLINENUMBERS:
        widget.setLineNumbers(LONGFROMMP(mp1) != 0);
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_QUERYLINENUMBERS:
        result = MRFROMLONG(widget.lineNumbers() ? TRUE : FALSE);
        return true;
    case MLM_DISABLEREFRESH:
        widget.disableRefresh();
        result = MRFROMLONG(TRUE);
        return true;
    case MLM_ENABLEREFRESH:
        widget.enableRefresh();
        result = MRFROMLONG(TRUE);
        return true;
    default:
        return false;
    }
}

// Creation and destruction come first because they make and remove the record the rest relies on.
// What neither handler nor the switch below takes ends in the default procedure.
MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE)
        return CreateControl(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
    if (msg == WM_DESTROY) {
        DestroyControl(hwnd);
        return MRFROMLONG(0);
    }
    pm::MleWidget* widget = WidgetOfWindow(hwnd);
    if (!widget)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Every message but these two ends a run of imports, window messages that have nothing to do
    // with text included. Several MLM_IMPORT messages thus form one run only if nothing else
    // reaches the widget between them but MLM_SETIMPORTEXPORT.
    if (msg != MLM_IMPORT && msg != MLM_SETIMPORTEXPORT)
        widget->endImportRun();
    MRESULT result = nullptr;
    if (HandleTextMessage(*widget, msg, mp1, mp2, result) || HandleViewMessage(*widget, msg, mp1, result))
        return result;
    switch (msg) {
    case WM_SETWINDOWPARAMS:
        return SetWindowParams(*widget, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
        return QueryWindowParams(*widget, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_SETFOCUS:
        return NotifyFocus(hwnd, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Has to run before a window of class WC_MLE is created, as the class name is tied to
// MleWindowProc here.
void RegisterMleClass() { pm::RegisterSystemClass(WC_MLE, MleWindowProc, 0, 0); }
