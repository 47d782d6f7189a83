/*
 * Maps each dialog's window handle to its shared DialogState, from AddDialogState until
 * RemoveDialogState. Removal drops only the map's reference: a modal loop that holds the state can
 * still read its flags.
 */
#include "dialogs/dialog_state.h"

#include "window/wm.h"

#include <unordered_map>

namespace pm {

namespace {

std::unordered_map<HWND, std::shared_ptr<DialogState>>& States()
{
    static std::unordered_map<HWND, std::shared_ptr<DialogState>> states;
    return states;
}

}  // namespace

std::shared_ptr<DialogState> AddDialogState(HWND hwndDlg)
{
    auto state = std::make_shared<DialogState>();
    States()[hwndDlg] = state;
    return state;
}

std::shared_ptr<DialogState> FindDialogState(HWND hwndDlg)
{
    auto it = States().find(hwndDlg);
    return it == States().end() ? nullptr : it->second;
}

// Erasing an absent handle does nothing, so WM_DESTROY handling and the widget's destroyed signal
// can both call this.
void RemoveDialogState(HWND hwndDlg) { States().erase(hwndDlg); }

HWND DialogOfWindow(HWND hwnd)
{
    for (HWND window = hwnd; window && window != HWND_DESKTOP; window = ParentOf(window))
        if (FindDialogState(window)) return window;
    return 0;
}

}  // namespace pm
