// Frame windows: a top-level Qt window with a title, an optional menu bar, an
// accelerator table, an icon and a client area that the client window fills.
#pragma once

#include "pm/win.h"
#include "resources/resources.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QMenuBar;

namespace pm {

struct Window;

class FrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrameWidget(HWND hwnd);
    QWidget* clientArea() const { return area; }
    void setMenuBar(QMenuBar* menuBar);
    // Places the menu bar at the top and the client area below it.
    void relayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HWND hwnd;
    QMenuBar* menu = nullptr;
    QWidget* area;
};

struct FrameData {
    ULONG createFlags = 0;  // FCF_*
    FrameWidget* widget = nullptr;
    std::vector<res::AccelEntry> accelerators;
    QSize laidOutFor;  // the frame size the client area was last laid out for
};

QWidget* FrameContainer(Window* frame);
void DestroyFrameData(Window* frame);
// Makes the client window fill the frame's client area.
void LayoutClient(HWND frame);

// Frame class registration (WC_FRAME) and the menu class (WC_MENU).
void RegisterFrameClasses();

// Builds the menu bar of a frame from a menu resource; the FID_MENU window.
HWND CreateMenuBar(HWND frame, HMODULE hmod, ULONG id);

// Whether the frame's menu lets command id through. Its pull-downs are
// initialised first (WM_INITMENU, outermost first), as if the user opened
// them, and the item's state read afterwards. A command that no menu item
// carries is let through.
bool MenuAllowsCommand(HWND frame, USHORT id);

// F1 handling by the help manager: called with the frame (or dialog) in which
// F1 was pressed and the id of the highlighted menu item, 0 when no menu is
// open. Returns true when help was shown.
using HelpKeyHandler = bool (*)(HWND frame, USHORT menuItemId);
void SetHelpKeyHandler(HelpKeyHandler handler);

}  // namespace pm
