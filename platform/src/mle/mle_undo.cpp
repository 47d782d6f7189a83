/*
 * Turns the insertions, deletions and colour changes reported between beginOperation and
 * endOperation into one undo step, and applies that step in reverse to a MleEditTarget. Records
 * gather in pending_; endOperation then merges them into step_ or lets them replace it. During
 * undo, the target's own edits must be reported back through the same record calls, since that is
 * the only source of the step that a redo will use.
 */
#include "mle/mle_undo.h"

#include "pm/mle.h"
#include "pm/win.h"

#include <utility>

namespace pm {

void MleUndo::beginOperation(ULONG message)
{
    inOperation_ = true;
    pending_ = Step{};
    pending_.message = message;
}

void MleUndo::endOperation()
{
    inOperation_ = false;
    // An operation that recorded nothing, such as a caret movement, leaves the previous step
    // available.
    if (!enabled_ || pending_.empty())
        return;
    if (replaying_) {
        // The inverse just applied is the new step; it reverses the old one.
        const bool wasUndone = step_.undone;
        // A replayed step takes no further imports, even if it was open to them before.
        openToImports_ = false;
        step_ = std::move(pending_);
        step_.undone = !wasUndone;
    } else if (extendsCurrentStep(pending_)) {
        const Primitive& added = pending_.primitives.front();
        Primitive& last = step_.primitives.back();
        if (added.insertion() && !last.insertion()) {
            // The first import after the whole text was deleted.
            step_.primitives.push_back(added);
            openToImports_ = false;
        } else if (added.insertion()) {
            last.length += added.length;
        } else {
            // The offset counted from the pending step's own bytes, so it is moved to where those
            // bytes land in step_.
            Primitive copy = added;
            copy.bytesOffset = step_.deletedBytes.size();
            step_.deletedBytes.append(pending_.deletedBytes);
            // The index is taken before the push_back below, so it is the one the new primitive
            // will get.
            for (DeletedBreaks& breaks : pending_.deletedBreaks)
                step_.deletedBreaks.push_back({step_.primitives.size(), std::move(breaks.breaks)});
            step_.primitives.push_back(copy);
        }
    } else {
        openToImports_ = false;
        step_ = std::move(pending_);
    }
    hasStep_ = true;
    pending_ = Step{};
}

// Typing and importing go on where the step ended: characters typed one by one
// (or Backspace and Delete pressed one by one), and the chunks of one import,
// make one step.
bool MleUndo::extendsCurrentStep(const Step& pending) const
{
    // With 3 bytes typed at 5, typing at 8 extends the step. After a deletion at 8, Backspace
    // removing one byte at 7 fits because 7 + 1 = 8. Typing over a selection records two
    // primitives and therefore starts a new step.
    if (!hasStep_ || step_.undone || step_.color || step_.primitives.empty())
        return false;
    if (pending.message != step_.message || pending.primitives.size() != 1)
        return false;
    if (pending.message != WM_CHAR && pending.message != MLM_IMPORT)
        return false;
    const Primitive& added = pending.primitives.front();
    const Primitive& last = step_.primitives.back();
    if (openToImports_ && pending.message == MLM_IMPORT && added.insertion() && !last.insertion())
        return added.position == last.position;
    if (added.insertion() != last.insertion())
        return false;
    if (added.insertion())
        return added.position == last.position + last.length;
    if (pending.message != WM_CHAR)
        return false;
    // Backspace deletes just before the last deletion, Delete at the same place.
    return added.position + added.size() == last.position || added.position == last.position;
}

void MleUndo::recordInsert(long position, long length)
{
    if (!recording() || length <= 0)
        return;
    pending_.primitives.push_back(Primitive{position, length, 0});
}

void MleUndo::recordDelete(long position, std::string_view bytes, std::vector<LineBreak> breaks, LineBreak style)
{
    // The bytes are copied into the step because the view may point into the editor's buffer,
    // which the deletion is about to change. The offset is read before the append, while the size
    // still marks their start.
    if (!recording() || bytes.empty())
        return;
    pending_.deletedStyle = style;
    if (!breaks.empty())
        pending_.deletedBreaks.push_back({pending_.primitives.size(), std::move(breaks)});
    pending_.primitives.push_back(Primitive{position, -static_cast<long>(bytes.size()), pending_.deletedBytes.size()});
    pending_.deletedBytes.append(bytes);
}

void MleUndo::softBreakInserted()
{
    if (recording() && !pending_.primitives.empty() && pending_.primitives.back().insertion())
        --pending_.primitives.back().length;
}

void MleUndo::recordColor(ULONG message, LONG oldColor, LONG newColor)
{
    if (!recording())
        return;
    pending_.message = message;
    pending_.color = true;
    pending_.oldColor = oldColor;
    pending_.newColor = newColor;
}

void MleUndo::reserveDeletions(std::size_t bytes)
{
    if (recording())
        pending_.deletedBytes.reserve(pending_.deletedBytes.size() + bytes);
}

ULONG MleUndo::query() const
{
    if (!hasStep_)
        return 0;
    return MAKELONG(step_.undone ? 2 : 1, static_cast<USHORT>(step_.message));
}

bool MleUndo::undo(MleEditTarget& target)
{
    if (!hasStep_ || !enabled_)
        return false;
    if (step_.color) {
        target.applyColor(step_.message, step_.oldColor);
        std::swap(step_.oldColor, step_.newColor);
        step_.undone = !step_.undone;
        return true;
    }
    // The step is moved out first, because endOperation overwrites step_ with the recorded
    // inverse. Only the undone flag is put back, for endOperation to flip.
    const Step step = std::move(step_);
    step_ = Step{};
    step_.undone = step.undone;
    replaying_ = true;
    beginOperation(step.message);
    applyInverse(step, target);
    endOperation();
    replaying_ = false;
    // If the replay recorded nothing, step_ is still blank and there is no step left to redo.
    hasStep_ = !step_.empty();
    return true;
}

void MleUndo::applyInverse(const Step& step, MleEditTarget& target)
{
    static const std::vector<LineBreak> kInStyle;
    auto breaks = step.deletedBreaks.rbegin();
    long caret = 0;
    // Primitives are undone last to first, since each position holds for the text as the earlier
    // ones left it. The break lists were added in rising primitive order, so one reverse iterator
    // keeps pace.
    for (std::size_t index = step.primitives.size(); index-- > 0;) {
        const Primitive& primitive = step.primitives[index];
        if (primitive.insertion()) {
            target.deleteBytes(primitive.position, primitive.length);
            caret = primitive.position;
            continue;
        }
        const std::string_view bytes(step.deletedBytes.data() + primitive.bytesOffset,
                                     static_cast<std::size_t>(primitive.size()));
        const bool own = breaks != step.deletedBreaks.rend() && breaks->primitive == index;
        target.insertBytes(primitive.position, bytes, own ? breaks->breaks : kInStyle, step.deletedStyle);
        if (own)
            ++breaks;
        caret = primitive.position + primitive.size();
    }
    target.placeCaretAfterUndo(caret);
}

void MleUndo::reset()
{
    hasStep_ = false;
    openToImports_ = false;
    step_ = Step{};
}

void MleUndo::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        reset();
}

}  // namespace pm
