// The widget behind WC_MLE: a QScintilla editor with the behaviour of the
// multi-line edit control. Its public operations are the MLM_ messages, in
// insertion points (see mle_line_index.h); the window procedure (mle_proc.cpp)
// only unpacks message parameters.
//
// Every change of the text, whoever makes it, passes through Scintilla's
// before-insert and before-delete notifications: they set the changed mark,
// keep the insertion-point index right and feed the undo step. Changes are
// grouped into operations (one message, one key press, one drop); at the end
// of an operation that changed the text the owner hears MLN_CHANGE.
#pragma once

#include "mle/mle_line_breaks.h"
#include "mle/mle_line_index.h"
#include "mle/mle_transfer.h"
#include "mle/mle_undo.h"

#include "pm/gpi.h"
#include "pm/mle.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>

#include <functional>
#include <string_view>

class QMenu;

namespace pm {

class MleRexxLexer;

class MleWidget : public QsciScintilla, private MleEditTarget {
    Q_OBJECT

public:
    // detail: the code point of MLN_CHARREFUSED, 0 for the others.
    using Notifier = std::function<void(USHORT code, ULONG detail)>;

    explicit MleWidget(ULONG style, QWidget* parent = nullptr);
    ~MleWidget() override;

    // Receives MLN_ notification codes.
    void setNotifier(Notifier notifier);

    // Changes made while an Operation lives form one undo step named by its
    // message. Operations nest; the outermost one counts.
    class Operation {
    public:
        Operation(MleWidget& widget, ULONG message);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        MleWidget& widget_;
    };

    // The MLM_ operations.
    BOOL queryChanged() const { return changed_ ? TRUE : FALSE; }
    void setChanged(bool changed) { changed_ = changed; }
    IPT queryTextLength();
    LONG queryLineCount() const;
    void setImportExport(char* buffer, ULONG size) { transfer_.setBuffer(buffer, size); }
    void expectImport(ULONG bytes) { transfer_.expectImport(*this, bytes); }
    void replaceByImport(ULONG bytes);
    ULONG importText(IPT* point, ULONG count);
    ULONG exportText(IPT* point, ULONG* count) { return transfer_.exportText(*this, point, count); }
    ULONG insertText(const char* text);
    BOOL setSelection(IPT anchor, IPT cursor);
    ULONG querySelection(USHORT mode);
    ULONG querySelectedText(char* buffer);
    BOOL cutSelection();
    BOOL copySelection();
    BOOL pasteClipboard();
    BOOL clearSelection();
    BOOL undoStep();
    ULONG queryUndo() const { return undo_.query(); }
    void resetUndo() { undo_.reset(); }
    void reserveUndoDeletions(std::size_t bytes) { undo_.reserveDeletions(bytes); }
    BOOL setTextColor(LONG color);
    BOOL setBackColor(LONG color);
    LONG textColor() const { return textColor_; }
    LONG backColor() const { return backColor_; }
    BOOL setFontAttributes(const FATTRS& attributes);
    FATTRS fontAttributes() const;
    void disableRefresh();
    void enableRefresh();
    BOOL search(ULONG flags, MLE_SEARCHDATA& data);
    // How the text is shown (mle_view_options.cpp).
    BOOL setHighlighting(ULONG language);
    ULONG highlighting() const { return lexer_ ? MLHL_REXX : MLHL_NONE; }
    void setLineNumbers(bool shown);
    bool lineNumbers() const { return lineNumbers_; }

    // The code page of the text on the disk (mle_code_page.cpp).
    BOOL setCodePage(ULONG codePage);
    ULONG codePage() const { return codePage_; }
    BOOL setImportCodePage(ULONG codePage);
    ULONG importCodePage() const { return importCodePage_; }
    // True, and the owner told at the end of the operation, when text about
    // to come in holds a character that the code page has no byte for.
    bool refusesText(const char* utf8, std::size_t length);
    bool refusesText(const QString& text);
    // A run of imports tells its owner of the change once, when the run ends:
    // at any other message, any other change, or when control returns to the
    // event loop.
    void endImportRun();

    // The whole text as the window text.
    void replaceAllText(std::string_view bytes);
    QByteArray allText();

    // Byte-level access for the transfer and the search.
    long positionOfIpt(IPT ipt);
    IPT iptOfPosition(long position);
    long caretPosition() const;
    long documentLength() const;
    QByteArray bytesOf(long start, long end) const;
    void replaceRange(long start, long end, const QByteArray& bytes);
    void replaceRange(long start, long end, const char* bytes, std::size_t length);
    MleLineBreaks& lineBreaks() { return lineBreaks_; }
    const MleLineBreaks& lineBreaks() const { return lineBreaks_; }

    // The context menu, built for the current state; the caller owns it.
    QMenu* createContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    bool focusNextPrevChild(bool next) override;

private:
    void configure(ULONG style);
    void noteRefused(char32_t character);
    void tellRefused();
    void onModified(int position, int type, const char* text, int length, int, int, int, int, int, int);
    void beforeInsert(long position, long length);
    void beforeDelete(long position, long length);
    void ensureOperation();
    std::string bytesWithoutSoftBreaks(long position, long length) const;
    void noteTouched(long position, long insertedLength, long deletedLength);
    // Cuts the lines the operation made longer than a piece (mle_pieces.cpp).
    void cutLongLines();
    void cutLine(long line);
    void dropEmptyPieces();
    void beginOperation(ULONG message);
    void endOperation();
    void endImplicitOperation();
    void applyColors();
    void configureDocument();
    void replaceDocument(long options);
    void applyHighlightColors();
    void updateLineNumberWidth(bool force);
    void numberPiecedLines();
    void applyFont();
    void applyStrikeOut();
    void resolveFamily();
    void handleKeyAction(QKeyEvent* event);
    void stepOverSoftBreak(const QKeyEvent* event);
    bool moveToLineEdge(const QKeyEvent* event);
    // Words and lines across piece boundaries (mle_piece_words.cpp).
    bool moveByWord(const QKeyEvent* event);
    bool softBreakInRun(long position) const;
    void widenWordSelection();
    void widenLineSelection();
    bool isTripleClick(const QMouseEvent* event) const;
    // Scintilla's read-only flag refuses every change; the read-only style
    // only keeps the user from typing, so the messages lift it meanwhile.
    class Writable;
    bool hasSelection() const;
    QByteArray selectedBytes() const;

    // MleEditTarget: how the undo step is applied.
    void insertBytes(long position, std::string_view bytes, const std::vector<LineBreak>& breaks,
                     LineBreak style) override;
    void deleteBytes(long position, long length) override;
    void applyColor(ULONG message, LONG color) override;
    void placeCaretAfterUndo(long position) override;

    MleLineIndex lineIndex_;
    MleLineBreaks lineBreaks_;
    MleUndo undo_;
    MleTransfer transfer_;
    Notifier notifier_;
    QFont font_;
    LONG textColor_ = CLR_BLACK;
    LONG backColor_ = CLR_WHITE;
    bool changed_ = false;
    bool readOnly_ = false;
    bool ignoreTab_ = false;
    int operationDepth_ = 0;
    bool implicitOperation_ = false;
    bool textChangedInOperation_ = false;
    int refreshDisabled_ = 0;
    bool importRun_ = false;
    bool changeHeld_ = false;
    // Cutting a line into pieces changes no text: while it runs, changes
    // touch neither the undo step nor the changed mark.
    int pieceEdit_ = 0;
    ULONG operationMessage_ = 0;
    bool touched_ = false;  // the text the operation changed lies within
    long touchedFrom_ = 0;
    long touchedTo_ = 0;
    MleRexxLexer* lexer_ = nullptr;  // highlighting is on while it exists
    bool replacingDocument_ = false;
    bool lineNumbers_ = false;
    int lineNumberDigits_ = 0;
    bool numbersAsText_ = false;  // the margin shows texts set for the lines on screen
    ULONG codePage_ = CP_UTF8;
    ULONG importCodePage_ = CP_UTF8;
    char32_t refused_ = 0;  // the first character refused in this operation
    QPoint doubleClickAt_;           // where and when the last double click was, to know a triple click
    QElapsedTimer doubleClickTime_;
};

}  // namespace pm
