// The multi-line edit control's single undo step.
//
// Positions and bytes are those of the text as it is, without the soft
// breaks that hold a long line in pieces (mle_line_breaks.h): a line cut
// into pieces after a change leaves the step as it was.
//
// The control keeps exactly one step: the last change. Undoing it applies its
// inverse, and the inverse becomes the step, so a second undo redoes. Scintilla
// collects no undo history of its own (a 50 MB import would otherwise keep a
// second copy of the text); the step is rebuilt from the modification
// notifications instead. An insertion is kept as its range only: undoing it
// deletes the range, and that deletion records the bytes a redo needs.
#pragma once

#include "mle/mle_line_breaks.h"

#include "pm/mle.h"
#include "pm/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace pm {

// What the step is applied to; positions are text offsets (see above).
class MleEditTarget {
public:
    virtual ~MleEditTarget() = default;
    // breaks: how the line breaks among the bytes are written out; empty for
    // the document's style. style: the document's style when the bytes were
    // deleted, which a text that has no line break left takes back.
    virtual void insertBytes(long position, std::string_view bytes, const std::vector<LineBreak>& breaks,
                             LineBreak style) = 0;
    virtual void deleteBytes(long position, long length) = 0;
    virtual void applyColor(ULONG message, LONG color) = 0;
    // Called once after a text step was applied, with the position the caret goes to.
    virtual void placeCaretAfterUndo(long position) = 0;
};

class MleUndo {
public:
    // Changes between begin and end make one step, named by message (the
    // message of the operation, WM_CHAR for typing). Consecutive typing or
    // importing that continues where the step ends extends the step.
    void beginOperation(ULONG message);
    void endOperation();

    void recordInsert(long position, long length);
    void recordDelete(long position, std::string_view bytes, std::vector<LineBreak> breaks, LineBreak style);
    void recordColor(ULONG message, LONG oldColor, LONG newColor);
    // The insertion just recorded brought a soft break, which is no text.
    void softBreakInserted();
    // The operation will delete up to `bytes` bytes: room for them is taken
    // at once, not grown (and copied, and its fresh pages touched) as they come.
    void reserveDeletions(std::size_t bytes);
    // Whether a deletion's bytes are wanted (not while undo is disabled).
    bool recording() const { return enabled_ && inOperation_; }
    // The step just made deleted the whole text: the imports that follow
    // join it until closeToImports, so that replacing the text by a file
    // read anew is one step.
    void openToImports() { openToImports_ = hasStep_ && !step_.undone && step_.message == MLM_IMPORT; }
    void closeToImports() { openToImports_ = false; }

    // Low word 1 when the step can be undone, 2 when it was undone and can be
    // redone, 0 without a step; high word the message of the step.
    ULONG query() const;
    bool undo(MleEditTarget& target);
    void reset();
    void setEnabled(bool enabled);

private:
    // Kept small: a change-all of a large text records hundreds of thousands.
    struct Primitive {
        long position;
        long length;               // negative for a deletion
        std::size_t bytesOffset;   // into Step::deletedBytes, for deletions
        bool insertion() const { return length > 0; }
        long size() const { return length > 0 ? length : -length; }
    };
    // The line breaks of a deletion whose breaks are not all in the style.
    struct DeletedBreaks {
        std::size_t primitive;
        std::vector<LineBreak> breaks;
    };
    struct Step {
        ULONG message = 0;
        bool undone = false;
        bool color = false;
        LONG oldColor = 0;
        LONG newColor = 0;
        std::vector<Primitive> primitives;
        std::string deletedBytes;
        std::vector<DeletedBreaks> deletedBreaks;
        // The document's line break style when the step deleted text: a
        // replaced text may have brought another.
        LineBreak deletedStyle = LineBreak::CrLf;
        bool empty() const { return !color && primitives.empty(); }
    };

    bool extendsCurrentStep(const Step& pending) const;
    void applyInverse(const Step& step, MleEditTarget& target);

    bool enabled_ = true;
    bool inOperation_ = false;
    bool replaying_ = false;
    bool hasStep_ = false;
    bool openToImports_ = false;
    Step step_;
    Step pending_;
};

}  // namespace pm
