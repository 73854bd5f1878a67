/*
 * Owning typed list of ISNutritions records over TQRVList. Replacing a record through Put frees
 * the old one; Clear, which the destructor calls, frees them all.
 */
#include "core/person/TISNutrition.h"

TISNutrition::~TISNutrition()
{
    Clear();
}

int TISNutrition::Add(ISNutritions* item)
{
    return TQRVList::Add(item);
}

ISNutritions* TISNutrition::Get(int index)
{
    return static_cast<ISNutritions*>(TQRVList::Get(index));
}

void TISNutrition::Put(int index, ISNutritions* item)
{
    ISNutritions* old = Get(index);
    TQRVList::Put(index, item);
    // Putting the same pointer back where it already is must not free it, or the list would hold a
    // dangling record.
    if (old != item)
        delete old;
}

ISNutritions* TISNutrition::NameGet(const QString& fieldName) const
{
    for (int i = 0; i < Count(); ++i) {
        ISNutritions* r = static_cast<ISNutritions*>(TQRVList::Get(i));
        if (r && r->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

void TISNutrition::Clear()
{
    // Removing from the last index frees each record before its slot goes; an empty list makes
    // this a no-op.
    while (Count() > 0) {
        delete Get(Count() - 1);
        TQRVList::Remove(Count() - 1);
    }
}
