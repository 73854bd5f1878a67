#pragma once
// Runs the one query of a classification list and hands its rows over in
// order, with the list's log lines.

#include <QString>
#include <QStringList>

#include <functional>

namespace zz::db { class Connection; class RowSet; }

namespace zz {

class ClassificationLoader {
public:
    // Logs "<owner>.Create-ADODataSet[<table>]Open ERR!" when the query
    // fails, and "<owner>.Create-ADODataSet[<table>]Reading ERR!" when the
    // table is empty or a row lacks its code (the rows before it are kept).
    static bool load(db::Connection& db, const QString& owner, const QString& table,
                     const QString& sql, const QString& codeColumn,
                     const std::function<void(const db::RowSet& rows, int row)>& each);
};

} // namespace zz
