#pragma once
// A row a restore refuses, in the user's words: which food, dish, menu,
// diary or person it belongs to, the box its value is typed in and the
// value ("食品 01001 アマランサス 玄穀の重量変化率: 5").

#include <QString>
#include <QVariant>

namespace zz::db {
class Connection;
}

namespace zz::backup {

// The box a column of the program's data files is typed in ("Wca": 重量変化率);
// a nutrient by its property's name where con's file holds the property table.
QString boxOfColumn(zz::db::Connection& con, const QString& column);

// The row rowid of table in con's file named as its window shows it, then
// the box and the value as held.
QString refusedRowText(zz::db::Connection& con, const QString& table, const QString& column, const QVariant& rowid,
                       const QString& value);

} // namespace zz::backup
