// The entry field (WC_ENTRYFIELD): one line of text over QLineEdit, with PM's
// text limit (32 bytes unless set), changed flag, selection messages and
// EN_* notifications.
#include "controls/controls.h"
#include "controls/entryfield_edit.h"
#include "controls/entryfield_limit.h"
#include "window/wm.h"

#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

constexpr int kDefaultTextLimit = 32;

struct EntryField {
    QLineEdit* edit = nullptr;
    bool changed = false;
};

EntryField* Data(HWND hwnd) { return static_cast<EntryField*>(ControlData(hwnd)); }

// With ES_MARGIN the field draws a border with a margin around the given
// rectangle, so its window grows by that much on every side: the rectangle
// of the template stays the text's.
void GrowForMargin(HWND hwnd, const CREATESTRUCT& create, QLineEdit* edit)
{
    int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    int horizontal = frame + 1;
    int needed = edit->fontMetrics().height() + 2 * frame + 2;
    int vertical = std::max(frame + 1, static_cast<int>(std::ceil((needed - create.cy) / 2.0)));
    WinSetWindowPos(hwnd, 0, create.x - horizontal, create.y - vertical, create.cx + 2 * horizontal,
                    create.cy + 2 * vertical, SWP_MOVE | SWP_SIZE);
}

Qt::Alignment AlignmentOf(ULONG style)
{
    if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void Connect(HWND hwnd, QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd](const QString& text) {
        if (EntryField* data = Data(hwnd)) data->changed = true;
        StoreWindowText(hwnd, text);
        NotifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
    });
    // ES_AUTOTAB: a field typed full hands the focus on as Tab would.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd, edit](const QString& text) {
        if ((StyleOf(hwnd) & ES_AUTOTAB) && text.size() >= edit->maxLength())
            WinSendMsg(OwnerOf(hwnd), WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_TAB));
    });
}

MRESULT Create(HWND hwnd, const CREATESTRUCT& create)
{
    auto* edit = new QLineEdit(ContainerWidgetOf(create.hwndParent));
    SetTextLimit(edit, kDefaultTextLimit);
    edit->setFrame(create.flStyle & ES_MARGIN);
    edit->setReadOnly(create.flStyle & ES_READONLY);
    edit->setAlignment(AlignmentOf(create.flStyle));
    if (create.flStyle & ES_UNREADABLE) edit->setEchoMode(QLineEdit::Password);
    // FIXME: ES_AUTOSIZE does not fit the field to its font; it keeps its size.
    edit->setText(QString::fromUtf8(create.pszText ? create.pszText : ""));
    auto* data = new EntryField;
    data->edit = edit;
    SetControlData(hwnd, data);
    AttachWidget(hwnd, edit);
    StoreWindowText(hwnd, edit->text());
    if (create.flStyle & ES_MARGIN) GrowForMargin(hwnd, create, edit);
    Connect(hwnd, edit);
    return nullptr;
}

MRESULT SetText(HWND hwnd, QLineEdit* edit, MPARAM mp1)
{
    auto* params = static_cast<WNDPARAMS*>(mp1);
    if (!params || !(params->fsStatus & WPM_TEXT)) return WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, nullptr);
    edit->setText(params->pszText ? QString::fromUtf8(params->pszText, params->cchText) : QString());
    StoreWindowText(hwnd, edit->text());
    return MRFROMLONG(TRUE);
}

MRESULT Edit(HWND hwnd, EntryField& data, ULONG msg, MPARAM mp1)
{
    MRESULT result = EditMessage(data.edit, msg, mp1, data.changed);
    if (msg == EM_SETREADONLY) {
        ULONG style = StyleOf(hwnd);
        SetStyle(hwnd, data.edit->isReadOnly() ? (style | ES_READONLY) : (style & ~ES_READONLY));
    }
    return result;
}

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return Create(hwnd, *static_cast<CREATESTRUCT*>(mp2));
    EntryField* data = Data(hwnd);
    if (IsEditMessage(msg)) return data ? Edit(hwnd, *data, msg, mp1) : nullptr;
    switch (msg) {
    case WM_DESTROY:
        SetControlData(hwnd, nullptr);
        delete data;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        return data ? SetText(hwnd, data->edit, mp1) : WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(hwnd));
        return nullptr;
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_ENTRYFIELD);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterEntryFieldClass() { RegisterSystemClass(WC_ENTRYFIELD, EntryFieldProc, 0, 0); }

}  // namespace pm
