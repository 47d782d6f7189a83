// The style every window of the program is drawn in.
#pragma once

namespace pm {

// Puts the program's style on the application just made: the desktop's own
// style, with one icon read late (see app_style.cpp).
void SetApplicationStyle();

}  // namespace pm
