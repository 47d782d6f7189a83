/*
 * Keeps the presentation spaces in a table keyed by handle and ties them to Qt's paint events. A
 * PaintScope marks the event in progress; WinBeginPaint for the same window then makes a space
 * with a QPainter, which WinFillRect draws through until WinEndPaint erases the space. Spaces made
 * in other ways have no painter, and filling in them succeeds without drawing. Coordinates are
 * turned over on the way, since PM counts y upwards from the bottom and Qt downwards from the top.
 */
#include "graphics/paint.h"

#include "window/wm.h"

#include "pm/win.h"

#include <QGuiApplication>
#include <QPalette>

#include <unordered_map>

namespace pm {

namespace {

PaintScope* currentScope = nullptr;

// An unordered_map does not move its elements when it grows, so a pointer from FindSpace holds
// until that space is erased.
std::unordered_map<HPS, PresentationSpace>& Spaces()
{
    static std::unordered_map<HPS, PresentationSpace> spaces;
    return spaces;
}

HPS nextSpace = 0x00010001;

HPS AddSpace(PresentationSpace space)
{
    HPS hps = nextSpace++;
    Spaces()[hps] = std::move(space);
    return hps;
}

}  // namespace

// Scopes nest: each remembers the one before it and its destructor puts that back, so they must
// end in the reverse order of their creation.
PaintScope::PaintScope(HWND hwnd, QWidget* widget, const QRect& updateRect)
    : outer(currentScope), hwnd(hwnd), widget(widget), updateRect(updateRect)
{
    currentScope = this;
}

PaintScope::~PaintScope() { currentScope = outer; }

// The mask removes the alpha byte of Qt's colour, so 0xffcccccc becomes 0xcccccc. An index that
// yields CLR_ERROR is drawn black.
unsigned int RgbOfColorIndex(LONG color, const QWidget* widget)
{
    switch (color) {
    case SYSCLR_WINDOW:
        return widget ? widget->palette().color(QPalette::Base).rgb() & 0xffffff : 0xffffff;
    case SYSCLR_WINDOWTEXT:
        return widget ? widget->palette().color(QPalette::Text).rgb() & 0xffffff : 0;
    case SYSCLR_DIALOGBACKGROUND:
        return widget ? widget->palette().color(QPalette::Window).rgb() & 0xffffff : 0xcccccc;
    default: {
        LONG rgb = GpiQueryRGBColorOfIndex(color);
        return rgb == CLR_ERROR ? 0 : static_cast<unsigned int>(rgb);
    }
    }
}

QFont PresentationSpace::DefaultFont() const { return widget ? widget->font() : QGuiApplication::font(); }

// A charSet with no stored font falls back to the default font, which is read afresh from the
// widget or application.
QFont PresentationSpace::CurrentFont() const
{
    auto it = fonts.find(charSet);
    return it == fonts.end() ? DefaultFont() : it->second.font;
}

USHORT PresentationSpace::CurrentSelection() const
{
    auto it = fonts.find(charSet);
    return it == fonts.end() ? 0 : it->second.attributes.fsSelection;
}

QRect PresentationSpace::QtRect(const RECTL& rect) const
{
    const int height = widget ? widget->height() : 0;
    // In a widget 100 pixels high, yBottom 10 and yTop 30 give a Qt top of 70 and a height of 20.
    return QRect(rect.xLeft, height - rect.yTop, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
}

PresentationSpace* FindSpace(HPS hps)
{
    auto it = Spaces().find(hps);
    return it == Spaces().end() ? nullptr : &it->second;
}

}  // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint)
{
    PresentationSpace space;
    space.hwnd = hwnd;
    // Stays empty when no paint event matches, and prclPaint then receives all zeros.
    QRect update;
    // Painting happens only inside the widget's own paint event; a WM_PAINT
    // sent from elsewhere gets a presentation space that draws nothing.
    if (currentScope && currentScope->hwnd == hwnd) {
        space.widget = currentScope->widget;
        space.painter = std::make_unique<QPainter>(currentScope->widget);
        update = currentScope->updateRect;
    }
    if (prclPaint) {
        LONG height = space.widget ? space.widget->height() : 0;
        prclPaint->xLeft = update.left();
        // Adds the width because QRect::right() is one less than the exclusive edge PM expects.
        // With a widget 100 high, an update at (10, 20) of 30 by 40 gives x 10 to 40 and y 40 to
        // 80.
        prclPaint->xRight = update.left() + update.width();
        prclPaint->yTop = height - update.top();
        prclPaint->yBottom = height - (update.top() + update.height());
    }
    return AddSpace(std::move(space));
}

// Erasing the space destroys its QPainter, which Qt requires before the widget's paint event
// returns.
BOOL WinEndPaint(HPS hps) { return Spaces().erase(hps) ? TRUE : FALSE; }

HPS WinGetPS(HWND hwnd)
{
    if (!WinIsWindow(0, hwnd)) {
        qWarning("WinGetPS: %#x is no window", unsigned(hwnd));
        return 0;
    }
    PresentationSpace space;
    space.hwnd = hwnd;
    space.widget = WidgetOf(hwnd);
    return AddSpace(std::move(space));
}

HPS WinGetScreenPS(HWND) { return AddSpace(PresentationSpace{}); }

BOOL WinReleasePS(HPS hps) { return Spaces().erase(hps) ? TRUE : FALSE; }

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    PresentationSpace* space = FindSpace(hps);
    if (!space || !prcl) return FALSE;
    if (!space->painter) return TRUE;
    space->painter->fillRect(space->QtRect(*prcl), QColor::fromRgb(RgbOfColorIndex(lColor, space->widget)));
    return TRUE;
}
