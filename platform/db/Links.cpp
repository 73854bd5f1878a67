// Links and saved queries of the main database.
//
// A link names a table of another file. Every connection on the main database
// attaches each linked file once; a link whose name differs from its remote
// table becomes a TEMP view. Saved queries are TEMP views too (a view stored
// in the main file cannot see attached tables), created after the links, then
// their TEMP triggers. Temp objects belong to one connection, hence the factory.

#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace zz::db {

// The script that turns a file into a main database. IF NOT EXISTS lets it run again on a file
// that already has the tables. Link names and saved query names use NOCASE keys, so a second name
// that differs only in case is refused; trigger names keep their case. Password is an integer flag
// that links() reads back with toBool.
QString mainDatabaseDdl()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS zz_Links (\n"
        "  LinkName TEXT PRIMARY KEY COLLATE NOCASE,\n"
        "  DataFile TEXT NOT NULL,\n"
        "  RemoteTable TEXT NOT NULL,\n"
        "  Password INTEGER NOT NULL DEFAULT 0);\n"
        "CREATE TABLE IF NOT EXISTS zz_SavedQueries (\n"
        "  Name TEXT PRIMARY KEY COLLATE NOCASE,\n"
        "  Ord INTEGER NOT NULL,\n"
        "  Sql TEXT NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS zz_SavedTriggers (\n"
        "  Name TEXT PRIMARY KEY,\n"
        "  Ord INTEGER NOT NULL,\n"
        "  Sql TEXT NOT NULL);\n");
}

namespace {

// A schema name from a file stem: letters, digits and '_' only.
QString schemaIdentifier(const QString& stem)
{
    // Each character outside ASCII letters, digits and '_' becomes '_', non-ASCII letters
    // included: "Sales-Q1" gives "Sales_Q1". A stem that starts with a digit, or is empty, gets
    // "f_" in front: "9lives" gives "f_9lives".
    QString out;
    for (const QChar c : stem) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        out += ok ? c : QLatin1Char('_');
    }
    if (out.isEmpty() || out.at(0).isDigit())
        out.prepend(QLatin1String("f_"));
    return out;
}

// Removes trailing semicolons, with any whitespace between them, so the text can follow "AS" in a
// CREATE VIEW: "SELECT 1 ; ;" gives "SELECT 1". Semicolons inside the text stay.
QString stripStatementEnd(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

} // namespace

// Relative DataFile values in zz_Links are resolved against this folder.
QString Connection::mainFolder() const
{
    return QFileInfo(m_path).absolutePath();
}

// Only the zz_Links table marks a main database. scalar returns an invalid QVariant when no row is
// found. The const_cast is there because scalar is not const.
bool Connection::isMainDatabase() const
{
    auto* self = const_cast<Connection*>(this);
    return self
        ->scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' "
                                "AND name = 'zz_Links' COLLATE NOCASE"))
        .isValid();
}

void Connection::createMainDatabaseTables()
{
    executeScript(mainDatabaseDdl());
}

QStringList Connection::attachedSchemas() const
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_attached;
}

// Empty for a file that is not a main database. Rows come in insertion order (rowid), and
// applyLinksAndQueries attaches files and creates alias views in that order.
std::vector<LinkInfo> Connection::links() const
{
    std::vector<LinkInfo> out;
    if (!isMainDatabase())
        return out;
    auto* self = const_cast<Connection*>(this);
    const RowSet r = self->query(QStringLiteral(
        "SELECT LinkName, DataFile, RemoteTable, Password FROM main.zz_Links ORDER BY rowid"));
    out.reserve(size_t(r.count()));
    for (int i = 0; i < r.count(); ++i)
        out.push_back({r.toText(i, QStringLiteral("LinkName")), r.toText(i, QStringLiteral("DataFile")),
                       r.toText(i, QStringLiteral("RemoteTable")), r.toBool(i, QStringLiteral("Password"))});
    return out;
}

namespace {

// Guards the scratch name list, which is one per process and shared by every connection.
std::mutex g_scratchLock;
QStringList& scratchNames()
{
    static QStringList names;
    return names;
}

// One key per file, whatever the spelling of its path.
QString fileKey(const QString& absolutePath)
{
    // An existing file gets its canonical path, which resolves symlinks and "..". A missing file
    // falls back to its cleaned absolute path, so two spellings of a missing file match only if
    // they clean to the same text.
    const QFileInfo fi(absolutePath);
    return fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
}

// A name, table or file that is blank or only whitespace is refused before anything is attached.
void requireComplete(const LinkInfo& l)
{
    if (l.linkName.trimmed().isEmpty() || l.remoteTable.trimmed().isEmpty() || l.dataFile.trimmed().isEmpty())
        throw DbError(QStringLiteral("Incomplete link \"%1\"").arg(l.linkName));
}

} // namespace

// Replaces the whole list. Entries are bare file names; isScratchFile matches against them.
void setScratchFileNames(const QStringList& names)
{
    const std::lock_guard<std::mutex> lock(g_scratchLock);
    scratchNames() = names;
}

// Only the file name counts, not the folder, and case is ignored: "/a/Work.db" and "/b/work.db"
// both match "work.db".
bool isScratchFile(const QString& path)
{
    const std::lock_guard<std::mutex> lock(g_scratchLock);
    return scratchNames().contains(QFileInfo(path).fileName(), Qt::CaseInsensitive);
}

// A relative DataFile resolves against the main folder; an absolute one is kept as it is, only
// cleaned.
QString Connection::linkFilePath(const LinkInfo& link) const
{
    return QDir::cleanPath(QDir(mainFolder()).absoluteFilePath(link.dataFile));
}

// Returns an empty string when the file is not attached on this connection; checkLinks uses that
// to skip such links.
QString Connection::schemaOfFile(const QString& absolutePath) const
{
    return m_schemaOfFile.value(fileKey(absolutePath));
}

// Triggers are dropped first, then views newest first, since a later view may read an earlier one;
// files are detached newest first too. Each list shrinks only after its statements succeed; if one
// throws, what is still listed stays listed. The bookkeeping sets are cleared at the end.
void Connection::removeLinksAndQueries()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    clearCache();
    for (const QString& t : std::as_const(m_tempTriggers))
        execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteIdent(t)));
    m_tempTriggers.clear();
    for (auto it = m_tempViews.crbegin(); it != m_tempViews.crend(); ++it)
        execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(*it)));
    m_tempViews.clear();
    while (!m_attached.isEmpty()) {
        execute(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(m_attached.last())));
        m_attached.removeLast();
    }
    m_schemaOfFile.clear();
    m_pendingQueries.clear();
    m_takenNames.clear();
    clearCache();
}

// Repeat calls for the same file, however its path is spelled, return the schema it already has.
// sqlite3_limit with -1 reads the limit without changing it. With a limit of 10 and 10 files
// attached, the message says 11 files are linked.
QString Connection::attachFile(const QString& absolutePath)
{
    const QString key = fileKey(absolutePath);
    const auto known = m_schemaOfFile.constFind(key);
    if (known != m_schemaOfFile.constEnd())
        return known.value();
    const int limit = sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1);
    if (m_attached.size() >= limit)
        throw DbError(QStringLiteral("%1 data files are linked, but at most %2 can be attached to one connection")
                          .arg(m_attached.size() + 1)
                          .arg(limit),
                      SQLITE_ERROR);
    if (!QFileInfo(absolutePath).isFile())
        throw DbError(QStringLiteral("Linked data file not found: %1").arg(absolutePath), SQLITE_CANTOPEN);

    // Schema name: the file stem, made an identifier, unique on this connection.
    QSet<QString> used{QStringLiteral("main"), QStringLiteral("temp")};
    for (const QString& a : std::as_const(m_attached))
        used.insert(a.toLower());
    const QString stem = schemaIdentifier(QFileInfo(absolutePath).completeBaseName());
    QString schema = stem;
    // Schema names compare in lower case, and main and temp are reserved. For a stem "data" when
    // "data" and "data_2" are taken, the loop yields "data_3".
    for (int n = 2; used.contains(schema.toLower()); ++n)
        schema = stem + QLatin1Char('_') + QString::number(n);

    const QString q = quoteIdent(schema);
    // The path is bound as parameter ?1, so it needs no quoting; only the schema name is spliced
    // in, quoted as an identifier.
    execute(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(q), {absolutePath});
    m_attached << schema;
    m_schemaOfFile.insert(key, schema);
    // Reading the schema finds a file that is no database; the pragmas keep
    // a transaction over several files atomic.
    execute(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(q));
    // A work database keeps its journal in memory (a failed feed or import
    // still rolls back) and waits for no disk sync: a write cut short by a
    // crash is thrown away with the file at the next start. So it takes no
    // part in the commit of a data file: SQLite writes no super-journal,
    // whose absolute path would not survive a moved folder. The data files
    // sync. (SQLite changes the level only outside a transaction: a file
    // attached within one keeps FULL.)
    const bool scratch = isScratchFile(absolutePath);
    // A read-only connection leaves the journal mode alone; synchronous is still set below.
    if (!m_readOnly)
        execute(QStringLiteral("PRAGMA %1.journal_mode=%2").arg(q, scratch ? QStringLiteral("MEMORY") : QStringLiteral("DELETE")));
    const bool noSync = scratch && sqlite3_get_autocommit(m_db);
    execute(QStringLiteral("PRAGMA %1.synchronous=%2").arg(q, noSync ? QStringLiteral("OFF") : QStringLiteral("FULL")));
    return schema;
}

void Connection::checkLinks(const std::vector<LinkInfo>& all)
{
    // Which schemas hold each table or view name (lower case).
    std::map<QString, QStringList> owners;
    QStringList schemas{QStringLiteral("main")};
    schemas += m_attached;
    for (const QString& s : std::as_const(schemas)) {
        const RowSet r = query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')")
                                   .arg(quoteIdent(s)));
        for (int i = 0; i < r.count(); ++i)
            owners[r.toText(i, QStringLiteral("name")).toLower()] << s;
    }
    auto ownersOf = [&](const QString& name) {
        auto it = owners.find(name.toLower());
        return it == owners.end() ? QStringList() : it->second;
    };
    for (const LinkInfo& l : all) {
        const QString schema = schemaOfFile(linkFilePath(l));
        if (schema.isEmpty())
            continue; // not attached yet
        if (!ownersOf(l.remoteTable).contains(schema))
            throw DbError(QStringLiteral("Linked table \"%1\" not found in %2").arg(l.remoteTable, linkFilePath(l)));
        const bool direct = l.linkName.compare(l.remoteTable, Qt::CaseInsensitive) == 0;
        const QStringList where = ownersOf(l.linkName);
        // A direct link is reached by its own name, so one owner (its own file) is allowed. An
        // alias view will live in temp, so any table or view of that name elsewhere conflicts.
        if ((direct && where.size() > 1) || (!direct && !where.isEmpty()))
            throw DbError(QStringLiteral("The linked name \"%1\" would resolve in more than one file (%2)")
                              .arg(l.linkName, (direct ? where : where + QStringList{schema}).join(QLatin1String(", "))));
    }
}

// A direct link needs no view: SQLite finds an unqualified name in the attached schemas. An alias
// view is recorded in m_tempViews so that removeLinksAndQueries drops it.
void Connection::createAliasView(const LinkInfo& l)
{
    if (l.linkName.compare(l.remoteTable, Qt::CaseInsensitive) == 0)
        return;
    execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                .arg(quoteIdent(l.linkName), quoteIdent(schemaOfFile(linkFilePath(l))), quoteIdent(l.remoteTable)));
    m_tempViews << l.linkName;
}

// Order matters. All links are checked as complete, then the files are counted, attached and
// checked, and the alias views created; saved queries need the link names to exist. Link errors
// throw at once and leave what was already attached. Query and trigger errors are collected
// instead.
void Connection::applyLinksAndQueries()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const std::vector<LinkInfo> all = links();
    for (const LinkInfo& l : all)
        requireComplete(l);

    // Count the files first, so that too many is one clear error.
    QSet<QString> files;
    for (const LinkInfo& l : all)
        files.insert(fileKey(linkFilePath(l)));
    const int limit = sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1);
    // Files are counted by fileKey, so links that share a file count once: with a limit of 10,
    // twelve links over three files pass.
    if (files.size() > limit)
        throw DbError(QStringLiteral("%1 data files are linked, but at most %2 can be attached to one connection")
                          .arg(files.size())
                          .arg(limit),
                      SQLITE_ERROR);
    for (const LinkInfo& l : all)
        attachFile(linkFilePath(l));
    checkLinks(all);
    for (const LinkInfo& l : all)
        createAliasView(l);

    // Saved queries, then their triggers. Every failure is collected and
    // named; the others are still created.
    QStringList failures;
    int firstCode = 0;
    // Keeps the first nonzero code; an error without a code counts as SQLITE_ERROR.
    auto note = [&](const QString& what, const DbError& e) {
        failures << QStringLiteral("%1: %2").arg(what, e.message());
        if (!firstCode)
            firstCode = e.code() ? e.code() : SQLITE_ERROR;
    };
    auto inMain = [&](const char* table) {
        return scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                      {QString::fromLatin1(table)})
            .isValid();
    };
    // On demand, queries are only recorded, keyed by lower-case name, and created when a statement
    // names them (createSavedQueriesNamedIn). Saved triggers are not created in this mode, since
    // it returns here.
    if (m_queriesOnDemand) {
        if (inMain("zz_SavedQueries")) {
            const RowSet q = query(QStringLiteral("SELECT Name, Sql FROM main.zz_SavedQueries ORDER BY Ord, rowid"));
            for (int i = 0; i < q.count(); ++i) {
                const QString name = q.toText(i, QStringLiteral("Name"));
                m_pendingQueries.insert(name.toLower(), {name, q.toText(i, QStringLiteral("Sql"))});
            }
        }
        return;
    }
    // Created in Ord order, so a saved query can read only queries created before it.
    if (inMain("zz_SavedQueries")) {
        const RowSet q = query(QStringLiteral("SELECT Name, Sql FROM main.zz_SavedQueries ORDER BY Ord, rowid"));
        // Names taken by tables and views of every schema, temp included.
        QSet<QString> taken;
        QStringList schemas{QStringLiteral("temp"), QStringLiteral("main")};
        schemas += m_attached;
        for (const QString& s : std::as_const(schemas)) {
            const RowSet r = query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')")
                                       .arg(quoteIdent(s)));
            for (int k = 0; k < r.count(); ++k)
                taken.insert(r.toText(k, QStringLiteral("name")).toLower());
        }
        for (int i = 0; i < q.count(); ++i) {
            const QString name = q.toText(i, QStringLiteral("Name"));
            try {
                // A name clash is recorded as a failure of this query alone. Each created name is
                // added to taken, so a later query with the same name clashes too.
                if (taken.contains(name.toLower()))
                    throw DbError(QStringLiteral("the name is taken by a table, link or view"));
                execute(QStringLiteral("CREATE TEMP VIEW %1 AS %2")
                            .arg(quoteIdent(name), stripStatementEnd(q.toText(i, QStringLiteral("Sql")))));
                m_tempViews << name;
                taken.insert(name.toLower());
            } catch (const DbError& e) {
                note(QStringLiteral("Saved query \"%1\"").arg(name), e);
            }
        }
    }
    if (inMain("zz_SavedTriggers")) {
        // Only the start of the text is checked: it must begin CREATE TEMP or CREATE TEMPORARY
        // TRIGGER, so the trigger is created in temp, not in the main file.
        static const QRegularExpression createTemp(
            QStringLiteral("^\\s*CREATE\\s+TEMP(ORARY)?\\s+TRIGGER\\s"), QRegularExpression::CaseInsensitiveOption);
        const RowSet t = query(QStringLiteral("SELECT Name, Sql FROM main.zz_SavedTriggers ORDER BY Ord, rowid"));
        const auto tempTriggers = [&] {
            QSet<QString> s;
            const RowSet r = query(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'"));
            for (int k = 0; k < r.count(); ++k)
                s.insert(r.toText(k, QStringLiteral("name")));
            return s;
        };
        for (int i = 0; i < t.count(); ++i) {
            const QString name = t.toText(i, QStringLiteral("Name"));
            const QString sql = t.toText(i, QStringLiteral("Sql"));
            const QString what = QStringLiteral("Saved trigger \"%1\"").arg(name);
            if (!createTemp.match(sql).hasMatch()) {
                note(what, DbError(QStringLiteral("not a CREATE TEMP TRIGGER statement")));
                continue;
            }
            // The trigger names are taken from temp.sqlite_master before and after, so
            // m_tempTriggers holds the names SQLite created rather than the Name column. This
            // costs two queries per trigger.
            const QSet<QString> before = tempTriggers();
            try {
                execute(stripStatementEnd(sql));
            } catch (const DbError& e) {
                note(what, e);
                continue;
            }
            for (const QString& n : tempTriggers())
                if (!before.contains(n))
                    m_tempTriggers << n;
        }
    }
    // One error lists every failure, one per line; the views and triggers that were created stay.
    if (!failures.isEmpty())
        throw DbError(failures.join(QLatin1Char('\n')), firstCode);
}

namespace {

// Any character at or above 0x80 counts, so non-ASCII names are read whole; '$' is included too.
bool identifierChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$') || ch.unicode() >= 0x80;
}

// The names a statement's text may use as tables: its bare and quoted
// identifiers (string literals skipped), lower case. Extra words are harmless.
QStringList namesIn(const QString& sql)
{
    QStringList out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql[i];
        if (ch == QLatin1Char('\'')) {
            for (++i; i < n; ++i)
                if (sql[i] == QLatin1Char('\'') && !(i + 1 < n && sql[i + 1] == QLatin1Char('\'') && ++i))
                    break;
            ++i;
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            QString name;
            for (++i; i < n; ++i) {
                if (sql[i] == close) {
                    // Doubled closing characters ("" or ``) stand for one character; bracket names
                    // have no escape. For SELECT * FROM "My ""Q""" WHERE x='it''s' the result is
                    // select, my "q", where, x.
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                name += sql[i];
            }
            ++i;
            out << name.toLower();
        } else if (identifierChar(ch)) {
            const qsizetype start = i;
            while (i < n && identifierChar(sql[i]))
                ++i;
            // A word that starts with a digit is a number, not a name (12, 3e5), and is skipped.
            if (!sql[start].isDigit())
                out << sql.mid(start, i - start).toLower();
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

// Creates each pending saved query whose name appears in sql. createPendingQuery calls back here
// for the query's own text, so the queries it reads are created before it. Returns early once
// nothing is pending.
void Connection::createSavedQueriesNamedIn(const QString& sql)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_pendingQueries.isEmpty())
        return;
    for (const QString& name : namesIn(sql))
        if (m_pendingQueries.contains(name))
            createPendingQuery(name);
}

void Connection::createPendingQuery(const QString& key)
{
    const auto it = m_pendingQueries.find(key);
    if (it == m_pendingQueries.end())
        return;
    const auto [name, select] = it.value();
    const QString what = QStringLiteral("Saved query \"%1\"").arg(name);
    // The names are read on the first call only. The empty string added below keeps the set
    // non-empty, so it is not read again even when no table exists.
    if (m_takenNames.isEmpty()) {
        // Names taken by tables and views of every schema, as at open.
        QStringList schemas{QStringLiteral("temp"), QStringLiteral("main")};
        schemas += m_attached;
        for (const QString& s : std::as_const(schemas)) {
            const RowSet r = query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')")
                                       .arg(quoteIdent(s)));
            for (int k = 0; k < r.count(); ++k)
                m_takenNames.insert(r.toText(k, QStringLiteral("name")).toLower());
        }
        m_takenNames.insert(QString()); // read once, even when nothing is taken
    }
    // A clash throws before the query leaves the pending set, so every later statement that names
    // it throws again.
    if (m_takenNames.contains(key))
        throw DbError(QStringLiteral("%1: the name is taken by a table, link or view").arg(what));
    // With A reading B and B reading A: creating A removes A and recurses into B; B finds A no
    // longer pending, so B's view is created, then A's. A query that fails here is not retried.
    m_pendingQueries.remove(key); // before its own names: a query naming itself fails as SQLite says
    createSavedQueriesNamedIn(select); // the queries it reads, first
    try {
        execute(QStringLiteral("CREATE TEMP VIEW %1 AS %2").arg(quoteIdent(name), stripStatementEnd(select)));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("%1: %2").arg(what, e.message()), e.code() ? e.code() : SQLITE_ERROR);
    }
    m_tempViews << name;
    m_takenNames.insert(key);
}

// Each saved query is probed with a zero-row SELECT on its temp view, which prepares the view
// against the current tables. In on-demand mode a view not yet created fails as a missing table.
// All failures are reported together.
void Connection::checkSavedQueries()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    QStringList failures;
    int firstCode = 0;
    const bool hasQueries = scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' "
                                                  "AND name = 'zz_SavedQueries' COLLATE NOCASE"))
                                .isValid();
    if (!hasQueries)
        return;
    const RowSet q = query(QStringLiteral("SELECT Name FROM main.zz_SavedQueries ORDER BY Ord, rowid"));
    for (int i = 0; i < q.count(); ++i) {
        const QString name = q.toText(i, QStringLiteral("Name"));
        try {
            query(QStringLiteral("SELECT * FROM temp.%1 LIMIT 0").arg(quoteIdent(name)));
        } catch (const DbError& e) {
            failures << QStringLiteral("Saved query \"%1\": %2").arg(name, e.message());
            if (!firstCode)
                firstCode = e.code() ? e.code() : SQLITE_ERROR;
        }
    }
    if (!failures.isEmpty())
        throw DbError(failures.join(QLatin1Char('\n')), firstCode);
}

// Rebuilds everything from the tables. It also sets m_applyLinks, so later createLinks and
// dropLink calls apply their changes on this connection. A file that is not a main database ends
// up with nothing attached.
void Connection::reapplyLinksAndQueries()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    removeLinksAndQueries();
    m_applyLinks = true;
    if (isMainDatabase())
        applyLinksAndQueries();
}

void Connection::createLink(const LinkInfo& link)
{
    createLinks({link});
}

// The rows are inserted in one transaction. A name that exists already, in any case since the
// column is NOCASE, is skipped and not updated. Only the added rows are then attached and checked.
// If any step fails, the added rows are deleted and everything is reapplied, cleanup errors are
// swallowed, and the original error is rethrown.
void Connection::createLinks(const std::vector<LinkInfo>& newLinks)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!isMainDatabase())
        throw DbError(QStringLiteral("%1 has no link table").arg(m_path));
    const QDir base(mainFolder());
    std::vector<LinkInfo> added;
    {
        Transaction t(*this);
        for (const LinkInfo& l : newLinks) {
            requireComplete(l);
            // A link of that name exists already: nothing to do.
            if (scalar(QStringLiteral("SELECT 1 FROM main.zz_Links WHERE LinkName = ?1"), {l.linkName}).isValid())
                continue;
            // Files beside the main database are kept relative, so that the
            // data directory can move.
            LinkInfo stored = l;
            // For a main database at /d/main.db, the path /d/sales.db is stored as "sales.db",
            // while /e/sales.db stays absolute.
            const QFileInfo fi(base.absoluteFilePath(l.dataFile));
            if (QFileInfo(l.dataFile).isAbsolute()
                && QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(base.absolutePath()))
                stored.dataFile = fi.fileName();
            execute(QStringLiteral("INSERT INTO main.zz_Links (LinkName, DataFile, RemoteTable, Password) "
                                   "VALUES (?1, ?2, ?3, ?4)"),
                    {stored.linkName, stored.dataFile, stored.remoteTable, stored.password});
            added.push_back(stored);
        }
        t.commit();
    }
    // When nothing was added, or this connection does not apply links, only the table changes.
    if (added.empty() || !m_applyLinks)
        return;
    try {
        // Attach what is new and check every link against the new set; saved
        // queries resolve their names when used, so they stay as they are.
        for (const LinkInfo& l : added)
            attachFile(linkFilePath(l));
        checkLinks(links());
        for (const LinkInfo& l : added)
            createAliasView(l);
    } catch (...) {
        // Leave the main database as it was, so that the next connection opens.
        try {
            Transaction t(*this);
            for (const LinkInfo& l : added)
                execute(QStringLiteral("DELETE FROM main.zz_Links WHERE LinkName = ?1"), {l.linkName});
            t.commit();
            reapplyLinksAndQueries();
        } catch (...) {
        }
        throw;
    }
}

// execute returns the number of deleted rows. Nothing is rebuilt when the name matched no row;
// otherwise everything is rebuilt, since an alias view or a saved query may read the dropped link.
void Connection::dropLink(const QString& linkName)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!isMainDatabase())
        throw DbError(QStringLiteral("%1 has no link table").arg(m_path));
    const int n = execute(QStringLiteral("DELETE FROM main.zz_Links WHERE LinkName = ?1"), {linkName});
    if (n > 0 && m_applyLinks)
        reapplyLinksAndQueries();
}

// A row with the same name (NOCASE) is replaced. The SQL is not checked here; it runs at the
// connection's next apply.
void Connection::saveQuery(const QString& name, int ord, const QString& selectSql)
{
    execute(QStringLiteral("INSERT OR REPLACE INTO main.zz_SavedQueries (Name, Ord, Sql) VALUES (?1, ?2, ?3)"),
            {name, ord, selectSql});
}

// Stored as given; applyLinksAndQueries rejects text that does not start as CREATE TEMP TRIGGER.
void Connection::saveTrigger(const QString& name, int ord, const QString& createTempTriggerSql)
{
    execute(QStringLiteral("INSERT OR REPLACE INTO main.zz_SavedTriggers (Name, Ord, Sql) VALUES (?1, ?2, ?3)"),
            {name, ord, createTempTriggerSql});
}

} // namespace zz::db
