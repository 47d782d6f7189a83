/*
 * Line breaks are rewritten in one pass over the bytes; a copy goes to the clipboard as exact
 * bytes and as text, and reading prefers the bytes.
 */
#include "mle/mle_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace pm {

namespace {
const QString kBytesMimeType = QStringLiteral("application/x-pm-mle-bytes");
}

QByteArray ConvertLineBreaks(const char* text, std::size_t length, const QByteArray& lineEnd)
{
    // The control's own text and most text of other Linux programs has LF
    // breaks alone: that is one copy, not a look at every byte.
    if (lineEnd == "\n" && !std::memchr(text, '\r', length))
        return QByteArray(text, static_cast<qsizetype>(length));
    QByteArray converted;
    converted.reserve(static_cast<qsizetype>(length));
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = text[i];
        if (byte == '\r') {
            // The LF of a pair is skipped so that the pair gives one lineEnd: "a\r\n\rb" with "\n"
            // becomes "a\n\nb". A CR in the last byte counts as a whole break.
            if (i + 1 < length && text[i + 1] == '\n')
                ++i;
            converted.append(lineEnd);
        } else if (byte == '\n') {
            converted.append(lineEnd);
        } else {
            converted.append(byte);
        }
    }
    return converted;
}

void PutBytesOnClipboard(const QByteArray& bytes)
{
    // setMimeData hands this object to the clipboard, which then owns it.
    auto* mime = new QMimeData;
    mime->setData(kBytesMimeType, bytes);
    const QByteArray lines = ConvertLineBreaks(bytes.constData(), static_cast<std::size_t>(bytes.size()), "\n");
    mime->setText(QString::fromUtf8(lines));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool BytesFromClipboard(QByteArray& bytes)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    // Asked before the text, where fromUtf8 has replaced invalid bytes for good.
    if (mime->hasFormat(kBytesMimeType)) {
        bytes = mime->data(kBytesMimeType);
        return true;
    }
    if (!mime->hasText())
        return false;
    // Line breaks stay as the text has them, so a CR can reach the caller.
    bytes = mime->text().toUtf8();
    return true;
}

bool ClipboardHasText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && (mime->hasFormat(kBytesMimeType) || mime->hasText());
}

}  // namespace pm
