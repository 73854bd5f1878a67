#include "documents/CalcDataFeed.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zz {

namespace {

const QString kServings = QStringLiteral("(CASE WHEN W.Ninzu > 0 THEN W.Ninzu ELSE 1 END)");

QString feedColumns(bool withGross)
{
    QString cols = QStringLiteral("DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, RCode, RName, "
                                  "ZSort_no, Z_Code, PecNo, Syoumi");
    if (withGross)
        cols += QStringLiteral(", Junbi, TanSyoumi, TanJunbi, Tanni");
    return cols;
}

// The values after KDay, each named as its w_CalcData column. Grams per
// person: a dish without servings counts as one.
QString rowValues(bool withGross)
{
    QString values = QStringLiteral("W.Meal AS Meal, Meal.Name AS MealName, W.sort_no AS RSort_no, W.Code AS RCode, "
                                    "W.Name AS RName, S.sort_no AS ZSort_no, S.Z_code AS Z_Code, S.PecNo AS PecNo, "
                                    "CAST(S.Syoumi AS REAL) / %1 * tan_m.jyuuryou AS Syoumi")
                         .arg(kServings);
    if (withGross)
        values += QStringLiteral(", CAST(S.Junbi AS REAL) / %1 * tan_m.jyuuryou AS Junbi, "
                                 "CAST(S.Syoumi AS REAL) / %1 AS TanSyoumi, CAST(S.Junbi AS REAL) / %1 AS TanJunbi, "
                                 "tan_m.tan_cd AS Tanni")
                      .arg(kServings);
    return values;
}

// Dish rows W joined to their meal, ingredient rows S and the unit weights
// `units` (a table named or aliased tan_m); keyColumns tie an ingredient row
// to its menu besides dish and meal. A CROSS join keeps the tables in this
// order (SQLite does not reorder it).
QString rowJoins(const QString& ingredients, const QStringList& keyColumns, const QString& units,
                 bool fixedOrder = false)
{
    QString join;
    for (const QString& k : keyColumns)
        join += QStringLiteral(" AND W.%1 = S.%1").arg(k);
    const QString kind = fixedOrder ? QStringLiteral("CROSS JOIN") : QStringLiteral("INNER JOIN");
    return QStringLiteral("%4 Meal ON W.Meal = Meal.Code "
                          "%4 %1 AS S ON W.Code = S.Ry AND W.Meal = S.Meal%2 "
                          "%4 %3 ON S.PecNo = tan_m.PecNo AND S.Tanni = tan_m.tan_cd")
        .arg(ingredients, join, units, kind);
}

} // namespace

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

void CalcDataFeed::AppendMenu(db::Connection& c, const MenuSource& m)
{
    db::Params params{m.dCode, m.dName, m.kCode, m.kDay};
    QStringList keyColumns;
    QString where;
    for (const auto& [column, code] : m.keys) {
        keyColumns << column;
        params << code;
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) +
                 QStringLiteral("W.%1 = ?%2").arg(column).arg(params.size());
    }
    c.execute(QStringLiteral("INSERT INTO w_CalcData (%1) SELECT ?1, ?2, ?3, ' ', ?4, %2 FROM %3 AS W %4 "
                             "WHERE %5 ORDER BY Meal.Sort_No, W.sort_no, S.sort_no;")
                  .arg(feedColumns(false), rowValues(false), m.dishes,
                       rowJoins(m.ingredients, keyColumns, QStringLiteral("tan_m")), where),
              params);
}

void CalcDataFeed::AppendPeriod(db::Connection& c, const Period& p)
{
    // The days travel as one bound array [code, day, edited] whose index is
    // the feed order, into a table of the connection's own keyed by that
    // order: read in it they lead the join, so that when every day reads the
    // same tables, each day's rows are sorted alone instead of the period's
    // rows as one heap. The table stays for the next feed.
    QJsonArray days;
    bool stored = false, work = false;
    for (const PeriodDay& d : p.days) {
        days.append(QJsonArray{d.code, db::dateText(d.date), d.work ? 1 : 0});
        (d.work ? work : stored) = true;
    }
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PeriodDays (Ord INTEGER PRIMARY KEY, Ko, KDay, Work);"));
    c.execute(QStringLiteral("DELETE FROM temp.PeriodDays;"));
    c.execute(QStringLiteral("INSERT INTO temp.PeriodDays (Ord, Ko, KDay, Work) "
                             "SELECT key, value ->> 0, value ->> 1, value ->> 2 FROM json_each(?1);"),
              {QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact))});

    // The unit weights of the foods in the food master, the rows of tan_m
    // joined to zmst as they are (a unit or food stored twice counts twice),
    // in a table of the connection's own whose index holds the weight: each
    // ingredient row then costs one index seek instead of a seek and a row
    // fetch in tan_m and a seek in zmst. Its columns take the affinities of
    // tan_m's, so the join compares and the rows carry the same values.
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PeriodUnits AS SELECT tan_m.PecNo AS PecNo, "
                             "tan_m.tan_cd AS tan_cd, tan_m.jyuuryou AS jyuuryou FROM tan_m WHERE 0;"));
    c.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.PeriodUnits_Key ON PeriodUnits (PecNo, tan_cd, jyuuryou);"));
    c.execute(QStringLiteral("DELETE FROM temp.PeriodUnits;"));
    c.execute(QStringLiteral("INSERT INTO temp.PeriodUnits (PecNo, tan_cd, jyuuryou) SELECT tan_m.PecNo, tan_m.tan_cd, "
                             "tan_m.jyuuryou FROM tan_m INNER JOIN zmst ON tan_m.PecNo = zmst.PecNo;"));

    const QStringList keys{QStringLiteral("Diary"), QStringLiteral("Ko")};
    const QString units = QStringLiteral("temp.PeriodUnits AS tan_m");
    // Each day finds its dishes, each dish its ingredient rows, by index:
    // a dish is looked up once, not once per ingredient row. The order is
    // complete, so it does not hang on the join's plan: rows that tie on the
    // sort numbers come in the order of the ingredient rows' key (meal, dish,
    // row), a dish row stored twice in the order of its rows.
    const QString branch = QStringLiteral(
        "SELECT ?1 AS DCode, ?2 AS DName, Days.Ko AS KCode, ' ' AS KName, Days.KDay AS KDay, %1, "
        "Days.Ord AS FeedOrd, Meal.Sort_No AS MealOrd, W.sort_no AS DishOrd, S.sort_no AS RowOrd, "
        "S.Meal AS MealKey, S.Ry AS DishKey, S.rowid AS RowKey, W.rowid AS TwinKey "
        "FROM temp.PeriodDays AS Days CROSS JOIN %2 AS W ON W.Diary = ?1 AND W.Ko = Days.Ko %3 "
        "WHERE Days.Work = %4");
    const QString values = rowValues(true);
    QStringList sources;
    if (stored || !work)
        sources << branch.arg(values, QStringLiteral("D_Ry"), rowJoins(QStringLiteral("D_Ry_s"), keys, units, true),
                              QStringLiteral("0"));
    if (work)
        sources << branch.arg(values, QStringLiteral("w_D_Ry"), rowJoins(QStringLiteral("w_D_Ry_s"), keys, units, true),
                              QStringLiteral("1"));
    const QString cols = feedColumns(true);
    c.execute(QStringLiteral("INSERT INTO w_CalcData (%1) SELECT %1 FROM (%2) "
                             "ORDER BY FeedOrd, MealOrd, DishOrd, RowOrd, MealKey, DishKey, RowKey, TwinKey;")
                  .arg(cols, sources.join(QStringLiteral(" UNION ALL "))),
              {p.diary, p.diaryName});
}

} // namespace zz
