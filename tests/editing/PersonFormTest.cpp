// The person editor's rules over the shipped tables: age and its unit, the
// limits of menstruation and pregnancy, the activity list, the print texts,
// the basic-data check, the edited flags and the derivation.

#include "common/ShippedCopy.h"
#include "common/TestSupport.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "editing/PersonForm.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using zz::PersonForm;

namespace {

class PersonFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zztest::openShippedCopy(m_dir.path());
        if (!m_db)
            GTEST_SKIP() << "shipped databases not generated";
        zztest::writeFile(m_dir.filePath("KTErrLog.txt"), {});
        m_log = std::make_unique<KTErr>(m_dir.path());
        KTErr::SetInstance(m_log.get());
        m_props = std::make_unique<TIBNutritionPropertys>(*m_db);
    }
    void TearDown() override { KTErr::SetInstance(nullptr); }

    // A person as loaded, put into the controls.
    std::unique_ptr<PersonForm> open(double age, int sex, bool mens = false, int preg = 0, int level = 1)
    {
        auto f = std::make_unique<PersonForm>(*m_db);
        EXPECT_TRUE(f->LoadActItems());
        f->Data().Age = age;
        f->Data().Sex = sex;
        f->Data().mens = mens;
        f->Data().Preg = preg;
        f->Data().ActivityLevel = level;
        f->Data().Tall = 160;
        f->Data().Weight = 50;
        f->Show();
        return f;
    }
    QString log() const { return zztest::readFile(m_dir.filePath("KTErrLog.txt")); }

    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
    std::unique_ptr<KTErr> m_log;
    std::unique_ptr<TIBNutritionPropertys> m_props;
};

TEST_F(PersonFormTest, AgeAndItsUnit)
{
    struct Case {
        const char* what;
        double storedAge;
        std::function<void(PersonForm&)> act;
        double box;
        PersonForm::Unit unit;
        double age;
    };
    const Case cases[] = {
        {"a six-month-old is shown in months", 0.06, [](PersonForm&) {}, 6, PersonForm::Months, 0.06},
        {"six months typed", 30, [](PersonForm& f) { f.UnitChanged(PersonForm::Months); f.AgeLeft(6); }, 6,
         PersonForm::Months, 0.06},
        {"15 with months becomes 15 years", 1,
         [](PersonForm& f) { f.UnitChanged(PersonForm::Months); f.AgeLeft(15); }, 15, PersonForm::Years, 15},
        {"a 30-year-old switched to months", 30, [](PersonForm& f) { f.UnitChanged(PersonForm::Months); }, 11,
         PersonForm::Months, 0.11},
        {"and back to years", 30,
         [](PersonForm& f) { f.UnitChanged(PersonForm::Months); f.UnitChanged(PersonForm::Years); }, 11,
         PersonForm::Years, 11},
        {"12 years switched to months is 11", 12, [](PersonForm& f) { f.UnitChanged(PersonForm::Months); }, 11,
         PersonForm::Months, 0.11},
        {"11 years switched to months stays 11", 11, [](PersonForm& f) { f.UnitChanged(PersonForm::Months); }, 11,
         PersonForm::Months, 0.11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = open(c.storedAge, 0);
        c.act(*f);
        EXPECT_DOUBLE_EQ(f->AgeNumber(), c.box);
        EXPECT_EQ(f->AgeUnit(), c.unit);
        EXPECT_DOUBLE_EQ(f->Data().Age, c.age);
    }

    // Re-opened, the six-month-old shows 6 months again.
    auto f = open(30, 0);
    f->UnitChanged(PersonForm::Months);
    f->AgeLeft(6);
    EXPECT_EQ(f->Data().prtAge, "年齢：6ヶ月");
    auto again = open(f->Data().Age, 0);
    EXPECT_DOUBLE_EQ(again->AgeNumber(), 6);
    EXPECT_EQ(again->AgeUnit(), PersonForm::Months);
}

TEST_F(PersonFormTest, MenstruationAndPregnancyFollowAgeInYearsAndSex)
{
    // A 67-year-old woman: choosing the sex enables both (10 to 69), leaving
    // the age box disables both again (65).
    auto f = open(67, 0);
    EXPECT_FALSE(f->MensEnabled());
    f->SexChanged(1);
    EXPECT_TRUE(f->MensEnabled());
    EXPECT_TRUE(f->PregEnabled());
    f->AgeLeft(67);
    EXPECT_FALSE(f->MensEnabled());
    EXPECT_FALSE(f->PregEnabled());

    // A girl of 10 months never gets either, and leaving the box in months
    // clears what a 30-year-old had.
    auto girl = open(0.10, 1);
    EXPECT_FALSE(girl->MensEnabled());
    EXPECT_FALSE(girl->PregEnabled());
    girl->SexChanged(1);
    EXPECT_FALSE(girl->MensEnabled());
    auto woman = open(30, 1, true);
    EXPECT_TRUE(woman->MensEnabled());
    woman->UnitChanged(PersonForm::Months);
    woman->AgeLeft(10);
    EXPECT_FALSE(woman->Mens());
    EXPECT_FALSE(woman->MensEnabled());
    EXPECT_FALSE(woman->PregEnabled());
    EXPECT_DOUBLE_EQ(woman->Data().Age, 0.10);

    // 12: menstruation possible, pregnancy not; coming to 30 enables both.
    auto teen = open(5, 1);
    teen->AgeLeft(12);
    EXPECT_TRUE(teen->MensEnabled());
    EXPECT_FALSE(teen->PregEnabled());
    teen->AgeLeft(30);
    EXPECT_TRUE(teen->PregEnabled());

    // A man has neither.
    auto man = open(30, 1, false, 4);
    man->SexChanged(0);
    EXPECT_EQ(man->Preg(), 0);
    EXPECT_FALSE(man->Mens());
    EXPECT_FALSE(man->PregEnabled());
    EXPECT_EQ(man->Data().prtSex, "性別：男性");
}

TEST_F(PersonFormTest, MenstruationAndAPregnancyExcludeEachOther)
{
    auto f = open(30, 1, true);
    f->PregChanged(2);
    EXPECT_EQ(f->Preg(), 0) << "mid pregnancy refused while menstruation is set";
    EXPECT_TRUE(f->Mens());

    auto nursing = open(30, 1, false, 4);
    nursing->MensChanged(true);
    EXPECT_EQ(nursing->Preg(), 4) << "lactation stays";
    EXPECT_EQ(nursing->Data().prtPreg, "授乳婦(月経あり)");

    auto early = open(30, 1, false, 1);
    early->MensChanged(true);
    EXPECT_EQ(early->Preg(), 0);
    EXPECT_EQ(early->Data().prtPreg, "(月経あり)");

    // Stored with both, shown and kept without menstruation.
    auto stored = open(30, 1, true, 3);
    EXPECT_FALSE(stored->Mens());
    EXPECT_EQ(stored->Preg(), 3);
    EXPECT_EQ(stored->Data().prtPreg, "妊娠末期（28週以降）");
    EXPECT_FALSE(stored->Edited);
}

TEST_F(PersonFormTest, ActivityListSelectsByLevelAndReadsItsValue)
{
    auto f = open(30, 1, false, 0, 2);
    ASSERT_EQ(f->ActivityList().size(), 3u);
    ASSERT_GE(f->ActivityIndex(), 0);
    EXPECT_EQ(f->ActivityList()[size_t(f->ActivityIndex())].ActivityLevel, 2);
    EXPECT_FALSE(f->Edited) << "opening marks nothing";

    f->ActivityChosen(1);
    EXPECT_EQ(f->Data().ActivityLevel, 1);
    EXPECT_EQ(f->Data().prtActivity, "身体活動区分：Ⅱ普通");
    EXPECT_DOUBLE_EQ(f->Data().Activity, 1.75);
    EXPECT_TRUE(f->ActivityCaption().startsWith("座位中心の仕事"));
    EXPECT_TRUE(f->BDataEdited);

    // A three-year-old's band holds level 1 only: it is found by its value.
    auto child = open(3, 0, false, 0, 1);
    ASSERT_EQ(child->ActivityList().size(), 1u);
    EXPECT_EQ(child->ActivityIndex(), 0);
    child->AgeLeft(4);
    EXPECT_DOUBLE_EQ(child->Data().Activity, 1.45);

    // No band for the age: level 1 and no value.
    auto none = open(30, 0);
    none->UnitChanged(PersonForm::Months);
    none->AgeLeft(0);
    none->UnitChanged(PersonForm::Years);
    none->AgeLeft(0.5);
    EXPECT_TRUE(none->ActivityList().empty());
    EXPECT_EQ(none->Data().ActivityLevel, 1);
    EXPECT_DOUBLE_EQ(none->Data().Activity, 0);
}

TEST_F(PersonFormTest, PrintTextsAndTheBasicDataCheck)
{
    auto f = open(30, 1);
    f->HeightLeft(158.25);
    f->WeightLeft(52);
    EXPECT_EQ(f->Data().prtAge, "年齢：30歳");
    EXPECT_EQ(f->Data().prtSex, "性別：女性");
    EXPECT_EQ(f->Data().prtTall, "身長：158.3cm");
    EXPECT_EQ(f->Data().prtWeight, "体重：52.0kg");
    EXPECT_TRUE(f->Data().prtBMI.contains("BMI")) << f->Data().prtBMI.toStdString();

    EXPECT_EQ(f->CheckBasicData(), 43) << "no name";
    f->NameLeft("佐藤");
    EXPECT_EQ(f->CheckBasicData(), 0);
    f->WeightLeft(0);
    EXPECT_EQ(f->CheckBasicData(), 28);
    f->HeightLeft(0);
    EXPECT_EQ(f->CheckBasicData(), 27);

    // The memo and the name mark the person, not the basic data.
    auto g = open(30, 1);
    g->MemoChanged("朝食抜き");
    g->NameChanged();
    EXPECT_TRUE(g->Edited);
    EXPECT_FALSE(g->BDataEdited);
    EXPECT_EQ(g->Data().memo, "朝食抜き");
}

// A stored share above what the editor holds derives a full day, never a
// multiple of it.
TEST_F(PersonFormTest, AShareAboveAHundredDerivesAFullDay)
{
    auto f = open(30, 1);
    f->Data().IBPercent = 1000000;
    const PersonForm::Derivation d = f->Derive(*m_props);
    EXPECT_TRUE(d.complete) << d.failed.toStdString();
    EXPECT_EQ(f->Data().IBPercent, 100);
    EXPECT_DOUBLE_EQ(f->Energy(), 2050);
}

TEST_F(PersonFormTest, DerivationHandEditsAndEnergy)
{
    auto f = open(30, 1);
    f->Data().IBPercent = 0; // as an import may store it: a full day
    const PersonForm::Derivation d = f->Derive(*m_props);
    EXPECT_TRUE(d.complete) << d.failed.toStdString();
    EXPECT_EQ(f->Data().IBPercent, 100);
    EXPECT_DOUBLE_EQ(f->Energy(), 2050);
    ASSERT_NE(f->IS().NameGet("Ene"), nullptr);
    EXPECT_DOUBLE_EQ(f->IS().NameGet("Ene")->ISValue, 2050);
    ASSERT_NE(f->IS().NameGet("Iro"), nullptr);
    EXPECT_DOUBLE_EQ(f->IS().NameGet("Iro")->ISValue, f->IB().NameGet("Iro")->RDAValue);
    EXPECT_EQ(f->IBHeader(), PersonForm::ibTitle());

    // A hand edit blanks the header; a later derivation restores it.
    f->IBRowChanged("Iro", 1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(f->Data().UserOriginal);
    EXPECT_EQ(f->IBHeader(), "   ");
    EXPECT_TRUE(f->Edited);
    f->Derive(*m_props);
    EXPECT_FALSE(f->Data().UserOriginal);
    EXPECT_EQ(f->IBHeader(), PersonForm::ibTitle());

    f->SetEnergy(1800);
    EXPECT_DOUBLE_EQ(f->Energy(), 1800);
    EXPECT_DOUBLE_EQ(f->IS().NameGet("Ene")->ISValue, 1800);
    f->ISRowChanged("Iro", 9, 40);
    EXPECT_DOUBLE_EQ(f->IS().NameGet("Iro")->ULValue, 40);
}

TEST_F(PersonFormTest, ADerivationThatStopsNamesTheNutrientAndKeepsWhatItDerived)
{
    ASSERT_GT(m_props->Count(), 3);
    // The third nutrient's table cannot be read: a temporary table of the same
    // name without its columns hides it.
    const QString broken = m_props->Get(2)->FieldName;
    m_db->execute(QStringLiteral("CREATE TEMP TABLE %1 (x INTEGER);").arg(broken));
    auto f = open(30, 1);
    const PersonForm::Derivation d = f->Derive(*m_props);
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(d.failed, m_props->Get(2)->Name);
    EXPECT_DOUBLE_EQ(f->Energy(), 2050) << "what came before stays derived";
    EXPECT_GT(f->IB().NameGet(m_props->Get(1)->FieldName)->EARValue
                  + f->IB().NameGet(m_props->Get(1)->FieldName)->AIValue
                  + f->IB().NameGet(m_props->Get(1)->FieldName)->DGValue,
              0);
    EXPECT_TRUE(f->Data().UserOriginal);
    EXPECT_TRUE(log().contains("TEditParsonal.CalcIBNutrition-ADODataSet[" + broken + "]Open ERR!"));
}

} // namespace
