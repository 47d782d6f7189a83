#include "graphics/paint.h"

#include "pm/gpi.h"
#include "pm/win.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <memory>
#include <unordered_map>

namespace pm {

namespace {

PaintScope* currentScope = nullptr;

struct PresentationSpace {
    HWND hwnd = 0;
    QWidget* widget = nullptr;
    std::unique_ptr<QPainter> painter;
};

std::unordered_map<HPS, PresentationSpace>& Spaces()
{
    static std::unordered_map<HPS, PresentationSpace> spaces;
    return spaces;
}

HPS nextSpace = 0x00010001;

}  // namespace

PaintScope::PaintScope(HWND hwnd, QWidget* widget, const QRect& updateRect)
    : outer(currentScope), hwnd(hwnd), widget(widget), updateRect(updateRect)
{
    currentScope = this;
}

PaintScope::~PaintScope() { currentScope = outer; }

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

}  // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint)
{
    PresentationSpace space;
    space.hwnd = hwnd;
    QRect update;
    // Painting happens only inside the widget's own paint event; a WM_PAINT
    // sent from elsewhere gets a presentation space that draws nothing.
    if (currentScope && currentScope->hwnd == hwnd) {
        space.widget = currentScope->widget;
        space.painter = std::make_unique<QPainter>(space.widget);
        update = currentScope->updateRect;
    }
    if (prclPaint) {
        LONG height = space.widget ? space.widget->height() : 0;
        prclPaint->xLeft = update.left();
        prclPaint->xRight = update.left() + update.width();
        prclPaint->yTop = height - update.top();
        prclPaint->yBottom = height - (update.top() + update.height());
    }
    HPS hps = nextSpace++;
    Spaces()[hps] = std::move(space);
    return hps;
}

BOOL WinEndPaint(HPS hps) { return Spaces().erase(hps) ? TRUE : FALSE; }

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    auto it = Spaces().find(hps);
    if (it == Spaces().end() || !prcl) return FALSE;
    PresentationSpace& space = it->second;
    if (!space.painter) return TRUE;
    int height = space.widget->height();
    QRect rect(prcl->xLeft, height - prcl->yTop, prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom);
    space.painter->fillRect(rect, QColor::fromRgb(RgbOfColorIndex(lColor, space.widget)));
    return TRUE;
}
