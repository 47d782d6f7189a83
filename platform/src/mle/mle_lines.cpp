#include "mle/mle_lines.h"

#include "mle/mle_widget.h"

namespace pm {

namespace {

using Sci = QsciScintillaBase;

// Lines of the text that begin before Scintilla's line `row`: every break
// before its start that is not soft.
long TextLineOfRow(const MleWidget& widget, long row)
{
    const long start = widget.SendScintilla(Sci::SCI_POSITIONFROMLINE, row);
    return row - widget.lineBreaks().softBreaksBefore(start);
}

}  // namespace

LONG LineFromChar(MleWidget& widget, IPT ipt)
{
    const long position = ipt < 0 ? widget.caretPosition() : widget.positionOfIpt(ipt);
    return static_cast<LONG>(TextLineOfRow(widget, widget.SendScintilla(Sci::SCI_LINEFROMPOSITION, position)));
}

IPT CharFromLine(MleWidget& widget, LONG line)
{
    if (line < 0)
        line = LineFromChar(widget, -1);
    // The first row of a text line: the text line of a row never falls as
    // the rows go on, so a binary search finds it in O(log² rows).
    long low = 0;
    long high = widget.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (TextLineOfRow(widget, middle) < line)
            low = middle + 1;
        else
            high = middle;
    }
    if (TextLineOfRow(widget, low) != line)
        return -1;
    return widget.iptOfPosition(widget.SendScintilla(Sci::SCI_POSITIONFROMLINE, low));
}

}  // namespace pm
