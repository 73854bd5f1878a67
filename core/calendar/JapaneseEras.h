#pragma once
// The Japanese eras from Meiji on, each from its first day. Dates are shown
// and entered with era years through this one table; a new era is one row.

#include <QDate>
#include <QString>

#include <vector>

namespace zz {

struct JapaneseEra {
    QString name;
    QDate firstDay;
};

// Oldest first.
const std::vector<JapaneseEra>& japaneseEras();

// The era holding the date; -1 before the first era or for an invalid date.
int eraIndexOf(const QDate& date);

// The year of the date within its era (1 in the era's first year); 0 when
// the date lies in no era.
int eraYearOf(const QDate& date);

// The era of that name; -1 when there is none.
int eraIndexByName(const QString& name);

} // namespace zz
