// The date edit driven as a user: fields typed and clicked, keys sent to the
// focused widget, the value read as a caller reads it.

#include "core/calendar/JapaneseEras.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TplDateEdit.h"
#include "ui/controls/TplDateEditLabel.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// One recorded message box: its text and title, and the widget that held the focus when the box
// was requested.
struct Shown {
    QString text;
    QString title;
    // Taken inside the hook itself, so it shows where the focus was at the moment of the box, not
    // where the check moved it afterwards.
    QWidget* focusAtBox;
};

// A window with a line edit before and after the date edit; message boxes are
// answered by a hook that records them.
struct DateEditWindow {
    QWidget window;
    QLineEdit* before;
    TplDateEdit* edit;
    QLineEdit* after;
    std::vector<Shown> boxes;
    // The hook that was in place before this window's. The destructor restores it, so later tests
    // and real boxes behave as before.
    zz::MsgDialogHook previous;

    DateEditWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        edit = new TplDateEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        // Every message box request reaches this lambda instead of a dialog. It records the box
        // and answers mrOk, so the code under test continues as though OK had been pressed.
        previous = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            boxes.push_back({r.text, r.title, QApplication::focusWidget()});
            return int(zz::mrOk);
        });
        window.show();
        // Key input goes to the focus widget, which only follows an active window, so construction
        // waits for activation before any test types.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~DateEditWindow() { zz::setMsgDialogHook(previous); }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // type and key always target the current focus widget, as a user's keystrokes do, so a test
    // must first put the focus where the input belongs.
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Clicks a field and types into it (its old text is selected on entry).
    void fill(QLineEdit* field, const QString& text)
    {
        // The click moves the focus into the field. processEvents lets the entry handling finish
        // before keys arrive, so typed text replaces the selected old text and Delete clears it.
        click(field);
        QCoreApplication::processEvents();
        if (text.isEmpty())
            key(Qt::Key_Delete);
        else
            type(text);
    }

    // Opens a selector's list by clicking it, steps to the item with the
    // arrow keys and takes it with Enter.
    static void choose(QComboBox* combo, int index)
    {
        click(combo);
        QAbstractItemView* view = combo->view();
        // The popup view takes the focus once it shows, so the arrow keys and Return below go to
        // the list, not to the field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
        ASSERT_EQ(focus(), view);
        // Home first makes the number of Down presses equal the target index, whatever item was
        // current before.
        key(Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
        // The offscreen platform does not give the window back its activation
        // when the list closes, as a desktop does.
        combo->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(combo->window()));
        ASSERT_EQ(combo->currentIndex(), index);
    }
};

// kNone leaves a selector untouched in a case. kWestern is item 0 of the era selector, which holds
// the Western-year entry ahead of the era list.
constexpr int kNone = -1;
constexpr int kWestern = 0;
// The era's index in the era list is shifted by 1 because the selector's item 0 is the Western
// entry, as DefaultsOfANewControl checks.
const int kHeisei = zz::eraIndexByName(QStringLiteral("平成")) + 1;

} // namespace

TEST(TplDateEdit, DefaultsOfANewControl)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    EXPECT_EQ(e.EditStyle(), TplDateEditStyle::desYearMonthDay);
    EXPECT_TRUE(e.EditGengo());
    EXPECT_FALSE(e.EditAmpm());
    EXPECT_EQ(e.SpaceWidth(), 7);
    EXPECT_EQ(e.Yeardigit(), TplYeardigitSet::yddigit4);
    EXPECT_TRUE(e.AutoSelect());
    EXPECT_TRUE(e.CanEmpty());
    EXPECT_TRUE(e.Gengo());
    EXPECT_EQ(e.DisableColor(), QColor(128, 128, 128));
    EXPECT_EQ(e.DisableFontColor(), QColor(255, 255, 255));
    EXPECT_TRUE(e.DropDownKey());
    EXPECT_TRUE(e.EnterNext());
    EXPECT_FALSE(e.ExitCheck());
    EXPECT_TRUE(e.DisplayError());
    EXPECT_EQ(e.FocusedColor(), QColor(0, 255, 255));
    EXPECT_EQ(e.DialogCaption(), QStringLiteral("日付時刻入力"));
    EXPECT_TRUE(e.TabStop());
    EXPECT_EQ(e.Color(), QColor(255, 255, 255));
    // The composite takes no focus itself. Its fields do, as the Tab and Enter tests show.
    EXPECT_EQ(e.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(e.StoredValue(), TplDateEdit::NoValue());
    // NoValue lies one day before BaseDate and is what a new, empty control stores.
    EXPECT_EQ(TplDateEdit::NoValue().date(), TplDateEdit::BaseDate().addDays(-1));
    EXPECT_TRUE(e.IsEmpty());

    const QStringList captions{"年", "月", "日", "時", "分", "秒"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(e.Label(i), captions[i - 1]);
    QStringList eras{QStringLiteral("西暦")};
    for (const auto& era : zz::japaneseEras())
        eras << era.name;
    ASSERT_EQ(e.GengoCombo()->count(), eras.size());
    for (int i = 0; i < eras.size(); ++i)
        EXPECT_EQ(e.GengoCombo()->itemText(i), eras[i]);
    EXPECT_EQ(e.AmpmCombo()->itemText(0), QStringLiteral("午前"));
    EXPECT_EQ(e.AmpmCombo()->itemText(1), QStringLiteral("午後"));
    EXPECT_EQ(e.YearEdit()->maxLength(), 4);
    EXPECT_EQ(e.MonthEdit()->maxLength(), 2);

    // One row: era, year, 年, month, 月, day, 日, left to right, the time
    // fields hidden.
    const QFontMetrics fm(e.font());
    // Every child is the font height plus 8 tall. The row is packed without gaps: each x is the
    // sum of the widths before it, and the control is exactly as wide as the total.
    const int h = fm.height() + 8;
    EXPECT_EQ(e.height(), h);
    std::vector<QWidget*> row{e.GengoCombo(), e.YearEdit(), e.CaptionBox(1), e.MonthEdit(), e.CaptionBox(2),
                              e.DayEdit(), e.CaptionBox(3)};
    int x = 0;
    for (QWidget* child : row) {
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(child->x(), x);
        EXPECT_EQ(child->height(), h);
        x += child->width();
    }
    // Digit fields are 12 pixels wider than their maximum digits, and caption boxes are 8 wider
    // than their text.
    EXPECT_EQ(e.YearEdit()->width(), fm.horizontalAdvance(QStringLiteral("0000")) + 12);
    EXPECT_EQ(e.MonthEdit()->width(), fm.horizontalAdvance(QStringLiteral("00")) + 12);
    EXPECT_EQ(e.CaptionBox(1)->width(), fm.horizontalAdvance(QStringLiteral("年")) + 8);
    EXPECT_EQ(e.width(), x);
    for (QWidget* hidden : {static_cast<QWidget*>(e.AmpmCombo()), static_cast<QWidget*>(e.HourEdit())})
        EXPECT_FALSE(hidden->isVisible());

    // A negative space puts the time fields on a second row.
    e.setEditStyle(TplDateEditStyle::desYearMonthDayHMS);
    e.setSpaceWidth(-4);
    // With a space of -4 the second row starts h + 4 down, so the control is 2h + 4 tall; h = 20
    // would give 44, with the hour field at y 24.
    EXPECT_EQ(e.height(), 2 * h + 4);
    EXPECT_EQ(e.HourEdit()->y(), h + 4);
}

// One scenario for the check: the style and switches to set, the selector items and field texts to
// enter, and then the expected message, focused field, error bits and value.
struct CheckCase {
    const char* what;
    TplDateEditStyle style;
    bool editGengo;
    bool editAmpm;
    bool gengo;
    int era;        // selector item, kNone to leave it empty
    int ampm;
    const char* fields[6]; // year .. second
    const char* message;   // nullptr: the check passes
    int focusField;        // 0 era, 1 year, 2 month, 3 day, 4 AM/PM, 5 hour, 6 minute; -1 unchanged
    // The bits ErrorKinds must report. One check can set several bits while showing a single
    // message.
    TplDateEditErrors kinds;
    // Compared only when message is null, that is, when the check passes.
    QDateTime value;
};

TEST(TplDateEdit, CheckReportsTheFirstProblemAndFocusesItsField)
{
    using S = TplDateEditStyle;
    using E = TplDateEditError;
    // The date part expected for styles without date fields, as in the 11:59:59 PM case.
    const QDate d0 = TplDateEdit::TimeOnlyDate();
    // The era-month-day case also sets the year-empty bit although a year is typed: with eras on
    // and no era chosen, the year counts as empty, and the focus goes to the era selector. Dates
    // that cannot be formed focus the year field even when the month or day is at fault. 2088
    // fails only while Gengo is on. With AM/PM the hour ends at 11, so 12:30 AM fails and 11:59:59
    // PM reads as 23:59:59. Year and month alone give the first of the month.
    const CheckCase cases[] = {
        {"day empty", S::desYearMonthDay, false, false, false, kNone, kNone, {"2020", "2", "", "", "", ""},
         "空白の入力欄があります．\u3000\u3000", 3, derBit(E::derDayEmpty), {}},
        {"era, month, day empty", S::desYearMonthDay, true, false, true, kNone, kNone, {"2020", "", "", "", "", ""},
         "空白の入力欄があります．\u3000\u3000", 0,
         derBit(E::derYearEmpty) | derBit(E::derMonthEmpty) | derBit(E::derDayEmpty), {}},
        {"30 February", S::desYearMonthDay, false, false, false, kNone, kNone, {"2020", "2", "30", "", "", ""},
         "日付に変換できない値です.\u3000\u3000\u3000", 1, derBit(E::derDateError), {}},
        {"month 13", S::desYearMonthDay, false, false, false, kNone, kNone, {"2020", "13", "1", "", "", ""},
         "日付に変換できない値です.\u3000\u3000\u3000", 1, derBit(E::derDateError), {}},
        {"before 1873", S::desYearMonthDay, false, false, false, kNone, kNone, {"1872", "12", "31", "", "", ""},
         "1873年1月1日(明治6年1月1日)より前の日付は処理できません．\u3000\u3000", 1,
         derBit(E::derBeforeBaseDate), {}},
        {"2088 with eras", S::desYearMonthDay, true, false, true, kWestern, kNone, {"2088", "1", "1", "", "", ""},
         "2088年(平成100年)以降は元号に変換できません．\u3000\u3000", 1, derBit(E::derChangeGengo), {}},
        {"2088 without eras", S::desYearMonthDay, true, false, false, kWestern, kNone,
         {"2088", "1", "1", "", "", ""}, nullptr, -1, 0, QDateTime(QDate(2088, 1, 1), QTime(0, 0))},
        {"1873-01-01", S::desYearMonthDay, false, false, false, kNone, kNone, {"1873", "1", "1", "", "", ""},
         nullptr, -1, 0, QDateTime(QDate(1873, 1, 1), QTime(0, 0))},
        {"year and month only", S::desYearMonth, false, false, false, kNone, kNone, {"2015", "9", "", "", "", ""},
         nullptr, -1, 0, QDateTime(QDate(2015, 9, 1), QTime(0, 0))},
        {"hour 24", S::desYearMonthDayHMS, false, false, false, kNone, kNone, {"2020", "1", "1", "24", "0", "0"},
         "時刻の入力可能な値は23時59分59秒までです．\u3000\u3000", 5, derBit(E::derTimeError), {}},
        {"minute 60", S::desHourMinuteSecond, false, false, false, kNone, kNone, {"", "", "", "23", "60", "0"},
         "時刻の入力可能な値は23時59分59秒までです．\u3000\u3000", 6, derBit(E::derTimeError), {}},
        {"second 60", S::desHourMinuteSecond, false, false, false, kNone, kNone, {"", "", "", "23", "59", "60"},
         "時刻の入力可能な値は23時59分59秒までです．\u3000\u3000", 6, derBit(E::derTimeError), {}},
        {"12:30 AM", S::desHourMinute, false, true, false, kNone, 0, {"", "", "", "12", "30", ""},
         "時刻の入力可能な値は11時59分59秒までです．\u3000\u3000", 5, derBit(E::derTimeError), {}},
        {"minute 75 with AM/PM", S::desHourMinute, false, true, false, kNone, 1, {"", "", "", "1", "75", ""},
         "時刻の入力可能な値は11時59分59秒までです．\u3000\u3000", 6, derBit(E::derTimeError), {}},
        {"AM/PM empty", S::desHourMinute, false, true, false, kNone, kNone, {"", "", "", "1", "5", ""},
         "空白の入力欄があります．\u3000\u3000", 4, derBit(E::derAMPMEmpty), {}},
        {"11:59:59 PM", S::desHourMinuteSecond, false, true, false, kNone, 1, {"", "", "", "11", "59", "59"},
         nullptr, -1, 0, QDateTime(d0, QTime(23, 59, 59))},
        {"date and time", S::desYearMonthDayHM, false, false, false, kNone, kNone,
         {"2015", "9", "23", "8", "5", ""}, nullptr, -1, 0, QDateTime(QDate(2015, 9, 23), QTime(8, 5))},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        DateEditWindow w;
        TplDateEdit& e = *w.edit;
        e.setEditStyle(c.style);
        e.setEditGengo(c.editGengo);
        e.setEditAmpm(c.editAmpm);
        // Gengo is only changed when the era selector is editable; other cases keep its default.
        if (c.editGengo)
            e.setGengo(c.gengo);
        if (c.era != kNone)
            DateEditWindow::choose(e.GengoCombo(), c.era);
        if (c.ampm != kNone)
            DateEditWindow::choose(e.AmpmCombo(), c.ampm);
        QLineEdit* fields[6] = {e.YearEdit(), e.MonthEdit(), e.DayEdit(), e.HourEdit(), e.MinuteEdit(),
                                e.SecondEdit()};
        // An empty string leaves that field untouched, so only the listed fields are entered.
        for (int i = 0; i < 6; ++i)
            if (*c.fields[i])
                w.fill(fields[i], QString::fromUtf8(c.fields[i]));
        // The focus moves outside before the read, so any focus move the check makes is visible.
        // Boxes from setup are dropped, so only the read's own box counts.
        w.after->setFocus();
        w.boxes.clear();

        // The read runs the check. On success it returns the value; on failure it returns nothing,
        // raises one box titled with DialogCaption and focuses the first bad field.
        const std::optional<QDateTime> value = e.DateTime();
        EXPECT_EQ(e.ErrorKinds(), c.kinds);
        if (!c.message) {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c.value);
            EXPECT_TRUE(w.boxes.empty());
            EXPECT_EQ(DateEditWindow::focus(), w.after);
            continue;
        }
        EXPECT_FALSE(value.has_value());
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(w.boxes[0].title, QStringLiteral("日付時刻入力"));
        QWidget* const targets[7] = {e.GengoCombo(), e.YearEdit(), e.MonthEdit(), e.DayEdit(), e.AmpmCombo(),
                                     e.HourEdit(), e.MinuteEdit()};
        // A failing case must move the focus into the control; a passing one leaves it on the
        // after edit.
        EXPECT_EQ(DateEditWindow::focus(), c.focusField < 0 ? w.after : targets[c.focusField]);
    }
}

TEST(TplDateEdit, EmptyControlWithAndWithoutCanEmpty)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    e.setDate(QDate(2015, 9, 23));
    // Clearing every field by hand, era selector included.
    w.click(e.GengoCombo());
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.GengoCombo()->view()->isVisible(); }));
    // Escape closes the list without picking an item. The focus stays on the selector, so the
    // Delete that follows empties it and emits changed once.
    DateEditWindow::key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.GengoCombo()->view()->isVisible(); }));
    // Closing the popup does not reactivate the window on the offscreen platform, so the test
    // reactivates it before sending more keys.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy changed(&e, &TplDateEdit::changed);
    DateEditWindow::key(Qt::Key_Delete);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(e.GengoCombo()->currentIndex(), -1);
    for (QLineEdit* f : {e.YearEdit(), e.MonthEdit(), e.DayEdit()})
        w.fill(f, QString());
    EXPECT_TRUE(e.IsEmpty());

    // While CanEmpty is on, a fully empty control reads as NoValue and raises no box.
    const auto empty = e.DateTime();
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, TplDateEdit::NoValue());
    EXPECT_TRUE(w.boxes.empty());

    e.setCanEmpty(false);
    // With CanEmpty off, Date() runs the same check and fails with the all-empty message and its
    // single error bit.
    EXPECT_FALSE(e.Date().has_value());
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, QStringLiteral("入力欄が全て空白です．\u3000\u3000"));
    EXPECT_EQ(e.ErrorKinds(), derBit(TplDateEditError::derAllEmpty));

    // Without a message box the read still stops.
    e.setDisplayError(false);
    EXPECT_FALSE(e.Date().has_value());
    EXPECT_EQ(w.boxes.size(), 1u);
}

TEST(TplDateEdit, EraEntryAndDisplay)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    // 平成 2 entered is 1990.
    DateEditWindow::choose(e.GengoCombo(), kHeisei);
    // Year 2 of the chosen era is 1990. Date and Year answer in Western years, while GengoYear
    // keeps the typed 2.
    w.fill(e.YearEdit(), QStringLiteral("2"));
    w.fill(e.MonthEdit(), QStringLiteral("6"));
    w.fill(e.DayEdit(), QStringLiteral("1"));
    EXPECT_EQ(e.Date(), QDate(1990, 6, 1));
    EXPECT_EQ(e.Year(), 1990);
    EXPECT_EQ(e.GengoYear(), 2);

    struct Shown { QDate date; bool gengo; const char* era; const char* year; };
    // Era boundaries: 1989-01-07 is the last day of the earlier era (year 64) and 1989-01-08 the
    // first of the next (year 1). 2019-05-01 starts a new era, and 1873-01-01 shows as year 6.
    // With Gengo off the selector shows the Western entry and the full year.
    const Shown cases[] = {
        {QDate(1989, 1, 7), true, "昭和", "64"},
        {QDate(1989, 1, 8), true, "平成", "1"},
        {QDate(2019, 5, 1), true, "令和", "1"},
        {QDate(1873, 1, 1), true, "明治", "6"},
        {QDate(1989, 1, 7), false, "西暦", "1989"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        e.setGengo(c.gengo);
        ASSERT_TRUE(e.setDate(c.date));
        EXPECT_EQ(e.GengoCombo()->currentText(), QString::fromUtf8(c.era));
        EXPECT_EQ(e.YearEdit()->text(), QString::fromUtf8(c.year));
        EXPECT_EQ(e.MonthEdit()->text(), QString::number(c.date.month()));
        EXPECT_EQ(e.DayEdit()->text(), QString::number(c.date.day()));
        // GengoStr follows the date's own era even in the last case, where the selector shows
        // Western years.
        EXPECT_EQ(e.GengoStr(), zz::japaneseEras()[size_t(zz::eraIndexOf(c.date))].name);
    }

    // Switching eras on shows the same value again with its era.
    e.setGengo(true);
    EXPECT_EQ(e.GengoCombo()->currentText(), QStringLiteral("昭和"));
    EXPECT_EQ(e.YearEdit()->text(), QStringLiteral("64"));

    // Without the era selector years are Western and eras are off.
    e.setEditGengo(false);
    EXPECT_FALSE(e.Gengo());
    EXPECT_FALSE(e.GengoCombo()->isVisible());
    e.setDate(QDate(2001, 2, 3));
    EXPECT_EQ(e.YearEdit()->text(), QStringLiteral("2001"));
    EXPECT_EQ(e.GengoCombo()->currentIndex(), -1);

    // A value the fields cannot hold is reported and not stored.
    EXPECT_FALSE(e.setDateTime(QDateTime()));
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, QStringLiteral("正しくない日付時刻型の値がセットされました．\u3000\u3000"));
    // The error bit is set even though the invalid value never reached the fields.
    EXPECT_EQ(e.ErrorKinds(), derBit(TplDateEditError::derSetDateTimeError));
    EXPECT_EQ(e.StoredValue(), QDateTime(QDate(2001, 2, 3), QTime(0, 0)));

    // The no-value date leaves no earlier date in the fields.
    EXPECT_TRUE(e.setDateTime(TplDateEdit::NoValue()));
    EXPECT_TRUE(e.YearEdit()->text().isEmpty());
    EXPECT_TRUE(e.DayEdit()->text().isEmpty());
    EXPECT_TRUE(e.IsEmpty());
}

TEST(TplDateEdit, TwoDigitYearsTakeTheCurrentCentury)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    e.setGengo(false);
    e.setYeardigit(TplYeardigitSet::yddigit2);
    EXPECT_EQ(e.YearEdit()->maxLength(), 2);
    // century is the current year rounded down to hundreds; 2025 would give 2000, so a typed 5
    // becomes 2005 and is redisplayed zero-padded as 05.
    const int century = QDate::currentDate().year() / 100 * 100;
    DateEditWindow::choose(e.GengoCombo(), kWestern);
    w.fill(e.YearEdit(), QStringLiteral("5"));
    w.fill(e.MonthEdit(), QStringLiteral("3"));
    w.fill(e.DayEdit(), QStringLiteral("9"));
    EXPECT_EQ(e.Date(), QDate(century + 5, 3, 9));
    EXPECT_EQ(e.YearEdit()->text(), QStringLiteral("05"));
    // An era year is not shifted into the century.
    DateEditWindow::choose(e.GengoCombo(), kHeisei);
    w.fill(e.YearEdit(), QStringLiteral("2"));
    EXPECT_EQ(e.Year(), 1990);
}

TEST(TplDateEdit, EnterMovesOnShiftEnterBackAndOnlyDigitsGoIn)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    w.click(e.MonthEdit());
    // Shift+Return steps back from month to year and then to the era selector; plain Return steps
    // forward again.
    DateEditWindow::key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(DateEditWindow::focus(), e.YearEdit());
    DateEditWindow::key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(DateEditWindow::focus(), e.GengoCombo());
    DateEditWindow::key(Qt::Key_Return);
    EXPECT_EQ(DateEditWindow::focus(), e.YearEdit());
    // Only digits survive: the letter, the minus and the space are dropped, leaving 2015.
    DateEditWindow::type(QStringLiteral("2a0-1 5"));
    EXPECT_EQ(e.YearEdit()->text(), QStringLiteral("2015"));
    // The keypad Enter moves on just as Return does.
    DateEditWindow::key(Qt::Key_Enter);
    EXPECT_EQ(DateEditWindow::focus(), e.MonthEdit());
    // One Return moves from month to day; the next leaves the control and lands on the after edit.
    DateEditWindow::key(Qt::Key_Return);
    DateEditWindow::key(Qt::Key_Return);
    EXPECT_EQ(DateEditWindow::focus(), w.after);

    // Tab from outside enters at the first field; once inside every field is a stop.
    w.before->setFocus();
    DateEditWindow::key(Qt::Key_Tab);
    EXPECT_EQ(DateEditWindow::focus(), e.GengoCombo());
    DateEditWindow::key(Qt::Key_Tab);
    EXPECT_EQ(DateEditWindow::focus(), e.YearEdit());

    // Without EnterNext, Enter stays and is dropped.
    e.setEnterNext(false);
    DateEditWindow::key(Qt::Key_Return);
    EXPECT_EQ(DateEditWindow::focus(), e.YearEdit());

    // Letters reach no selector; Down opens the list.
    w.click(e.DayEdit());
    // Three Shift+Tabs from the day field reach the era selector, one field per press.
    DateEditWindow::key(Qt::Key_Tab, Qt::ShiftModifier);
    DateEditWindow::key(Qt::Key_Tab, Qt::ShiftModifier);
    DateEditWindow::key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(DateEditWindow::focus(), e.GengoCombo());
    // A typed letter selects nothing on the selector, which stays at -1, while Down opens its
    // popup.
    DateEditWindow::type(QStringLiteral("m"));
    EXPECT_EQ(e.GengoCombo()->currentIndex(), -1);
    DateEditWindow::key(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.GengoCombo()->view()->isVisible(); }));
}

TEST(TplDateEdit, FocusedFieldTakesTheFocusColourAndSelectsItsText)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    e.setDate(QDate(2015, 9, 23));
    w.click(e.MonthEdit());
    // The selection appears only after the click has been processed, so the test waits for it
    // rather than checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.MonthEdit()->hasSelectedText(); }));
    EXPECT_EQ(e.MonthEdit()->selectedText(), QStringLiteral("9"));
    // Only the focused field's Active Base colour becomes FocusedColor; the other fields keep
    // Color. The Tab below moves the colour along with the focus.
    EXPECT_EQ(e.MonthEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(e.YearEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_TRUE(e.Focused());
    DateEditWindow::key(Qt::Key_Tab);
    EXPECT_EQ(e.MonthEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(e.DayEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(0, 255, 255));

    e.setAutoSelect(false);
    w.click(e.YearEdit());
    QCoreApplication::processEvents();
    // With AutoSelect off, the click leaves no selection and the cursor at 0.
    EXPECT_FALSE(e.YearEdit()->hasSelectedText());
    EXPECT_EQ(e.YearEdit()->cursorPosition(), 0);

    e.setEnabled(false);
    // Disabling sets the fields' Disabled Base and Text roles to DisableColor and
    // DisableFontColor.
    EXPECT_EQ(e.YearEdit()->palette().color(QPalette::Disabled, QPalette::Base), QColor(128, 128, 128));
    EXPECT_EQ(e.YearEdit()->palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 255, 255));
}

TEST(TplDateEdit, ExitCheckShowsTheBoxAfterTheFocusHasMoved)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    e.setExitCheck(true);
    e.setGengo(false);
    DateEditWindow::choose(e.GengoCombo(), kWestern);
    w.fill(e.YearEdit(), QStringLiteral("2015"));
    w.fill(e.MonthEdit(), QStringLiteral("2"));
    w.fill(e.DayEdit(), QStringLiteral("30"));
    QSignalSpy exited(&e, &TplDateEdit::exited);
    // Tab out of the day field emits exited at once. The box comes only on a later turn of the
    // event loop, when the focus already sits on the after edit. Afterwards the focus returns to
    // the year field, the field tied to a date error.
    DateEditWindow::key(Qt::Key_Tab);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_TRUE(w.boxes.empty()); // not from inside the focus change
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.boxes.size() == 1u; }));
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, QStringLiteral("日付に変換できない値です.\u3000\u3000\u3000"));
    EXPECT_EQ(w.boxes[0].focusAtBox, w.after);
    EXPECT_EQ(DateEditWindow::focus(), e.YearEdit());

    // A valid entry leaves quietly.
    w.fill(e.DayEdit(), QStringLiteral("28"));
    DateEditWindow::key(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(e.StoredValue(), QDateTime(QDate(2015, 2, 28), QTime(0, 0)));
}

TEST(TplDateEdit, MidnightLeavesTheTimeFieldsAsTheyAre)
{
    DateEditWindow w;
    TplDateEdit& e = *w.edit;
    e.setEditStyle(TplDateEditStyle::desYearMonthDayHMS);
    e.setEditAmpm(true);
    e.setGengo(false);
    // 14:05:09 with AM/PM on shows the afternoon item and hour 2. Minutes and seconds appear
    // without leading zeros.
    e.setDateTime(QDateTime(QDate(2015, 9, 23), QTime(14, 5, 9)));
    EXPECT_EQ(e.AmpmCombo()->currentText(), QStringLiteral("午後"));
    EXPECT_EQ(e.HourEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(e.MinuteEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(e.SecondEdit()->text(), QStringLiteral("9"));

    e.SetEditEmpty();
    EXPECT_TRUE(e.IsEmpty());
    // A midnight time counts as no time: after SetEditEmpty, setting 00:00 fills the date fields
    // but leaves the hour and AM/PM empty.
    e.setDateTime(QDateTime(QDate(2015, 9, 24), QTime(0, 0)));
    EXPECT_EQ(e.DayEdit()->text(), QStringLiteral("24"));
    EXPECT_TRUE(e.HourEdit()->text().isEmpty());
    EXPECT_TRUE(e.AmpmCombo()->currentText().isEmpty());
}

TEST(TplDateEdit, Screenshots)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("date edit"));
    auto* layout = new QVBoxLayout(&window);
    auto* eras = new TplDateEdit(&window);
    auto* western = new TplDateEdit(&window);
    auto* yearMonth = new TplDateEdit(&window);
    auto* withTime = new TplDateEdit(&window);
    for (auto* e : {eras, western, yearMonth, withTime})
        layout->addWidget(e);
    western->setGengo(false);
    yearMonth->setEditStyle(TplDateEditStyle::desYearMonth);
    withTime->setEditStyle(TplDateEditStyle::desYearMonthDayHMS);
    withTime->setEditAmpm(true);
    eras->setDate(QDate(1989, 1, 7));
    western->setDate(QDate(2015, 9, 23));
    yearMonth->setDate(QDate(2019, 5, 1));
    withTime->setDateTime(QDateTime(QDate(2020, 12, 23), QTime(15, 30, 45)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Focusing one month field puts the focus colour into the saved picture.
    withTime->MonthEdit()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(eras->GengoCombo()->currentText(), QStringLiteral("昭和"));
    const QString path = QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/date-edit.png");
    // Writes the grab of the four controls under ZZ_BINARY_DIR. The save result and the era text
    // are the only checks made here.
    EXPECT_TRUE(window.grab().save(path));
}

TEST(TplDateEdit, TheRealBoxCarriesTheDialogCaption)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TplDateEdit(&window);
    layout->addWidget(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setCanEmpty(false);
    edit->setDialogCaption(QStringLiteral("期間"));
    QString title, text;
    // No hook is installed here, so a real modal QMessageBox opens inside DateTime(). This
    // zero-delay single shot runs from the box's own event loop, reads its title and text, and
    // clicks OK so that DateTime() can return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(edit->DateTime().has_value());
    EXPECT_EQ(title, QStringLiteral("期間"));
    EXPECT_EQ(text, QStringLiteral("入力欄が全て空白です．\u3000\u3000"));
}
