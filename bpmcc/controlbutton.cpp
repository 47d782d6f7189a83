/*
 * Gives the buttons their shared text drawing and a record of what caused the last press. Mouse,
 * space bar, shortcut and program clicks each set that record before Qt's own handling, because Qt
 * may emit clicked() during it and a handler must already find the right answer.
 */
#include "controlbutton.h"

#include "pmkit/controlkit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace bpmcc {

ControlButton::ControlButton(HWND hwnd, QWidget* parent) : QAbstractButton(parent), hwnd_(hwnd)
{
    // Qt's exclusivity would work on sibling widgets; radio groups are cleared by window instead,
    // through UncheckOtherRadioButtons.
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
    // An Alt+letter mnemonic arrives as a shortcut event, not through keyPressEvent.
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
    // Repeats from a held key are not new presses and leave the record alone.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        lastPressByMouse_ = false;
    QAbstractButton::keyPressEvent(event);
}

QRect ControlButton::TextRect(const QRect& area) const
{
    // The flags must match those in DrawText, or the measured rectangle would miss the drawn text.
    // Text too long for the area is cut to it.
    const QRect bounds =
        fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    return bounds.intersected(area);
}

void ControlButton::DrawText(QPainter& painter, const QRect& area) const
{
    constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (isEnabled()) {
        style()->drawItemText(&painter, area, flags, palette(), true, text(), QPalette::WindowText);
        return;
    }
    // The palette's light grey for disabled text vanishes on the grey face;
    // an etched label, white under dark grey, reads as disabled and stays
    // legible.
    painter.save();
    painter.setPen(Qt::white);
    // NoRole makes the style use the painter's pen, not a palette colour. White goes first, one
    // pixel down and right, so that the grey lies over it.
    style()->drawItemText(&painter, area.translated(1, 1), flags, palette(), true, text(), QPalette::NoRole);
    painter.setPen(QColor(128, 128, 128));
    style()->drawItemText(&painter, area, flags, palette(), true, text(), QPalette::NoRole);
    painter.restore();
}

}  // namespace bpmcc
