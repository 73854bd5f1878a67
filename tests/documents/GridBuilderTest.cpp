// The day grid's rows: per-serving grams with portion units, an edited day
// read from the work tables, other diaries untouched, a failure rolled back.

#include "documents/GridBuilder.h"

#include "DocFixture.h"

using namespace doctest;
using zz::GridBuilder;

namespace {

class GridBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con = openShippedCopy(dir);
        ASSERT_TRUE(con);
        // Day 15 of diary 30: a dish for two at breakfast with 2 portions of
        // 30 g (unit 99 of food 1) and 50 g of food 1; the same day's edited
        // work rows name the dish differently. Diary 31 has rows of its own.
        con->executeScript(R"SQL(
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES ('01001', 1, 99, '個', 0, 30);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ゆで卵', 2, '2026-03-01 00:00:00', ''),
  (30, 15, 1, 2, 3, '夕食', 0, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 2, 2, 99),
  (30, 15, 1, 1, 1, '01001', 1, 50, 50, 1),
  (30, 15, 3, 2, 0, '01001', 1, 25, 25, 1);
INSERT INTO w_D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, '目玉焼き', 1, '2026-03-01 00:00:00', '');
INSERT INTO w_D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 40, 40, 1);
INSERT INTO w_Grid_Ry_s (Diary, Ko, meal, Ry, Syoumi) VALUES (31, 15, 1, 1, 7), (30, 99, 1, 1, 7);
)SQL");
    }
    double gramsOf(qint32 ry)
    {
        return con->scalar("SELECT SUM(Syoumi) FROM w_Grid_Ry_s WHERE Diary = 30 AND Ko = 15 AND Ry = ?1", {ry})
            .toDouble();
    }
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
};

TEST_F(GridBuilderTest, StoredDayGivesGramsPerServingWithUnitsAndOneRowPerDish)
{
    ASSERT_FALSE(GridBuilder::rebuild(*con, 30, 15, false));
    // (2 x 30 g + 50 g) / 2 servings; a dish without servings counts as one.
    EXPECT_DOUBLE_EQ(gramsOf(1), 55.0);
    EXPECT_DOUBLE_EQ(gramsOf(2), 25.0);
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_Grid_Ry_s WHERE Diary = 30 AND Ko = 99").toInt(), 0)
        << "the diary's earlier rows go";
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_Grid_Ry_s WHERE Diary = 31").toInt(), 1) << "other diaries stay";

    const auto rows = GridBuilder::read(*con, 30, 15, false);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.toText(0, "Name"), "ゆで卵");
    EXPECT_EQ(rows.toText(1, "Name"), "夕食");
    EXPECT_EQ(rows.toText(0, "MealName"), con->scalar("SELECT Name FROM Meal WHERE Code = 1").toString());
    const double ene = con->scalar("SELECT Ene FROM zmst WHERE PecNo = 1").toDouble();
    EXPECT_NEAR(rows.toDouble(0, "Ene"), 55.0 * ene / 100.0, 1e-9);
}

TEST_F(GridBuilderTest, AnEditedDayIsReadFromTheWorkTables)
{
    ASSERT_FALSE(GridBuilder::rebuild(*con, 30, 15, true));
    EXPECT_DOUBLE_EQ(gramsOf(1), 40.0);
    const auto rows = GridBuilder::read(*con, 30, 15, true);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.toText(0, "Name"), "目玉焼き");
}

TEST_F(GridBuilderTest, AFailedInsertRollsBackAndNamesTheStatement)
{
    ASSERT_FALSE(GridBuilder::rebuild(*con, 30, 15, false));
    con->execute("ALTER TABLE w_D_Ry_s RENAME COLUMN Syoumi TO Gone");
    const auto error = GridBuilder::rebuild(*con, 30, 15, true);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("TEditDiary-GridWorksSet-InSertADOCommandExecute ERR! INSERT INTO w_Grid_Ry_s"));
    EXPECT_DOUBLE_EQ(gramsOf(1), 55.0) << "the delete was rolled back";
    EXPECT_FALSE(con->inTransaction());
}

} // namespace
