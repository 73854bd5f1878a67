#pragma once
// What the report benchmarks share: a year of a diary (three meals a day,
// 30,000 ingredient rows of real foods) in w_CalcData of the shipped
// databases, the naive SQL yardstick over the same rows, and a main that
// prints every benchmark's median as a ratio to that yardstick of the same run.
#include <benchmark/benchmark.h>

#include "core/NutritionProperty.h"
#include "core/TNutritionPropertys.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TExchangePrint.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace zzbench {

constexpr int kYearRows = 30000;

struct YearOfDiary {
    QTemporaryDir dir;
    QString mainDb;
    std::vector<NutritionProperty> props;
    std::vector<ExchangeGroupHeading> tou, zin;
    bool ok = false;

    YearOfDiary()
    {
        using namespace zz::db;
        const QString shipped = QStringLiteral(ZZ_BINARY_DIR "/shipped");
        const QStringList files{"Kaltri2.mdb", "KTWorks2.mdb", "KTTables.mdb", "KTC.mdb", "KTR.mdb",
                                "KTK.mdb",     "ZMSTF.mdb",    "KTP.mdb",      "KTIntakeBase.mdb"};
        for (const QString& f : files)
            if (!QFile::copy(shipped + "/" + f, dir.filePath(f)))
                return;
        QFile::copy(dir.filePath("Kaltri2.mdb"), dir.filePath("Kaltri.mdb"));
        QFile::copy(dir.filePath("KTWorks2.mdb"), dir.filePath("KTWorks.mdb"));
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile(dir.filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        mainDb = dir.filePath("Kaltri.mdb");
        {
            auto cat = ConnectionFactory::openPlain(dir.filePath("KTTables.mdb"), true);
            const RowSet r = cat->query("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid");
            cat.reset();
            auto main = ConnectionFactory::openPlain(mainDb);
            std::vector<LinkInfo> links;
            for (int i = 0; i < r.count(); ++i)
                links.push_back({r.toText(i, "LinkName"), r.toText(i, "DBName"), r.toText(i, "TableName"), true});
            main->createLinks(links);
        }
        auto c = ConnectionFactory::open(mainDb);
        {
            TNutritionPropertys list(*c);
            for (int i = 0; i < list.Count(); ++i)
                props.push_back(*list.Get(i));
        }
        const RowSet t = c->query("SELECT name, name2 FROM tounyou_m ORDER BY jun");
        for (int i = 0; i < t.count(); ++i)
            tou.push_back({t.toText(i, "name"), t.toText(i, "name2")});
        const RowSet z = c->query("SELECT name, name3 FROM zin_m ORDER BY jun");
        for (int i = 0; i < z.count(); ++i)
            zin.push_back({z.toText(i, "name"), z.toText(i, "name3")});
        const RowSet foods = c->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo");
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        Transaction tx(*c);
        const QDate first(2025, 1, 1);
        for (int i = 0; i < kYearRows; ++i) {
            const int day = int(qint64(i) * 365 / kYearRows);
            const int meal = 1 + (i / 9) % 3;
            const int food = pick(rng);
            c->execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi) "
                       "VALUES (16, 0, ?, ?, ?, 'dish', ?, ?, ?, ?)",
                       {dateText(first.addDays(day)), meal, 15 + (i / 3) % 40, i % 9, foods.toText(food, "Code"),
                        foods.toInt(food, "PecNo"), grams(rng)});
        }
        tx.commit();
        ok = true;
    }
};

inline YearOfDiary& yearOfDiary()
{
    static YearOfDiary f;
    return f;
}

// The yardstick: what a plain SQL query costs over the same year, one
// GROUP BY food group with a SUM per nutrient (60 on the shipped data)
// joined to the food master, on a fresh connection of the kind every report
// opens (ReportSource), so that both pay the same to open it.
inline void BM_NaiveSqlAnchor(benchmark::State& state)
{
    YearOfDiary& f = yearOfDiary();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    QString sql = QStringLiteral("SELECT z.syou_cd, SUM(w.Syoumi)");
    for (const NutritionProperty& p : f.props)
        sql += QStringLiteral(", SUM(w.Syoumi * z.%1 / 100.0)").arg(zz::db::quoteIdent(p.FieldName));
    sql += QStringLiteral(" FROM w_CalcData w JOIN zmst z ON z.PecNo = w.PecNo GROUP BY z.syou_cd");
    for (auto _ : state) {
        const auto c = zz::calc::ReportSource(f.mainDb).open();
        const zz::db::RowSet r = c->query(sql);
        if (r.count() == 0)
            state.SkipWithError("no groups");
        benchmark::DoNotOptimize(r.count());
    }
    state.SetItemsProcessed(state.iterations() * kYearRows);
}

// Prints the usual console table, then each benchmark's median beside its
// ratio to the anchor's median of this run.
class AnchorRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.aggregate_name == "median";
            const bool single = r.aggregate_name.empty() && r.repetitions <= 1;
            if (!median && !single)
                continue;
            // Seconds per iteration, whatever the unit the benchmark prints in.
            m_medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto a = m_medians.find("BM_NaiveSqlAnchor");
        std::printf("\n%-40s %12s %10s\n", "median (this run)", "ms", "x anchor");
        for (const auto& [name, s] : m_medians)
            std::printf("%-40s %12.3f %10.3f\n", name.c_str(), s * 1e3,
                        a != m_medians.end() && a->second > 0 ? s / a->second : 0.0);
    }

private:
    std::map<std::string, double> m_medians;
};

inline int runWithAnchor(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    AnchorRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace zzbench
