// The balance targets, the ratio texts and the reading of the saved ratio queries.

#include "DishPrintFixture.h"
#include "IntakeReportFixture.h"

#include "evaluation/NutrientRatios.h"
#include "evaluation/TIBIntakePrint.h"

using intakefx::IntakeFixture;
using namespace zz::calc;

// Each case gives three goal shares and the targets expected back. The first sums to 99, so each
// target gains 1/3. {10, 20, 50} sums to 80, so each gains 20/3. {17.3, 28.9, 61.1} sums to 107.3,
// so each loses 7.3/3. A zero fat goal, or a protein goal of 100, expects the fixed 15, 25, 60.
TEST(NutrientRatiosTest, PfcTargetsSumToExactlyOneHundred)
{
    struct Case { double p, f, c; double ep, ef, ec; };
    const Case cases[] = {
        {16.5, 25, 57.5, 16.5 + 1.0 / 3, 25 + 1.0 / 3, 57.5 + 1.0 / 3}, // ranges 13-20, 20-30, 50-65
        {15, 25, 60, 15, 25, 60},                                        // already 100: unchanged
        {20, 30, 50, 20, 30, 50},
        {16.5, 0, 57.5, 15, 25, 60},                                     // no fat goal
        {100, 25, 60, 15, 25, 60},
        {10, 20, 50, 10 + 20.0 / 3, 20 + 20.0 / 3, 50 + 20.0 / 3},
        {17.3, 28.9, 61.1, 17.3 - 7.3 / 3, 28.9 - 7.3 / 3, 61.1 - 7.3 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.f << " " << c.c);
        const std::array<double, 3> t = pfcTargets(c.p, c.f, c.c);
        // The sum is compared exactly rather than within a tolerance, so the three targets must
        // add up to 100.0 with no rounding left over.
        EXPECT_EQ(t[0] + t[1] + t[2], 100.0);
        EXPECT_DOUBLE_EQ(t[0], c.ep);
        EXPECT_DOUBLE_EQ(t[1], c.ef);
        // Carbohydrate is held to only 1e-12, which is looser than the other two, while the exact
        // sum above must still hold.
        EXPECT_NEAR(t[2], c.ec, 1e-12);
    }
}

TEST(NutrientRatiosTest, BalanceTakesTheSharesAndGoalMiddlesOfItsThreeRows)
{
    std::vector<IBNutritionProperty> props = IntakeFixture::properties();
    // Each values entry is Intake, DG and GUL in that order. Without fat, the row at
    // IntakeFixture::Lip is skipped, so every later row moves up one place.
    auto rows = [&](bool withFat) {
        std::vector<TIBIntakeRec> out;
        const double values[][3] = {{2000, 0, 0}, {14.2, 13, 20}, {27.4, 20, 30}, {58.4, 50, 65}, {600, 0, 0}};
        for (int i = 0; i < 5; ++i) {
            if (!withFat && i == IntakeFixture::Lip)
                continue;
            TIBIntakeRec r;
            r.IBP = &props[size_t(i)];
            r.Intake = values[i][0];
            r.DG = values[i][1];
            r.GUL = values[i][2];
            out.push_back(r);
        }
        return out;
    };
    // Rows 1 to 3 carry the shares 14.2, 27.4 and 58.4. Their DG and GUL middles are 16.5, 25 and
    // 57.5, which sum to 99, so protein gets 16.5 + 1/3, as in the first pfcTargets case.
    const TPFCRate b = pfcBalance(rows(true));
    EXPECT_EQ(b.ProRate, 14.2);
    EXPECT_EQ(b.LipRate, 27.4);
    EXPECT_EQ(b.CarRate, 58.4);
    EXPECT_DOUBLE_EQ(b.ProRecom, 16.5 + 1.0 / 3);
    EXPECT_EQ(b.ProRecom + b.LipRecom + b.CarRecom, 100.0);
    // With the fat row gone, the fat share reads 0 and there is no fat goal, which gives the fixed
    // 15, 25, 60.
    const TPFCRate noFat = pfcBalance(rows(false));
    EXPECT_EQ(noFat.LipRate, 0);
    EXPECT_EQ(noFat.ProRecom, 15);
    EXPECT_EQ(noFat.LipRecom, 25);
    EXPECT_EQ(noFat.CarRecom, 60);
}

TEST(NutrientRatiosTest, RatioTextsRoundHalvesToEvenAndReduceOnlyWholeTerms)
{
    // Terms are first rounded half to even, so 12.5 gives 12 and 13.5 gives 14, and are then
    // divided by their common factor: 9.6, 20, 30.2 round to 10:20:30 and reduce to 1:2:3. A term
    // that rounds to 0 stops the reduction, so 0.4, 4, 6 stays 0:4:6.
    struct Smp { double s, m, p; const char* text; };
    const Smp smp[] = {
        {12, 18, 24, "2:3:4"}, {0, 18, 24, "0:18:24"}, {0, 0, 0, "0:0:0"},  {12.5, 17, 23, "12:17:23"},
        {13.5, 17, 23, "14:17:23"}, {0.4, 4, 6, "0:4:6"}, {3, 4, 3, "3:4:3"}, {9.6, 20, 30.2, "1:2:3"},
    };
    for (const Smp& c : smp)
        EXPECT_EQ(smpText(c.s, c.m, c.p), QString::fromUtf8(c.text)) << c.s << " " << c.m << " " << c.p;
    // The same rule applies here: 11.5 and 3.5 round to 12:4 and reduce to 3:1, 10.5 and 2 give
    // 5:1, and 9 and 0.4 stay 9:0.
    struct N63 { double n6, n3; const char* text; };
    const N63 n63[] = {
        {8.4, 2.5, "4:1"}, {10.5, 2, "5:1"}, {10.5, 3, "10:3"}, {0, 0, "0:0"}, {9, 0.4, "9:0"}, {11.5, 3.5, "3:1"},
    };
    for (const N63& c : n63)
        EXPECT_EQ(n63Text(c.n6, c.n3), QString::fromUtf8(c.text)) << c.n6 << " " << c.n3;
    // The share text has one decimal and a percent sign, and 52.25 rounds up to 52.3.
    EXPECT_EQ(rateText(52.25), QStringLiteral("52.3%"));
    EXPECT_EQ(rateText(0), QStringLiteral("0.0%"));
}

namespace {

class NutrientRatioQueryTest : public dishprint::DishPrintTestBase {
protected:
    IntakeFixture in;
};

} // namespace

TEST_F(NutrientRatioQueryTest, ADiaryOfTwoFoodsGivesItsRatiosThroughTheSavedQueries)
{
    // Mix 200 g: n-6 8.4, n-3 2.5; seed oil 100 g: n-6 8.4, n-3 2.5; summed 16.8 : 5 -> 17 : 5.
    in.eat(intakefx::kMix, 200);
    in.eat(intakefx::kSeedOil, 100, QStringLiteral("2026-05-02"));
    const NutrientRatioTexts t = readNutrientRatios(in.fx.mainDb());
    ASSERT_TRUE(t.n63 && t.smp && t.grainEnergy && t.animalProtein);
    EXPECT_EQ(*t.n63, QStringLiteral("17:5"));
    // S 12 + 10, M 18 + 20, P 24 + 30 -> 22:38:54 -> 11:19:27.
    EXPECT_EQ(*t.smp, QStringLiteral("11:19:27"));
    // No grain; all protein from the animal food.
    EXPECT_EQ(*t.grainEnergy, QStringLiteral("0.0%"));
    EXPECT_EQ(*t.animalProtein, QStringLiteral("100.0%"));
    EXPECT_FALSE(logText().contains(QStringLiteral("SetNutritionRate"))) << logText().toStdString();

    in.fx.clearRows();
    in.eat(intakefx::kSeedOil, 50); // 4.2 : 1.25 -> 4 : 1
    // A 0 g row of the mix leaves the 4:1 ratio of the 50 g of seed oil unchanged.
    in.eat(intakefx::kMix, 0);
    EXPECT_EQ(*readNutrientRatios(in.fx.mainDb()).n63, QStringLiteral("4:1"));
}

TEST_F(NutrientRatioQueryTest, AnEmptyPeriodGivesZeroRatiosAndNoShares)
{
    const NutrientRatioTexts t = readNutrientRatios(in.fx.mainDb());
    // With no rows, both ratio texts are still filled, as zero ratios.
    EXPECT_EQ(t.smp, QStringLiteral("0:0:0"));
    EXPECT_EQ(t.n63, QStringLiteral("0:0"));
    // Without energy the shares are NULL: the panels keep what they show.
    EXPECT_FALSE(t.grainEnergy);
    EXPECT_FALSE(t.animalProtein);
}

TEST_F(NutrientRatioQueryTest, AFailedStepIsLoggedAndEndsTheReading)
{
    in.eat(intakefx::kMix, 200);
    // Removing W_EasyCalc makes the step after the grain energy share fail: that share is still
    // read, and every later text stays unset.
    in.fx.db().execute(QStringLiteral("DELETE FROM zz_SavedQueries WHERE Name = 'W_EasyCalc'"));
    const NutrientRatioTexts t = readNutrientRatios(in.fx.mainDb());
    EXPECT_TRUE(t.grainEnergy);
    EXPECT_FALSE(t.animalProtein);
    EXPECT_FALSE(t.smp);
    EXPECT_FALSE(t.n63);
    EXPECT_TRUE(logText().contains(QStringLiteral("TCalc.SetNutritionRate-ProRateOpenErr!!")));
    // A database path that does not exist gives no texts and logs the connection error instead.
    EXPECT_FALSE(readNutrientRatios(in.fx.dir() + QStringLiteral("/missing.mdb")).smp);
    EXPECT_TRUE(logText().contains(QStringLiteral("TCalc.SetNutritionRate-DBConnectionErr!!")));
}
