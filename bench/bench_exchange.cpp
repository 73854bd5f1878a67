// A year of a diary (three meals a day, 30,000 ingredient rows of real foods)
// in w_CalcData of the shipped databases: the diabetes exchange report
// (rows read once through the calculation core with the arithmetic of the
// saved query P_Tounyou, split into 365 day blocks with rounded lines and
// day sums), the kidney report's basis switch (the rows again on the other
// basis), and the clipboard text of one day, each beside the naive SQL anchor
// of the same run.
#include <benchmark/benchmark.h>

#include "bench/YearOfDiary.h"

#include "evaluation/ResultClipboard.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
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

TCalcFlags yearRequest()
{
    return TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "bench", QDate(2025, 1, 1), QDate(2025, 12, 31));
}

void BM_DiabetesReportOfAYear(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    for (auto _ : state) {
        TTouPrint t(yearRequest(), f.mainDb, f.props, f.tou);
        if (t.DaysCnt != 365)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(t.DayBlocks().data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
ZZ_BENCHMARK(BM_DiabetesReportOfAYear)->Unit(benchmark::kMillisecond);

void BM_KidneyBasisSwitchOfAYear(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    TZinPrint z(yearRequest(), f.mainDb, f.props, f.zin);
    int basis = 0;
    for (auto _ : state) {
        basis = 1 - basis;
        z.DataTypeChg(basis);
        if (z.DaysCnt != 365)
            state.SkipWithError("unexpected result");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
ZZ_BENCHMARK(BM_KidneyBasisSwitchOfAYear)->Unit(benchmark::kMillisecond);

// What a day step and a copy cost: one day's grid cells and their text.
void BM_DayGridAndClipboardText(benchmark::State& state)
{
    YearFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    TZinPrint z(yearRequest(), f.mainDb, f.props, f.zin);
    int day = 0;
    for (auto _ : state) {
        day = (day + 1) % 365;
        benchmark::DoNotOptimize(zz::calc::gridClipText(zz::calc::exchangeGridCells(z, day)).size());
    }
}
ZZ_BENCHMARK(BM_DayGridAndClipboardText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv);
}
