// The combo box (WC_COMBOBOX): an entry field with a list, over QComboBox.
//
// PM's combo box window spans the entry field and the room its list drops
// into; Qt's combo box is only the field, and its list is a pop-up. The
// window's widget is therefore a holder as big as PM's window, with the
// QComboBox at its top; a mask keeps the rest of the holder from painting
// over or catching clicks for the controls that lie beneath it.
#include "controls/controls.h"
#include "controls/entryfield_edit.h"
#include "controls/entryfield_limit.h"
#include "controls/listbox_items.h"
#include "window/wm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>

namespace pm {

namespace {

constexpr int kHandleRole = Qt::UserRole;

// Enter and Esc belong to the dialog, as in PM's combo box; Qt's editable
// combo box would keep them.
class ComboBoxField : public QComboBox {
public:
    ComboBoxField(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd(hwnd) {}

    void showPopup() override
    {
        NotifyOwner(hwnd, CBN_SHOWLIST, MPFROMHWND(hwnd));
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            NotifyOwner(hwnd, CBN_ENTER, MPFROMHWND(hwnd));
            event->ignore();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

private:
    HWND hwnd;
};

class ComboBoxHolder : public QWidget {
public:
    ComboBoxHolder(ComboBoxField* field, QWidget* parent) : QWidget(parent), field(field)
    {
        field->setParent(this);
        setFocusProxy(field);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        int fieldHeight = std::min(field->sizeHint().height(), height());
        field->setGeometry(0, 0, width(), fieldHeight);
        setMask(QRegion(field->geometry()));
        // The list drops into the room PM's window leaves below the field.
        int itemHeight = std::max(1, field->view()->sizeHintForRow(0) > 0 ? field->view()->sizeHintForRow(0)
                                                                           : fontMetrics().height() + 2);
        field->setMaxVisibleItems(std::max(1, (height() - fieldHeight) / itemHeight));
    }

private:
    ComboBoxField* field;
};

class ComboBox : public ItemList {
public:
    explicit ComboBox(ComboBoxField* field) : field(field) {}

    int Count() const override { return field->count(); }
    QString Text(int index) const override { return field->itemText(index); }
    void SetText(int index, const QString& text) override { field->setItemText(index, text); }
    void Insert(int index, const QString& text) override
    {
        Quietly([&] {
            QString fieldText = field->currentText();
            field->insertItem(index, text);
            // Qt chooses the first item put into a list, and fills the field
            // with it; PM leaves the choice, and the field, to the program.
            if (field->count() == 1) {
                field->setCurrentIndex(-1);
                if (field->isEditable()) field->setEditText(fieldText);
            }
        });
    }
    void Remove(int index) override
    {
        Quietly([&] { field->removeItem(index); });
    }
    void Clear() override
    {
        Quietly([&] {
            QString text = field->currentText();
            field->clear();
            if (field->isEditable()) field->setEditText(text);
        });
    }
    ULONG Handle(int index) const override { return field->itemData(index, kHandleRole).value<ULONG>(); }
    void SetHandle(int index, ULONG handle) override
    {
        field->setItemData(index, QVariant::fromValue<ULONG>(handle), kHandleRole);
    }
    bool IsSelected(int index) const override { return field->currentIndex() == index; }
    void Select(int index, bool selected) override
    {
        if (selected) field->setCurrentIndex(index);
        else if (index < 0 || field->currentIndex() == index) field->setCurrentIndex(-1);
    }
    int TopIndex() const override { return 0; }
    void SetTopIndex(int) override {}

    ComboBoxField* field;
    bool changed = false;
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
};

ComboBox* Data(HWND hwnd) { return static_cast<ComboBox*>(ControlData(hwnd)); }

void Connect(HWND hwnd, ComboBoxField* field)
{
    QObject::connect(field, &QComboBox::currentIndexChanged, field, [hwnd] {
        if (ComboBox* data = Data(hwnd); data && !data->quiet) NotifyOwner(hwnd, CBN_LBSELECT, MPFROMHWND(hwnd));
    });
    // The entry field changes when the user types and when a choice from the
    // list fills it.
    QObject::connect(field, &QComboBox::currentTextChanged, field, [hwnd](const QString& text) {
        ComboBox* data = Data(hwnd);
        if (!data) return;
        data->changed = true;
        StoreWindowText(hwnd, text);
        if (!data->quiet) NotifyOwner(hwnd, CBN_EFCHANGE, MPFROMHWND(hwnd));
    });
}

MRESULT Create(HWND hwnd, const CREATESTRUCT& create)
{
    QWidget* parent = ContainerWidgetOf(create.hwndParent);
    auto* field = new ComboBoxField(hwnd, nullptr);
    auto* holder = new ComboBoxHolder(field, parent);
    // FIXME: CBS_SIMPLE shows its list as a drop-down list, not always open.
    bool editable = !(create.flStyle & CBS_DROPDOWNLIST);
    field->setEditable(editable);
    if (editable) {
        field->setInsertPolicy(QComboBox::NoInsert);
        // PM's field takes the characters typed as they are; Qt would
        // complete them from the list.
        field->setCompleter(nullptr);
        SetTextLimit(field->lineEdit(), 32);
        field->setEditText(QString::fromUtf8(create.pszText ? create.pszText : ""));
    }
    auto* data = new ComboBox(field);
    SetControlData(hwnd, data);
    AttachWidget(hwnd, holder);
    StoreWindowText(hwnd, field->currentText());
    Connect(hwnd, field);
    return nullptr;
}

// The entry field's text; a drop-down list has no text but its items', so
// a text that names an item chooses it.
MRESULT SetText(HWND hwnd, ComboBox& data, MPARAM mp1)
{
    auto* params = static_cast<WNDPARAMS*>(mp1);
    if (!params || !(params->fsStatus & WPM_TEXT)) return WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, nullptr);
    QString text = params->pszText ? QString::fromUtf8(params->pszText, params->cchText) : QString();
    if (data.field->isEditable()) data.field->setEditText(text);
    else data.field->setCurrentIndex(data.field->findText(text, Qt::MatchFixedString));
    StoreWindowText(hwnd, data.field->currentText());
    return MRFROMLONG(TRUE);
}

MRESULT ComboMessage(ComboBox& data, ULONG msg, MPARAM mp1)
{
    switch (msg) {
    case CBM_SHOWLIST:
        if (SHORT1FROMMP(mp1)) data.field->showPopup();
        else data.field->hidePopup();
        return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
        return MRFROMLONG(data.field->view()->isVisible() ? TRUE : FALSE);
    case CBM_HILITE:
        // FIXME: the field is not drawn highlighted on request.
        return MRFROMLONG(TRUE);
    default:
        return nullptr;
    }
}

MRESULT ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return Create(hwnd, *static_cast<CREATESTRUCT*>(mp2));
    ComboBox* data = Data(hwnd);
    if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (IsListMessage(msg)) return ListMessage(*data, msg, mp1, mp2);
    if (IsEditMessage(msg)) {
        if (QLineEdit* edit = data->field->lineEdit()) return EditMessage(edit, msg, mp1, data->changed);
        // A drop-down list has no editable field: its limit and selection
        // are those of its items.
        return MRFROMLONG(msg == EM_SETTEXTLIMIT || msg == EM_QUERYREADONLY ? TRUE : FALSE);
    }
    switch (msg) {
    case WM_DESTROY:
        SetControlData(hwnd, nullptr);
        delete data;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        return SetText(hwnd, *data, mp1);
    case CBM_SHOWLIST:
    case CBM_ISLISTSHOWING:
    case CBM_HILITE:
        return ComboMessage(*data, msg, mp1);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(data->field->isEditable() ? DLGC_ENTRYFIELD : 0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterComboBoxClass() { RegisterSystemClass(WC_COMBOBOX, ComboBoxProc, 0, 0); }

}  // namespace pm
