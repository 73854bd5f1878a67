// The range dialogs: the dates go into the caller's request only when
// accepted and in order, each button's result, and the paste range's end.

#include "ui/editors/TPeriod.h"
#include "ui/editors/TPeriod2.h"

#include "core/messages/MsgDialogs.h"
#include "ui/controls/TplDateEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

struct Recorder {
    QStringList texts;
    Recorder()
    {
        zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return int(zz::mrOk);
        });
    }
    ~Recorder() { zz::setMsgDialogHook({}); }
};

TEST(PeriodDialog, AcceptsOrderedDatesThroughEitherButtonAndRefusesAnEndBeforeTheStart)
{
    struct Case {
        QPushButton* TPeriod::*button;
        QDate start, end;
        int result;       // -1: stays open
        bool warned;
    };
    const QDate d1(2026, 3, 1), d9(2026, 3, 9);
    const Case cases[] = {
        {&TPeriod::OkBtn, d1, d9, zz::mrOk, false},
        {&TPeriod::OkBtn, d9, d9, zz::mrOk, false},
        {&TPeriod::ClipBtn, d1, d9, zz::mrYes, false},
        {&TPeriod::OkBtn, d9, d1, -1, true},
        {&TPeriod::CancelBtn, d1, d9, zz::mrCancel, false},
    };
    for (const Case& c : cases) {
        TCalcFlags flags;
        flags.CStart = flags.CEnd = QDate(2026, 2, 2);
        TPeriod dlg(nullptr, &flags, true);
        EXPECT_EQ(dlg.windowTitle(), "範囲設定");
        dlg.show();
        EXPECT_EQ(dlg.StartEdit->Date(), flags.CStart) << "shown with the request's dates";
        dlg.StartEdit->setDate(c.start);
        dlg.EndEdit->setDate(c.end);
        Recorder r;
        QTest::mouseClick(dlg.*c.button, Qt::LeftButton);
        EXPECT_EQ(r.texts.isEmpty(), !c.warned);
        if (c.warned) {
            EXPECT_EQ(r.texts.first(), "終了日の日付は、開始日以降になるように指定して下さい。");
        }
        if (c.result < 0) {
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(flags.CStart, QDate(2026, 2, 2));
            continue;
        }
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.result);
        const bool stored = c.result != zz::mrCancel;
        EXPECT_EQ(flags.CStart, stored ? c.start : QDate(2026, 2, 2));
        EXPECT_EQ(flags.CEnd, stored ? c.end : QDate(2026, 2, 2));
    }
    TCalcFlags flags;
    TPeriod plain(nullptr, &flags);
    plain.show();
    EXPECT_FALSE(plain.ClipBtn->isVisible()) << "the clipboard button only when asked for";
}

// Enter on the closed era list answers the dialog with its default button (OK,
// or "貼り付け"); Enter in a number field still only moves on, and in an open
// list it takes the era.
TEST(PeriodDialog, EnterOnTheClosedEraListClicksTheDefaultButton)
{
    struct Case {
        bool paste;       // 貼付範囲設定, else 範囲設定
        bool inField;     // the year field has the focus, else the era list
        bool listOpen;
        int result;       // -1: stays open
    };
    const Case cases[] = {
        {false, false, false, zz::mrOk}, {true, false, false, zz::mrYes}, {false, true, false, -1},
        {true, true, false, -1},         {false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paste ? "paste range" : "range") + (c.inField ? ", year field" : ", era list")
                     + (c.listOpen ? " open" : ""));
        TCalcFlags flags;
        flags.CStart = QDate(2026, 3, 1);
        flags.CEnd = QDate(2026, 3, 9);
        std::unique_ptr<TPeriod> dlg = c.paste ? std::make_unique<TPeriod2>(nullptr, &flags)
                                               : std::make_unique<TPeriod>(nullptr, &flags);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->activateWindow();
        QWidget* target = c.inField ? static_cast<QWidget*>(dlg->StartEdit->YearEdit())
                                    : static_cast<QWidget*>(dlg->StartEdit->GengoCombo());
        QApplication::processEvents();
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 2000));
        if (c.listOpen)
            dlg->StartEdit->GengoCombo()->showPopup();
        if (!c.inField && !c.listOpen) {
            const QString wm = qEnvironmentVariable("ZZ_WINDOW_MANAGER");
            EXPECT_TRUE(dlg->grab().save(QStringLiteral(ZZ_BINARY_DIR "/windows-period-era-list-")
                                         + QString::fromLatin1(c.paste ? "paste-" : "")
                                         + QGuiApplication::platformName()
                                         + (wm.isEmpty() ? QString() : QLatin1Char('-') + wm) + QStringLiteral(".png")));
        }
        QWidget* keys = c.listOpen ? static_cast<QWidget*>(dlg->StartEdit->GengoCombo()->view()) : target;
        QTest::keyClick(keys, Qt::Key_Return);
        QApplication::processEvents();
        if (c.result < 0) {
            EXPECT_TRUE(dlg->isVisible()) << "not answered";
            continue;
        }
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), c.result);
        EXPECT_EQ(flags.CStart, QDate(2026, 3, 1));
    }
}

TEST(PeriodDialog, ThePasteRangeKeepsItsLengthAndShowsItsEnd)
{
    TCalcFlags flags;
    flags.CStart = QDate(2026, 3, 1);
    flags.CEnd = QDate(2026, 3, 7);
    TPeriod2 dlg(nullptr, &flags);
    EXPECT_EQ(dlg.windowTitle(), "貼付範囲設定");
    EXPECT_EQ(dlg.OkBtn->text(), "貼り付け");
    dlg.show();
    EXPECT_EQ(dlg.Days, 6);
    EXPECT_FALSE(dlg.EndEdit->isVisible());
    dlg.StartEdit->setDate(QDate(2026, 12, 28));
    // The end reads in the display chosen for the start: Western, then the era.
    dlg.StartEdit->setGengo(false);
    emit dlg.StartEdit->changed(nullptr);
    EXPECT_EQ(dlg.StartEdit->GengoCombo()->currentText(), "西暦");
    EXPECT_EQ(dlg.EndLabel->text(), "2027 年 01 月 03 日");
    dlg.StartEdit->setGengo(true);
    emit dlg.StartEdit->changed(nullptr);
    EXPECT_EQ(dlg.EndLabel->text(), "令和 09 年 01 月 03 日");
    dlg.StartEdit->setGengo(false);
    emit dlg.StartEdit->changed(nullptr);
    EXPECT_EQ(dlg.EndLabel->text(), "2027 年 01 月 03 日");
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), zz::mrYes);
    EXPECT_EQ(flags.CStart, QDate(2026, 12, 28));
    EXPECT_EQ(flags.CEnd, QDate(2027, 1, 3));

    EXPECT_EQ(TPeriod2::EndText(QDate(2027, 1, 3), "西暦"), "2027 年 01 月 03 日");
    EXPECT_EQ(TPeriod2::EndText(QDate(2027, 1, 3), ""), "2027 年 01 月 03 日");
    EXPECT_EQ(TPeriod2::EndText(QDate(2027, 1, 3), "令和"), "令和 09 年 01 月 03 日");
    EXPECT_EQ(TPeriod2::EndText(QDate(1989, 1, 8), "平成"), "平成 01 年 01 月 08 日");
}

} // namespace

// The request's dates are in the fields before the dialog is sized and
// placed: it does not grow once on the screen, its buttons do not move under
// the user's pointer, and it stands centred. A copy of several days has the
// longest text (the paste range's end).
TEST(PeriodDialog, AppearsAtTheSizeItKeepsWithItsButtonsWhereTheyStay)
{
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind == 0 ? "range" : kind == 1 ? "range with the clipboard" : "paste range");
        TCalcFlags flags;
        flags.CStart = QDate(2026, 3, 20);
        flags.CEnd = QDate(2026, 3, 26);
        std::unique_ptr<TPeriod> dlg = kind == 2 ? std::make_unique<TPeriod2>(nullptr, &flags)
                                                 : std::make_unique<TPeriod>(nullptr, &flags, kind == 1);
        dlg->show();
        const QRect shown = dlg->geometry();
        const QPoint button = dlg->OkBtn->mapToGlobal(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        QTest::qWait(50);
        EXPECT_EQ(dlg->geometry(), shown);
        EXPECT_EQ(dlg->OkBtn->mapToGlobal(QPoint(0, 0)), button);
        // Centred, to the pixel that an odd width leaves.
        EXPECT_LE((dlg->geometry().center() - dlg->screen()->availableGeometry().center()).manhattanLength(), 2);
        if (kind == 2) {
            EXPECT_FALSE(static_cast<TPeriod2*>(dlg.get())->EndLabel->text().isEmpty());
        }
    }
}
