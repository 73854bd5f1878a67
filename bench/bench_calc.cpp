// A year of a diary (three meals a day, 30,000 ingredient rows of real foods)
// in w_CalcData of the shipped databases, totalled by food group and day:
// the whole food-group report (its own connection, rows and compositions
// read once, row rounding, group totals, per-day lines), and its two halves
// alone, each beside the naive SQL anchor of the same run.
#include <benchmark/benchmark.h>

#include "bench/YearOfDiary.h"

#include "evaluation/CalcCore.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/FoodGroupTable.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TGunPrint.h"
#include "platform/db/Database.h"

#include <QDate>

using namespace zz::db;

namespace {

constexpr int kRows = zzbench::kYearRows;
using YearFixture = zzbench::YearOfDiary;

YearFixture& fixture()
{
    return zzbench::yearOfDiary();
}

// The yardstick, in every round beside the others: each figure below reads as a
// ratio to it.
ZZ_BENCHMARK(zzbench::BM_NaiveSqlAnchor)->Name("BM_NaiveSqlAnchor")->Unit(benchmark::kMillisecond);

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
ZZ_BENCHMARK(BM_FoodGroupReportOfAYear)->Unit(benchmark::kMillisecond);

// Rounding and totalling by group only (rows already read by the core).
void BM_SumRoundedByGroup(benchmark::State& state)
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
    const zz::calc::CalcItems rows = zz::calc::readCalcItems(*c, fields);
    const std::vector<zz::calc::FoodGroupDef> groups = zz::calc::readFoodGroups(*c);
    for (auto _ : state) {
        const auto table = zz::calc::buildFoodGroupTable(groups, zz::calc::sumRoundedByGroup(rows, formats), formats,
                                                         int(rows.sortedDays.size()));
        benchmark::DoNotOptimize(table.sumRec.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.items.size()));
}
ZZ_BENCHMARK(BM_SumRoundedByGroup)->Unit(benchmark::kMillisecond);

// Reading the rows and the composition of the foods they use only.
void BM_ReadCalcItems(benchmark::State& state)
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
        benchmark::DoNotOptimize(zz::calc::readCalcItems(*c, fields).items.size());
}
ZZ_BENCHMARK(BM_ReadCalcItems)->Unit(benchmark::kMillisecond);

// What a report pays before reading: its own read-only connection on the
// main database, with the links attached.
void BM_OpenReportConnection(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    const zz::calc::ReportSource source(f.mainDb);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.open().get());
}
ZZ_BENCHMARK(BM_OpenReportConnection)->Unit(benchmark::kMillisecond);

// Stepping the year's rows alone (no compositions).
void BM_ReadCalcRows(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    auto c = zz::calc::ReportSource(f.mainDb).open();
    for (auto _ : state)
        benchmark::DoNotOptimize(zz::calc::readCalcRows(*c).items.size());
    state.SetItemsProcessed(state.iterations() * kRows);
}
ZZ_BENCHMARK(BM_ReadCalcRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv);
}
