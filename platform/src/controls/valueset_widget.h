// The widget of a value set: a grid of items (colours, texts) of which one is
// selected, chosen with the mouse or the arrow keys. No item is selected
// until the program or the user selects one: a program whose value matches
// no item can tell that from a choice.
#pragma once

#include "pm/win.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace pm {

struct ValueSetItem {
    USHORT attributes = 0;     // VIA_*
    std::uintptr_t value = 0;  // colour index, RGB or handle
    QString text;              // of a VIA_TEXT item, copied as PM copies it
};

class ValueSetWidget : public QWidget {
public:
    // notify receives VN_SELECT and VN_ENTER with the item's row and column.
    using Notify = std::function<void(USHORT code, int row, int column)>;

    ValueSetWidget(ULONG style, int rows, int columns, QWidget* parent);
    void SetNotify(Notify callback) { notify = std::move(callback); }

    int Rows() const { return rows; }
    int Columns() const { return columns; }
    bool Contains(int row, int column) const;
    ValueSetItem& Item(int row, int column);
    void ItemChanged() { update(); }

    // 0 and 0 while nothing is selected.
    int SelectedRow() const { return selectedRow; }
    int SelectedColumn() const { return selectedColumn; }
    // Selects an item (not a disabled one) and reports VN_SELECT.
    bool Select(int row, int column);

    QSize ItemSize() const;
    void SetItemSize(QSize size);
    QSize ItemSpacing() const { return spacing; }
    void SetItemSpacing(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect GridArea() const;
    QRect ItemRect(int row, int column) const;
    bool ItemAt(const QPoint& position, int& row, int& column) const;
    void PaintItem(QPainter& painter, int row, int column);
    QColor ColourOf(const ValueSetItem& item) const;

    ULONG style;
    int rows;
    int columns;
    std::vector<ValueSetItem> items;
    int selectedRow = 0;
    int selectedColumn = 0;
    QSize fixedItemSize;  // set by VM_SETMETRICS; empty: items share the grid
    QSize spacing{6, 6};  // room for the selection ring around an item
    Notify notify;
};

}  // namespace pm
