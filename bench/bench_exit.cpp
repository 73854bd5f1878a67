// The program's exit (zz::FinishProgram: the libraries freed, the data files
// compacted, the clean-exit stamp written) after a session started by the
// program's own start-up on a folder a clean exit left, on the shipped data
// and on a large folder, after three sessions:
// - one that wrote nothing;
// - one diary save (a day's rows of a diary in one commit: one file);
// - a large write to three files in one commit (a year of a diary's rows,
//   a thousand dishes' rows, every person's data), as an import writes.
// Beside each, in the same run, the exit that compacts every data file (as
// one after a run without a clean end does; the session's files are touched
// after the write, so that none is as the last exit left it). The two run
// alternately, one of each per iteration, their order swapped every
// iteration, so that a drifting host moves both alike. Each row gives the
// exit's wall time and the data files it rewrote ("files", by inode);
// "all_ms" and "files_all" are those of the exit that compacts every file.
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

#include <fcntl.h>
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
    } else {
        c.execute(QStringLiteral("UPDATE D_Ry_s SET Syoumi = ?1, Junbi = ?1 WHERE Diary = 15 AND Ko < 15 + 365"),
                  {quantity});
        c.execute(QStringLiteral("UPDATE Ry_Lib_s SET Syoumi = ?1, Junbi = ?1 WHERE Ry < 100 + 1000"), {quantity});
        c.execute(QStringLiteral("UPDATE ParsonalData SET weight = ?1"), {quantity});
    }
    tx.commit();
    return true;
}

// What each exit took, per benchmark: the exit's, and that of the exit
// that compacts every file.
struct Samples {
    std::vector<double> ms, allMs;
    std::vector<int> files, allFiles;
};
std::map<std::pair<int, int>, Samples> samples; // by folder and session

// Arguments: folder (0 shipped, 1 large), session (0 nothing written, 1 a
// diary save, 2 a large write to three files).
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
    bool flip = false;
    const auto oneExit = [&](bool all, double* ms, int* files) {
        Session s;
        if (!s.start(dir) || !write(*s.z->RWCon(), session, flip = !flip))
            return false;
        if (all) {
            // None is left as the last exit recorded it: every file is
            // compacted.
            for (const QString& f : s.z->DBFiles())
                ::utimensat(AT_FDCWD, QFile::encodeName(s.z->dbFile(f)).constData(), nullptr, 0);
        }
        const auto before = inodes(dir);
        QElapsedTimer t;
        t.start();
        const bool ok = s.exit();
        *ms = double(t.nsecsElapsed()) / 1e6;
        *files = replaced(before, inodes(dir));
        return ok;
    };
    long i = 0;
    for (auto _ : state) {
        double ms = 0, allMs = 0;
        int files = 0, allFiles = 0;
        const bool allFirst = i++ % 2 == 1;
        if ((allFirst && !oneExit(true, &allMs, &allFiles)) || !oneExit(false, &ms, &files)
            || (!allFirst && !oneExit(true, &allMs, &allFiles))) {
            state.SkipWithError("a session failed");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        out.ms.push_back(ms);
        out.allMs.push_back(allMs);
        out.files.push_back(files);
        out.allFiles.push_back(allFiles);
    }
    if (out.ms.empty())
        return;
    state.counters["files"] = benchmark::Counter(double(out.files.back()));
    state.counters["files_all"] = benchmark::Counter(double(out.allFiles.back()));
    state.counters["all_ms"] = benchmark::Counter(median(out.allMs));
}

BENCHMARK(BM_Exit)
    ->ArgNames({"large", "session"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// On the large folder a few iterations (compacting every file takes seconds).
BENCHMARK(BM_Exit)
    ->ArgNames({"large", "session"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

const char* const kSessions[] = {"nothing written", "one diary save", "three files written"};

void printSummary()
{
    std::printf("\nThe exit, median over iterations, beside the exit that compacts every file, in the same run:\n");
    std::printf("%-8s %-20s %10s %6s %12s %6s %8s\n", "folder", "session", "exit ms", "files", "all ms", "files",
                "x all");
    for (const auto& [key, s] : samples) {
        if (s.ms.empty())
            continue;
        const double ms = median(s.ms), all = median(s.allMs);
        std::printf("%-8s %-20s %10.1f %6d %12.1f %6d %8.3f\n", key.first ? "large" : "shipped", kSessions[key.second],
                    ms, *std::max_element(s.files.begin(), s.files.end()), all,
                    *std::min_element(s.allFiles.begin(), s.allFiles.end()), all > 0 ? ms / all : 0.0);
    }
    std::printf("\n");
    // What the exit must do: leave within a second when nothing was
    // written, and rewrite what was written, no more.
    const int expected[] = {0, 1, 3};
    for (const auto& [key, s] : samples) {
        if (s.ms.empty())
            continue;
        const auto [least, most] = std::minmax_element(s.files.begin(), s.files.end());
        const double slowest = *std::max_element(s.ms.begin(), s.ms.end());
        const bool filesMet = *least == expected[key.second] && *most == expected[key.second];
        std::printf("%-8s %-20s files rewritten %d..%d (expected %d)%s: %s\n", key.first ? "large" : "shipped",
                    kSessions[key.second], *least, *most, expected[key.second],
                    key.second == 0 ? qPrintable(QStringLiteral(", slowest exit %1 ms <= 1000").arg(slowest, 0, 'f', 1)) : "",
                    filesMet && (key.second != 0 || slowest <= 1000.0) ? "MET" : "NOT MET");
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
