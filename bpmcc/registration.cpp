// Loading the library registers its window classes: the program makes no call
// into it, so this static initializer is what the loading is for.
#include "windowprocs.h"
#include "pmkit/controlkit.h"

#include "bpmcc.h"

#include <QtGlobal>

namespace bpmcc {

namespace {

bool RegisterClasses()
{
    bool ok = pm::RegisterSystemClass(WC_BORBTN, PushButtonProc, 0, 0);
    ok = pm::RegisterSystemClass(WC_BORRADIO, RadioButtonProc, 0, 0) && ok;
    ok = pm::RegisterSystemClass(WC_BORCHECK, CheckBoxProc, 0, 0) && ok;
    ok = pm::RegisterSystemClass(WC_BORSHADE, ShadeProc, 0, 0) && ok;
    if (!ok)
        qWarning("BPMCC: a window class could not be registered");
    return ok;
}

const bool registered = RegisterClasses();

}  // namespace
}  // namespace bpmcc
