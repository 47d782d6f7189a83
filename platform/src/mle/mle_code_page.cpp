// The code page the text is in on the disk. The control holds UTF-8 whatever
// the code page: search, copy and paste, the clipboard and the character
// count all work on characters, and only the import and the export turn them
// into the file's bytes (mle_transfer.cpp). A code page 850 document admits
// no character without a byte in 850: the text entry points refuse one before
// they change anything (Scintilla deletes a selection before it inserts what
// replaces it), and Scintilla's insert check refuses one on the ways in that
// no handler of ours sees (a drop, the X selection pasted with the middle
// button).
#include "mle/mle_widget.h"
#include "text/code_page.h"

namespace pm {

namespace {

bool Readable(ULONG codePage) { return codePage == CP_UTF8 || (codePage == CP_850 && Cp850Available()); }

}  // namespace

BOOL MleWidget::setCodePage(ULONG codePage)
{
    if (!Readable(codePage)) {
        qWarning("MLM_SETCODEPAGE: code page %u cannot be read", static_cast<unsigned>(codePage));
        return FALSE;
    }
    if (codePage == CP_850 && codePage_ != CP_850) {
        const auto* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
        if (text && FirstCharOutsideCp850(text, static_cast<std::size_t>(documentLength())) != 0)
            return FALSE;
    }
    // The undo step may hold text that code page 850 cannot: put back, it
    // would be a character the document cannot write.
    if (codePage == CP_850 && codePage_ != CP_850)
        undo_.reset();
    codePage_ = codePage;
    importCodePage_ = codePage;
    return TRUE;
}

BOOL MleWidget::setImportCodePage(ULONG codePage)
{
    if (!Readable(codePage)) {
        qWarning("MLM_SETIMPORTCP: code page %u cannot be read", static_cast<unsigned>(codePage));
        return FALSE;
    }
    importCodePage_ = codePage;
    return TRUE;
}

bool MleWidget::refusesText(const char* utf8, std::size_t length)
{
    if (codePage_ != CP_850)
        return false;
    const char32_t character = FirstCharOutsideCp850(utf8, length);
    if (character != 0)
        noteRefused(character);
    return character != 0;
}

bool MleWidget::refusesText(const QString& text)
{
    if (codePage_ != CP_850)
        return false;
    const char32_t character = FirstCharOutsideCp850(text);
    if (character != 0)
        noteRefused(character);
    return character != 0;
}

void MleWidget::noteRefused(char32_t character)
{
    if (refused_ == 0)
        refused_ = character;
    if (operationDepth_ == 0)
        tellRefused();
}

void MleWidget::tellRefused()
{
    if (refused_ == 0)
        return;
    const char32_t character = refused_;
    refused_ = 0;
    if (notifier_)
        notifier_(MLN_CHARREFUSED, static_cast<ULONG>(character));
}

}  // namespace pm
