#include "exchange/SqliteForeignDatabase.h"

#include <sqlite3.h>

namespace zz {

namespace {

QString quoted(const QString& name)
{
    QString q = name;
    // Embedded quotes are doubled so that any name works as an identifier: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A statement finalized on every path.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

QString columnText(sqlite3_stmt* st, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // The byte count is read after the text pointer, so embedded NULs are kept; a NULL value gives
    // an empty string.
    return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
}

} // namespace

SqliteForeignDatabase::SqliteForeignDatabase(const QString& path)
    : m_path(path)
{
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open may still leave a handle carrying the message, so the message is read
        // first and the handle closed; a null handle means allocation failed.
        const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ForeignError(QStringLiteral("%1: %2").arg(path, why));
    }
}

SqliteForeignDatabase::~SqliteForeignDatabase()
{
    sqlite3_close(m_db);
}

void SqliteForeignDatabase::fail(const QString& what) const
{
    throw ForeignError(QStringLiteral("%1: %2: %3").arg(m_path, what, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

ForeignType SqliteForeignDatabase::typeOf(const QString& declared)
{
    // Checks run in order and by substring, so order settles overlaps: "BOOLEAN" is Bool,
    // "DATETIME" is DateTime, "BIGINT" is Integer, and an empty declaration is Text.
    const QString t = declared.trimmed().toUpper();
    auto has = [&t](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (has({"BOOL", "BIT", "YESNO"}))
        return ForeignType::Bool;
    if (has({"DATE", "TIME"}))
        return ForeignType::DateTime;
    if (has({"INT", "LONG", "BYTE", "COUNTER"}))
        return ForeignType::Integer;
    if (has({"REAL", "DOUB", "FLOA", "SINGLE", "MONEY", "CURRENCY", "NUMERIC", "DECIMAL"}))
        return ForeignType::Double;
    if (has({"BLOB", "OLE", "BINARY"}))
        return ForeignType::Blob;
    return ForeignType::Text;
}

QStringList SqliteForeignDatabase::tables()
{
    Stmt s;
    // The escape makes the underscore literal, since a bare _ matches any character, so only
    // SQLite's own sqlite_ tables are excluded.
    if (sqlite3_prepare_v2(m_db,
                           "SELECT name FROM sqlite_schema WHERE type IN ('table','view') "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                           -1, &s.st, nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("catalogue"));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
        out << columnText(s.st, 0);
    // A stop other than SQLITE_DONE is an error, not the end of the list.
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("catalogue"));
    return out;
}

QString SqliteForeignDatabase::requireTable(const QString& table)
{
    const QString actual = findTable(table);
    if (actual.isEmpty())
        throw ForeignError(QStringLiteral("%1: no table %2").arg(m_path, table));
    return actual;
}

std::vector<ForeignColumn> SqliteForeignDatabase::columns(const QString& table)
{
    const QString actual = requireTable(table);
    Stmt s;
    const QByteArray sql = QStringLiteral("SELECT name, type FROM pragma_table_info(?1)").toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        fail(actual);
    const QByteArray name = actual.toUtf8();
    sqlite3_bind_text(s.st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::vector<ForeignColumn> out;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
        out.push_back({columnText(s.st, 0), typeOf(columnText(s.st, 1))});
    if (rc != SQLITE_DONE)
        fail(actual);
    return out;
}

void SqliteForeignDatabase::readRows(const QString& table, const std::function<bool(const ForeignRow&)>& row)
{
    const std::vector<ForeignColumn> cols = columns(table);
    QStringList names;
    for (const ForeignColumn& c : cols)
        names << quoted(c.name);
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u','), quoted(findTable(table))).toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        fail(table);
    // One row buffer is reused for every row, so the callback sees its contents only during its
    // own call.
    ForeignRow values(cols.size());
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const int c = int(i);
            const int stored = sqlite3_column_type(s.st, c);
            ForeignValue& v = values[i];
            // NULL becomes an empty value whatever the column's type.
            if (stored == SQLITE_NULL) {
                v = std::monostate{};
                continue;
            }
            switch (cols[i].type) {
            case ForeignType::Integer:
                // Under SQLite's type affinity an Integer column can still hold a float or text;
                // each keeps its stored kind.
                if (stored == SQLITE_INTEGER)
                    v = qint64(sqlite3_column_int64(s.st, c));
                else if (stored == SQLITE_FLOAT)
                    v = sqlite3_column_double(s.st, c);
                else
                    v = columnText(s.st, c);
                break;
            case ForeignType::Double:
                if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT)
                    v = sqlite3_column_double(s.st, c);
                else
                    v = columnText(s.st, c);
                break;
            case ForeignType::Bool:
                // The value is read as an integer, so any stored value that converts to nonzero is
                // true.
                v = sqlite3_column_int64(s.st, c) != 0;
                break;
            case ForeignType::DateTime: {
                OleDays d;
                // Numbers are taken directly as OLE days; text goes through oleDaysFromText and
                // becomes empty when it does not parse.
                if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT)
                    v = OleDays{sqlite3_column_double(s.st, c)};
                else if (oleDaysFromText(columnText(s.st, c), d))
                    v = d;
                else
                    v = std::monostate{};
                break;
            }
            case ForeignType::Blob:
                // Blob columns are always read as empty.
                v = std::monostate{};
                break;
            case ForeignType::Text:
                v = columnText(s.st, c);
                break;
            }
        }
        // A false from the callback stops reading at once, with the statement finalized by the
        // guard.
        if (!row(values))
            return;
    }
    if (rc != SQLITE_DONE)
        fail(table);
}

} // namespace zz
