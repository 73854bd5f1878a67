/*
 * Loads the composition table's nutrient properties from NutritionPropertys into NutritionProperty
 * records, one per row the loader hands back, and gives typed access to them. As records are
 * added, Index records their position and Visibles counts the visible ones. Put and the destructor
 * delete replaced and remaining records, and NameGet finds a record by FieldName ignoring case.
 */
#include "core/TNutritionPropertys.h"

#include "core/PropertyTableLoader.h"
#include "platform/db/Database.h"

// Same lifecycle as IBNutritionPropertys: set by LoadPropertyTables and cleared by
// FreePropertyTables.
TNutritionPropertys* NutritionPropertys = nullptr;

TNutritionPropertys::TNutritionPropertys(zz::db::Connection& db)
{
    const QStringList columns{QStringLiteral("Col"),    QStringLiteral("Name"),   QStringLiteral("Format"),
                              QStringLiteral("PName1"), QStringLiteral("PName2"), QStringLiteral("PName3"),
                              QStringLiteral("PTanni"), QStringLiteral("Digit"),  QStringLiteral("Visible")};
    zz::PropertyTableLoader::load(
        db, QStringLiteral("TNutritionPropertys"), QStringLiteral("NutritionPropertys"),
        QStringLiteral("ColName"), columns, [this](const zz::db::RowSet& rs, int r, bool visible) {
            auto* p = new NutritionProperty;
            p->FieldName = rs.toText(r, QStringLiteral("Col"));
            p->Name = rs.toText(r, QStringLiteral("Name"));
            p->Format = rs.toText(r, QStringLiteral("Format"));
            p->PName1 = rs.toText(r, QStringLiteral("PName1"));
            p->PName2 = rs.toText(r, QStringLiteral("PName2"));
            p->PName3 = rs.toText(r, QStringLiteral("PName3"));
            p->PTanni = rs.toText(r, QStringLiteral("PTanni"));
            p->Digit = qint32(rs.toInt(r, QStringLiteral("Digit")));
            // As in the IB table, this is the loader's flag, not the row's Visible column.
            p->Visible = visible;
            // Read before Add, so it equals the record's position in the list.
            p->Index = Count();
            TQRVList::Add(p);
            if (p->Visible)
                ++Visibles;
        });
}

TNutritionPropertys::~TNutritionPropertys()
{
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
}

NutritionProperty* TNutritionPropertys::Get(int index)
{
    return static_cast<NutritionProperty*>(TQRVList::Get(index));
}

void TNutritionPropertys::Put(int index, NutritionProperty* item)
{
    // The old entry is read before it is replaced. Putting the same pointer back does not delete
    // it.
    NutritionProperty* old = Get(index);
    TQRVList::Put(index, item);
    if (old != item)
        delete old;
}

NutritionProperty* TNutritionPropertys::NameGet(const QString& fieldName) const
{
    for (int i = 0; i < Count(); ++i) {
        // The base's Get, since the typed Get is not const.
        NutritionProperty* p = static_cast<NutritionProperty*>(TQRVList::Get(i));
        if (p && p->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}
