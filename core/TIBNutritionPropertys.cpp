/*
 * Builds the list of dietary-reference-intake nutrient properties from the IBNutritionPropertys
 * table, with one IBNutritionProperty for each row that zz::PropertyTableLoader hands to the
 * lambda. As rows arrive, each record gets its position as Index, and visible ones are counted in
 * Visibles. Get and Put cast the base list's untyped entries. Put and the destructor delete the
 * records the list holds, and NameGet searches by FieldName.
 */
#include "core/TIBNutritionPropertys.h"

#include "core/PropertyTableLoader.h"
#include "platform/db/Database.h"

// Starts null; LoadPropertyTables sets it and FreePropertyTables deletes it and sets it back to
// null.
TIBNutritionPropertys* IBNutritionPropertys = nullptr;

TIBNutritionPropertys::TIBNutritionPropertys(zz::db::Connection& db)
{
    const QStringList columns{
        QStringLiteral("Col"),    QStringLiteral("eqNpCol"), QStringLiteral("ForEnergy"),
        QStringLiteral("Name"),   QStringLiteral("Format"),  QStringLiteral("PName1"),
        QStringLiteral("PName2"), QStringLiteral("PName3"),  QStringLiteral("PTanni"),
        QStringLiteral("Digit"),  QStringLiteral("Visible"), QStringLiteral("EAR"),
        QStringLiteral("RDA"),    QStringLiteral("AI"),      QStringLiteral("UL"),
        QStringLiteral("GoalUL"), QStringLiteral("DG"),      QStringLiteral("PregCalc")};
    zz::PropertyTableLoader::load(
        db, QStringLiteral("TIBNutritionPropertys"), QStringLiteral("IBNutritionPropertys"),
        QStringLiteral("IBColName"), columns, [this](const zz::db::RowSet& rs, int r, bool visible) {
            // Each row becomes a new record that the list owns once added. The Col column becomes
            // FieldName, and EAR, RDA, AI, UL, GoalUL and DG fill the matching *Type fields.
            auto* p = new IBNutritionProperty;
            p->FieldName = rs.toText(r, QStringLiteral("Col"));
            p->eqNpCol = rs.toText(r, QStringLiteral("eqNpCol"));
            p->ForEnergy = rs.toDouble(r, QStringLiteral("ForEnergy"));
            p->Name = rs.toText(r, QStringLiteral("Name"));
            p->Format = rs.toText(r, QStringLiteral("Format"));
            p->PName1 = rs.toText(r, QStringLiteral("PName1"));
            p->PName2 = rs.toText(r, QStringLiteral("PName2"));
            p->PName3 = rs.toText(r, QStringLiteral("PName3"));
            p->PTanni = rs.toText(r, QStringLiteral("PTanni"));
            p->Digit = qint32(rs.toInt(r, QStringLiteral("Digit")));
            // Taken from the loader's argument, not from the row's Visible column.
            p->Visible = visible;
            p->EARType = qint32(rs.toInt(r, QStringLiteral("EAR")));
            p->RDAType = qint32(rs.toInt(r, QStringLiteral("RDA")));
            p->AIType = qint32(rs.toInt(r, QStringLiteral("AI")));
            p->ULType = qint32(rs.toInt(r, QStringLiteral("UL")));
            p->GULType = qint32(rs.toInt(r, QStringLiteral("GoalUL")));
            p->DGType = qint32(rs.toInt(r, QStringLiteral("DG")));
            p->PregCalc = qint32(rs.toInt(r, QStringLiteral("PregCalc")));
            // Read before Add, so Index equals the slot the record lands in: the first row gets 0,
            // the third row gets 2.
            p->Index = Count();
            TQRVList::Add(p);
            // Only visible rows are counted, so VisibleItem can be less than Count.
            if (p->Visible)
                ++Visibles;
        });
}

TIBNutritionPropertys::~TIBNutritionPropertys()
{
    // Every record was allocated by the load or handed over through Put, so each one is deleted
    // here.
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
}

IBNutritionProperty* TIBNutritionPropertys::Get(int index)
{
    return static_cast<IBNutritionProperty*>(TQRVList::Get(index));
}

void TIBNutritionPropertys::Put(int index, IBNutritionProperty* item)
{
    // The old entry is fetched before it is overwritten so it can be freed afterwards. If the same
    // pointer is put back, it is not deleted, because that would free the record now stored.
    IBNutritionProperty* old = Get(index);
    TQRVList::Put(index, item);
    if (old != item)
        delete old;
}

IBNutritionProperty* TIBNutritionPropertys::NameGet(const QString& fieldName) const
{
    for (int i = 0; i < Count(); ++i) {
        // Uses the base's Get because this method is const and the typed Get is not.
        IBNutritionProperty* p = static_cast<IBNutritionProperty*>(TQRVList::Get(i));
        // Null entries are skipped. Because the comparison ignores case, "ene" finds "Ene", and
        // with duplicate names the lowest index wins.
        if (p && p->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}
