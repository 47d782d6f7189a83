// PM paints a dialog under its controls and lets the dialog procedure paint
// into a static control through WinBeginPaint on that control, which then
// counts as painted. Qt paints every widget by itself, so the dialog gets
// WM_PAINT in its own paint event and again in each static control's, after
// the static has drawn itself: what the procedure paints there lies on top.
#include "dialogs/dialog_filters.h"

#include "dialogs/dialog_state.h"
#include "graphics/paint.h"
#include "window/wm.h"

#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

namespace pm {

namespace {

const char* const kStaticClass = "#5";

class DialogPaintFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        HWND hwnd = WindowOfWidget(widget);
        HWND dialog = DialogOfWindow(hwnd);
        if (!dialog) return false;
        auto* paint = static_cast<QPaintEvent*>(event);
        if (hwnd == dialog) {
            PaintScope scope(dialog, widget, paint->rect());
            WinSendMsg(dialog, WM_PAINT, nullptr, nullptr);
            return false;
        }
        if (ClassNameOf(hwnd) != kStaticClass || WidgetOf(hwnd) != widget) return false;
        // The static draws itself first; QObject::event is public, so the
        // widget's own handling can run from here.
        QPointer<QWidget> guard(widget);
        static_cast<QObject*>(widget)->event(event);
        if (!guard || !WinIsWindow(0, dialog)) return true;
        PaintScope scope(hwnd, widget, paint->rect());
        WinSendMsg(dialog, WM_PAINT, nullptr, nullptr);
        return true;
    }
};

DialogPaintFilter* Filter()
{
    static DialogPaintFilter* filter = new DialogPaintFilter;
    return filter;
}

}  // namespace

void WatchDialogPainting(HWND hwndDlg)
{
    if (QWidget* area = ContainerWidgetOf(hwndDlg)) area->installEventFilter(Filter());
    for (HWND child : ChildrenOf(hwndDlg)) {
        QWidget* widget = WidgetOf(child);
        if (widget && ClassNameOf(child) == kStaticClass) widget->installEventFilter(Filter());
    }
}

}  // namespace pm
