/*
 * Keeps an ordered list of weak slots to documents, beside a hash from each object to its first
 * slot that is rebuilt only when needed. Put and Delete just mark the hash stale. Add extends the
 * hash in place while it is fresh. IndexOf rebuilds it when it is stale, or when an entry's slot
 * no longer holds its object, and Remove builds on IndexOf.
 */
#include "documents/TKTFileList.h"

#include "documents/TKTFile.h"

TKTFile* TKTFileList::Get(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].data() : nullptr;
}

void TKTFileList::Put(int index, TKTFile* file)
{
    if (index >= 0 && index < Count()) {
        m_items[index] = file;
        m_indexStale = true;
    }
}

int TKTFileList::Add(TKTFile* file)
{
    m_items.append(QPointer<TKTFile>(file));
    const int slot = Count() - 1;
    // While the index is stale, the next rebuild picks up this slot, so it is left alone here.
    // Example: adding A twice gives slots 0 and 1, only slot 0 is indexed, and IndexOf(A) is 0.
    if (file && !m_indexStale) {
        // A listed object keeps its first slot; an entry left by a destroyed
        // object at the same address gives way.
        const auto it = m_index.constFind(file);
        if (it == m_index.constEnd() || m_items[it.value()].data() != file)
            m_index.insert(file, slot);
    }
    return slot;
}

void TKTFileList::rebuildIndex() const
{
    m_index.clear();
    m_index.reserve(m_items.size());
    for (int i = 0; i < Count(); ++i)
        if (const TKTFile* f = m_items[i].data(); f && !m_index.contains(f))
            m_index.insert(f, i); // the first slot wins
    m_indexStale = false;
}

int TKTFileList::IndexOf(const TKTFile* file) const
{
    if (!file)
        return -1;
    // At most two tries. A wrong entry marks the index stale, and the second try looks in a
    // freshly rebuilt index, whose answer is final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_indexStale)
            rebuildIndex();
        const auto it = m_index.constFind(file);
        if (it == m_index.constEnd())
            return -1;
        const int slot = it.value();
        if (slot < Count() && m_items[slot].data() == file)
            return slot;
        m_indexStale = true; // the object of that entry is gone from its slot
    }
    return -1;
}

bool TKTFileList::Remove(const TKTFile* file)
{
    const int i = IndexOf(file);
    if (i < 0)
        return false;
    Delete(i);
    return true;
}

void TKTFileList::Delete(int index)
{
    if (index >= 0 && index < Count()) {
        m_items.removeAt(index);
        m_indexStale = true;
    }
}

void TKTFileList::Clear()
{
    // An empty index matches an empty list, so the index is not left stale.
    m_items.clear();
    m_index.clear();
    m_indexStale = false;
}
