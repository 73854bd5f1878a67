/*
 * Typed wrapper over TQRVList for IBNutritions records that owns them: Put frees the record it
 * replaces, and Clear and the destructor free every record.
 */
#include "core/person/TIBNutrition.h"

TIBNutrition::~TIBNutrition()
{
    Clear();
}

int TIBNutrition::Add(IBNutritions* item)
{
    return TQRVList::Add(item);
}

IBNutritions* TIBNutrition::Get(int index)
{
    return static_cast<IBNutritions*>(TQRVList::Get(index));
}

void TIBNutrition::Put(int index, IBNutritions* item)
{
    IBNutritions* old = Get(index);
    TQRVList::Put(index, item);
    // The check keeps a record that is put back at its own index from being freed while the list
    // still holds it.
    if (old != item)
        delete old;
}

IBNutritions* TIBNutrition::NameGet(const QString& fieldName) const
{
    for (int i = 0; i < Count(); ++i) {
        IBNutritions* r = static_cast<IBNutritions*>(TQRVList::Get(i));
        if (r && r->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

void TIBNutrition::Clear()
{
    // Working from the end, each record is freed and then its slot removed, so no freed pointer
    // stays in the list.
    while (Count() > 0) {
        delete Get(Count() - 1);
        TQRVList::Remove(Count() - 1);
    }
}
