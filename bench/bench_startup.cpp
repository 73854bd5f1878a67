// Start-up preparation on the shipped databases: restore the pristine copies,
// link, keep the data files open, open the shared connection, load the
// property tables, the classification lists and the calculation base.
// (The document libraries join this once they are loaded at start-up.)

#include "core/KTErr.h"
#include "core/TGunList.h"
#include "core/TIBNutritionPropertys.h"
#include "core/TNutritionPropertys.h"
#include "core/TTouList.h"
#include "core/TZinList.h"
#include "core/TZezozida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
        bool ok = z.ClearWorks() && z.LinkDummy(false) && z.Linkedchk(false) && z.OpenDummy()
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
