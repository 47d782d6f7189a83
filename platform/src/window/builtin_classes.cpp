/*
 * Registers the built-in window classes in one call; the frame step also installs an application
 * event filter, so the QApplication must already exist.
 */
#include "controls/controls.h"
#include "window/frame.h"
#include "mle/mle.h"
#include "window/window_table.h"

namespace pm {

void RegisterBuiltinClasses()
{
    RegisterFrameClasses();
    RegisterMenuClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterEntryFieldClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterValueSetClass();
    ::RegisterMleClass();
}

}  // namespace pm
