// Food serial numbers and the gross-weight recalculation.

#include "core/database/FoodSerialCounter.h"
#include "core/database/GrossWeightRecalc.h"

#include "DocFixture.h"

#include <cmath>

using namespace doctest;
using zz::GrossWeightRecalc;

namespace {

// Fixture for the recalculation and serial tests: it adds the change list `w_chg_zai` and two of
// the ingredient tables on top of the `DocTest` database. The tests also write `Ry_Lib_s` without
// creating it here.
class RecalcTest : public DocTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the connection exists before these tables are created on
        // it.
        DocTest::SetUp();
        // Ref and Wca untyped, written as integers the way the imports write them.
        exec(R"SQL(
CREATE TABLE w_chg_zai (Z_Code TEXT, PecNo INTEGER, Ref, Wca);
CREATE TABLE D_Ry_s (Diary INTEGER, Ko INTEGER, meal INTEGER, Ry INTEGER, sort_no INTEGER, Z_code TEXT,
                     PecNo INTEGER, Syoumi REAL, Junbi REAL, Tanni INTEGER);
CREATE TABLE Ko_Lib_Ry_s (Ko INTEGER, Meal INTEGER, Ry INTEGER, sort_no INTEGER, Z_code TEXT, PecNo INTEGER,
                          Syoumi REAL, Junbi REAL, Tanni INTEGER);
)SQL");
    }
    // Wraps `env->Progress` as the factory the recalculation asks for dialogs. Each dialog it
    // opens is then recorded in `env->progress` with its caption, first label, maximum and step
    // count. The lambda captures `this`, so it must not outlive the fixture.
    zz::StepProgressFactory progressFactory()
    {
        return [this](const QString& caption, const QString& label, int max) {
            return env->Progress(caption, label, max);
        };
    }
    // Routes each log line of the code under test into `env->logs`, where the failure tests look
    // for it.
    zz::LogWriter logger()
    {
        return [this](const QString& line) { env->Log(line); };
    }
    // Returns `Junbi` of the first matching row. Table and condition are spliced into the SQL
    // text, so both must be literal test strings.
    double junbi(const QString& table, const QString& where)
    {
        return con->scalar(QStringLiteral("SELECT Junbi FROM %1 WHERE %2").arg(table, where)).toDouble();
    }
};

} // namespace

// The gross weight divides net by the edible share and then by the weight-change share. For
// example, 40 g with 20 % refuse gives 40 / 0.8 = 50, and an 80 % weight change gives 50 / 0.8 =
// 62.5. When refuse is 100 % or more, the old gross value comes back.
TEST(GrossWeightRule, NetToGross)
{
    struct Case {
        double net, ref, wca, old, expected;
    } cases[] = {
        {90, 10, 0, 1, 100},      // refuse only
        {40, 20, 80, 1, 62.5},    // refuse, then weight change
        {50, 0, 200, 1, 25},      // weight change only
        {50, 0, 0, 7, 50},        // neither
        {50, 100, 0, 7, 7},       // no edible part: unchanged
        {50, 120, 50, 7, 7},      // impossible rate: unchanged
        {50, 10, -5, 1, 50 / 0.9} // a negative weight-change rate is ignored
    };
    // The inputs are streamed with each failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GrossWeightRecalc::netToGross(c.net, c.ref, c.wca, c.old), c.expected)
            << c.net << " " << c.ref << " " << c.wca;
}

// The diary table is updated in ranges of 100 menu codes, one range per started hundred: 15 and
// 100 give one range, 250 and 300 give three, 301 gives four.
TEST(GrossWeightRule, DiaryBatchesByHundredDayMenuCodes)
{
    using R = std::vector<std::pair<qint64, qint64>>;
    EXPECT_EQ(GrossWeightRecalc::batchRanges(15), (R{{0, 100}}));
    EXPECT_EQ(GrossWeightRecalc::batchRanges(100), (R{{0, 100}}));
    EXPECT_EQ(GrossWeightRecalc::batchRanges(250), (R{{0, 100}, {100, 200}, {200, 300}}));
    EXPECT_EQ(GrossWeightRecalc::batchRanges(300), (R{{0, 100}, {100, 200}, {200, 300}}));
    EXPECT_EQ(GrossWeightRecalc::batchRanges(301).size(), 4u);
}

// Traced per food: PecNo 1 (refuse 10) turns 90 into 100 and 45 into 50. PecNo 2 (20, 80) turns 40
// into 62.5, 8 into 12.5 and 4 into 6.25. PecNo 3 (refuse 100) keeps its old value. PecNo 4 is not
// on the list. The diary codes run from 50 to 301, so several hundred-code batches are visited.
TEST_F(RecalcTest, UpdatesEveryIngredientTableAndEmptiesTheChangeList)
{
    exec(R"SQL(
INSERT INTO w_chg_zai VALUES ('a', 1, 10, 0), ('b', 2, 20, 80), ('c', 3, 100, 0);
INSERT INTO D_Ry_s (Ko, PecNo, Syoumi, Junbi) VALUES (50, 1, 90, 1), (150, 2, 40, 1), (250, 1, 45, 1),
                                                   (300, 3, 10, 33), (301, 4, 10, 44), (200, 2, 8, 1);
INSERT INTO Ko_Lib_Ry_s (Ko, PecNo, Syoumi, Junbi) VALUES (15, 1, 9, 1), (16, 3, 5, 55);
INSERT INTO Ry_Lib_s (Ry, PecNo, Syoumi, Junbi) VALUES (15, 2, 4, 1), (16, 4, 4, 66);
)SQL");
    ASSERT_TRUE(GrossWeightRecalc::Reculc(*con, progressFactory(), logger()));
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 50"), 100);
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 150"), 62.5);
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 200"), 12.5);
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 250"), 50);
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 300"), 33); // refuse 100: unchanged
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 301"), 44); // food not changed
    EXPECT_DOUBLE_EQ(junbi("Ko_Lib_Ry_s", "Ko = 15"), 10);
    EXPECT_DOUBLE_EQ(junbi("Ko_Lib_Ry_s", "Ko = 16"), 55);
    EXPECT_DOUBLE_EQ(junbi("Ry_Lib_s", "Ry = 15"), 6.25);
    EXPECT_DOUBLE_EQ(junbi("Ry_Lib_s", "Ry = 16"), 66);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_chg_zai"), 0);
    // Rows of foods left alone keep their `Junbi` rather than being set to NULL.
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ry_s WHERE Junbi IS NULL"), 0);
    ASSERT_EQ(env->progress.size(), 1u);
    EXPECT_EQ(env->progress[0]->caption, "再計算中");
    EXPECT_EQ(env->progress[0]->firstLabel, "データ量により数分かかる場合があります。");
    EXPECT_EQ(env->progress[0]->maximum, 6);
    EXPECT_EQ(env->progress[0]->steps, 5);
    EXPECT_TRUE(env->logs.isEmpty());
}

// With nothing in the change list, no progress dialog is opened and no row is written.
TEST_F(RecalcTest, AnEmptyChangeListDoesNothing)
{
    exec("INSERT INTO Ry_Lib_s (Ry, PecNo, Syoumi, Junbi) VALUES (15, 1, 90, 1);");
    EXPECT_TRUE(GrossWeightRecalc::Reculc(*con, progressFactory(), logger()));
    EXPECT_TRUE(env->progress.empty());
    EXPECT_DOUBLE_EQ(junbi("Ry_Lib_s", "Ry = 15"), 1);
}

// Dropping `Ko_Lib_Ry_s` makes that table's step fail after the diary rows were already updated.
// The whole run is rolled back, the change list survives for a later retry, and the log line names
// the failing table.
TEST_F(RecalcTest, AFailedStepWritesNothingAndKeepsTheChangeList)
{
    exec("INSERT INTO w_chg_zai VALUES ('a', 1, 10, 0);"
         "INSERT INTO D_Ry_s (Ko, PecNo, Syoumi, Junbi) VALUES (50, 1, 90, 1);"
         "DROP TABLE Ko_Lib_Ry_s;");
    EXPECT_FALSE(GrossWeightRecalc::Reculc(*con, progressFactory(), logger()));
    EXPECT_EQ(env->logs, QStringList{"TZaiSct.ReCulc--Ko_Lib_ry_s-ADOCommandExecute ERR!"});
    EXPECT_DOUBLE_EQ(junbi("D_Ry_s", "Ko = 50"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_chg_zai"), 1);
    EXPECT_FALSE(con->inTransaction());
}

// New numbers exceed both the largest stored `PecNo` and the last number already handed out. So 40
// stored gives 41, then 42 while the table still tops out at 40. When the table is gone the call
// yields nullopt and logs, but the counter keeps 42.
TEST_F(RecalcTest, SerialNumbersNeverRepeatAFoodsNumber)
{
    zz::FoodSerialCounter counter(logger());
    exec("DELETE FROM zmst;");
    ASSERT_TRUE(counter.GetMaxPecNo(*con));
    EXPECT_EQ(counter.MaxPecNo(), 0);
    EXPECT_EQ(counter.NewPecNo(*con), 1);
    EXPECT_EQ(counter.NewPecNo(*con), 2);
    // Foods added behind the counter's back (an import, a restore) move it on.
    exec("INSERT INTO zmst (PecNo, Code, Name) VALUES (40, 'x', 'x');");
    EXPECT_EQ(counter.NewPecNo(*con), 41);
    // Numbers handed out but not stored yet are not handed out again.
    EXPECT_EQ(counter.NewPecNo(*con), 42);
    exec("DROP TABLE zmst;");
    EXPECT_EQ(counter.NewPecNo(*con), std::nullopt);
    EXPECT_EQ(counter.MaxPecNo(), 42);
    EXPECT_FALSE(env->logs.isEmpty());
}

TEST(FoodSerialCounterFile, ReadsTheFoodMasterFile)
{
    QTemporaryDir dir;
    {
        // The inner scope destroys this connection, closing the file before the counter opens it.
        auto c = zz::db::ConnectionFactory::createNew(dir.filePath("ZMSTF.mdb"));
        c->executeScript("CREATE TABLE zmst (PecNo INTEGER PRIMARY KEY, Code TEXT);"
                         "INSERT INTO zmst VALUES (7, 'a'), (1234, 'b');");
    }
    zz::FoodSerialCounter counter;
    // Reads the largest `PecNo` from `ZMSTF.mdb` in the given folder. A folder without that file
    // fails and leaves the counter at 0.
    ASSERT_TRUE(counter.GetMaxPecNoFromFile(dir.path()));
    EXPECT_EQ(counter.MaxPecNo(), 1234);
    zz::FoodSerialCounter missing;
    QTemporaryDir empty;
    EXPECT_FALSE(missing.GetMaxPecNoFromFile(empty.path()));
    EXPECT_EQ(missing.MaxPecNo(), 0);
}
