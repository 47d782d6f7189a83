// How the multi-line edit control shows its text: REXX highlighting and the
// line-number margin. Neither touches the text, the change mark or the undo
// step.
#include "mle/mle_highlight_colors.h"
#include "mle/mle_rexx_lexer.h"
#include "mle/mle_widget.h"

#include "pm/gpi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pm {

namespace {

constexpr unsigned long kLineNumberMargin = 0;

// Scintilla colours are 0x00BBGGRR.
long ScintillaOfRgb(long rgb) { return ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff); }

int DigitsOf(long number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// A document keeps a style byte per text byte only while highlighting is on:
// a 50 MB text would otherwise carry 50 MB of styles for nothing. Scintilla
// fixes that choice when a document is made, so switching moves the text
// into a new document.
BOOL MleWidget::setHighlighting(ULONG language)
{
    if (language != MLHL_NONE && language != MLHL_REXX) {
        qWarning("MLM_SETHIGHLIGHT: %lu is no language", static_cast<unsigned long>(language));
        return FALSE;
    }
    const bool on = language == MLHL_REXX;
    if (on == (lexer_ != nullptr))
        return TRUE;
    if (on) {
        lexer_ = new MleRexxLexer(this);
        replaceDocument(SC_DOCUMENTOPTION_DEFAULT);
        lexer_->setEditor(this);
    } else {
        lexer_->setEditor(nullptr);
        delete lexer_;
        lexer_ = nullptr;
        replaceDocument(SC_DOCUMENTOPTION_STYLES_NONE);
    }
    applyColors();
    return TRUE;
}

// The text, the line-break markers, the selection and the scroll position go
// over as they are; the modification notifications stay quiet meanwhile.
void MleWidget::replaceDocument(long options)
{
    const long length = documentLength();
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = caretPosition();
    const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = SendScintilla(SCI_GETXOFFSET);
    std::vector<std::pair<long, long>> markers;
    constexpr long kAllMarkers = -1;
    for (long line = SendScintilla(SCI_MARKERNEXT, 0UL, kAllMarkers); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), kAllMarkers))
        markers.emplace_back(line, SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)));

    // The index of characters by line exists only once the text held a byte
    // above 0x7F (mle_line_index.h); the new document needs it as well.
    const long characterIndex = SendScintilla(SCI_GETLINECHARACTERINDEX);
    const long previous = SendScintilla(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, previous);
    const auto* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    const long document = SendScintilla(SCI_CREATEDOCUMENT, static_cast<unsigned long>(length), options);
    replacingDocument_ = true;
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    configureDocument();
    if (characterIndex != SC_LINECHARACTERINDEX_NONE)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, characterIndex);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(length), text);
    for (const auto& [line, mask] : markers)
        SendScintilla(SCI_MARKERADDSET, static_cast<unsigned long>(line), mask);
    replacingDocument_ = false;
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, previous);

    SendScintilla(SCI_SETREADONLY, readOnly_ ? 1L : 0L);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, firstVisible);
    SendScintilla(SCI_SETXOFFSET, xOffset);
    applyStrikeOut();
}

// Called by applyColors after every style has taken the default's colours.
void MleWidget::applyHighlightColors()
{
    const long text = GpiQueryRGBColorOfIndex(textColor_);
    const long back = GpiQueryRGBColorOfIndex(backColor_);
    // Scintilla gives the margin a grey of its own; it follows the text's.
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_LINENUMBER), ScintillaOfRgb(text));
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_LINENUMBER), ScintillaOfRgb(back));
    if (!lexer_)
        return;
    const HighlightColors colors = ChooseHighlightColors(text, back);
    for (int style = kRexxPlain; style < kRexxClassCount; ++style)
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(style), ScintillaOfRgb(colors[style]));
}

void MleWidget::setLineNumbers(bool shown)
{
    lineNumbers_ = shown;
    updateLineNumberWidth(true);
}

// The margin is as wide as the number of the last line, and grows or
// shrinks only when that number gains or loses a digit.
void MleWidget::updateLineNumberWidth(bool force)
{
    // Scintilla numbers its own lines, and the pieces of a long line are
    // lines to it (mle_line_breaks.h): while there are any, the margin shows
    // numbers set line by line for the lines on screen.
    const bool asText = lineNumbers_ && lineBreaks_.softBreakCount() > 0;
    if (asText != numbersAsText_ || force) {
        numbersAsText_ = asText;
        SendScintilla(SCI_MARGINTEXTCLEARALL);
        SendScintilla(SCI_SETMARGINTYPEN, kLineNumberMargin,
                      static_cast<long>(asText ? SC_MARGIN_RTEXT : SC_MARGIN_NUMBER));
        numberPiecedLines();
    }
    if (!lineNumbers_) {
        SendScintilla(SCI_SETMARGINWIDTHN, kLineNumberMargin, 0L);
        lineNumberDigits_ = 0;
        return;
    }
    const int digits = DigitsOf(queryLineCount());
    if (digits == lineNumberDigits_ && !force)
        return;
    lineNumberDigits_ = digits;
    // One digit more than needed leaves a gap on either side.
    const std::string widest(static_cast<std::size_t>(digits) + 1, '9');
    const long width =
        SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), widest.c_str());
    SendScintilla(SCI_SETMARGINWIDTHN, kLineNumberMargin, width);
}

// Called whenever Scintilla is about to show a change of text, selection or
// scroll position; a line's text is set only when it differs, as setting it
// asks for another paint.
void MleWidget::numberPiecedLines()
{
    if (!numbersAsText_)
        return;
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long last = std::min(first + SendScintilla(SCI_LINESONSCREEN) + 1, SendScintilla(SCI_GETLINECOUNT) - 1);
    char shown[24];
    for (long line = first; line <= last; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        char number[24] = "";
        if (start == 0 || !lineBreaks_.isSoftBreak(start - 1))
            std::snprintf(number, sizeof number, "%ld", line + 1 - lineBreaks_.softBreaksBefore(start));
        const long length = SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<long>(0));
        if (length < static_cast<long>(sizeof shown)) {
            SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(line), shown);
            shown[length] = '\0';
            if (std::strcmp(shown, number) == 0)
                continue;
        }
        SendScintilla(SCI_MARGINSETTEXT, static_cast<unsigned long>(line), number);
    }
}

}  // namespace pm
