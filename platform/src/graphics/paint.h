// Presentation spaces. WinBeginPaint hands out one over the QPainter of the
// paint event in progress; WinGetPS and WinGetScreenPS hand out ones that
// draw nothing (Qt paints only in paint events) but hold logical fonts and
// answer for metrics and the device.
#pragma once

#include "pm/gpi.h"

#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>
#include <memory>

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

struct LogicalFont {
    FATTRS attributes;
    QFont font;
};

struct PresentationSpace {
    HWND hwnd = 0;                       // 0: the screen
    QPointer<QWidget> widget;            // what it paints on, if anything
    std::unique_ptr<QPainter> painter;   // only inside the widget's paint event
    std::map<LONG, LogicalFont> fonts;   // by local identifier
    LONG charSet = LCID_DEFAULT;

    QFont DefaultFont() const;
    QFont CurrentFont() const;
    // The FATTR_SEL_ emphasis of the current font, which QFont cannot carry all of.
    USHORT CurrentSelection() const;
    // A PM rectangle (lower-left origin) in the widget's coordinates.
    QRect QtRect(const RECTL& rect) const;
};

PresentationSpace* FindSpace(HPS hps);

// The one device there is: the screen.
constexpr HDC kScreenDevice = 0x00de0001;

}  // namespace pm
