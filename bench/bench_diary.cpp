// A year of a diary on the shipped databases (365 days, three meals, about
// 30,000 ingredient rows of real foods): loading the day menus and finding
// the 42 dates of a month view, feeding the whole year into w_CalcData, and
// the diary's save of 31 edited days (one commit), and a batch edit of 32
// days (a dish added to one meal, then another meal scaled).
#include <benchmark/benchmark.h>

#include "core/TKTClipBord.h"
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
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <random>

using namespace zz::db;

namespace {

constexpr qint32 kDiary = 900;
constexpr int kPerMeal = 27; // 365 x 3 x 27 = 29,565 ingredient rows
const QDate kFirst(2025, 1, 1);

class BenchEnv : public zz::DocumentEnvironment {
public:
    explicit BenchEnv(zz::db::Connection& c) : m_c(c) {}
    zz::db::Connection& Connection() override { return m_c; }
    void Log(const QString& line) override { lastLog = line; }
    std::unique_ptr<zz::StepProgress> Progress(const QString&, const QString&, int) override { return nullptr; }
    void ShowError(const QString&) override {}
    TKTClipBord* ClipBoard() override { return &clipboard; }
    zz::EditorFactory* Editors() override { return nullptr; }
    QStringList NutrientColumns() override { return zz::defaultNutrientColumns(); }

    zz::db::Connection& m_c;
    TKTClipBord clipboard;
    QString lastLog;
};

struct YearDiary {
    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<BenchEnv> env;
    std::unique_ptr<TDiFiles> diaries;
    bool ok = false;

    YearDiary()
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
        const QString mainDb = dir.filePath("Kaltri.mdb");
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
        con = ConnectionFactory::open(mainDb);
        const RowSet foods = con->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo");
        if (foods.count() == 0)
            return;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        {
            Transaction tx(*con);
            con->execute("INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (?, 'bench', ?, 2, 0, NULL)",
                         {kDiary, dateTimeText(QDateTime::currentDateTime())});
            for (int d = 0; d < 365; ++d) {
                const qint32 ko = 15 + d;
                const QString day = dateText(kFirst.addDays(d));
                con->execute("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES (?, ?, ?, ' ', ?, 3, 0)",
                             {kDiary, day, ko, day + " 00:00:00"});
                for (int meal = 1; meal <= 3; ++meal) {
                    con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                                 "VALUES (?, ?, 1, ?, ?, 'dish', 1, ?, '')",
                                 {kDiary, ko, 14 + meal, meal, day + " 00:00:00"});
                    for (int s = 0; s < kPerMeal; ++s) {
                        const int f = pick(rng);
                        const double g = grams(rng);
                        con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                                     {kDiary, ko, meal, 14 + meal, s, foods.toText(f, "Code"), foods.toInt(f, "PecNo"), g, g});
                    }
                }
            }
            tx.commit();
        }
        env = std::make_unique<BenchEnv>(*con);
        diaries = std::make_unique<TDiFiles>(*env, mainDb);
        ok = diaries->GetDiary(kDiary) != nullptr;
    }
};

YearDiary& fixture()
{
    static YearDiary f;
    return f;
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
BENCHMARK(BM_LoadDaysAndFindAMonthView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_FeedAYearIntoTheCalculation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_SaveThirtyOneEditedDays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_SelectADayToAFilledGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_ThirtyOneSelectionsSettleOnTheLast)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_BatchOverThirtyTwoDays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
