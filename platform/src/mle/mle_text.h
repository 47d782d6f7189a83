// Byte-level helpers of the multi-line edit control that need no editor.
#pragma once

#include <QByteArray>

#include <cstddef>

namespace pm {

// Every line break of text (CR LF, a lone CR, a lone LF) spelled as lineEnd;
// all other bytes stay as they are.
QByteArray ConvertLineBreaks(const char* text, std::size_t length, const QByteArray& lineEnd);

// The clipboard. The control's own copies carry their exact bytes beside the
// text, so invalid UTF-8 and NUL bytes survive a cut and paste inside the
// program; other programs get the text with LF line ends, as Linux programs
// expect.
void PutBytesOnClipboard(const QByteArray& bytes);
// The clipboard's text as bytes; false when it holds no text.
bool BytesFromClipboard(QByteArray& bytes);
bool ClipboardHasText();

}  // namespace pm
