#pragma once
// A list of document objects that never owns them. Each slot is a weak
// reference: when a listed document is destroyed its slot reads null, so no
// list keeps a pointer to a freed document.

#include <QList>
#include <QPointer>

class TKTFile;

class TKTFileList {
public:
    int Count() const { return int(m_items.size()); }
    TKTFile* Get(int index) const;
    void Put(int index, TKTFile* file);
    int Add(TKTFile* file);
    int IndexOf(const TKTFile* file) const;
    bool Contains(const TKTFile* file) const { return IndexOf(file) >= 0; }
    // Removes the slot holding this object; false when it is not listed.
    bool Remove(const TKTFile* file);
    void Delete(int index);
    void Clear() { m_items.clear(); }

private:
    QList<QPointer<TKTFile>> m_items;
};
