/*
 * Builds the text pieces of clipboard SQL: fixed column lists for dish info and ingredients, a
 * qualified select list with its FROM and WHERE, a key test on an integer code, and an INSERT ...
 * SELECT that puts literal new keys before the carried columns.
 */
#include "documents/PasteFragments.h"

#include "platform/db/Database.h"

namespace zz::PasteFragments {

const QStringList& dishInfoColumns()
{
    static const QStringList c = {"Name", "Ninzu", "Rymemo"};
    return c;
}

const QStringList& dishDataColumns()
{
    static const QStringList c = {"Z_Code", "PecNo", "sort_no", "Syoumi", "Junbi", "Tanni"};
    return c;
}

QString selectFragment(const QString& table, const QStringList& columns, const QString& condition)
{
    QStringList qualified;
    qualified.reserve(columns.size());
    for (const QString& col : columns)
        qualified << table + QLatin1Char('.') + col;
    return QLatin1Char(' ') + qualified.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
           QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
}

QString keyCondition(const QString& table, const QString& column, qint64 code)
{
    // The code is written through db::sqlInt, so the condition holds a number literal rather than
    // a parameter.
    return QStringLiteral("(%1.%2 = %3)").arg(table, column, db::sqlInt(code));
}

QString insertSelect(const QString& target, const QList<NewKey>& keys, const QStringList& columns,
                     const QString& fragment)
{
    QStringList names;
    QStringList values;
    for (const NewKey& k : keys) {
        names << k.column;
        values << k.literal + QStringLiteral(" AS ") + k.column;
    }
    names << columns;
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3,%4")
        .arg(target, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), fragment);
}

} // namespace zz::PasteFragments
