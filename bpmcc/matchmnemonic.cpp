/*
 * Matches a mnemonic against the window's stored text alone; no widget is needed.
 */
#include "pmkit/controlkit.h"
#include "windowprocs.h"

namespace bpmcc {

MRESULT MatchMnemonic(HWND hwnd, MPARAM mp1)
{
    return MRFROMLONG(pm::MnemonicMatches(pm::StoredText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
}

}  // namespace bpmcc
