#pragma once
// The program's list base: a circular doubly linked list of untyped pointers
// with a skip index every 100 nodes and a cursor at the last node reached, so
// that loops by ascending or descending index cost one step per element and
// random access at most 100 steps after the skip index.
//
// The list owns its nodes, not the values: descendants that store records
// free them in their own destructors. Descendants add typed, non-virtual
// Get/Put that call these and cast.
//
// Out-of-range indexes never touch memory: Get answers nullptr, Put appends
// (a negative index does nothing), Remove and MoveItem do nothing.
//
// Not thread-safe, not even for reading: Get moves the cursor.

#include <vector>

struct QRVItem {
    void* Value = nullptr;
    QRVItem* Prev = nullptr;
    QRVItem* Next = nullptr;
};

class TQRVList {
public:
    TQRVList() = default;
    virtual ~TQRVList();
    TQRVList(const TQRVList&) = delete;
    TQRVList& operator=(const TQRVList&) = delete;

    // The untyped access below is not virtual: the typed lists hide it with
    // their own Get/Put/Add and reach it as TQRVList::Get.
    // The value at index; nullptr when the index is outside 0..Count-1.
    void* Get(int index) const;
    // Replaces the value at index; appends when index >= Count.
    void Put(int index, void* value);
    // Appends; returns the new index.
    int Add(void* value);
    // Moves an item (see the .cpp for the placement rules): moving down
    // (from < to) places it at `to`, moving up (from > to) at `to` + 1, except
    // that adjacent indexes swap values and the two ends turn the ring.
    virtual void MoveItem(int fromIndex, int toIndex);
    // Unlinks and frees the node at index (not its value).
    virtual void Remove(int index);

    int Count() const { return ItemCount; }

protected:
    virtual QRVItem* NewNode();
    // The node at a valid index, through the cursor or the skip index.
    virtual QRVItem* GetNode(int index) const;
    // The node at a valid index, walked from First without the cursor.
    virtual QRVItem* GetNodeFromFirst(int index) const;
    virtual void RebuildIndex(bool force);

    QRVItem* FirstNode() const { return First; }
    QRVItem* LastNode() const { return Last; }

private:
    void Clear();

    int ItemCount = 0;
    int IndexCnt = 0;
    std::vector<QRVItem*> IndexLst; // entry k-1: the node at index 100*k
    mutable int LastTimeIndex = -1;
    mutable QRVItem* LastTimeItem = nullptr;
    QRVItem* First = nullptr;
    QRVItem* Last = nullptr;
};
