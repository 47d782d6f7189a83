/*
 * Copies bytes between a caller's transfer buffer and the edit control, with the caller's
 * insertion point as the cursor. A call turns that point into a byte position, works in bytes, and
 * turns the end position back into an insertion point for the next chunk. The buffer is borrowed:
 * it has to be set before a transfer and stay alive until it is replaced.
 */
#include "mle_transfer.h"

#include "mle_widget.h"

#include "pm/mle.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace pm {

namespace {
using Sci = QsciScintillaBase;
}

void MleTransfer::setBuffer(char* buffer, ULONG size)
{
    buffer_ = buffer;
    // A null buffer forces the size to 0, so the two fields cannot disagree.
    size_ = buffer ? size : 0;
}

ULONG MleTransfer::importText(MleWidget& widget, IPT* point, ULONG count)
{
    if (!point || !buffer_) {
        qWarning("MLM_IMPORT without an insertion point or transfer buffer");
        return 0;
    }
    count = std::min(count, size_);
    if (count == 0)
        return 0;
    MleWidget::Operation operation(widget, MLM_IMPORT);
    const long position = *point == -1 ? widget.caretPosition() : widget.positionOfIpt(*point);
    // fromRawData wraps the transfer buffer without copying it, so the buffer must not change
    // during this call.
    widget.replaceRange(position, position, QByteArray::fromRawData(buffer_, static_cast<qsizetype>(count)));
    const long end = position + static_cast<long>(count);
    adoptFirstLineEnd(widget, position, end);
    *point = widget.iptOfPosition(end);
    return count;
}

void MleTransfer::adoptFirstLineEnd(MleWidget& widget, long insertedFrom, long insertedTo)
{
    if (widget.SendScintilla(Sci::SCI_GETLINECOUNT) < 2)
        return;
    const long firstEnd = widget.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 0L);
    // The CR of a pair whose LF this chunk brought lies just before it.
    if (firstEnd < insertedFrom - 1 || firstEnd >= insertedTo)
        return;
    const QByteArray bytes = widget.bytesOf(firstEnd, std::min(firstEnd + 2, widget.documentLength()));
    if (bytes == "\r\n")
        widget.setLineEndStyle(Sci::SC_EOL_CRLF);
    else if (bytes.startsWith('\n'))
        widget.setLineEndStyle(Sci::SC_EOL_LF);
    else
        widget.setLineEndStyle(Sci::SC_EOL_CR);
}

ULONG MleTransfer::exportText(MleWidget& widget, IPT* point, ULONG* count)
{
    if (!point || !count || !buffer_) {
        qWarning("MLM_EXPORT without an export point, count or transfer buffer");
        return 0;
    }
    const long length = widget.documentLength();
    const long start = *point == -1 ? widget.caretPosition() : widget.positionOfIpt(*point);
    const long limit = static_cast<long>(std::min(*count, size_));
    if (start >= length || limit == 0)
        return 0;
    long end = std::min(length, start + limit);
    // Asking for the boundary before end + 1 keeps end when it already is one. If é fills bytes 4
    // and 5 and end is 5, the result is 4.
    if (end < length)
        end = widget.SendScintilla(Sci::SCI_POSITIONBEFORE, end + 1);  // back to a character boundary
    if (end <= start)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(
        widget.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // Copy before the next Scintilla call, since the range pointer is only good until then.
    std::memcpy(buffer_, bytes, static_cast<std::size_t>(end - start));
    const auto copied = static_cast<ULONG>(end - start);
    *point = widget.iptOfPosition(end);
    *count -= copied;
    return copied;
}

}  // namespace pm
