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
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Journals.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zz::db {

class DbError : public std::runtime_error {
public:
    // sqliteCode is SQLite's result code; 0 for faults the layer finds itself
    // (unknown field, no current record, too many linked files...).
    explicit DbError(const QString& message, int sqliteCode = 0);
    DbError(const QString& message, int sqliteCode, const QString& sql);
    QString message() const { return m_message; }
    int code() const { return m_code; }
    QString sql() const { return m_sql; } // the statement that failed, when there was one
    // The system's error (errno) behind a failed read or write of a file; 0
    // when SQLite reported none.
    int systemError() const { return m_errno; }
    void setSystemError(int error) { m_errno = error; }
    // SQLite found a file damaged or could not read or write it, for a
    // reason other than a full disk or a refused permission.
    bool isDamage() const;
private:
    QString m_message;
    int m_code;
    QString m_sql;
    int m_errno = 0;
};

// One named value for a statement; positional binding uses a plain list.
using Params = QVariantList;

class Connection;

// Result of a SELECT, fully read. Field access by name is case-insensitive,
// NULL reads as 0, "" or false through the typed getters.
class RowSet {
public:
    RowSet() = default;
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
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

    // First column of the given row (or of row 0).
    QVariant first(int row = 0) const { return value(row, 0); }

private:
    friend class Connection;
    friend class TableDataset;
    int requireColumn(const QString& name) const; // throws DbError when absent
    void setColumns(const QStringList& columns);
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> column
    QHash<QString, int> m_exact; // each column's own name -> the column a lookup without case finds
    // Cells row after row: one allocation for the whole set, not one per row.
    QList<QVariant> m_cells; // QVariant is relocatable: growing the list moves memory, not values
    int m_count = 0;
    const QVariant& cell(int row, int column) const { return m_cells[qsizetype(row) * m_columns.size() + column]; }
    QVariant& cell(int row, int column) { return m_cells[qsizetype(row) * m_columns.size() + column]; }
    std::vector<QVariant> row(int r) const;
    void appendRow(std::vector<QVariant> row);
    void setRow(int r, const std::vector<QVariant>& row);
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
    bool create = false;              // create the file when missing (generators, tests only)
    // Read-only connections only: a saved query's TEMP view is created when a
    // statement first names it, not at open (a report reading base tables
    // pays for none); its triggers never, as nothing writes here. A query
    // that cannot be created fails the statement naming it.
    bool savedQueriesOnDemand = false;
    // False: SQLite's own mutex is left out, the layer's lock alone keeps
    // threads apart (a connection only the layer and SqlStepper-style readers
    // holding that lock touch; its column calls then cost no locking).
    bool sqliteMutex = true;
};

// DDL of the layer's own tables in a main database: zz_Links, zz_SavedQueries,
// zz_SavedTriggers. The shipped-database generator uses the same text.
QString mainDatabaseDdl();

// The names of the files the program replaces by fresh copies at every start
// (its work databases): they are attached without waiting for disk syncs, as
// nothing in them has to outlive a crash. None unless the program names them.
void setScratchFileNames(const QStringList& names);
bool isScratchFile(const QString& path);

// Damage met while working. The listener hears every statement that meets a
// damaged or unreadable file (DbError::isDamage), on the thread that met it,
// before the error is thrown. Once writes are held, every connection refuses
// each later write to a file of the held folder (of any folder when none is
// named) that is not a work database, until released. Files elsewhere (a
// restore's check folder below it) stay writable: a restore lifts the hold.
using DamageListener = std::function<void(const DbError& error)>;
void setDamageListener(DamageListener listener);
bool holdDataWrites(bool hold, const QString& folder = QString()); // returns whether they were held before
bool dataWritesHeld();
// The data file found damaged while writes are held (its name), once the
// program has found it; empty before that and after the hold is lifted. Set
// only while writes are held.
void setHeldDataFile(const QString& fileName);
QString heldDataFile();

class Connection {
public:
    // Opens one file with journal_mode=DELETE, synchronous=FULL, the busy
    // timeout and the registered functions (now()). Throws DbError.
    // A missing file is an error unless options.create is set.
    explicit Connection(const ConnectionOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return m_path; }

    // Runs one or more statements without parameters (schema scripts); the
    // script may hold its own BEGIN ... COMMIT but must not leave one open.
    void executeScript(const QString& sql);
    // execute/query/scalar run exactly one statement (a trailing ';' or comment
    // is fine, a second statement is refused, and so are BEGIN/COMMIT/...:
    // use begin/commit/rollback). Parameters bind ?1.. or ? in order; a QDate
    // binds as 'YYYY-MM-DD', a QDateTime as 'YYYY-MM-DD HH:MM:SS', bool as 1/0.
    // Runs one statement; returns the number of rows it changed (rows written
    // through a view's INSTEAD OF trigger count too).
    int execute(const QString& sql, const Params& params = {});
    RowSet query(const QString& sql, const Params& params = {});
    // query()'s rows handed to part a part at a time, in order (at most
    // rowsPerPart rows each, in one RowSet refilled, its columns the same):
    // a large read holds one part, not all of its rows. What part throws
    // ends the read and goes on to the caller.
    void queryInParts(const QString& sql, int rowsPerPart, const std::function<void(const RowSet&)>& part,
                      const Params& params = {});
    // First column of the first row; invalid QVariant when no row or NULL.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;  // hold lock() or a transaction when other threads write
    // Runs an INSERT and returns its row id, both under the layer's lock.
    qint64 insert(const QString& sql, const Params& params = {});

    bool tableExists(const QString& name) const; // table or view in main, temp or any attached schema
    // Schema where an unqualified name resolves (temp, main, then attached in
    // order) and the object's type ("table" or "view"); empty when none.
    std::pair<QString, QString> resolveName(const QString& name) const;
    QStringList columnNames(const QString& tableOrView) const;

    // Transactions. The layer's lock is held from begin to commit/rollback so
    // that another thread on this connection waits instead of joining it.
    void begin();
    void commit();
    void rollback();          // no-op when no transaction is open
    bool inTransaction() const;          // true only for the thread that holds the open transaction
    int transactionDepth() const;        // 0 outside; nested begins are savepoints

    // Writes a compacted copy of this connection's main file to target
    // (VACUUM INTO). working, when given, is called every few thousand of
    // SQLite's steps while the copy is written (a long copy stays live).
    void compactInto(const QString& targetPath, const std::function<void()>& working = {});

    // Links and saved queries (on the main database's own tables zz_Links,
    // zz_SavedQueries, zz_SavedTriggers). Changing links re-applies them on this connection.
    // createLink does nothing when a link of that name exists already. When
    // the new set cannot be applied, the row is removed again and DbError thrown.
    // On a connection that applies links, the new file is attached and the
    // alias view created at once (saved queries see the new table without
    // being re-created).
    void createLink(const LinkInfo& link);
    void createLinks(const std::vector<LinkInfo>& links); // many rows, applied once
    void dropLink(const QString& linkName);
    std::vector<LinkInfo> links() const;
    // The absolute path of a link's file.
    QString linkFilePath(const LinkInfo& link) const;
    void reapplyLinksAndQueries();
    // Creates the layer's tables (mainDatabaseDdl) when missing.
    void createMainDatabaseTables();
    bool isMainDatabase() const; // has zz_Links
    // Saved queries (TEMP views) and their triggers, in the main database;
    // they take effect on the next connection or reapplyLinksAndQueries().
    void saveQuery(const QString& name, int ord, const QString& selectSql);
    void saveTrigger(const QString& name, int ord, const QString& createTempTriggerSql);
    // Schema names the files of the links were attached under, in attach order.
    QStringList attachedSchemas() const;
    // SQLite checks a view's tables only when it is used: compiles every saved
    // query now and throws one DbError naming each that fails (missing table
    // or column). Opening does not do this, since links may still be missing.
    void checkSavedQueries();
    // On a connection with savedQueriesOnDemand: creates the views of the
    // saved queries the statement text names (and of those they read). The
    // layer's own statements do this themselves; call it before preparing
    // on handle() directly.
    void createSavedQueriesNamedIn(const QString& sql);

    sqlite3* handle() const { return m_db; }
    std::recursive_mutex& lock() const { return m_lock; }

private:
    friend class StatementRunner;
    QString m_path;
    sqlite3* m_db = nullptr;
    mutable std::recursive_mutex m_lock;
    bool m_applyLinks = true;
    bool m_readOnly = false;
    std::atomic<int> m_txDepth{0};
    std::atomic<std::thread::id> m_txOwner{};
    QStringList m_attached;    // schemas we attached
    QStringList m_tempViews;   // TEMP views we created, in creation order
    QStringList m_tempTriggers;
    QHash<QString, sqlite3_stmt*> m_cache; // prepared statements by SQL text
    void applyLinksAndQueries();
    void removeLinksAndQueries();
    QString attachFile(const QString& absolutePath);
    void checkLinks(const std::vector<LinkInfo>& all);
    void createAliasView(const LinkInfo& link);
    QString schemaOfFile(const QString& absolutePath) const;
    QHash<QString, QString> m_schemaOfFile; // file key -> schema
    bool m_queriesOnDemand = false;
    QHash<QString, std::pair<QString, QString>> m_pendingQueries; // lower-case name -> (name, SELECT), not created yet
    QSet<QString> m_takenNames; // lower case; read when the first pending query is created
    void createPendingQuery(const QString& key);
    void clearCache();
    // query() and queryInParts(): the rows in parts of at most rowsPerPart
    // (the last part, also an empty one when rowsPerPart is int's maximum).
    void stepRows(const QString& sql, const Params& params, int rowsPerPart, const std::function<void(RowSet&)>& part);
    sqlite3_stmt* prepare(const QString& sql);
    void release(const QString& sql, sqlite3_stmt* st);
    void bindAll(sqlite3_stmt* st, const Params& params, const QString& sql);
    [[noreturn]] void fail(const QString& sql, int rc) const;
    DbError error(const QString& sql, int rc) const; // with the system's error; heard by the damage listener
    int m_writesGeneration = 0; // of dataWritesHeld() when the statement cache was filled
    static int authorize(void* self, int action, const char* a, const char* b, const char* schema, const char*);
    void execPlain(const char* sql);
    QString mainFolder() const;
};

// Rolls back unless commit() was called.
//
// Nest (the default): inside an open transaction the guard is a savepoint
// that commits or rolls back alone.
// Join: inside an open transaction of this thread the guard opens nothing;
// its statements belong to the caller's transaction, commit() only marks it
// done and the outer guard decides (a routine that fails reports it, and the
// caller does not commit). With no transaction open it is a guard of its own.
class Transaction {
public:
    enum Mode { Nest, Join };
    explicit Transaction(Connection& c, Mode mode = Nest);
    ~Transaction();
    void commit();
    void rollback();   // early rollback (a joined guard leaves it to the caller); the destructor then does nothing
    bool joined() const { return m_joined; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& m_conn;
    bool m_done = false;
    bool m_joined = false;
    int m_depth = 0;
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

    bool isView() const { return !m_isTable; }
    QStringList fieldNames() const;
    // Views only: the columns that identify a row for edit/post. Without them
    // a row is identified by the filter and all of its old values.
    void setKeyColumns(const QStringList& columns) { m_keys = columns; }
    bool isEditing() const { return m_mode != Mode::Browse; }

private:
    Connection& m_conn;
    QString m_table, m_filter, m_orderBy;
    RowSet m_rows;
    int m_pos = 0;
    enum class Mode { Browse, Insert, Edit } m_mode = Mode::Browse;
    QVariantMap m_pending;       // lower-case column -> value
    bool m_isTable = true;
    QStringList m_keys;
    void open();
    void requireCurrent() const;
    QString selectSql() const;
    void reloadRowByRowId(qint64 rowid, int at);
};

// SQL literal helpers for text built from codes and numbers.
QString sqlInt(qint64 v);
QString sqlReal(double v);                 // locale-free, round-trip precision, always with a decimal point
QString sqlText(const QString& v);         // single-quoted, quotes doubled
QString sqlDate(const QDate& d);           // 'YYYY-MM-DD'
QString sqlDateTime(const QDateTime& dt);  // 'YYYY-MM-DD HH:MM:SS'
QString sqlBool(bool v);                   // 1 / 0
QString quoteIdent(const QString& name);   // "name" with quotes doubled
// Text taken literally in a bound LIKE pattern: backslash, % and _ escaped
// with a backslash, for a statement that says ESCAPE '\'.
QString likeLiteral(const QString& text);

QString sqlValue(const QVariant& v);       // literal for any value (NULL, number, text, date)

QString dateText(const QDate& d);          // YYYY-MM-DD
QString dateTimeText(const QDateTime& dt); // YYYY-MM-DD HH:MM:SS

// Builds every connection of the program the same way.
class ConnectionFactory {
public:
    static std::unique_ptr<Connection> open(const QString& path, bool readOnly = false);
    static std::unique_ptr<Connection> openPlain(const QString& path, bool readOnly = false); // no links/queries
    static std::unique_ptr<Connection> open(const ConnectionOptions& options);
    // Creates a new empty database file (error when it exists) and opens it plain.
    static std::unique_ptr<Connection> createNew(const QString& path);
    // Lets SQLite settle what a write stopped half way left beside the file:
    // a hot rollback journal is rolled back, the journal of a transaction
    // over several files that did commit is thrown away (after the start's
    // settleJournals, which makes the journals of a moved folder name the
    // folder where it is now). Only a read-write
    // open does this (a read-only one refuses the file instead), so every
    // check and copy of a data file comes after it. True when a journal was
    // there. Throws DbError when the file cannot be opened or is no database.
    static bool recover(const QString& path);
};

// What a check says of a file of 0 bytes (SQLite would take it for an empty
// database).
QString emptyFileText();

// SQLite's check of one database file after its recovery: quick_check (which
// leaves out the index contents) or integrity_check. "ok" or what is wrong.
// pulse, when given, is called on the caller's thread every 200 ms while
// the check runs beside it (a check of a large file takes seconds).
QString checkFile(const QString& path, bool quick, const std::function<void()>& pulse = {});
// How many such checks this process has run (what a start costs).
int fileChecksRun();

} // namespace zz::db
