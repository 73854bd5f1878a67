/*
 * Gives the import steps their shared services around one database connection. It reports progress
 * to an optional listener and logs through an optional writer, falling back to TZezozida::log. It
 * also runs guarded SQL and finds the next free code. LeaveOut and LeaveOutOf drop staged rows
 * whose checked fields fall outside their bounds and count them. Small helpers build SQL text for
 * codes, timestamps, folder names and schema-qualified table names.
 */
#include "exchange/ImportContext.h"

#include "core/app/TZezozida.h"
#include "core/database/ForeignFields.h"
#include "exchange/Materialiser.h"

namespace zz {

ImportContext::ImportContext(db::Connection& con, ImportProgress* progress, PecNoSource newPecNo, LogWriter log)
    : m_con(con), m_progress(progress), m_newPecNo(std::move(newPecNo)), m_log(std::move(log))
{
}

void ImportContext::SetProgress(const QString& label, int maximum)
{
    // Progress calls are silently skipped when no listener was given.
    if (m_progress)
        m_progress->SetProgress(label, maximum);
}

void ImportContext::StepProgress()
{
    if (m_progress)
        m_progress->StepProgress();
}

void ImportContext::Log(const QString& line)
{
    if (m_log)
        m_log(line);
    else
        TZezozida::log(line);
}

// A database error becomes the given log line and a false return. Other exceptions pass through.
bool ImportContext::Exec(const QString& sql, const QString& logLine, const db::Params& params)
{
    try {
        m_con.execute(sql, params);
        return true;
    } catch (const db::DbError&) {
        Log(logLine);
        return false;
    }
}

bool ImportContext::NextCode(const QString& table, qint64 emptyStart, qint64& out, const QString& logLine)
{
    try {
        const QVariant v = m_con.scalar(QStringLiteral("SELECT Max(Code) FROM %1").arg(Q(table)));
        // Max(Code) on an empty table is NULL, so emptyStart is used. Otherwise the next code
        // follows the largest one: 41 gives 42.
        out = v.isValid() && !v.isNull() ? v.toLongLong() + 1 : emptyStart;
        return true;
    } catch (const db::DbError&) {
        Log(logLine);
        return false;
    }
}

bool ImportContext::LeaveOut(const QString& step, const QString& table, const QList<Checked>& fields,
                             const QString& scope, const QString& onOut)
{
    for (const Checked& f : fields) {
        // The condition selects the rows whose value falls outside the field's bound. A non-empty
        // scope narrows it to those rows only.
        QString out = QStringLiteral("NOT ") + f.bound.sql(table + QLatin1Char('.') + f.column);
        if (!scope.isEmpty())
            out = QStringLiteral("(") + scope + QStringLiteral(") AND ") + out;
        try {
            const qint64 n =
                m_con.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, out)).toLongLong();
            if (n == 0)
                continue;
            Log(QStringLiteral("TConvFrm.%1-%2.%3 out of range: %4 row(s) left out").arg(step, table, f.column).arg(n));
            // onOut runs before the delete so it can still see the offending rows. Each %1 in it
            // becomes the condition.
            if (!onOut.isEmpty())
                m_con.execute(QString(onOut).replace(QStringLiteral("%1"), out));
            m_con.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, out));
            // m_leftOut accumulates over all fields and calls. If a later field fails, the rows
            // already deleted stay deleted.
            m_leftOut += int(n);
        } catch (const db::DbError&) {
            Log(QStringLiteral("TConvFrm.%1-\"LeaveOut %2\"ExecuteErr!!").arg(step, table));
            return false;
        }
    }
    return true;
}

bool ImportContext::LeaveOutOf(const QString& step, const QString& source, const QString& table, const QString& scope,
                               const QString& onOut)
{
    QList<Checked> fields;
    const QString prefix = table + QLatin1Char('.');
    // Only checked fields whose staged name begins with the table and a dot, in any case, are
    // kept, with that prefix stripped.
    for (const foreign::ForeignField& f : foreign::fieldsOf(source))
        if (f.IsChecked() && f.staged.startsWith(prefix, Qt::CaseInsensitive))
            fields.append({f.staged.mid(prefix.size()), f.bound});
    return LeaveOut(step, table, fields, scope, onOut);
}

QString ImportContext::Now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ImportContext::RootFolderName()
{
    // The folder name is "inport" followed by the current time down to the second.
    return QStringLiteral("inport") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString ImportContext::CodeText(const QString& expr, int width)
{
    // Built by concatenation: the expressions may hold '%' signs.
    const QString digits = QStringLiteral("CAST(CAST(") + expr + QStringLiteral(" AS INTEGER) AS TEXT)");
    // Numbers are cut to an integer and left-padded with zeros to the width. With width 4, 7 gives
    // '0007' and 12345 stays '12345'. A width of 0 or less leaves no padding.
    const QString number = width > 0
        ? QStringLiteral("(CASE WHEN length(") + digits + QStringLiteral(") >= ") + QString::number(width)
              + QStringLiteral(" THEN ") + digits + QStringLiteral(" ELSE substr('") + QString(width, QLatin1Char('0'))
              + QStringLiteral("' || ") + digits + QStringLiteral(", -") + QString::number(width) + QStringLiteral(") END)")
        : digits;
    // Values of any other type, such as text or NULL, pass through unchanged.
    return QStringLiteral("(CASE WHEN typeof(") + expr + QStringLiteral(") IN ('integer','real') THEN ") + number
        + QStringLiteral(" ELSE ") + expr + QStringLiteral(" END)");
}

QString ImportContext::Imp(const QString& table)
{
    // The table name goes through Q and is prefixed with Materialiser's schema and a dot.
    return QString::fromLatin1(Materialiser::kSchema) + QLatin1Char('.') + Q(table);
}

} // namespace zz
