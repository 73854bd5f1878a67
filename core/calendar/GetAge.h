#pragma once
// Age in whole years and months on a day, by the everyday count or by the
// legal count (the age is reached on the day before the birthday).

#include <QDate>

// The age on date2 of someone born on date1. ageType 0 counts a month once
// its day is reached; any other value counts legally, a month's last day
// standing for day 0 of the next month. A birth after date2 gives 0 and 0 and
// returns false.
bool GetAge(const QDate& date1, const QDate& date2, int ageType, int& gAge, int& gMonth);
