// The energy requirement's formulas.

#include "evaluation/EnergyRequirement.h"

#include <gtest/gtest.h>

#include <string>

using zz::EnergyRequirement;

namespace {

// One row of the BMS table. `what` is printed when a case fails, `method` and `sex` choose the
// formula, and `expected` is written out as the formula itself so that the coefficients are
// checked rather than a rounded figure.
struct BmsCase {
    const char* what;
    int method, sex;
    double weight, height, age, bmBase, expected;
};

class BmsCases : public ::testing::TestWithParam<BmsCase> {};

TEST_P(BmsCases, Formula)
{
    const BmsCase& c = GetParam();
    EXPECT_NEAR(EnergyRequirement::calcBMS(c.method, c.sex, c.weight, c.height, c.age, c.bmBase),
                c.expected, 1e-6)
        << c.what;
}

// Cases are named case0, case1 and so on, by position. Method 0 multiplies `bmBase` by weight:
// 21.9 × 50 = 1095. Method 2 for a 10-year-old expects method 1's formula. The unknown method 7
// expects 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BmsCases,
    ::testing::Values(
        BmsCase{"standard value times weight", 0, 1, 50, 160, 40, 21.9, 1095},
        BmsCase{"woman of 40, method 4", 4, 1, 50, 160, 40, 0, (36.4 * 50 - 104.6 * 1.6 + 3619) / 4.186},
        BmsCase{"man of 30, method 1", 1, 0, 70, 170, 30, 0,
                (0.0481 * 70 + 0.0234 * 170 - 0.0138 * 30 - 0.4235) * 1000 / 4.186},
        BmsCase{"10-year-old asking for Harris-Benedict gets method 1", 2, 0, 35, 140, 10, 0,
                (0.0481 * 35 + 0.0234 * 140 - 0.0138 * 10 - 0.4235) * 1000 / 4.186},
        BmsCase{"man of 18, Harris-Benedict", 2, 0, 60, 170, 18, 0,
                66.473 + 13.7516 * 60 + 5.0033 * 170 - 6.755 * 18},
        BmsCase{"woman of 29, Schofield", 3, 1, 50, 160, 29, 0, (0.062 * 50 + 2.036) * 1000 / 4.186},
        BmsCase{"man of 60, Schofield", 3, 0, 65, 165, 60, 0, (0.049 * 65 + 2.459) * 1000 / 4.186},
        BmsCase{"man of 59, FAO/WHO/UNU", 4, 0, 65, 165, 59, 0, (47.2 * 65 + 66.9 * 1.65 + 3769) / 4.186},
        BmsCase{"unknown method", 7, 0, 65, 165, 40, 0, 0}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(EnergyRequirement, WomanOf40ByMethod4IsAbout1259)
{
    // The method-4 result is (1820 − 167.36 + 3619) / 4.186 ≈ 1259.35, and confirmValue at 100
    // percent is expected to round it to the whole number 1259.
    EXPECT_EQ(EnergyRequirement::confirmValue(100, EnergyRequirement::calcBMS(4, 1, 50, 160, 40, 0)), 1259);
}

TEST(EnergyRequirement, ConstantsMode)
{
    // Six-month-old, breast-fed, 7.5 kg, no storage: 92.8 x 7.5 - 152 = 544.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(0.06, 0, 0, 7.5, 0, 0, 0, 0, 0), 544);
    // The same infant with storage 10 and the last argument set to 1 expects the other infant
    // formula: 82.6 × 7.5 − 29 + 10 = 600.5.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(0.06, 0, 0, 7.5, 0, 0, 10, 0, 1), 82.6 * 7.5 - 29 + 10);
    // A tiny weight would give a negative requirement.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(0.01, 1, 0, 1.0, 0, 0, 0, 0, 0), 0);
    // One year is not an infant: BMR x activity + storage.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(1, 0, 0, 11, 700, 1.35, 20, 0, 0), 700 * 1.35 + 20);
    // The pregnancy addition counts for women with a stage only.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(30, 1, 3, 55, 1200, 1.5, 0, 450, 0), 2250);
    // With stage 0 the 450 addition is dropped and the result is BMR × activity alone: 1200 × 1.5
    // = 1800. The line above adds it only for sex 1 with stage 3, giving 1800 + 450 = 2250.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(30, 1, 0, 55, 1200, 1.5, 0, 450, 0), 1800);
    // A stage given with sex 0 is ignored as well, so the result stays 1800.
    EXPECT_DOUBLE_EQ(EnergyRequirement::constantsMode(30, 0, 3, 55, 1200, 1.5, 0, 450, 0), 1800);
}

TEST(EnergyRequirement, StorageAndPercent)
{
    // 2.1 kcal/g at 3.65 kg a year: 10 g a day.
    EXPECT_NEAR(EnergyRequirement::storageFromGain(2.1, 3.65), 21, 1e-9);
    // confirmValue scales by the percentage: 80 percent of 2000 is 1600.
    EXPECT_DOUBLE_EQ(EnergyRequirement::confirmValue(80, 2000), 1600);
    EXPECT_DOUBLE_EQ(EnergyRequirement::confirmValue(50, 2001), 1001); // 1000.5 rounds up
}

} // namespace
