// National holidays: the fixed rules, the Monday substitute, the equinox
// formula and its limits.

#include "core/calendar/HolidayChk.h"

#include <gtest/gtest.h>

namespace {

struct HolidayCase {
    QDate date;
    const char* name; // UTF-8; "" for no holiday
};

TEST(HolidayChk, NamesOfDatesAcrossTheLawsChanges)
{
    const HolidayCase cases[] = {
        {QDate(1948, 7, 19), ""},
        {QDate(1948, 1, 1), ""},               // before the law took effect
        {QDate(1948, 11, 3), "文化の日"},
        {QDate(1949, 1, 1), "元日"},
        {QDate(1999, 1, 15), "成人の日"},
        {QDate(2000, 1, 15), ""},              // second Monday from 2000
        {QDate(2000, 1, 10), "成人の日"},
        {QDate(1966, 2, 11), ""},
        {QDate(1967, 2, 11), "建国記念の日"},
        {QDate(2020, 3, 20), "春分の日"},
        {QDate(1988, 4, 29), "天皇誕生日"},
        {QDate(1989, 4, 29), "みどりの日"},
        {QDate(2007, 4, 29), "昭和の日"},
        {QDate(2007, 5, 4), "みどりの日"},
        {QDate(1988, 5, 4), "国民の休日"},      // a Wednesday
        {QDate(1987, 5, 4), "振替休日"},        // Monday after Sunday 3 May
        {QDate(1985, 5, 4), ""},
        {QDate(2008, 5, 6), "振替休日"},        // Tuesday, 4 May a Sunday
        {QDate(2009, 5, 6), "振替休日"},        // Wednesday, 3 May a Sunday
        {QDate(2010, 5, 6), ""},
        {QDate(1995, 7, 20), ""},
        {QDate(1996, 7, 20), "海の日"},
        {QDate(2019, 7, 15), "海の日"},        // third Monday
        {QDate(2019, 8, 11), ""},               // no August holiday in this law
        {QDate(2015, 9, 21), "敬老の日"},
        {QDate(2015, 9, 22), "国民の休日"},
        {QDate(2015, 9, 23), "秋分の日"},
        {QDate(2020, 9, 22), "秋分の日"},
        {QDate(2002, 9, 15), "敬老の日"},
        {QDate(1999, 10, 10), "体育の日"},
        {QDate(2019, 10, 14), "体育の日"},
        {QDate(1948, 11, 23), "勤労感謝の日"},
        {QDate(1990, 11, 12), "即位礼正殿の儀"},
        {QDate(1991, 11, 12), ""},
        {QDate(1988, 12, 23), ""},
        {QDate(2019, 12, 23), "天皇誕生日"},
        {QDate(2020, 12, 23), "天皇誕生日"},
        {QDate(2020, 2, 23), ""},
        {QDate(1969, 11, 24), ""},              // before the substitute rule
        {QDate(1973, 4, 30), "振替休日"},       // first Monday under it
        {QDate(2019, 5, 6), "振替休日"},        // 5 May 2019 was a Sunday
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHolidayName(c.date), QString::fromUtf8(c.name)) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(HolidayChk, BaseNameLeavesOutTheMondaySubstitute)
{
    EXPECT_EQ(HolidayBaseName(QDate(1987, 5, 4)), QString());
    EXPECT_EQ(HolidayBaseName(QDate(1973, 4, 30)), QString());
    EXPECT_EQ(HolidayBaseName(QDate(1973, 4, 29)), QStringLiteral("天皇誕生日"));
    // The May 6 substitute is a fixed rule of its own.
    EXPECT_EQ(HolidayBaseName(QDate(2008, 5, 6)), QStringLiteral("振替休日"));
}

TEST(HolidayChk, CeremonyDaysHaveNamesOfNoPerson)
{
    for (const QDate d : {QDate(1959, 4, 10), QDate(1989, 2, 24), QDate(1993, 6, 9)}) {
        const QString name = GetHolidayName(d);
        EXPECT_FALSE(name.isEmpty()) << d.toString(Qt::ISODate).toStdString();
        for (const char* person : {"明仁", "徳仁", "昭和天皇", "裕仁", "親王"})
            EXPECT_FALSE(name.contains(QString::fromUtf8(person))) << name.toStdString();
        EXPECT_TRUE(GetHolidayName(d.addYears(1)).isEmpty());
    }
}

TEST(HolidayChk, SubstituteRuleStartsOn12April1973)
{
    // 11 February 1973 was a Sunday: the Monday after is no holiday yet.
    ASSERT_EQ(QDate(1973, 2, 11).dayOfWeek(), Qt::Sunday);
    EXPECT_TRUE(GetHolidayName(QDate(1973, 2, 12)).isEmpty());
    ASSERT_EQ(QDate(1973, 9, 23).dayOfWeek(), Qt::Sunday);
    EXPECT_EQ(GetHolidayName(QDate(1973, 9, 24)), QStringLiteral("振替休日"));
}

struct EquinoxCase {
    int year;
    int vernal;
    int autumnal;
};

TEST(HolidayChk, EquinoxDaysTruncateTowardZero)
{
    const EquinoxCase cases[] = {
        // Before 1980 the leap term is negative; rounding it down instead
        // would give 22 March 1948 and 24 September 1950.
        {1948, 21, 23},
        {1950, 21, 23},
        {1979, 21, 24},
        {1980, 20, 23},
        {2015, 21, 23},
        {2020, 20, 22},
        {2099, 20, 23},
        {2100, 20, 23},
        {2150, 21, 23},
        {1947, 99, 99},
        {2151, 99, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VernalEquinoxDay(c.year), c.vernal) << c.year;
        EXPECT_EQ(AutumnalEquinoxDay(c.year), c.autumnal) << c.year;
    }
}

} // namespace
