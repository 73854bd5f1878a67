/*
 * Names the holiday a date falls on. A table of rules, each with a month, a year range, an
 * optional weekday mask and a way of picking the day, is scanned in order, and the first match
 * names the day. Equinox days come from a linear formula whose base depends on the year band. From
 * kFirstSubstituteDay on, a Monday that is no holiday itself but follows one is named as a
 * substitute holiday.
 */
#include "core/calendar/HolidayChk.h"

#include <climits>
#include <iterator>

namespace {

enum class When {
    Day,              // the given day of the month
    NthMonday,        // the nth Monday of the month
    VernalEquinox,    // the March equinox day
    AutumnalEquinox,  // the September equinox day
    BeforeAutumnal,   // the day before the September equinox day
};

// Weekday masks, Monday first as QDate counts them (bit n is weekday n).
constexpr unsigned kAnyDay = 0;
constexpr unsigned kMon = 1u << 1, kTue = 1u << 2, kWed = 1u << 3, kThu = 1u << 4, kFri = 1u << 5,
                   kSat = 1u << 6;

struct HolidayRule {
    int month;
    When when;
    int value;        // day of month, or n of the nth Monday
    int fromYear;     // inclusive
    int toYear;       // inclusive
    unsigned weekdays;
    const char* name; // UTF-8
};

// Upper year bound of a rule that has no end, so the rule applies to every later year.
constexpr int kOpen = INT_MAX;

// Within one month the first matching rule names the day.
constexpr HolidayRule kRules[] = {
    {1, When::Day, 1, 1948, kOpen, kAnyDay, "元日"},
    {1, When::NthMonday, 2, 2000, kOpen, kAnyDay, "成人の日"},
    {1, When::Day, 15, 1948, 1999, kAnyDay, "成人の日"},
    {2, When::Day, 11, 1967, kOpen, kAnyDay, "建国記念の日"},
    {2, When::Day, 24, 1989, 1989, kAnyDay, "大喪の礼"},
    {3, When::VernalEquinox, 0, 1948, kOpen, kAnyDay, "春分の日"},
    {4, When::Day, 29, 1948, 1988, kAnyDay, "天皇誕生日"},
    {4, When::Day, 29, 1989, 2006, kAnyDay, "みどりの日"},
    {4, When::Day, 29, 2007, 9999, kAnyDay, "昭和の日"},
    {4, When::Day, 10, 1959, 1959, kAnyDay, "結婚の儀"},
    {5, When::Day, 3, 1948, kOpen, kAnyDay, "憲法記念日"},
    {5, When::Day, 4, 1986, 2006, kTue | kWed | kThu | kFri | kSat, "国民の休日"},
    {5, When::Day, 4, 2007, 9999, kAnyDay, "みどりの日"},
    {5, When::Day, 5, 1948, kOpen, kAnyDay, "こどもの日"},
    {5, When::Day, 6, 2007, kOpen, kTue | kWed, "振替休日"},
    {6, When::Day, 9, 1993, 1993, kAnyDay, "結婚の儀"},
    {7, When::NthMonday, 3, 2003, kOpen, kAnyDay, "海の日"},
    {7, When::Day, 20, 1996, 2002, kAnyDay, "海の日"},
    {9, When::AutumnalEquinox, 0, 1948, kOpen, kAnyDay, "秋分の日"},
    {9, When::NthMonday, 3, 2003, kOpen, kAnyDay, "敬老の日"},
    {9, When::Day, 15, 1966, 2002, kAnyDay, "敬老の日"},
    {9, When::BeforeAutumnal, 0, 2003, kOpen, kTue, "国民の休日"},
    {10, When::NthMonday, 2, 2000, kOpen, kAnyDay, "体育の日"},
    {10, When::Day, 10, 1966, 1999, kAnyDay, "体育の日"},
    {11, When::Day, 3, 1948, kOpen, kAnyDay, "文化の日"},
    {11, When::Day, 23, 1948, kOpen, kAnyDay, "勤労感謝の日"},
    {11, When::Day, 12, 1990, 1990, kAnyDay, "即位礼正殿の儀"},
    {12, When::Day, 23, 1989, kOpen, kAnyDay, "天皇誕生日"},
};

// Dates before this get no name, even where a rule's fromYear is earlier.
const QDate kFirstHolidayLawDay(1948, 7, 20);
// From this day on, a Monday after a holiday that is not a holiday itself gets the substitute
// name.
const QDate kFirstSubstituteDay(1973, 4, 12);
constexpr double kEquinoxStep = 0.242194;

// The year range is checked first, then the weekday mask, then the day test. For NthMonday, a
// Monday the 15th gives (15 - 1) / 7 + 1 = 3, the third Monday.
bool matches(const HolidayRule& r, const QDate& date)
{
    const int y = date.year(), d = date.day();
    if (y < r.fromYear || y > r.toYear)
        return false;
    // A rule with a mask matches only on weekdays whose bit it sets; kAnyDay, being 0, skips this
    // test.
    if (r.weekdays != kAnyDay && !(r.weekdays & (1u << date.dayOfWeek())))
        return false;
    switch (r.when) {
    case When::Day:
        return d == r.value;
    case When::NthMonday:
        return date.dayOfWeek() == Qt::Monday && (d - 1) / 7 + 1 == r.value;
    case When::VernalEquinox:
        return d == VernalEquinoxDay(y);
    case When::AutumnalEquinox:
        return d == AutumnalEquinoxDay(y);
    case When::BeforeAutumnal:
        return d == AutumnalEquinoxDay(y) - 1;
    }
    return false;
}

// base + step*(y-1980) - Int((y-leap)/4), every Int truncating toward zero
// (C++ integer division and the double-to-int conversion both do).
int equinox(int year, double base1948, double base1980, double base2100)
{
    // 99 is a day no month has, so equinox rules never match outside these years.
    if (year < 1948 || year > 2150)
        return 99;
    double base = base1980;
    int leapBase = 1980;
    // Example: the vernal equinox of 2024 is 20.8431 + 0.242194 * 44 - 44 / 4 = 20.499636,
    // truncated to 20.
    if (year <= 1979) {
        base = base1948;
        leapBase = 1983;
    } else if (year >= 2100) {
        base = base2100;
    }
    return int(base + kEquinoxStep * (year - 1980) - (year - leapBase) / 4);
}

} // namespace

int VernalEquinoxDay(int year)
{
    return equinox(year, 20.8357, 20.8431, 21.851);
}

int AutumnalEquinoxDay(int year)
{
    return equinox(year, 23.2588, 23.2488, 24.2488);
}

QString HolidayBaseName(const QDate& date)
{
    if (!date.isValid() || date < kFirstHolidayLawDay)
        return {};
    // Only rules of the date's month are tried, in table order, so a later rule for the same day
    // is never reached.
    for (const HolidayRule& r : kRules)
        if (r.month == date.month() && matches(r, date))
            return QString::fromUtf8(r.name);
    return {};
}

QString GetHolidayName(const QDate& date)
{
    QString name = HolidayBaseName(date);
    // Only the previous day's own holiday is checked. For example, a holiday on a Sunday makes the
    // following Monday a substitute day.
    if (name.isEmpty() && date.isValid() && date.dayOfWeek() == Qt::Monday && date >= kFirstSubstituteDay
        && !HolidayBaseName(date.addDays(-1)).isEmpty())
        name = QStringLiteral("振替休日");
    return name;
}
