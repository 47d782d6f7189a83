// The table of windows and window classes. Internal to the window manager.
#pragma once

#include "pm/win.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pm {

struct FrameData;

struct WindowClass {
    std::string name;  // "#<atom>" for predefined classes
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
    bool system = false;  // implemented by the platform layer or a control library
};

struct Window {
    HWND hwnd = 0;
    WindowClass* windowClass = nullptr;
    PFNWP proc = nullptr;  // may be subclassed
    ULONG style = 0;
    USHORT id = 0;
    HWND parent = 0;
    HWND owner = 0;
    std::string text;
    std::vector<std::uintptr_t> words;  // window words, one slot per 4 bytes
    QPointer<QWidget> widget;
    void* controlData = nullptr;
    std::vector<HWND> children;  // z-order, top first
    std::unique_ptr<FrameData> frame;  // set for frame windows
    bool created = false;
    bool destroying = false;
    QSize lastReportedSize{-1, -1};
    // Geometry of a window without a widget, in PM coordinates.
    LONG x = 0, y = 0, cx = 0, cy = 0;

    ~Window();
};

// Canonical class name: "#<n>" for an atom, the text otherwise.
std::string ClassKey(PCSZ className);
WindowClass* FindClass(const std::string& key);
WindowClass* AddClass(const std::string& key, PFNWP proc, ULONG style, ULONG cbWindowData, bool system);

Window* FindWindow(HWND hwnd);
Window* NewWindow();
void RemoveWindow(HWND hwnd);

// The message-queue side of sending: calls the window procedure.
MRESULT CallWindowProc(Window* window, ULONG msg, MPARAM mp1, MPARAM mp2);

// The widget of the window's top-level ancestor, or nullptr.
QWidget* TopLevelWidgetOf(HWND hwnd);
HWND TopLevelWindowOf(HWND hwnd);
// The frame windows whose parent is the desktop, in no particular order.
std::vector<HWND> TopLevelFrames();

// Geometry conversion between PM rectangles (origin lower left of the parent)
// and Qt rectangles (origin upper left).
LONG ParentHeight(HWND parent);
QRect QtRectFromPm(HWND parent, LONG x, LONG y, LONG cx, LONG cy);

// Registers the controls built into the platform layer.
void RegisterBuiltinClasses();

}  // namespace pm
