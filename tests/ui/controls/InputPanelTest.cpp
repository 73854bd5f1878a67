// The reference-value input panel and the two intake input rows, driven as a
// user: clicks into the edits, typing and pasting, Tab to leave.

#include "ui/controls/TDecEdit.h"
#include "ui/controls/TIBPanel.h"
#include "ui/controls/TISPanel.h"
#include "ui/controls/TInputPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with the control under test and an edit after it to leave to.
template <class Control>
struct Window {
    QWidget window;
    Control* control;
    QLineEdit* after;
    // The control is placed at the requested width and its own height; the edit 40 pixels down is
    // where focus goes when the control is left.
    explicit Window(int width = 104)
    {
        control = new Control(&window);
        control->setGeometry(0, 0, width, control->height());
        after = new QLineEdit(&window);
        after->setGeometry(0, 40, 100, 20);
        window.resize(width + 20, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The user starts elsewhere in the window.
        after->setFocus();
    }
};

// Clicks 5 pixels in at mid-height and asserts the edit has focus so later keys reach it; the
// ASSERT ends only this helper, not the calling test.
void clickInto(QLineEdit* edit)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
}

// Keys are sent to whatever has focus, so the helpers follow focus as it moves.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// Replaces the focused edit's text with a pasted one and leaves with Tab.
void pasteAndLeave(const QString& text)
{
    // Ctrl+A selects the whole text so the paste replaces it, bypassing the per-key filter; Tab
    // then moves focus on and triggers the leave handling.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Tab);
}

// Unlike pasting, each character goes through the key filter, so refused characters never reach
// the text.
void typeAndLeave(const QString& text)
{
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
    QTest::keyClick(focused(), Qt::Key_Tab);
}

} // namespace

TEST(InputPanel, ChildrenFollowTheKind)
{
    struct Case { TValType kind; const char* word; bool range; QRect edit; };
    // Width 104: w = 100.
    const Case cases[] = {
        {TValType::Equal, nullptr, false, QRect(10, 1, 80, 20)},
        {TValType::Under, "未満", false, QRect(30, 1, 40, 20)},
        {TValType::Over, "以上", false, QRect(30, 1, 40, 20)},
        {TValType::below, "以下", false, QRect(30, 1, 40, 20)},
        {TValType::Between, nullptr, true, QRect(0, 1, 43, 20)},
    };
    Window<TInputPanel> w;
    TInputPanel* p = w.control;
    EXPECT_EQ(p->ValType(), TValType::Equal);
    EXPECT_EQ(p->ValEdit()->text(), QStringLiteral("0"));
    // Each kind rebuilds the children: one edit centred at 80 % of w for Equal, a 40-pixel edit
    // with a word label to its right for the one-sided kinds, or two 43-pixel edits around a
    // 14-pixel tilde for a range, 43 + 14 + 43 = 100. The counts show that no edit or label from
    // the previous kind remains as a child.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        p->setValType(c.kind);
        ASSERT_TRUE(p->ValEdit());
        EXPECT_EQ(p->ValEdit()->geometry(), c.edit);
        EXPECT_EQ(p->findChildren<QLineEdit*>().size(), c.range ? 2 : 1);
        if (c.word) {
            ASSERT_TRUE(p->RLabel());
            EXPECT_EQ(p->RLabel()->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(p->RLabel()->geometry(), QRect(73, 1, 24, 24));
        } else {
            EXPECT_FALSE(p->RLabel());
        }
        EXPECT_EQ(bool(p->CLabel()), c.range);
        EXPECT_EQ(bool(p->ValEdit2()), c.range);
        if (c.range) {
            EXPECT_EQ(p->CLabel()->text(), QStringLiteral("～"));
            EXPECT_EQ(p->CLabel()->geometry(), QRect(43, 1, 14, 24));
            EXPECT_EQ(p->ValEdit2()->geometry(), QRect(57, 1, 43, 20));
        }
        EXPECT_EQ(p->findChildren<QLabel*>().size(), (c.word || c.range) ? 1 : 0);
    }
}

TEST(InputPanel, SecondValueComesBackAfterAnotherKind)
{
    Window<TInputPanel> w;
    TInputPanel* p = w.control;
    p->setValFormat(QStringLiteral("0.0"));
    p->setValType(TValType::Between);
    p->setValue(3);
    p->setValue2(7.25);
    EXPECT_EQ(p->ValEdit2()->text(), QStringLiteral("7.3"));
    // Switching kind drops the second edit, but its value is kept; back on the range kind it shows
    // 7.3 in the format while Value2 still holds 7.25.
    p->setValType(TValType::Under);
    EXPECT_FALSE(p->ValEdit2());
    EXPECT_EQ(p->ValEdit()->text(), QStringLiteral("3.0"));
    p->setValType(TValType::Between);
    ASSERT_TRUE(p->ValEdit2());
    EXPECT_EQ(p->ValEdit2()->text(), QStringLiteral("7.3"));
    EXPECT_DOUBLE_EQ(p->Value2(), 7.25);
}

TEST(InputPanel, LeavingTurnsWhatIsNotANumberIntoZero)
{
    // Each run starts from 5 in format 0.0; change is whether Change fires once on leaving.
    struct Case { const char* text; const char* shown; double value; bool change; };
    const Case cases[] = {
        {"1.2.3", "0.0", 0, true},
        {"12a", "0.0", 0, true},      // passes the integer test but is no number
        {"", "0.0", 0, true},
        {"12", "12", 12, true},       // a number is kept as typed
        {"5", "5", 5, false},         // the same number: no change
        {"5.00", "5.00", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window<TInputPanel> w;
        w.control->setValFormat(QStringLiteral("0.0"));
        w.control->setValue(5);
        QSignalSpy changes(w.control, &TInputPanel::Change);
        clickInto(w.control->ValEdit());
        // Text that is no number becomes 0.0 in the format, while a real number stays as typed; an
        // equal value such as 5.00 raises no Change.
        pasteAndLeave(QString::fromUtf8(c.text));
        EXPECT_EQ(focused(), w.after);
        EXPECT_EQ(w.control->ValEdit()->text(), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(w.control->Value(), c.value);
        EXPECT_EQ(changes.size(), c.change ? 1 : 0);
    }
}

TEST(InputPanel, KeysAndEnter)
{
    Window<TInputPanel> w;
    clickInto(w.control->ValEdit());
    // Clicking in selects the whole text, so typing replaces the starting 0.
    EXPECT_EQ(w.control->ValEdit()->selectedText(), QStringLiteral("0"));
    // The key filter drops the second point, the minus and the letter.
    QTest::keyClicks(focused(), QStringLiteral("1.2.3-a4"));
    EXPECT_EQ(w.control->ValEdit()->text(), QStringLiteral("1.234"));
    // Enter moves focus on and commits 1.234 without applying any format.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.after);
    EXPECT_DOUBLE_EQ(w.control->Value(), 1.234);
    EXPECT_EQ(w.control->ValEdit()->text(), QStringLiteral("1.234"));   // not reformatted
}

TEST(IBPanel, EditingTheGoalsSecondEditChangesGULOnly)
{
    Window<TIBPanel> w(600);
    TIBPanel* row = w.control;
    row->setULValType(TValType::Between);
    row->setDG(20);
    row->setGUL(30);
    QSignalSpy changes(row, &TIBPanel::Change);
    ASSERT_TRUE(row->DGPanel()->ValEdit2());
    // The DG panel's second edit is the goal's upper end, so only GUL changes and Change fires
    // once.
    clickInto(row->DGPanel()->ValEdit2());
    typeAndLeave(QStringLiteral("35"));
    EXPECT_DOUBLE_EQ(row->GUL(), 35);
    EXPECT_DOUBLE_EQ(row->DG(), 20);
    EXPECT_EQ(changes.size(), 1);
}

TEST(IBPanel, EachPanelFeedsItsValue)
{
    Window<TIBPanel> w(600);
    TIBPanel* row = w.control;
    // Each entry pairs a panel with the getter its first edit feeds; the typed values 11 to 15
    // differ, so a panel feeding the wrong value shows up.
    struct Case { TInputPanel* panel; double (TIBPanel::*get)() const; };
    const Case cases[] = {
        {row->EARPanel(), &TIBPanel::EAR}, {row->RDAPanel(), &TIBPanel::RDA}, {row->AIPanel(), &TIBPanel::AI},
        {row->DGPanel(), &TIBPanel::DG},   {row->ULPanel(), &TIBPanel::UL},
    };
    double typed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(typed);
        QSignalSpy changes(row, &TIBPanel::Change);
        clickInto(c.panel->ValEdit());
        typeAndLeave(QString::number(typed));
        EXPECT_DOUBLE_EQ((row->*c.get)(), typed);
        EXPECT_EQ(changes.size(), 1);
        typed += 1;
    }
    // None of the first edits touched GUL.
    EXPECT_DOUBLE_EQ(row->GUL(), 0);
}

TEST(IBPanel, SettersShowValuesAndRaiseChangeOnlyOnARealChange)
{
    Window<TIBPanel> w(600);
    TIBPanel* row = w.control;
    row->setValFormat(QStringLiteral("0.0"));
    row->setValName(QStringLiteral("たんぱく質"));
    row->setValTanni(QStringLiteral("g"));
    QSignalSpy changes(row, &TIBPanel::Change);
    // Setting the same value twice raises Change only once.
    row->setRDA(50);
    row->setRDA(50);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(row->RDAPanel()->ValEdit()->text(), QStringLiteral("50.0"));
    // Switching to the range kind gives the DG panel its second edit, which shows GUL.
    row->setULValType(TValType::Between);
    row->setGUL(65);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(row->DGPanel()->ValEdit2()->text(), QStringLiteral("65.0"));
    EXPECT_EQ(row->NameLabel()->text(), QStringLiteral("たんぱく質"));
    EXPECT_EQ(row->TanniLabel()->text(), QStringLiteral("g"));
    // Percent layout of a 600-pixel row: 35 %, 10 %, then the five panels.
    EXPECT_EQ(row->NameLabel()->geometry(), QRect(2, 2, 210, 31));
    // After 2 + 210 for the name and a 10 % unit column of 60, EAR starts at 272; EAR, RDA and AI
    // take 60 each, so DG starts at 452 and, 90 wide, ends where UL starts at 542.
    EXPECT_EQ(row->EARPanel()->geometry(), QRect(272, 1, 60, 31));
    EXPECT_EQ(row->DGPanel()->geometry(), QRect(452, 1, 90, 31));
    EXPECT_EQ(row->ULPanel()->geometry(), QRect(542, 1, 60, 31));
}

// Each box of a row takes a person's intake rows' bound: at it the value is
// taken; a value past it is refused with the message naming the row's
// nutrient and the box, the box shows what it held and nothing changes.
TEST(IBPanel, EveryBoxTakesTheIntakeBoundAndRefusesPastItNamingItself)
{
    Window<TIBPanel> w(600);
    TIBPanel* row = w.control;
    row->setValName(QStringLiteral("たんぱく質"));
    row->setULValType(TValType::Between);
    const struct {
        QLineEdit* edit;
        double (TIBPanel::*get)() const;
        const char* box;
    } cases[] = {
        {row->EARPanel()->ValEdit(), &TIBPanel::EAR, "推定平均必要量"},
        {row->RDAPanel()->ValEdit(), &TIBPanel::RDA, "推奨量"},
        {row->AIPanel()->ValEdit(), &TIBPanel::AI, "目安量"},
        {row->DGPanel()->ValEdit(), &TIBPanel::DG, "目標量"},
        {row->DGPanel()->ValEdit2(), &TIBPanel::GUL, "目標量の上限"},
        {row->ULPanel()->ValEdit(), &TIBPanel::UL, "耐容上限量"},
    };
    // The bound's whole part as text: typing it must be taken, and one more refused.
    const QString atBound = QString::number(qint64(zz::foreign::kIntake.hi));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QSignalSpy refused(row, &TIBPanel::Refused);
        QSignalSpy changes(row, &TIBPanel::Change);
        clickInto(c.edit);
        typeAndLeave(atBound);
        EXPECT_DOUBLE_EQ((row->*c.get)(), zz::foreign::kIntake.hi);
        EXPECT_EQ(refused.size(), 0);
        clickInto(c.edit);
        typeAndLeave(QString::number(qint64(zz::foreign::kIntake.hi) + 1));
        ASSERT_EQ(refused.size(), 1);
        // The refusal message is built from the row's name, the box's name and the bound.
        EXPECT_EQ(refused.at(0).at(0).toString(),
                  QStringLiteral("たんぱく質の") + QString::fromUtf8(c.box) + QStringLiteral("は") + atBound
                      + QStringLiteral("以下で入力してください。"));
        // The edit falls back to the value it held, and the only Change is the one from the
        // accepted entry.
        EXPECT_EQ(c.edit->text(), atBound);
        EXPECT_DOUBLE_EQ((row->*c.get)(), zz::foreign::kIntake.hi);
        EXPECT_EQ(changes.size(), 1);
    }
}

TEST(ISPanel, TargetAndUpperLimit)
{
    Window<TISPanel> w(400);
    TISPanel* row = w.control;
    QSignalSpy changes(row, &TISPanel::Change);
    clickInto(row->ISPanel()->ValEdit());
    typeAndLeave(QStringLiteral("60"));
    clickInto(row->ULPanel()->ValEdit());
    // Pasted 12a reads as 0, the limit's old value, so only the target entry raises Change.
    pasteAndLeave(QStringLiteral("12a"));
    EXPECT_DOUBLE_EQ(row->ISVal(), 60);
    EXPECT_DOUBLE_EQ(row->ULVal(), 0);
    EXPECT_EQ(changes.size(), 1);    // 0 stays 0
    row->setULVal(80);
    EXPECT_EQ(row->ULPanel()->ValEdit()->text(), QStringLiteral("80"));
    EXPECT_EQ(changes.size(), 2);
    // At 400 pixels the target panel starts at 202 and is 100 wide.
    EXPECT_EQ(row->ISPanel()->geometry(), QRect(202, 1, 100, 31));
}

TEST(DecEdit, LeavingSignalsTheCommittedValue)
{
    struct Case { const char* typed; double value; };
    // 300 is cut to the maximum of 250 and empty text commits 0; Left carries the committed value,
    // which Value() then matches.
    const Case cases[] = {{"300", 250}, {"12.5", 12.5}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Window<TDecEdit> w;
        w.control->setMaxValue(250);
        w.control->setFormat(QStringLiteral("0.0"));
        QSignalSpy left(w.control, &TDecEdit::Left);
        clickInto(w.control);
        typeAndLeave(QString::fromUtf8(c.typed));
        ASSERT_EQ(left.size(), 1);
        EXPECT_DOUBLE_EQ(left.at(0).at(0).toDouble(), c.value);
        EXPECT_DOUBLE_EQ(w.control->Value(), c.value);
    }
}
