#include "mle/mle_rexx_lexer.h"

#include "mle/mle_rexx_scan.h"

#include <Qsci/qsciscintilla.h>

namespace pm {

namespace {

using Sci = QsciScintillaBase;

// Styles go to Scintilla in runs of about this many bytes: one call each,
// without holding the styles of a whole 50 MB text at once.
constexpr long kStyleRun = 1 << 20;

}  // namespace

MleRexxLexer::MleRexxLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* MleRexxLexer::language() const { return "REXX"; }

QString MleRexxLexer::description(int style) const
{
    static const char* const names[kRexxClassCount] = {"Default",    "Comment", "String",   "Number",  "Keyword",
                                                       "Sub-keyword", "Label",   "Function", "Operator"};
    return style >= 0 && style < kRexxClassCount ? QString::fromLatin1(names[style]) : QString();
}

void MleRexxLexer::styleText(int start, int end)
{
    QsciScintilla* editor = this->editor();
    if (!editor || end <= start)
        return;
    const long firstLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<long>(start));
    const long lastLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<long>(end - 1));
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    RexxLineState state;
    if (firstLine > 0)
        state = RexxLineState::unpack(static_cast<int>(editor->SendScintilla(Sci::SCI_GETLINESTATE, firstLine - 1)));
    editor->SendScintilla(Sci::SCI_STARTSTYLING, lineStart);
    styles_.clear();
    long pending = 0;
    for (long line = firstLine; line <= lastLine; ++line) {
        const long from = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long textEnd = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        const long next = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
        const long lineEnd = next > from ? next : textEnd;
        const auto* text = reinterpret_cast<const char*>(
            editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), textEnd - from));
        styles_.resize(static_cast<std::size_t>(pending + (lineEnd - from)));
        unsigned char* styles = styles_.data() + pending;
        state = ScanRexxLine(text, static_cast<std::size_t>(textEnd - from), state, line == 0, styles);
        std::fill(styles + (textEnd - from), styles + (lineEnd - from), static_cast<unsigned char>(kRexxPlain));
        pending += lineEnd - from;
        editor->SendScintilla(Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(state.pack()));
        if (pending >= kStyleRun)
            flush(pending);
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
