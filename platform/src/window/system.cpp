// System values, alarms, mouse pointers and the clipboard format query.
#include "window/window_table.h"
#include "window/wm.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QScreen>
#include <QStyle>

namespace {

ULONG alarmCounts[3] = {0, 0, 0};
constexpr HPOINTER kSystemPointerBase = 0x00020000;
// Holds 0 or 1, not a nesting depth: repeated wait requests push one override cursor, so a single
// arrow or text request removes it.
int waitCursorsShown = 0;

}  // namespace

using namespace pm;

BOOL WinAlarm(HWND, ULONG rgfType)
{
    // The type is used as an index into alarmCounts, so it is checked first; a rejected type
    // neither counts nor beeps.
    if (rgfType > WA_ERROR) return FALSE;
    ++alarmCounts[rgfType];
    EnsureApplication();
    QApplication::beep();
    return TRUE;
}

ULONG PmQueryAlarmCount(ULONG rgfType) { return rgfType <= WA_ERROR ? alarmCounts[rgfType] : 0; }

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
    EnsureApplication();
    QStyle* style = QApplication::style();
    switch (iSysValue) {
    case SV_CXSCREEN: return ScreenWidth();
    case SV_CYSCREEN: return ScreenHeight();
    case SV_CXVSCROLL: return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SV_CYHSCROLL: return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SV_CYTITLEBAR: return style->pixelMetric(QStyle::PM_TitleBarHeight);
    case SV_CYMENU: return QApplication::fontMetrics().height() + 8;
    default: return 0;
    }
}

// Returns the number of screens even when prclAreas is null or holds fewer, so the result can
// exceed cAreas and a caller can ask for the size first.
ULONG WinQueryWorkAreas(HWND, RECTL* prclAreas, ULONG cAreas)
{
    EnsureApplication();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    ULONG count = 0;
    auto add = [&](const QScreen* screen) {
        if (prclAreas && count < cAreas) {
            // Desktop coordinates count upwards from the primary screen's
            // lower edge, as everywhere in the window manager.
            const QRect area = screen->availableGeometry();
            const LONG height = ScreenHeight();
            // Flips Qt's downward y axis. With a height of 1080 and an area at top 30, 1010 high,
            // the bottom is 1080 - 1040 = 40 and the top 1080 - 30 = 1050. QRect's bottom() would
            // be one less than top() + height().
            prclAreas[count] = RECTL{area.left(), height - (area.top() + area.height()), area.left() + area.width(),
                                     height - area.top()};
        }
        ++count;
    };
    // The primary screen goes first, so a caller with room for one area gets that one.
    if (primary) add(primary);
    for (const QScreen* screen : screens)
        if (screen != primary) add(screen);
    return count;
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL)
{
    if (iptr < SPTR_ARROW || iptr > SPTR_WAIT) return 0;
    return kSystemPointerBase + static_cast<HPOINTER>(iptr);
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew)
{
    EnsureApplication();
    // Undoes the offset added by WinQuerySysPointer. A handle that yields none of the three
    // numbers below leaves the cursor alone and returns FALSE.
    LONG pointer = static_cast<LONG>(hptrNew - kSystemPointerBase);
    // The wait pointer is an override cursor for the whole program, as the
    // PM pointer is for the desktop; the arrow takes it away again.
    if (pointer == SPTR_WAIT) {
        if (waitCursorsShown == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        waitCursorsShown = 1;
        return TRUE;
    }
    if (pointer == SPTR_ARROW || pointer == SPTR_TEXT) {
        // Restoring without our own override in place could pop one set elsewhere.
        if (waitCursorsShown) QApplication::restoreOverrideCursor();
        waitCursorsShown = 0;
        return TRUE;
    }
    return FALSE;
}

HPOINTER WinQueryPointer(HWND)
{
    // Only the wait state is remembered, so a text pointer reads back as the arrow.
    return kSystemPointerBase + static_cast<HPOINTER>(waitCursorsShown ? SPTR_WAIT : SPTR_ARROW);
}

BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, ULONG* prgfFmtInfo)
{
    EnsureApplication();
    // Cleared before the format test, so the caller reads 0 on failure too.
    if (prgfFmtInfo) *prgfFmtInfo = 0;
    if (fmt != CF_TEXT) return FALSE;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() ? TRUE : FALSE;
}
