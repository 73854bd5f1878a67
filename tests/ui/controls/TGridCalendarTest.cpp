// The month calendar: week layout, date setters and moves with their events,
// year limits, clicks, and its drawing with holidays and days with data.

#include "core/calendar/HolidayChk.h"
#include "ui/controls/TGridCalendar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {

// A calendar shown on September 2015 (starts on a Tuesday).
struct CalendarWindow {
    // All the tests in this file, except the first, use September 2015, whose first day falls in
    // column 2 when weeks start on Sunday.
    TGridCalendar cal;
    CalendarWindow(const QDate& date = QDate(2015, 9, 10))
    {
        cal.setCalendarDate(date);
        cal.show();
        // The calendar is exposed before any click, so CellRect matches the geometry that is
        // actually painted.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&cal));
    }
    void clickCell(int col, int row)
    {
        // Clicks the centre of the cell, away from the grid lines.
        QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.CellRect(col, row).center());
    }
};

QDate ymd(int y, int m, int d) { return QDate(y, m, d); }

} // namespace

TEST(TGridCalendar, NewCalendarShowsTodayInJapanese)
{
    TGridCalendar cal;
    EXPECT_EQ(cal.CalendarDate(), QDate::currentDate());
    EXPECT_TRUE(cal.UseCurrentDate());
    EXPECT_EQ(cal.size(), QSize(225, 225));
    EXPECT_EQ(cal.DefaultColWidth(), 30);
    EXPECT_EQ(cal.DefaultRowHeight(), 30);
    EXPECT_FALSE(cal.AutoResize());
    EXPECT_EQ(cal.CellAlign(), TCellAlign::caCenter);
    EXPECT_EQ(cal.CellValign(), TCellValign::cvCenter);
    EXPECT_EQ(cal.SelectedStyle(), TSelectedStyle::stFill);
    EXPECT_EQ(cal.HolidayColor(), QColor(255, 0, 0));
    EXPECT_EQ(cal.SundayColor(), QColor(255, 0, 0));
    EXPECT_EQ(cal.SaturdayColor(), QColor(0, 0, 255));
    EXPECT_EQ(cal.HaveDataColor(), QColor(166, 202, 240));
    EXPECT_EQ(cal.MaxYear(), 0);
    EXPECT_EQ(cal.MinYear(), 0);
    EXPECT_FALSE(cal.ReadOnly());
    EXPECT_EQ(cal.StartOfWeek(), 0);
    // Row 0 holds the day names, starting with Sunday when StartOfWeek is 0.
    const QStringList japanese{"日", "月", "火", "水", "木", "金", "土"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(cal.GetCellText(c, 0), japanese[c]);
    cal.setDayName(TDayNames::dnEnglish);
    // With English names and weeks starting on Monday, Monday moves to column 0 and Sunday to
    // column 6.
    cal.setStartOfWeek(1);
    EXPECT_EQ(cal.GetCellText(0, 0), QStringLiteral("Mon"));
    EXPECT_EQ(cal.GetCellText(6, 0), QStringLiteral("Sun"));
}

TEST(TGridCalendar, MonthOffsetPlacesTheFirstDay)
{
    struct Case { QDate month; int startOfWeek; int offset; int col1; int row1; };
    // offset is 1 minus the column of the 1st, so day d is at index d - offset, counting cells
    // from row 1. For example, September 2015 has offset -1, so the 1st is at index 2, which is
    // column 2 of row 1.
    const Case cases[] = {
        {ymd(2015, 2, 1), 0, 1, 0, 1},    // starts on a Sunday
        {ymd(2015, 8, 1), 0, -5, 6, 1},   // starts on a Saturday
        {ymd(2015, 9, 1), 0, -1, 2, 1},   // a Tuesday
        {ymd(2015, 6, 1), 1, 1, 0, 1},    // a Monday, weeks from Monday
        {ymd(2015, 2, 1), 1, -5, 6, 1},   // a Sunday, weeks from Monday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString());
        TGridCalendar cal;
        cal.setStartOfWeek(c.startOfWeek);
        cal.setCalendarDate(c.month);
        EXPECT_EQ(cal.MonthOffset(), c.offset);
        EXPECT_EQ(cal.GetCellText(c.col1, c.row1), QStringLiteral("1"));
        // The selection follows the date, here the 1st.
        EXPECT_EQ(cal.Col(), c.col1);
        EXPECT_EQ(cal.Row(), c.row1);
        const int last = TGridCalendar::DaysPerMonth(c.month.year(), c.month.month());
        // For September 2015 the last day is at index 30 - (-1) = 31, which is column 3 of row 5.
        // The cell after it must be empty.
        const int index = last - c.offset;
        EXPECT_EQ(cal.GetCellText(index % 7, index / 7 + 1), QString::number(last));
        EXPECT_TRUE(cal.GetCellText((index + 1) % 7, (index + 1) / 7 + 1).isEmpty());
    }
}

TEST(TGridCalendar, DatePartSettersIgnoreOrCut)
{
    struct Case { const char* what; QDate start; int part; int value; QDate result; int dateEvents; int changeEvents; };
    // part 0 is the day, 1 the month and 2 the year. A day or month outside the allowed range is
    // ignored without events. A changed day emits only changeDate. A changed month or year emits
    // changed, and cuts the day to the last day of the new month.
    const Case cases[] = {
        {"day 31 in April", ymd(2015, 4, 10), 0, 31, ymd(2015, 4, 10), 0, 0},
        {"day 0", ymd(2015, 4, 10), 0, 0, ymd(2015, 4, 10), 0, 0},
        {"same day", ymd(2015, 4, 10), 0, 10, ymd(2015, 4, 10), 0, 0},
        {"day 30 in April", ymd(2015, 4, 10), 0, 30, ymd(2015, 4, 30), 1, 0},
        {"February on 31 March, leap", ymd(2020, 3, 31), 1, 2, ymd(2020, 2, 29), 0, 1},
        {"February on 31 March", ymd(2021, 3, 31), 1, 2, ymd(2021, 2, 28), 0, 1},
        {"month 13", ymd(2021, 3, 31), 1, 13, ymd(2021, 3, 31), 0, 0},
        {"year on 29 February", ymd(2020, 2, 29), 2, 2019, ymd(2019, 2, 28), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridCalendar cal;
        cal.setCalendarDate(c.start);
        QSignalSpy dates(&cal, &TGridCalendar::changeDate);
        QSignalSpy changes(&cal, &TGridCalendar::changed);
        cal.setDatePart(c.part, c.value);
        EXPECT_EQ(cal.CalendarDate(), c.result);
        EXPECT_EQ(dates.count(), c.dateEvents);
        EXPECT_EQ(changes.count(), c.changeEvents);
        // UseCurrentDate stays on only when the call changed nothing.
        EXPECT_EQ(cal.UseCurrentDate(), c.dateEvents + c.changeEvents == 0);
    }
}

TEST(TGridCalendar, NextYearOn29February)
{
    TGridCalendar cal;
    cal.setCalendarDate(ymd(2020, 2, 29));
    std::vector<QString> events;
    QObject::connect(&cal, &TGridCalendar::changeDate, [&](int y, int m, int d) {
        events.push_back(QStringLiteral("date %1-%2-%3").arg(y).arg(m).arg(d));
    });
    QObject::connect(&cal, &TGridCalendar::changed, [&] {
        events.push_back(QStringLiteral("change ") + cal.CalendarDate().toString(Qt::ISODate));
    });
    cal.NextYear();
    EXPECT_EQ(cal.CalendarDate(), ymd(2021, 2, 28));
    // The day is cut first, while the year is still 2020, and changeDate reports that date. Then
    // changed is emitted with the date already in 2021.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("date 2020-2-28"), QStringLiteral("change 2021-02-28")}));

    cal.setCalendarDate(ymd(2020, 2, 29));
    cal.PrevYear();
    EXPECT_EQ(cal.CalendarDate(), ymd(2019, 2, 28));
}

TEST(TGridCalendar, YearLimitsStopOnlyTheMoveOutOfTheLimitYear)
{
    struct Case { const char* what; int minYear; int maxYear; QDate start; bool next; QDate result; };
    // A limit of 0 means no limit. A limit stops only a move that would leave the limit year;
    // other moves, including those into the year from outside, go ahead.
    const Case cases[] = {
        {"next out of MaxYear", 0, 2020, ymd(2020, 12, 15), true, ymd(2020, 12, 15)},
        {"prev in January of MaxYear", 0, 2020, ymd(2020, 1, 15), false, ymd(2019, 12, 15)},
        {"next inside MaxYear", 0, 2020, ymd(2020, 1, 31), true, ymd(2020, 2, 29)},
        {"prev out of MinYear", 2020, 0, ymd(2020, 1, 15), false, ymd(2020, 1, 15)},
        {"next in December of MinYear", 2020, 0, ymd(2020, 12, 31), true, ymd(2021, 1, 31)},
        {"no limits", 0, 0, ymd(2020, 12, 31), true, ymd(2021, 1, 31)},
        {"prev cuts the day", 0, 0, ymd(2021, 3, 31), false, ymd(2021, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridCalendar cal;
        cal.setCalendarDate(c.start);
        cal.setMinYear(c.minYear);
        cal.setMaxYear(c.maxYear);
        QSignalSpy changes(&cal, &TGridCalendar::changed);
        // Moves one month forward or back, depending on the case.
        c.next ? cal.NextMonth() : cal.PrevMonth();
        EXPECT_EQ(cal.CalendarDate(), c.result);
        // changed is emitted exactly when the date moved.
        EXPECT_EQ(changes.count(), c.result == c.start ? 0 : 1);
    }

    // Setting a limit below the shown year moves the year to it.
    TGridCalendar cal;
    cal.setCalendarDate(ymd(2022, 5, 5));
    // Lowering the maximum below the shown year moves the date to the limit and keeps the month
    // and day.
    cal.setMaxYear(2020);
    EXPECT_EQ(cal.CalendarDate(), ymd(2020, 5, 5));
    cal.NextYear();
    EXPECT_EQ(cal.Year(), 2020);
    // Raising the minimum above the shown year moves it up, although 2021 is above the maximum of
    // 2020.
    cal.setMinYear(2021);
    EXPECT_EQ(cal.Year(), 2021);
}

TEST(TGridCalendar, ClicksChooseOnlyDayCells)
{
    CalendarWindow w; // September 2015: the 1st is in column 2
    QSignalSpy dates(&w.cal, &TGridCalendar::changeDate);
    QSignalSpy clicks(&w.cal, &TGridCalendar::clicked);

    // Empty cells and title cells neither change the date nor emit any event.
    w.clickCell(0, 1); // empty, before the 1st
    w.clickCell(3, 0); // title
    w.clickCell(6, 6); // empty, after the 30th
    EXPECT_EQ(w.cal.CalendarDate(), ymd(2015, 9, 10));
    EXPECT_EQ(dates.count(), 0);
    EXPECT_EQ(clicks.count(), 0);

    w.clickCell(3, 4); // 3 + (-1) + 21 = 23
    EXPECT_EQ(w.cal.CalendarDate(), ymd(2015, 9, 23));
    ASSERT_EQ(dates.count(), 1);
    EXPECT_EQ(dates.at(0), (QList<QVariant>{2015, 9, 23}));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(w.cal.Col(), 3);
    EXPECT_EQ(w.cal.Row(), 4);

    // The keyboard moves the selection the same way, never onto an empty cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.cal.Day(), 24);
    w.clickCell(2, 1);
    // The cell left of the 1st is empty, so Left keeps the 1st selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w.cal.Day(), 1);

    // In read-only mode, neither the click on a day cell nor the Down key changes the selected
    // day.
    w.cal.setReadOnly(true);
    w.clickCell(4, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w.cal.Day(), 1);
    // The calendar itself still moves.
    w.cal.setDay(17);
    EXPECT_EQ(w.cal.Row(), 3);
}

TEST(TGridCalendar, AutoResizeFitsTheCellsToTheControl)
{
    TGridCalendar cal;
    cal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    cal.resize(354, 284);
    cal.setAutoResize(true);
    // Seven columns and seven rows (the title row and six weeks) share the control's size after
    // the subtraction shown, rounded down.
    EXPECT_EQ(cal.DefaultColWidth(), (354 - 4 - 6) / 7);
    EXPECT_EQ(cal.DefaultRowHeight(), (284 - 4 - 6) / 7);
    // A later resize recomputes the sizes while AutoResize is on.
    cal.resize(200, 200);
    EXPECT_EQ(cal.DefaultColWidth(), (200 - 4 - 6) / 7);
}

TEST(TGridCalendar, DrawsHolidaysWeekendsAndDaysWithData)
{
    CalendarWindow w(ymd(2015, 9, 10));
    // A font that can show the Japanese day names.
    w.cal.setFont(QFont(QStringLiteral("IPAGothic"), 10));
    w.cal.resize(300, 260);
    w.cal.setAutoResize(true);
    const std::set<int> withData{3, 14, 23};
    // A day counts as a holiday when the holiday table gives it a name.
    w.cal.setOnCheckHoliday([](int y, int m, int d) { return !GetHolidayName(QDate(y, m, d)).isEmpty(); });
    w.cal.setOnCheckHaveData([&](int y, int m, int d) {
        return y == 2015 && m == 9 && withData.count(d) > 0;
    });
    std::vector<int> drawnAfter;
    // Records each cell drawn with the selected state, as col + 10 * row.
    w.cal.setOnDrawCell([&](QPainter&, int col, int row, const QRect&, unsigned state) {
        if (state & TGridCalendar::gdSelected)
            drawnAfter.push_back(col + 10 * row);
    });
    const QImage img = w.cal.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The image is saved next to the test binaries, so it can be inspected after a failed check.
    EXPECT_TRUE(img.save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/calendar-2015-09.png")));
    EXPECT_FALSE(drawnAfter.empty());

    auto cellOf = [&](int day) {
        // Maps a day to its cell in the same way as in MonthOffsetPlacesTheFirstDay.
        const int i = day - w.cal.MonthOffset();
        return w.cal.CellRect(i % 7, i / 7 + 1);
    };
    auto hasInk = [&](const QRect& r, const QColor& colour) {
        // Scans the inside of the cell, keeping 2 pixels from the borders, for any pixel within 40
        // of the colour on each channel. This way, anti-aliased text still counts.
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 2; x < r.right() - 1; ++x) {
                const QColor p(img.pixel(x, y));
                if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40
                    && std::abs(p.blue() - colour.blue()) < 40)
                    return true;
            }
        return false;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
    // Days with data: their background (the selected 10th aside).
    for (int d : withData)
        EXPECT_EQ(QColor(img.pixel(cellOf(d).topLeft() + QPoint(1, 1))), QColor(166, 202, 240)) << d;
    // The 4th has no data and keeps a white background.
    EXPECT_EQ(QColor(img.pixel(cellOf(4).topLeft() + QPoint(1, 1))), QColor(255, 255, 255));
    // Holidays 21, 22, 23 and Sunday the 6th in red; Saturday the 5th in blue; a weekday in black.
    for (int d : {6, 21, 22, 23})
        EXPECT_TRUE(hasInk(cellOf(d), red)) << d;
    EXPECT_FALSE(hasInk(cellOf(24), red));
    EXPECT_TRUE(hasInk(cellOf(5), blue));
    EXPECT_TRUE(hasInk(cellOf(24), black));
    // Title row: Sunday red, Saturday blue.
    EXPECT_TRUE(hasInk(w.cal.CellRect(0, 0), red));
    EXPECT_TRUE(hasInk(w.cal.CellRect(6, 0), blue));
    // The selected day is filled with the highlight colour.
    EXPECT_EQ(QColor(img.pixel(cellOf(10).topLeft() + QPoint(1, 1))), w.cal.SelectedBGColor());
}
