/*
 * Subtracts the dates field by field, borrowing a month when the birth day is not yet reached and
 * a year when the months go negative.
 */
#include "core/calendar/GetAge.h"

bool GetAge(const QDate& date1, const QDate& date2, int ageType, int& gAge, int& gMonth)
{
    const int y1 = date1.year(), m1 = date1.month(), d1 = date1.day();
    int y2 = date2.year(), m2 = date2.month(), d2 = date2.day();
    if (ageType == 0) {
        if (d1 > d2)
            --m2;
    } else {
        if (d2 == date2.daysInMonth()) {
            d2 = 0;
            if (++m2 > 12) {
                m2 = 1;
                ++y2;
            }
        }
        // Legal count: born on the 20th, a month is reached on the 19th, since 20 > 19 + 1 fails.
        if (d1 > d2 + 1)
            --m2;
    }
    gMonth = m2 - m1;
    gAge = y2 - y1;
    if (gMonth >= -12 && gMonth <= -1) {
        --gAge;
        gMonth += 12;
    }
    if (gAge < 0) {
        gAge = 0;
        gMonth = 0;
        return false;
    }
    return true;
}
