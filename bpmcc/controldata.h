// Each window of the library keeps a guarded pointer to its widget as the
// window's control data: the widget may already be gone (its parent widget
// deleted first) when the window is destroyed.
#pragma once

#include "pmkit/controlkit.h"

#include <QPointer>

namespace bpmcc {

template <typename Widget>
void KeepWidget(HWND hwnd, Widget* widget)
{
    pm::SetControlData(hwnd, new QPointer<Widget>(widget));
}

template <typename Widget>
Widget* WidgetOfWindow(HWND hwnd)
{
    auto* pointer = static_cast<QPointer<Widget>*>(pm::ControlData(hwnd));
    return pointer ? pointer->data() : nullptr;
}

// On WM_DESTROY: the widget stops speaking for the window; the window manager
// deletes it.
template <typename Widget>
void ReleaseWidget(HWND hwnd)
{
    auto* pointer = static_cast<QPointer<Widget>*>(pm::ControlData(hwnd));
    if (!pointer)
        return;
    if (Widget* widget = pointer->data())
        widget->Detach();
    delete pointer;
    pm::SetControlData(hwnd, nullptr);
}

}  // namespace bpmcc
