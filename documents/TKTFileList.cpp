#include "documents/TKTFileList.h"

#include "documents/TKTFile.h"

TKTFile* TKTFileList::Get(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].data() : nullptr;
}

void TKTFileList::Put(int index, TKTFile* file)
{
    if (index >= 0 && index < Count())
        m_items[index] = file;
}

int TKTFileList::Add(TKTFile* file)
{
    m_items.append(QPointer<TKTFile>(file));
    return Count() - 1;
}

int TKTFileList::IndexOf(const TKTFile* file) const
{
    if (!file)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].data() == file)
            return i;
    return -1;
}

bool TKTFileList::Remove(const TKTFile* file)
{
    const int i = IndexOf(file);
    if (i < 0)
        return false;
    m_items.removeAt(i);
    return true;
}

void TKTFileList::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.removeAt(index);
}
