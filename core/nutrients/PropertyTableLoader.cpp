/*
 * Reads one property table and hands each row, as a PropertyRow, to a callback. It first queries
 * the whole table and fails, with a log line, if the query throws, returns no rows or lacks a
 * required column. Rows are then ordered by Jun when that column exists. Visible flags from an
 * optional settings table override the table's own, matched on Col without regard to case. It
 * returns true once every row has gone to the callback.
 */
#include "core/nutrients/PropertyTableLoader.h"

#include "core/messages/KTErr.h"
#include "platform/db/Database.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zz {

bool PropertyTableLoader::load(db::Connection& db, const QString& owner, const QString& table,
                               const QString& settingsTable, const QStringList& extraColumns,
                               const RowHandler& each)
{
    // The base columns plus the caller's extras must all be present; one missing column aborts
    // before any callback runs.
    QStringList columns{QStringLiteral("Col"),    QStringLiteral("Name"),   QStringLiteral("Format"),
                        QStringLiteral("PName1"), QStringLiteral("PName2"), QStringLiteral("PName3"),
                        QStringLiteral("PTanni"), QStringLiteral("Digit"),  QStringLiteral("Visible")};
    columns += extraColumns;
    // For owner "TFoo" and table "np" the prefix is "TFoo.Create-ADODataSet[np]", followed by
    // "Open ERR!" or "Reading ERR!".
    const QString prefix = owner + QStringLiteral(".Create-ADODataSet[") + table + QLatin1Char(']');
    db::RowSet rows;
    try {
        rows = db.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(table));
    } catch (const std::exception&) {
        KTErr_Write(prefix + QStringLiteral("Open ERR!"));
        return false;
    }
    if (rows.isEmpty()) {
        // Nothing works without the properties: say so in the log.
        KTErr_Write(prefix + QStringLiteral("Reading ERR!"));
        return false;
    }
    for (const QString& c : columns) {
        if (rows.columnIndex(c) < 0) {
            KTErr_Write(prefix + QStringLiteral("Open ERR!"));
            return false;
        }
    }

    // Row indexes are sorted, not the rows themselves. The stable sort keeps table order for equal
    // Jun values: Jun 2, 1, 2 gives rows 1, 0, 2.
    std::vector<int> order(size_t(rows.count()));
    std::iota(order.begin(), order.end(), 0);
    if (rows.columnIndex(QStringLiteral("Jun")) >= 0) {
        std::stable_sort(order.begin(), order.end(), [&rows](int x, int y) {
            return rows.toDouble(x, QStringLiteral("Jun")) < rows.toDouble(y, QStringLiteral("Jun"));
        });
    }

    QHash<QString, bool> visible;
    // The settings table is optional; when it is absent or its query throws, each row's own
    // Visible flag is used.
    if (!settingsTable.isEmpty() && db.tableExists(settingsTable)) {
        try {
            const db::RowSet s = db.query(QStringLiteral("SELECT Col, Visible FROM ")
                                          + db::quoteIdent(settingsTable));
            for (int i = 0; i < s.count(); ++i) {
                // Keys are lower-cased and the first row for a key wins. Rows with a null Visible
                // are skipped, so the table's own flag applies to them.
                const QString key = s.toText(i, QStringLiteral("Col")).toLower();
                if (!s.isNull(i, QStringLiteral("Visible")) && !visible.contains(key))
                    visible.insert(key, s.toBool(i, QStringLiteral("Visible")));
            }
        } catch (const std::exception&) {
            // The table's own flags stand in.
            KTErr_Write(owner + QStringLiteral(".Create-ADODataSet[") + settingsTable
                       + QStringLiteral("]Open ERR!"));
        }
    }

    for (int r : order) {
        PropertyRow p;
        p.FieldName = rows.toText(r, QStringLiteral("Col"));
        p.Name = rows.toText(r, QStringLiteral("Name"));
        p.Format = rows.toText(r, QStringLiteral("Format"));
        p.PName1 = rows.toText(r, QStringLiteral("PName1"));
        p.PName2 = rows.toText(r, QStringLiteral("PName2"));
        p.PName3 = rows.toText(r, QStringLiteral("PName3"));
        p.PTanni = rows.toText(r, QStringLiteral("PTanni"));
        p.Digit = qint32(rows.toInt(r, QStringLiteral("Digit")));
        // The lookup lower-cases the column too, so a settings row "ENE" matches column "Ene".
        const auto it = visible.constFind(p.FieldName.toLower());
        p.Visible = it != visible.constEnd() ? *it : rows.toBool(r, QStringLiteral("Visible"));
        // The callback also gets the row set and row index, so it can read the caller's extra
        // columns itself.
        each(p, rows, r);
    }
    return true;
}

} // namespace zz
