#pragma once
// Where a report reads from: by default the program's main database, read on
// a read-only connection of the report's own for each read; or a connection
// the caller holds open (a worker's connection, a tool's), whose open
// transaction and TEMP objects the report then sees. Every report opens its
// connection here, never by path itself.

#include "core/nutrients/NutritionProperty.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>
#include <vector>

namespace zz::calc {

class ReportSource {
public:
    // No database: every read fails with the report's log line.
    ReportSource() = default;
    // The main database at path (a path is a source: tools and tests name the file).
    ReportSource(const QString& databasePath) : m_path(databasePath) {} // NOLINT(google-explicit-constructor)
    // A connection that outlives the report.
    explicit ReportSource(db::Connection& connection) : m_path(connection.path()), m_conn(&connection) {}

    // The running program's main database; no database when there is none.
    static ReportSource program();
    // Copies of the loaded properties in display order (empty before start-up loads them).
    static std::vector<NutritionProperty> loadedNutritionProperties();
    // Whether dates go on the printed pages (the user's setting; on without a running program).
    static bool printDate();

    QString databasePath() const { return m_path; }
    // Whether open() makes a new connection each time (a main database by
    // path), so that a long read may go on several at once.
    bool opensNewConnections() const { return !m_conn && !m_path.isEmpty(); }
    // The connection to read on: the given one, or a new read-only one on the
    // main database. Throws db::DbError (no database, the file cannot be opened).
    std::shared_ptr<db::Connection> open() const;

private:
    QString m_path;
    db::Connection* m_conn = nullptr;
};

} // namespace zz::calc
