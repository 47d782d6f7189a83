/*
 * Styles REXX text for Scintilla line by line. styleText widens the range it is asked for to whole
 * lines, starts from the state stored for the line before, and passes each line through
 * ScanRexxLine, whose returned state is both stored for that line and handed to the next. The
 * style bytes gather in a buffer that flush sends off in order, so the bytes must follow each
 * other without a gap from the position given to SCI_STARTSTYLING.
 */
#include "mle/mle_rexx_lexer.h"

#include "mle/mle_rexx_scan.h"

#include <Qsci/qsciscintilla.h>

#include <cstring>

namespace pm {

namespace {

using Sci = QsciScintillaBase;

// Styles go to Scintilla in runs of about this many bytes: one call each,
// without holding the styles of a whole 50 MB text at once.
constexpr long kStyleRun = 1 << 20;

}  // namespace

MleRexxLexer::MleRexxLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* MleRexxLexer::language() const { return "REXX"; }

// The style number is the index, so the names must stand in the order of the class values. A
// number outside the table gives an empty string.
QString MleRexxLexer::description(int style) const
{
    static const char* const names[kRexxClassCount] = {"Default",    "Comment", "String",   "Number",  "Keyword",
                                                       "Sub-keyword", "Label",   "Function", "Operator"};
    return style >= 0 && style < kRexxClassCount ? QString::fromLatin1(names[style]) : QString();
}

// The lines are read where they lie: one pointer to the whole range (which
// moves Scintilla's gap out of it at most once) and memchr for the line ends.
void MleRexxLexer::styleText(int start, int end)
{
    QsciScintilla* editor = this->editor();
    if (!editor || end <= start)
        return;
    const long firstLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<long>(start));
    // end is exclusive: a range that stops right after a newline must not take in the line that
    // follows.
    const long lastLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<long>(end - 1));
    const long rangeStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    long rangeEnd = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1);
    if (rangeEnd <= rangeStart)
        rangeEnd = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const auto* text = reinterpret_cast<const char*>(editor->SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(rangeStart), rangeEnd - rangeStart));
    if (!text)
        return;
    RexxLineState state;
    if (firstLine > 0)
        state = RexxLineState::unpack(static_cast<int>(editor->SendScintilla(Sci::SCI_GETLINESTATE, firstLine - 1)));
    editor->SendScintilla(Sci::SCI_STARTSTYLING, rangeStart);
    styles_.clear();
    long pending = 0;
    long line = firstLine;
    for (long from = 0; from < rangeEnd - rangeStart; ++line) {
        const auto* found = static_cast<const char*>(
            std::memchr(text + from, '\n', static_cast<std::size_t>(rangeEnd - rangeStart - from)));
        // textEnd leaves the newline out, lineEnd takes it in. For "say 1\nx" the first line has 5
        // and 6, the last one 7 for both.
        const long textEnd = found ? found - text : rangeEnd - rangeStart;
        const long lineEnd = found ? textEnd + 1 : textEnd;
        styles_.resize(static_cast<std::size_t>(pending + (lineEnd - from)));
        // Taken after the resize, which may move the buffer.
        unsigned char* styles = styles_.data() + pending;
        state = ScanRexxLine(text + from, static_cast<std::size_t>(textEnd - from), state, line == 0, styles);
        if (found)
            styles[textEnd - from] = kRexxPlain;
        pending += lineEnd - from;
        editor->SendScintilla(Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(state.pack()));
        if (pending >= kStyleRun)
            flush(pending);
        from = lineEnd;
    }
    flush(pending);
}

void MleRexxLexer::flush(long& pending)
{
    if (pending > 0)
        editor()->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(pending),
                                reinterpret_cast<const char*>(styles_.data()));
    pending = 0;
    styles_.clear();
}

}  // namespace pm
