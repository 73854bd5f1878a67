// A year of a diary on the shipped databases (365 days, three meals, about
// 30,000 ingredient rows of real foods): loading the day menus and finding
// the 42 dates of a month view, feeding the whole year into w_CalcData, and
// the diary's save of 31 edited days (one commit), and a batch edit of 32
// days (a dish added to one meal, then another meal scaled); beside the
// anchor, the year's day menus and ingredient rows read with one SELECT into
// plain structs.
#include <benchmark/benchmark.h>

#include "bench/YearOfDiary.h"
#include "core/clipboard/TKTClipBord.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "platform/db/Database.h"
#include "documents/DiaryGridWorker.h"
#include "documents/GridBuilder.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "editing/DiaryController.h"

#include <QDate>

#include <condition_variable>
#include <mutex>

using namespace zz::db;

namespace {

using zzbench::kDiary;
const QDate kFirst = zzbench::kFirstDay;
using YearDiary = zzbench::DiaryOfYears;

YearDiary& fixture()
{
    return zzbench::diaryOfYears(1);
}

// The 42 dates a month view shows: six weeks from the Sunday on or before the 1st.
QList<QDate> monthView(const QDate& first)
{
    QList<QDate> out;
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));
    for (int i = 0; i < 42; ++i)
        out << start.addDays(i);
    return out;
}

struct DiaryRow {
    QString day;
    qint64 meal = 0, pecNo = 0;
    double syoumi = 0;
};

void BM_DiaryRowsAnchor(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    size_t rows = 0;
    for (auto _ : state) {
        const RowSet r = f.con->query("SELECT k.Day, s.Meal, s.PecNo, s.Syoumi FROM D_Ko k "
                                      "JOIN D_Ry_s s ON s.Diary = k.Diary AND s.Ko = k.Code WHERE k.Diary = ? "
                                      "ORDER BY k.Day, s.Meal, s.sort_no",
                                      {kDiary});
        std::vector<DiaryRow> out;
        out.reserve(size_t(r.count()));
        for (int i = 0; i < r.count(); ++i)
            out.push_back({r.value(i, 0).toString(), r.value(i, 1).toLongLong(), r.value(i, 2).toLongLong(),
                           r.value(i, 3).toDouble()});
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = double(rows);
}
ZZ_BENCHMARK(BM_DiaryRowsAnchor)->Unit(benchmark::kMillisecond);

void BM_LoadDaysAndFindAMonthView(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    const QList<QDate> dates = monthView(QDate(2025, 6, 1));
    for (auto _ : state) {
        TDiKoFiles days(*f.env, QString(), "D_Ko", "D_Ko", f.diaries->GetDiary(kDiary));
        int found = 0;
        for (const QDate& d : dates)
            found += days.SerchDateItem(d) ? 1 : 0;
        if (found != 42)
            state.SkipWithError("a date of the month view was not found");
        benchmark::DoNotOptimize(found);
    }
}
ZZ_BENCHMARK(BM_LoadDaysAndFindAMonthView)->Unit(benchmark::kMillisecond);

void BM_FeedAYearIntoTheCalculation(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    TDiKoFiles days(*f.env, QString(), "D_Ko", "D_Ko", f.diaries->GetDiary(kDiary));
    for (auto _ : state) {
        if (!days.InsertCalcTableofPeriod(kFirst, kFirst.addDays(364)))
            state.SkipWithError(qPrintable(f.env->lastLog));
    }
    const qint64 fed = f.con->scalar("SELECT COUNT(*) FROM w_CalcData").toLongLong();
    state.counters["rows"] = double(fed);
}
ZZ_BENCHMARK(BM_FeedAYearIntoTheCalculation)->Unit(benchmark::kMillisecond);

void BM_SaveThirtyOneEditedDays(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    TDiFile* diary = f.diaries->GetDiary(kDiary);
    TDiKoFiles days(*f.env, QString(), "D_Ko", "D_Ko", diary);
    for (auto _ : state) {
        state.PauseTiming();
        // A month of days edited: their work rows loaded and marked.
        for (int d = 0; d < 31; ++d) {
            TDiKoFile* day = days.SerchDateItem(kFirst.addDays(d));
            day->DeleteForWorks();
            day->LoadForWorks();
            day->SetEdited(true);
        }
        state.ResumeTiming();
        if (!diary->Save(&days))
            state.SkipWithError(qPrintable(f.env->lastLog));
    }
}
ZZ_BENCHMARK(BM_SaveThirtyOneEditedDays)->Unit(benchmark::kMillisecond);

// The diary window's grid worker on the program's connection; a result is
// waited for on this thread as the window waits for its queued signal.
struct GridRun {
    zz::DiaryGridWorker worker;
    std::mutex m;
    std::condition_variable cv;
    quint64 last = 0;
    QString error;
    explicit GridRun(Connection& c) : worker(c)
    {
        QObject::connect(&worker, &zz::DiaryGridWorker::Rebuilt, &worker,
                         [this](quint64 g, const QString& e) {
                             std::lock_guard<std::mutex> lock(m);
                             last = g;
                             error = e;
                             cv.notify_all();
                         },
                         Qt::DirectConnection);
    }
    void waitFor(quint64 g)
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return last >= g; });
    }
};

// One selection: the request, the worker's rebuild, the grid's rows read back.
void BM_SelectADayToAFilledGrid(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    GridRun run(*f.con);
    quint64 generation = 0;
    int rows = 0;
    for (auto _ : state) {
        const qint32 ko = 15 + int(generation * 37 % 365);
        run.worker.Request({++generation, kDiary, ko, false});
        run.waitFor(generation);
        rows = zz::GridBuilder::read(*f.con, kDiary, ko, false).count();
        if (rows != 3 || !run.error.isEmpty())
            state.SkipWithError("the grid is not the day's");
    }
    state.counters["rows"] = rows;
}
ZZ_BENCHMARK(BM_SelectADayToAFilledGrid)->Unit(benchmark::kMillisecond);

// 31 selections in a row (a month clicked through): requests replace the
// waiting one; the time until the last day's grid is filled.
void BM_ThirtyOneSelectionsSettleOnTheLast(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    GridRun run(*f.con);
    quint64 generation = 0;
    for (auto _ : state) {
        qint32 ko = 0;
        for (int d = 0; d < 31; ++d) {
            ko = 15 + 31 + d;
            run.worker.Request({++generation, kDiary, ko, false});
        }
        run.waitFor(generation);
        const RowSet rows = zz::GridBuilder::read(*f.con, kDiary, ko, false);
        if (rows.count() != 3 || f.con->scalar("SELECT COUNT(DISTINCT Ko) FROM w_Grid_Ry_s WHERE Diary = ?",
                                               {kDiary}).toInt() != 1)
            state.SkipWithError("the grid is not the last day's");
    }
}
ZZ_BENCHMARK(BM_ThirtyOneSelectionsSettleOnTheLast)->Unit(benchmark::kMillisecond);

} // namespace

// A batch edit of 32 days: a dish of five foods added to breakfast, then lunch
// scaled to 80 %, on a fresh (unedited) day list each time.
void BM_BatchOverThirtyTwoDays(benchmark::State& state)
{
    YearDiary& f = fixture();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    // A dish of five real foods.
    constexpr qint32 code = 9050;
    f.con->execute("DELETE FROM Ry_Lib WHERE Code = ?1", {code});
    f.con->execute("DELETE FROM Ry_Lib_s WHERE Ry = ?1", {code});
    f.con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                   "VALUES (?1, 'bench dish', 1, '2025-01-01 00:00:00', 4, 0, '')",
                   {code});
    f.con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                   "SELECT ?1, Code, PecNo, PecNo, 20, 20, 1 FROM zmst ORDER BY PecNo LIMIT 5",
                   {code});
    TRyouriFiles dishes(*f.env, QString());
    TRyouriFile* dish = dishes.GetDish(code);
    if (!dish) {
        state.SkipWithError("no shipped dish");
        return;
    }
    TDiFile* diary = f.diaries->GetDiary(kDiary);
    const QDate start(2025, 5, 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto days = std::make_unique<TDiKoFiles>(*f.env, QString(), "D_Ko", "D_Ko", diary);
        zz::DiaryController ctl(diary, *days);
        state.ResumeTiming();
        const int added = ctl.BatchInjection(start, start.addDays(31), 1, dish);
        const int scaled = ctl.BatchChangeTheQuantity(start, start.addDays(31), 2, 80);
        if (added != 32 || scaled != 32) {
            state.SkipWithError("a day was not changed");
            return;
        }
        state.PauseTiming();
        days.reset();
        state.ResumeTiming();
    }
}
ZZ_BENCHMARK(BM_BatchOverThirtyTwoDays)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv, "BM_DiaryRowsAnchor");
}
