#include "mnemonic.h"
#include "windowprocs.h"
#include "wm.h"

namespace bpmcc {

MRESULT MatchMnemonic(HWND hwnd, MPARAM mp1)
{
    return MRFROMLONG(pm::MnemonicMatches(pm::StoredText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
}

}  // namespace bpmcc
