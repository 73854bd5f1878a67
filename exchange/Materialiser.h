#pragma once
// The import database: a SQLite file in the data directory holding copies of
// the foreign tables an import reads, each under its link name, with the
// foreign column names and types kept (INTEGER, REAL, TEXT, BOOLEAN 0/1,
// DATETIME as 'YYYY-MM-DD HH:MM:SS', BLOB left empty). It is made anew for
// every import, so a second import in one run never reads the first one's
// tables. The import attaches it to the shared connection as "imp" before its
// transaction and detaches it after the commit or rollback.
//
// A failed fill leaves the import database empty and writes one line to the
// error log.

#include "exchange/ForeignDatabase.h"
#include "platform/DataFolder.h"

#include <QString>

#include <map>
#include <memory>

namespace zz::db {
class Connection;
}

namespace zz {

class Materialiser {
public:
    static constexpr const char* kSchema = "imp";

    // The import database in the given folder.
    explicit Materialiser(const QString& dataDir);
    ~Materialiser();

    QString path() const { return m_path; }
    QString lastError() const { return m_error; }

    // Starts an empty import database (the previous one is removed).
    bool Reset();
    // Removes the import database (it holds copies of foreign data only);
    // it must not be attached anywhere.
    void Discard();
    // Copies one foreign table under linkName; a name already present is kept
    // as it is (true).
    bool Copy(ForeignDatabase& source, const QString& remoteTable, const QString& linkName);
    // The link names present, in creation order.
    QStringList Tables() const;

    // The older version's nine tables from the split databases in dbDir.
    bool InpDBLinkedchk(const QString& dbDir);
    // The catering system's tables listed in onyxPath's catalogue FMT, each
    // from its file in onyxPath's folder (found whatever the case of its
    // name), and FMT itself.
    bool InpOnyxLinkedchk(const QString& onyxPath);

    // Attach and detach on a connection (outside its transaction).
    bool Attach(db::Connection& con);
    void Detach(db::Connection& con);

    // The file of a folder whose name equals name but for letter case; an
    // exact match first; empty when none.
    static QString findFileNoCase(const QString& folder, const QString& name);

private:
    bool fail(const QString& logLine, const QString& detail);
    std::unique_ptr<db::Connection> m_con;
    QString m_path;
    QString m_error;
};

} // namespace zz
