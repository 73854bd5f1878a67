#pragma once
// Japanese national holidays from 20 July 1948, by the law as it stood from
// 2007 (later amendments are deliberately not applied). The rules live in one
// table in the source file, so a change of the law is one edit there.

#include <QDate>
#include <QString>

// The holiday name of the date, including the substitute holiday on a Monday
// after a Sunday holiday (from 12 April 1973); empty on other days.
QString GetHolidayName(const QDate& date);

// The holiday name by the fixed rules alone, without the Monday substitute.
QString HolidayBaseName(const QDate& date);

// Day of March (of September) of the equinox holiday; 99 outside 1948-2150.
int VernalEquinoxDay(int year);
int AutumnalEquinoxDay(int year);
