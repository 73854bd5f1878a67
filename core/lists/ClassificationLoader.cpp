/*
 * Runs one classification query and passes the rows to the callback in order, stopping at the
 * first row whose code column is NULL. Each failure writes one error-log line and returns false.
 */
#include "core/lists/ClassificationLoader.h"

#include "core/messages/KTErr.h"
#include "platform/db/Database.h"

namespace zz {

bool ClassificationLoader::load(db::Connection& db, const QString& owner, const QString& table,
                                const QString& sql, const QString& codeColumn,
                                const std::function<void(const db::RowSet& rows, int row)>& each)
{
    const QString prefix = owner + QStringLiteral(".Create-ADODataSet[") + table + QLatin1Char(']');
    db::RowSet rows;
    try {
        // Only exceptions derived from std::exception are caught here; the callback runs outside
        // this try.
        rows = db.query(sql);
    } catch (const std::exception&) {
        KTErr_Write(prefix + QStringLiteral("Open ERR!"));
        return false;
    }
    if (rows.isEmpty()) {
        // Reports then show no group rows; the log tells why.
        KTErr_Write(prefix + QStringLiteral("Reading ERR!"));
        return false;
    }
    for (int r = 0; r < rows.count(); ++r) {
        if (rows.isNull(r, codeColumn)) {
            KTErr_Write(prefix + QStringLiteral("Reading ERR!"));
            return false;
        }
        each(rows, r);
    }
    return true;
}

} // namespace zz
