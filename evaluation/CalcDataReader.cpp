#include "evaluation/CalcDataReader.h"

#include "platform/db/Database.h"

namespace zz::calc {

std::vector<CalcRow> readCalcNutrition(db::Connection& c, const QStringList& fieldNames)
{
    QString sql = QStringLiteral("SELECT KDay, Meal, RCode, syou_cd, Syoumi");
    for (const QString& f : fieldNames)
        sql += QStringLiteral(", ") + db::quoteIdent(f);
    sql += QStringLiteral(" FROM w_CalcData_Nutrition");
    const db::RowSet rs = c.query(sql);
    std::vector<CalcRow> rows(size_t(rs.count()));
    const int first = 5;
    for (int r = 0; r < rs.count(); ++r) {
        CalcRow& row = rows[size_t(r)];
        row.day = rs.value(r, 0).toString();
        row.meal = rs.value(r, 1).toInt();
        row.dish = rs.value(r, 2).toLongLong();
        row.group = rs.value(r, 3).toInt();
        row.weight = rs.value(r, 4).toDouble(); // an invalid (NULL) value reads as 0
        row.values.resize(size_t(fieldNames.size()));
        for (int i = 0; i < fieldNames.size(); ++i)
            row.values[size_t(i)] = rs.value(r, first + i).toDouble();
    }
    return rows;
}

QStringList readCalcDays(db::Connection& c)
{
    const db::RowSet rs =
        c.query(QStringLiteral("SELECT w_CalcData.KDay FROM w_CalcData GROUP BY w_CalcData.KDay ORDER BY w_CalcData.KDay"));
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.toText(r, QStringLiteral("KDay"));
    return out;
}

bool calcDataHasRows(db::Connection& c)
{
    return c.query(QStringLiteral("SELECT w_CalcData.* FROM w_CalcData LIMIT 1")).count() > 0;
}

std::vector<FoodGroupDef> readFoodGroups(db::Connection& c)
{
    const db::RowSet rs = c.query(
        QStringLiteral("SELECT jun, dai_cd, dai_name, syou_cd, syou_name FROM bun_m ORDER BY jun, syou_cd"));
    std::vector<FoodGroupDef> out;
    out.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r) {
        FoodGroupDef g;
        g.jun = qint32(rs.toInt(r, QStringLiteral("jun")));
        g.daiCd = qint32(rs.toInt(r, QStringLiteral("dai_cd")));
        g.daiName = rs.toText(r, QStringLiteral("dai_name"));
        g.syouCd = qint32(rs.toInt(r, QStringLiteral("syou_cd")));
        g.syouName = rs.toText(r, QStringLiteral("syou_name"));
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace zz::calc
