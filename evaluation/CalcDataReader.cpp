/*
 * Reads the work table w_CalcData and the masters beside it into plain structs for the reports:
 * per-row nutrient amounts, the foods the master lacks, the sorted days, whether any row exists,
 * and the food-group master. Each function runs its own queries on the given connection, so they
 * can be called in any order. readMissingFoods produces the list that logMissingFoods writes out.
 */
#include "evaluation/CalcDataReader.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "platform/db/Database.h"
#include "platform/db/SqlStepper.h"

#include <unordered_map>

namespace zz::calc {

using db::SqlStepper;

using Stepper = SqlStepper;

std::vector<CalcRow> readCalcNutrition(db::Connection& c, const QStringList& fieldNames)
{
    // The rows and amounts of the saved query w_CalcData_Nutrition (Syoumi x
    // value / 100 per food of the master; a food missing from it keeps its
    // weight, nutrients 0), with the composition read once per food rather
    // than once per row.
    const size_t n = size_t(fieldNames.size());
    // Composition per PecNo, read once. If zmst held a PecNo twice, the later row's values would
    // overwrite the earlier ones.
    std::unordered_map<qint64, std::vector<double>> foods;
    {
        QString sql = QStringLiteral("SELECT z.PecNo");
        for (const QString& f : fieldNames)
            sql += QStringLiteral(", z.") + db::quoteIdent(f);
        sql += QStringLiteral(" FROM zmst z WHERE z.PecNo IN (SELECT PecNo FROM w_CalcData)");
        Stepper st(c, sql);
        while (st.next()) {
            std::vector<double>& v = foods[st.integer(0)];
            v.resize(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = st.real(int(i) + 1);
        }
    }
    std::vector<CalcRow> rows;
    // The LEFT JOIN keeps rows whose food zmst lacks, and their NULL z.PecNo (column 6) selects
    // kNoFoodGroup. Ordering by rowid keeps table order.
    Stepper st(c, QStringLiteral("SELECT w.KDay, IFNULL(w.Meal, 0), w.RCode, z.syou_cd, w.Syoumi, w.PecNo, z.PecNo "
                                 "FROM w_CalcData w LEFT JOIN zmst z ON z.PecNo = w.PecNo ORDER BY w.rowid"));
    QString lastDay;
    while (st.next()) {
        CalcRow row;
        QString day = st.text(0);
        if (day == lastDay)
            day = lastDay; // share the text of consecutive rows of one day
        else
            lastDay = day;
        row.day = day;
        row.meal = int(st.integer(1));
        row.dish = st.integer(2);
        row.group = st.isNull(6) ? kNoFoodGroup : int(st.integer(3));
        row.weight = st.real(4);
        // A row whose food is not in the map keeps its weight, with every nutrient left at 0.
        const auto it = foods.find(st.integer(5));
        row.values.resize(n, 0.0);
        if (it != foods.end())
            for (size_t i = 0; i < n; ++i)
                row.values[i] = row.weight * it->second[i] / 100.0; // the view's arithmetic, in its order
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MissingFood> readMissingFoods(db::Connection& c)
{
    const db::RowSet rs = c.query(QStringLiteral(
        "SELECT w.Z_Code, w.PecNo, COUNT(*) AS n, TOTAL(w.Syoumi) AS g FROM w_CalcData w "
        "WHERE NOT EXISTS (SELECT 1 FROM zmst z WHERE z.PecNo = w.PecNo) "
        "GROUP BY w.PecNo, w.Z_Code ORDER BY MIN(w.rowid)"));
    std::vector<MissingFood> out;
    for (int r = 0; r < rs.count(); ++r) {
        MissingFood f;
        f.code = rs.toText(r, QStringLiteral("Z_Code"));
        // A NULL key becomes empty text, so the log line shows nothing after "PecNo".
        f.pecNo = rs.isNull(r, QStringLiteral("PecNo")) ? QString() : rs.toText(r, QStringLiteral("PecNo"));
        f.rows = int(rs.toInt(r, QStringLiteral("n")));
        f.weight = rs.toDouble(r, QStringLiteral("g"));
        out.push_back(f);
    }
    return out;
}

void logMissingFoods(const QString& routine, const std::vector<MissingFood>& foods)
{
    for (const MissingFood& f : foods)
        KTErr_Write(routine + QStringLiteral("-zmst[") + f.code + QStringLiteral("]NotFound!! PecNo ") + f.pecNo
                    + QStringLiteral(": ") + QString::number(f.rows) + QStringLiteral(" rows, ")
                    + FormatFloat(QStringLiteral("0.00"), f.weight) + QStringLiteral(" g counted with nutrients 0"));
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
    // LIMIT 1 checks only that some row exists, without reading the table.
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
