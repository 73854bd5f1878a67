// The program's start-up without windows, on the shipped data and on a large
// data folder:
// - the preparation the main window runs before its libraries (the central
//   object settling a restore, the data folder check, the pristine work
//   copies, the links, the shared connection, the property tables, the
//   classification lists and the calculation base), warm and cold, after a
//   clean exit (the folder's clean-exit stamp in place: no file is checked
//   in full) and without a stamp (a first start, or damage met: every file
//   is checked);
// - the start after a run that wrote the diary file and stopped: only that
//   file is checked, with the time to the first status line the splash
//   shows and the longest wait between its signs of life, beside SQLite's
//   quick check of that file alone (the anchor);
// - the dish library read at 2,000, 5,000 and 20,000 dishes, all in one
//   folder and spread over folders, beside its anchor: the dishes, the
//   foods, the unit weights and the ingredient rows read with plain SELECTs
//   into plain structs and each dish's totals summed from them, the two
//   passing in turn within one benchmark;
// - the four libraries read as at start-up, and the whole start-up
//   (preparation and libraries), warm and cold, after a clean exit.
// Each start counts the files it checked in full ("checks").
// Cold: the page cache of every file of the folder is dropped first, as
// after a reboot.
// The preparation, the libraries and the whole start-up are each timed on a
// first start in a fresh process of this program (bench_startup
// --first-start), as the program's own start always is: a start repeated in
// one process finds its heap and its caches warmed by the one before, and
// its page faults (thousands in a large folder's start) gone. Their CPU time
// is that process's; "faults" counts its minor page faults in the part timed.
// Every benchmark runs in rounds beside its anchor (bench/AnchorRatio.h).
//
// The folders are the benchmarks' shared ones (BenchFolders.h), built the
// first time and kept: the shipped data, the large one (about 500 MB of
// diaries and 20,000 dishes), and the dish libraries of each size and
// layout. ZZ_BENCH_LARGE=0 leaves the large folder out. The starts write
// its clean-exit stamp and the unclean ones its diary file.
//
// bench_startup --write-clean-stamp <dir> writes the clean-exit stamp of a
// quiet folder as it is now (for timing the built program's clean start);
// bench_startup --drop-pages <dir> drops the folder's page cache;
// bench_startup --first-start <dir> runs one start on the folder as it is
// and prints its times (bench/startup_to_window.py takes it beside each run
// of the program).

#include "BenchFolders.h"
#include "bench/AnchorRatio.h"
#include "core/app/CleanExitStamp.h"
#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/Libraries.h"
#include "documents/ProgramStart.h"
#include "documents/TKTFiles.h"
#include "documents/TRyouriFiles.h"
#include "platform/Files.h"
#include "platform/Version.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using zz::db::ConnectionFactory;
using zzbench::dishFolder;
using zzbench::largeFolder;
using zzbench::largeWanted;
using zzbench::shippedFolder;

// Drops the page cache of every file of the folder.
void dropPages(const QString& dir)
{
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        zz::dropCachedPages(QDir(dir).filePath(f));
}

qint64 folderBytes(const QString& dir)
{
    qint64 bytes = 0;
    for (const QString& f : QDir(dir).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        bytes += QFileInfo(QDir(dir).filePath(f)).size();
    return bytes;
}

// The clean-exit stamp of a folder as a clean exit would leave it now:
// every data file of the edition and every needed file recorded as it is.
// Made before each clean start, since a start takes it away (and a start
// after an unclean exit may have written a file since). The folder must be
// quiet (no connection).
QByteArray cleanStampOf(const QString& dir)
{
    const QString d = QDir(dir).path() + QLatin1Char('/');
    zz::CleanExitStamp stamp;
    for (const QString& f : TZezozida::EditionFiles(QString::fromLatin1(zz::kEditionCode)) + TZezozida::NeededFiles())
        if (QFileInfo::exists(d + f))
            stamp.record(d, f);
    QByteArray bytes;
    if (stamp.write(d) == 0) {
        QFile f(d + zz::CleanExitStamp::FileName());
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    return bytes;
}

// Puts the clean-exit stamp in place (clean) or takes it away; false when
// it cannot be written.
bool setExit(const QString& dir, bool clean)
{
    const QString path = QDir(dir).filePath(zz::CleanExitStamp::FileName());
    if (!clean)
        return !QFileInfo::exists(path) || QFile::remove(path);
    const QByteArray bytes = cleanStampOf(dir);
    if (bytes.isEmpty())
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The program started on a folder by its own start-up (zz::PrepareProgram):
// the central object with the shared connection, the error log, the
// property tables and lists, the libraries.
struct Started {
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    TNutritionPropertys* props = nullptr;

    ~Started() { stop(); }

    // The start-up; false when a step fails. progress sees its steps and
    // what the splash would show of the folder check.
    bool start(const QString& dir, zz::ProgressSink* progress = nullptr)
    {
        log = std::make_unique<KTErr>(dir);
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("zezozida"), dir, QString(), QString());
        Zezozida = z.get();
        const bool ok = zz::PrepareProgram(*z, progress).ok();
        props = NutritionPropertys;
        return ok && props && props->Count() > 0;
    }

    // Libraries freed, files closed, as at the program's end (without the
    // compaction).
    void stop()
    {
        if (z) {
            zz::ReleaseProgram(*z);
            Zezozida = nullptr;
            z.reset();
        }
        props = nullptr;
        KTErr::SetInstance(nullptr);
        log.reset();
    }
};

// What a process spent so far: CPU time and minor page faults.
struct Spent {
    double cpuMs = 0;
    long faults = 0;
    static Spent now()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {(double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3
                    + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3,
                u.ru_minflt};
    }
    Spent operator-(const Spent& o) const { return {cpuMs - o.cpuMs, faults - o.faults}; }
    Spent operator+(const Spent& o) const { return {cpuMs + o.cpuMs, faults + o.faults}; }
};

// A part of a start: its wall time, and what the process spent in it.
struct PartTimes {
    double ms = 0;
    Spent spent;
};

// One start's parts, taken by the started process itself: the preparation
// (to where the start-up turns to its libraries), the libraries, the whole;
// and the files checked in full.
struct StartTimes {
    PartTimes preparation, libraries, whole;
    int checks = 0;
};

// Marks where the start-up turns to its libraries; there the folder's pages
// are dropped when asked (outside the parts: a cold read of the libraries
// after a warm preparation).
struct LibrariesMark : zz::ProgressSink {
    QElapsedTimer clock;
    qint64 preparationNs = -1, librariesFromNs = 0;
    Spent preparationEnd, librariesFrom;
    QString dropDir;
    void addMaximum(int) override {}
    void step() override {}
    void pulse() override {}
    void status(const QString& text) override
    {
        if (preparationNs >= 0 || text != QLatin1String("Loading RyFiles...."))
            return;
        preparationNs = clock.nsecsElapsed();
        preparationEnd = Spent::now();
        if (!dropDir.isEmpty())
            dropPages(dropDir);
        librariesFrom = Spent::now();
        librariesFromNs = clock.nsecsElapsed();
    }
};

// The start on the folder as it is (its stamp, its page cache), in this
// process; nothing when a step fails.
std::optional<StartTimes> startOnce(const QString& dir, bool dropAtLibraries)
{
    const int checksBefore = zz::db::fileChecksRun();
    LibrariesMark mark;
    if (dropAtLibraries)
        mark.dropDir = dir;
    Started s;
    const Spent before = Spent::now();
    mark.clock.start();
    const bool ok = s.start(dir, &mark);
    const qint64 endNs = mark.clock.nsecsElapsed();
    const Spent after = Spent::now();
    s.stop();
    if (!ok || mark.preparationNs < 0)
        return std::nullopt;
    StartTimes t;
    t.preparation = {double(mark.preparationNs) / 1e6, mark.preparationEnd - before};
    t.libraries = {double(endNs - mark.librariesFromNs) / 1e6, after - mark.librariesFrom};
    t.whole = {t.preparation.ms + t.libraries.ms, t.preparation.spent + t.libraries.spent};
    t.checks = zz::db::fileChecksRun() - checksBefore;
    return t;
}

// bench_startup --first-start: one line of key=value.
int printFirstStart(const QString& dir, bool dropAtLibraries)
{
    const std::optional<StartTimes> t = startOnce(dir, dropAtLibraries);
    if (!t)
        return 1;
    const auto part = [](const char* name, const PartTimes& p) {
        std::printf("%s_ms=%.3f %s_cpu_ms=%.3f %s_faults=%ld ", name, p.ms, name, p.spent.cpuMs, name, p.spent.faults);
    };
    part("preparation", t->preparation);
    part("libraries", t->libraries);
    part("whole", t->whole);
    std::printf("checks=%d\n", t->checks);
    return 0;
}

// One first start on the folder in a fresh process of this program; the
// stamp and the page cache are made ready by the caller.
std::optional<StartTimes> firstStartInAFreshProcess(const QString& dir, bool dropAtLibraries)
{
    QProcess p;
    QStringList args{QStringLiteral("--first-start"), dir};
    if (dropAtLibraries)
        args << QStringLiteral("--drop-at-libraries");
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    std::map<QByteArray, double> v;
    for (const QByteArray& pair : p.readAllStandardOutput().simplified().split(' ')) {
        const QList<QByteArray> kv = pair.split('=');
        if (kv.size() == 2)
            v[kv[0]] = kv[1].toDouble();
    }
    if (!v.count("whole_ms") || !v.count("checks"))
        return std::nullopt;
    const auto part = [&](const QByteArray& name) {
        return PartTimes{v[name + "_ms"], {v[name + "_cpu_ms"], long(v[name + "_faults"])}};
    };
    StartTimes t;
    t.preparation = part("preparation");
    t.libraries = part("libraries");
    t.whole = part("whole");
    t.checks = int(v["checks"]);
    return t;
}

// The prepared folder of dishes the library benchmarks of one size share.
std::unique_ptr<Started> started;
QString startedDir;

// The folder a benchmark runs on, by its argument: 0 shipped, 1 large.
QString folderOf(benchmark::State& state, int which)
{
    // One program at a time: the prepared folder of dishes ends here.
    started.reset();
    startedDir.clear();
    if (which == 1 && !largeWanted()) {
        state.SkipWithError("ZZ_BENCH_LARGE=0");
        return {};
    }
    const QString dir = which == 1 ? largeFolder() : shippedFolder();
    if (dir.isEmpty())
        state.SkipWithError("the data folder could not be made (shipped databases not generated?)");
    return dir;
}

// Which part of a first start a benchmark times.
enum class Part { Preparation, Libraries, Whole };

// A part of a first start in a fresh process, once per iteration (manual
// time). Arguments: folder (0 shipped, 1 large), cold, clean (the last exit
// was clean: the stamp is in place; the libraries and the whole start only
// after a clean one). Cold: the folder's page cache dropped before the start,
// for the libraries where the start turns to them.
void firstStartPart(benchmark::State& state, Part part)
{
    const QString dir = folderOf(state, int(state.range(0)));
    if (dir.isEmpty())
        return;
    const bool cold = state.range(1) != 0;
    const bool clean = part != Part::Preparation || state.range(2) != 0;
    Spent spent;
    int checks = 0;
    for (auto _ : state) {
        if (!setExit(dir, clean)) {
            state.SkipWithError("the clean-exit stamp could not be written");
            break;
        }
        if (cold && part != Part::Libraries)
            dropPages(dir);
        const std::optional<StartTimes> t = firstStartInAFreshProcess(dir, cold && part == Part::Libraries);
        if (!t) {
            state.SkipWithError("the start-up failed");
            break;
        }
        const PartTimes& timed = part == Part::Preparation ? t->preparation
                                 : part == Part::Libraries ? t->libraries
                                                           : t->whole;
        state.SetIterationTime(timed.ms / 1e3);
        spent = spent + timed.spent;
        checks += t->checks;
    }
    if (part == Part::Preparation)
        state.counters["folder_MB"] = double(folderBytes(dir)) / (1024.0 * 1024.0);
    state.counters[zzbench::kCpuMs] = benchmark::Counter(spent.cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(double(spent.faults), benchmark::Counter::kAvgIterations);
    // (Those of the whole start, whatever the part timed.)
    state.counters["checks"] = benchmark::Counter(double(checks), benchmark::Counter::kAvgIterations);
}

// The preparation the main window runs before its libraries.
void BM_Preparation(benchmark::State& state)
{
    firstStartPart(state, Part::Preparation);
}

// The four libraries read as at start-up, after the preparation.
void BM_Libraries(benchmark::State& state)
{
    firstStartPart(state, Part::Libraries);
}

// The whole start-up after a clean exit: preparation and libraries.
void BM_WholeStartup(benchmark::State& state)
{
    firstStartPart(state, Part::Whole);
}

// A prepared folder of dishes, kept for the benchmarks of that size.
Started* dishesStarted(benchmark::State& state, QString* dirOut = nullptr)
{
    const QString dir = dishFolder(int(state.range(0)), state.range(1) != 0);
    if (dir.isEmpty()) {
        state.SkipWithError("the data folder could not be made (shipped databases not generated?)");
        return nullptr;
    }
    if (!started || startedDir != dir) {
        started.reset();
        started = std::make_unique<Started>();
        startedDir = dir;
        if (!setExit(dir, true) || !started->start(dir)) {
            started.reset();
            state.SkipWithError("the preparation failed");
            return nullptr;
        }
    }
    if (dirOut)
        *dirOut = dir;
    return started.get();
}

// The anchor: the dish library's rows read with plain SELECTs into plain
// structs (the dishes; the foods' nutrient values, the unit weights and the
// ingredient rows) and each dish's per-serving totals summed from them,
// through SQLite's own interface.
struct DishRow {
    qint64 code = 0, parent = 0, type = 0, ninzu = 0;
    QString name, date, memo;
    std::vector<double> nutrients;
};

QString columnText(sqlite3_stmt* st, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// Steps through one SELECT, calling row for each row.
template <typename Row>
bool eachRow(sqlite3* db, const QString& sql, Row row)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The anchor's reading, its statements made once.
class PlainDishRead {
public:
    explicit PlainDishRead(Started& s) : m_db(s.z->RWCon()->handle()), m_n(s.props->Count())
    {
        m_foodSql = QStringLiteral("SELECT PecNo");
        for (int i = 0; i < m_n; ++i)
            m_foodSql += QStringLiteral(", ") + s.props->Get(i)->FieldName;
        m_foodSql += QStringLiteral(" FROM zmst");
    }

    // The dishes read; -1 when a statement fails (error() says why).
    long run()
    {
        const int n = m_n;
        std::unordered_map<qint64, std::vector<double>> foods;
        std::unordered_map<qint64, double> unitWeight; // by food x 2^20 + unit
        std::vector<DishRow> dishes;
        std::unordered_map<qint64, size_t> dishOf;
        bool ok = eachRow(m_db, m_foodSql, [&](sqlite3_stmt* st) {
            std::vector<double>& v = foods[sqlite3_column_int64(st, 0)];
            v.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                v[size_t(i)] = sqlite3_column_double(st, i + 1);
        });
        ok = ok && eachRow(m_db, QStringLiteral("SELECT PecNo, tan_cd, jyuuryou FROM tan_m"), [&](sqlite3_stmt* st) {
            unitWeight[sqlite3_column_int64(st, 0) * (1 << 20) + sqlite3_column_int64(st, 1)] = sqlite3_column_double(st, 2);
        });
        ok = ok && eachRow(m_db, QStringLiteral("SELECT Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo FROM Ry_Lib ORDER BY rowid"),
                           [&](sqlite3_stmt* st) {
                               DishRow d;
                               d.code = sqlite3_column_int64(st, 0);
                               d.name = columnText(st, 1);
                               d.ninzu = sqlite3_column_int64(st, 2);
                               d.date = columnText(st, 3);
                               d.type = sqlite3_column_int64(st, 4);
                               d.parent = sqlite3_column_int64(st, 5);
                               d.memo = columnText(st, 6);
                               d.nutrients.assign(size_t(n), 0.0);
                               dishOf[d.code] = dishes.size();
                               dishes.push_back(std::move(d));
                           });
        ok = ok && eachRow(m_db, QStringLiteral("SELECT Ry, PecNo, Tanni, Syoumi FROM Ry_Lib_s ORDER BY Ry, sort_no"),
                           [&](sqlite3_stmt* st) {
                               const auto dish = dishOf.find(sqlite3_column_int64(st, 0));
                               const qint64 pecNo = sqlite3_column_int64(st, 1);
                               const auto food = foods.find(pecNo);
                               if (dish == dishOf.end() || food == foods.end())
                                   return;
                               const auto unit = unitWeight.find(pecNo * (1 << 20) + sqlite3_column_int64(st, 2));
                               DishRow& d = dishes[dish->second];
                               const double grams = sqlite3_column_double(st, 3) * (unit == unitWeight.end() ? 0.0 : unit->second)
                                                    / double(d.ninzu > 0 ? d.ninzu : 1);
                               for (int i = 0; i < n; ++i)
                                   d.nutrients[size_t(i)] += grams * food->second[size_t(i)] / 100.0;
                           });
        benchmark::DoNotOptimize(dishes.data());
        return ok ? long(dishes.size()) : -1;
    }
    const char* error() const { return sqlite3_errmsg(m_db); }

private:
    sqlite3* m_db;
    int m_n;
    QString m_foodSql;
};

// The passes of a piece of work over a benchmark's iterations, wall and CPU
// (the whole process's), in milliseconds; their medians.
struct Passes {
    std::vector<double> realMs, cpuMs;
    template <typename Work>
    void time(Work work)
    {
        timespec c0{}, c1{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        QElapsedTimer wall;
        wall.start();
        work();
        realMs.push_back(double(wall.nsecsElapsed()) / 1e6);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        cpuMs.push_back(double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6);
    }
    zzbench::Times medians() const { return {zzbench::median(realMs) / 1e3, zzbench::median(cpuMs) / 1e3}; }
};

// The dish library read as the program reads it, each pass beside a pass of
// its anchor (the first of the two alternating), so that a host whose load
// comes and goes slows both alike; each row is the median of its passes in
// the round. Both rows of the table, BM_DishLibrary and its anchor
// BM_DishRowsPlainSelects, come from these passes.
void BM_DishLibrary(benchmark::State& state)
{
    QString dir;
    Started* s = dishesStarted(state, &dir);
    if (!s)
        return;
    const QString mainDb = QDir(dir).filePath(QStringLiteral("Kaltri.mdb"));
    PlainDishRead plain(*s);
    Passes own, anchor;
    int items = 0;
    long rows = 0;
    bool anchorFirst = true;
    for (auto _ : state) {
        const auto readOwn = [&] {
            own.time([&] {
                TRyouriFiles lib(zz::AppDocumentEnvironment::instance(), mainDb);
                items = lib.Items().Count();
                benchmark::DoNotOptimize(lib.Root());
            });
        };
        const auto readPlain = [&] { anchor.time([&] { rows = plain.run(); }); };
        QElapsedTimer pair;
        pair.start();
        if (anchorFirst) {
            readPlain();
            readOwn();
        } else {
            readOwn();
            readPlain();
        }
        anchorFirst = !anchorFirst;
        state.SetIterationTime(double(pair.nsecsElapsed()) / 1e9);
        if (rows < 0) {
            state.SkipWithError(plain.error());
            return;
        }
    }
    state.counters["rows"] = double(items - 1);
    state.counters["anchor_rows"] = double(rows);
    const std::string args = "/dishes:" + std::to_string(state.range(0)) + "/spread:" + std::to_string(state.range(1));
    zzbench::reportRow("BM_DishRowsPlainSelects" + args, anchor.medians());
    zzbench::reportRow("BM_DishLibrary" + args, own.medians());
}

// What the splash would show: the time from the start to the first status
// line and the longest wait between two signs of life (a status, a step, a
// pulse), in milliseconds.
struct SplashClock : zz::ProgressSink {
    QElapsedTimer since;
    qint64 last = 0, firstStatus = -1, longestGap = 0;
    int statuses = 0;
    void begin()
    {
        since.start();
        last = 0;
    }
    void tick()
    {
        const qint64 now = since.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    }
    void addMaximum(int) override {}
    void step() override { tick(); }
    void status(const QString&) override
    {
        if (firstStatus < 0)
            firstStatus = since.elapsed();
        ++statuses;
        tick();
    }
    void pulse() override { tick(); }
};

// The diary file as a run that saved a diary and then stopped leaves it:
// written since the last clean exit (its signature differs from the stamp,
// the other files' do not).
bool writeDiaryFile(const QString& dir)
{
    try {
        // One committed change, whatever the folder holds.
        auto con = ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("KTC.mdb")));
        const qint64 version = con->scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
        con->execute(QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The preparation after an unclean exit whose run wrote the diary file:
// only that file is checked, named on the splash, which stays live. Counters:
// first_status_ms (start to the first status line), max_gap_ms (the longest
// wait between signs of life before the check ends: goal <= 1,000).
void BM_UncleanStart(benchmark::State& state)
{
    const QString dir = folderOf(state, int(state.range(0)));
    if (dir.isEmpty())
        return;
    const bool cold = state.range(1) != 0;
    const int checksBefore = zz::db::fileChecksRun();
    qint64 firstStatus = 0, longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!setExit(dir, true) || !writeDiaryFile(dir)) {
            state.SkipWithError("the unclean state could not be made");
            break;
        }
        if (cold)
            dropPages(dir);
        Started s;
        SplashClock clock;
        state.ResumeTiming();
        clock.begin();
        const bool ok = s.start(dir, &clock);
        state.PauseTiming();
        firstStatus = std::max(firstStatus, clock.firstStatus);
        longestGap = std::max(longestGap, clock.longestGap);
        s.stop();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the preparation failed");
            break;
        }
        if (clock.statuses == 0) {
            state.SkipWithError("the start checked nothing");
            break;
        }
    }
    state.counters["first_status_ms"] = double(firstStatus);
    state.counters["max_gap_ms"] = double(longestGap);
    state.counters["checks"] = benchmark::Counter(double(zz::db::fileChecksRun() - checksBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// The anchor of the unclean start: SQLite's quick check of the file the run
// wrote, alone.
void BM_QuickCheckOfTheWrittenFile(benchmark::State& state)
{
    const QString dir = folderOf(state, int(state.range(0)));
    if (dir.isEmpty())
        return;
    const bool cold = state.range(1) != 0;
    const QString ktc = QDir(dir).filePath(QStringLiteral("KTC.mdb"));
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropPages(dir);
            state.ResumeTiming();
        }
        const QString check =
            ConnectionFactory::openPlain(ktc, true)->scalar(QStringLiteral("PRAGMA quick_check;")).toString();
        if (check != QLatin1String("ok")) {
            state.SkipWithError("the diary file fails its check");
            break;
        }
    }
}

// Each row beside its anchor in every round: the dish library of each size
// and layout pass by pass with its plain SELECTs (one prepared folder for
// both), the starts on both folders for each warmth, the unclean start beside
// its quick check; every other round in the other order. The unclean starts
// write the diary file; every clean start's stamp is made anew, so the next
// round's clean starts stay clean.
// Pairs of passes per round: enough that the medians hold on a busy host.
constexpr int kDishPairs = 24;

void registerBenchmarks(bool reversed)
{
    std::vector<std::function<void()>> each;
    const auto add = [&each](const char* name, void (*fn)(benchmark::State&),
                             std::function<void(benchmark::internal::Benchmark*)> set) {
        each.push_back([=] {
            set(benchmark::RegisterBenchmark(name, fn)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond));
        });
    };
    for (int spread : {0, 1})
        for (int dishes : {2000, 5000, 20000})
            add("BM_DishLibrary", BM_DishLibrary, [=](auto* b) {
                b->ArgNames({"dishes", "spread"})->Args({dishes, spread})->UseManualTime()->Iterations(kDishPairs);
            });
    // One start per round each (a fresh process; a cold large one takes seconds).
    for (int cold : {0, 1})
        for (int large : {0, 1}) {
            for (int clean : {1, 0})
                add("BM_Preparation", BM_Preparation, [=](auto* b) {
                    b->ArgNames({"large", "cold", "clean"})->Args({large, cold, clean})->UseManualTime()->Iterations(1);
                });
            add("BM_Libraries", BM_Libraries,
                [=](auto* b) { b->ArgNames({"large", "cold"})->Args({large, cold})->UseManualTime()->Iterations(1); });
            add("BM_WholeStartup", BM_WholeStartup,
                [=](auto* b) { b->ArgNames({"large", "cold"})->Args({large, cold})->UseManualTime()->Iterations(1); });
        }
    for (int large : {0, 1})
        for (int cold : {0, 1}) {
            add("BM_QuickCheckOfTheWrittenFile", BM_QuickCheckOfTheWrittenFile,
                [=](auto* b) { b->ArgNames({"large", "cold"})->Args({large, cold})->UseRealTime()->Iterations(1); });
            add("BM_UncleanStart", BM_UncleanStart,
                [=](auto* b) { b->ArgNames({"large", "cold"})->Args({large, cold})->UseRealTime()->Iterations(1); });
        }
    if (reversed)
        std::reverse(each.begin(), each.end());
    for (const auto& registration : each)
        registration();
}

// The goals, from the rounds of this run: each ratio is the median of its
// ratios within each round; wall times, and for the dish library also CPU
// times (the steadier on a machine busy with other work).
void printGoals(const zzbench::Rounds& r)
{
    using At = zzbench::Rounds::At;
    auto line = [](const std::string& what, double value, double limit) {
        if (value < 0 || limit < 0)
            std::printf("%-84s %s\n", what.c_str(), "(not run)");
        else
            std::printf("%-84s %9.2f <= %9.2f %s\n", what.c_str(), value, limit, value <= limit ? "MET" : "NOT MET");
    };
    // A value that may be below 0; NaN when not run.
    auto signedLine = [](const std::string& what, double value, double limit) {
        if (std::isnan(value))
            std::printf("%-84s %s\n", what.c_str(), "(not run)");
        else
            std::printf("%-84s %9.2f <= %9.2f %s\n", what.c_str(), value, limit, value <= limit ? "MET" : "NOT MET");
    };
    auto ms = [&](const std::string& name) { return r.has(name) ? r.median(name) * 1e3 : -1.0; };
    std::printf("\ngoals (this run, %d rounds)\n", r.count());
    for (bool cpu : {false, true}) {
        const std::string kind = cpu ? " (cpu)" : " (wall)";
        for (int spread : {0, 1}) {
            const std::string s = "/spread:" + std::to_string(spread);
            const std::string where = spread ? "dish library, spread over folders" : "dish library, one folder";
            const std::string small = "BM_DishLibrary/dishes:2000" + s, large = "BM_DishLibrary/dishes:20000" + s;
            const std::string smallAnchor = "BM_DishRowsPlainSelects/dishes:2000" + s,
                              largeAnchor = "BM_DishRowsPlainSelects/dishes:20000" + s;
            const auto slopeOf = [&](const std::string& from, const std::string& to) {
                const double growth = r.median(
                    [&](const At& at) {
                        const double a = at(from), b = at(to);
                        return a > 0 && b > 0 ? b / a : -1.0;
                    },
                    cpu);
                return growth > 0 ? std::log10(growth) : std::nan("");
            };
            // Linear growth, judged by the ratio: how much faster the library's
            // time grows than its anchor's, which passed beside it (the plain
            // reading grows linearly; on a busy host both grow faster alike).
            // (The median of the growth of the ratio, then its logarithm: a
            // library that grows slower than its anchor has a slope below 0.)
            const double growth = r.median(
                [&](const At& at) {
                    const double a = at(small), b = at(large), x = at(smallAnchor), y = at(largeAnchor);
                    return a > 0 && b > 0 && x > 0 && y > 0 ? (b / y) / (a / x) : -1.0;
                },
                cpu);
            signedLine(where + ": log-log slope 2,000 -> 20,000 beyond its anchor's" + kind,
                       growth > 0 ? std::log10(growth) : std::nan(""), 0.1);
            std::printf("%-84s %9.2f (its anchor's %.2f)\n",
                        (where + ": log-log slope 2,000 -> 20,000" + kind + "; not a goal").c_str(),
                        slopeOf(small, large), slopeOf(smallAnchor, largeAnchor));
            for (int dishes : {2000, 5000, 20000}) {
                const std::string size = "dishes:" + std::to_string(dishes) + s;
                line(where + ", " + std::to_string(dishes) + ": x its plain-SELECTs anchor" + kind,
                     r.ratio("BM_DishLibrary/" + size, "BM_DishRowsPlainSelects/" + size, cpu), 1.5);
            }
        }
    }
    // A time with no anchor says nothing of the program on a host whose
    // speed drifts: a figure, not a goal. (It is the anchor of the large
    // folder's goals below.)
    std::printf("%-84s %9.2f\n", "preparation, shipped, clean start, warm (ms, wall; no anchor: not a goal)",
                ms("BM_Preparation/large:0/cold:0/clean:1"));
    // Not a goal: what a start after a crash costs, every file checked.
    for (int large : {0, 1})
        for (int cold : {0, 1}) {
            const std::string args = "/large:" + std::to_string(large) + "/cold:" + std::to_string(cold);
            const double clean = ms("BM_Preparation" + args + "/clean:1"), unclean = ms("BM_Preparation" + args + "/clean:0");
            const std::string what = std::string("preparation, ") + (large ? "large" : "shipped") + ", unclean start, "
                                     + (cold ? "cold" : "warm") + " (ms, wall; not a goal)";
            if (clean > 0 && unclean > 0)
                std::printf("%-84s %9.2f (clean %.2f)\n", what.c_str(), unclean, clean);
        }
    for (int large : {0, 1})
        for (int cold : {0, 1}) {
            const std::string args = "/large:" + std::to_string(large) + "/cold:" + std::to_string(cold);
            const double unclean = ms("BM_UncleanStart" + args), anchor = ms("BM_QuickCheckOfTheWrittenFile" + args);
            const std::string what = std::string("unclean start, diary file written, ") + (large ? "large" : "shipped")
                                     + ", " + (cold ? "cold" : "warm") + " (ms, wall; not a goal)";
            if (unclean > 0 && anchor > 0)
                std::printf("%-84s %9.2f (%.2f x its quick_check %.2f; clean preparation %.2f)\n", what.c_str(),
                            unclean, r.ratio("BM_UncleanStart" + args, "BM_QuickCheckOfTheWrittenFile" + args), anchor,
                            ms("BM_Preparation" + args + "/clean:1"));
        }
    for (int cold : {0, 1}) {
        const std::string c = "/cold:" + std::to_string(cold);
        const std::string how = cold ? "cold" : "warm";
        const std::string prepShipped = "BM_Preparation/large:0" + c + "/clean:1";
        const std::string prepLarge = "BM_Preparation/large:1" + c + "/clean:1";
        const std::string libsLarge = "BM_Libraries/large:1" + c;
        const std::string wholeShipped = "BM_WholeStartup/large:0" + c, wholeLarge = "BM_WholeStartup/large:1" + c;
        // Over the sum of two anchors of the same round.
        const auto over = [&](const std::string& row, const std::string& a, const std::string& b) {
            return r.median([&](const At& at) {
                const double x = at(row), y = at(a), z = at(b);
                return x >= 0 && y > 0 && z > 0 ? x / (y + z) : -1.0;
            });
        };
        // The same steps on both folders after a clean exit (nothing checked):
        // the large one's own library read is no part of its preparation.
        line("preparation, large, clean start, " + how + ": x shipped preparation",
             r.ratio(prepLarge, prepShipped), 1.5);
        line("whole start-up, large, " + how + ": x (its libraries + shipped start-up)",
             over(wholeLarge, libsLarge, wholeShipped), 1.5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc >= 3 ? argv[1] : "";
    // For timing the built program after a clean exit: the folder's stamp
    // as a clean exit would leave it, written into the folder.
    if (argc == 3 && mode == "--write-clean-stamp")
        return cleanStampOf(QString::fromLocal8Bit(argv[2])).isEmpty() ? 1 : 0;
    if (argc == 3 && mode == "--drop-pages") {
        dropPages(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (mode == "--first-start") {
        // The process takes its memory as the program's does.
        zz::returnLargeBlocksToTheSystem();
        return printFirstStart(QString::fromLocal8Bit(argv[2]), argc > 3 && std::string(argv[3]) == "--drop-at-libraries");
    }
    // The starts' anchors are sums of other rows: the goals name them.
    const int rc = zzbench::runWithAnchor(argc, argv, "BM_DishRowsPlainSelects", printGoals,
                                          {{"BM_DishLibrary", "BM_DishRowsPlainSelects"},
                                           {"BM_Preparation", ""},
                                           {"BM_Libraries", ""},
                                           {"BM_WholeStartup", ""},
                                           {"BM_QuickCheckOfTheWrittenFile", ""},
                                           {"BM_UncleanStart", "BM_QuickCheckOfTheWrittenFile"}},
                                          4, registerBenchmarks);
    // The prepared folder of dishes closes while the application still exists.
    started.reset();
    return rc;
}
