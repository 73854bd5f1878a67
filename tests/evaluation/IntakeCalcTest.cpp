// Derivation of reference intakes and targets over in-memory table rows.

#include "evaluation/IntakeCalc.h"

#include <gtest/gtest.h>

#include <string>

using zz::EnergyTableRow;
using zz::IntakeCalc;
using zz::IntakePerson;
using zz::IntakeTableRow;
using zz::IntakeValues;
using zz::NutrientDerivation;
using Status = zz::NutrientDerivation::Status;

namespace {

// Sets every column, so a row built here has no null column. A test that needs a null calls
// reset() on `ear` or `dg` of the returned row.
IntakeTableRow row(double lo, double hi, int sex, bool mens, int preg, double ear, double rda,
                   double ai, double ul, double dg, double gul)
{
    IntakeTableRow r;
    r.olderMin = lo;
    r.olderMax = hi;
    r.sex = sex;
    r.mens = mens;
    r.preg = preg;
    r.ear = ear;
    r.rda = rda;
    r.ai = ai;
    r.ul = ul;
    r.dg = dg;
    r.goalUL = gul;
    return r;
}

// A small iron-like table: infant bands in months/100, two adult bands per
// sex, stage rows and a menstruation row for women of 18-29 and 30-49.
std::vector<IntakeTableRow> nutrientTable()
{
    // Band ends match at both ends, as the cases for ages 18, 29 and 30 show. Menstruation rows
    // carry preg 5. Stage rows exist only for 30-49, with preg 1, 2 and 4. There is no preg-3 row,
    // and the NoRow case relies on that. The first infant band has only an AI, so the
    // five-month-old expects zero EAR, RDA and UL.
    return {
        row(0.00, 0.05, 0, false, 0, 0, 0, 0.5, 0, 0, 0),
        row(0.06, 0.11, 0, false, 0, 3.5, 5.0, 0, 0, 0, 0),
        row(0.00, 0.05, 1, false, 0, 0, 0, 0.5, 0, 0, 0),
        row(0.06, 0.11, 1, false, 0, 3.5, 4.5, 0, 0, 0, 0),
        row(18, 29, 0, false, 0, 6.5, 7.5, 0, 50, 0, 0),
        row(30, 49, 0, false, 0, 6.5, 7.5, 0, 50, 0, 0),
        row(18, 29, 1, false, 0, 5.0, 6.0, 0, 40, 0, 0),
        row(18, 29, 1, true, 5, 3.5, 4.5, 0, 0, 0, 0),
        row(30, 49, 1, false, 0, 5.5, 6.5, 0, 40, 0, 0),
        row(30, 49, 1, true, 5, 3.0, 4.0, 0, 0, 0, 0),
        row(30, 49, 1, false, 1, 2.0, 2.5, 0, 0, 0, 0),
        row(30, 49, 1, false, 2, 8.0, 9.5, 0, 0, 0, 0),
        row(30, 49, 1, false, 4, 2.0, 2.5, 0, 0, 0, 0),
    };
}

// The defaults are no menstruation, no stage and 100 percent of the day, so each case sets only
// what it tests.
IntakePerson person(double age, int sex, bool mens = false, int preg = 0, int percent = 100)
{
    IntakePerson p;
    p.age = age;
    p.sex = sex;
    p.mens = mens;
    p.preg = preg;
    p.ibPercent = percent;
    return p;
}

// `pregCalc` selects how stage rows combine, as the cases show. 0 adds them to the base row. 2
// takes the stage row alone, so its UL of 0 replaces the base row's. 1 takes the stage row's EAR
// and RDA but keeps the band's UL.
struct NutrientCase {
    const char* what;
    IntakePerson who;
    int pregCalc;
    Status status;
    double ear, rda, ul;
};

class NutrientCases : public ::testing::TestWithParam<NutrientCase> {};

TEST_P(NutrientCases, SumsTheSelectedRows)
{
    const NutrientCase& c = GetParam();
    // The third argument is the number of decimals kept (1 here). `true` lets the person's
    // percentage scale the values; the percent test below varies both.
    const NutrientDerivation d = IntakeCalc::nutrient(c.who, c.pregCalc, 1, true, nutrientTable());
    ASSERT_EQ(d.status, c.status) << c.what;
    // For NoRow or Incomplete only the status is checked, since the values are then left as they
    // were.
    if (c.status != Status::Derived)
        return;
    EXPECT_DOUBLE_EQ(d.values.ear, c.ear) << c.what;
    EXPECT_DOUBLE_EQ(d.values.rda, c.rda) << c.what;
    EXPECT_DOUBLE_EQ(d.values.ul, c.ul) << c.what;
}

// Worked sums over the table. With menstruation, 5.5 + 3.0 = 8.5 and 6.5 + 4.0 = 10.5. Mid
// pregnancy gives 5.5 + 8.0 = 13.5 and 6.5 + 9.5 = 16.0. Lactation with menstruation gives 5.5 +
// 3.0 + 2.0 = 10.5 and 6.5 + 4.0 + 2.5 = 13.0. UL stays 40 because stage rows carry UL 0. The man
// of 55 matches no band.
INSTANTIATE_TEST_SUITE_P(
    Table, NutrientCases,
    ::testing::Values(
        NutrientCase{"man of 30, base row", person(30, 0), 0, Status::Derived, 6.5, 7.5, 50},
        NutrientCase{"lower end of a band", person(18, 1), 0, Status::Derived, 5.0, 6.0, 40},
        NutrientCase{"upper end of a band", person(29, 1), 0, Status::Derived, 5.0, 6.0, 40},
        NutrientCase{"first year of the next band", person(30, 1), 0, Status::Derived, 5.5, 6.5, 40},
        NutrientCase{"woman of 30 with menstruation: base once plus the menstruation row",
                     person(30, 1, true), 0, Status::Derived, 8.5, 10.5, 40},
        NutrientCase{"without menstruation the menstruation row stays out", person(30, 1, false), 0,
                     Status::Derived, 5.5, 6.5, 40},
        NutrientCase{"mid pregnancy adds its row to the base row", person(30, 1, false, 2), 0,
                     Status::Derived, 13.5, 16.0, 40},
        NutrientCase{"early pregnancy adds its row", person(30, 1, false, 1), 0, Status::Derived,
                     7.5, 9.0, 40},
        NutrientCase{"lactation with menstruation adds both rows", person(30, 1, true, 4), 0,
                     Status::Derived, 10.5, 13.0, 40},
        NutrientCase{"a replacing rule takes the stage row alone", person(30, 1, false, 2), 2,
                     Status::Derived, 8.0, 9.5, 0},
        NutrientCase{"the limit rule keeps the band's own upper limit", person(30, 1, false, 2), 1,
                     Status::Derived, 8.0, 9.5, 40},
        NutrientCase{"a replacing rule ignores menstruation", person(30, 1, true, 0), 2,
                     Status::Derived, 5.5, 6.5, 40},
        NutrientCase{"a stage without its row under a replacing rule finds nothing",
                     person(25, 1, false, 3), 2, Status::NoRow, 0, 0, 0},
        NutrientCase{"six-month-old looked up as 0.06", person(0.06, 0), 0, Status::Derived, 3.5,
                     5.0, 0},
        NutrientCase{"eleven-month-old", person(0.11, 1), 0, Status::Derived, 3.5, 4.5, 0},
        NutrientCase{"five-month-old stays in the first infant band", person(0.05, 0), 0,
                     Status::Derived, 0, 0, 0},
        NutrientCase{"an age read back from a single-precision field",
                     person(double(0.06f), 0), 0, Status::Derived, 3.5, 5.0, 0},
        NutrientCase{"an age outside every band keeps earlier values", person(55, 0), 0,
                     Status::NoRow, 0, 0, 0}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(IntakeCalc, PercentScalesBeforeRoundingAtThePropertysDigits)
{
    // 2469 at 50 percent is 1234.5. The percentage is applied before rounding to the requested
    // decimals: 0 decimals gives 1235, 1 decimal keeps 1234.5.
    const std::vector<IntakeTableRow> rows{row(30, 49, 0, false, 0, 2469, 2469, 0, 0, 0, 0)};
    const NutrientDerivation half = IntakeCalc::nutrient(person(30, 0, false, 0, 50), 0, 0, true, rows);
    ASSERT_EQ(half.status, Status::Derived);
    EXPECT_DOUBLE_EQ(half.values.ear, 1235); // 1234.5 rounds up

    const NutrientDerivation oneDecimal = IntakeCalc::nutrient(person(30, 0, false, 0, 50), 0, 1, true, rows);
    EXPECT_DOUBLE_EQ(oneDecimal.values.ear, 1234.5);

    // Shares of energy are not a daily amount: the percentage leaves them alone.
    const std::vector<IntakeTableRow> share{row(30, 49, 0, false, 0, 0, 0, 0, 0, 20, 30)};
    // With the fourth argument false, DG and goal UL stay 20 and 30 although the person asks for
    // 50 percent.
    const NutrientDerivation unscaled = IntakeCalc::nutrient(person(30, 0, false, 0, 50), 0, 0, false, share);
    EXPECT_DOUBLE_EQ(unscaled.values.dg, 20);
    EXPECT_DOUBLE_EQ(unscaled.values.gul, 30);
}

TEST(IntakeCalc, ANullValueNextToAnEarIsAReadingFailure)
{
    IntakeTableRow r = row(30, 49, 0, false, 0, 6.5, 7.5, 0, 50, 0, 0);
    r.dg.reset();
    // A row that has an EAR but a null DG makes the whole derivation Incomplete, not Derived.
    EXPECT_EQ(IntakeCalc::nutrient(person(30, 0), 0, 1, true, {r}).status, Status::Incomplete);

    // A null in one row is ignored when another selected row carries the column.
    IntakeTableRow m = row(30, 49, 1, true, 5, 3.0, 4.0, 0, 0, 0, 0);
    IntakeTableRow b = row(30, 49, 1, false, 0, 5.5, 6.5, 0, 40, 1, 0);
    m.dg.reset();
    // The base row carries DG 1 and the menstruation row's DG is null. The summed result is 1, so
    // the null row simply contributes nothing.
    const NutrientDerivation d = IntakeCalc::nutrient(person(30, 1, true), 0, 1, true, {b, m});
    ASSERT_EQ(d.status, Status::Derived);
    EXPECT_DOUBLE_EQ(d.values.dg, 1);

    // A null EAR everywhere means no row: the earlier values stay.
    IntakeTableRow e = row(30, 49, 0, false, 0, 0, 7.5, 0, 50, 0, 0);
    e.ear.reset();
    // A row whose EAR is null is not selected, so a table of only such rows gives NoRow rather
    // than Incomplete.
    EXPECT_EQ(IntakeCalc::nutrient(person(30, 0), 0, 1, true, {e}).status, Status::NoRow);
}

EnergyTableRow ene(double lo, double hi, int sex, int level, int preg, double kcal)
{
    EnergyTableRow r;
    r.olderMin = lo;
    r.olderMax = hi;
    r.sex = sex;
    r.activityLevel = level;
    r.preg = preg;
    r.ene = kcal;
    return r;
}

std::vector<EnergyTableRow> energyTable()
{
    // The stage rows mostly have band 0–0 and activity level 0, yet the cases add them for a woman
    // of 30 at level 1. Stage rows are therefore matched by sex and stage alone.
    return {
        ene(0.00, 0.05, 0, 1, 0, 550), ene(0.06, 0.08, 0, 1, 0, 650), ene(0.09, 0.11, 0, 1, 0, 700),
        ene(30, 49, 0, 0, 0, 2300),    ene(30, 49, 0, 1, 0, 2650),    ene(30, 49, 0, 2, 0, 3050),
        ene(30, 49, 1, 0, 0, 1750),    ene(30, 49, 1, 1, 0, 2050),    ene(30, 49, 1, 2, 0, 2350),
        ene(0, 0, 1, 0, 1, 50),        ene(0, 0, 1, 0, 2, 250),       ene(0, 0, 1, 0, 3, 450),
        ene(0, 0, 1, 0, 4, 200),       ene(18, 49, 1, 1, 4, 150),
    };
}

struct EnergyCase {
    const char* what;
    IntakePerson who;
    int level;
    std::optional<double> kcal;
};

class EnergyCases : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(EnergyCases, SumsBaseAndStageRows)
{
    const EnergyCase& c = GetParam();
    IntakePerson p = c.who;
    p.activityLevel = c.level;
    // `energy` returns an optional. EXPECT_EQ compares presence as well as value, so std::nullopt
    // is an expected result.
    EXPECT_EQ(IntakeCalc::energy(p, energyTable(), 0), c.kcal) << c.what;
}

// Late pregnancy gives 2050 + 450. Lactation adds both preg-4 rows: 2050 + 200 + 150 = 2400. At 80
// percent, 2650 × 0.8 = 2120. Level 7 has no base row, and with no stage the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, EnergyCases,
    ::testing::Values(
        EnergyCase{"man of 30, level II", person(30, 0), 1, 2650.0},
        EnergyCase{"woman of 49, level III", person(49, 1), 2, 2350.0},
        EnergyCase{"late pregnancy adds its row whatever its band", person(30, 1, false, 3), 1, 2500.0},
        EnergyCase{"lactation adds every lactation row", person(30, 1, false, 4), 1, 2400.0},
        EnergyCase{"eight-month-old boy", person(0.08, 0), 1, 650.0},
        EnergyCase{"80 percent of the day", person(30, 0, false, 0, 80), 1, 2120.0},
        EnergyCase{"no base row and no stage: nothing", person(30, 0), 7, std::nullopt}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

struct TargetCase {
    IntakeValues ib;
    double is;
};

class TargetCases : public ::testing::TestWithParam<TargetCase> {};

// `ul` is copied through unchanged. Only `is` is chosen by rule.
TEST_P(TargetCases, FirstNonZeroRuleWins)
{
    const TargetCase& c = GetParam();
    const zz::IntakeTarget t = IntakeCalc::target(c.ib);
    EXPECT_DOUBLE_EQ(t.is, c.is);
    EXPECT_DOUBLE_EQ(t.ul, c.ib.ul);
}

// The order tried is RDA, then AI, then DG and goal UL (their mean when both are set), then EAR.
// The last case expects (13 + 20) / 2 = 16.5, left unrounded.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetCases,
    ::testing::Values(
        // ear, rda, ai, dg, gul, ul
        TargetCase{{5, 6, 7, 8, 9, 40}, 6},      // RDA first
        TargetCase{{5, 0, 7, 8, 9, 40}, 7},      // then AI
        TargetCase{{0, 0, 0, 20, 30, 0}, 25},    // DG with its upper end: the middle
        TargetCase{{0, 0, 0, 21, 0, 0}, 21},     // DG alone
        TargetCase{{0, 0, 0, 0, 30, 0}, 30},     // upper end alone
        TargetCase{{2000, 0, 0, 0, 0, 0}, 2000}, // energy: its EAR
        TargetCase{{0, 0, 0, 0, 0, 0}, 0},
        TargetCase{{0, 0, 0, 13, 20, 0}, 16.5})); // unrounded

// A float age read back as a double is not exactly 0.06. lookupAge brings it back to two decimals
// so that it matches a band edge, and 0.114 becomes 0.11.
TEST(IntakeCalc, LookupAgeHasTwoDecimals)
{
    EXPECT_DOUBLE_EQ(IntakeCalc::lookupAge(0.06), 0.06);
    EXPECT_DOUBLE_EQ(IntakeCalc::lookupAge(double(0.06f)), 0.06);
    EXPECT_DOUBLE_EQ(IntakeCalc::lookupAge(30), 30);
    EXPECT_DOUBLE_EQ(IntakeCalc::lookupAge(0.114), 0.11);
}

} // namespace
