// MLM_SEARCH of the multi-line edit control.
//
// The range runs from iptStart (-1: the cursor) to iptStop (-1: the end of
// the text). A stop point before the start point searches backwards, from the
// start point towards the stop point, and finds the nearest match first. A
// match lies wholly inside the range. A line break in the search text (CR LF,
// CR or LF) matches any line break of the document. The search text is taken
// literally; mle_find.h tells how case and bytes that are not UTF-8 are met.
//
// A selecting search selects the match with the cursor at its far end in the
// direction of the search, so that a search from the cursor finds the next
// one. A changing search (MLFSEARCH_CHANGEALL) replaces every match in the
// range as one undo step, leaves the cursor and iptStart behind the last
// replacement and cchFound at its length; it returns FALSE when nothing
// matched. Each search after a replacement starts behind it, so a
// replacement that holds the search text is never searched again. A search
// starts at its start point: a loop that wants the match after one it has
// declined moves iptStart past it.
#pragma once

#include "mle/mle_find.h"

#include "pm/mle.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pm {

class MleWidget;

class MleSearch {
public:
    explicit MleSearch(MleWidget& widget) : widget_(widget) {}
    BOOL run(ULONG flags, MLE_SEARCHDATA& data);

private:
    bool findIn(long from, long to, bool backward, long& matchStart, long& matchEnd);
    bool findAcrossPieces(long from, long to, bool backward, long& matchStart, long& matchEnd);
    BOOL select(ULONG flags, long start, long stop, MLE_SEARCHDATA& data);
    BOOL changeAll(long start, long stop, const QByteArray& replacement, MLE_SEARCHDATA& data);
    long replaceRun(long runStart, long runEnd, const QByteArray& replacement);

    MleWidget& widget_;
    std::optional<TextFinder> finder_;
    std::vector<std::pair<long, long>> matches_;  // of the run being replaced
    std::string run_;                             // its new text
    std::string joined_;                          // a stretch of text read across pieces
};

}  // namespace pm
