// REXX highlighting on QScintilla's custom-lexer interface. Scintilla asks
// for the lines it is about to show (and, after an edit, from the edited line
// on); each line's end state is kept as Scintilla's line state, so styling
// resumes at any line without looking further back.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <vector>

namespace pm {

class MleRexxLexer : public QsciLexerCustom {
public:
    explicit MleRexxLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

private:
    void flush(long& pending);

    std::vector<unsigned char> styles_;  // kept for its capacity
};

}  // namespace pm
