// One SQLite connection: pragmas, registered functions, statements with bound
// parameters, transactions serialised by the layer's own lock, compaction.

#include "platform/db/Database.h"
#include "platform/DataFolder.h"
#include "platform/Files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>

#include <unistd.h>

namespace zz::db {

namespace {

constexpr int kCacheSize = 64;

QString errText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// now(): local time as the database stores time stamps.
void nowFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray t = dateTimeText(QDateTime::currentDateTime()).toUtf8();
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// The column fetched once and read through its value: one call under the
// connection's mutex per cell instead of one per look.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    sqlite3_value* v = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QVariant(QString::fromUtf8(p, sqlite3_value_bytes(v)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        return QVariant(QByteArray(p, sqlite3_value_bytes(v)));
    }
    default:
        return QVariant();
    }
}

// SQLite's mutex of a connection held for a statement's rows (the values
// columnValue reads are the statement's own, valid only under it).
class DbMutexHeld {
public:
    explicit DbMutexHeld(sqlite3* db) : m_mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_mutex); }
    ~DbMutexHeld() { sqlite3_mutex_leave(m_mutex); }
    DbMutexHeld(const DbMutexHeld&) = delete;
    DbMutexHeld& operator=(const DbMutexHeld&) = delete;

private:
    sqlite3_mutex* m_mutex; // null without SQLite's mutexes: entering and leaving it do nothing
};

int bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray u = s.toUtf8();
    return sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bindOne(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return sqlite3_bind_double(st, i, double(u));
        return sqlite3_bind_int64(st, i, qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? bindText(st, i, dateText(d)) : sqlite3_bind_null(st, i);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? bindText(st, i, dateTimeText(dt)) : sqlite3_bind_null(st, i);
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? bindText(st, i, QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()))
                           : sqlite3_bind_null(st, i);
    }
    default:
        return bindText(st, i, v.toString());
    }
}

std::mutex g_damageLock;
DamageListener g_damageListener;
std::atomic<bool> g_writesHeld{false};
std::atomic<int> g_writesGeneration{0};
QString g_heldFile; // under g_damageLock
QString g_heldFolder; // canonical, empty: every folder; under g_damageLock

// A write to file falls under the hold.
bool heldFolderHolds(const QString& file)
{
    const std::lock_guard<std::mutex> g(g_damageLock);
    if (g_heldFolder.isEmpty())
        return true;
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() || folder == g_heldFolder;
}

} // namespace

bool DbError::isDamage() const
{
    switch (m_code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    case SQLITE_IOERR:
        // A full disk or a refused write is the system's, not the file's.
        return m_errno != ENOSPC && m_errno != EDQUOT && m_errno != EROFS && m_errno != EACCES && m_errno != EPERM;
    default:
        return false;
    }
}

void setDamageListener(DamageListener listener)
{
    const std::lock_guard<std::mutex> g(g_damageLock);
    g_damageListener = std::move(listener);
}

bool holdDataWrites(bool hold, const QString& folder)
{
    {
        const std::lock_guard<std::mutex> g(g_damageLock);
        if (!hold) {
            g_heldFile.clear();
            g_heldFolder.clear();
        } else if (!g_writesHeld.load()) {
            const QString canonical = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
            // A folder that cannot be named holds every folder.
            g_heldFolder = canonical;
        }
    }
    const bool before = g_writesHeld.exchange(hold);
    if (before != hold)
        ++g_writesGeneration;
    return before;
}

bool dataWritesHeld()
{
    return g_writesHeld.load();
}

void setHeldDataFile(const QString& fileName)
{
    const std::lock_guard<std::mutex> g(g_damageLock);
    if (g_writesHeld.load())
        g_heldFile = fileName;
}

QString heldDataFile()
{
    const std::lock_guard<std::mutex> g(g_damageLock);
    return g_writesHeld.load() ? g_heldFile : QString();
}

// A prepared statement taken from the connection's cache and given back on scope exit.
class StatementRunner {
public:
    StatementRunner(Connection* c, const QString& text) : conn(c), sql(text), st(c->prepare(text)) {}
    ~StatementRunner() { conn->release(sql, st); }
    StatementRunner(const StatementRunner&) = delete;
    StatementRunner& operator=(const StatementRunner&) = delete;
    Connection* conn;
    QString sql;
    sqlite3_stmt* st;
};

// ---------------------------------------------------------------- Connection

Connection::Connection(const ConnectionOptions& options)
    : m_path(options.path), m_applyLinks(options.applyLinksAndQueries), m_readOnly(options.readOnly),
      m_queriesOnDemand(options.savedQueriesOnDemand && options.readOnly)
{
    if (options.path.isEmpty())
        throw DbError(QStringLiteral("No database file given"), SQLITE_CANTOPEN);
    if (!options.create && !QFileInfo::exists(options.path))
        throw DbError(QStringLiteral("Database file not found: %1").arg(options.path), SQLITE_CANTOPEN);

    int flags = options.sqliteMutex ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    if (options.readOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(options.path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = m_db ? errText(m_db) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("%1: %2").arg(msg, options.path), rc & 0xff);
    }
    try {
        sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
        // "text" is an identifier, never a string: a stray double-quoted
        // literal fails loudly instead of silently reading a column.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        const int frc = sqlite3_create_function_v2(m_db, "now", 0, SQLITE_UTF8, nullptr, nowFunction,
                                                   nullptr, nullptr, nullptr);
        if (frc != SQLITE_OK)
            fail(QStringLiteral("now()"), frc);
        execPlain("PRAGMA foreign_keys=OFF");
        sqlite3_set_authorizer(m_db, &Connection::authorize, this);
        // The rollback journal keeps a transaction over several attached
        // files atomic (WAL commits each file on its own). A work database
        // keeps its journal in memory: it takes no part in the commit of a
        // data file (no super-journal, whose recorded path a moved folder
        // would break) and is made anew at every start.
        const bool scratch = !m_readOnly && isScratchFile(options.path);
        if (!m_readOnly)
            execPlain(scratch ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=DELETE");
        execPlain(scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL");
        execPlain("PRAGMA temp_store=MEMORY"); // the TEMP views of links and saved queries
        // Reading the schema finds a file that is no database at all.
        execPlain("SELECT count(*) FROM main.sqlite_master");
        if (m_applyLinks && isMainDatabase())
            applyLinksAndQueries();
    } catch (...) {
        clearCache();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    if (!m_db)
        return;
    if (m_txDepth.load() > 0 && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    clearCache();
    sqlite3_close(m_db);
}

void Connection::fail(const QString& sql, int rc) const
{
    throw error(sql, rc);
}

DbError Connection::error(const QString& sql, int rc) const
{
    DbError e(errText(m_db), rc & 0xff, sql);
    switch (rc & 0xff) {
    case SQLITE_IOERR:
        e.setSystemError(sqlite3_system_errno(m_db) ? sqlite3_system_errno(m_db) : EIO);
        break;
    case SQLITE_FULL:
        e.setSystemError(sqlite3_system_errno(m_db) ? sqlite3_system_errno(m_db) : ENOSPC);
        break;
    case SQLITE_READONLY:
        e.setSystemError(sqlite3_system_errno(m_db) ? sqlite3_system_errno(m_db) : EROFS);
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        e.setSystemError(sqlite3_system_errno(m_db));
        break;
    default:
        break;
    }
    if (e.isDamage()) {
        DamageListener listener;
        {
            const std::lock_guard<std::mutex> g(g_damageLock);
            listener = g_damageListener;
        }
        if (listener)
            listener(e);
    }
    return e;
}

// While data writes are held, a statement that would write a data file is
// refused when it is prepared (the statement cache is emptied when the hold
// changes, so that every statement is judged again).
int Connection::authorize(void* self, int action, const char* a, const char*, const char* schema, const char*)
{
    // A read-only connection writes nothing, but SQLite asks it about
    // writes as well (the first use of a table-valued pragma asks to update
    // sqlite_master): the reads of a restore's check must go on.
    if (!g_writesHeld.load() || static_cast<Connection*>(self)->m_readOnly)
        return SQLITE_OK;
    const char* db = schema;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
        break;
    case SQLITE_ALTER_TABLE:
        db = a;
        break;
    default:
        return SQLITE_OK;
    }
    if (!db || qstrcmp(db, "temp") == 0)
        return SQLITE_OK;
    const char* file = sqlite3_db_filename(static_cast<Connection*>(self)->m_db, db);
    if (!file || !*file || isScratchFile(QFile::decodeName(file)) || !heldFolderHolds(QFile::decodeName(file)))
        return SQLITE_OK;
    return SQLITE_DENY;
}

void Connection::execPlain(const char* sql)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(QString::fromUtf8(sql), rc);
}

void Connection::clearCache()
{
    for (sqlite3_stmt* st : std::as_const(m_cache))
        sqlite3_finalize(st);
    m_cache.clear();
}

sqlite3_stmt* Connection::prepare(const QString& sql)
{
    if (m_writesGeneration != g_writesGeneration.load()) {
        m_writesGeneration = g_writesGeneration.load();
        clearCache();
    }
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        sqlite3_stmt* st = it.value();
        m_cache.erase(it);
        return st;
    }
    // Transactions go through begin/commit/rollback, which hold the layer's
    // lock; a bare BEGIN would let other threads' statements join it.
    static const QRegularExpression txControl(
        QStringLiteral("^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (txControl.match(sql).hasMatch())
        throw DbError(QStringLiteral("Transactions are begun and ended through the connection, not by statement"),
                      SQLITE_MISUSE, sql);
    createSavedQueriesNamedIn(sql);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, u.constData(), int(u.size()) + 1, &st, &tail);
    if (rc != SQLITE_OK)
        fail(sql, rc);
    if (!st)
        throw DbError(QStringLiteral("No statement to run"), SQLITE_MISUSE, sql);
    // One statement per call: a second one (even after a ';') is refused
    // rather than silently run or silently dropped.
    while (tail && *tail) {
        sqlite3_stmt* more = nullptr;
        const char* next = nullptr;
        rc = sqlite3_prepare_v2(m_db, tail, -1, &more, &next);
        if (more || rc != SQLITE_OK) {
            sqlite3_finalize(more);
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("Only one statement can be run at a time"), SQLITE_MISUSE, sql);
        }
        if (next == tail)
            break;
        tail = next;
    }
    return st;
}

void Connection::release(const QString& sql, sqlite3_stmt* st)
{
    if (!st)
        return;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (m_cache.size() >= kCacheSize) {
        auto first = m_cache.begin();
        sqlite3_finalize(first.value());
        m_cache.erase(first);
    }
    if (m_cache.contains(sql))
        sqlite3_finalize(st);
    else
        m_cache.insert(sql, st);
}

void Connection::bindAll(sqlite3_stmt* st, const Params& params, const QString& sql)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (n != params.size())
        throw DbError(QStringLiteral("The statement takes %1 parameters, %2 given").arg(n).arg(params.size()),
                      SQLITE_RANGE, sql);
    for (int i = 0; i < n; ++i) {
        const int rc = bindOne(st, i + 1, params.at(i));
        if (rc != SQLITE_OK)
            fail(sql, rc);
    }
}

void Connection::executeScript(const QString& sql)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const QByteArray u = sql.toUtf8();
    const char* p = u.constData();
    while (p && *p) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, p, -1, &st, &tail);
        if (rc != SQLITE_OK)
            fail(QString::fromUtf8(p), rc);
        if (!st) {
            if (tail == p)
                break;
            p = tail;
            continue;
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const DbError e = error(QString::fromUtf8(p, int(tail - p)), rc);
            sqlite3_finalize(st);
            throw e;
        }
        sqlite3_finalize(st);
        p = tail;
    }
    // A script may carry its own BEGIN ... COMMIT, but must not leave one open.
    if (m_txDepth.load() == 0 && !sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError(QStringLiteral("The script left a transaction open; it was rolled back"), SQLITE_MISUSE, sql);
    }
}

int Connection::execute(const QString& sql, const Params& params)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    StatementRunner h(this, sql);
    bindAll(h.st, params, sql);
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(h.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    if (sqlite3_stmt_readonly(h.st))
        return 0;
    // Rows written by INSTEAD OF triggers (writes through a view) count only
    // in the total; a statement that changed nothing leaves the total alone.
    const sqlite3_int64 delta = sqlite3_total_changes64(m_db) - before;
    if (delta <= 0)
        return 0;
    const int direct = sqlite3_changes(m_db);
    return (direct > 0 && direct <= delta) ? direct : int(delta);
}

qint64 Connection::insert(const QString& sql, const Params& params)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    execute(sql, params);
    return sqlite3_last_insert_rowid(m_db);
}

RowSet Connection::query(const QString& sql, const Params& params)
{
    RowSet all;
    stepRows(sql, params, std::numeric_limits<int>::max(), [&](RowSet& rows) { all = std::move(rows); });
    return all;
}

void Connection::queryInParts(const QString& sql, int rowsPerPart, const std::function<void(const RowSet&)>& part,
                              const Params& params)
{
    stepRows(sql, params, std::max(1, rowsPerPart), [&](RowSet& rows) { part(rows); });
}

void Connection::stepRows(const QString& sql, const Params& params, int rowsPerPart,
                          const std::function<void(RowSet&)>& part)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    StatementRunner h(this, sql);
    bindAll(h.st, params, sql);
    RowSet r;
    const int n = sqlite3_column_count(h.st);
    QStringList cols;
    cols.reserve(n);
    for (int i = 0; i < n; ++i)
        cols << QString::fromUtf8(sqlite3_column_name(h.st, i));
    r.setColumns(cols);
    int rc = SQLITE_ROW;
    for (;;) {
        {
            DbMutexHeld held(m_db);
            while (r.m_count < rowsPerPart && (rc = sqlite3_step(h.st)) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i)
                    r.m_cells.push_back(columnValue(h.st, i));
                ++r.m_count;
            }
        }
        if (r.m_count < rowsPerPart)
            break;
        // A full part: handed over outside SQLite's mutex (the receiver may
        // run statements of its own), then refilled in the same cells.
        part(r);
        r.m_cells.clear();
        r.m_count = 0;
    }
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    if (r.m_count > 0 || rowsPerPart == std::numeric_limits<int>::max())
        part(r);
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    StatementRunner h(this, sql);
    bindAll(h.st, params, sql);
    DbMutexHeld held(m_db);
    const int rc = sqlite3_step(h.st);
    if (rc == SQLITE_ROW)
        return sqlite3_column_count(h.st) > 0 ? columnValue(h.st, 0) : QVariant();
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    return QVariant();
}

qint64 Connection::lastInsertRowId() const
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return sqlite3_last_insert_rowid(m_db);
}

std::pair<QString, QString> Connection::resolveName(const QString& name) const
{
    auto* self = const_cast<Connection*>(this);
    std::lock_guard<std::recursive_mutex> g(m_lock);
    self->createSavedQueriesNamedIn(quoteIdent(name));
    // Unqualified names resolve in temp, then main, then attached files in order.
    QStringList schemas{QStringLiteral("temp"), QStringLiteral("main")};
    const RowSet dbs = self->query(QStringLiteral("PRAGMA database_list"));
    for (int i = 0; i < dbs.count(); ++i) {
        const QString s = dbs.toText(i, QStringLiteral("name"));
        if (s != QLatin1String("temp") && s != QLatin1String("main"))
            schemas << s;
    }
    for (const QString& s : schemas) {
        const QVariant type = self->scalar(
            QStringLiteral("SELECT type FROM %1.sqlite_master WHERE type IN ('table','view') "
                           "AND name = ?1 COLLATE NOCASE")
                .arg(quoteIdent(s)),
            {name});
        if (type.isValid())
            return {s, type.toString()};
    }
    return {};
}

bool Connection::tableExists(const QString& name) const
{
    return !resolveName(name).first.isEmpty();
}

QStringList Connection::columnNames(const QString& tableOrView) const
{
    auto* self = const_cast<Connection*>(this);
    return self->query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteIdent(tableOrView))).columns();
}

// -------------------------------------------------------------- transactions

void Connection::begin()
{
    m_lock.lock(); // held until the matching commit/rollback
    const int d = m_txDepth.load();
    try {
        if (d == 0)
            execPlain(m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
        else
            execPlain(QByteArray("SAVEPOINT zz_sp" + QByteArray::number(d)).constData());
    } catch (...) {
        m_lock.unlock();
        throw;
    }
    if (d == 0)
        m_txOwner.store(std::this_thread::get_id());
    m_txDepth.store(d + 1);
}

bool Connection::inTransaction() const
{
    return m_txDepth.load() > 0 && m_txOwner.load() == std::this_thread::get_id();
}

int Connection::transactionDepth() const
{
    return inTransaction() ? m_txDepth.load() : 0;
}

void Connection::commit()
{
    if (!inTransaction())
        throw DbError(QStringLiteral("No transaction to commit"), SQLITE_MISUSE);
    const int d = m_txDepth.load();
    if (d > 1) {
        execPlain(QByteArray("RELEASE zz_sp" + QByteArray::number(d - 1)).constData());
        m_txDepth.store(d - 1);
        m_lock.unlock();
        return;
    }
    auto endTransaction = [this] {
        m_txDepth.store(0);
        m_txOwner.store(std::thread::id());
        m_lock.unlock();
    };
    if (sqlite3_get_autocommit(m_db)) {
        // SQLite already rolled it back (I/O error, disk full...).
        endTransaction();
        throw DbError(QStringLiteral("The transaction was rolled back by the database engine"), SQLITE_ABORT);
    }
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const DbError e = error(QStringLiteral("COMMIT"), rc);
        // Still open (busy): the caller's rollback ends it. Gone: end it here.
        if (sqlite3_get_autocommit(m_db))
            endTransaction();
        throw e;
    }
    endTransaction();
}

void Connection::rollback()
{
    if (!inTransaction())
        return;
    const int d = m_txDepth.load();
    if (d > 1) {
        const QByteArray name = "zz_sp" + QByteArray::number(d - 1);
        const QByteArray sql = "ROLLBACK TO " + name + "; RELEASE " + name;
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
        const QString msg = rc != SQLITE_OK ? errText(m_db) : QString();
        m_txDepth.store(d - 1);
        m_lock.unlock();
        if (rc != SQLITE_OK)
            throw DbError(msg, rc & 0xff, QString::fromLatin1(sql));
        return;
    }
    int rc = SQLITE_OK;
    QString msg;
    if (!sqlite3_get_autocommit(m_db)) {
        rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // A statement still pending blocks the rollback: reset them all and retry.
            clearCache();
            rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                msg = errText(m_db);
        }
    }
    m_txDepth.store(0);
    m_txOwner.store(std::thread::id());
    m_lock.unlock();
    if (rc != SQLITE_OK)
        throw DbError(msg, rc & 0xff, QStringLiteral("ROLLBACK"));
}

// --------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c, Mode mode) : m_conn(c)
{
    if (mode == Join && m_conn.inTransaction()) {
        m_joined = true;
        return;
    }
    m_conn.begin();
    m_depth = m_conn.transactionDepth();
}

Transaction::~Transaction()
{
    if (m_done || m_joined)
        return;
    // Only this guard's own level: a caller may have ended it already.
    try {
        if (m_conn.transactionDepth() == m_depth)
            m_conn.rollback();
    } catch (...) {
        // A destructor cannot report; the rollback's lock is released either way.
    }
}

void Transaction::commit()
{
    if (m_joined) {
        m_done = true; // the caller's transaction commits the work
        return;
    }
    if (m_done || m_conn.transactionDepth() != m_depth)
        throw DbError(QStringLiteral("The transaction is no longer open"), SQLITE_MISUSE);
    m_conn.commit();
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_joined)
        return; // the caller's transaction is the caller's to end
    if (m_conn.transactionDepth() == m_depth)
        m_conn.rollback();
}

// ---------------------------------------------------------------- compaction

void Connection::compactInto(const QString& targetPath, const std::function<void()>& working)
{
    if (targetPath.isEmpty() || QFileInfo::exists(targetPath))
        throw DbError(QStringLiteral("The compaction target exists already: %1").arg(targetPath), SQLITE_CANTOPEN);
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const QString sql = QStringLiteral("VACUUM main INTO ?1");
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "VACUUM main INTO ?1", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        fail(sql, rc);
    rc = bindText(st, 1, targetPath);
    if (working) {
        sqlite3_progress_handler(
            m_db, 4096,
            [](void* f) {
                // Nothing may leave through SQLite's frames: a throw stops the copy.
                try {
                    (*static_cast<const std::function<void()>*>(f))();
                    return 0;
                } catch (...) {
                    return 1;
                }
            },
            const_cast<std::function<void()>*>(&working));
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (working)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (rc != SQLITE_DONE) {
        const DbError e(errText(m_db), rc & 0xff, sql);
        sqlite3_finalize(st);
        QFile::remove(targetPath); // no partial copy stays behind
        throw e;
    }
    sqlite3_finalize(st);
}

// ----------------------------------------------------------------- factory

std::unique_ptr<Connection> ConnectionFactory::open(const ConnectionOptions& options)
{
    return std::make_unique<Connection>(options);
}

std::unique_ptr<Connection> ConnectionFactory::open(const QString& path, bool readOnly)
{
    ConnectionOptions o;
    o.path = path;
    o.readOnly = readOnly;
    o.applyLinksAndQueries = true;
    return open(o);
}

std::unique_ptr<Connection> ConnectionFactory::openPlain(const QString& path, bool readOnly)
{
    ConnectionOptions o;
    o.path = path;
    o.readOnly = readOnly;
    o.applyLinksAndQueries = false;
    return open(o);
}

bool ConnectionFactory::recover(const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    // SQLite would open (or wait on) whatever has the journal's name.
    const zz::DataFolder::Kind kind = zz::DataFolder::kindOf(journal);
    if (kind != zz::DataFolder::Kind::Missing && kind != zz::DataFolder::Kind::File)
        throw DbError(QStringLiteral("%1 is %2, not a journal; it is not opened")
                          .arg(QDir::toNativeSeparators(journal), zz::DataFolder::kindWords(kind).log),
                      SQLITE_CANTOPEN);
    const bool hadJournal = kind == zz::DataFolder::Kind::File;
    // Opening reads the schema: SQLite rolls a hot journal back here.
    auto con = openPlain(path, false);
    if (hadJournal && QFileInfo::exists(journal)) {
        // A journal SQLite did not take as hot holds nothing to roll back (a
        // stop before its header was synced). It goes while this connection
        // holds the write lock, so that no other writer's journal is taken.
        std::lock_guard<std::recursive_mutex> g(con->lock());
        const int rc = sqlite3_exec(con->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errmsg(con->handle())), path),
                          rc & 0xff);
        QFile::remove(journal);
        sqlite3_exec(con->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return hadJournal;
}

namespace {
std::atomic<int> g_fileChecks{0};
} // namespace

QString emptyFileText()
{
    return QStringLiteral("empty file (0 bytes)");
}

QString checkFile(const QString& path, bool quick, const std::function<void()>& pulse)
{
    try {
        if (!QFileInfo::exists(path))
            return QStringLiteral("missing file");
        if (QFileInfo(path).size() == 0)
            return emptyFileText();
        try {
            ConnectionFactory::recover(path);
        } catch (const std::exception&) {
            // The check below tells what is wrong with the file.
        }
        ++g_fileChecks;
        const auto check = [path, quick]() -> QString {
            try {
                auto con = ConnectionFactory::openPlain(path, true);
                return con->scalar(quick ? QStringLiteral("PRAGMA quick_check;") : QStringLiteral("PRAGMA integrity_check;"))
                    .toString();
            } catch (const std::exception& ex) {
                return QString::fromUtf8(ex.what());
            }
        };
        if (!pulse)
            return check();
        // SQLite checks a whole file in one step of its program: the check
        // runs beside the caller, who is called back while it waits.
        auto result = std::async(std::launch::async, check);
        while (result.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
            pulse();
        return result.get();
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    }
}

int fileChecksRun()
{
    return g_fileChecks.load();
}

std::unique_ptr<Connection> ConnectionFactory::createNew(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file exists already: %1").arg(path), SQLITE_CANTOPEN);
    ConnectionOptions o;
    o.path = path;
    o.create = true;
    o.applyLinksAndQueries = false;
    auto c = open(o);
    // Write the header now so that the file is a database even when left empty.
    c->executeScript(QStringLiteral("CREATE TABLE zz_init(x); DROP TABLE zz_init;"));
    return c;
}

} // namespace zz::db
