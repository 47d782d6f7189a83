// Menus: the menu bar of a frame and its pull-downs, built from a menu
// resource. Each pull-down is a menu window of its own, as in PM, so that
// WM_INITMENU can name it and MM_SETITEMATTR can be sent to it.
#include "controls/controls.h"
#include "window/frame.h"
#include "window/window_table.h"
#include "window/wm.h"

#include "pm/testhooks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <map>

namespace pm {

namespace {

// State of one menu window, either the bar or a pull-down, created in NewMenuWindow and freed on
// WM_DESTROY. The pulldowns lists link these windows into a tree that the searches below walk.
// Handles are not removed from a list when a pull-down is destroyed, so the walkers check DataOf
// for null.
struct MenuData {
    HWND frame = 0;
    USHORT pulldownId = 0;  // the item id the pull-down hangs from; 0 for the bar
    QPointer<QWidget> widget;  // QMenuBar or QMenu
    // Several items may share an id, hence the multimap. Separators are left out, and the title of
    // a submenu is listed here under its own id, in the menu that shows it. Qt owns the actions,
    // so a QPointer turns null if one is deleted.
    std::multimap<USHORT, QPointer<QAction>> items;  // this menu's own items
    std::vector<HWND> pulldowns;
};

MenuData* DataOf(HWND hwnd) { return static_cast<MenuData*>(ControlData(hwnd)); }

// Turns Qt's mnemonic marks back into PM's: a single '&' becomes '~' and a doubled one a plain
// '&', so "&Cut && Paste" gives "~Cut & Paste". Going byte by byte is sound in UTF-8, where '&'
// never occurs inside a longer sequence.
std::string PmMenuText(const QString& text)
{
    std::string result;
    QByteArray bytes = text.toUtf8();
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '&') {
                result += '&';
                ++i;
            } else {
                result += '~';
            }
        } else {
            result += bytes[i];
        }
    }
    return result;
}

// Appends the live actions with this id, a menu's own items before those of its pull-downs, depth
// first. Callers that need just one item take the front, so an item in the menu itself wins over a
// nested one.
void CollectActions(HWND menu, USHORT id, bool includeSubmenus, std::vector<QAction*>& out)
{
    MenuData* data = DataOf(menu);
    if (!data) return;
    auto range = data->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second) out.push_back(it->second);
    if (includeSubmenus)
        for (HWND pulldown : data->pulldowns) CollectActions(pulldown, id, true, out);
}

HWND NewMenuWindow(HWND parent, HWND frame, USHORT pulldownId, QWidget* widget)
{
    // A pulldownId of 0 marks the bar, which gets the id FID_MENU so that WinWindowFromID can find
    // it under the frame.
    HWND hwnd = WinCreateWindow(parent, WC_MENU, nullptr, 0, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                pulldownId ? pulldownId : FID_MENU, nullptr, nullptr);
    if (!hwnd) return 0;
    auto* data = new MenuData;
    data->frame = frame;
    data->pulldownId = pulldownId;
    data->widget = widget;
    // Until this call the window has no MenuData, so MenuProc must cope with a null pointer for
    // messages that arrive during creation.
    SetControlData(hwnd, data);
    return hwnd;
}

void PostCommand(HWND frame, USHORT id)
{
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    // Posted and not sent, so the command runs after Qt has finished handling the click on the
    // menu.
    WinPostMsg(client ? client : frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

// Declared early because FillMenu and AddPulldown call each other, once per level of nesting.
void FillMenu(HWND menuWindow, QWidget* menuWidget, const std::vector<res::MenuItem>& items);

QMenu* AddPulldown(HWND parentMenu, QWidget* parentWidget, const res::MenuItem& item)
{
    MenuData* parentData = DataOf(parentMenu);
    auto* menu = new QMenu(QtMnemonicText(item.text), parentWidget);
    HWND pulldown = NewMenuWindow(parentMenu, parentData->frame, item.id, menu);
    parentData->pulldowns.push_back(pulldown);
    HWND frame = parentData->frame;
    USHORT id = item.id;
    // Sent synchronously before the menu appears, so the client can still enable, disable or check
    // items for this opening. The lambda copies the handles and the id, because the resource item
    // need not outlive the building of the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, id, pulldown] {
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        WinSendMsg(client ? client : frame, WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(pulldown));
    });
    FillMenu(pulldown, menu, item.submenu);
    return menu;
}

void FillMenu(HWND menuWindow, QWidget* menuWidget, const std::vector<res::MenuItem>& items)
{
    MenuData* data = DataOf(menuWindow);
    // Just one of these casts succeeds: a null menu means that the items go on the bar.
    auto* bar = qobject_cast<QMenuBar*>(menuWidget);
    auto* menu = qobject_cast<QMenu*>(menuWidget);
    for (const res::MenuItem& item : items) {
        QAction* action = nullptr;
        if (item.style & MIS_SEPARATOR) {
            action = menu ? menu->addSeparator() : bar->addSeparator();
        } else if (item.style & MIS_SUBMENU) {
            QMenu* pulldown = AddPulldown(menuWindow, menuWidget, item);
            // addMenu returns the pull-down's own title action, so the id, attributes and lookup
            // entry set below apply to the title.
            action = menu ? menu->addMenu(pulldown) : bar->addMenu(pulldown);
        } else {
            action = new QAction(QtMnemonicText(item.text), menuWidget);
            menuWidget->addAction(action);
            HWND frame = data->frame;
            USHORT id = item.id;
            QObject::connect(action, &QAction::triggered, action, [frame, id] { PostCommand(frame, id); });
        }
        // The F1 handling in the frame's event filter reads this back as the id of the highlighted
        // item.
        action->setData(static_cast<uint>(item.id));
        if (item.attribute & MIA_DISABLED) action->setEnabled(false);
        if (item.attribute & MIA_CHECKED) {
            // Qt reports an action that is not checkable as unchecked, so it has to be made
            // checkable too.
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Keeping separators out means that a search by id cannot return one.
        if (!(item.style & MIS_SEPARATOR)) data->items.emplace(item.id, action);
    }
}

USHORT AttributesOf(QAction* action)
{
    USHORT attributes = 0;
    if (!action->isEnabled()) attributes |= MIA_DISABLED;
    if (action->isChecked()) attributes |= MIA_CHECKED;
    return attributes;
}

// The item messages take the id from the low word of mp1. A change applies to every match, whereas
// a query reads the first one; when nothing matches, the reply is zero.
MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MenuData* data = DataOf(hwnd);
    switch (msg) {
    case WM_DESTROY:
        delete data;
        // Clears the slot so that later DataOf calls see null and not freed memory;
        // MenuAllowsCommand depends on this to notice a destroyed menu.
        SetControlData(hwnd, nullptr);
        return nullptr;
    case MM_SETITEMATTR: {
        std::vector<QAction*> actions;
        CollectActions(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), actions);
        USHORT mask = SHORT1FROMMP(mp2);
        USHORT value = SHORT2FROMMP(mp2);
        for (QAction* action : actions) {
            // The mask picks which attributes change and the value gives their new state: mask
            // MIA_CHECKED with value 0 removes the check mark and leaves the enabled state alone.
            if (mask & MIA_DISABLED) action->setEnabled(!(value & MIA_DISABLED));
            if (mask & MIA_CHECKED) {
                action->setCheckable(true);
                action->setChecked(value & MIA_CHECKED);
            }
        }
        return MRFROMLONG(actions.empty() ? FALSE : TRUE);
    }
    case MM_QUERYITEMATTR: {
        std::vector<QAction*> actions;
        CollectActions(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), actions);
        if (actions.empty()) return nullptr;
        // Zero can mean that the attributes asked for are off or, from the line above, that there
        // is no such item.
        return MRFROMSHORT(AttributesOf(actions.front()) & SHORT1FROMMP(mp2));
    }
    case MM_ISITEMVALID: {
        std::vector<QAction*> actions;
        CollectActions(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), actions);
        return MRFROMLONG(!actions.empty() && actions.front()->isEnabled() ? TRUE : FALSE);
    }
    case MM_SETITEMTEXT: {
        std::vector<QAction*> actions;
        CollectActions(hwnd, SHORT1FROMMP(mp1), TRUE, actions);
        auto* text = static_cast<const char*>(mp2);
        for (QAction* action : actions) action->setText(QtMnemonicText(text ? text : ""));
        return MRFROMLONG(actions.empty() ? FALSE : TRUE);
    }
    case MM_QUERYITEMTEXT: {
        std::vector<QAction*> actions;
        // Submenus are always searched, since the high word of mp1 holds the buffer size here and
        // not a search flag.
        CollectActions(hwnd, SHORT1FROMMP(mp1), TRUE, actions);
        auto* buffer = static_cast<char*>(mp2);
        USHORT room = SHORT2FROMMP(mp1);
        if (actions.empty() || !buffer || room == 0) return nullptr;
        QAction* action = actions.front();
        std::string text = PmMenuText(action->menu() ? action->menu()->title() : action->text());
        // One byte is kept for the terminator: with room for 5, the text "~Open" is cut to "~Ope"
        // and 4 is returned.
        std::size_t n = std::min<std::size_t>(room - 1, text.size());
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return MRFROMLONG(static_cast<ULONG>(n));
    }
    case MM_QUERYITEMCOUNT:
        // Counts the widget's actions and not the items map, so separators are included.
        return data && data->widget ? MRFROMLONG(static_cast<ULONG>(data->widget->actions().size())) : nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Searches depth first and checks each pull-down before its children; the first one with the id is
// returned.
QMenu* FindPulldown(HWND menu, USHORT id)
{
    MenuData* data = DataOf(menu);
    if (!data) return nullptr;
    for (HWND pulldown : data->pulldowns) {
        MenuData* pulldownData = DataOf(pulldown);
        if (pulldownData && pulldownData->pulldownId == id) return qobject_cast<QMenu*>(pulldownData->widget);
        if (QMenu* found = FindPulldown(pulldown, id)) return found;
    }
    return nullptr;
}

// The pull-downs from the bar down to the one that holds item id.
bool PathToItem(HWND menu, USHORT id, std::vector<HWND>& path)
{
    MenuData* data = DataOf(menu);
    if (!data) return false;
    // The title of a submenu counts as an item of the menu showing it, so the path to a title
    // stops short of the pull-down it opens.
    if (data->items.count(id) != 0) return true;
    for (HWND pulldown : data->pulldowns) {
        // Pushed before descending and popped on failure, so a found path runs outermost first: an
        // item in a Find menu under Edit gives Edit, Find. An item directly on the bar leaves the
        // path empty.
        path.push_back(pulldown);
        if (PathToItem(pulldown, id, path)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

bool MenuAllowsCommand(HWND frame, USHORT id)
{
    HWND bar = WinWindowFromID(frame, FID_MENU);
    std::vector<HWND> path;
    if (!bar || !PathToItem(bar, id, path)) return true;
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    for (HWND pulldown : path) {
        WinSendMsg(client ? client : frame, WM_INITMENU, MPFROMSHORT(DataOf(pulldown)->pulldownId),
                   MPFROMHWND(pulldown));
        // The handler may have destroyed the frame or its menu.
        if (!DataOf(pulldown)) return false;
    }
    std::vector<QAction*> actions;
    // The state is read only after every WM_INITMENU has been handled, because the handlers may
    // change it. The last menu on the path holds the item itself, so submenus are not searched.
    CollectActions(path.empty() ? bar : path.back(), id, false, actions);
    // If a handler removed the item, nothing is collected and the command is refused.
    return !actions.empty() && actions.front()->isEnabled();
}

HWND CreateMenuBar(HWND frame, HMODULE hmod, ULONG id)
{
    auto items = res::LoadMenu(hmod, id);
    Window* window = FindWindow(frame);
    if (!items || !window || !window->frame) return 0;
    auto* bar = new QMenuBar(window->frame->widget);
    // Native (global) menu bars would take the menu out of the window.
    bar->setNativeMenuBar(false);
    HWND menuWindow = NewMenuWindow(frame, frame, 0, bar);
    if (!menuWindow) return 0;
    // Filled before setMenuBar, which lays out the frame at once and needs the bar's items to work
    // out its height.
    FillMenu(menuWindow, bar, *items);
    window->frame->widget->setMenuBar(bar);
    return menuWindow;
}

void RegisterMenuClass() { RegisterSystemClass(WC_MENU, MenuProc, 0, 0); }

}  // namespace pm

BOOL WinQueryMenuBarSize(HMODULE hmod, ULONG idMenu, LONG* pcx, LONG* pcy)
{
    using namespace pm;
    auto items = res::LoadMenu(hmod, idMenu);
    if (!items) return FALSE;
    // Qt needs an application object before any widget is made, and this may be called before the
    // first window exists.
    EnsureApplication();
    // Measured on a bar of its own, with the titles a frame's bar would show:
    // a menu bar without a parent lays its items out on one line.
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    for (const res::MenuItem& item : *items) {
        if (item.style & MIS_SEPARATOR) bar.addSeparator();
        else bar.addAction(QtMnemonicText(item.text));
    }
    const QSize size = bar.sizeHint();
    if (pcx) *pcx = size.width();
    if (pcy) *pcy = size.height();
    return TRUE;
}

BOOL PmOpenMenu(HWND hwndFrame, USHORT idPulldown)
{
    using namespace pm;
    HWND bar = WinWindowFromID(hwndFrame, FID_MENU);
    // Finds nested pull-downs as well as those hanging directly from the bar.
    QMenu* menu = FindPulldown(bar, idPulldown);
    if (!menu) return FALSE;
    // Opened and closed as the user would, so that aboutToShow runs as it does
    // for a click.
    menu->popup(QPoint(0, 0));
    menu->hide();
    return TRUE;
}
