// The program's exit (zz::FinishProgram: the libraries freed, the data files
// compacted where that pays, the clean-exit stamp written) after a session
// started by the program's own start-up on a folder a clean exit left, on
// the shipped data and on a large folder, after four sessions:
// - one that wrote nothing;
// - one diary save (a day's rows of a diary in one commit: one file);
// - a large write to three files in one commit (a year of a diary's rows,
//   a thousand dishes' rows, every person's data), as an import writes;
// - many diary rows deleted (a quarter of the diary file, at least 40,000
//   rows, added by a session before it that ended cleanly): a compaction
//   that pays.
// Beside each, in the same run, the exit of a session that wrote nothing.
// The two run alternately, one of each per iteration, their order swapped
// every iteration, so that a drifting host moves both alike. Each row gives
// the exit's wall time and the data files it rewrote ("files", by inode);
// "quiet_ms" is the exit that wrote nothing beside it; "returned_MB" what
// the diary file shrank by at the exit.
//
// The folders are the benchmarks' shared ones (BenchFolders.h: the shipped
// data, and the large one with about 500 MB of diaries and 20,000 dishes);
// ZZ_BENCH_LARGE=0 leaves the large one out. Each benchmark works on a copy
// of its folder.

#include "BenchFolders.h"
#include "bench/AnchorRatio.h"
#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"
#include "platform/Memory.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zz::db::Connection;
using zzbench::largeWanted;
using zzbench::median;

bool copyFolder(const QString& from, const QString& to, const QStringList& patterns)
{
    QDir(to).removeRecursively();
    if (!QDir().mkpath(to))
        return false;
    for (const QString& f : QDir(from).entryList(patterns, QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)))
            return false;
        QFile(QDir(to).filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QFile log(QDir(to).filePath(QStringLiteral("KTErrLog.txt")));
    return log.open(QIODevice::WriteOnly);
}

// The program on a folder: its own start-up, then its exit.
struct Session {
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;

    ~Session() { end(); }

    bool start(const QString& dir)
    {
        log = std::make_unique<KTErr>(dir);
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("zezozida"), dir, QString(), QString());
        Zezozida = z.get();
        return zz::PrepareProgram(*z).ok();
    }

    // The exit; false when it failed.
    bool exit()
    {
        const bool ok = zz::FinishProgram(*z);
        end();
        return ok;
    }

    void end()
    {
        if (z) {
            zz::ReleaseProgram(*z);
            Zezozida = nullptr;
            z.reset();
        }
        KTErr::SetInstance(nullptr);
        log.reset();
    }
};

std::map<QString, ino_t> inodes(const QString& dir)
{
    std::map<QString, ino_t> m;
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA"))) {
        struct stat st {};
        m[f] = ::stat(QFile::encodeName(QDir(dir).filePath(f)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    }
    return m;
}

int replaced(const std::map<QString, ino_t>& before, const std::map<QString, ino_t>& after)
{
    int n = 0;
    for (const auto& [f, ino] : before)
        n += after.at(f) != ino ? 1 : 0;
    return n;
}

// Rows the deleting session removes: at least 40,000, and a quarter of the
// diary rows there are.
bool addRowsToDelete(Connection& c)
{
    const qint64 rows = std::max<qint64>(40000, c.scalar(QStringLiteral("SELECT count(*) FROM D_Ry_s")).toLongLong() / 4);
    zz::db::Transaction tx(c);
    c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                             "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                             "SELECT 999999, i / 20, 1, 1, i % 20, '01001', 1, i, i, 1 FROM n"),
              {rows});
    tx.commit();
    return true;
}

// The session's writes, by the benchmark's argument. flip alternates the
// values written, so that the folder keeps its size.
bool write(Connection& c, int session, bool flip)
{
    if (session == 0)
        return true;
    const double quantity = flip ? 60 : 40;
    zz::db::Transaction tx(c);
    if (session == 1) {
        c.execute(QStringLiteral("UPDATE D_Ry_s SET Syoumi = ?1, Junbi = ?1 WHERE Diary = 15 AND Ko = 15"), {quantity});
    } else if (session == 2) {
        c.execute(QStringLiteral("UPDATE D_Ry_s SET Syoumi = ?1, Junbi = ?1 WHERE Diary = 15 AND Ko < 15 + 365"),
                  {quantity});
        c.execute(QStringLiteral("UPDATE Ry_Lib_s SET Syoumi = ?1, Junbi = ?1 WHERE Ry < 100 + 1000"), {quantity});
        c.execute(QStringLiteral("UPDATE ParsonalData SET weight = ?1"), {quantity});
    } else {
        c.execute(QStringLiteral("DELETE FROM D_Ry_s WHERE Diary = 999999"));
    }
    tx.commit();
    return true;
}

qint64 sizeOf(const QString& path)
{
    return QFileInfo(path).size();
}

// What each exit took, per benchmark: the session's exit, and that of the
// session beside it that wrote nothing.
struct Samples {
    std::vector<double> ms, quietMs, returnedMB, freeMB;
    std::vector<int> files, quietFiles;
};
std::map<std::pair<int, int>, Samples> samples; // by folder and session

// Arguments: folder (0 shipped, 1 large), session (0 nothing written, 1 a
// diary save, 2 a large write to three files, 3 many rows deleted).
void BM_Exit(benchmark::State& state)
{
    const bool large = state.range(0) == 1;
    const int session = int(state.range(1));
    if (large && !largeWanted()) {
        state.SkipWithError("ZZ_BENCH_LARGE=0");
        return;
    }
    const QString from = large ? zzbench::largeFolder() : zzbench::shippedFolder();
    const QString dir = QDir(zzbench::fixtureRoot(QStringLiteral("exit"))).filePath(QStringLiteral("run"));
    if (from.isEmpty() || !copyFolder(from, dir, {QStringLiteral("*.mdb")})) {
        state.SkipWithError("the data folder could not be made (shipped databases not generated?)");
        return;
    }
    // The shipped data has no diary, dish or person: one small one of each.
    {
        Session s;
        if (!s.start(dir)) {
            state.SkipWithError("start-up failed");
            return;
        }
        if (s.z->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM D_Ry_s WHERE Diary = 15")).toLongLong() == 0)
            s.z->RWCon()->executeScript(QStringLiteral(
                "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) "
                "VALUES (15, '日誌', '2023-01-01 08:00:00', 9, 0, '2023-01-01');"
                "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) "
                "VALUES (15, '2023-01-01', 15, ' ', '2023-01-01 00:00:00', 3, 0);"
                "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                "VALUES (15, 15, 1, 15, 1, '料理', 1, '2023-01-01 00:00:00', '');"
                "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                "VALUES (15, 15, 1, 15, 0, '01001', 1, 100, 100, 1);"
                "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                "VALUES (100, '料理', 1, '2025-01-01 12:00:00', 4, 0, 'a');"
                "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                "VALUES (100, '01001', 1, 0, 100, 100, 1);"
                "INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) "
                "VALUES (15, '対象者', '2023-01-01 08:00:00', 5, 0, 15);"
                "INSERT INTO ParsonalData (Parson, age, sex, tall, weight) VALUES (15, 30, 1, 160, 55);"));
        if (!s.exit()) {
            state.SkipWithError("the first clean exit failed");
            return;
        }
    }
    Samples& out = samples[{large ? 1 : 0, session}];
    const QString diary = QDir(dir).filePath(QStringLiteral("KTC.mdb"));
    bool flip = false;
    const auto oneExit = [&](int what, double* ms, int* files) {
        if (what == 3) {
            // The rows to delete, added by a session that ends cleanly.
            Session s;
            if (!s.start(dir) || !addRowsToDelete(*s.z->RWCon()) || !s.exit())
                return false;
        }
        Session s;
        if (!s.start(dir) || !write(*s.z->RWCon(), what, flip = !flip))
            return false;
        const qint64 sizeBefore = sizeOf(diary);
        if (what == 3) {
            const auto con = zz::db::ConnectionFactory::openPlain(diary, true);
            out.freeMB.push_back(double(con->scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong()
                                        * con->scalar(QStringLiteral("PRAGMA page_size")).toLongLong())
                                 / (1024.0 * 1024.0));
        }
        const auto before = inodes(dir);
        QElapsedTimer t;
        t.start();
        const bool ok = s.exit();
        *ms = double(t.nsecsElapsed()) / 1e6;
        *files = replaced(before, inodes(dir));
        if (what == 3)
            out.returnedMB.push_back(double(sizeBefore - sizeOf(diary)) / (1024.0 * 1024.0));
        return ok;
    };
    long i = 0;
    for (auto _ : state) {
        double ms = 0, quietMs = 0;
        int files = 0, quietFiles = 0;
        const bool quietFirst = i++ % 2 == 1;
        if ((quietFirst && !oneExit(0, &quietMs, &quietFiles)) || !oneExit(session, &ms, &files)
            || (!quietFirst && !oneExit(0, &quietMs, &quietFiles))) {
            state.SkipWithError("a session failed");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        out.ms.push_back(ms);
        out.quietMs.push_back(quietMs);
        out.files.push_back(files);
        out.quietFiles.push_back(quietFiles);
    }
    if (out.ms.empty())
        return;
    state.counters["files"] = benchmark::Counter(double(out.files.back()));
    state.counters["quiet_ms"] = benchmark::Counter(median(out.quietMs));
    if (!out.returnedMB.empty())
        state.counters["returned_MB"] = benchmark::Counter(median(out.returnedMB));
}

BENCHMARK(BM_Exit)
    ->ArgNames({"large", "session"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// On the large folder a few iterations (a compaction takes seconds).
BENCHMARK(BM_Exit)
    ->ArgNames({"large", "session"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

const char* const kSessions[] = {"nothing written", "one diary save", "three files written", "many rows deleted"};

// The median over iterations of each exit's time over the quiet exit's
// beside it.
double medianRatio(const Samples& s)
{
    std::vector<double> r;
    for (size_t i = 0; i < s.ms.size(); ++i)
        if (s.quietMs[i] > 0)
            r.push_back(s.ms[i] / s.quietMs[i]);
    return r.empty() ? -1.0 : median(r);
}

void printSummary()
{
    std::printf("\nThe exit, median over iterations, beside the exit of a session that wrote nothing, in the same run:\n");
    std::printf("%-8s %-20s %10s %6s %10s %8s %12s\n", "folder", "session", "exit ms", "files", "quiet ms", "x quiet",
                "returned MB");
    for (const auto& [key, s] : samples) {
        if (s.ms.empty())
            continue;
        std::printf("%-8s %-20s %10.1f %6d %10.1f %8.3f %12s\n", key.first ? "large" : "shipped",
                    kSessions[key.second], median(s.ms), *std::max_element(s.files.begin(), s.files.end()),
                    median(s.quietMs), medianRatio(s),
                    s.returnedMB.empty() ? "" : qPrintable(QString::number(median(s.returnedMB), 'f', 1)));
    }
    std::printf("\n");
    // What the exit must do: leave within a second when nothing was written;
    // after ordinary writes rewrite nothing, at most twice the quiet exit's
    // time; after many rows deleted rewrite the diary file alone and return
    // its free pages.
    const int expected[] = {0, 0, 0, 1};
    for (const auto& [key, s] : samples) {
        if (s.ms.empty())
            continue;
        const char* folder = key.first ? "large" : "shipped";
        const auto [least, most] = std::minmax_element(s.files.begin(), s.files.end());
        const bool filesMet = *least == expected[key.second] && *most == expected[key.second];
        std::printf("%-8s %-20s files rewritten %d..%d (expected %d): %s\n", folder, kSessions[key.second], *least,
                    *most, expected[key.second], filesMet ? "MET" : "NOT MET");
        if (key.second == 0) {
            const double slowest = *std::max_element(s.ms.begin(), s.ms.end());
            std::printf("%-8s %-20s slowest exit %.1f ms <= 1000: %s\n", folder, kSessions[key.second], slowest,
                        slowest <= 1000.0 ? "MET" : "NOT MET");
        } else if (key.second == 1 || key.second == 2) {
            const double ratio = medianRatio(s);
            std::printf("%-8s %-20s x the quiet exit %.3f <= 2: %s\n", folder, kSessions[key.second], ratio,
                        ratio > 0 && ratio <= 2.0 ? "MET" : "NOT MET");
        } else {
            // Nine tenths of the free pages: the copy also packs what was not free.
            const double returned = *std::min_element(s.returnedMB.begin(), s.returnedMB.end());
            const double free = *std::max_element(s.freeMB.begin(), s.freeMB.end());
            std::printf("%-8s %-20s space returned %.1f MB >= 0.9 x free pages %.1f MB: %s\n", folder,
                        kSessions[key.second], returned, free, returned >= 0.9 * free ? "MET" : "NOT MET");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zz::returnLargeBlocksToTheSystem();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
