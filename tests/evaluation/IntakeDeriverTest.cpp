// The person editor's derivation over fixture tables and the shipped tables.

#include "core/messages/KTErr.h"
#include "common/ShippedCopy.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "evaluation/IntakeDeriver.h"
#include "platform/db/Database.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using zz::IntakeDeriver;

namespace {

// The properties are listed in the order Ene, Iro, VA, Lip, Fib, and the tests depend on that
// order. Digit is 1 for Iro and 0 elsewhere; VA has PregCalc 1. Adult bands end at 49.99 so that
// fractional ages inside a year still match. Energy stage rows span 0–999. VA has no preg-4 row,
// and Lip and Fib have no infant rows.
const char* fixture = R"(
CREATE TABLE IBNutritionPropertys (Col TEXT, eqNpCol TEXT, ForEnergy REAL, Name TEXT, Format TEXT,
  PName1 TEXT, PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER, EAR INTEGER,
  RDA INTEGER, AI INTEGER, UL INTEGER, GoalUL INTEGER, DG INTEGER, PregCalc INTEGER);
INSERT INTO IBNutritionPropertys VALUES
  ('Ene', 'Ene', 0, 'ｴﾈﾙｷﾞｰ', '0', NULL, NULL, NULL, 'kcal', 0, 1, 0, 0, 0, 0, 0, 0, 0),
  ('Iro', 'Iro', 0, '鉄', '0.0', NULL, NULL, NULL, 'mg', 1, 1, 0, 0, 0, 0, 0, 0, 0),
  ('VA', 'ERe', 0, 'ビタミンA', '0', NULL, NULL, NULL, 'µg', 0, 1, 0, 0, 0, 0, 0, 0, 1),
  ('Lip', 'Lip', 9, '脂質', '0', NULL, NULL, NULL, '%E', 0, 1, 0, 0, 0, 0, 0, 3, 0),
  ('Fib', 'Tot', 0, '食物繊維', '0', NULL, NULL, NULL, 'g', 0, 1, 0, 0, 0, 0, 0, 2, 0);

CREATE TABLE Ene (older_min REAL, older_max REAL, Sex INTEGER, activityLevel INTEGER, Preg INTEGER, ene REAL);
INSERT INTO Ene VALUES (0.06, 0.08, 1, 1, 0, 600), (30, 49.99, 1, 0, 0, 1750), (30, 49.99, 1, 1, 0, 2050),
  (30, 49.99, 0, 1, 0, 2700), (0, 999, 1, 1, 2, 250), (0, 999, 1, 1, 4, 350);

CREATE TABLE Iro (older_min REAL, older_max REAL, Sex INTEGER, mens INTEGER, preg INTEGER,
  EAR REAL, RDA REAL, AI REAL, UL REAL, DG REAL, GoalUL REAL);
INSERT INTO Iro VALUES (0.06, 0.11, 1, 0, 0, 3.5, 4.5, 0, 0, 0, 0),
  (30, 49.99, 1, 0, 0, 5.5, 6.5, 0, 40, 0, 0), (30, 49.99, 1, 1, 5, 3.5, 4.0, 0, 0, 0, 0),
  (30, 49.99, 1, 0, 2, 8.0, 9.5, 0, 0, 0, 0), (30, 49.99, 1, 0, 4, 2.0, 2.5, 0, 0, 0, 0),
  (30, 49.99, 0, 0, 0, 6.5, 7.5, 0, 50, 0, 0);

CREATE TABLE VA (older_min REAL, older_max REAL, Sex INTEGER, mens INTEGER, preg INTEGER,
  EAR REAL, RDA REAL, AI REAL, UL REAL, DG REAL, GoalUL REAL);
INSERT INTO VA VALUES (30, 49.99, 1, 0, 0, 500, 700, 0, 2700, 0, 0),
  (30, 49.99, 1, 0, 2, 500, 700, 0, 0, 0, 0), (30, 49.99, 1, 0, 3, 560, 780, 0, 0, 0, 0);

CREATE TABLE Lip (older_min REAL, older_max REAL, Sex INTEGER, mens INTEGER, preg INTEGER,
  EAR REAL, RDA REAL, AI REAL, UL REAL, DG REAL, GoalUL REAL);
INSERT INTO Lip VALUES (30, 49.99, 1, 0, 0, 0, 0, 0, 0, 20, 30), (30, 49.99, 0, 0, 0, 0, 0, 0, 0, 20, 30);

CREATE TABLE Fib (older_min REAL, older_max REAL, Sex INTEGER, mens INTEGER, preg INTEGER,
  EAR REAL, RDA REAL, AI REAL, UL REAL, DG REAL, GoalUL REAL);
INSERT INTO Fib VALUES (30, 49.99, 1, 0, 0, 0, 0, 0, 0, 18, 0), (30, 49.99, 0, 0, 0, 0, 0, 0, 0, 21, 0);
)";

class Derivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the log empty before KTErr opens the directory, so `logHas` sees only this
        // test's lines.
        zztest::writeFile(m_dir.filePath("KTErrLog.txt"), {});
        m_log = std::make_unique<KTErr>(m_dir.path());
        // Makes this log the global instance. TearDown clears it again before the fixture destroys
        // `m_log`.
        KTErr::SetInstance(m_log.get());
        m_db = zz::db::ConnectionFactory::createNew(m_dir.filePath("t.db"));
        m_db->executeScript(QString::fromUtf8(fixture));
        m_props = std::make_unique<TIBNutritionPropertys>(*m_db);
        // The person's lists as loaded: one record per property, with stale values.
        for (int i = 0; i < m_props->Count(); ++i) {
            auto* ib = new IBNutritions;
            ib->FieldName = m_props->Get(i)->FieldName;
            ib->EARValue = ib->RDAValue = ib->AIValue = ib->DGValue = ib->GULValue = ib->ULValue = 99;
            m_ibn.Add(ib);
            auto* is = new ISNutritions;
            is->FieldName = ib->FieldName;
            m_isn.Add(is);
        }
        // Starts true so that tests can see success clear it and a failure leave it set.
        m_person.UserOriginal = true;
    }
    void TearDown() override { KTErr::SetInstance(nullptr); }

    bool logHas(const char* line) const
    {
        return zztest::readFile(m_dir.filePath("KTErrLog.txt")).contains(QByteArray(line) + "\r\n");
    }
    // Any line containing "ERR!" counts as an error.
    bool logHasErrors() const { return zztest::readFile(m_dir.filePath("KTErrLog.txt")).contains("ERR!"); }

    void woman(double age, bool mens, int preg, int level = 1, int percent = 100)
    {
        m_person.Age = age;
        m_person.Sex = 1;
        m_person.mens = mens;
        m_person.Preg = preg;
        m_person.ActivityLevel = level;
        m_person.IBPercent = percent;
    }

    // Runs energy, then nutrients, then copies targets from the IB list. The nutrient step runs
    // even when energy fails, and the result is true only when both succeed.
    bool deriveAll()
    {
        const bool e = IntakeDeriver::CalcIBEnergy(*m_db, m_person, *m_props, m_ibn);
        const bool n = IntakeDeriver::CalcIBNutrition(*m_db, m_person, *m_props, m_ibn, &m_failed);
        IntakeDeriver::SetISFromIB(m_ibn, m_isn);
        return e && n;
    }

    // The record is dereferenced without a check, so `name` must be in the list.
    const IBNutritions& ib(const char* name) { return *m_ibn.NameGet(name); }
    const ISNutritions& is(const char* name) { return *m_isn.NameGet(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<KTErr> m_log;
    std::unique_ptr<zz::db::Connection> m_db;
    std::unique_ptr<TIBNutritionPropertys> m_props;
    TIBNutrition m_ibn;
    TISNutrition m_isn;
    PData m_person;
    QString m_failed;
};

// Worked figures: energy is 2050 + 250 from the stage row. Iron is base plus stage. VA under
// PregCalc 1 takes the stage row's 700 with the band's UL of 2700. Lip's target is (20 + 30) / 2 =
// 25, and Fib has DG 18 alone.
TEST_F(Derivation, WomanInMidPregnancy)
{
    woman(30, false, 2);
    ASSERT_TRUE(deriveAll());
    EXPECT_DOUBLE_EQ(ib("Ene").EARValue, 2300); // 2050 + 250
    EXPECT_DOUBLE_EQ(ib("Ene").ULValue, 0);
    EXPECT_DOUBLE_EQ(ib("Iro").EARValue, 13.5); // base + stage row
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 16.0);
    EXPECT_DOUBLE_EQ(ib("Iro").ULValue, 40);
    EXPECT_DOUBLE_EQ(ib("VA").RDAValue, 700);   // the stage row alone
    EXPECT_DOUBLE_EQ(ib("VA").ULValue, 2700);   // upper limit from the band's base row
    EXPECT_DOUBLE_EQ(ib("Lip").DGValue, 20);
    EXPECT_DOUBLE_EQ(ib("Lip").GULValue, 30);
    EXPECT_FALSE(m_person.UserOriginal);

    EXPECT_DOUBLE_EQ(is("Ene").ISValue, 2300);
    EXPECT_DOUBLE_EQ(is("Iro").ISValue, 16.0);
    EXPECT_DOUBLE_EQ(is("Iro").ULValue, 40);
    EXPECT_DOUBLE_EQ(is("Lip").ISValue, 25);
    EXPECT_DOUBLE_EQ(is("Fib").ISValue, 18);
    EXPECT_FALSE(logHasErrors());
}

TEST_F(Derivation, MenstruationAndLactationAddTheirRows)
{
    woman(30, true, 4);
    ASSERT_TRUE(deriveAll());
    // Iron sums the base, lactation and menstruation rows: 5.5 + 2.0 + 3.5 = 11.0.
    EXPECT_DOUBLE_EQ(ib("Ene").EARValue, 2400);  // 2050 + 350
    EXPECT_DOUBLE_EQ(ib("Iro").EARValue, 11.0);  // 5.5 + 2.0 + 3.5
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 13.0);
    // No lactation row in this band's vitamin A table: its values stay.
    EXPECT_DOUBLE_EQ(ib("VA").RDAValue, 99);
    EXPECT_DOUBLE_EQ(is("VA").ISValue, 99);
    EXPECT_FALSE(m_person.UserOriginal);
}

TEST_F(Derivation, PercentOfTheDayScalesAmountsButNotEnergyShares)
{
    // This is a man of 40. Energy is 2700 × 50% = 1350. Iron RDA is 7.5 × 50% = 3.75, kept to one
    // decimal by Digit 1. Fibre DG is 21 × 50% = 10.5, rounded at Digit 0.
    m_person.Age = 40;
    m_person.Sex = 0;
    m_person.ActivityLevel = 1;
    m_person.IBPercent = 50;
    ASSERT_TRUE(deriveAll());
    EXPECT_DOUBLE_EQ(ib("Ene").EARValue, 1350);
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 3.8);  // 3.75 at one decimal
    EXPECT_DOUBLE_EQ(ib("Iro").ULValue, 25);
    EXPECT_DOUBLE_EQ(ib("Fib").DGValue, 11);    // 10.5 at no decimals
    EXPECT_DOUBLE_EQ(ib("Lip").DGValue, 20);    // a share of energy stays a share
    EXPECT_DOUBLE_EQ(ib("Lip").GULValue, 30);
}

TEST_F(Derivation, InfantIsLookedUpInMonthsOverHundred)
{
    // Age 0.06 falls in the 0.06–0.08 energy row and the 0.06–0.11 iron row.
    woman(0.06, false, 0);
    ASSERT_TRUE(IntakeDeriver::CalcIBEnergy(*m_db, m_person, *m_props, m_ibn));
    EXPECT_DOUBLE_EQ(ib("Ene").EARValue, 600);
    ASSERT_TRUE(IntakeDeriver::CalcIBNutrition(*m_db, m_person, *m_props, m_ibn));
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 4.5);
    EXPECT_DOUBLE_EQ(ib("Lip").DGValue, 99); // no infant row: kept
}

TEST_F(Derivation, EnergyWithoutARowKeepsItsValueAndIsLogged)
{
    // A woman at level 2 has no Ene row. Energy keeps its 99, the call returns false, and a
    // Reading line is logged.
    woman(30, false, 0, 2); // no level-III row
    EXPECT_FALSE(IntakeDeriver::CalcIBEnergy(*m_db, m_person, *m_props, m_ibn));
    EXPECT_DOUBLE_EQ(ib("Ene").EARValue, 99);
    EXPECT_TRUE(logHas("TEditParsonal.CalcIBEnergy-ADODataLoad[Ene]Reading ERR!"));
}

TEST_F(Derivation, AMissingTableStopsTheDerivationThere)
{
    // Properties are derived in table order. Iro is derived before VA fails and Lip is never
    // reached. `m_failed` names the table, and UserOriginal stays true.
    m_db->executeScript("DROP TABLE VA;");
    woman(30, false, 0);
    EXPECT_FALSE(IntakeDeriver::CalcIBNutrition(*m_db, m_person, *m_props, m_ibn, &m_failed));
    EXPECT_EQ(m_failed, "VA");
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 6.5); // before it: derived
    EXPECT_DOUBLE_EQ(ib("Lip").DGValue, 99);   // after it: kept
    EXPECT_TRUE(m_person.UserOriginal);
    EXPECT_TRUE(logHas("TEditParsonal.CalcIBNutrition-ADODataSet[VA]Open ERR!"));
}

TEST_F(Derivation, ANullValueNextToAnEarIsAReadingFailure)
{
    // Only the woman's adult base row gets the null, next to its EAR of 5.5.
    m_db->executeScript("UPDATE Iro SET DG = NULL WHERE Sex = 1 AND older_min = 30;");
    woman(30, false, 0);
    EXPECT_FALSE(IntakeDeriver::CalcIBNutrition(*m_db, m_person, *m_props, m_ibn, &m_failed));
    EXPECT_EQ(m_failed, "Iro");
    EXPECT_DOUBLE_EQ(ib("Iro").RDAValue, 99);
    EXPECT_TRUE(m_person.UserOriginal);
    EXPECT_TRUE(logHas("TEditParsonal.CalcIBNutrition-ADODataLoad[Iro]Reading ERR!"));
}

TEST_F(Derivation, MissingEnergyTableIsLogged)
{
    m_db->executeScript("DROP TABLE Ene;");
    woman(30, false, 0);
    EXPECT_FALSE(IntakeDeriver::CalcIBEnergy(*m_db, m_person, *m_props, m_ibn));
    EXPECT_TRUE(logHas("TEditParsonal.CalcIBEnergy-ADODataSet[Ene]Open ERR!"));
}

TEST_F(Derivation, RecordsMissingFromThePersonsListsAreAdded)
{
    // Starting from empty lists, the derivation adds one record for each of the five properties,
    // and SetISFromIB does the same for the targets.
    TIBNutrition empty;
    TISNutrition noTargets;
    woman(30, false, 0);
    ASSERT_TRUE(IntakeDeriver::CalcIBEnergy(*m_db, m_person, *m_props, empty));
    ASSERT_TRUE(IntakeDeriver::CalcIBNutrition(*m_db, m_person, *m_props, empty));
    IntakeDeriver::SetISFromIB(empty, noTargets);
    EXPECT_EQ(empty.Count(), 5);
    EXPECT_EQ(noTargets.Count(), 5);
    EXPECT_DOUBLE_EQ(noTargets.NameGet("Ene")->ISValue, 2050);
    EXPECT_DOUBLE_EQ(noTargets.NameGet("VA")->ISValue, 700);
}

// A working copy of the shipped databases in `dir`, prepared as the program
// does at start (fresh main database, one link per catalogue row), opened as
// the program opens it; nullptr when the build has not generated them.
std::unique_ptr<zz::db::Connection> openShippedCopy(const QString& dir)
{
    return zztest::openShippedCopy(dir);
}

// The shipped tables against the published figures, two bands of each sex.
class ShippedDerivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Work on a copy so that nothing of the build's files changes.
        m_db = openShippedCopy(m_dir.path());
        // Skips rather than fails when the build has not generated the databases.
        if (!m_db)
            GTEST_SKIP() << "shipped databases not generated";
        m_props = std::make_unique<TIBNutritionPropertys>(*m_db);
    }

    const IBNutritions* derive(double age, int sex, bool mens, int level)
    {
        // A fresh list on each call keeps values from one band from carrying into the next. The
        // returned pointer is the Ene record, checked by the caller.
        m_ibn = std::make_unique<TIBNutrition>();
        PData p;
        p.Age = age;
        p.Sex = sex;
        p.mens = mens;
        p.ActivityLevel = level;
        EXPECT_TRUE(IntakeDeriver::CalcIBEnergy(*m_db, p, *m_props, *m_ibn));
        EXPECT_TRUE(IntakeDeriver::CalcIBNutrition(*m_db, p, *m_props, *m_ibn));
        return m_ibn->NameGet("Ene");
    }
    const IBNutritions& value(const char* name) { return *m_ibn->NameGet(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
    std::unique_ptr<TIBNutritionPropertys> m_props;
    std::unique_ptr<TIBNutrition> m_ibn;
};

TEST_F(ShippedDerivation, AgreesWithThePublishedFigures)
{
    // The shipped property table is expected to list energy first.
    ASSERT_GT(m_props->Count(), 1);
    EXPECT_EQ(m_props->Get(0)->FieldName, "Ene");

    // Man of 20, level II: 2650 kcal; protein 50/65 g; iron 6.5/7.5 mg, UL 50.
    ASSERT_NE(derive(20, 0, false, 1), nullptr);
    EXPECT_DOUBLE_EQ(value("Ene").EARValue, 2650);
    EXPECT_DOUBLE_EQ(value("Pro").EARValue, 50);
    EXPECT_DOUBLE_EQ(value("Pro").RDAValue, 65);
    EXPECT_DOUBLE_EQ(value("Iro").RDAValue, 7.5);
    EXPECT_DOUBLE_EQ(value("Iro").ULValue, 50);

    // Man of 70, level I: 2050 kcal; iron 6.0/7.5 mg.
    derive(70, 0, false, 0);
    EXPECT_DOUBLE_EQ(value("Ene").EARValue, 2050);
    EXPECT_DOUBLE_EQ(value("Iro").EARValue, 6.0);
    EXPECT_DOUBLE_EQ(value("Iro").RDAValue, 7.5);

    // Woman of 25 with menstruation, level I: 1700 kcal; protein 40/50 g;
    // iron 8.5/10.5 mg (the figures with menstruation), UL 40.
    derive(25, 1, true, 0);
    EXPECT_DOUBLE_EQ(value("Ene").EARValue, 1700);
    EXPECT_DOUBLE_EQ(value("Pro").RDAValue, 50);
    EXPECT_DOUBLE_EQ(value("Iro").EARValue, 8.5);
    EXPECT_DOUBLE_EQ(value("Iro").RDAValue, 10.5);
    EXPECT_DOUBLE_EQ(value("Iro").ULValue, 40);

    // Woman of 40 without menstruation, level III: 2350 kcal; iron 5.5/6.5 mg.
    derive(40, 1, false, 2);
    EXPECT_DOUBLE_EQ(value("Ene").EARValue, 2350);
    EXPECT_DOUBLE_EQ(value("Iro").EARValue, 5.5);
    EXPECT_DOUBLE_EQ(value("Iro").RDAValue, 6.5);
}

} // namespace
