// A year of a diary (three meals a day, 30,000 ingredient rows of real foods)
// in w_CalcData of the shipped databases, totalled by food group and day:
// the whole food-group report (own connections, read through the saved
// query, row rounding, day and group totals, per-day lines), and the
// in-memory aggregation alone.
#include <benchmark/benchmark.h>

#include "bench/YearOfDiary.h"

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

constexpr int kRows = zzbench::kYearRows;
using YearFixture = zzbench::YearOfDiary;

YearFixture& fixture()
{
    return zzbench::yearOfDiary();
}

// The yardstick first, so every figure below reads as a ratio to it.
BENCHMARK(zzbench::BM_NaiveSqlAnchor)->Name("BM_NaiveSqlAnchor")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv);
}
