// The energy-requirement dialog over the shipped reference tables, driven as
// a user: what it shows on opening, the constants mode ticked on, typing into
// its edits, confirming and cancelling.

#include "ui/editors/TEneCalcDlg.h"

#include "core/database/ForeignFields.h"

#include "common/ShippedCopy.h"
#include "ui/controls/TDecEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds the adult used by most tests: sex 1 and activity level 1, with every other field left at
// PData's defaults, so each test sets anything else it needs, such as IBPercent or Sex, after the
// call.
PData woman(double age, double weight, double tall)
{
    PData p;
    p.FileName = QStringLiteral("山田花子");
    p.Age = age;
    p.Sex = 1;
    p.Weight = weight;
    p.Tall = tall;
    p.ActivityLevel = 1;
    return p;
}

// Compares exactly with == the fields the dialog can write, plus Weight and Age, so a cancelled
// dialog must leave them bit for bit unchanged. FileName, Sex, Tall and ActivityLevel are not
// compared.
bool samePerson(const PData& a, const PData& b)
{
    return a.SetConst == b.SetConst && a.GoalWeight == b.GoalWeight && a.SetBMS == b.SetBMS && a.BMS == b.BMS
        && a.IncWeight == b.IncWeight && a.SetStoreUp == b.SetStoreUp && a.StoreUp == b.StoreUp
        && a.Activity == b.Activity && a.NutritionType == b.NutritionType && a.CalcType == b.CalcType
        && a.IBPercent == b.IBPercent && a.Weight == b.Weight && a.Age == b.Age;
}

// Each test opens its own copy of the shipped databases in a fresh temporary directory, so values
// written by one test never reach another.
class EneCalcDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zztest::openShippedCopy(m_dir.path());
        // Without the generated databases the test is skipped, not failed, and m_db stays null.
        if (!m_db)
            GTEST_SKIP() << "shipped databases not generated";
    }

    // Runs the dialog modally while `drive` acts on it as the user would.
    int run(TEneCalcDlg& d, const std::function<void()>& drive)
    {
        // A zero-delay timer queued before exec() fires only once the modal loop runs. Waiting for
        // the window to be active lets the clicks and keys land on the dialog. drive must end by
        // pressing a button, or exec() never returns.
        QTimer::singleShot(0, &d, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            drive();
        });
        // Returns QDialog::Accepted or QDialog::Rejected, depending on which button drive pressed.
        return d.exec();
    }

    // Clicks the box's indicator, at its left edge.
    static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // Clicks into an edit, types over its text and leaves it with Tab.
    static void typeInto(TDecEdit* edit, const char* text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QWidget* w = QApplication::focusWidget();
        // If the click did not focus the edit, the keys that follow would reach another widget, so
        // the helper stops here.
        ASSERT_EQ(w, edit);
        // Ctrl+A selects the old text so the typed text replaces it rather than being inserted
        // into it.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromLatin1(text));
        // Tab leaves the edit, and leaving is what triggers the dialog's recalculation and
        // clamping that the tests then check.
        QTest::keyClick(w, Qt::Key_Tab);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
};

} // namespace

TEST_F(EneCalcDlg, TableModeShowsTheTablesValueAndConfirmsIt)
{
    PData p = woman(30, 50, 158);
    double energy = 2050;
    // The dialog reads and writes the caller's PData and energy through pointers. The tests show
    // that they change only when the dialog is confirmed.
    TEneCalcDlg d(nullptr, &p, &energy, *m_db);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("推定ｴﾈﾙｷﾞｰ必要量の計算"));
    const int rc = run(d, [&] {
        EXPECT_FALSE(d.chkSetConst->isChecked());
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2050"));
        EXPECT_EQ(d.lblPercent->text(), QStringLiteral("100％"));
        // While constants mode is off, every constants-mode control is disabled. A failure names
        // the control's objectName.
        for (QWidget* w : std::initializer_list<QWidget*>{d.EditGoalWeight, d.EditActivity, d.cmbCalcType, d.ChkSetBMS,
                                                          d.EditBMS, d.EditIncWeight, d.ChkSetStoreUp, d.EditStoreUp})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The feeding choice is hidden for an adult. For the infant test below it is shown.
        EXPECT_FALSE(d.cmbNutritionType->isVisible());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_DOUBLE_EQ(energy, 2050);
    EXPECT_FALSE(p.SetConst);
}

TEST_F(EneCalcDlg, TickingTheConstantsModeRecalculates)
{
    PData p = woman(30, 50, 158);
    p.IBPercent = 80;
    // The edit shows 2050, not this 1640. The box shows the requirement before IBPercent is
    // applied, and only the confirmed value is scaled.
    double energy = 1640; // 2050 x 80 %
    TEneCalcDlg d(nullptr, &p, &energy, *m_db);
    const int rc = run(d, [&] {
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2050"));
        tick(d.chkSetConst);
        EXPECT_TRUE(d.chkSetConst->isChecked());
        // 21.9 kcal/kg x 50 kg, level II 1.75.
        EXPECT_EQ(d.EditGoalWeight->text(), QStringLiteral("50.0"));
        EXPECT_EQ(d.cmbCalcType->currentIndex(), 0);
        EXPECT_EQ(d.cmbCalcType->count(), 5);
        // 21.9 x 50 = 1095.
        EXPECT_EQ(d.EditBMS->text(), QStringLiteral("1095"));
        EXPECT_EQ(d.EditActivity->text(), QStringLiteral("1.75"));
        // 1095 x 1.75 = 1916.25, shown rounded to 1916.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("1916"));
        EXPECT_TRUE(d.EditBMS->isEnabled());
        EXPECT_FALSE(d.EditIncWeight->isEnabled());

        // A typed rate and level count as soon as the edit is left.
        typeInto(d.EditBMS, "1200");
        // 1200 x 1.75 = 2100.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2100"));
        typeInto(d.EditActivity, "2");
        EXPECT_EQ(d.EditActivity->text(), QStringLiteral("2.00"));
        // 1200 x 2.00 = 2400.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2400"));
        // Leaving the level at 0 takes the table's level again.
        typeInto(d.EditActivity, "0");
        EXPECT_EQ(d.EditActivity->text(), QStringLiteral("1.75"));
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2100"));

        // Another method from the keyboard recomputes the rate: Harris-Benedict.
        QTest::mouseClick(d.cmbCalcType, Qt::LeftButton);
        // A click may open the combo's popup, depending on the style. Escape closes it so the
        // arrow keys step the combo itself.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), d.cmbCalcType);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Two Down presses from index 0 reach index 2.
        EXPECT_EQ(d.cmbCalcType->currentIndex(), 2);
        // 655.0955 + 478.17 + 292.2368 - 140.268 = 1285.2343, shown as 1285.
        EXPECT_EQ(d.EditBMS->text(), QStringLiteral("1285")); // 655.0955 + 9.5634 x 50 + 1.8496 x 158 - 4.6756 x 30
        // 1285.2343 x 1.75 = 2249.16, shown as 2249.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2249")); // 1285 x 1.75

        // The goal weight renews the physique index.
        const QString bmi50 = d.lblBMI->text();
        // 50 / 1.58² = 50 / 2.4964 ≈ 20.03, shown as 20.0.
        EXPECT_EQ(bmi50, QStringLiteral("BMI : 20.0(目標:18.5 ～ 24.9)"));
        typeInto(d.EditGoalWeight, "55");
        // 55 / 2.4964 ≈ 22.03, shown as 22.0.
        EXPECT_EQ(d.lblBMI->text(), QStringLiteral("BMI : 22.0(目標:18.5 ～ 24.9)"));
        // Saves a picture next to the test binary for inspection. Nothing is asserted on it.
        d.grab().save(QCoreApplication::applicationDirPath() + "/energy-dialog.png");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    // 2249 x 0.8 = 1799.2, stored as 1799, so the confirmed energy is a whole number.
    EXPECT_DOUBLE_EQ(energy, 1799); // 2249 x 80 %
    EXPECT_TRUE(p.SetConst);
    EXPECT_DOUBLE_EQ(p.GoalWeight, 55);
    EXPECT_NEAR(p.BMS, 1285.2343, 1e-9); // kept in full; the edit shows 1285
    // The level typed as 0 reverted to the table's 1.75, and that is what gets stored.
    EXPECT_DOUBLE_EQ(p.Activity, 1.75);
    EXPECT_EQ(p.CalcType, 2);
    EXPECT_TRUE(p.SetBMS);
}

TEST_F(EneCalcDlg, CancelAfterChangesWritesNothing)
{
    PData p = woman(40, 50, 160);
    p.SetConst = true;
    p.SetBMS = true;
    p.CalcType = 4;
    p.IBPercent = 90;
    const PData before = p;
    double energy = 1983;
    TEneCalcDlg d(nullptr, &p, &energy, *m_db);
    const int rc = run(d, [&] {
        // With the rate box and method 4 set, the edit shows 1259. Unticking the box swaps in the
        // table's 1160.
        EXPECT_EQ(d.EditBMS->text(), QStringLiteral("1259"));
        tick(d.ChkSetBMS);
        EXPECT_FALSE(d.EditBMS->isEnabled());
        EXPECT_EQ(d.EditBMS->text(), QStringLiteral("1160"));
        typeInto(d.EditGoalWeight, "62.5");
        tick(d.chkSetConst);
        // Leaving constants mode shows the table's 2050 in place of the computed value.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("2050"));
        QTest::mouseClick(d.Button2, Qt::LeftButton);
    });
    EXPECT_EQ(rc, QDialog::Rejected);
    // Cancel leaves both the energy and the person exactly as they were before the dialog opened.
    EXPECT_DOUBLE_EQ(energy, 1983);
    EXPECT_TRUE(samePerson(p, before));
}

// A child's basal rate taken from the table (the rate box unticked): the 2020
// tables' rate at the reference weight of the band, kept when confirmed.
TEST_F(EneCalcDlg, AChildsBasalRateFromTheTableIsThePublishedOne)
{
    struct Case {
        const char* who;
        int sex;
        double age, weight, tall;
        const char* shown;
        double bms;
    };
    const Case cases[] = {
        {"boy of 10", 0, 10, 35, 140, "1330", 1330},
        {"girl of 4", 1, 4, 16, 103, "840", 840},
    };
    for (const Case& k : cases) {
        // Names the failing case in the messages of the shared loop body.
        SCOPED_TRACE(k.who);
        PData p = woman(k.age, k.weight, k.tall);
        p.Sex = k.sex;
        double energy = 0;
        TEneCalcDlg d(nullptr, &p, &energy, *m_db);
        const int rc = run(d, [&] {
            tick(d.chkSetConst);
            ASSERT_TRUE(d.chkSetConst->isChecked());
            // For these children, turning on constants mode leaves the rate box ticked. Unticking
            // it switches the rate to the table's value.
            ASSERT_TRUE(d.ChkSetBMS->isChecked());
            tick(d.ChkSetBMS);
            EXPECT_FALSE(d.ChkSetBMS->isChecked());
            EXPECT_FALSE(d.EditBMS->isEnabled());
            EXPECT_EQ(d.EditBMS->text(), QLatin1String(k.shown));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        EXPECT_EQ(rc, QDialog::Accepted);
        EXPECT_FALSE(p.SetBMS);
        // The table's rate is stored exactly, not only as shown in the edit.
        EXPECT_DOUBLE_EQ(p.BMS, k.bms);
    }
}

TEST_F(EneCalcDlg, AnInfantChoosesTheFeedingAndEnterOnACheckBoxMovesOn)
{
    PData baby;
    // Age 0.06 is in years. The baby is built by hand, so FileName is left empty.
    baby.Age = 0.06;
    baby.Sex = 0;
    baby.Weight = 7.5;
    baby.Tall = 68;
    baby.ActivityLevel = 1;
    baby.SetConst = true;
    double energy = 0;
    TEneCalcDlg d(nullptr, &baby, &energy, *m_db);
    const int rc = run(d, [&] {
        // For an infant, the feeding choice replaces the method, the rate box and the activity
        // level, which are all disabled.
        EXPECT_TRUE(d.cmbNutritionType->isVisible());
        EXPECT_TRUE(d.cmbNutritionType->isEnabled());
        EXPECT_FALSE(d.cmbCalcType->isEnabled());
        EXPECT_FALSE(d.ChkSetBMS->isEnabled());
        EXPECT_FALSE(d.EditActivity->isEnabled());
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("544"));
        d.grab().save(QCoreApplication::applicationDirPath() + "/energy-dialog-infant.png");

        // Enter on the constants box moves to the next control, not out of the dialog.
        d.chkSetConst->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        // Return on the check box moves the focus on instead of closing the dialog.
        EXPECT_NE(QApplication::focusWidget(), d.chkSetConst);

        QTest::mouseClick(d.cmbNutritionType, Qt::LeftButton);
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), d.cmbNutritionType);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(d.cmbNutritionType->currentText(), QStringLiteral("人工栄養児"));
        // 82.6 x 7.5 - 29 = 590.5, shown as 591.
        EXPECT_EQ(d.EditEnergy->text(), QStringLiteral("591")); // 82.6 x 7.5 - 29
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_DOUBLE_EQ(energy, 591);
    // The second feeding entry, reached with one Down press, is stored as 1.
    EXPECT_EQ(baby.NutritionType, 1);
}

// The dialog's boxes hold no more than a dropped person file may carry: typed
// far beyond, each box keeps the upper bound the table of foreign fields gives
// its field, and what is confirmed passes that table.
TEST_F(EneCalcDlg, ItsBoxesHoldNoMoreThanAPersonFileMayCarry)
{
    namespace fv = zz::foreign;
    // Looks a field up in the foreign-field table for TPDataRecord. A missing field records a
    // non-fatal failure and returns a default Bound, so the other checks still run.
    const auto bound = [](const char* field) {
        for (const fv::ForeignField& f : fv::fieldsOf(QStringLiteral("TPDataRecord")))
            if (f.name == QLatin1String(field))
                return f.bound;
        ADD_FAILURE() << field << " is not in the table";
        return fv::Bound{};
    };
    PData p = woman(30, 50, 158);
    double energy = 2050;
    TEneCalcDlg d(nullptr, &p, &energy, *m_db);
    const struct {
        TDecEdit* edit;
        const char* field;
    } boxes[] = {{d.EditGoalWeight, "GoalWeight"}, {d.EditActivity, "Activity"}, {d.EditBMS, "BMS"},
                 {d.EditIncWeight, "IncWeight"}, {d.EditStoreUp, "StoreUp"}};
    // Before the dialog is shown, each edit's MaxValue must already equal the upper bound the
    // table gives its field.
    for (const auto& b : boxes)
        EXPECT_EQ(b.edit->MaxValue(), bound(b.field).hi) << b.field;
    const int rc = run(d, [&] {
        tick(d.chkSetConst);
        // An out-of-range value is clamped to the maximum when the edit is left, not rejected.
        typeInto(d.EditActivity, "99999");
        EXPECT_EQ(d.EditActivity->text(), QStringLiteral("5.00"));
        typeInto(d.EditBMS, "99999999");
        EXPECT_EQ(d.EditBMS->text(), QStringLiteral("20000"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_DOUBLE_EQ(p.Activity, 5);
    EXPECT_DOUBLE_EQ(p.BMS, 20000);
    // All four confirmed values must lie within the table's bounds, including StoreUp and
    // IncWeight, which were never typed into.
    EXPECT_TRUE(bound("Activity").contains(p.Activity));
    EXPECT_TRUE(bound("BMS").contains(p.BMS));
    EXPECT_TRUE(bound("StoreUp").contains(p.StoreUp));
    EXPECT_TRUE(bound("IncWeight").contains(p.IncWeight));
}
