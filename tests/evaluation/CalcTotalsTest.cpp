/*
 * Tests CalcTotals and buildFoodGroupTable. CalcTotals rounds each CalcRow in place by weight and
 * column formats, then adds it into totals for the whole, per dish, meal, day, food group, and
 * day-and-group. buildFoodGroupTable turns per-group Totals into one line per FoodGroupDef, in the
 * list's order, plus one "不明" line for codes not in the list. It divides each line by the number
 * of days before rounding, and its sumRec totals the rounded lines, with the weight in the last
 * place.
 */
#include "evaluation/CalcTotals.h"
#include "evaluation/FoodGroupTable.h"

#include <gtest/gtest.h>

using namespace zz::calc;

namespace {

// Builds a CalcRow whose values follow the order of kFormats: values[0] is rounded to whole
// numbers, values[1] to one decimal.
CalcRow row(const char* day, int meal, int dish, int group, double weight, std::vector<double> values)
{
    CalcRow r;
    r.day = QString::fromLatin1(day);
    r.meal = meal;
    r.dish = dish;
    r.group = group;
    r.weight = weight;
    r.values = std::move(values);
    return r;
}

// There are two nutrient formats; the weight rounds to two decimals, as the expected values in
// these tests show.
const std::vector<QString> kFormats{QStringLiteral("0"), QStringLiteral("0.0")};

} // namespace

TEST(CalcTotals, EachRowIsRoundedBeforeItIsSummed)
{
    CalcTotals t(kFormats);
    std::vector<CalcRow> rows{row("2026-01-01", 1, 15, 10, 0.004, {0.4, 0.04}),
                              row("2026-01-01", 1, 15, 10, 0.004, {0.4, 0.04})};
    // addAll takes iterators and rewrites the rows it is given, which is why the caller sees the
    // rounded weight afterwards.
    t.addAll(rows.begin(), rows.end());
    // 0.004 g twice is 0.00 + 0.00, not 0.01; 0.4 kcal twice is 0 + 0.
    EXPECT_EQ(t.total().weight, 0.0);
    EXPECT_EQ(t.total().values[0], 0.0);
    EXPECT_EQ(t.total().values[1], 0.0);
    EXPECT_EQ(rows[0].weight, 0.0); // the caller sees the rounded row
}

TEST(CalcTotals, TotalsPerDishMealDayAndGroup)
{
    CalcTotals t(kFormats);
    std::vector<CalcRow> rows{
        row("2026-01-01", 1, 15, 10, 100.004, {168.4, 2.54}),  // -> 100.00, 168, 2.5
        row("2026-01-01", 1, 15, 60, 50.005, {19.5, 0.35}),    // -> 50.01, 20, 0.4 (ties away from zero)
        row("2026-01-01", 1, 16, 60, 30.0, {11.7, 0.21}),      // -> 30.00, 12, 0.2
        row("2026-01-01", 2, 17, 10, 80.0, {134.4, 2.0}),      // -> 80.00, 134, 2.0
        row("2026-01-02", 1, 15, 100, 70.0, {93.1, 15.61}),    // -> 70.00, 93, 15.6
    };
    t.addAll(rows.begin(), rows.end());

    // 100.00 + 50.01 + 30 + 80 + 70 = 330.01, built from the rounded weights.
    EXPECT_DOUBLE_EQ(t.total().weight, 330.01);
    EXPECT_DOUBLE_EQ(t.total().values[0], 168 + 20 + 12 + 134 + 93);
    EXPECT_DOUBLE_EQ(t.total().values[1], 2.5 + 0.4 + 0.2 + 2.0 + 15.6);
    EXPECT_EQ(t.total().rows, 5);

    // byDish is keyed by day, meal and dish; day 1, meal 1, dish 15 gets the first two rows:
    // 100.00 + 50.01 g and 168 + 20 = 188.
    const Totals& dish15 = t.byDish().at({QStringLiteral("2026-01-01"), 1, 15});
    EXPECT_DOUBLE_EQ(dish15.weight, 150.01);
    EXPECT_DOUBLE_EQ(dish15.values[0], 188);
    // byMeal is keyed by day and meal: 168 + 20 + 12 = 200 from three rows.
    const Totals& breakfast = t.byMeal().at({QStringLiteral("2026-01-01"), 1});
    EXPECT_DOUBLE_EQ(breakfast.values[0], 200);
    EXPECT_EQ(breakfast.rows, 3);
    // Day one is 200 from meal 1 plus 134 from meal 2, which gives 334.
    EXPECT_DOUBLE_EQ(t.byDay().at(QStringLiteral("2026-01-01")).values[0], 334);
    EXPECT_DOUBLE_EQ(t.byDay().at(QStringLiteral("2026-01-02")).values[1], 15.6);
    // Group 60 collects 0.4 + 0.2 from two rows on different dishes.
    EXPECT_DOUBLE_EQ(t.byGroup().at(60).values[1], 0.6);
    // On day one, group 10 gets 100.00 g from breakfast and 80.00 g from meal 2.
    EXPECT_DOUBLE_EQ(t.byDayAndGroup().at({QStringLiteral("2026-01-01"), 10}).weight, 180.0);
    EXPECT_EQ(t.byDay().size(), 2u);
}

TEST(FoodGroupTable, LinesFollowTheGroupOrderAndEmptyGroupsShowZero)
{
    // The group code in each definition (10, 60, 110) is the key that the Totals map uses.
    const std::vector<FoodGroupDef> groups{{1, 1, QStringLiteral("穀類"), 10, QStringLiteral("穀類")},
                                           {2, 6, QStringLiteral("野菜類"), 60, QStringLiteral("緑黄色野菜")},
                                           {3, 11, QStringLiteral("肉類"), 110, QStringLiteral("肉類")}};
    std::map<int, Totals> sums;
    // A Totals holds the weight, the nutrient values in format order, and the row count.
    sums[60] = Totals{40.0, {10.0, 1.2}, 2};
    sums[10] = Totals{200.0, {336.0, 5.0}, 2};
    sums[999] = Totals{5.0, {5.0, 5.0}, 1}; // a group bun_m does not know: counted in a line after the groups
    // The last argument is the number of days; 1 leaves the sums undivided.
    const FoodGroupTable t = buildFoodGroupTable(groups, sums, kFormats, 1);
    ASSERT_EQ(t.lines.size(), 4u);
    // Group 999 is not among the definitions, so it becomes the fourth line, after the known
    // groups.
    EXPECT_EQ(t.lines[3].Syou_Name, QStringLiteral("不明"));
    EXPECT_EQ(t.lines[3].Syoumi, 5.0);
    EXPECT_EQ(t.lines[0].Syou_CD, 10);
    EXPECT_EQ(t.lines[2].Syou_Name, QStringLiteral("肉類"));
    // Group 110 has no sums but still gets its line, with everything at zero.
    EXPECT_EQ(t.lines[2].Syoumi, 0.0);
    ASSERT_EQ(t.lines[2].Nutrition.size(), 3u); // one element more than the nutrients
    EXPECT_EQ(t.lines[2].Nutrition[0], 0.0);
    // The extra trailing element of a line's Nutrition stays at 0 even for a group with weight;
    // the weight is kept in Syoumi.
    EXPECT_EQ(t.lines[0].Nutrition[2], 0.0);
    ASSERT_EQ(t.sumRec.size(), 3u);
    // 200 + 40 + 0 + 5 = 245.
    EXPECT_DOUBLE_EQ(t.sumRec[2], 245.0); // the weight is the last element
    // Energy is 336 + 10 + 0 + 5 = 351.
    EXPECT_DOUBLE_EQ(t.sumRec[0], 351.0);
}

// Rows no bun_m line takes (unknown group codes, foods missing from the
// master) are one "不明" line; the total stays the sum of the lines.
TEST(FoodGroupTable, RowsWithoutAKnownGroupMakeOneLastLine)
{
    const std::vector<FoodGroupDef> groups{{1, 1, QStringLiteral("穀類"), 10, QStringLiteral("穀類")},
                                           {7, 6, QStringLiteral("野菜類"), 60, QStringLiteral("緑黄色野菜")}};
    struct Case {
        std::map<int, Totals> sums;
        int days;
        size_t lines;
        double unknownWeight, unknownEne;
    };
    // The unknown line adds code 250 and kNoFoodGroup: 55 + 20 = 75 g and 77 + 0 of energy.
    const Case cases[] = {
        // known groups only: no extra line
        {{{10, Totals{100.0, {168.0, 2.5}, 1}}}, 1, 2, 0, 0},
        // an unknown group code and a missing food together
        {{{10, Totals{150.0, {252.0, 3.8}, 1}},
          {250, Totals{55.0, {77.0, 1.1}, 1}},
          {kNoFoodGroup, Totals{20.0, {0.0, 0.0}, 1}}},
         1, 3, 75.0, 77.0},
        // divided by the days like every line: 55.01 / 2 = 27.505 -> 27.51, 77 / 2 = 38.5 -> 39
        {{{250, Totals{55.01, {77.0, 1.1}, 2}}}, 2, 3, 27.51, 39.0},
    };
    // Every case checks that sumRec equals the sum of the lines, the unknown line included.
    for (const Case& c : cases) {
        const FoodGroupTable t = buildFoodGroupTable(groups, c.sums, kFormats, c.days);
        ASSERT_EQ(t.lines.size(), c.lines);
        std::vector<double> sum(3, 0.0);
        for (const GunDataRec& l : t.lines) {
            sum[0] += l.Nutrition[0];
            sum[1] += l.Nutrition[1];
            sum[2] += l.Syoumi;
        }
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(t.sumRec[i], sum[i]) << i;
        // When no extra line is built, the list of unknown groups is empty too.
        if (c.lines == groups.size()) {
            EXPECT_TRUE(t.unknown.empty());
            continue;
        }
        const GunDataRec& u = t.lines.back();
        EXPECT_EQ(u.Dai_Name, QStringLiteral("不明"));
        EXPECT_EQ(u.Syou_Name, QStringLiteral("不明"));
        EXPECT_EQ(u.jun, 8); // after the last group
        // The unknown line gets a band code of its own, different from the last group's.
        EXPECT_NE(u.Dai_CD, t.lines[t.lines.size() - 2].Dai_CD); // its own band
        EXPECT_DOUBLE_EQ(u.Syoumi, c.unknownWeight);
        EXPECT_DOUBLE_EQ(u.Nutrition[0], c.unknownEne);
    }
    const FoodGroupTable both = buildFoodGroupTable(groups, cases[1].sums, kFormats, 1);
    ASSERT_EQ(both.unknown.size(), 2u); // in code order: the missing foods first
    EXPECT_EQ(both.unknown[0].syouCd, kNoFoodGroup);
    EXPECT_EQ(both.unknown[1].syouCd, 250);
    EXPECT_EQ(both.unknown[1].rows, 1);
    EXPECT_DOUBLE_EQ(both.unknown[1].weight, 55.0);
}

TEST(FoodGroupTable, DiaryValuesAreDividedByTheDaysBeforeRounding)
{
    const std::vector<FoodGroupDef> groups{{1, 1, QStringLiteral("穀類"), 10, QStringLiteral("穀類")},
                                           {2, 6, QStringLiteral("野菜類"), 60, QStringLiteral("緑黄色野菜")}};
    std::map<int, Totals> sums;
    sums[10] = Totals{100.02, {10.0, 0.3}, 4};  // /4: 25.005 -> 25.01, 2.5 -> 3, 0.075 -> 0.1
    sums[60] = Totals{100.02, {10.0, 0.3}, 4};
    const FoodGroupTable t = buildFoodGroupTable(groups, sums, kFormats, 4);
    EXPECT_DOUBLE_EQ(t.lines[0].Syoumi, 25.01);
    EXPECT_DOUBLE_EQ(t.lines[0].Nutrition[0], 3.0);
    EXPECT_DOUBLE_EQ(t.lines[0].Nutrition[1], 0.1);
    // The total is the sum of the rounded lines, not the rounded sum.
    EXPECT_DOUBLE_EQ(t.sumRec[2], 50.02);
    // Energy is 10 / 4 = 2.5, which rounds to 3 on each line, so the total is 3 + 3 = 6, where the
    // unrounded 20 / 4 would give 5.
    EXPECT_DOUBLE_EQ(t.sumRec[0], 6.0);
    // No days found divides by one, never by zero.
    const FoodGroupTable none = buildFoodGroupTable(groups, sums, kFormats, 0);
    // With zero days, the weight keeps its undivided value, 100.02.
    EXPECT_DOUBLE_EQ(none.lines[0].Syoumi, 100.02);
}
