/*
 * Checks that readCalcNutrition returns, row for row, the same day, meal, dish, food group, weight
 * and nutrient values as a query on w_CalcData_Nutrition over the same rows. The rows include a
 * food code that is not in the master. It also checks that readMissingFoods gathers such foods by
 * code, with their row count and summed weight. The fixture is filled with addRow before any read,
 * and clearRows empties it for the second pass.
 */
#include "CalcFixture.h"

#include "evaluation/CalcDataReader.h"

#include <gtest/gtest.h>

using zztest::CalcFixture;

// The reader computes per food what the saved query computes per row; both
// must give the very same numbers, row by row.
TEST(CalcDataReader, RowsAndAmountsAreThoseOfTheSavedQuery)
{
    CalcFixture fx;
    fx.addRow("2026-05-01", 1, 15, CalcFixture::kRice, 152.37);
    fx.addRow("2026-05-01", 2, 16, CalcFixture::kCarrot, 30.005);
    fx.addRow("2026-05-02", 3, 17, CalcFixture::kSalmon, 0.004);
    // A food gone from the master keeps its row and weight, nutrients 0, in both.
    fx.addRow("2026-05-02", 3, 17, 999, 10);
    // cols picks which nutrient columns are read and in what order; values[i] of each reader row
    // follows cols[i], so the inner loop can compare it with the view column of the same name.
    const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
    const std::vector<zz::calc::CalcRow> rows = zz::calc::readCalcNutrition(fx.db(), cols);
    const zz::db::RowSet view =
        fx.db().query("SELECT KDay, Meal, RCode, syou_cd, Syoumi, Ene, Wat, Pro, Cal FROM w_CalcData_Nutrition");
    ASSERT_EQ(int(rows.size()), 4);
    ASSERT_EQ(view.count(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows[size_t(r)].day, view.toText(r, "KDay"));
        EXPECT_EQ(rows[size_t(r)].meal, view.toInt(r, "Meal"));
        EXPECT_EQ(rows[size_t(r)].dish, view.toInt(r, "RCode"));
        // A null syou_cd in the view stands for kNoFoodGroup in the reader, as the row with code
        // 999 below shows.
        const int group = view.isNull(r, "syou_cd") ? zz::calc::kNoFoodGroup : int(view.toInt(r, "syou_cd"));
        EXPECT_EQ(rows[size_t(r)].group, group);
        EXPECT_EQ(rows[size_t(r)].weight, view.toDouble(r, "Syoumi"));
        for (int i = 0; i < cols.size(); ++i) {
            EXPECT_FALSE(view.isNull(r, cols[i]));
            EXPECT_EQ(rows[size_t(r)].values[size_t(i)], view.toDouble(r, cols[i])) << r << " " << i;
        }
    }
    EXPECT_EQ(rows[1].group, 60);
    EXPECT_TRUE(view.isNull(3, "syou_cd"));
    EXPECT_EQ(rows[3].weight, 10.0);
    EXPECT_EQ(rows[3].values, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
}

TEST(CalcDataReader, MissingFoodsAreNamedWithTheirRowsAndWeight)
{
    CalcFixture fx;
    fx.addRow("2026-05-01", 1, 15, CalcFixture::kRice, 100);
    fx.addRow("2026-05-01", 1, 15, 999, 10.5);
    fx.addRow("2026-05-02", 2, 16, 998, 3);
    fx.addRow("2026-05-02", 2, 16, 999, 4.25);
    // CASE has no ELSE, so the rice row gets a null Z_Code, and only the two missing foods carry a
    // code.
    fx.db().execute("UPDATE w_CalcData SET Z_Code = CASE PecNo WHEN 999 THEN '99999' WHEN 998 THEN '99998' END");
    const std::vector<zz::calc::MissingFood> m = zz::calc::readMissingFoods(fx.db());
    // There is one entry per missing food: 999 has two rows, 10.5 + 4.25 = 14.75 g, and 998 has
    // one.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].code, "99999");
    EXPECT_EQ(m[0].pecNo, "999");
    EXPECT_EQ(m[0].rows, 2);
    EXPECT_DOUBLE_EQ(m[0].weight, 14.75);
    EXPECT_EQ(m[1].code, "99998");
    EXPECT_EQ(m[1].rows, 1);
    // After clearing, only a known food is left, so nothing is reported missing.
    fx.clearRows();
    fx.addRow("2026-05-01", 1, 15, CalcFixture::kRice, 100);
    EXPECT_TRUE(zz::calc::readMissingFoods(fx.db()).empty());
}
