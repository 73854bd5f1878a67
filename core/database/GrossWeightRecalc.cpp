/*
 * Applies the program's net-to-gross rule, once in C++ and once as SQL, and runs the SQL over
 * three ingredient tables for the foods listed in w_chg_zai. Reculc first counts w_chg_zai and
 * stops early when it is empty. Otherwise it opens one transaction and updates D_Ry_s in Ko
 * batches from batchRanges, then Ko_Lib_Ry_s and Ry_Lib_s whole. Last, it empties the list unless
 * keepList is set and commits. Any failing step logs its line and returns false before the commit.
 */
#include "core/database/GrossWeightRecalc.h"

namespace zz {

using db::sqlInt;

double GrossWeightRecalc::netToGross(double net, double ref, double wca, double oldGross)
{
    // The negated test also sends a NaN ref to oldGross.
    if (!(ref < 100.0))
        return oldGross;
    // Example: net 80 g, Ref 20 gives 80 / 0.8 = 100 g; with Wca 200 the next line halves it to 50
    // g.
    double g = net / ((100.0 - ref) / 100.0);
    // A Wca of 0 or below is "not given" and adds no factor.
    if (wca > 0.0)
        g = g * (100.0 / wca);
    return g;
}

QString GrossWeightRecalc::netToGrossSql(const QString& net, const QString& ref, const QString& wca)
{
    // The CASE mirrors the Wca > 0 test of netToGross; the Ref < 100 guard sits in updateSql's
    // WHERE, not here.
    return QStringLiteral("((%1) / ((100.0 - (%2)) / 100.0)) * (CASE WHEN (%3) > 0 THEN 100.0 / (%3) ELSE 1.0 END)")
        .arg(net, ref, wca);
}

std::vector<std::pair<qint64, qint64>> GrossWeightRecalc::batchRanges(qint64 koMax)
{
    std::vector<std::pair<qint64, qint64>> out;
    qint64 lo = 0;
    // The do-while gives at least one range even when koMax is 0 or below. With koMax 250 it gives
    // (0,100), (100,200), (200,300).
    do {
        out.emplace_back(lo, lo + 100);
        lo += 100;
    } while (lo < koMax);
    return out;
}

namespace {

// UPDATE of one ingredient table from w_chg_zai. Ref and Wca are read as REAL
// (NULL as 0) so that integer-typed values cannot truncate the divisor.
QString updateSql(const QString& table, const QString& extraWhere)
{
    const QString ref = QStringLiteral("CAST(IFNULL(w.Ref, 0) AS REAL)");
    const QString wca = QStringLiteral("CAST(IFNULL(w.Wca, 0) AS REAL)");
    const QString net = QStringLiteral("CAST(%1.Syoumi AS REAL)").arg(table);
    // A row with a NULL Syoumi, or whose food has Ref of 100 or more, keeps its Junbi. Junbi comes
    // from Syoumi alone, so a Ko on two batches' shared end is written twice with the same figure.
    QString sql = QStringLiteral("UPDATE %1 SET Junbi = %2 FROM w_chg_zai AS w "
                                 "WHERE w.PecNo = %1.PecNo AND IFNULL(w.Ref, 0) < 100 "
                                 "AND %1.Syoumi IS NOT NULL")
                      .arg(table, GrossWeightRecalc::netToGrossSql(net, ref, wca));
    if (!extraWhere.isEmpty())
        sql += QStringLiteral(" AND ") + extraWhere;
    return sql + QLatin1Char(';');
}

} // namespace

bool GrossWeightRecalc::Reculc(db::Connection& c, const StepProgressFactory& progress, const LogWriter& log,
                               bool keepList)
{
    auto logLine = [&](const char* line) {
        if (log)
            log(QString::fromUtf8(line));
    };

    try {
        const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM w_chg_zai;"));
        // An empty list returns before any progress window opens.
        if (n.toLongLong() == 0)
            return true;
    } catch (const std::exception&) {
        logLine("TZaiSct.ReCulc w_chg_zai-TableOpen-Error");
        return false;
    }

    std::unique_ptr<StepProgress> bar;
    if (progress)
        bar = progress(QString::fromUtf8(kCaption), QString::fromUtf8(kLabel), 6);
    auto step = [&] {
        if (bar)
            bar->step();
    };
    step();

    try {
        db::Transaction tx(c);

        // When D_Ry_s has no rows, Max gives NULL, koMax stays 15 and one batch (0,100) runs.
        qint64 koMax = 15;
        try {
            const QVariant v = c.scalar(QStringLiteral("SELECT Max(D_Ry_s.Ko) AS KoMax FROM D_Ry_s;"));
            if (v.isValid() && !v.isNull())
                koMax = v.toLongLong();
        } catch (const std::exception&) {
            logLine("TZaiSct.ReCulc D_Ko_MaxCode-SQLExecute-Error");
            return false;
        }

        try {
            for (const auto& [lo, hi] : batchRanges(koMax))
                c.execute(updateSql(QStringLiteral("D_Ry_s"),
                                    QStringLiteral("(D_Ry_s.Ko >= %1) AND (D_Ry_s.Ko <= %2)")
                                        .arg(sqlInt(lo), sqlInt(hi))));
        } catch (const std::exception&) {
            logLine("TZaiSct.ReCulc--D_Ry_s-ADOCommandExecute ERR!");
            return false;
        }
        step();

        try {
            c.execute(updateSql(QStringLiteral("Ko_Lib_Ry_s"), {}));
        } catch (const std::exception&) {
            logLine("TZaiSct.ReCulc--Ko_Lib_ry_s-ADOCommandExecute ERR!");
            return false;
        }
        step();

        try {
            c.execute(updateSql(QStringLiteral("Ry_Lib_s"), {}));
        } catch (const std::exception&) {
            logLine("TZaiSct.ReCulc--Ry_Lib_s-ADOCommandExecute ERR!");
            return false;
        }
        step();

        try {
            // With keepList the rows stay, so a caller's later steps can add rows for the same
            // foods.
            if (!keepList)
                c.execute(QStringLiteral("DELETE FROM w_chg_zai;"));
            tx.commit();
        } catch (const std::exception&) {
            logLine("TZaiSct.ReCulc--w_chg_Zai Delete-ADOCommandExecute ERR!");
            return false;
        }
        step();
    } catch (const std::exception&) {
        // Beginning the transaction failed: nothing has been written.
        logLine("TFrmZaiEdit.Save-DBConnection-Error");
        return false;
    }
    return true;
}

} // namespace zz
