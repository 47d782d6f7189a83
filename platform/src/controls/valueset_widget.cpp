/*
 * Draws a grid of colour or text items and lets the mouse and the arrow keys choose one. Mouse,
 * keys and program all change the selection through Select, which refuses disabled items,
 * schedules a repaint and reports to the notify callback. GridArea and ItemRect compute the
 * geometry afresh from the current widget size, so painting follows a resize without stored
 * positions. Rows and columns count from 1, and a selection of 0, 0 means none.
 */
#include "controls/valueset_widget.h"

#include "pm/gpi.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pm {

namespace {

constexpr int kBorderWidth = 2;     // VS_BORDER, with a pixel of room inside
constexpr int kSelectionWidth = 2;  // the ring around the selected item

}  // namespace

// The first matching style bit in this order gives all items their kind; with none of them the
// items stay blank. The parameters hide the members of the same name, so the item count must use
// this->rows and this->columns, which are at least 1.
ValueSetWidget::ValueSetWidget(ULONG style, int rows, int columns, QWidget* parent)
    : QWidget(parent), style(style), rows(std::max(rows, 1)), columns(std::max(columns, 1))
{
    USHORT kind = 0;
    if (style & VS_COLORINDEX) kind = VIA_COLORINDEX;
    else if (style & VS_RGB) kind = VIA_RGB;
    else if (style & VS_TEXT) kind = VIA_TEXT;
    else if (style & VS_ICON) kind = VIA_ICON;
    else if (style & VS_BITMAP) kind = VIA_BITMAP;
    items.resize(static_cast<std::size_t>(this->rows * this->columns));
    for (ValueSetItem& item : items) item.attributes = kind;
    setFocusPolicy(Qt::StrongFocus);
}

bool ValueSetWidget::Contains(int row, int column) const
{
    return row >= 1 && row <= rows && column >= 1 && column <= columns;
}

// Items are stored row by row: with 3 columns, row 2, column 1 is index 3. Nothing is checked
// here, so callers test Contains first.
ValueSetItem& ValueSetWidget::Item(int row, int column)
{
    return items[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

bool ValueSetWidget::Select(int row, int column)
{
    if (!Contains(row, column) || (Item(row, column).attributes & VIA_DISABLED)) return false;
    selectedRow = row;
    selectedColumn = column;
    update();
    // Called last, so that the callback already sees the new selection. Choosing the selected item
    // again reports it again.
    if (notify) notify(VN_SELECT, row, column);
    return true;
}

// Without a fixed size this is the first cell less its spacing, so the answer changes with the
// widget's size.
QSize ValueSetWidget::ItemSize() const
{
    if (fixedItemSize.isValid() && !fixedItemSize.isEmpty()) return fixedItemSize;
    return ItemRect(1, 1).size();
}

// A size with a zero side turns the fixed size off, and items share the grid again.
void ValueSetWidget::SetItemSize(QSize size)
{
    fixedItemSize = size;
    update();
}

void ValueSetWidget::SetItemSpacing(QSize size)
{
    spacing = size.expandedTo(QSize(0, 0));
    update();
}

QRect ValueSetWidget::GridArea() const
{
    int border = (style & VS_BORDER) ? kBorderWidth : 0;
    return rect().adjusted(border, border, -border, -border);
}

QRect ValueSetWidget::ItemRect(int row, int column) const
{
    QRect area = GridArea();
    // Multiplying before dividing spreads the leftover pixels: a width of 100 in 3 columns has its
    // edges at 0, 33, 66 and 100. Neighbouring cells share an edge value, and the 1 taken off
    // below is there because QRect includes its last pixel.
    int left = area.left() + area.width() * (column - 1) / columns;
    int right = area.left() + area.width() * column / columns;
    int top = area.top() + area.height() * (row - 1) / rows;
    int bottom = area.top() + area.height() * row / rows;
    QRect cell(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (fixedItemSize.isValid() && !fixedItemSize.isEmpty()) {
        // A fixed size larger than the cell is cut down to it, so items never overlap.
        QRect item(QPoint(0, 0), fixedItemSize.boundedTo(cell.size()));
        item.moveCenter(cell.center());
        return item;
    }
    // An odd spacing puts the extra pixel on the right or bottom: 7 becomes 3 and 4.
    int dx = spacing.width() / 2;
    int dy = spacing.height() / 2;
    return cell.adjusted(dx, dy, -(spacing.width() - dx), -(spacing.height() - dy));
}

// Hits count for the whole cell, spacing included. In a width of 100 with 3 columns, x = 50 gives
// 150 / 100 + 1 = column 2. Outside the grid area row and column are left untouched.
bool ValueSetWidget::ItemAt(const QPoint& position, int& row, int& column) const
{
    QRect area = GridArea();
    if (!area.contains(position)) return false;
    column = std::clamp((position.x() - area.left()) * columns / std::max(area.width(), 1) + 1, 1, columns);
    row = std::clamp((position.y() - area.top()) * rows / std::max(area.height(), 1) + 1, 1, rows);
    return true;
}

QColor ValueSetWidget::ColourOf(const ValueSetItem& item) const
{
    if (item.attributes & VIA_RGB) return QColor::fromRgb(static_cast<QRgb>(item.value & 0xffffff));
    // Narrowing to ULONG and then LONG restores the sign of a negative colour index. An index
    // without a colour is painted in the window's background colour.
    LONG rgb = GpiQueryRGBColorOfIndex(static_cast<LONG>(static_cast<ULONG>(item.value)));
    return rgb == CLR_ERROR ? palette().color(QPalette::Window) : QColor::fromRgb(static_cast<QRgb>(rgb));
}

void ValueSetWidget::PaintItem(QPainter& painter, int row, int column)
{
    const ValueSetItem& item = Item(row, column);
    QRect area = ItemRect(row, column);
    if (item.attributes & (VIA_COLORINDEX | VIA_RGB)) {
        painter.fillRect(area, ColourOf(item));
    } else if (item.attributes & VIA_TEXT) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, item.text);
    }
    // FIXME: VIA_BITMAP and VIA_ICON items name handles the platform does not
    // hand out; they are left empty, as are owner-drawn items.
    if (style & VS_ITEMBORDER) {
        painter.setPen(palette().color(QPalette::WindowText));
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle, hence
        // the 1 taken off.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    // Painted last, so that the pattern greys the content and the border alike.
    if (item.attributes & VIA_DISABLED)
        painter.fillRect(area, QBrush(palette().color(QPalette::Window), Qt::Dense4Pattern));
}

void ValueSetWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (style & VS_BORDER) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) PaintItem(painter, row, column);
    // With no item to ring, the focus is shown by a dotted line around the whole grid.
    if (!Contains(selectedRow, selectedColumn)) {
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            painter.drawRect(GridArea().adjusted(0, 0, -1, -1));
        }
        return;
    }
    // The ring keeps a pixel's gap from the item, so that it shows around
    // an item of its own colour.
    QRect ring = ItemRect(selectedRow, selectedColumn)
                     .adjusted(-1 - kSelectionWidth, -1 - kSelectionWidth, kSelectionWidth, kSelectionWidth);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The ring reaches 3 pixels out from the item: 2 of line and 1 of gap. That is half of the
    // default spacing of 6, so a smaller spacing lets it run into neighbouring items.
    for (int i = 0; i < kSelectionWidth; ++i) painter.drawRect(ring.adjusted(i, i, -i, -i));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // Clipped to the widget, since around an item at the edge this outer line could fall
        // outside it.
        painter.drawRect(ring.adjusted(-1, -1, 1, 1).intersected(rect().adjusted(0, 0, -1, -1)));
    }
}

void ValueSetWidget::mousePressEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    if (event->button() == Qt::LeftButton && ItemAt(event->position().toPoint(), row, column)) Select(row, column);
    QWidget::mousePressEvent(event);
}

void ValueSetWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    // The first press has already selected the item, unless it is disabled, in which case the
    // position differs and nothing is reported. The base handler is not called because it would
    // run mousePressEvent and report VN_SELECT a second time.
    if (event->button() == Qt::LeftButton && ItemAt(event->position().toPoint(), row, column) &&
        row == selectedRow && column == selectedColumn && notify)
        notify(VN_ENTER, row, column);
}

// The arrows move the selection over the grid, skipping disabled items, and
// stop at its edges; Enter reports the selected item.
void ValueSetWidget::keyPressEvent(QKeyEvent* event)
{
    int dRow = 0;
    int dColumn = 0;
    switch (event->key()) {
    case Qt::Key_Up: dRow = -1; break;
    case Qt::Key_Down: dRow = 1; break;
    case Qt::Key_Left: dColumn = -1; break;
    case Qt::Key_Right: dColumn = 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (notify && Contains(selectedRow, selectedColumn)) notify(VN_ENTER, selectedRow, selectedColumn);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // From no selection, an arrow picks the first item that can be picked.
    if (!Contains(selectedRow, selectedColumn)) {
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= columns; ++column)
                if (Select(row, column)) return;
        return;
    }
    // Select refuses disabled items, so the loop steps on in the same direction. If it leaves the
    // grid without success, the old selection stays.
    for (int row = selectedRow + dRow, column = selectedColumn + dColumn; Contains(row, column);
         row += dRow, column += dColumn) {
        if (Select(row, column)) return;
    }
}

}  // namespace pm
