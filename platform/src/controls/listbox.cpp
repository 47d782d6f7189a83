// The list box (WC_LISTBOX) over QListWidget: text items with handles, PM's
// LM_* messages and the LN_* notifications.
#include "controls/controls.h"
#include "controls/listbox_items.h"
#include "window/wm.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace pm {

namespace {

constexpr int kHandleRole = Qt::UserRole;

// Enter in a list box means its item: LN_ENTER, and the key goes no further,
// so the dialog's default button is not pressed as well.
class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(HWND hwnd, QWidget* parent) : QListWidget(parent), hwnd(hwnd) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            NotifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    HWND hwnd;
};

class ListBox : public ItemList {
public:
    explicit ListBox(QListWidget* widget) : widget(widget) {}

    int Count() const override { return widget->count(); }
    QString Text(int index) const override { return widget->item(index)->text(); }
    void SetText(int index, const QString& text) override { widget->item(index)->setText(text); }
    void Insert(int index, const QString& text) override
    {
        Quietly([&] { widget->insertItem(index, text); });
    }
    void Remove(int index) override
    {
        Quietly([&] { delete widget->takeItem(index); });
    }
    void Clear() override
    {
        Quietly([&] { widget->clear(); });
    }
    ULONG Handle(int index) const override { return widget->item(index)->data(kHandleRole).value<ULONG>(); }
    void SetHandle(int index, ULONG handle) override
    {
        widget->item(index)->setData(kHandleRole, QVariant::fromValue<ULONG>(handle));
    }
    bool IsSelected(int index) const override { return widget->item(index)->isSelected(); }
    void Select(int index, bool selected) override
    {
        if (index < 0) {
            widget->clearSelection();
            return;
        }
        if (selected && widget->selectionMode() == QAbstractItemView::SingleSelection) {
            widget->setCurrentRow(index);
        } else {
            widget->item(index)->setSelected(selected);
        }
        if (selected) widget->scrollToItem(widget->item(index));
    }
    int TopIndex() const override
    {
        QListWidgetItem* top = widget->itemAt(0, 0);
        return top ? widget->row(top) : 0;
    }
    void SetTopIndex(int index) override
    {
        widget->scrollToItem(widget->item(index), QAbstractItemView::PositionAtTop);
    }

    // Inserting and deleting change no choice of the user's; PM reports no
    // selection for them.
    bool quiet = false;

private:
    template <typename Change>
    void Quietly(Change change)
    {
        bool wasQuiet = quiet;
        quiet = true;
        change();
        quiet = wasQuiet;
    }

    QListWidget* widget;
};

ListBox* Data(HWND hwnd) { return static_cast<ListBox*>(ControlData(hwnd)); }

QAbstractItemView::SelectionMode SelectionModeOf(ULONG style)
{
    if (style & LS_EXTENDEDSEL) return QAbstractItemView::ExtendedSelection;
    if (style & LS_MULTIPLESEL) return QAbstractItemView::MultiSelection;
    return QAbstractItemView::SingleSelection;
}

// Without LS_NOADJUSTPOS PM shows only whole items: the list box loses the
// part row at its top, keeping its lower edge where it was.
void FitWholeItems(HWND hwnd, const CREATESTRUCT& create, QListWidget* widget)
{
    widget->addItem(QStringLiteral("Xy"));
    int itemHeight = widget->sizeHintForRow(0);
    delete widget->takeItem(0);
    if (itemHeight <= 0) return;
    int chrome = 2 * widget->frameWidth();
    if (create.flStyle & LS_HORZSCROLL)
        chrome += widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    int rows = std::max(1, (create.cy - chrome) / itemHeight);
    LONG height = rows * itemHeight + chrome;
    if (height < create.cy) WinSetWindowPos(hwnd, 0, create.x, create.y, create.cx, height, SWP_MOVE | SWP_SIZE);
}

MRESULT Create(HWND hwnd, const CREATESTRUCT& create)
{
    auto* widget = new ListBoxWidget(hwnd, ContainerWidgetOf(create.hwndParent));
    widget->setSelectionMode(SelectionModeOf(create.flStyle));
    widget->setUniformItemSizes(true);
    // PM's list box always has its vertical scroll bar, and a horizontal one
    // only with LS_HORZSCROLL.
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    widget->setHorizontalScrollBarPolicy((create.flStyle & LS_HORZSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
    // FIXME: LS_OWNERDRAW items are drawn as text; WM_DRAWITEM and
    // WM_MEASUREITEM are not sent.
    auto* data = new ListBox(widget);
    SetControlData(hwnd, data);
    QObject::connect(widget, &QListWidget::itemSelectionChanged, widget, [hwnd] {
        if (ListBox* list = Data(hwnd); list && !list->quiet) NotifyOwner(hwnd, LN_SELECT, MPFROMHWND(hwnd));
    });
    QObject::connect(widget, &QListWidget::itemDoubleClicked, widget,
                     [hwnd] { NotifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd)); });
    AttachWidget(hwnd, widget);
    if (!(create.flStyle & LS_NOADJUSTPOS)) FitWholeItems(hwnd, create, widget);
    return nullptr;
}

MRESULT ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return Create(hwnd, *static_cast<CREATESTRUCT*>(mp2));
    ListBox* data = Data(hwnd);
    if (IsListMessage(msg)) return data ? ListMessage(*data, msg, mp1, mp2) : nullptr;
    switch (msg) {
    case WM_DESTROY:
        SetControlData(hwnd, nullptr);
        delete data;
        return nullptr;
    case WM_SETFOCUS:
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(hwnd));
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterListBoxClass() { RegisterSystemClass(WC_LISTBOX, ListBoxProc, 0, 0); }

}  // namespace pm
