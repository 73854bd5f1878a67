#pragma once
// NULL-safe conversions of stored values, shared by RowSet and TableDataset.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zz::db::detail {

bool isNullValue(const QVariant& v);
qint64 toInt(const QVariant& v);       // NULL -> 0; REAL rounds half away from zero
double toDouble(const QVariant& v);    // NULL -> 0.0
QString toText(const QVariant& v);     // NULL -> ""
bool toBool(const QVariant& v);        // non-zero is true; NULL -> false
QDate toDate(const QVariant& v);       // 'YYYY-MM-DD[ HH:MM:SS]'; NULL -> invalid
QDateTime toDateTime(const QVariant& v);
// Value equality as a lookup sees it: numbers by value, text without case.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace zz::db::detail
