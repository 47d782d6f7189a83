// The mark that tells a piece of a long line (mle_line_breaks.h) from a line
// of its own, drawn over the text as the edit control paints.
#pragma once

class QColor;
class QsciScintillaBase;

namespace pm {

class MleLineBreaks;

// Each piece that the line goes on from ends in the bent arrow that ends a
// wrapped line's screen lines: right after its text, or at the window's
// right edge where the piece runs on past it.
void PaintContinuationMarks(QsciScintillaBase& editor, const MleLineBreaks& breaks, const QColor& text,
                            const QColor& back);

}  // namespace pm
