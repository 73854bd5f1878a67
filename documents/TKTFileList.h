#pragma once
// A list of document objects that never owns them. Each slot is a weak
// reference: when a listed document is destroyed its slot reads null, so no
// list keeps a pointer to a freed document.
//
// Beside the slots an index from object to slot answers IndexOf and Contains
// without a walk over the list: a library adds every one of its documents
// once at load, and a walk per addition made the load grow with the square
// of the library's size.

#include <QHash>
#include <QList>
#include <QPointer>

class TKTFile;

class TKTFileList {
public:
    int Count() const { return int(m_items.size()); }
    TKTFile* Get(int index) const;
    void Put(int index, TKTFile* file);
    int Add(TKTFile* file);
    // The first slot holding this object; -1 when it is not listed (or null).
    int IndexOf(const TKTFile* file) const;
    bool Contains(const TKTFile* file) const { return IndexOf(file) >= 0; }
    // Removes the slot holding this object; false when it is not listed.
    bool Remove(const TKTFile* file);
    void Delete(int index);
    void Clear();

private:
    void rebuildIndex() const;

    QList<QPointer<TKTFile>> m_items;
    // Object -> its first slot. Made anew after a removal shifts the slots
    // (a removal moves the slots after it anyway). An entry whose slot no
    // longer holds its object (the object was destroyed, and another may have
    // been made at its address) is never trusted: the index is made anew.
    mutable QHash<const TKTFile*, int> m_index;
    mutable bool m_indexStale = false;
};
