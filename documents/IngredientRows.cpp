/*
 * Inserts one dish's ingredient rows into a named table: the given key columns and values come
 * first, then the six row columns, and each row's sort_no is its list index.
 */
#include "documents/IngredientRows.h"

#include "platform/db/Database.h"

namespace zz::IngredientRows {

void write(db::Connection& c, const QString& table, const Keys& keys, const RyDataList& rows)
{
    QStringList names;
    for (const auto& k : keys)
        names << k.first;
    names << QStringLiteral("Z_code") << QStringLiteral("PecNo") << QStringLiteral("sort_no")
          << QStringLiteral("Syoumi") << QStringLiteral("Junbi") << QStringLiteral("Tanni");
    QStringList marks;
    // There is one placeholder per column, keys included, so the statement text is the same for
    // every row.
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (int i = 0; i < rows.size(); ++i) {
        const RyDataRecord& r = rows[i];
        db::Params p;
        for (const auto& k : keys)
            p << k.second;
        // The rows belong to this dish whatever codes they carried.
        p << r.ZaiCode << r.PecNo << i << r.Syoumi << r.Junbi << r.Tanni;
        c.execute(sql, p);
    }
}

} // namespace zz::IngredientRows
