// Presentation spaces for painting: WinBeginPaint hands out a presentation
// space over the QPainter of the paint event in progress.
#pragma once

#include "pm/types.h"

#include <QRect>

class QWidget;

namespace pm {

// Marks a widget's paint event in progress, so that WinBeginPaint for its
// window can paint on it.
class PaintScope {
public:
    PaintScope(HWND hwnd, QWidget* widget, const QRect& updateRect);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    PaintScope* outer;
    HWND hwnd;
    QWidget* widget;
    QRect updateRect;
};

// The colour a PM colour index (or system colour) is drawn in.
unsigned int RgbOfColorIndex(LONG color, const QWidget* widget);

}  // namespace pm
