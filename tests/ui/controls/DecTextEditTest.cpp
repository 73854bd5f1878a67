// TDecEdit and TTextEdit: key filters, Enter, focus, reformatting on leaving.

#include "ui/controls/TDecEdit.h"
#include "ui/controls/TTextEdit.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

template <class Edit>
struct EditWindow {
    QWidget window;
    Edit* edit;
    QLineEdit* next;
    EditWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new Edit(&window);
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
};

} // namespace

TEST(DecEdit, LeavingReformatsAndLimits)
{
    struct Case { const char* format; double max; const char* typed; const char* shown; double value; };
    const Case cases[] = {
        {"0.0", 0, "12", "12.0", 12.0},
        {"0", 250, "300", "250", 250},
        {"0", 0, "300", "300", 300},
        {"0.0", 250, "249.96", "250.0", 250.0},
        {"0.00", 0, "0.125", "0.13", 0.13},   // ties round away from zero
        {"0.0", 0, "", "0.0", 0},              // cleared while the value was 0
        {"0.0", 0, "12a", "0.0", 0},           // passes the integer test, not a number
        {"0.0", 0, "1.2.3", "0.0", 0},
        {"0.0", 0, ".5", "0.5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditWindow<TDecEdit> w;
        w.edit->setFormat(QString::fromUtf8(c.format));
        w.edit->setMaxValue(c.max);
        w.edit->setText(QString::fromUtf8(c.typed)); // as if pasted
        w.next->setFocus();
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(w.edit->Value(), c.value);
    }
}

TEST(DecEdit, ValueDigitAndFormat)
{
    TDecEdit e;
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    e.setFormat(QStringLiteral("0.0"));
    e.setValue(2.25);
    EXPECT_EQ(e.text(), QStringLiteral("2.3"));   // shown in the format
    EXPECT_DOUBLE_EQ(e.Value(), 2.25);
    e.setDigit(1);
    EXPECT_DOUBLE_EQ(e.Value(), 2.3);            // rounded half up
    // Setting the value it already holds leaves the user's text alone.
    e.setText(QStringLiteral("77"));
    e.setValue(2.3);
    EXPECT_EQ(e.text(), QStringLiteral("77"));
    // A new format keeps the value as shown.
    e.setValue(1.26);
    e.setFormat(QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(e.Value(), 1.3);
}

TEST(DecEdit, KeysPassOnlyDigitsAndOnePoint)
{
    EditWindow<TDecEdit> w;
    w.edit->clear();
    QTest::keyClicks(w.edit, QStringLiteral("1.2.3-a"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("1.23"));
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1.2"));
}

TEST(DecEdit, EnterMovesOnAndFocusSelectsAll)
{
    EditWindow<TDecEdit> w;
    w.edit->setText(QStringLiteral("15"));
    w.next->setFocus();
    w.edit->setFocus();
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_TRUE(w.next->hasFocus());
    EXPECT_EQ(w.edit->text(), QStringLiteral("15"));
}

TEST(TextEdit, RefusesNameCharacters)
{
    EditWindow<TTextEdit> w;
    QTest::keyClicks(w.edit, QStringLiteral("a/b\\c!d e"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("abcd e"));
    // Japanese arrives through the input method and is filtered the same way.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("日本/語\U0001F600"));
    QCoreApplication::sendEvent(w.edit, &ime);
    EXPECT_EQ(w.edit->text(), QStringLiteral("abcd e日本語\U0001F600"));
    // After a surrogate pair the filter is back to normal.
    QTest::keyClicks(w.edit, QStringLiteral("?"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("abcd e日本語\U0001F600"));
}

TEST(TextEdit, EnterMovesOnAndFocusSelectsAll)
{
    EditWindow<TTextEdit> w;
    w.edit->setText(QStringLiteral("名前"));
    w.next->setFocus();
    w.edit->setFocus();
    EXPECT_EQ(w.edit->selectedText(), QStringLiteral("名前"));
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_TRUE(w.next->hasFocus());
    EXPECT_EQ(w.edit->text(), QStringLiteral("名前"));
}
