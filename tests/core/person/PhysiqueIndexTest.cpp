// The physique index over the age and body-data cases, and the
// standard-weight lookup.

#include "core/person/PhysiqueIndex.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using zz::BaseWeightCoefficients;
using zz::computePhysiqueIndex;
using zztest::LogCapture;
using zztest::scratchDb;

namespace {

// Coefficients for boys only, as for a table missing the girls' rows.
std::optional<BaseWeightCoefficients> boysOnly(int sex, double)
{
    // Girls get no coefficients, so a girl in the obesity-degree age band has no standard weight
    // and gets empty text.
    if (sex != 0)
        return std::nullopt;
    return BaseWeightCoefficients{0.75, 70.0};
}

// The sex and preg codes, weight in kg, height in cm, age in years, and the expected value and
// text.
struct Case {
    const char* what;
    int sex, preg;
    double weight, height, age;
    double value; // NAN: only the text is checked
    const char* text;
};

// The rows give these age bands: Kaup index up to 5, Rohrer index between 5 and 6 and at 16 and
// 17, obesity degree from 6 to 15, and BMI from 18.
class PhysiqueCases : public ::testing::TestWithParam<Case> {};

TEST_P(PhysiqueCases, ValueAndText)
{
    const Case& c = GetParam();
    // The coefficient lookup is passed as a callback, here boysOnly, so no database is needed.
    const zz::PhysiqueIndex p = computePhysiqueIndex(c.sex, c.preg, c.weight, c.height, c.age, boysOnly);
    EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.what;
    // A NAN value skips the numeric check, and the rounding is then judged by the text alone.
    if (!std::isnan(c.value)) {
        EXPECT_NEAR(p.value, c.value, 1e-9) << c.what;
    }
}

// For example, 64 kg at 160 cm gives 64 / 1.6² = 25.0, and 60 kg at 170 cm gives 60 / 170³ × 1e7 ≈
// 122.1. The BMI target's lower bound is 18.5 up to 49, 20.0 from 50 to 69, and 21.5 from 70, and
// preg codes 2 and 4 drop the range. A height of 90 cm gives 0.75 × 90 − 70 = −2.5, so there is no
// text; 70 kg at 20 cm is BMI 1750 and 20 kg at 200 cm is 5, both rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysiqueCases,
    ::testing::Values(
        // standard weight 0.75 x 140 - 70 = 35; (42 - 35) / 35 = 20 %
        Case{"15 years: obesity degree", 0, 0, 42, 140, 15, 20.0, "肥満度 : 20.0(%)"},
        Case{"6 years: obesity degree", 0, 0, 35, 140, 6, 0.0, "肥満度 : 0.0(%)"},
        Case{"10-year-old girl without coefficients", 1, 0, 30, 140, 10, 0.0, ""},
        Case{"height too small for the standard weight", 0, 0, 20, 90, 10, 0.0, ""},
        Case{"16 years: Rohrer index", 0, 0, 60, 170, 16, 60 / (170.0 * 170 * 170) * 1e7,
             "ﾛｰﾚﾙ指数 : 122.1"},
        Case{"17 years: Rohrer index", 1, 0, 50, 160, 17, NAN, "ﾛｰﾚﾙ指数 : 122.1"},
        Case{"between 5 and 6: Rohrer index", 0, 0, 20, 110, 5.5, NAN, "ﾛｰﾚﾙ指数 : 150.3"},
        Case{"18 years: BMI with the first range", 0, 0, 64, 160, 18, 25.0, "BMI : 25.0(目標:18.5 ～ 24.9)"},
        Case{"49 years", 1, 0, 50, 160, 49, NAN, "BMI : 19.5(目標:18.5 ～ 24.9)"},
        Case{"50 years", 1, 0, 50, 160, 50, NAN, "BMI : 19.5(目標:20.0 ～ 24.9)"},
        Case{"69 years", 1, 0, 50, 160, 69, NAN, "BMI : 19.5(目標:20.0 ～ 24.9)"},
        Case{"70 years", 1, 0, 50, 160, 70, NAN, "BMI : 19.5(目標:21.5 ～ 24.9)"},
        Case{"pregnant adult: no range", 1, 2, 64, 160, 30, 25.0, "BMI : 25.0"},
        Case{"lactating adult: no range", 1, 4, 64, 160, 30, 25.0, "BMI : 25.0"},
        Case{"3 years: Kaup index, no range", 0, 0, 15, 100, 3, 15.0, "カウプ指数 : 15.0"},
        Case{"5 years: Kaup index", 0, 0, 18, 110, 5, NAN, "カウプ指数 : 14.9"},
        Case{"six-month-old: Kaup index", 0, 0, 8, 70, 0.06, NAN, "カウプ指数 : 16.3"},
        Case{"mistyped height: BMI above 120", 0, 0, 70, 20, 30, 0.0, ""},
        Case{"BMI below 10", 0, 0, 20, 200, 30, 0.0, ""},
        Case{"no weight", 0, 0, 0, 170, 30, 0.0, ""},
        Case{"no height", 0, 0, 60, 0, 30, 0.0, ""},
        Case{"no height for a child", 0, 0, 30, 0, 10, 0.0, ""}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(PhysiqueIndex, ReadsTheStandardWeightFromBaseWeightC)
{
    LogCapture log;
    auto db = scratchDb(log, R"(
CREATE TABLE BaseWeightC (older_min REAL, older_max REAL, Sex INTEGER, a REAL, b REAL);
INSERT INTO BaseWeightC VALUES (10, 10.99, 0, 0.752, 70.461), (10, 10.99, 1, 0.730, 68.091),
  (11, 11.99, 0, 0.782, 75.106);
)");
    double a = 0, b = 0;
    // Sex 1 at age 10 falls in the 10 to 10.99 row, and the coefficients come back through a and
    // b.
    ASSERT_TRUE(GetBaseWeightC(*db, 1, 10, a, b));
    EXPECT_DOUBLE_EQ(a, 0.730);
    EXPECT_DOUBLE_EQ(b, 68.091);
    ASSERT_TRUE(GetBaseWeightC(*db, 0, 11, a, b));
    EXPECT_DOUBLE_EQ(a, 0.782);
    EXPECT_FALSE(GetBaseWeightC(*db, 1, 11, a, b)); // no row for girls of 11

    const zz::PhysiqueIndex p = GetPhysiqueIndex(*db, 1, 0, 40, 140, 10);
    // 0.730 × 140 − 68.091 = 34.109, and (40 − 34.109) / 34.109 × 100 ≈ 17.27, shown as 17.3.
    const double standard = 0.730 * 140 - 68.091;
    EXPECT_NEAR(p.value, (40 - standard) / standard * 100, 1e-9);
    EXPECT_EQ(p.text, QStringLiteral("肥満度 : 17.3(%)"));
    // With no row for a girl of 11, the index text is empty.
    EXPECT_EQ(GetPhysiqueIndex(*db, 1, 0, 40, 140, 11).text, "");
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PhysiqueIndex, MissingTableIsLoggedAndGivesNoIndex)
{
    LogCapture log;
    auto db = scratchDb(log, {});
    double a = 0, b = 0;
    EXPECT_FALSE(GetBaseWeightC(*db, 0, 10, a, b));
    // The missing table is logged at open, and a child's index then has empty text.
    EXPECT_TRUE(log.has("GetBaseWeightC-ADODataSet[BaseWeightC]Open ERR!"));
    EXPECT_EQ(GetPhysiqueIndex(*db, 0, 0, 40, 140, 10).text, "");
    // Adults need no table.
    EXPECT_EQ(GetPhysiqueIndex(*db, 0, 0, 64, 160, 30).text, QStringLiteral("BMI : 25.0(目標:18.5 ～ 24.9)"));
}

} // namespace
