/*
 * Implements the list as a ring where First->Prev is Last and Last->Next is First, so no link is
 * null while the list is non-empty. GetNode serves nearby indexes from the cursor
 * (LastTimeIndex/LastTimeItem) and far ones from the skip index IndexLst. Add extends the skip
 * index or keeps it, and Remove and MoveItem rebuild it. Each change that shifts indexes also
 * moves the cursor to a node whose index is known.
 */
#include "core/lists/TQRVList.h"

#include <cstddef>

namespace {
constexpr int kSkip = 100;
}

TQRVList::~TQRVList()
{
    Clear();
}

void TQRVList::Clear()
{
    // The ring has no null end, so the walk is bounded by ItemCount rather than by Next.
    QRVItem* node = First;
    for (int i = 0; i < ItemCount; ++i) {
        QRVItem* next = node->Next;
        delete node;
        node = next;
    }
    First = Last = nullptr;
    ItemCount = 0;
    IndexCnt = 0;
    IndexLst.clear();
    LastTimeIndex = -1;
    LastTimeItem = nullptr;
}

QRVItem* TQRVList::NewNode()
{
    auto* node = new QRVItem;
    // The first node starts linked to itself as First and Last; the lines below then close the
    // ring around the new node either way.
    if (!First) {
        First = Last = node;
    }
    node->Prev = Last;
    node->Next = First;
    Last->Next = node;
    First->Prev = node;
    Last = node;
    return node;
}

QRVItem* TQRVList::GetNode(int index) const
{
    if (index < 0 || index >= ItemCount)
        return nullptr;
    // A step of -1, 0 or +1 from the cursor costs at most one move, which keeps ascending and
    // descending index loops linear.
    if (LastTimeItem) {
        if (index == LastTimeIndex)
            return LastTimeItem;
        if (index == LastTimeIndex + 1) {
            LastTimeItem = LastTimeItem->Next;
            LastTimeIndex = index;
            return LastTimeItem;
        }
        if (index == LastTimeIndex - 1) {
            LastTimeItem = LastTimeItem->Prev;
            LastTimeIndex = index;
            return LastTimeItem;
        }
    }
    QRVItem* node = First;
    int pos = 0;
    // Beyond index 100 the walk starts at skip entry k-1, the node at index 100*k: index 250
    // starts at node 200 and walks 50 steps. Index 100 itself is walked from First.
    if (index > kSkip) {
        const int k = index / kSkip;
        if (k >= 1 && k <= IndexCnt) {
            node = IndexLst[static_cast<std::size_t>(k - 1)];
            pos = kSkip * k;
        }
    }
    while (pos < index) {
        node = node->Next;
        ++pos;
    }
    LastTimeIndex = index;
    LastTimeItem = node;
    return node;
}

QRVItem* TQRVList::GetNodeFromFirst(int index) const
{
    if (index < 0 || index >= ItemCount)
        return nullptr;
    QRVItem* node = First;
    for (int i = 0; i < index; ++i)
        node = node->Next;
    return node;
}

void TQRVList::RebuildIndex(bool force)
{
    // n counts the multiples of 100 that are valid indexes above 0: 200 items give n 1 (node 100),
    // 201 give n 2. Without force, an unchanged n is taken to mean no entry moved.
    const int n = ItemCount > 0 ? (ItemCount - 1) / kSkip : 0;
    if (n == IndexCnt && !force)
        return;
    IndexCnt = n;
    IndexLst.assign(static_cast<std::size_t>(n), nullptr);
    if (n == 0)
        return;
    QRVItem* node = First;
    for (int p = 0; p < ItemCount; ++p, node = node->Next) {
        if (p > 0 && p % kSkip == 0 && p / kSkip <= n)
            IndexLst[static_cast<std::size_t>(p / kSkip - 1)] = node;
    }
}

void* TQRVList::Get(int index) const
{
    QRVItem* node = GetNode(index);
    return node ? node->Value : nullptr;
}

void TQRVList::Put(int index, void* value)
{
    // A negative index is ignored, and an index at or past the count appends rather than leaving
    // gaps. A valid index overwrites the value without freeing the old one.
    if (index < 0)
        return;
    if (index >= ItemCount) {
        Add(value);
        return;
    }
    GetNode(index)->Value = value;
}

int TQRVList::Add(void* value)
{
    ++ItemCount;
    QRVItem* node = NewNode();
    node->Value = value;
    const int index = ItemCount - 1;
    // Example: the 101st item (index 100) with IndexCnt 0 is pushed as entry 0.
    if (index > 0 && index % kSkip == 0 && index / kSkip == IndexCnt + 1) {
        // The new node is exactly the next skip entry: no full walk needed.
        IndexLst.push_back(node);
        IndexCnt = index / kSkip;
    } else {
        RebuildIndex(false);
    }
    // The cursor points at the new last node, so reading back the last index costs nothing.
    LastTimeIndex = ItemCount - 1;
    LastTimeItem = node;
    return ItemCount - 1;
}

void TQRVList::Remove(int index)
{
    QRVItem* node = GetNode(index);
    if (!node)
        return;
    // A single node links only to itself, so only the ends and the cursor need clearing.
    if (ItemCount == 1) {
        First = Last = nullptr;
        LastTimeIndex = -1;
        LastTimeItem = nullptr;
    } else {
        node->Prev->Next = node->Next;
        node->Next->Prev = node->Prev;
        if (node == First)
            First = node->Next;
        if (node == Last)
            Last = node->Prev;
        // The node that now holds this index; past the end the cursor
        // goes to the new last item instead of wrapping to First.
        if (index < ItemCount - 1) {
            LastTimeIndex = index;
            LastTimeItem = node->Next;
        } else {
            LastTimeIndex = index - 1;
            LastTimeItem = Last;
        }
    }
    --ItemCount;
    delete node;
    // Every skip entry after the removed index now points one node too far, so the index is
    // rebuilt in full.
    RebuildIndex(true);
}

void TQRVList::MoveItem(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= ItemCount || toIndex >= ItemCount)
        return;
    QRVItem* from = GetNode(fromIndex);
    QRVItem* to = GetNode(toIndex);

    // Adjacent items only swap their values; the nodes keep their places.
    if (fromIndex - toIndex == 1 || toIndex - fromIndex == 1) {
        void* v = from->Value;
        from->Value = to->Value;
        to->Value = v;
    } else if (from == First && to == Last) {
        // The ring turns by one: the first item becomes the last.
        First = from->Next;
        Last = from;
    } else if (from == Last && to == First) {
        First = from;
        Last = from->Prev;
    } else {
        // Unlink `from`, then insert it directly after `to`.
        if (from == First)
            First = from->Next;
        if (from == Last)
            Last = from->Prev;
        from->Prev->Next = from->Next;
        from->Next->Prev = from->Prev;

        // Inserting after `to` puts the item at toIndex when moving down, because to's index drops
        // by one after the unlink, and at toIndex + 1 when moving up. From 1 to 4 ends at 4; from
        // 4 to 1 ends at 2.
        from->Prev = to;
        from->Next = to->Next;
        to->Next->Prev = from;
        to->Next = from;
        if (to == Last)
            Last = from;
    }
    // Indexes between the two positions have shifted, so the cursor restarts at First and the skip
    // index is rebuilt.
    LastTimeIndex = 0;
    LastTimeItem = First;
    RebuildIndex(true);
}
