// A year of a diary (three meals a day, 30,000 ingredient rows of real foods)
// in w_CalcData of the shipped databases, totalled by food group and day:
// the whole food-group report (own connections, read through the saved
// query, row rounding, day and group totals, per-day lines), and the
// in-memory aggregation alone.
#include <benchmark/benchmark.h>

#include "core/TNutritionPropertys.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcTotals.h"
#include "evaluation/FoodGroupTable.h"
#include "evaluation/TGunPrint.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace zz::db;

namespace {

constexpr int kRows = 30000;

struct YearFixture {
    QTemporaryDir dir;
    QString mainDb;
    std::vector<NutritionProperty> props;
    bool ok = false;

    YearFixture()
    {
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
        const RowSet foods = c->query("SELECT PecNo FROM zmst ORDER BY PecNo");
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        Transaction tx(*c);
        const QDate first(2025, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const int day = int(qint64(i) * 365 / kRows);
            const int meal = 1 + (i / 9) % 3;
            c->execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, ZSort_no, PecNo, Syoumi) "
                       "VALUES (16, 0, ?, ?, ?, ?, ?, ?)",
                       {dateText(first.addDays(day)), meal, 15 + (i / 3) % 40, i % 9,
                        foods.toInt(pick(rng), "PecNo"), grams(rng)});
        }
        tx.commit();
        ok = true;
    }
};

YearFixture& fixture()
{
    static YearFixture f;
    return f;
}

void BM_FoodGroupReportOfAYear(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    const TCalcFlags flags = TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "bench", QDate(2025, 1, 1),
                                                                QDate(2025, 12, 31));
    for (auto _ : state) {
        TGunPrint g(flags, f.mainDb, f.props);
        if (g.DaysCnt != 365 || g.RecCount == 0)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(g.SumRec.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FoodGroupReportOfAYear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Rounding and totalling by day and group only (rows already read).
void BM_AggregateByGroupAndDay(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    QStringList fields;
    std::vector<QString> formats;
    for (const NutritionProperty& p : f.props) {
        fields << p.FieldName;
        formats.push_back(p.Format);
    }
    auto c = ConnectionFactory::open(f.mainDb, true);
    const std::vector<zz::calc::CalcRow> rows = zz::calc::readCalcNutrition(*c, fields);
    const std::vector<zz::calc::FoodGroupDef> groups = zz::calc::readFoodGroups(*c);
    for (auto _ : state) {
        std::vector<zz::calc::CalcRow> copy = rows;
        zz::calc::CalcTotals t(formats);
        t.addAll(copy.begin(), copy.end());
        const auto table = zz::calc::buildFoodGroupTable(groups, t.byGroup(), formats, int(t.byDay().size()));
        benchmark::DoNotOptimize(table.sumRec.data());
        benchmark::DoNotOptimize(t.byDayAndGroup().size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_AggregateByGroupAndDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reading the rows through the saved query only.
void BM_ReadCalcNutrition(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    QStringList fields;
    for (const NutritionProperty& p : f.props)
        fields << p.FieldName;
    auto c = ConnectionFactory::open(f.mainDb, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(zz::calc::readCalcNutrition(*c, fields).size());
}
BENCHMARK(BM_ReadCalcNutrition)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
