// The table of windows and classes, and the geometry conversion between PM's
// coordinates (origin at the lower left) and Qt's (origin at the upper left).
#include "window/window_table.h"

#include "window/frame.h"
#include "window/wm.h"

#include <QGuiApplication>
#include <QScreen>

#include <unordered_map>

namespace pm {

namespace {

// Owns the window classes and windows, finds them by name or handle, and converts between PM and
// Qt geometry. Both maps are created on first use, so classes can be registered while a library is
// still loading. Entries are held by pointer, so a Window or WindowClass stays at its address
// while the maps grow.
std::unordered_map<std::string, std::unique_ptr<WindowClass>>& Classes()
{
    static std::unordered_map<std::string, std::unique_ptr<WindowClass>> classes;
    return classes;
}

std::unordered_map<HWND, std::unique_ptr<Window>>& Windows()
{
    static std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    return windows;
}

// Handles are never reused within a run, so a stale handle finds nothing.
HWND nextHandle = 0x80000010;

}  // namespace

// Defined here because destroying the frame member needs the full FrameData type, which the header
// only declares.
Window::~Window() = default;

std::string ClassKey(PCSZ className)
{
    auto value = reinterpret_cast<std::uintptr_t>(className);
    // A predefined class arrives as a number in the pointer, with 0xffff above its low 16 bits:
    // 0xffff0003 becomes "#3". This must be tested before the value is read as text.
    if ((value >> 16) == 0xffff) return "#" + std::to_string(value & 0xffff);
    if (!className) return {};
    return className;
}

WindowClass* FindClass(const std::string& key)
{
    auto it = Classes().find(key);
    return it == Classes().end() ? nullptr : it->second.get();
}

WindowClass* AddClass(const std::string& key, PFNWP proc, ULONG style, ULONG cbWindowData, bool system)
{
    auto& slot = Classes()[key];
    // Registering a name again updates the existing object, so pointers held by windows stay
    // valid. Those windows keep the procedure they copied at creation.
    if (!slot) slot = std::make_unique<WindowClass>();
    slot->name = key;
    slot->proc = proc;
    slot->style = style;
    slot->cbWindowData = cbWindowData;
    slot->system = system;
    return slot.get();
}

// The pointer is borrowed and lasts until RemoveWindow, so keep the handle across message sends
// and look it up again.
Window* FindWindow(HWND hwnd)
{
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second.get();
}

Window* NewWindow()
{
    auto window = std::make_unique<Window>();
    window->hwnd = nextHandle++;
    Window* raw = window.get();
    Windows()[raw->hwnd] = std::move(window);
    return raw;
}

void RemoveWindow(HWND hwnd) { Windows().erase(hwnd); }

MRESULT CallWindowProc(Window* window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!window || !window->proc) return nullptr;
    return window->proc(window->hwnd, msg, mp1, mp2);
}

std::vector<HWND> TopLevelFrames()
{
    std::vector<HWND> frames;
    for (const auto& [hwnd, window] : Windows())
        if (window->frame && (window->parent == HWND_DESKTOP || window->parent == 0)) frames.push_back(hwnd);
    return frames;
}

HWND TopLevelWindowOf(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    while (window && window->parent != HWND_DESKTOP && window->parent != 0) {
        Window* parent = FindWindow(window->parent);
        // A parent that is not in the table ends the climb, and the last window found counts as
        // top-level.
        if (!parent) break;
        window = parent;
    }
    return window ? window->hwnd : 0;
}

QWidget* TopLevelWidgetOf(HWND hwnd)
{
    Window* window = FindWindow(TopLevelWindowOf(hwnd));
    if (!window || !window->widget) return nullptr;
    return window->widget->window();
}

LONG ScreenWidth()
{
    EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

LONG ScreenHeight()
{
    EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// Uses the height of the widget that holds the children, which for a frame is its container. A
// parent without one falls back to its stored cy, and an unknown parent to 0.
LONG ParentHeight(HWND parent)
{
    if (parent == HWND_DESKTOP || parent == 0) return ScreenHeight();
    if (QWidget* container = ContainerWidgetOf(parent)) return container->height();
    Window* window = FindWindow(parent);
    return window ? window->cy : 0;
}

QRect QtRectFromPm(HWND parent, LONG x, LONG y, LONG cx, LONG cy)
{
    // In a parent 400 high, PM y 50 with cy 100 gives Qt y 400 - 150 = 250.
    return QRect(x, ParentHeight(parent) - (y + cy), cx, cy);
}

}  // namespace pm
