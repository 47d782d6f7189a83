// Where a dialog template's frame goes on screen and how big its client area
// is, in dialog units.
//
// A template's frame rectangle counts PM's title bar and border, and PM places
// the controls in that whole rectangle, from its lower left corner. Linux's
// window manager draws the title bar and border outside the Qt window, so the
// Qt window is the client area: as wide as the template, with the controls at
// their template coordinates. Its height is the template's less PM's title
// bar, but never less than the highest control's top plus a small margin:
// templates laid out for a thin title bar put controls where a thick one
// would cover them, and here nothing may be cut off.
#pragma once

#include "resources/resources.h"

namespace pm {

// PM's title bar, in dialog units of its usual system font.
constexpr LONG kTitleBarUnits = 10;
// The least room above the highest control.
constexpr LONG kTopMarginUnits = 4;

LONG ClientHeightUnits(const res::DialogItem& frame);

}  // namespace pm
