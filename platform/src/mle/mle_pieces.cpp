// How a line that an edit made longer than a piece is cut (see
// mle_line_breaks.h): typing, pasting, a replacement or an undo may leave
// one, and Scintilla would lay all of it out again at every keystroke.
//
// A line longer than a piece is cut into the fewest pieces that each fit,
// of about equal length: a full piece grown by a character becomes two
// halves, so typing on cuts again only after half a piece more, not at
// every key.
#include "mle/mle_joined_text.h"
#include "mle/mle_widget.h"

#include <algorithm>

namespace pm {

void MleWidget::cutLongLines()
{
    touched_ = false;
    dropEmptyPieces();
    const long first = SendScintilla(SCI_LINEFROMPOSITION, touchedFrom_);
    const long last = SendScintilla(SCI_LINEFROMPOSITION, touchedTo_);
    // An import cuts what it brings itself (mle_transfer.cpp); only the
    // lines its ends joined can have grown.
    if (operationMessage_ == MLM_IMPORT) {
        cutLine(last);
        if (first != last)
            cutLine(first);
        return;
    }
    // From the last line back, so that a cut leaves the lines still to be
    // looked at where they were.
    for (long line = last; line >= first; --line)
        cutLine(line);
}

// A piece that deleting emptied would stay a screen line of its own, and a
// line ending in one would look like two: its soft break goes. Only the
// soft breaks next to the change can have lost their piece.
void MleWidget::dropEmptyPieces()
{
    const std::vector<long>& soft = lineBreaks_.softBreaks();
    const auto isLineBreak = [this](long position) {
        return position < 0 || position >= documentLength() || SendScintilla(SCI_GETCHARAT, position) == '\n';
    };
    for (long index = lineBreaks_.softBreaksBefore(touchedTo_ + 2) - 1;
         index >= 0 && index < lineBreaks_.softBreakCount() && soft[static_cast<std::size_t>(index)] >= touchedFrom_ - 1;
         --index) {
        const long position = soft[static_cast<std::size_t>(index)];
        if (!isLineBreak(position - 1) && !isLineBreak(position + 1))
            continue;
        ++pieceEdit_;
        replaceRange(position, position + 1, "", 0);
        --pieceEdit_;
        if (touchedTo_ > position)
            --touchedTo_;
    }
}

void MleWidget::cutLine(long line)
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long length = SendScintilla(SCI_GETLINEENDPOSITION, line) - start;
    // A piece of an import may end up to three bytes late, after the
    // character that a cut would have split.
    if (length <= kPieceLength + 3)
        return;
    const long pieces = (length + kPieceLength - 1) / kPieceLength;
    ++pieceEdit_;
    long pieceStart = start;
    for (long piece = 1; piece < pieces; ++piece) {
        // Each cut puts one byte before the rest of the line.
        const long cut = CharacterStartAt(*this, start + piece - 1 + length * piece / pieces);
        if (cut <= pieceStart)
            continue;
        replaceRange(cut, cut, "\n", 1);
        lineBreaks_.markInserted(SendScintilla(SCI_LINEFROMPOSITION, cut), {LineBreak::Soft});
        pieceStart = cut + 1;
    }
    --pieceEdit_;
}

}  // namespace pm
