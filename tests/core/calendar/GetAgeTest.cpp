// Age in years and months by the everyday and the legal count, and the era
// table behind era years.

#include "core/calendar/GetAge.h"
#include "core/calendar/JapaneseEras.h"

#include <gtest/gtest.h>

namespace {

struct AgeCase {
    QDate born, on;
    int ageType;
    bool ok;
    int years, months;
};

TEST(GetAge, EverydayAndLegalCounts)
{
    const AgeCase cases[] = {
        // The legal count reaches the age on the day before the birthday.
        {QDate(2000, 4, 1), QDate(2010, 3, 31), 1, true, 10, 0},
        {QDate(2000, 4, 1), QDate(2010, 3, 31), 0, true, 9, 11},
        {QDate(2000, 4, 1), QDate(2010, 4, 1), 0, true, 10, 0},
        {QDate(2000, 4, 2), QDate(2010, 3, 31), 1, true, 9, 11},
        // A month's last day stands for day 0 of the next month.
        {QDate(2000, 2, 29), QDate(2001, 2, 28), 1, true, 1, 0},
        {QDate(2000, 2, 29), QDate(2001, 2, 28), 0, true, 0, 11},
        {QDate(2000, 3, 31), QDate(2000, 4, 30), 1, true, 0, 1},
        {QDate(2000, 3, 31), QDate(2000, 4, 30), 0, true, 0, 0},
        // 31 December counts as day 0 of January of the next year.
        {QDate(2000, 1, 1), QDate(2010, 12, 31), 1, true, 11, 0},
        {QDate(2000, 1, 1), QDate(2010, 12, 31), 0, true, 10, 11},
        {QDate(2000, 1, 15), QDate(2010, 12, 31), 1, true, 10, 11},
        {QDate(1999, 12, 31), QDate(2000, 1, 30), 0, true, 0, 0},
        {QDate(2000, 5, 10), QDate(2000, 5, 10), 0, true, 0, 0},
        // Born after the day.
        {QDate(2010, 5, 1), QDate(2010, 4, 15), 0, false, 0, 0},
        {QDate(2010, 5, 2), QDate(2010, 4, 30), 1, false, 0, 0},
        // Legally the day before the birth already counts as age 0.
        {QDate(2010, 5, 1), QDate(2010, 4, 30), 1, true, 0, 0},
        {QDate(2011, 1, 1), QDate(2010, 12, 31), 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        int years = -1, months = -1;
        EXPECT_EQ(GetAge(c.born, c.on, c.ageType, years, months), c.ok)
            << c.born.toString(Qt::ISODate).toStdString() << " " << c.on.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(years, c.years) << c.born.toString(Qt::ISODate).toStdString() << " type " << c.ageType;
        EXPECT_EQ(months, c.months) << c.born.toString(Qt::ISODate).toStdString() << " type " << c.ageType;
    }
}

struct EraCase {
    QDate date;
    const char* era;
    int year;
};

TEST(JapaneseEras, EraAndEraYearByFirstDay)
{
    const EraCase cases[] = {
        {QDate(1873, 1, 1), "明治", 6},
        {QDate(1912, 7, 29), "明治", 45},
        {QDate(1912, 7, 30), "大正", 1},
        {QDate(1926, 12, 24), "大正", 15},
        {QDate(1926, 12, 25), "昭和", 1},
        {QDate(1989, 1, 7), "昭和", 64},
        {QDate(1989, 1, 8), "平成", 1},
        {QDate(1990, 6, 1), "平成", 2},
        {QDate(2019, 4, 30), "平成", 31},
        {QDate(2019, 5, 1), "令和", 1},
        {QDate(2087, 12, 31), "令和", 69},
    };
    for (const auto& c : cases) {
        const int i = zz::eraIndexOf(c.date);
        ASSERT_GE(i, 0) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(zz::japaneseEras()[size_t(i)].name, QString::fromUtf8(c.era));
        EXPECT_EQ(zz::eraYearOf(c.date), c.year) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(zz::eraIndexByName(QString::fromUtf8(c.era)), i);
    }
    EXPECT_EQ(zz::eraIndexOf(QDate(1868, 1, 1)), -1);
    EXPECT_EQ(zz::eraYearOf(QDate()), 0);
    EXPECT_EQ(zz::eraIndexByName(QStringLiteral("西暦")), -1);
}

} // namespace
