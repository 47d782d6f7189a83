#include "controls/entryfield_limit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace pm {

namespace {

// QLineEdit runs its validator after every change, typed or set, and takes
// the text the validator leaves. The characters just before the cursor are
// those a change brought (the typed or pasted ones; for a text set by the
// program the cursor stands at its end), so they are the ones that go.
class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    void setLimit(int bytes) { bytes_ = bytes; }

    State validate(QString& input, int& position) const override
    {
        qsizetype excess = input.toUtf8().size() - bytes_;
        position = std::clamp<int>(position, 0, static_cast<int>(input.size()));
        while (excess > 0 && !input.isEmpty()) {
            int at = position > 0 ? position - 1 : static_cast<int>(input.size()) - 1;
            int count = 1;
            if (at > 0 && input[at].isLowSurrogate() && input[at - 1].isHighSurrogate()) {
                --at;
                count = 2;
            }
            excess -= input.mid(at, count).toUtf8().size();
            input.remove(at, count);
            if (position > at) position = at;
        }
        return Acceptable;
    }

private:
    int bytes_;
};

}  // namespace

void SetTextLimit(QLineEdit* edit, int bytes)
{
    // Each character is at least a byte: the limit also bounds the characters.
    edit->setMaxLength(bytes);
    auto* validator = const_cast<ByteLimitValidator*>(dynamic_cast<const ByteLimitValidator*>(edit->validator()));
    if (validator) {
        validator->setLimit(bytes);
    } else {
        validator = new ByteLimitValidator(bytes, edit);
        edit->setValidator(validator);
    }
    // A text over the new limit is cut as a text set by the program is.
    const QString text = edit->text();
    if (text.toUtf8().size() > bytes) {
        QString cut = text;
        int position = static_cast<int>(cut.size());
        validator->validate(cut, position);
        edit->setText(cut);
    }
}

}  // namespace pm
