#include "controls.h"
#include "frame.h"
#include "window_table.h"

// The edit control lives in its own files; until they are linked in, the
// class is simply missing.
void RegisterMleClass() __attribute__((weak));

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
    if (::RegisterMleClass) ::RegisterMleClass();
}

}  // namespace pm
