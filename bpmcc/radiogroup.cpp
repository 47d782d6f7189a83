/*
 * Finds a window's group by scanning its siblings outwards for WS_GROUP, and clears the group's
 * other radio buttons by message.
 */
#include "radiogroup.h"

#include "pmkit/controlkit.h"

#include <algorithm>

namespace bpmcc {

std::vector<HWND> GroupOf(HWND hwnd)
{
    const std::vector<HWND> siblings = pm::ChildrenOf(pm::ParentOf(hwnd));
    const auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end())
        return {hwnd};
    auto first = self;
    // Stops on the marked window, which belongs to the group. With marks on siblings 0 and 3,
    // sibling 2 yields 0 to 2.
    while (first != siblings.begin() && !(pm::StyleOf(*first) & WS_GROUP))
        --first;
    auto last = self + 1;
    while (last != siblings.end() && !(pm::StyleOf(*last) & WS_GROUP))
        ++last;
    return std::vector<HWND>(first, last);
}

void UncheckOtherRadioButtons(HWND hwnd)
{
    for (HWND sibling : GroupOf(hwnd)) {
        if (sibling == hwnd)
            continue;
        const ULONG code = LONGFROMMR(WinSendMsg(sibling, WM_QUERYDLGCODE, nullptr, nullptr));
        if (code & DLGC_RADIOBUTTON)
            WinSendMsg(sibling, BM_SETCHECK, MPFROMSHORT(0), nullptr);
    }
}

}  // namespace bpmcc
