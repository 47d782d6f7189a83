// Lines of the multi-line edit control as the text has them: a soft break
// (see mle_line_breaks.h) starts no line, so these are the lines of the file,
// however the control shows them.
#pragma once

#include "pm/types.h"

namespace pm {

class MleWidget;

// The insertion point where line `line` (from 0) begins; -1 asks for the line
// of the cursor. -1 for a line past the last.
IPT CharFromLine(MleWidget& widget, LONG line);
// The line (from 0) that holds insertion point `ipt`; -1 asks for the cursor.
LONG LineFromChar(MleWidget& widget, IPT ipt);

}  // namespace pm
