/*
 * Copies a range of the document without its soft breaks and notes the offset where each was left
 * out, so that offsets can be turned back into positions. The storage belongs to the caller: it
 * must outlive this object, and giving it to another reader replaces the bytes seen here.
 */
#include "mle/mle_joined_text.h"

#include "mle/mle_widget.h"

#include <algorithm>

namespace pm {

namespace {
using Sci = QsciScintillaBase;
}

JoinedText::JoinedText(MleWidget& widget, long from, long to, std::string& storage) : from_(from), storage_(storage)
{
    storage_.clear();
    if (to <= from)
        return;
    const auto* bytes = reinterpret_cast<const char*>(
        widget.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    if (!bytes)
        return;
    storage_.reserve(static_cast<std::size_t>(to - from));
    const std::vector<long>& soft = widget.lineBreaks().softBreaks();
    long copied = from;
    // With soft breaks at 13 and 17, the range [10, 20) is copied as 10-12, 14-16 and 18-19, and
    // the noted offsets are 3 and 6.
    for (auto it = std::lower_bound(soft.begin(), soft.end(), from); it != soft.end() && *it < to; ++it) {
        storage_.append(bytes + (copied - from), static_cast<std::size_t>(*it - copied));
        softOffsets_.push_back(storage_.size());
        copied = *it + 1;
    }
    storage_.append(bytes + (copied - from), static_cast<std::size_t>(to - copied));
}

long JoinedText::startPosition(std::size_t offset) const
{
    // Counts a break at the offset itself, which endPosition() does not: in that example offset 3
    // starts at 14 but ends at 13.
    const auto before = std::upper_bound(softOffsets_.begin(), softOffsets_.end(), offset) - softOffsets_.begin();
    return from_ + static_cast<long>(offset) + static_cast<long>(before);
}

long JoinedText::endPosition(std::size_t offset) const
{
    const auto before = std::lower_bound(softOffsets_.begin(), softOffsets_.end(), offset) - softOffsets_.begin();
    return from_ + static_cast<long>(offset) + static_cast<long>(before);
}

long CharacterStartAt(MleWidget& widget, long position)
{
    if (position <= 0 || position >= widget.documentLength())
        return std::clamp(position, 0L, widget.documentLength());
    // Asking from one byte further on returns a position that is already a character's start
    // unchanged.
    return std::min(position, widget.SendScintilla(Sci::SCI_POSITIONBEFORE, position + 1));
}

}  // namespace pm
