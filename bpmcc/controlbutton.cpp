#include "controlbutton.h"

#include "pmkit/controlkit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace bpmcc {

ControlButton::ControlButton(HWND hwnd, QWidget* parent) : QAbstractButton(parent), hwnd_(hwnd)
{
    setAutoExclusive(false);
}

void ControlButton::SetWindowText(const std::string& text)
{
    // QAbstractButton turns the "&" mnemonic into an Alt+letter shortcut.
    setText(pm::QtMnemonicText(text));
    update();
}

void ControlButton::ClickFromProgram()
{
    lastPressByMouse_ = false;
    click();
}

bool ControlButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut)
        lastPressByMouse_ = false;
    return QAbstractButton::event(event);
}

void ControlButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        lastPressByMouse_ = true;
    QAbstractButton::mousePressEvent(event);
}

void ControlButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        lastPressByMouse_ = false;
    QAbstractButton::keyPressEvent(event);
}

QRect ControlButton::TextRect(const QRect& area) const
{
    const QRect bounds =
        fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    return bounds.intersected(area);
}

void ControlButton::DrawText(QPainter& painter, const QRect& area) const
{
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::WindowText);
}

}  // namespace bpmcc
