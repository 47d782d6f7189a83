// The items of a dialog's list and combo boxes as a script reads and picks
// them: by their texts, the way the user sees them.
#pragma once

#include "ModalScript.h"

#include "pm/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dialog_items {

using Names = std::vector<std::string>;

inline Names Items(HWND dialog, USHORT id)
{
    Names items;
    const LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (LONG index = 0; index < count; ++index) {
        char text[256] = {};
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), sizeof text),
                          MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

inline std::string Selected(HWND dialog, USHORT id)
{
    const auto index = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(0xffff), nullptr)));
    const Names items = Items(dialog, id);
    return index >= 0 && index < static_cast<SHORT>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                  : std::string("<none>");
}

// Picks an item as a click would: the control notifies the dialog.
inline void Choose(HWND dialog, USHORT id, const std::string& text)
{
    const Names items = Items(dialog, id);
    const auto it = std::find(items.begin(), items.end(), text);
    ASSERT_NE(it, items.end()) << "no item '" << text << "' in control " << id;
    WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(it - items.begin())),
                      MPFROMSHORT(TRUE));
}

inline std::string ItemText(HWND dialog, USHORT id) { return WindowText(WinWindowFromID(dialog, id)); }

inline bool Checked(HWND dialog, USHORT id)
{
    return LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) == 1;
}

}  // namespace dialog_items
