/*
 * Owns the clipboard entries as unique pointers in one vector, in the order they were added.
 * Callers add entries one at a time, read them by index, drop them per source document or all at
 * once, and check for entries of a given kind.
 */
#include "core/clipboard/TKTClipBord.h"

#include <algorithm>

TKTClipBord* KTClipBord = nullptr;

TKTClipBord::~TKTClipBord()
{
    Clear();
}

void TKTClipBord::AddItem(std::unique_ptr<ClipRecord> entry)
{
    // Null entries are dropped here, so every stored pointer is non-null, which the dereferences
    // in DeleteItem and HasEntriesOf rely on.
    if (entry)
        FTClipRecord.push_back(std::move(entry));
}

void TKTClipBord::Clear()
{
    FTClipRecord.clear();
}

int TKTClipBord::DeleteItem(const QObject* document)
{
    if (!document)
        return 0;
    const auto before = FTClipRecord.size();
    FTClipRecord.erase(std::remove_if(FTClipRecord.begin(), FTClipRecord.end(),
                                      [document](const std::unique_ptr<ClipRecord>& e) {
                                          return e->KTFile.data() == document;
                                      }),
                       FTClipRecord.end());
    // The count is the size difference: with 5 entries, 2 of them from this document, it returns
    // 2.
    return int(before - FTClipRecord.size());
}

ClipRecord* TKTClipBord::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FTClipRecord[size_t(index)].get();
}

bool TKTClipBord::HasEntriesOf(TKTFileType t) const
{
    return std::any_of(FTClipRecord.begin(), FTClipRecord.end(),
                       [t](const std::unique_ptr<ClipRecord>& e) { return e->FileType == t; });
}
