// A year of a diary (three meals a day, 30,000 ingredient rows of real foods)
// in w_CalcData of the shipped databases: the diabetes exchange report
// (saved query P_Tounyou read once, split into 365 day blocks with rounded
// lines and day sums), the kidney report's basis switch (re-read through
// P_zinzou_pro), and the clipboard text of one day.
#include <benchmark/benchmark.h>

#include "core/TNutritionPropertys.h"
#include "evaluation/ResultClipboard.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace zz::db;

namespace {

constexpr int kRows = 30000;

struct YearFixture {
    QTemporaryDir dir;
    QString mainDb;
    std::vector<NutritionProperty> props;
    std::vector<ExchangeGroupHeading> tou, zin;
    bool ok = false;

    YearFixture()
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
        mainDb = dir.filePath("Kaltri.mdb");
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
        auto c = ConnectionFactory::open(mainDb);
        {
            TNutritionPropertys list(*c);
            for (int i = 0; i < list.Count(); ++i)
                props.push_back(*list.Get(i));
        }
        const RowSet t = c->query("SELECT name, name2 FROM tounyou_m ORDER BY jun");
        for (int i = 0; i < t.count(); ++i)
            tou.push_back({t.toText(i, "name"), t.toText(i, "name2")});
        const RowSet z = c->query("SELECT name, name3 FROM zin_m ORDER BY jun");
        for (int i = 0; i < z.count(); ++i)
            zin.push_back({z.toText(i, "name"), z.toText(i, "name3")});
        const RowSet foods = c->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo");
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        Transaction tx(*c);
        const QDate first(2025, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const int day = int(qint64(i) * 365 / kRows);
            const int meal = 1 + (i / 9) % 3;
            const int food = pick(rng);
            c->execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi) "
                       "VALUES (16, 0, ?, ?, ?, 'dish', ?, ?, ?, ?)",
                       {dateText(first.addDays(day)), meal, 15 + (i / 3) % 40, i % 9, foods.toText(food, "Code"),
                        foods.toInt(food, "PecNo"), grams(rng)});
        }
        tx.commit();
        ok = true;
    }
};

YearFixture& fixture()
{
    static YearFixture f;
    return f;
}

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
BENCHMARK(BM_DiabetesReportOfAYear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_KidneyBasisSwitchOfAYear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_DayGridAndClipboardText)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
