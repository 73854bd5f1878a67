#pragma once
// Writing the ingredient rows of one dish being edited into a table: the
// dish's keys first, then the row's columns, sort numbers 0, 1, 2 ... in list
// order. One statement text for every row and every kind, so the connection
// prepares it once.

#include "documents/RyDataRecord.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace zz::db {
class Connection;
}

namespace zz::IngredientRows {

using Keys = QList<QPair<QString, QVariant>>;

// Throws db::DbError when a row cannot be written.
void write(db::Connection& c, const QString& table, const Keys& keys, const RyDataList& rows);

} // namespace zz::IngredientRows
