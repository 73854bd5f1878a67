// The recalculation question driven as a user: the percent box's leave rule,
// the answers and what each writes back.

#include "ui/editors/TIBNReculcDialog.h"

#include "core/messages/Messages.h"
#include "ui/controls/TDecEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally while `drive` acts on it as the user would.
int runDialog(TIBNReculcDialog& d, const std::function<void()>& drive)
{
    // The zero timer fires only once exec has started the dialog's loop, so drive runs while the
    // dialog is modal. Waiting for the window to become active first makes focus and key checks
    // act on the dialog's widgets.
    QTimer::singleShot(0, &d, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        drive();
    });
    return d.exec();
}

void typeIntoFocus(const char* text)
{
    // Ctrl+A selects the box's text, so the typed characters replace it instead of being added to
    // it.
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::fromLatin1(text));
}

} // namespace

TEST(IBNReculcDialog, ShowsItsQuestionAndAFullDayForAStoredZero)
{
    // A stored percent of 0 is shown as 100 in the box, and 100 is written back on Yes.
    qint32 percent = 0;
    TIBNReculcDialog d(nullptr, &percent);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("食事摂取基準の再計算"));
    const int rc = runDialog(d, [&] {
        EXPECT_EQ(QApplication::focusWidget(), d.EditPercent);
        EXPECT_EQ(d.EditPercent->text(), QStringLiteral("100"));
        // The screenshot is saved next to the test binary.
        d.grab().save(QCoreApplication::applicationDirPath() + "/reculc-dialog.png");
        QTest::mouseClick(d.BtnYes, Qt::LeftButton);
    });
    EXPECT_EQ(rc, zz::mrYes);
    EXPECT_EQ(percent, 100);
}

TEST(IBNReculcDialog, TheBoxLimitsItselfAndReadsZeroAsAFullDay)
{
    struct Case {
        const char* typed;
        bool leaveFirst; // Tab out of the box before answering
        const char* shown;
        qint32 written;
    };
    // Each case gives the typed text, whether Tab leaves the box first, the text expected in the
    // box, and the percent written. Both 0 and 120 end as 100, whether the box is left by Tab or
    // Yes is clicked straight away; 75 is kept.
    const Case cases[] = {
        {"0", true, "100", 100},
        {"120", true, "100", 100},
        {"120", false, "100", 100},
        {"0", false, "100", 100},
        {"75", false, "75", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.leaveFirst ? " left" : " answered"));
        // Starting from 60 means a written 100 or 75 can only come from the typed value.
        qint32 percent = 60;
        TIBNReculcDialog d(nullptr, &percent);
        const int rc = runDialog(d, [&] {
            EXPECT_EQ(d.EditPercent->text(), QStringLiteral("60"));
            typeIntoFocus(c.typed);
            if (c.leaveFirst) {
                // Tab moves focus out of the box, and the limit is already applied there, before
                // any answer is given.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_NE(QApplication::focusWidget(), d.EditPercent);
                EXPECT_EQ(d.EditPercent->text(), QString::fromLatin1(c.shown));
                // The answer from the keyboard: the focused button is pressed by Space.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            } else {
                // Straight from typing to the button.
                QTest::mouseClick(d.BtnYes, Qt::LeftButton);
            }
        });
        EXPECT_EQ(rc, zz::mrYes);
        EXPECT_EQ(d.EditPercent->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(percent, c.written);
    }
}

TEST(IBNReculcDialog, NoKeepsTheEarlierPercent)
{
    // No returns mrNo and leaves the earlier 80 even though 50 was typed.
    qint32 percent = 80;
    TIBNReculcDialog d(nullptr, &percent);
    const int rc = runDialog(d, [&] {
        typeIntoFocus("50");
        QTest::mouseClick(d.BtnNo, Qt::LeftButton);
    });
    EXPECT_EQ(rc, zz::mrNo);
    EXPECT_EQ(percent, 80);
}

TEST(IBNReculcDialog, EscapeAnswersCancelAndWritesNothing)
{
    // Escape returns mrCancel, and the typed 40 is not written.
    qint32 percent = 80;
    TIBNReculcDialog d(nullptr, &percent);
    const int rc = runDialog(d, [&] {
        typeIntoFocus("40");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(rc, zz::mrCancel);
    EXPECT_EQ(percent, 80);
}

// Keys only: Enter in the box moves on to the buttons, Enter on the focused
// button answers with it; Shift+Enter on it answers nothing.
TEST(IBNReculcDialog, EnterOnTheFocusedButtonAnswersWithIt)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys; // after typing 75
        int answer;
        qint32 written;
    };
    // Two Enters answer Yes with 75, and keypad Enter with its modifier does the same. A Tab after
    // the first Enter moves to No, so the second Enter answers No and 60 stays. Shift+Enter on Yes
    // answers nothing, so Escape then cancels.
    const Case cases[] = {
        {"Enter, Enter", {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, zz::mrYes, 75},
        {"keypad Enter", {{Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}, zz::mrYes, 75},
        {"Enter, Tab, Enter",
         {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
         zz::mrNo, 60},
        {"Enter, Shift+Enter, Escape",
         {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Return, Qt::ShiftModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         zz::mrCancel, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint32 percent = 60;
        TIBNReculcDialog d(nullptr, &percent);
        const int rc = runDialog(d, [&] {
            typeIntoFocus("75");
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                // Each key goes to whatever holds focus at that moment, because earlier keys move
                // the focus.
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (i == 1) {
                    EXPECT_EQ(focus, d.BtnYes); // the first Enter moved on to はい
                }
                QTest::keyClick(focus, Qt::Key(c.keys[i].first), c.keys[i].second);
                // Once a key has closed the dialog, the remaining keys are not sent.
                if (!d.isVisible())
                    return;
            }
            // done(-1) ends exec with -1, so a case in which no key answered fails on rc instead
            // of hanging.
            d.done(-1); // no answer came
        });
        EXPECT_EQ(rc, c.answer);
        EXPECT_EQ(percent, c.written);
    }
}
