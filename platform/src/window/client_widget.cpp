/*
 * Each handler sends its message synchronously, so the window procedure has finished before Qt's
 * event handler returns. Painting runs inside a PaintScope, keys go through CharMessageFromKey,
 * and left-button positions are converted to PM's bottom-left origin.
 */
#include "window/client_widget.h"

#include "window/keys.h"
#include "graphics/paint.h"
#include "pm/win.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

namespace pm {

ClientWidget::ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd(hwnd)
{
    // A client takes the focus like a PM window does; its handler may pass it on.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void ClientWidget::paintEvent(QPaintEvent* event)
{
    PaintScope scope(hwnd, this, event->rect());
    WinSendMsg(hwnd, WM_PAINT, nullptr, nullptr);
}

void ClientWidget::keyPressEvent(QKeyEvent* event)
{
    CharMessage message = CharMessageFromKey(*event);
    // A zero reply means the key was not used; ignoring the event makes Qt offer it to the parent
    // widget.
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_CHAR, message.mp1, message.mp2))) event->ignore();
}

static MPARAM PointParam(const QWidget* widget, const QPoint& position)
{
    // Qt counts y down from the top, PM up from the bottom: in a widget 100 high, Qt's y 30
    // becomes 70.
    return MPFROM2SHORT(static_cast<USHORT>(position.x()), static_cast<USHORT>(widget->height() - position.y()));
}

void ClientWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        WinSendMsg(hwnd, WM_BUTTON1DOWN, PointParam(this, event->position().toPoint()), nullptr);
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        WinSendMsg(hwnd, WM_BUTTON1UP, PointParam(this, event->position().toPoint()), nullptr);
}

}  // namespace pm
