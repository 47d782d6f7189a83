/*
 * Registers the platform layer's own window classes in one call, which has to come before creating
 * windows of them.
 */
#include "controls.h"
#include "frame.h"
#include "mle.h"
#include "window_table.h"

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
