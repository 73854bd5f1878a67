#pragma once
// Where a report reads from: by default the program's main database, read on
// a read-only connection of the report's own for each read; or a connection
// the caller holds open (a worker's connection, a tool's), whose open
// transaction and TEMP objects the report then sees; or one connection and
// one reading of the calculation rows that every report of a result window
// shares (a report finds its rows there instead of reading them again).
// Every report opens its connection here, never by path itself.

#include "core/nutrients/NutritionProperty.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>
#include <vector>

namespace zz::calc {

struct CalcReading;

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
    // This source's rows read once on one connection of it, for every report
    // of a window: the diary's (DCode) or menu's (KCode) lines, every row,
    // and of the foods they use the given columns (those the master has).
    // The source as it is when the reading fails (each report then reads
    // alone and says what failed).
    ReportSource withOneReading(bool diary, qint64 code, const QStringList& columns) const;
    // Copies of the loaded properties in display order (empty before start-up loads them).
    static std::vector<NutritionProperty> loadedNutritionProperties();
    // Whether dates go on the printed pages (the user's setting; on without a running program).
    static bool printDate();

    QString databasePath() const { return m_path; }
    // Whether open() makes a new connection each time (a main database by
    // path), so that a long read may go on several at once.
    bool opensNewConnections() const { return !m_conn && !m_shared && !m_path.isEmpty(); }
    // The rows read once for every report, or null.
    const CalcReading* reading() const { return m_reading.get(); }
    // Back to reading alone: a report's later reads see the rows as they are then.
    void dropReading()
    {
        m_reading.reset();
        m_shared.reset();
    }
    // The connection to read on: the given one, or a new read-only one on the
    // main database. Throws db::DbError (no database, the file cannot be opened).
    std::shared_ptr<db::Connection> open() const;

private:
    QString m_path;
    db::Connection* m_conn = nullptr;
    std::shared_ptr<db::Connection> m_shared; // the one connection of a reading
    std::shared_ptr<const CalcReading> m_reading;
};

} // namespace zz::calc
