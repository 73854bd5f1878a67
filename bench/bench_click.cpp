// What a click on "栄養価集計" in a person's diary does after the period is
// chosen, without windows: the period's feed of w_CalcData from the day
// menus, every report of the result window read and built (food groups,
// diabetes and kidney exchange with their first day's cells, the person tab's
// reference-intake, target and summary reports with the energy balance) and
// the ratio page's three saved queries; on one year and on ten years of the
// diary. The window reads the rows once for all of them; the click counts
// that reading once. Then the parts of the click on a year alone: the feed,
// the one reading, each report and the ratio page on that reading (and each
// report reading alone, as printed from an editor). Each with the worker
// threads the machine gives and on one worker (ZZ_WORKERS=1), beside the
// naive SQL anchor of the same run.
#include <benchmark/benchmark.h>

#include "bench/YearOfDiary.h"

#include "evaluation/CalcReading.h"
#include "evaluation/NutrientRatios.h"
#include "evaluation/ResultClipboard.h"
#include "evaluation/TAssessmentPrint.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TIBIntakePrint.h"
#include "evaluation/TISIntakePrint.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"

#include <QDate>

namespace {

using zzbench::DiaryOfYears;

// The yardstick, in every round beside the others: each figure below reads as a
// ratio to it.
ZZ_BENCHMARK(zzbench::BM_NaiveSqlAnchor)->Name("BM_NaiveSqlAnchor")->Unit(benchmark::kMillisecond);

TCalcFlags periodRequest(DiaryOfYears& f)
{
    return TCalcFlags::PersonPeriodCalculation(ftPsnlCallender, zzbench::kDiary, QStringLiteral("bench"),
                                               zzbench::kFirstDay, f.lastDay());
}

// The fixture of that many years, fed once, or null with the benchmark skipped.
DiaryOfYears* fedDiary(benchmark::State& state, int years)
{
    DiaryOfYears& f = zzbench::diaryOfYears(years);
    if (!f.ok || !f.personOk) {
        state.SkipWithError("shipped databases not generated, or no reference intakes derived");
        return nullptr;
    }
    if (!f.dayMenus->InsertCalcTableofPeriod(zzbench::kFirstDay, f.lastDay())) {
        state.SkipWithError(qPrintable(f.env->lastLog));
        return nullptr;
    }
    return &f;
}

// The window's one reading of the fed rows.
zz::calc::ReportSource oneReading(DiaryOfYears& f, const TCalcFlags& flags)
{
    return zz::calc::resultWindowSource(zz::calc::ReportSource(f.mainDb), flags, f.props);
}

// What the result window builds from the fed rows, in the order it does.
bool buildResult(DiaryOfYears& f, const TCalcFlags& flags)
{
    const zz::calc::ReportSource one = oneReading(f, flags);
    TGunPrint gun(flags, one, f.props);
    benchmark::DoNotOptimize(zz::calc::gunGridCells(gun).size());
    TTouPrint tou(flags, one, f.props, f.tou);
    benchmark::DoNotOptimize(zz::calc::exchangeGridCells(tou, 0).size());
    TZinPrint zin(flags, one, f.props, f.zin);
    benchmark::DoNotOptimize(zz::calc::exchangeGridCells(zin, 0).size());
    TIBIntakePrint ib(gun, flags, f.ib, &f.person, f.ibProps);
    TISIntakePrint is(gun, flags, f.is, &f.person, f.ibProps);
    benchmark::DoNotOptimize(zz::calc::pfcBalance(ib.IBIRec).ProRate);
    const zz::calc::NutrientRatioTexts ratios = zz::calc::readNutrientRatios(one);
    TAssessmentPrint as(gun, flags, f.ib, &f.person, f.ibProps);
    benchmark::DoNotOptimize(as.IBIRec.data());
    return one.reading() && gun.DaysCnt == f.days && tou.DaysCnt == f.days && zin.DaysCnt == f.days
        && ratios.smp.has_value();
}

// The whole click: feed, every report, the ratio page. Arguments: years, workers (0: the machine's).
void BM_ClickOnAPeriod(benchmark::State& state)
{
    DiaryOfYears* f = fedDiary(state, int(state.range(0)));
    if (!f)
        return;
    const zzbench::WorkerPin pin(int(state.range(1)));
    const TCalcFlags flags = periodRequest(*f);
    for (auto _ : state) {
        if (!f->dayMenus->InsertCalcTableofPeriod(zzbench::kFirstDay, f->lastDay()) || !buildResult(*f, flags))
            state.SkipWithError("the click did not give the period's result");
    }
    state.counters["days"] = f->days;
}
ZZ_BENCHMARK(BM_ClickOnAPeriod)
    ->ArgNames({"years", "workers"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

// The parts of the click on a year, each alone on the fed rows. Argument: workers.
template <typename Part>
void onAFedYear(benchmark::State& state, Part part)
{
    DiaryOfYears* f = fedDiary(state, 1);
    if (!f)
        return;
    const zzbench::WorkerPin pin(int(state.range(0)));
    const TCalcFlags flags = periodRequest(*f);
    for (auto _ : state)
        if (!part(*f, flags))
            state.SkipWithError("unexpected result");
}

void BM_FeedOfAYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags&) {
        return f.dayMenus->InsertCalcTableofPeriod(zzbench::kFirstDay, f.lastDay());
    });
}

// A part on the window's one reading of a fed year, made outside the loop.
template <typename Part>
void onAReadYear(benchmark::State& state, Part part)
{
    DiaryOfYears* f = fedDiary(state, 1);
    if (!f)
        return;
    const zzbench::WorkerPin pin(int(state.range(0)));
    const TCalcFlags flags = periodRequest(*f);
    const zz::calc::ReportSource one = oneReading(*f, flags);
    if (!one.reading()) {
        state.SkipWithError("the rows were not read");
        return;
    }
    for (auto _ : state)
        if (!part(*f, flags, one))
            state.SkipWithError("unexpected result");
}

void BM_OneReadingFedYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags& flags) { return oneReading(f, flags).reading() != nullptr; });
}

void BM_FoodGroupReportFedYear(benchmark::State& state)
{
    onAReadYear(state, [](DiaryOfYears& f, const TCalcFlags& flags, const zz::calc::ReportSource& one) {
        TGunPrint gun(flags, one, f.props);
        benchmark::DoNotOptimize(zz::calc::gunGridCells(gun).size());
        return gun.DaysCnt == f.days;
    });
}

void BM_DiabetesReportFedYear(benchmark::State& state)
{
    onAReadYear(state, [](DiaryOfYears& f, const TCalcFlags& flags, const zz::calc::ReportSource& one) {
        TTouPrint tou(flags, one, f.props, f.tou);
        benchmark::DoNotOptimize(zz::calc::exchangeGridCells(tou, 0).size());
        return tou.DaysCnt == f.days;
    });
}

void BM_KidneyReportWholeFedYear(benchmark::State& state)
{
    onAReadYear(state, [](DiaryOfYears& f, const TCalcFlags& flags, const zz::calc::ReportSource& one) {
        TZinPrint zin(flags, one, f.props, f.zin);
        benchmark::DoNotOptimize(zz::calc::exchangeGridCells(zin, 0).size());
        return zin.DaysCnt == f.days;
    });
}

// The same reports reading alone, as printed from an editor or a tool.
void BM_FoodGroupReportAloneFedYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags& flags) {
        TGunPrint gun(flags, f.mainDb, f.props);
        benchmark::DoNotOptimize(zz::calc::gunGridCells(gun).size());
        return gun.DaysCnt == f.days;
    });
}

void BM_DiabetesReportAloneFedYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags& flags) {
        TTouPrint tou(flags, f.mainDb, f.props, f.tou);
        benchmark::DoNotOptimize(zz::calc::exchangeGridCells(tou, 0).size());
        return tou.DaysCnt == f.days;
    });
}

void BM_KidneyReportWholeAloneFedYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags& flags) {
        TZinPrint zin(flags, f.mainDb, f.props, f.zin);
        benchmark::DoNotOptimize(zz::calc::exchangeGridCells(zin, 0).size());
        return zin.DaysCnt == f.days;
    });
}

// The person tab's reports on the food-group totals (read once, outside the loop).
void BM_PersonTabReportsFedYear(benchmark::State& state)
{
    DiaryOfYears* f = fedDiary(state, 1);
    if (!f)
        return;
    const zzbench::WorkerPin pin(int(state.range(0)));
    const TCalcFlags flags = periodRequest(*f);
    const TGunPrint gun(flags, f->mainDb, f->props);
    for (auto _ : state) {
        TIBIntakePrint ib(gun, flags, f->ib, &f->person, f->ibProps);
        TISIntakePrint is(gun, flags, f->is, &f->person, f->ibProps);
        benchmark::DoNotOptimize(zz::calc::pfcBalance(ib.IBIRec).ProRate);
        TAssessmentPrint as(gun, flags, f->ib, &f->person, f->ibProps);
        benchmark::DoNotOptimize(as.IBIRec.data());
    }
}

// The ratio page on the one reading: its three ratios from the rows read.
void BM_RatioPageFedYear(benchmark::State& state)
{
    onAReadYear(state, [](DiaryOfYears&, const TCalcFlags&, const zz::calc::ReportSource& one) {
        return zz::calc::readNutrientRatios(one).smp.has_value();
    });
}

// The ratio page by its three saved queries, as without a reading.
void BM_RatioPageQueriesFedYear(benchmark::State& state)
{
    onAFedYear(state, [](DiaryOfYears& f, const TCalcFlags&) {
        return zz::calc::readNutrientRatios(zz::calc::ReportSource(f.mainDb)).smp.has_value();
    });
}

#define ZZ_PART(name)                                                                                                   \
    ZZ_BENCHMARK(name)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
ZZ_PART(BM_FeedOfAYear);
ZZ_PART(BM_OneReadingFedYear);
ZZ_PART(BM_FoodGroupReportFedYear);
ZZ_PART(BM_DiabetesReportFedYear);
ZZ_PART(BM_KidneyReportWholeFedYear);
ZZ_PART(BM_PersonTabReportsFedYear);
ZZ_PART(BM_RatioPageFedYear);
ZZ_PART(BM_FoodGroupReportAloneFedYear);
ZZ_PART(BM_DiabetesReportAloneFedYear);
ZZ_PART(BM_KidneyReportWholeAloneFedYear);
ZZ_PART(BM_RatioPageQueriesFedYear);

} // namespace

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv);
}
