#pragma once
// The program's database layer on SQLite: connections built by one factory
// (attached data files, saved queries as TEMP views), statements with bound
// parameters, row sets with named fields, table datasets, transactions.
//
// Every call that touches the database either succeeds or throws DbError,
// whose message carries SQLite's text so callers can write their log line.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zz::db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int sqliteCode = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; }
private:
    QString m_message;
    int m_code;
};

// One named value for a statement; positional binding uses a plain list.
using Params = QVariantList;

class Connection;

// Result of a SELECT, fully read. Field access by name is case-insensitive,
// NULL reads as 0, "" or false through the typed getters.
class RowSet {
public:
    RowSet() = default;
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 when absent

    QVariant value(int row, const QString& column) const;   // invalid QVariant for NULL
    QVariant value(int row, int column) const;
    bool isNull(int row, const QString& column) const;
    qint64 toInt(int row, const QString& column) const;     // NULL -> 0
    double toDouble(int row, const QString& column) const;  // NULL -> 0.0
    QString toText(int row, const QString& column) const;   // NULL -> ""
    bool toBool(int row, const QString& column) const;      // non-zero is true; NULL -> false
    QDate toDate(int row, const QString& column) const;     // 'YYYY-MM-DD[ HH:MM:SS]'; NULL -> invalid
    QDateTime toDateTime(int row, const QString& column) const;

private:
    friend class Connection;
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

// A link: a table of another file reached from the main database under a name.
struct LinkInfo {
    QString linkName;
    QString dataFile;     // file name relative to the main database's folder, or absolute
    QString remoteTable;
    bool password = false;
};

// How a connection is opened. Built by ConnectionFactory so that every
// connection on the main database sees the same links and saved queries.
struct ConnectionOptions {
    QString path;
    bool readOnly = false;
    bool applyLinksAndQueries = true; // only on a main database that has the link tables
    int busyTimeoutMs = 50000;        // lock delay 500 ms x 100 retries
};

class Connection {
public:
    // Opens one file with journal_mode=DELETE, synchronous=FULL, the busy
    // timeout and the registered functions (now()). Throws DbError.
    explicit Connection(const ConnectionOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return m_path; }

    // Runs one or more statements without parameters (schema scripts).
    void executeScript(const QString& sql);
    // Runs one statement; returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    RowSet query(const QString& sql, const Params& params = {});
    // First column of the first row; invalid QVariant when no row or NULL.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    bool tableExists(const QString& name) const; // in main, temp or any attached schema

    // Transactions. The layer's lock is held from begin to commit/rollback so
    // that another thread on this connection waits instead of joining it.
    void begin();
    void commit();
    void rollback();          // no-op when no transaction is open
    bool inTransaction() const;

    // Writes a compacted copy of this connection's main file to target (VACUUM INTO).
    void compactInto(const QString& targetPath);

    // Links and saved queries (on the main database's own tables zz_Links,
    // zz_SavedQueries, zz_SavedTriggers). Changing links re-applies them on this connection.
    void createLink(const LinkInfo& link);
    void dropLink(const QString& linkName);
    std::vector<LinkInfo> links() const;
    void reapplyLinksAndQueries();

    sqlite3* handle() const { return m_db; }
    std::recursive_mutex& lock() const { return m_lock; }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    mutable std::recursive_mutex m_lock;
    std::unique_lock<std::recursive_mutex> m_txLock;
    bool m_applyLinks = true;
    int m_txDepth = 0;
    void applyLinksAndQueries();
};

// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& m_conn;
    bool m_done = false;
};

// "Table dataset": a table or view opened with an optional filter (a SQL
// predicate on key columns), in a stable order, with append/edit/post.
class TableDataset {
public:
    TableDataset(Connection& c, const QString& table, const QString& filter = {},
                 const QString& orderBy = {});
    int recordCount() const;
    bool eof() const;
    void first();
    void next();
    int position() const;
    bool locate(const QString& column, const QVariant& value); // from the first row
    QVariant field(const QString& column) const;
    double fieldDouble(const QString& column) const;
    qint64 fieldInt(const QString& column) const;
    QString fieldText(const QString& column) const;
    bool fieldBool(const QString& column) const;

    void append();                                   // starts a new row
    void edit();                                     // edits the current row
    void setField(const QString& column, const QVariant& value);
    void post();                                     // INSERT or UPDATE by rowid (tables) or key (views)
    void cancel();
    void refresh();

private:
    Connection& m_conn;
    QString m_table, m_filter, m_orderBy;
    RowSet m_rows;
    int m_pos = 0;
    enum class Mode { Browse, Insert, Edit } m_mode = Mode::Browse;
    QVariantMap m_pending;
};

// SQL literal helpers for text built from codes and numbers.
QString sqlInt(qint64 v);
QString sqlReal(double v);                 // locale-free, round-trip precision, always with a decimal point
QString sqlText(const QString& v);         // single-quoted, quotes doubled
QString sqlDate(const QDate& d);           // 'YYYY-MM-DD'
QString sqlDateTime(const QDateTime& dt);  // 'YYYY-MM-DD HH:MM:SS'
QString sqlBool(bool v);                   // 1 / 0
QString quoteIdent(const QString& name);   // "name" with quotes doubled

QString dateText(const QDate& d);          // YYYY-MM-DD
QString dateTimeText(const QDateTime& dt); // YYYY-MM-DD HH:MM:SS

// Builds every connection of the program the same way.
class ConnectionFactory {
public:
    static std::unique_ptr<Connection> open(const QString& path, bool readOnly = false);
    static std::unique_ptr<Connection> openPlain(const QString& path, bool readOnly = false); // no links/queries
};

} // namespace zz::db
