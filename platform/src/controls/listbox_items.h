// The LM_* messages of list boxes, answered over any list of text items; the
// list box and the list of a combo box each provide the list.
#pragma once

#include "pm/win.h"

#include <QString>

namespace pm {

class ItemList {
public:
    virtual ~ItemList() = default;
    virtual int Count() const = 0;
    virtual QString Text(int index) const = 0;
    virtual void SetText(int index, const QString& text) = 0;
    virtual void Insert(int index, const QString& text) = 0;
    virtual void Remove(int index) = 0;
    virtual void Clear() = 0;
    virtual ULONG Handle(int index) const = 0;
    virtual void SetHandle(int index, ULONG handle) = 0;
    virtual bool IsSelected(int index) const = 0;
    // index -1 with selected false: nothing stays selected.
    virtual void Select(int index, bool selected) = 0;
    virtual int TopIndex() const = 0;
    virtual void SetTopIndex(int index) = 0;
};

bool IsListMessage(ULONG msg);
MRESULT ListMessage(ItemList& list, ULONG msg, MPARAM mp1, MPARAM mp2);

// Where LIT_SORTASCENDING or LIT_SORTDESCENDING puts text: after the items
// that sort before it or equal it, letters compared without case.
int SortedPosition(const ItemList& list, const QString& text, bool descending);

// LM_SEARCHSTRING: the first item after start (LIT_FIRST: from the top),
// wrapping around, that matches text as flags (LSS_*) ask; LIT_NONE if none.
int SearchItems(const ItemList& list, USHORT flags, int start, const QString& text);

}  // namespace pm
