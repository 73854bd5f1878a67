#pragma once
// What the report benchmarks share: a year of a diary (three meals a day,
// 30,000 ingredient rows of real foods) in w_CalcData of the shipped
// databases; years of a diary in the diary's own tables with a person, for
// what a click on the result does from the feed on; the naive SQL yardstick
// over the year's rows (the main that prints every figure as a ratio to it is
// in AnchorRatio.h).
#include <benchmark/benchmark.h>

#include "bench/AnchorRatio.h"
#include "core/app/TZezozida.h"
#include "core/clipboard/TKTClipBord.h"
#include "core/nutrients/NutritionProperty.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "core/person/IBNutritions.h"
#include "core/person/ISNutritions.h"
#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFiles.h"
#include "evaluation/CalcThreads.h"
#include "evaluation/IntakeDeriver.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TExchangePrint.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace zzbench {

constexpr int kYearRows = 30000;

// Copies the shipped databases into dir, writable, with the main database's
// links made as at start-up; the main database's path, or empty.
inline QString copyShippedDatabases(const QTemporaryDir& dir)
{
    using namespace zz::db;
    const QString shipped = QStringLiteral(ZZ_BINARY_DIR "/shipped");
    const QStringList files{"Kaltri2.mdb", "KTWorks2.mdb", "KTTables.mdb", "KTC.mdb", "KTR.mdb",
                            "KTK.mdb",     "ZMSTF.mdb",    "KTP.mdb",      "KTIntakeBase.mdb"};
    for (const QString& f : files)
        if (!QFile::copy(shipped + "/" + f, dir.filePath(f)))
            return {};
    QFile::copy(dir.filePath("Kaltri2.mdb"), dir.filePath("Kaltri.mdb"));
    QFile::copy(dir.filePath("KTWorks2.mdb"), dir.filePath("KTWorks.mdb"));
    // Attached as the running program attaches its work databases.
    setScratchFileNames(TZezozida::WorkFiles());
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
        QFile(dir.filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString mainDb = dir.filePath("Kaltri.mdb");
    auto cat = ConnectionFactory::openPlain(dir.filePath("KTTables.mdb"), true);
    const RowSet r = cat->query("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid");
    cat.reset();
    auto main = ConnectionFactory::openPlain(mainDb);
    std::vector<LinkInfo> links;
    for (int i = 0; i < r.count(); ++i)
        links.push_back({r.toText(i, "LinkName"), r.toText(i, "DBName"), r.toText(i, "TableName"), true});
    main->createLinks(links);
    return mainDb;
}

// What every report is given besides the rows: the nutrient properties and
// the group headings of the two exchange reports, as the program loads them.
struct ReportLists {
    std::vector<NutritionProperty> props;
    std::vector<ExchangeGroupHeading> tou, zin;

    void loadReportLists(zz::db::Connection& c)
    {
        TNutritionPropertys list(c);
        for (int i = 0; i < list.Count(); ++i)
            props.push_back(*list.Get(i));
        const zz::db::RowSet t = c.query("SELECT name, name2 FROM tounyou_m ORDER BY jun");
        for (int i = 0; i < t.count(); ++i)
            tou.push_back({t.toText(i, "name"), t.toText(i, "name2")});
        const zz::db::RowSet z = c.query("SELECT name, name3 FROM zin_m ORDER BY jun");
        for (int i = 0; i < z.count(); ++i)
            zin.push_back({z.toText(i, "name"), z.toText(i, "name3")});
    }
};

struct YearOfDiary : ReportLists {
    QTemporaryDir dir;
    QString mainDb;
    bool ok = false;

    YearOfDiary()
    {
        using namespace zz::db;
        mainDb = copyShippedDatabases(dir);
        if (mainDb.isEmpty())
            return;
        auto c = ConnectionFactory::open(mainDb);
        loadReportLists(*c);
        const RowSet foods = c->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo");
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        Transaction tx(*c);
        const QDate first(2025, 1, 1);
        for (int i = 0; i < kYearRows; ++i) {
            const int day = int(qint64(i) * 365 / kYearRows);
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

inline YearOfDiary& yearOfDiary()
{
    static YearOfDiary f;
    return f;
}

// A document environment without windows: log lines kept, no progress, no editors.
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

constexpr qint32 kDiary = 900;
constexpr int kPerMeal = 27; // 365 x 3 x 27 = 29,565 ingredient rows a year
inline const QDate kFirstDay(2025, 1, 1);

// Years of a diary in its own tables (a day menu a day, three meals of one
// dish of 27 real foods each), the diary and its day menus loaded as the
// diary window holds them, and a person (a woman of 30) with the reference
// intakes and targets derived on the shipped tables, for the person tab.
struct DiaryOfYears : ReportLists {
    QTemporaryDir dir;
    QString mainDb;
    int days = 0;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<BenchEnv> env;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TDiKoFiles> dayMenus;
    PData person;
    TIBNutrition ib;
    TISNutrition is;
    std::vector<IBNutritionProperty> ibProps;
    bool ok = false;       // the diary and its day menus
    bool personOk = false; // the person's reference intakes and targets

    explicit DiaryOfYears(int years)
    {
        using namespace zz::db;
        mainDb = copyShippedDatabases(dir);
        if (mainDb.isEmpty())
            return;
        con = ConnectionFactory::open(mainDb);
        loadReportLists(*con);
        const RowSet foods = con->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo");
        if (foods.count() == 0)
            return;
        days = int(kFirstDay.daysTo(kFirstDay.addYears(years)));
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, foods.count() - 1);
        std::uniform_real_distribution<double> grams(1.0, 200.0);
        {
            Transaction tx(*con);
            con->execute("INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (?, 'bench', ?, 2, 0, NULL)",
                         {kDiary, dateTimeText(QDateTime::currentDateTime())});
            for (int d = 0; d < days; ++d) {
                const qint32 ko = 15 + d;
                const QString day = dateText(kFirstDay.addDays(d));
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
        TDiFile* diary = diaries->GetDiary(kDiary);
        if (!diary)
            return;
        dayMenus = std::make_unique<TDiKoFiles>(*env, QString(), "D_Ko", "D_Ko", diary);
        ok = true;

        TIBNutritionPropertys ibList(*con);
        for (int i = 0; i < ibList.Count(); ++i) {
            ibProps.push_back(*ibList.Get(i));
            auto* b = new IBNutritions;
            b->FieldName = ibList.Get(i)->FieldName;
            ib.Add(b);
            auto* t = new ISNutritions;
            t->FieldName = b->FieldName;
            is.Add(t);
        }
        person.FileCode = 1;
        person.FileName = QStringLiteral("bench");
        person.Age = 30;
        person.Sex = 1;
        person.mens = true;
        person.ActivityLevel = 2;
        person.Tall = 160;
        person.Weight = 55;
        if (!zz::IntakeDeriver::CalcIBEnergy(*con, person, ibList, ib) ||
            !zz::IntakeDeriver::CalcIBNutrition(*con, person, ibList, ib))
            return;
        zz::IntakeDeriver::SetISFromIB(ib, is);
        personOk = !ibProps.empty();
    }

    QDate lastDay() const { return kFirstDay.addDays(days - 1); }
};

// One fixture per number of years, made when first asked for.
inline DiaryOfYears& diaryOfYears(int years)
{
    static std::map<int, std::unique_ptr<DiaryOfYears>> made;
    std::unique_ptr<DiaryOfYears>& f = made[years];
    if (!f)
        f = std::make_unique<DiaryOfYears>(years);
    return *f;
}

// Pins the calculation to one worker thread for a scope (0: the machine decides).
class WorkerPin {
public:
    explicit WorkerPin(int workers)
    {
        if (workers > 0)
            qputenv(zz::calc::kWorkersVariable, QByteArray::number(workers));
        else
            qunsetenv(zz::calc::kWorkersVariable);
    }
    ~WorkerPin() { qunsetenv(zz::calc::kWorkersVariable); }
    WorkerPin(const WorkerPin&) = delete;
    WorkerPin& operator=(const WorkerPin&) = delete;
};

// The yardstick: what a plain SQL query costs over the same year, one
// GROUP BY food group with a SUM per nutrient (60 on the shipped data)
// joined to the food master, on a fresh connection of the kind every report
// opens (ReportSource), so that both pay the same to open it.
inline void BM_NaiveSqlAnchor(benchmark::State& state)
{
    YearOfDiary& f = yearOfDiary();
    if (!f.ok) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    QString sql = QStringLiteral("SELECT z.syou_cd, SUM(w.Syoumi)");
    for (const NutritionProperty& p : f.props)
        sql += QStringLiteral(", SUM(w.Syoumi * z.%1 / 100.0)").arg(zz::db::quoteIdent(p.FieldName));
    sql += QStringLiteral(" FROM w_CalcData w JOIN zmst z ON z.PecNo = w.PecNo GROUP BY z.syou_cd");
    for (auto _ : state) {
        const auto c = zz::calc::ReportSource(f.mainDb).open();
        const zz::db::RowSet r = c->query(sql);
        if (r.count() == 0)
            state.SkipWithError("no groups");
        benchmark::DoNotOptimize(r.count());
    }
    state.SetItemsProcessed(state.iterations() * kYearRows);
}

} // namespace zzbench
