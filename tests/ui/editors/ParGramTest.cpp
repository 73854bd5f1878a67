// The reference-grams dialog of the nutrient list.

#include "ui/controls/TDecEdit.h"
#include "ui/editors/TFrmParGram.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The caller's double is passed by address. After show() the edit holds it with two decimals (80 →
// "80.00"), and Value() gives back the number. A form built with no pointer starts at 100.
TEST(ParGramTest, ShowsTheCallersValueWithTwoDecimals)
{
    double parGram = 80;
    TFrmParGram dlg(nullptr, &parGram);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("栄養価一覧表"));
    EXPECT_EQ(dlg.Button1->text(), QStringLiteral("O K"));
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("基準量")));
    EXPECT_TRUE(labels.contains(QStringLiteral("g")));
    dlg.show();
    EXPECT_EQ(dlg.EditParGram->text(), QStringLiteral("80.00"));
    EXPECT_DOUBLE_EQ(dlg.EditParGram->Value(), 80);

    // The form without a caller's value starts at 100.
    TFrmParGram bare(nullptr);
    bare.show();
    EXPECT_EQ(bare.EditParGram->text(), QStringLiteral("100.00"));
}

TEST(ParGramTest, LeavingTheEditTurnsOneGramOrLessInto100)
{
    // Each case pairs the typed text with the text the edit should hold once both exit handlers
    // have run.
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Values of 1 or less, and an empty text, become 100.00. Larger values are rounded to two
    // places: 1.01 stays "1.01", and 12.345 becomes "12.35".
    for (const Case k : {Case{"0.5", "100.00"}, Case{"1", "100.00"}, Case{"0", "100.00"}, Case{"", "100.00"},
                         Case{"1.01", "1.01"}, Case{"250", "250.00"}, Case{"12.345", "12.35"}}) {
        SCOPED_TRACE(k.typed);
        double parGram = 100;
        TFrmParGram dlg(nullptr, &parGram);
        dlg.show();
        dlg.EditParGram->setText(QString::fromUtf8(k.typed));
        // These two calls copy what leaving the edit runs: the edit's own ExitCheck first, then
        // the form's EditParGramExit.
        dlg.EditParGram->ExitCheck();
        dlg.EditParGramExit();
        EXPECT_EQ(dlg.EditParGram->text(), QString::fromUtf8(k.shown));
    }
}

TEST(ParGramTest, FocusLeavingTheEditAppliesTheCheck)
{
    double parGram = 100;
    TFrmParGram dlg(nullptr, &parGram);
    dlg.show();
    // The window is made active first, because a focus request in a window that is not active may
    // not take effect. The focus is then awaited for up to 2 s.
    QApplication::setActiveWindow(&dlg);
    dlg.EditParGram->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(dlg.EditParGram->hasFocus(), 2000);
    dlg.EditParGram->selectAll();
    QTest::keyClicks(dlg.EditParGram, "0.5");
    EXPECT_EQ(dlg.EditParGram->text(), QStringLiteral("0.5"));
    // Focus moves through the event loop, so QTRY polls until the exit handling has turned "0.5"
    // into "100.00".
    dlg.Button1->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(dlg.EditParGram->text(), QStringLiteral("100.00"), 2000);
    EXPECT_DOUBLE_EQ(parGram, 100); // nothing written before O K
}

TEST(ParGramTest, OkWritesTheValueAndOtherClosesLeaveIt)
{
    // One variable serves all three dialogs in turn. The second dialog therefore opens on the 50
    // written by the first, and the third resets it to 100.
    double parGram = 100;
    {
        TFrmParGram dlg(nullptr, &parGram);
        dlg.show();
        dlg.EditParGram->setText(QStringLiteral("50"));
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(parGram, 50);
    }
    {
        // Typed and confirmed at once: the check still applies.
        TFrmParGram dlg(nullptr, &parGram);
        dlg.show();
        EXPECT_EQ(dlg.EditParGram->text(), QStringLiteral("50.00"));
        dlg.EditParGram->setText(QStringLiteral("0.5"));
        // Button1Click is called while "0.5" is still in the edit, with no focus change. The
        // written value is still 100, so the click applies the same check.
        dlg.Button1Click();
        EXPECT_DOUBLE_EQ(parGram, 100);
    }
    {
        // The close box (or Esc) leaves the caller's value as it was.
        parGram = 100;
        TFrmParGram dlg(nullptr, &parGram);
        dlg.show();
        dlg.EditParGram->setText(QStringLiteral("30"));
        // reject() closes the dialog with Rejected. The 30 typed into the edit never reaches
        // parGram.
        dlg.reject();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_DOUBLE_EQ(parGram, 100);
    }
}
