// A save or the exit compaction stopped at any disk step, as a kill or a power
// cut stops it (tests/common/CrashHarness.h): a forked child starts the
// program on a copy of the shipped data, arranges the save and ends with
// _exit before a database write, sync, truncation or deletion. Then the
// program's own start-up runs on what is left: it succeeds without calling
// any file damaged, the rows are wholly the old ones or wholly the new ones,
// and a backup of the folder is written in each.

#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "CrashHarness.h"
#include "DocFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

using zztest::CrashHarness;
using zztest::ProgramStartup;

const QDate kDay1(2026, 3, 1), kDay2(2026, 3, 2);

// A diary of two days, a person with data and intakes, a dish of three rows.
const char* const kStoppedSeed = R"SQL(
DELETE FROM Diary; DELETE FROM D_Ko; DELETE FROM D_Ry; DELETE FROM D_Ry_s;
DELETE FROM Parson; DELETE FROM ParsonalData; DELETE FROM NutritionIB; DELETE FROM NutritionIS;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '日記', '2026-01-01 00:00:00', 2, 0, '2026-03-02'),
  (31, '山田', '2026-01-01 00:00:00', 9, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0),
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', 'memo'),
  (30, 16, 1, 1, 2, 'パン', 1, '2026-03-02 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 100, 100, 1),
  (30, 15, 1, 1, 1, '01088', 82, 150, 150, 1),
  (30, 16, 2, 1, 0, '01001', 1, 60, 60, 1);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (40, '山田', '2026-01-01 00:00:00', 5, 0, 31);
INSERT INTO ParsonalData (Parson, age, sex, tall, weight, ActivityLevel, memo, IBPercent)
  VALUES (40, 30, 1, 160, 50, 2, 'メモ', 80);
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (90016, 'カレー', 4, '2026-03-01 10:00:00', 4, 0, 'memo');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (90016, '01088', 82, 0, 400, 400, 1),
  (90016, '01001', 1, 1, 200, 200, 1),
  (90016, '01088', 82, 2, 50, 50, 1);
)SQL";

const QStringList kSavedTables = {"Diary", "D_Ko", "D_Ry", "D_Ry_s", "Parson", "ParsonalData",
                             "NutritionIB", "NutritionIS", "Ry_Lib", "Ry_Lib_s"};

// The documents a save works on, made on the started program's connection
// (the editor of a dish is a stand-in that holds its rows).
struct Documents {
    explicit Documents(ProgramStartup& p)
        : env(p.con())
    {
        diaries = std::make_unique<TDiFiles>(env, QString());
        persons = std::make_unique<TPDataFiles>(env, QString(), diaries.get());
        dishes = std::make_unique<TRyouriFiles>(env, p.con().path());
    }
    doctest::TestEnv env;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TPDataFiles> persons;
    std::unique_ptr<TRyouriFiles> dishes;
    std::unique_ptr<TDiKoFiles> days;
    PData data;
    TIBNutrition ibn;
    TISNutrition isn;
};

// One save: arrange its edits (returns false when they cannot be made), then
// save. Both run in the child, on the program it started.
struct SaveCase {
    const char* name;
    std::function<bool(Documents&)> arrange;
    std::function<bool(Documents&)> save;
};

const SaveCase kSaves[] = {
    {"diary: one day changed, one deleted",
     [](Documents& d) {
         TDiFile* diary = d.diaries->GetDiary(30);
         if (!diary)
             return false;
         d.days = std::make_unique<TDiKoFiles>(d.env, QString(), "D_Ko", "D_Ko", diary);
         TDiKoFile* day1 = d.days->SerchDateItem(kDay1);
         if (!day1 || !day1->ChangeTheQuantity(50, 1))
             return false;
         d.days->Delete(d.days->SerchDateItem(kDay2));
         return true;
     },
     [](Documents& d) { return d.diaries->GetDiary(30)->Save(d.days.get()); }},
    {"person: body data and intakes",
     [](Documents& d) {
         auto* person = qobject_cast<TPDataFile*>(d.persons->GetItem(40));
         bool ibEmpty = false, isEmpty = false;
         if (!person || !person->Load(d.data, d.ibn, d.isn, ibEmpty, isEmpty) || d.ibn.Count() < 2)
             return false;
         d.data.Weight = 55;
         d.ibn.Get(0)->EARValue = 42;
         d.ibn.Get(1)->RDAValue = 7;
         d.isn.Get(1)->ULValue = 13;
         return true;
     },
     [](Documents& d) { return qobject_cast<TPDataFile*>(d.persons->GetItem(40))->Save(d.data, d.ibn, d.isn); }},
    {"dish: rows reordered, one removed, servings",
     [](Documents& d) {
         TRyouriFile* dish = d.dishes->GetDish(90016);
         if (!dish)
             return false;
         dish->Open(nullptr);
         if (d.env.factory.editors.size() != 1)
             return false;
         doctest::FakeDishEditor& ed = *d.env.factory.editors[0];
         if (ed.rows.size() != 3)
             return false;
         ed.rows.removeAt(0);
         ed.rows.move(1, 0);
         ed.servings = 2;
         dish->SetRymemo(QStringLiteral("new memo"));
         return true;
     },
     [](Documents& d) { return d.dishes->GetDish(90016)->Save(); }},
};

class StoppedWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        {
            ProgramStartup p(dd);
            ASSERT_TRUE(p.ok()) << dd.log().toStdString();
            p.con().executeScript(QString::fromUtf8(kStoppedSeed));
            // Intakes of the person for the save to replace.
            const QStringList fields = qobject_cast<TPDataFile*>(
                                           Documents(p).persons->GetItem(40))->IntakeFields();
            ASSERT_GE(fields.size(), 2);
            p.con().execute("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES "
                            "(40, ?, 1, 2, 3, 4, 5, 6), (40, ?, 9, 9, 9, 9, 9, 9);",
                            {fields[1], fields[0]});
            p.con().execute("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (40, ?, 11, 12);",
                            {fields[0]});
        }
        ASSERT_TRUE(harness.takeCleanState()) << dd.log().toStdString();
    }

    // Stops the work at each state; every time the folder then starts whole,
    // on the old rows or the new ones.
    CrashHarness::Result stopEverywhere(const CrashHarness::Work& work, bool changesRows = true)
    {
        const QString before = harness.look([](ProgramStartup& p) { return p.rowsOfAnyRun(kSavedTables); });
        QString after;
        const CrashHarness::Result r = harness.run(work, zztest::oldOrNewRows(kSavedTables, before, after));
        EXPECT_EQ(before != after, changesRows);
        return r;
    }

    zztest::DataDir dd;
    zztest::CrashHarness harness{dd};
};

// Each save a test entry of its own, so that the table spreads over the cores.
class StoppedSave : public StoppedWrite, public ::testing::WithParamInterface<int> {};

std::string saveName(int i)
{
    static const char* const names[] = {"Diary", "Person", "Dish"};
    static_assert(std::size(names) == std::size(kSaves));
    return names[i];
}

} // namespace

// Each save of a document, stopped in every state its writes pass through.
TEST_P(StoppedSave, ASaveStoppedAtAnyDiskStepStartsOnTheOldOrTheNewData)
{
    const SaveCase& c = kSaves[GetParam()];
    SCOPED_TRACE(c.name);
    const CrashHarness::Result r = stopEverywhere([&](ProgramStartup& p, const std::function<void()>& arm) {
        Documents d(p);
        if (!c.arrange(d))
            return false;
        arm();
        return c.save(d);
    });
    CrashHarness::record(r);
    // A save passes through its journal's states and the data file's.
    EXPECT_GE(r.classes.size(), 5u);
    EXPECT_EQ(r.phases, (std::set<QString>{QStringLiteral("old"), QStringLiteral("new")}));
}

INSTANTIATE_TEST_SUITE_P(EachSave, StoppedSave, ::testing::Range(0, int(std::size(kSaves))),
                         [](const ::testing::TestParamInfo<int>& save) { return saveName(save.param); });

// The exit compaction, after the program has freed its libraries and closed
// its connections as the main window does, stopped in every state a file's
// replacement passes through (the compacted copy's first write and sync, the
// rename over the file, the folder's sync, the journal of the file read).
// Every data file is written first (commits that leave its rows and two
// megabytes of free pages), so the exit compacts each.
TEST_F(StoppedWrite, TheExitCompactionStoppedAtAnyStepLeavesEveryFileWhole)
{
    const CrashHarness::Result r = stopEverywhere(
        [](ProgramStartup& p, const std::function<void()>& arm) {
            p.release();
            for (const QString& f : p.z->DBFiles()) {
                auto con = zz::db::ConnectionFactory::openPlain(p.z->dbFile(f));
                con->executeScript(QStringLiteral(
                    "CREATE TABLE zz_gone (b); "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 512) "
                    "INSERT INTO zz_gone SELECT zeroblob(4000) FROM n; "
                    "DROP TABLE zz_gone;"));
            }
            arm();
            return p.z->CompactDB();
        },
        false);
    CrashHarness::record(r);
    // Before the copy's first write, its sync, the rename and the folder's sync.
    EXPECT_GE(r.stops, 4);
    // Before the rename (the copy beside the old file) and after it (the
    // new file, its folder not yet synced).
    EXPECT_TRUE(r.classes.count("fp1>fp2") && r.classes.count("fp2>fp3"));
}
