/*
 * Answers era questions from one table built once as a function-local static: eraIndexOf finds the
 * era holding a date, eraYearOf counts the year within it, and eraIndexByName matches a name
 * exactly.
 */
#include "core/calendar/JapaneseEras.h"

namespace zz {

const std::vector<JapaneseEra>& japaneseEras()
{
    // Meiji counts from the proclamation of the era; every date the program
    // handles (1873 on) lies after it.
    static const std::vector<JapaneseEra> eras = {
        {QStringLiteral("明治"), QDate(1868, 10, 23)},
        {QStringLiteral("大正"), QDate(1912, 7, 30)},
        {QStringLiteral("昭和"), QDate(1926, 12, 25)},
        {QStringLiteral("平成"), QDate(1989, 1, 8)},
        {QStringLiteral("令和"), QDate(2019, 5, 1)},
    };
    return eras;
}

int eraIndexOf(const QDate& date)
{
    if (!date.isValid())
        return -1;
    const auto& eras = japaneseEras();
    // Scanning newest first returns the latest era begun on or before the date; 1989-01-07 misses
    // Heisei, which begins on 1989-01-08, and lands in Showa.
    for (int i = int(eras.size()) - 1; i >= 0; --i)
        if (date >= eras[size_t(i)].firstDay)
            return i;
    return -1;
}

int eraYearOf(const QDate& date)
{
    const int i = eraIndexOf(date);
    if (i < 0)
        return 0;
    // Era years turn over on 1 January: 2019-05-01 gives 1 and 2020-01-01 gives 2.
    return date.year() - japaneseEras()[size_t(i)].firstDay.year() + 1;
}

int eraIndexByName(const QString& name)
{
    const auto& eras = japaneseEras();
    for (size_t i = 0; i < eras.size(); ++i)
        if (eras[i].name == name)
            return int(i);
    return -1;
}

} // namespace zz
