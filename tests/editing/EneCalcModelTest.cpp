// The energy-requirement dialog's model over the shipped reference tables:
// opening, the control rules, the recalculation and the confirmation.

#include "editing/EneCalcModel.h"

#include "common/LogCapture.h"
#include "core/Common.h"
#include "core/person/PData.h"
#include "evaluation/EnergyRequirement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <memory>

using zz::EneCalcModel;
using zz::EnergyRequirement;

namespace {

PData person(double age, int sex, double weight, double tall, bool setConst)
{
    PData p;
    p.Age = age;
    p.Sex = sex;
    p.Weight = weight;
    p.Tall = tall;
    p.ActivityLevel = 1;
    p.SetConst = setConst;
    p.SetBMS = true;
    return p;
}

class EneCalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zztest::openShippedCopy(m_dir.path());
        if (!m_db)
            GTEST_SKIP() << "shipped databases not generated";
    }
    std::unique_ptr<EneCalcModel> open(const PData& p, double energy = 0)
    {
        return std::make_unique<EneCalcModel>(m_db.get(), p, energy);
    }

    zztest::LogCapture m_log;
    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
};

// The institute's formula, written out for the cases below.
double institute(int sex, double w, double h, double a)
{
    return (0.0481 * w + 0.0234 * h - 0.0138 * a - (sex == 0 ? 0.4235 : 0.9708)) * 1000 / 4.186;
}

} // namespace

TEST_F(EneCalc, OpeningCases)
{
    struct Case {
        const char* what;
        std::function<void(PData&)> set;
        double bms, energy;
    };
    const Case cases[] = {
        // (36.4 x 50 - 104.6 x 1.6 + 3619) / 4.186 = 1259.35; level II for 30-49: 1.75.
        {"woman of 40, 50 kg, 160 cm, FAO/WHO/UNU",
         [](PData& p) { p = person(40, 1, 50, 160, true); p.CalcType = 4; }, 1259, 2204},
        // Harris-Benedict falls back to the institute's formula under 18; the
        // storage comes from the weight gain 4.6 kg/year at 3.0 kcal/g.
        {"10-year-old boy asking for Harris-Benedict",
         [](PData& p) { p = person(10, 0, 35, 140, true); p.CalcType = 2; },
         RoundOff(institute(0, 35, 140, 10), 0),
         RoundOff(institute(0, 35, 140, 10) * 1.65 + 3.0 * 4600 / 365, 0)},
        // 92.8 x 7.5 - 152; the infant bands store nothing per gram of gain.
        {"breast-fed boy of 6 months, 7.5 kg, storage 0",
         [](PData& p) { p = person(0.06, 0, 7.5, 68, true); p.NutritionType = 0; }, 0, 544},
        {"formula-fed boy of 6 months, 7.5 kg",
         [](PData& p) { p = person(0.06, 0, 7.5, 68, true); p.NutritionType = 1; }, 0, RoundOff(82.6 * 7.5 - 29, 0)},
        // Exactly one year is not an infant: 61 kcal/kg x 10 kg, level 1.35,
        // storage 3.5 kcal/g x 2.1 kg/year.
        {"boy of exactly 1 year, 10 kg, standard value",
         [](PData& p) { p = person(1, 0, 10, 75, true); p.CalcType = 0; }, 610,
         RoundOff(610 * 1.35 + 3.5 * 2100 / 365, 0)},
        // Table mode: the Ene row of the band, sex and level.
        {"woman of 30 in table mode", [](PData& p) { p = person(30, 1, 50, 158, false); }, 0, 2050},
        {"woman of 30 in mid-pregnancy, table mode",
         [](PData& p) { p = person(30, 1, 55, 158, false); p.Preg = 2; }, 0, 2050 + 250},
        // An age stored through a single-precision field still finds the
        // 6-month band (compared at two decimals, bound as a number).
        {"imported age just under 0.06", [](PData& p) { p = person(0.0599999986, 0, 7.5, 68, false); }, 0, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PData p;
        c.set(p);
        auto m = open(p, 1);
        EXPECT_DOUBLE_EQ(m->state().bms, c.bms);
        EXPECT_DOUBLE_EQ(m->state().energy, c.energy);
    }
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST_F(EneCalc, ExactlyOneYearLoadsTheBasalSettingsAndInfantsDoNot)
{
    PData oneYear = person(1, 0, 10, 75, true);
    oneYear.SetBMS = true;
    oneYear.BMS = 700;
    oneYear.CalcType = 2;
    auto m = open(oneYear);
    EXPECT_FALSE(m->infant());
    EXPECT_FALSE(m->state().nutritionTypeVisible);
    EXPECT_TRUE(m->state().calcTypeEnabled);
    EXPECT_TRUE(m->state().setBMSEnabled);
    EXPECT_EQ(m->state().calcType, 2);
    EXPECT_DOUBLE_EQ(m->state().bms, 700);
    EXPECT_DOUBLE_EQ(m->state().activity, 1.35);

    PData baby = oneYear;
    baby.Age = 0.11;
    m = open(baby);
    EXPECT_TRUE(m->infant());
    EXPECT_TRUE(m->state().nutritionTypeVisible);
    EXPECT_TRUE(m->state().nutritionTypeEnabled);
    EXPECT_FALSE(m->state().calcTypeEnabled);
    EXPECT_FALSE(m->state().setBMS);
    EXPECT_FALSE(m->state().setBMSEnabled);
    EXPECT_FALSE(m->state().activityEnabled);
}

TEST_F(EneCalc, PercentScalesOnceInBothModes)
{
    // Table mode: woman of 25, level II, 2000 kcal. Constants: 1000 kcal x 2.0.
    PData table = person(25, 1, 50, 158, false);
    PData constants = person(30, 1, 50, 158, true);
    constants.BMS = 1000;
    constants.Activity = 2;
    for (PData p : {table, constants}) {
        SCOPED_TRACE(p.SetConst ? "constants" : "table");
        p.IBPercent = 80;
        auto m = open(p);
        EXPECT_DOUBLE_EQ(m->state().energy, 2000);
        EXPECT_EQ(m->state().percentText, QStringLiteral("80％"));
        PData out = p;
        EXPECT_DOUBLE_EQ(m->Confirm(out), 1600);
        // Opened again with the value handed back, confirming at once keeps it.
        auto again = open(out, 1600);
        EXPECT_DOUBLE_EQ(again->Confirm(out), 1600);
    }
}

// The basal rate 1259.350215 kcal (FAO/WHO/UNU, woman of 40, 50 kg, 160 cm) is
// shown as 1259 but multiplied in full: 2203.86 kcal is 2204, 80 % of it 1763,
// and with the mid-pregnancy addition of 250 kcal 2454. Tabbing through the
// edits, which hand back their rounded texts, keeps the full figures.
TEST_F(EneCalc, TheRequirementIsComputedInFullAndRoundedOnce)
{
    struct Case {
        int percent, preg;
        double shownEnergy, result;
    };
    const Case cases[] = {{100, 0, 2204, 2204}, {80, 0, 2204, 1763}, {100, 2, 2454, 2454}, {80, 2, 2454, 1963}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.percent << " % stage " << k.preg);
        PData p = person(40, 1, 50, 160, true);
        p.CalcType = 4;
        p.IBPercent = k.percent;
        p.Preg = k.preg;
        auto m = open(p);
        EXPECT_DOUBLE_EQ(m->state().bms, 1259);
        EXPECT_DOUBLE_EQ(m->state().energy, k.shownEnergy);
        m->leaveBMS(1259);
        m->leaveEnergy(k.shownEnergy);
        EXPECT_DOUBLE_EQ(m->state().energy, k.shownEnergy);
        PData out = p;
        EXPECT_DOUBLE_EQ(m->Confirm(out), k.result);
        EXPECT_NEAR(out.BMS, 1259.350215, 1e-6);
        // Opened again from what was stored, the same figures come back.
        auto again = open(out, k.result);
        EXPECT_DOUBLE_EQ(again->state().energy, k.shownEnergy);
        EXPECT_DOUBLE_EQ(again->Confirm(out), k.result);
    }
    // A figure typed by hand replaces the full one.
    PData p = person(40, 1, 50, 160, true);
    p.CalcType = 4;
    auto m = open(p);
    m->leaveBMS(1300);
    EXPECT_DOUBLE_EQ(m->state().energy, 2275);
    m->leaveEnergy(2100);
    PData out = p;
    EXPECT_DOUBLE_EQ(m->Confirm(out), 2100);
    EXPECT_DOUBLE_EQ(out.BMS, 1300);
}

TEST_F(EneCalc, APercentOfZeroOrLessReadsAsAFullDay)
{
    for (int stored : {0, -20}) {
        PData p = person(30, 1, 50, 158, false);
        p.IBPercent = stored;
        auto m = open(p);
        EXPECT_EQ(m->state().percentText, QStringLiteral("100％"));
        PData out = p;
        EXPECT_DOUBLE_EQ(m->Confirm(out), 2050);
        EXPECT_EQ(out.IBPercent, stored);
    }
}

// A stored share the person editor cannot hold (a person of an older data
// folder or a restored backup) is clamped: above 100 it reads as 100, as the
// recalculation prompt's box limits itself; far below as a full day. The
// requirement is never multiplied beyond a day's.
TEST_F(EneCalc, APercentBeyondTheEditorsRangeReadsAsAFullDay)
{
    for (qint32 stored : {101, 1000000, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}) {
        SCOPED_TRACE(stored);
        PData p = person(30, 1, 50, 158, false);
        p.IBPercent = stored;
        auto m = open(p);
        EXPECT_EQ(m->percent(), 100);
        EXPECT_EQ(m->state().percentText, QStringLiteral("100％"));
        PData out = p;
        EXPECT_DOUBLE_EQ(m->Confirm(out), 2050);
    }
    PData p = person(30, 1, 50, 158, false);
    p.IBPercent = 1;
    EXPECT_DOUBLE_EQ(open(p)->Confirm(p), 21); // 1 % of 2050, rounded once
}

TEST_F(EneCalc, ConfirmWritesTheTenSettings)
{
    PData p = person(12, 1, 40, 150, true);
    p.CalcType = 0;
    p.memo = QStringLiteral("unchanged");
    auto m = open(p);
    m->setCalcType(1);
    m->leaveGoalWeight(42);
    m->leaveActivity(1.9);
    m->setSetStoreUp(true);
    m->leaveStoreUp(30);
    PData out = p;
    const double result = m->Confirm(out);
    const zz::EneCalcState& s = m->state();
    EXPECT_TRUE(out.SetConst);
    EXPECT_DOUBLE_EQ(out.GoalWeight, 42);
    EXPECT_TRUE(out.SetBMS);
    // The rate was computed for the weight set when the method was chosen; it is kept in full.
    EXPECT_DOUBLE_EQ(out.BMS, institute(1, 40, 150, 12));
    EXPECT_DOUBLE_EQ(out.IncWeight, 3);
    EXPECT_TRUE(out.SetStoreUp);
    EXPECT_DOUBLE_EQ(out.StoreUp, 30);
    EXPECT_DOUBLE_EQ(out.Activity, 1.9);
    EXPECT_EQ(out.NutritionType, 0);
    EXPECT_EQ(out.CalcType, 1);
    EXPECT_EQ(out.memo, p.memo);
    EXPECT_DOUBLE_EQ(result, RoundOff(out.BMS * 1.9 + 30, 0));
    EXPECT_DOUBLE_EQ(s.energy, result);
}

TEST_F(EneCalc, UnderEighteenDefaultsToTheInstitutesFormula)
{
    // A 12-year-old in table mode switched to constants gets the defaults.
    PData p = person(12, 0, 45, 155, false);
    auto m = open(p);
    EXPECT_FALSE(m->state().setConst);
    m->setSetConst(true);
    const zz::EneCalcState& s = m->state();
    EXPECT_EQ(s.methods.size(), 3);
    EXPECT_EQ(s.calcType, 1);
    EXPECT_DOUBLE_EQ(s.goalWeight, 45);
    EXPECT_DOUBLE_EQ(s.bms, RoundOff(institute(0, 45, 155, 12), 0));
    EXPECT_DOUBLE_EQ(s.activity, 1.7);
    EXPECT_DOUBLE_EQ(s.incWeight, 4.5);
    EXPECT_TRUE(s.setStoreUp);
    EXPECT_TRUE(s.setStoreUpEnabled);
    EXPECT_TRUE(s.storeUpEnabled);
    EXPECT_DOUBLE_EQ(s.storeUp, 20);
    EXPECT_DOUBLE_EQ(s.energy, RoundOff(s.bms * 1.7 + 20, 0));

    // An adult gets the standard value and all five methods.
    m = open(person(40, 0, 65, 170, false));
    m->setSetConst(true);
    EXPECT_EQ(m->state().methods.size(), 5);
    EXPECT_EQ(m->state().calcType, 0);
    EXPECT_DOUBLE_EQ(m->state().bms, RoundOff(22.5 * 65, 0));
    EXPECT_FALSE(m->state().incWeightEnabled);
    EXPECT_FALSE(m->state().setStoreUpEnabled);
}

TEST_F(EneCalc, AStoredAdultMethodReadsAsTheInstitutesFormulaUnderEighteen)
{
    PData p = person(12, 1, 40, 150, true);
    p.CalcType = 4;
    auto m = open(p);
    EXPECT_EQ(m->state().calcType, 1);
    EXPECT_DOUBLE_EQ(m->state().bms, RoundOff(institute(1, 40, 150, 12), 0));
}

TEST_F(EneCalc, StorageTickedAtAnEarlierAgeAddsNothingToAnAdult)
{
    PData p = person(19, 0, 60, 170, true);
    p.SetStoreUp = true;
    p.StoreUp = 10;
    p.BMS = 1500;
    p.Activity = 1.5;
    auto m = open(p);
    EXPECT_FALSE(m->state().setStoreUp);
    EXPECT_FALSE(m->state().setStoreUpEnabled);
    EXPECT_DOUBLE_EQ(m->state().storeUp, 0);
    EXPECT_DOUBLE_EQ(m->state().energy, 2250);
}

TEST_F(EneCalc, TableModeClearsAndDisablesEverySetting)
{
    PData p = person(0.06, 1, 7, 66, true);
    auto m = open(p);
    const double constants = m->state().energy;
    EXPECT_DOUBLE_EQ(constants, RoundOff(92.8 * 7 - 152, 0));
    m->setSetConst(false);
    const zz::EneCalcState& s = m->state();
    EXPECT_DOUBLE_EQ(s.energy, 600); // girl of 6 to 8 months
    EXPECT_DOUBLE_EQ(s.goalWeight, 0);
    EXPECT_DOUBLE_EQ(s.activity, 0);
    EXPECT_DOUBLE_EQ(s.bms, 0);
    EXPECT_DOUBLE_EQ(s.incWeight, 0);
    EXPECT_DOUBLE_EQ(s.storeUp, 0);
    EXPECT_FALSE(s.setBMS || s.setStoreUp);
    EXPECT_FALSE(s.goalWeightEnabled || s.activityEnabled || s.calcTypeEnabled || s.setBMSEnabled || s.bmsEnabled
                 || s.incWeightEnabled || s.setStoreUpEnabled || s.storeUpEnabled || s.nutritionTypeEnabled);
    // The infant's feeding list stays in sight.
    EXPECT_TRUE(s.nutritionTypeVisible);
    // Ticked again for a record in constants mode: the record's values come back.
    m->setSetConst(true);
    EXPECT_DOUBLE_EQ(m->state().goalWeight, 7);
    EXPECT_TRUE(m->state().nutritionTypeEnabled);
    EXPECT_DOUBLE_EQ(m->state().energy, constants);
}

TEST_F(EneCalc, ConstantsModeAgainReloadsTheRecord)
{
    PData p = person(40, 1, 50, 160, true);
    p.GoalWeight = 48;
    p.BMS = 1100;
    p.Activity = 1.5;
    p.CalcType = 3;
    auto m = open(p);
    m->leaveGoalWeight(55);
    m->setCalcType(0);
    m->leaveActivity(2);
    m->setSetConst(false);
    m->setSetConst(true);
    EXPECT_DOUBLE_EQ(m->state().goalWeight, 48);
    EXPECT_DOUBLE_EQ(m->state().bms, 1100);
    EXPECT_DOUBLE_EQ(m->state().activity, 1.5);
    EXPECT_EQ(m->state().calcType, 3);
    EXPECT_DOUBLE_EQ(m->state().energy, 1650);
}

TEST_F(EneCalc, BasalMetabolismRules)
{
    PData p = person(40, 1, 50, 160, true);
    p.CalcType = 4;
    auto m = open(p);
    // Another method recomputes the rate for the set weight.
    m->setCalcType(2);
    EXPECT_DOUBLE_EQ(m->state().bms, RoundOff(655.0955 + 9.5634 * 50 + 1.8496 * 160 - 4.6756 * 40, 0));
    // Not ticked: the table's reference rate, method and edit disabled.
    m->setSetBMS(false);
    EXPECT_DOUBLE_EQ(m->state().bms, 1160);
    EXPECT_FALSE(m->state().calcTypeEnabled);
    EXPECT_FALSE(m->state().bmsEnabled);
    EXPECT_DOUBLE_EQ(m->state().energy, RoundOff(1160 * 1.75, 0));
    // Ticked again: the edit keeps its value and can be typed into.
    m->setSetBMS(true);
    EXPECT_TRUE(m->state().bmsEnabled);
    m->leaveBMS(1000);
    EXPECT_DOUBLE_EQ(m->state().energy, 1750);
}

TEST_F(EneCalc, LeavingAnEditAtZeroRefillsIt)
{
    PData p = person(10, 1, 33, 138, true);
    p.GoalWeight = 30;
    p.Activity = 1.9;
    p.IncWeight = 2;
    auto m = open(p);
    const QString bmiAt30 = m->state().bmiText;
    EXPECT_FALSE(bmiAt30.isEmpty());
    m->leaveActivity(0);
    EXPECT_DOUBLE_EQ(m->state().activity, 1.65);
    m->leaveIncWeight(0);
    EXPECT_DOUBLE_EQ(m->state().incWeight, 4.5);
    // Not ticked: the storage follows the gain, 2.6 kcal/g x 4.5 kg/year.
    EXPECT_DOUBLE_EQ(m->state().storeUp, RoundOff(2.6 * 4500 / 365, 0));
    m->leaveGoalWeight(0);
    EXPECT_DOUBLE_EQ(m->state().goalWeight, 33);
    EXPECT_NE(m->state().bmiText, bmiAt30);
}

TEST_F(EneCalc, StorageTickedIsTypedUntickedFollowsTheGain)
{
    PData p = person(10, 0, 35, 140, true);
    auto m = open(p);
    EXPECT_FALSE(m->state().setStoreUp);
    EXPECT_FALSE(m->state().storeUpEnabled);
    const double fromGain = RoundOff(3.0 * 4600 / 365, 0);
    EXPECT_DOUBLE_EQ(m->state().storeUp, fromGain);
    const double withGain = m->state().energy;
    m->setSetStoreUp(true);
    EXPECT_TRUE(m->state().storeUpEnabled);
    m->leaveStoreUp(fromGain + 100);
    EXPECT_NEAR(m->state().energy, withGain + 100, 1);
    m->setSetStoreUp(false);
    EXPECT_DOUBLE_EQ(m->state().storeUp, fromGain);
    EXPECT_DOUBLE_EQ(m->state().energy, withGain);
}

TEST_F(EneCalc, PregnancyAdditionIsShownAndAdded)
{
    PData p = person(30, 1, 55, 158, true);
    p.Preg = 3;
    p.BMS = 1200;
    p.Activity = 1.5;
    auto m = open(p);
    EXPECT_EQ(m->state().energyAddText, QStringLiteral("エネルギー付加:450(kcal/日)"));
    EXPECT_DOUBLE_EQ(m->state().energy, 1800 + 450);
    m->setSetConst(false);
    EXPECT_TRUE(m->state().energyAddText.isEmpty());
    EXPECT_DOUBLE_EQ(m->state().energy, 2050 + 450);
}

TEST_F(EneCalc, FeedingChangeRecalculates)
{
    auto m = open(person(0.06, 0, 7.5, 68, true));
    EXPECT_DOUBLE_EQ(m->state().energy, 544);
    m->setNutritionType(1);
    EXPECT_DOUBLE_EQ(m->state().energy, RoundOff(82.6 * 7.5 - 29, 0));
}

TEST_F(EneCalc, AMissingRowGivesZeroWithoutALogLine)
{
    // No growth rows for adults, no level III row from 75 on.
    PData p = person(80, 1, 50, 150, true);
    p.ActivityLevel = 2;
    auto m = open(p);
    EXPECT_DOUBLE_EQ(m->LoadIncWeight(), 0);
    EXPECT_DOUBLE_EQ(m->LoadStoreUp(), 0);
    EXPECT_DOUBLE_EQ(m->LoadActivityLevel(), 0);
    EXPECT_DOUBLE_EQ(m->LoadBMS(), 1010);
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST(EneCalcReads, FailuresAreLoggedAndGiveZero)
{
    zztest::LogCapture log;
    auto empty = zztest::scratchDb(log, QStringLiteral("CREATE TABLE Other (x INTEGER);"));
    PData p = person(30, 1, 50, 158, false);
    p.Preg = 2;
    const EneCalcModel noConnection(nullptr, p, 0);
    const EneCalcModel noTables(empty.get(), p, 0);
    struct Read {
        const char* name;
        const char* table;
        double (EneCalcModel::*load)() const;
    };
    const Read reads[] = {
        {"LoadActivityLevel", "ActivityLevel", &EneCalcModel::LoadActivityLevel},
        {"LoadBMBase", "BMStandardVal", &EneCalcModel::LoadBMBase},
        {"LoadBMS", "BMStandardVal", &EneCalcModel::LoadBMS},
        {"LoadIncWeight", "IncWeight", &EneCalcModel::LoadIncWeight},
        {"LoadStoreUp", "StoreUpEnergy", &EneCalcModel::LoadStoreUp},
        {"LoadStoreUpDe", "StoreUpEnergy", &EneCalcModel::LoadStoreUpDe},
        {"LoadPregEne", "Ene", &EneCalcModel::LoadPregEne},
        {"LoadEnergy", "Ene", &EneCalcModel::LoadEnergy},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ((noConnection.*r.load)(), 0);
        EXPECT_DOUBLE_EQ((noTables.*r.load)(), 0);
        const QByteArray name(r.name);
        EXPECT_TRUE(log.has(("TEneCalcDlg." + name + "-DBConnection ERR!").constData()));
        EXPECT_TRUE(log.has(("TEneCalcDlg." + name + "-ADODataSet[" + QByteArray(r.table) + "]Open ERR!").constData()));
    }
    EXPECT_DOUBLE_EQ(noTables.state().energy, 0);
}
