#pragma once
// The SQL fragments a copied document carries on the program clipboard, built
// from one column list per kind so that sender and receiver cannot drift.
//
// A fragment is a select list with its FROM and WHERE, without the word
// SELECT: " T.a, T.b FROM T WHERE (T.key = 17)". A receiver writes
//   INSERT INTO Target (new key columns..., a, b) SELECT <new keys>, <fragment>
// so that the SELECT gives the new keys first and then the sender's columns.
// Only table names, column names and integer codes go into these texts.

#include <QString>
#include <QStringList>

namespace zz::PasteFragments {

// Dish info columns carried after the new keys (Ry_Lib and the dish tables of menus and days).
const QStringList& dishInfoColumns();
// Dish ingredient columns carried after the new dish key.
const QStringList& dishDataColumns();

// " T.c1, T.c2 FROM T WHERE (condition)"
QString selectFragment(const QString& table, const QStringList& columns, const QString& condition);
// "(T.col = code)"
QString keyCondition(const QString& table, const QString& column, qint64 code);

struct NewKey {
    QString column;
    QString literal; // an SQL literal: a code, a quoted date
};

// "INSERT INTO target (k1, k2, c1, c2) SELECT v1 AS k1, v2 AS k2, <fragment>"
QString insertSelect(const QString& target, const QList<NewKey>& keys, const QStringList& columns,
                     const QString& fragment);

} // namespace zz::PasteFragments
