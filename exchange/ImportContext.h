#pragma once
// What every import step shares: the shared connection, the progress window,
// the error log and the food serial numbers, and the small SQL helpers the
// steps build their statements from. A failing statement writes the step's
// one log line and the step returns false; the driver rolls back.

#include "core/database/ForeignValues.h"
#include "core/database/StepProgress.h"
#include "exchange/ImportProgress.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zz {

class ImportContext {
public:
    using PecNoSource = std::function<std::optional<qint32>()>;

    ImportContext(db::Connection& con, ImportProgress* progress, PecNoSource newPecNo, LogWriter log = {});

    db::Connection& Con() { return m_con; }
    void SetProgress(const QString& label, int maximum);
    void StepProgress();
    std::optional<qint32> NewPecNo() { return m_newPecNo ? m_newPecNo() : std::nullopt; }
    void Log(const QString& line);

    // Runs one statement; on failure logs the line and returns false.
    bool Exec(const QString& sql, const QString& logLine, const db::Params& params = {});
    // Max(Code) + 1 of a table, or emptyStart; false (logged) on failure.
    bool NextCode(const QString& table, qint64 emptyStart, qint64& out, const QString& logLine);

    // Leaves out the rows of a staging table (those matching scope, when
    // given) that hold a value out of its bound, for every number of the
    // foreign table source that the table of foreign fields
    // (core/database/ForeignFields.h) stages in table: counted, logged with
    // the step, table and field, and deleted. Before a deletion onOut, when
    // given, runs with %1 as the condition that picks the rows (columns
    // qualified by the table's name). False (logged) on a failure.
    bool LeaveOutOf(const QString& step, const QString& source, const QString& table, const QString& scope = {},
                    const QString& onOut = {});
    // The rows left out so far for values out of their bounds.
    int LeftOut() const { return m_leftOut; }

    // The moment of a statement, as stored ('YYYY-MM-DD HH:MM:SS').
    static QString Now();
    // The name of an import's root folder: "inport" and the moment.
    static QString RootFolderName();

    // SQL: a foreign code as text. Numbers lose their fraction; with
    // width > 0 they are zero-padded (food numbers compare with Zmst's text codes).
    static QString CodeText(const QString& expr, int width = 0);
    // SQL: a foreign table or column name of the import database.
    static QString Imp(const QString& table);
    static QString Q(const QString& name) { return db::quoteIdent(name); }

private:
    // A staged column and the bound its values must keep.
    struct Checked {
        QString column;
        foreign::Bound bound;
    };
    bool LeaveOut(const QString& step, const QString& table, const QList<Checked>& fields, const QString& scope,
                  const QString& onOut);

    db::Connection& m_con;
    ImportProgress* m_progress;
    PecNoSource m_newPecNo;
    LogWriter m_log;
    int m_leftOut = 0;
};

} // namespace zz
