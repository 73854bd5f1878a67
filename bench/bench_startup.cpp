// Start-up preparation on the shipped databases: check the data folder
// (settle an interrupted restore, a write in the folder, SQLite's quick check
// of every data file), restore the pristine copies, link, keep the data files
// open, open the shared connection, load the property tables, the
// classification lists and the calculation base. (The document libraries
// join this once they are loaded at start-up.)
//
// The folder check alone is measured on the shipped data and on a data folder
// grown to about 500 MB (ZZ_BENCH_LARGE_MB sets the size; 0 leaves it out).

#include "core/messages/KTErr.h"
#include "core/lists/TGunList.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/app/TZezozida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

QString shippedDir()
{
    const QByteArray env = qgetenv("ZZ_SHIPPED_DIR");
    return env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/shipped") : QString::fromLocal8Bit(env);
}

void BM_StartupPreparation(benchmark::State& state)
{
    QTemporaryDir dir;
    const QDir shipped(shippedDir());
    const QStringList files = shipped.entryList({QStringLiteral("*.mdb")}, QDir::Files);
    if (files.isEmpty()) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    for (const QString& f : files)
        QFile::copy(shipped.filePath(f), dir.filePath(f));
    QFile log(dir.filePath(QStringLiteral("KTErrLog.txt")));
    log.open(QIODevice::WriteOnly);
    log.close();
    KTErr errLog(dir.path());
    KTErr::SetInstance(&errLog);

    for (auto _ : state) {
        TZezozida z(QStringLiteral("zezozida"), dir.path(), QString(), QString());
        bool ok = !z.CheckDataFolder() && z.ClearWorks() && z.LinkDummy(false) && z.Linkedchk(false) && z.OpenDummy()
            && z.CreateConnection();
        if (!ok) {
            state.SkipWithError("preparation failed");
            break;
        }
        zz::db::Connection& con = *z.RWCon();
        auto props = std::make_unique<TNutritionPropertys>(con);
        auto ibProps = std::make_unique<TIBNutritionPropertys>(con);
        auto gun = std::make_unique<TGunList>(con);
        auto tou = std::make_unique<TTouList>(con);
        auto zin = std::make_unique<TZinList>(con);
        z.LoadCalcBaseSeting();
        benchmark::DoNotOptimize(z.CalcSyoumi());
        benchmark::DoNotOptimize(props->Count() + ibProps->Count());
        z.CloseDummy();
        z.CloseConnection();
    }
    KTErr::SetInstance(nullptr);
}

BENCHMARK(BM_StartupPreparation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A data folder made from the shipped databases in dir; with extraMb, the
// diaries' file grows by that many megabytes of rows.
bool makeFolder(const QString& dir, int extraMb)
{
    const QDir shipped(shippedDir());
    const QStringList files = shipped.entryList({QStringLiteral("*.mdb")}, QDir::Files);
    if (files.isEmpty())
        return false;
    for (const QString& f : files)
        QFile::copy(shipped.filePath(f), QDir(dir).filePath(f));
    QFile log(QDir(dir).filePath(QStringLiteral("KTErrLog.txt")));
    log.open(QIODevice::WriteOnly);
    log.close();
    if (extraMb <= 0)
        return true;
    auto con = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("KTK.mdb")));
    // Rows of about the diaries' size, with an index: about 5250 to the MB.
    con->execute(QStringLiteral("CREATE TABLE BenchBulk (id INTEGER PRIMARY KEY, Ko INTEGER, Name TEXT, Syoumi REAL)"));
    con->execute(QStringLiteral("CREATE INDEX BenchBulkKo ON BenchBulk (Ko)"));
    con->execute(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c LIMIT ?1) "
                                "INSERT INTO BenchBulk (Ko, Name, Syoumi) "
                                "SELECT abs(random()) % 100000, hex(randomblob(80)), i * 1.5 FROM c"),
                 {qint64(extraMb) * 5250});
    return true;
}

void checkFolder(benchmark::State& state, int extraMb)
{
    QTemporaryDir dir;
    if (!makeFolder(dir.path(), extraMb)) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    KTErr errLog(dir.path());
    KTErr::SetInstance(&errLog);
    qint64 bytes = 0;
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        bytes += QFileInfo(QDir(dir.path()).filePath(f)).size();
    TZezozida z(QStringLiteral("zezozida"), dir.path(), QString(), QString());
    for (auto _ : state) {
        const zz::DataFolderFault fault = z.CheckDataFolder();
        if (fault) {
            state.SkipWithError("the data folder check failed");
            break;
        }
    }
    state.counters["folder_MB"] = double(bytes) / (1024.0 * 1024.0);
    KTErr::SetInstance(nullptr);
}

void BM_DataFolderCheckShipped(benchmark::State& state)
{
    checkFolder(state, 0);
}
BENCHMARK(BM_DataFolderCheckShipped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DataFolderCheckLarge(benchmark::State& state)
{
    const QByteArray env = qgetenv("ZZ_BENCH_LARGE_MB");
    const int mb = env.isEmpty() ? 500 : env.toInt();
    if (mb <= 0) {
        state.SkipWithError("ZZ_BENCH_LARGE_MB=0");
        return;
    }
    checkFolder(state, mb);
}
BENCHMARK(BM_DataFolderCheckLarge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
