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
    fx.addRow("2026-05-02", 3, 17, 999, 10); // a food gone from the master is left out, as in the view
    const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
    const std::vector<zz::calc::CalcRow> rows = zz::calc::readCalcNutrition(fx.db(), cols);
    const zz::db::RowSet view =
        fx.db().query("SELECT KDay, Meal, RCode, syou_cd, Syoumi, Ene, Wat, Pro, Cal FROM w_CalcData_Nutrition");
    ASSERT_EQ(int(rows.size()), 3);
    ASSERT_EQ(view.count(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[size_t(r)].day, view.toText(r, "KDay"));
        EXPECT_EQ(rows[size_t(r)].meal, view.toInt(r, "Meal"));
        EXPECT_EQ(rows[size_t(r)].dish, view.toInt(r, "RCode"));
        EXPECT_EQ(rows[size_t(r)].group, view.toInt(r, "syou_cd"));
        EXPECT_EQ(rows[size_t(r)].weight, view.toDouble(r, "Syoumi"));
        for (int i = 0; i < cols.size(); ++i)
            EXPECT_EQ(rows[size_t(r)].values[size_t(i)], view.toDouble(r, cols[i])) << r << " " << i;
    }
    EXPECT_EQ(rows[1].group, 60);
}
