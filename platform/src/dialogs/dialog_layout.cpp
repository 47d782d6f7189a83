/*
 * Works out a dialog's client height in dialog units from the template frame, its title bar flag
 * and its direct children.
 */
#include "dialogs/dialog_layout.h"

#include <algorithm>

namespace pm {

LONG ClientHeightUnits(const res::DialogItem& frame)
{
    LONG highest = 0;
    for (const res::DialogItem& item : frame.children) highest = std::max<LONG>(highest, item.y + item.cy);
    LONG withoutTitle = frame.cy - ((frame.frameFlags & FCF_TITLEBAR) ? kTitleBarUnits : 0);
    LONG needed = frame.children.empty() ? 0 : highest + kTopMarginUnits;
    // With a title bar, a cy of 100 leaves 90; a control whose top is at 95 raises that to 99. The
    // 1 keeps the height positive.
    return std::max<LONG>({withoutTitle, needed, 1});
}

}  // namespace pm
