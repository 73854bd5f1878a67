#include "documents/CalcDataFeed.h"

namespace zz {

using db::sqlInt;

void CalcDataFeed::Clear(db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM w_CalcData;"));
}

void CalcDataFeed::AppendDish(db::Connection& c, const RyDataList& rows, int servings, const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < rows.size(); ++i) {
        const RyDataRecord& r = rows[i];
        c.execute(QStringLiteral("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, RSort_no, RCode, "
                                 "Z_Code, PecNo, ZSort_no, Syoumi) VALUES (0, ' ', 0, ' ', ?, 0, ?, ?, ?, ?, ?)"),
                  {stamp, r.Code, r.ZaiCode, r.PecNo, i, r.Syoumi * r.Juuryou / servings});
    }
}

QString CalcDataFeed::MenuSql(const MenuSource& m)
{
    QString join;
    for (const PasteFragments::NewKey& k : m.keys)
        join += QStringLiteral(" AND W.%1 = S.%1").arg(k.column);
    QString where;
    for (const PasteFragments::NewKey& k : m.keys)
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("W.%1 = %2").arg(k.column, k.literal);
    const QString servings = QStringLiteral("(CASE WHEN W.Ninzu > 0 THEN W.Ninzu ELSE 1 END)");
    QString cols = QStringLiteral("DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, RCode, RName, "
                                  "ZSort_no, Z_Code, PecNo, Syoumi");
    QString values = QStringLiteral("%1, %2, %3, ' ', %4, W.Meal, Meal.Name, W.sort_no, W.Code, W.Name, "
                                    "S.sort_no, S.Z_code, S.PecNo, "
                                    "CAST(S.Syoumi AS REAL) / %5 * tan_m.jyuuryou")
                         .arg(sqlInt(m.dCode), m.dName, sqlInt(m.kCode), m.kDay, servings);
    QString extraJoin;
    if (m.withGross) {
        cols += QStringLiteral(", Junbi, TanSyoumi, TanJunbi, Tanni");
        values += QStringLiteral(", CAST(S.Junbi AS REAL) / %1 * tan_m.jyuuryou, CAST(S.Syoumi AS REAL) / %1, "
                                 "CAST(S.Junbi AS REAL) / %1, tan_m.tan_cd")
                      .arg(servings);
        extraJoin = QStringLiteral(" INNER JOIN zmst ON tan_m.PecNo = zmst.PecNo");
    }
    return QStringLiteral("INSERT INTO w_CalcData (%1) SELECT %2 "
                          "FROM %3 AS W INNER JOIN Meal ON W.Meal = Meal.Code "
                          "INNER JOIN %4 AS S ON W.Code = S.Ry AND W.Meal = S.Meal%5 "
                          "INNER JOIN tan_m ON S.PecNo = tan_m.PecNo AND S.Tanni = tan_m.tan_cd%6 "
                          "WHERE %7 ORDER BY Meal.Sort_No, W.sort_no, S.sort_no;")
        .arg(cols, values, m.dishes, m.ingredients, join, extraJoin, where);
}

} // namespace zz
