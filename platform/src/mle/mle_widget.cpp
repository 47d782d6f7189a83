#include "mle/mle_widget.h"

#include "graphics/fontmap.h"
#include "mle/mle_accessibility.h"
#include "mle/mle_continuation.h"
#include "mle/mle_keys.h"
#include "mle/mle_search.h"
#include "mle/mle_text.h"

#include "pm/win.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

using Sci = QsciScintillaBase;
constexpr long kSelectedTextLimit = 255;
constexpr int kStrikeIndicator = 8;  // the first of the indicators left to containers

// Scintilla colours are 0x00BBGGRR.
long ScintillaColor(LONG index)
{
    const LONG rgb = GpiQueryRGBColorOfIndex(index);
    return ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
}

}  // namespace

class MleWidget::Writable {
public:
    explicit Writable(MleWidget& widget) : widget_(widget)
    {
        if (widget_.readOnly_)
            widget_.SendScintilla(SCI_SETREADONLY, 0L);
    }
    ~Writable()
    {
        if (widget_.readOnly_)
            widget_.SendScintilla(SCI_SETREADONLY, 1L);
    }
    Writable(const Writable&) = delete;
    Writable& operator=(const Writable&) = delete;

private:
    MleWidget& widget_;
};

MleWidget::Operation::Operation(MleWidget& widget, ULONG message) : widget_(widget)
{
    widget_.beginOperation(message);
}

MleWidget::Operation::~Operation() { widget_.endOperation(); }

MleWidget::MleWidget(ULONG style, QWidget* parent)
    : QsciScintilla(parent), lineIndex_(*this, lineBreaks_), lineBreaks_(*this)
{
    configure(style);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &MleWidget::onModified);
    lineBreaks_.setSoftBreakListener([this] {
        if (pieceEdit_ == 0)
            undo_.softBreakInserted();
    });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &MleWidget::numberPiecedLines);
    AttachMleAccessibility(*this);
}

MleWidget::~MleWidget() { DetachMleAccessibility(*this); }

void MleWidget::configure(ULONG style)
{
    // A document without a style byte per text byte: nothing here is styled,
    // and a 50 MB text would carry 50 MB of styles.
    const long document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    configureDocument();
    for (int margin = 0; margin < 5; ++margin)
        SendScintilla(SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), 0L);
    SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_NONE));
    // Lines on the screen keep their layout until they change: a keystroke
    // lays out its own line again, not every long line in view.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<long>(SC_CACHE_PAGE));
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    SendScintilla(SCI_USEPOPUP, 0L);
    InstallMleKeyBindings(*this);

    setFrameStyle((style & MLS_BORDER) ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // QScintilla resets the policies whenever the scroll bars are reconfigured,
    // so they are set after everything that could do so.
    setVerticalScrollBarPolicy((style & MLS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & MLS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    readOnly_ = (style & MLS_READONLY) != 0;
    SendScintilla(SCI_SETREADONLY, readOnly_ ? 1L : 0L);
    ignoreTab_ = (style & MLS_IGNORETAB) != 0;
    undo_.setEnabled((style & MLS_DISABLEUNDO) == 0);

    SendScintilla(SCI_INDICSETSTYLE, static_cast<unsigned long>(kStrikeIndicator), static_cast<long>(INDIC_STRIKE));
    font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    resolveFamily();
    applyFont();
}

// What Scintilla keeps with the document rather than the view.
void MleWidget::configureDocument()
{
    SendScintilla(SCI_SETCODEPAGE, static_cast<long>(SC_CP_UTF8));
    // Every line break is one LF inside; mle_line_breaks.h keeps how each goes out.
    SendScintilla(SCI_SETEOLMODE, static_cast<long>(SC_EOL_LF));
    // The control's own undo step replaces Scintilla's history.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_SETLEXER, static_cast<long>(lexer_ ? SCLEX_CONTAINER : SCLEX_NULL));
}

void MleWidget::setNotifier(Notifier notifier) { notifier_ = std::move(notifier); }

// ------------------------------------------------------------------ changes

void MleWidget::onModified(int position, int type, const char*, int length, int, int, int, int, int, int)
{
    // The same text moving into another document is no change of it.
    if (replacingDocument_)
        return;
    if (type & SC_MOD_BEFOREINSERT)
        beforeInsert(position, length);
    else if (type & SC_MOD_BEFOREDELETE)
        beforeDelete(position, length);
}

void MleWidget::ensureOperation()
{
    if (operationDepth_ > 0)
        return;
    beginOperation(WM_CHAR);
    implicitOperation_ = true;
    QMetaObject::invokeMethod(this, &MleWidget::endImplicitOperation, Qt::QueuedConnection);
}

void MleWidget::beforeInsert(long position, long length)
{
    if (pieceEdit_ > 0) {
        lineIndex_.beforeInsert(position, length);
        lineBreaks_.beforeInsert(position, length);
        return;
    }
    ensureOperation();
    noteTouched(position, length, 0);
    lineIndex_.beforeInsert(position, length);
    undo_.recordInsert(lineBreaks_.textOffsetOf(position), length);
    lineBreaks_.beforeInsert(position, length);
    changed_ = true;
    textChangedInOperation_ = true;
}

void MleWidget::beforeDelete(long position, long length)
{
    if (pieceEdit_ == 0) {
        ensureOperation();
        noteTouched(position, 0, length);
    }
    lineBreaks_.settle();
    if (pieceEdit_ == 0 && undo_.recording()) {
        // A change-all records hundreds of thousands of these: the bytes are
        // read where they lie, and copied only to leave soft breaks out.
        const auto* bytes = reinterpret_cast<const char*>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
        std::vector<LineBreak> breaks = lineBreaks_.breaksBetween(position, position + length);
        std::string text;
        std::string_view deleted(bytes, static_cast<std::size_t>(length));
        if (lineBreaks_.softBreaksBefore(position + length) != lineBreaks_.softBreaksBefore(position)) {
            text = bytesWithoutSoftBreaks(position, length);
            deleted = text;
            breaks.erase(std::remove(breaks.begin(), breaks.end(), LineBreak::Soft), breaks.end());
        }
        undo_.recordDelete(lineBreaks_.textOffsetOf(position), deleted, std::move(breaks), lineBreaks_.style());
    }
    lineBreaks_.beforeDelete(position, length);
    lineIndex_.beforeDelete(position, length);
    if (position == 0 && length == documentLength())
        transfer_.textEmptied();
    if (pieceEdit_ > 0)
        return;
    changed_ = true;
    textChangedInOperation_ = true;
}

// The bytes of a deletion that crosses soft breaks, copied once: a whole
// text of long lines goes into the undo step without passing through
// further copies of its own size.
std::string MleWidget::bytesWithoutSoftBreaks(long position, long length) const
{
    const auto* bytes =
        reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
    const std::vector<long>& soft = lineBreaks_.softBreaks();
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    long from = position;
    for (auto it = std::lower_bound(soft.begin(), soft.end(), position);
         it != soft.end() && *it < position + length; ++it) {
        text.append(bytes + (from - position), static_cast<std::size_t>(*it - from));
        from = *it + 1;
    }
    text.append(bytes + (from - position), static_cast<std::size_t>(position + length - from));
    return text;
}

// The stretch of text an operation changed, kept in step with its later
// changes, so that its end can look at the lines it made long.
void MleWidget::noteTouched(long position, long insertedLength, long deletedLength)
{
    if (!touched_) {
        touched_ = true;
        touchedFrom_ = position;
        touchedTo_ = position + insertedLength;
        return;
    }
    if (deletedLength > 0) {
        touchedFrom_ = touchedFrom_ > position ? std::max(position, touchedFrom_ - deletedLength) : touchedFrom_;
        touchedTo_ = touchedTo_ > position ? std::max(position, touchedTo_ - deletedLength) : touchedTo_;
        return;
    }
    if (touchedTo_ >= position)
        touchedTo_ += insertedLength;
    touchedFrom_ = std::min(touchedFrom_, position);
    touchedTo_ = std::max(touchedTo_, position + insertedLength);
}

void MleWidget::beginOperation(ULONG message)
{
    if (message != MLM_IMPORT)
        endImportRun();
    if (implicitOperation_ && operationDepth_ == 1)
        endImplicitOperation();
    if (operationDepth_++ == 0) {
        textChangedInOperation_ = false;
        touched_ = false;
        operationMessage_ = message;
        undo_.beginOperation(message);
    }
}

void MleWidget::endOperation()
{
    if (--operationDepth_ > 0)
        return;
    lineBreaks_.settle();
    if (touched_)
        cutLongLines();
    undo_.endOperation();
    implicitOperation_ = false;
    if (textChangedInOperation_ && font_.strikeOut())
        applyStrikeOut();
    if (textChangedInOperation_ && lineNumbers_)
        updateLineNumberWidth(false);
    if (textChangedInOperation_ && notifier_) {
        textChangedInOperation_ = false;
        if (importRun_)
            changeHeld_ = true;
        else
            notifier_(MLN_CHANGE, 0);
    }
    tellRefused();
}

// A file comes in thousands of imports; its owner hears of the change once.
ULONG MleWidget::importText(IPT* point, ULONG count)
{
    if (!importRun_) {
        importRun_ = true;
        QMetaObject::invokeMethod(this, &MleWidget::endImportRun, Qt::QueuedConnection);
    }
    return transfer_.importText(*this, point, count);
}

void MleWidget::endImportRun()
{
    undo_.closeToImports();
    if (!importRun_)
        return;
    importRun_ = false;
    if (changeHeld_ && notifier_) {
        changeHeld_ = false;
        notifier_(MLN_CHANGE, 0);
    }
    changeHeld_ = false;
}

// A change that no message or event handler of ours brought (an input method,
// Scintilla's own drag and drop) is an operation of its own that ends when
// control returns to the event loop.
void MleWidget::endImplicitOperation()
{
    if (implicitOperation_ && operationDepth_ == 1)
        endOperation();
}

// ------------------------------------------------------------------ text

IPT MleWidget::queryTextLength() { return static_cast<IPT>(lineIndex_.textLength()); }

LONG MleWidget::queryLineCount() const
{
    return static_cast<LONG>(SendScintilla(SCI_GETLINECOUNT) - lineBreaks_.softBreakCount());
}

long MleWidget::positionOfIpt(IPT ipt) { return lineIndex_.positionOfIpt(ipt); }

IPT MleWidget::iptOfPosition(long position) { return static_cast<IPT>(lineIndex_.iptOfPosition(position)); }

long MleWidget::caretPosition() const { return SendScintilla(SCI_GETCURRENTPOS); }

long MleWidget::documentLength() const { return SendScintilla(SCI_GETLENGTH); }

QByteArray MleWidget::bytesOf(long start, long end) const
{
    start = std::clamp(start, 0L, documentLength());
    end = std::clamp(end, start, documentLength());
    QByteArray bytes(static_cast<qsizetype>(end - start + 1), '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    // Soft breaks are no part of the text.
    const std::vector<long>& soft = lineBreaks_.softBreaks();
    const auto last = std::lower_bound(soft.begin(), soft.end(), end);
    for (auto it = last; it != soft.begin() && *(it - 1) >= start;) {
        --it;
        bytes.remove(static_cast<qsizetype>(*it - start), 1);
    }
    return bytes;
}

void MleWidget::replaceRange(long start, long end, const QByteArray& bytes)
{
    replaceRange(start, end, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void MleWidget::replaceRange(long start, long end, const char* bytes, std::size_t length)
{
    Writable writable(*this);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(length), bytes);
}


ULONG MleWidget::insertText(const char* text)
{
    if (!text) {
        qWarning("MLM_INSERT without text");
        return 0;
    }
    const QByteArray bytes = ConvertLineBreaks(text, std::strlen(text), "\n");
    Operation operation(*this, MLM_INSERT);
    if (refusesText(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return 0;
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    replaceRange(start, end, bytes);
    const long after = start + static_cast<long>(bytes.size());
    SendScintilla(SCI_GOTOPOS, after);
    return static_cast<ULONG>(iptOfPosition(after) - iptOfPosition(start));
}

void MleWidget::replaceAllText(std::string_view bytes)
{
    {
        Operation operation(*this, MLM_INSERT);
        if (refusesText(bytes.data(), bytes.size()))
            return;
        replaceRange(0, documentLength(), QByteArray());
        transfer_.insertIncoming(*this, 0, bytes.data(), bytes.size());
        SendScintilla(SCI_GOTOPOS, 0L);
    }
    undo_.reset();
}

// The old text goes into the undo step, and Scintilla frees its room before
// the new text's room is asked for: at no time are there two texts besides
// the one the step keeps.
void MleWidget::replaceByImport(ULONG bytes)
{
    const bool hadText = documentLength() > 0;
    {
        Operation operation(*this, MLM_IMPORT);
        replaceRange(0, documentLength(), "", 0);
        SendScintilla(SCI_GOTOPOS, 0L);
    }
    if (hadText)
        undo_.openToImports();
    transfer_.expectImport(*this, bytes);
}

QByteArray MleWidget::allText() { return MleTransfer::textOut(*this, 0, documentLength()); }

// ------------------------------------------------------------------ selection

bool MleWidget::hasSelection() const { return SendScintilla(SCI_GETSELECTIONEMPTY) == 0; }

QByteArray MleWidget::selectedBytes() const
{
    return bytesOf(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
}

BOOL MleWidget::setSelection(IPT anchor, IPT cursor)
{
    const long anchorPosition = positionOfIpt(anchor);
    const long caret = positionOfIpt(cursor);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchorPosition), caret);
    return TRUE;
}

// MLFQS_MINMAXSEL packs both ends into 16-bit halves, as the message always
// has; the other modes return full insertion points.
ULONG MleWidget::querySelection(USHORT mode)
{
    const IPT anchor = iptOfPosition(SendScintilla(SCI_GETANCHOR));
    const IPT cursor = iptOfPosition(caretPosition());
    switch (mode) {
    case MLFQS_MINSEL:
        return static_cast<ULONG>(std::min(anchor, cursor));
    case MLFQS_MAXSEL:
        return static_cast<ULONG>(std::max(anchor, cursor));
    case MLFQS_ANCHORSEL:
        return static_cast<ULONG>(anchor);
    case MLFQS_CURSORSEL:
        return static_cast<ULONG>(cursor);
    default:
        return MAKELONG(static_cast<USHORT>(std::min(anchor, cursor)), static_cast<USHORT>(std::max(anchor, cursor)));
    }
}

// At most 255 bytes and a NUL, line breaks written as they go out, cut
// before a character or line break that does not fit.
ULONG MleWidget::querySelectedText(char* buffer)
{
    if (!buffer) {
        qWarning("MLM_QUERYSELTEXT without a buffer");
        return 0;
    }
    long end = 0;
    const long written = MleTransfer::writeOut(*this, SendScintilla(SCI_GETSELECTIONSTART),
                                               SendScintilla(SCI_GETSELECTIONEND), buffer, kSelectedTextLimit, &end);
    buffer[written] = '\0';
    return static_cast<ULONG>(written);
}

// ------------------------------------------------------------------ clipboard

BOOL MleWidget::copySelection()
{
    if (!hasSelection())
        return FALSE;
    PutBytesOnClipboard(selectedBytes());
    return TRUE;
}

BOOL MleWidget::cutSelection()
{
    if (!copySelection())
        return FALSE;
    Operation operation(*this, MLM_CUT);
    replaceRange(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND), QByteArray());
    return TRUE;
}

BOOL MleWidget::pasteClipboard()
{
    QByteArray bytes;
    if (!BytesFromClipboard(bytes))
        return FALSE;
    const QByteArray converted = ConvertLineBreaks(bytes.constData(), static_cast<std::size_t>(bytes.size()), "\n");
    Operation operation(*this, MLM_PASTE);
    if (refusesText(converted.constData(), static_cast<std::size_t>(converted.size())))
        return FALSE;
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    replaceRange(start, SendScintilla(SCI_GETSELECTIONEND), converted);
    SendScintilla(SCI_GOTOPOS, start + static_cast<long>(converted.size()));
    return TRUE;
}

BOOL MleWidget::clearSelection()
{
    if (!hasSelection())
        return FALSE;
    Operation operation(*this, MLM_CLEAR);
    replaceRange(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND), QByteArray());
    return TRUE;
}

// ------------------------------------------------------------------ undo

BOOL MleWidget::undoStep()
{
    bool undone = false;
    {
        Operation operation(*this, MLM_UNDO);
        undone = undo_.undo(*this);
    }
    const USHORT step = HIUSHORT(undo_.query());
    if (undone && (step == MLM_SETTEXTCOLOR || step == MLM_SETBACKCOLOR) && notifier_)
        notifier_(MLN_UNDOCOLOR, 0);
    return undone ? TRUE : FALSE;
}

void MleWidget::insertBytes(long offset, std::string_view bytes, const std::vector<LineBreak>& breaks,
                            LineBreak style)
{
    // A text replaced whole may have brought another style; the old text's
    // breaks that were in its style come back as they were.
    if (queryLineCount() == 1 && bytes.find('\n') != std::string_view::npos)
        lineBreaks_.setStyle(style);
    const long position = lineBreaks_.positionOfTextOffset(offset);
    const long firstLine = SendScintilla(SCI_LINEFROMPOSITION, position);
    replaceRange(position, position, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!breaks.empty())
        lineBreaks_.markInserted(firstLine, breaks);
}

void MleWidget::deleteBytes(long offset, long length)
{
    replaceRange(lineBreaks_.positionOfTextOffset(offset), lineBreaks_.positionOfTextOffset(offset + length),
                 QByteArray());
}

void MleWidget::applyColor(ULONG message, LONG color)
{
    (message == MLM_SETTEXTCOLOR ? textColor_ : backColor_) = color;
    applyColors();
}

void MleWidget::placeCaretAfterUndo(long offset) { SendScintilla(SCI_GOTOPOS, lineBreaks_.positionOfTextOffset(offset)); }

// ------------------------------------------------------------------ appearance

BOOL MleWidget::setTextColor(LONG color)
{
    if (GpiQueryRGBColorOfIndex(color) == CLR_ERROR) {
        qWarning("MLM_SETTEXTCOLOR: %d is no colour index", static_cast<int>(color));
        return FALSE;
    }
    Operation operation(*this, MLM_SETTEXTCOLOR);
    undo_.recordColor(MLM_SETTEXTCOLOR, textColor_, color);
    applyColor(MLM_SETTEXTCOLOR, color);
    return TRUE;
}

BOOL MleWidget::setBackColor(LONG color)
{
    if (GpiQueryRGBColorOfIndex(color) == CLR_ERROR) {
        qWarning("MLM_SETBACKCOLOR: %d is no colour index", static_cast<int>(color));
        return FALSE;
    }
    Operation operation(*this, MLM_SETBACKCOLOR);
    undo_.recordColor(MLM_SETBACKCOLOR, backColor_, color);
    applyColor(MLM_SETBACKCOLOR, color);
    return TRUE;
}

// The selection is drawn inverted, as the control always drew it, so it stays
// readable in every pair of colours.
void MleWidget::applyColors()
{
    const long text = ScintillaColor(textColor_);
    const long back = ScintillaColor(backColor_);
    // QScintilla gives the text its own colours again whenever the control
    // is enabled (a modal dialog disables it meanwhile); those are set too.
    setColor(QColor::fromRgb(static_cast<QRgb>(GpiQueryRGBColorOfIndex(textColor_))));
    setPaper(QColor::fromRgb(static_cast<QRgb>(GpiQueryRGBColorOfIndex(backColor_))));
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_DEFAULT), text);
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), back);
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_SETCARETFORE, static_cast<unsigned long>(text));
    SendScintilla(SCI_SETSELFORE, 1UL, back);
    SendScintilla(SCI_SETSELBACK, 1UL, text);
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(kStrikeIndicator), text);
    applyHighlightColors();
    viewport()->update();
}

BOOL MleWidget::setFontAttributes(const FATTRS& attributes)
{
    font_ = FontFromAttributes(attributes, font_);
    resolveFamily();
    applyFont();
    return TRUE;
}

// The control reports the face it shows: a generic name ("monospace") or one
// that is not installed becomes the family fontconfig draws in its place.
void MleWidget::resolveFamily()
{
    const QString family = PlainFamilyName(font_.family());
    if (IsGenericFamily(family) || InstalledFamily(family).isEmpty())
        font_.setFamily(PlainFamilyName(QFontInfo(font_).family()));
}

FATTRS MleWidget::fontAttributes() const { return AttributesFromFont(font_); }

// Scintilla sizes fonts in points; the em size in pixels is what the control keeps.
void MleWidget::applyFont()
{
    const double points = EmPixelsOfFont(font_) * 72.0 / std::max(1, logicalDpiY());
    const QByteArray family = font_.family().toUtf8();
    // A style chosen by name ("ExtraLight") reaches Scintilla as the weight
    // and slant fontconfig gives it.
    SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(STYLE_DEFAULT), family.constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(STYLE_DEFAULT),
                  static_cast<long>(std::lround(points * static_cast<double>(SC_FONT_SIZE_MULTIPLIER))));
    SendScintilla(SCI_STYLESETWEIGHT, static_cast<unsigned long>(STYLE_DEFAULT), static_cast<long>(ResolvedWeight(font_)));
    SendScintilla(SCI_STYLESETITALIC, static_cast<unsigned long>(STYLE_DEFAULT), ResolvedItalic(font_) ? 1L : 0L);
    SendScintilla(SCI_STYLESETUNDERLINE, static_cast<unsigned long>(STYLE_DEFAULT), font_.underline() ? 1L : 0L);
    // FIXME: hollow glyphs (FATTR_SEL_OUTLINE) have no Scintilla counterpart;
    // the text is drawn solid.
    applyColors();
    applyStrikeOut();
    updateLineNumberWidth(true);
}

// Scintilla styles have no strike-out; an indicator over the whole text
// draws it, laid again after every change so that new text has it too.
void MleWidget::applyStrikeOut()
{
    const long length = documentLength();
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kStrikeIndicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, length);
    if (font_.strikeOut())
        SendScintilla(SCI_INDICATORFILLRANGE, 0UL, length);
}

void MleWidget::disableRefresh()
{
    if (refreshDisabled_++ == 0)
        setUpdatesEnabled(false);
}

void MleWidget::enableRefresh()
{
    if (refreshDisabled_ == 0)
        return;
    if (--refreshDisabled_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

BOOL MleWidget::search(ULONG flags, MLE_SEARCHDATA& data)
{
    if ((flags & MLFSEARCH_CHANGEALL) && data.pchReplace && data.cchReplace > 0) {
        Operation operation(*this, MLM_SEARCH);
        if (refusesText(data.pchReplace, static_cast<std::size_t>(data.cchReplace)))
            return FALSE;
    }
    return MleSearch(*this).run(flags, data);
}

// ------------------------------------------------------------------ input

bool MleWidget::event(QEvent* event)
{
    // Qt offers a key to the window's shortcuts first unless a widget claims it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (MleClaimsShortcut(*keyEvent, *this) && !(ignoreTab_ && keyEvent->key() == Qt::Key_Tab)) {
            keyEvent->accept();
            return true;
        }
        keyEvent->ignore();
        return QAbstractScrollArea::event(event);
    }
    return QsciScintilla::event(event);
}

void MleWidget::keyPressEvent(QKeyEvent* event) { handleKeyAction(event); }

void MleWidget::handleKeyAction(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    switch (ClassifyMleKey(*event, *this)) {
    case MleKeyAction::Undo:
        if (!readOnly_)
            undoStep();
        break;
    case MleKeyAction::Redo:
        if (!readOnly_ && LOUSHORT(queryUndo()) == 2)
            undoStep();
        break;
    case MleKeyAction::Cut:
        if (!readOnly_)
            cutSelection();
        break;
    case MleKeyAction::Copy:
        copySelection();
        break;
    case MleKeyAction::Paste:
        if (!readOnly_)
            pasteClipboard();
        break;
    case MleKeyAction::Editor:
        if (tab && ignoreTab_) {
            event->ignore();
            return;
        }
        if (moveToLineEdge(event) || moveByWord(event))
            break;
        {
            Operation operation(*this, WM_CHAR);
            // Refused before Scintilla takes the selection away for it.
            if (refusesText(event->text())) {
                event->accept();
                return;
            }
            stepOverSoftBreak(event);
            QsciScintilla::keyPressEvent(event);
        }
        return;
    case MleKeyAction::Pass:
        event->ignore();
        return;
    }
    event->accept();
}

// A soft break is no character: Delete at the end of a piece deletes the
// first character of the next, Backspace at the start of a piece the last of
// the one before, and the arrows cross it together with that character.
void MleWidget::stepOverSoftBreak(const QKeyEvent* event)
{
    if (lineBreaks_.softBreakCount() == 0 || hasSelection())
        return;
    const long caret = caretPosition();
    const int key = event->key();
    if ((key == Qt::Key_Delete || key == Qt::Key_Right) && lineBreaks_.isSoftBreak(caret))
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret + 1));
    else if ((key == Qt::Key_Backspace || key == Qt::Key_Left) && caret > 0 && lineBreaks_.isSoftBreak(caret - 1))
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret - 1));
}

// Home and End on a line held in pieces go to the line's own start and end,
// as they do on a wrapped line; Home first to the end of the indentation,
// then to the start, as on any line.
bool MleWidget::moveToLineEdge(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key != Qt::Key_Home && key != Qt::Key_End) || (modifiers & ~Qt::ShiftModifier) ||
        lineBreaks_.softBreakCount() == 0)
        return false;
    const long caret = caretPosition();
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long first = lineBreaks_.firstPieceOf(line);
    const long last = lineBreaks_.lastPieceOf(line);
    if (first == last)
        return false;
    long target = SendScintilla(SCI_GETLINEENDPOSITION, last);
    if (key == Qt::Key_Home) {
        const long indentEnd = SendScintilla(SCI_GETLINEINDENTPOSITION, first);
        target = caret == indentEnd ? SendScintilla(SCI_POSITIONFROMLINE, first) : indentEnd;
    }
    const long anchor = (modifiers & Qt::ShiftModifier) ? SendScintilla(SCI_GETANCHOR) : target;
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), target);
    SendScintilla(SCI_CHOOSECARETX);
    return true;
}

bool MleWidget::focusNextPrevChild(bool next)
{
    if (ignoreTab_)
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QsciScintilla::focusNextPrevChild(next);
}

void MleWidget::inputMethodEvent(QInputMethodEvent* event)
{
    Operation operation(*this, WM_CHAR);
    if (refusesText(event->commitString())) {
        event->accept();
        return;
    }
    QsciScintilla::inputMethodEvent(event);
}

// The middle button pastes the X selection, and a drag that moves text
// inside the control deletes it while the mouse moves and inserts it at the
// drop, which Qt delivers inside that move.
void MleWidget::mousePressEvent(QMouseEvent* event)
{
    const bool tripleClick = isTripleClick(event);
    doubleClickTime_.invalidate();
    {
        Operation operation(*this, MLM_PASTE);
        if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
            refusesText(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
            event->accept();
            return;
        }
        QsciScintilla::mousePressEvent(event);
    }
    if (tripleClick && lineBreaks_.softBreakCount() > 0)
        widenLineSelection();
}

void MleWidget::mouseMoveEvent(QMouseEvent* event)
{
    Operation operation(*this, MLM_PASTE);
    QsciScintilla::mouseMoveEvent(event);
}

void MleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Operation operation(*this, MLM_PASTE);
    QsciScintilla::mouseReleaseEvent(event);
}

void MleWidget::dropEvent(QDropEvent* event)
{
    Operation operation(*this, MLM_PASTE);
    if (event->mimeData() && refusesText(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QsciScintilla::dropEvent(event);
}

// Ctrl and the wheel would zoom; the control has one font size, set by MLM_SETFONT.
void MleWidget::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QsciScintilla::wheelEvent(event);
}

void MleWidget::paintEvent(QPaintEvent* event)
{
    QsciScintilla::paintEvent(event);
    if (lineBreaks_.softBreakCount() > 0)
        PaintContinuationMarks(*this, lineBreaks_, QColor::fromRgb(static_cast<QRgb>(GpiQueryRGBColorOfIndex(textColor_))),
                               QColor::fromRgb(static_cast<QRgb>(GpiQueryRGBColorOfIndex(backColor_))));
}

// Scintilla hands text it gives away itself (a drag, the X selection) over
// as its bytes, soft breaks and all; it is always the selection, which goes
// out as the text has it.
QMimeData* MleWidget::toMimeData(const QByteArray& text, bool rectangular) const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    if (lineBreaks_.softBreaksBefore(end) == lineBreaks_.softBreaksBefore(start) || end - start != text.size())
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(selectedBytes(), rectangular);
}

void MleWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

QMenu* MleWidget::createContextMenu()
{
    auto* menu = new QMenu(this);
    const ULONG undoState = queryUndo();
    QAction* undo = menu->addAction(LOUSHORT(undoState) == 2 ? tr("&Redo") : tr("&Undo"), this, [this] {
        undoStep();
    });
    undo->setEnabled(LOUSHORT(undoState) != 0 && !readOnly_);
    menu->addSeparator();
    const bool selection = hasSelection();
    menu->addAction(tr("Cu&t"), this, [this] { cutSelection(); })->setEnabled(selection && !readOnly_);
    menu->addAction(tr("&Copy"), this, [this] { copySelection(); })->setEnabled(selection);
    menu->addAction(tr("&Paste"), this, [this] { pasteClipboard(); })->setEnabled(ClipboardHasText() && !readOnly_);
    menu->addAction(tr("&Delete"), this, [this] { clearSelection(); })->setEnabled(selection && !readOnly_);
    menu->addSeparator();
    menu->addAction(tr("Select &All"), this, [this] { SendScintilla(SCI_SELECTALL); })
        ->setEnabled(documentLength() > 0);
    return menu;
}

}  // namespace pm
