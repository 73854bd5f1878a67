#pragma once
// Every table of a data file, each row with each value as SQL quotes it (its
// storage class shows), sorted: two files compared row for row.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <map>

namespace zztest {

inline std::map<QString, QStringList> dumpTables(const QString& path)
{
    std::map<QString, QStringList> out;
    auto con = zz::db::ConnectionFactory::openPlain(path, true);
    const zz::db::RowSet tables =
        con->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (int t = 0; t < tables.count(); ++t) {
        const QString table = tables.value(t, 0).toString();
        const zz::db::RowSet cols = con->query(QStringLiteral("PRAGMA table_info(%1)").arg(zz::db::quoteIdent(table)));
        QStringList quoted;
        for (int c = 0; c < cols.count(); ++c)
            quoted << QStringLiteral("quote(%1)").arg(zz::db::quoteIdent(cols.toText(c, QStringLiteral("name"))));
        const zz::db::RowSet rows =
            con->query(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(" || '|' || ")),
                                                                zz::db::quoteIdent(table)));
        QStringList lines;
        for (int r = 0; r < rows.count(); ++r)
            lines << rows.value(r, 0).toString();
        lines.sort();
        out[table] = lines;
    }
    return out;
}

} // namespace zztest
