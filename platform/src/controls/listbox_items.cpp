/*
 * Answers the LM_* messages for any control that presents its items as an ItemList, here the list
 * box and the combo box. ListMessage unpacks the parameters, checks them and calls the list's
 * virtual methods, so the widget work stays with the control. Text comes in and goes out as UTF-8,
 * and nothing is kept between messages.
 */
#include "controls/listbox_items.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// Message halves arrive unsigned; 65535 has to become -1 again, or the negative LIT_* values would
// pass for large indexes.
SHORT SignedShort(USHORT value) { return static_cast<SHORT>(value); }

// The list box's methods dereference the item at an index without a check, so a message's index
// has to pass here first.
bool Valid(const ItemList& list, int index) { return index >= 0 && index < list.Count(); }

QString TextOf(MPARAM mp)
{
    const char* text = static_cast<const char*>(mp);
    return QString::fromUtf8(text ? text : "");
}

MRESULT InsertItem(ItemList& list, MPARAM mp1, MPARAM mp2)
{
    if (!mp2) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
    QString text = TextOf(mp2);
    int where = SignedShort(SHORT1FROMMP(mp1));
    // The sort values are negative too, so they are tested before the range check that sends other
    // misfits to the end: 7 in a list of three becomes 3.
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
        where = SortedPosition(list, text, where == LIT_SORTDESCENDING);
    else if (where < 0 || where > list.Count())
        where = list.Count();
    list.Insert(where, text);
    return MRFROMLONG(static_cast<ULONG>(where));
}

// The next selected item after start (LIT_FIRST: from the top).
MRESULT QuerySelection(const ItemList& list, MPARAM mp1)
{
    int start = SignedShort(SHORT1FROMMP(mp1));
    // Passing each answer back as the next start walks through a multiple selection until LIT_NONE
    // comes.
    for (int index = start < 0 ? 0 : start + 1; index < list.Count(); ++index)
        if (list.IsSelected(index)) return MRFROMLONG(static_cast<ULONG>(index));
    return MRFROMLONG(static_cast<ULONG>(LIT_NONE));
}

MRESULT QueryItemText(const ItemList& list, MPARAM mp1, MPARAM mp2)
{
    int index = SignedShort(SHORT1FROMMP(mp1));
    int room = SHORT2FROMMP(mp1);
    auto* buffer = static_cast<char*>(mp2);
    if (!buffer || room <= 0) return MRFROMLONG(0);
    // Emptied before the index is checked, so a bad index still leaves the caller a terminated
    // string.
    buffer[0] = '\0';
    if (!Valid(list, index)) return MRFROMLONG(0);
    QByteArray bytes = list.Text(index).toUtf8();
    // The room includes the terminator: "Hello" with room for 5 is stored as "Hell" and 4 is
    // returned.
    auto length = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), static_cast<std::size_t>(room - 1));
    std::memcpy(buffer, bytes.constData(), length);
    buffer[length] = '\0';
    return MRFROMLONG(static_cast<ULONG>(length));
}

MRESULT SelectItem(ItemList& list, MPARAM mp1, MPARAM mp2)
{
    int index = SignedShort(SHORT1FROMMP(mp1));
    bool selected = SHORT1FROMMP(mp2) != 0;
    // Has to come before Valid, which would refuse the negative index; it clears the whole
    // selection.
    if (index == LIT_NONE && !selected) {
        list.Select(-1, false);
        return MRFROMLONG(TRUE);
    }
    if (!Valid(list, index)) return MRFROMLONG(FALSE);
    list.Select(index, selected);
    return MRFROMLONG(TRUE);
}

bool Matches(const QString& item, const QString& text, USHORT flags)
{
    Qt::CaseSensitivity sensitivity = (flags & LSS_CASESENSITIVE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Substring wins if both flags are set; with neither, the whole text must match.
    if (flags & LSS_SUBSTRING) return item.contains(text, sensitivity);
    if (flags & LSS_PREFIX) return item.startsWith(text, sensitivity);
    return item.compare(text, sensitivity) == 0;
}

}  // namespace

// Takes in the whole range of numbers between the two; one that ListMessage has no case for is
// answered with nullptr.
bool IsListMessage(ULONG msg) { return msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL; }

// Finds the place before the first item that sorts after the text, so equals keep their order of
// insertion: "c" into a, c, e gives 2. The list must already be in that order for the result to be
// sorted.
int SortedPosition(const ItemList& list, const QString& text, bool descending)
{
    int index = 0;
    for (; index < list.Count(); ++index) {
        int order = QString::compare(list.Text(index), text, Qt::CaseInsensitive);
        if (descending ? order < 0 : order > 0) break;
    }
    return index;
}

int SearchItems(const ItemList& list, USHORT flags, int start, const QString& text)
{
    int count = list.Count();
    if (count == 0) return LIT_NONE;
    // The search begins after start and wraps round, reaching start itself last: with five items
    // and start 3 the order is 4, 0, 1, 2, 3. A start on the last item gives 5, which the modulo
    // brings back to 0.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        if (Matches(list.Text(index), text, flags)) return index;
    }
    return LIT_NONE;
}

MRESULT ListMessage(ItemList& list, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Decoded for the cases that take an index in the low half of mp1; a search has its flags
    // there and does not use this.
    int index = SignedShort(SHORT1FROMMP(mp1));
    switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMLONG(static_cast<ULONG>(list.Count()));
    case LM_INSERTITEM: return InsertItem(list, mp1, mp2);
    case LM_DELETEITEM:
        if (Valid(list, index)) list.Remove(index);
        return MRFROMLONG(static_cast<ULONG>(list.Count()));
    case LM_DELETEALL: list.Clear(); return MRFROMLONG(TRUE);
    case LM_SELECTITEM: return SelectItem(list, mp1, mp2);
    case LM_QUERYSELECTION: return QuerySelection(list, mp1);
    case LM_SETITEMTEXT:
        if (!Valid(list, index) || !mp2) return MRFROMLONG(FALSE);
        list.SetText(index, TextOf(mp2));
        return MRFROMLONG(TRUE);
    case LM_QUERYITEMTEXTLENGTH:
        if (!Valid(list, index)) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
        // Counts bytes without the terminator, so a buffer for LM_QUERYITEMTEXT needs one more.
        return MRFROMLONG(static_cast<ULONG>(list.Text(index).toUtf8().size()));
    case LM_QUERYITEMTEXT: return QueryItemText(list, mp1, mp2);
    case LM_SETITEMHANDLE:
        if (!Valid(list, index)) return MRFROMLONG(FALSE);
        list.SetHandle(index, LONGFROMMP(mp2));
        return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE: return MRFROMLONG(Valid(list, index) ? list.Handle(index) : 0);
    case LM_SEARCHSTRING:
        if (!mp2) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
        return MRFROMLONG(
            static_cast<ULONG>(SearchItems(list, SHORT1FROMMP(mp1), SignedShort(SHORT2FROMMP(mp1)), TextOf(mp2))));
    case LM_SETTOPINDEX:
        if (!Valid(list, index)) return MRFROMLONG(FALSE);
        list.SetTopIndex(index);
        return MRFROMLONG(TRUE);
    // TopIndex can return 0 for an empty list as well, so the count decides whether there is a top
    // item.
    case LM_QUERYTOPINDEX: return MRFROMLONG(static_cast<ULONG>(list.Count() ? list.TopIndex() : LIT_NONE));
    case LM_SETITEMHEIGHT:
        // FIXME: items keep the height of the list's font.
        return MRFROMLONG(TRUE);
    default: return nullptr;
    }
}

}  // namespace pm
