/*
 * Builds the reference-intake property list by passing TPropertyList::Load the nine columns only
 * this list reads, together with a callback that copies them into each new record.
 */
#include "core/nutrients/TIBNutritionPropertys.h"

#include "platform/db/Database.h"

TIBNutritionPropertys* IBNutritionPropertys = nullptr;

TIBNutritionPropertys::TIBNutritionPropertys(zz::db::Connection& db)
{
    const QStringList extra{QStringLiteral("eqNpCol"), QStringLiteral("ForEnergy"), QStringLiteral("EAR"),
                            QStringLiteral("RDA"),     QStringLiteral("AI"),        QStringLiteral("UL"),
                            QStringLiteral("GoalUL"),  QStringLiteral("DG"),        QStringLiteral("PregCalc")};
    // The extra columns are required, so a table that lacks any of them is logged as unreadable.
    // The callback runs once per row, in display order, after the shared fields are set and before
    // the row gets its Index and counts toward the visible total.
    Load(db, QStringLiteral("TIBNutritionPropertys"), QStringLiteral("IBNutritionPropertys"),
         QStringLiteral("IBColName"), extra, [](IBNutritionProperty& p, const zz::db::RowSet& rs, int r) {
             p.eqNpCol = rs.toText(r, QStringLiteral("eqNpCol"));
             p.ForEnergy = rs.toDouble(r, QStringLiteral("ForEnergy"));
             p.EARType = qint32(rs.toInt(r, QStringLiteral("EAR")));
             p.RDAType = qint32(rs.toInt(r, QStringLiteral("RDA")));
             p.AIType = qint32(rs.toInt(r, QStringLiteral("AI")));
             p.ULType = qint32(rs.toInt(r, QStringLiteral("UL")));
             p.GULType = qint32(rs.toInt(r, QStringLiteral("GoalUL")));
             p.DGType = qint32(rs.toInt(r, QStringLiteral("DG")));
             p.PregCalc = qint32(rs.toInt(r, QStringLiteral("PregCalc")));
         });
}
