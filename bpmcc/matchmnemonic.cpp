#include "mnemonic.h"
#include "windowprocs.h"
#include "wm.h"

namespace bpmcc {

MRESULT MatchMnemonic(HWND hwnd, MPARAM mp1)
{
    const QChar mnemonic = MnemonicOf(pm::StoredText(hwnd));
    const QChar typed(static_cast<char16_t>(SHORT1FROMMP(mp1)));
    const bool matches = !mnemonic.isNull() && mnemonic.toCaseFolded() == typed.toCaseFolded();
    return MRFROMLONG(matches ? TRUE : FALSE);
}

}  // namespace bpmcc
