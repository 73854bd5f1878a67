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

namespace zz::db {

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

QString stripStatementEnd(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

} // namespace

QString Connection::mainFolder() const
{
    return QFileInfo(m_path).absolutePath();
}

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
    clearCache();
}

void Connection::applyLinksAndQueries()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const std::vector<LinkInfo> all = links();

    // Each distinct file once, in the order of its first link.
    struct File {
        QString path;
        QString schema;
    };
    std::vector<File> files;
    QHash<QString, int> fileOfPath;
    std::vector<int> fileOfLink;
    const QDir base(mainFolder());
    for (const LinkInfo& l : all) {
        if (l.linkName.trimmed().isEmpty() || l.remoteTable.trimmed().isEmpty() || l.dataFile.trimmed().isEmpty())
            throw DbError(QStringLiteral("Incomplete link \"%1\"").arg(l.linkName));
        const QFileInfo fi(base.absoluteFilePath(l.dataFile));
        const QString key = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
        auto it = fileOfPath.find(key);
        if (it == fileOfPath.end()) {
            it = fileOfPath.insert(key, int(files.size()));
            files.push_back({QDir::cleanPath(fi.absoluteFilePath()), QString()});
        }
        fileOfLink.push_back(it.value());
    }

    const int limit = sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1);
    if (int(files.size()) > limit)
        throw DbError(QStringLiteral("%1 data files are linked, but at most %2 can be attached to one connection")
                          .arg(files.size())
                          .arg(limit),
                      SQLITE_ERROR);

    QSet<QString> usedSchemas{QStringLiteral("main"), QStringLiteral("temp")};
    for (File& f : files) {
        const QString stem = schemaIdentifier(QFileInfo(f.path).completeBaseName());
        QString schema = stem;
        for (int n = 2; usedSchemas.contains(schema.toLower()); ++n)
            schema = stem + QLatin1Char('_') + QString::number(n);
        usedSchemas.insert(schema.toLower());
        f.schema = schema;
        if (!QFileInfo(f.path).isFile())
            throw DbError(QStringLiteral("Linked data file not found: %1").arg(f.path), SQLITE_CANTOPEN);
        execute(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteIdent(schema)), {f.path});
        m_attached << schema;
        const QString q = quoteIdent(schema);
        execute(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(q));
        if (!m_readOnly)
            execute(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(q));
        execute(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(q));
    }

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

    for (size_t i = 0; i < all.size(); ++i) {
        const LinkInfo& l = all[i];
        const File& f = files[size_t(fileOfLink[i])];
        if (!ownersOf(l.remoteTable).contains(f.schema))
            throw DbError(QStringLiteral("Linked table \"%1\" not found in %2").arg(l.remoteTable, f.path));
        const bool direct = l.linkName.compare(l.remoteTable, Qt::CaseInsensitive) == 0;
        const QStringList where = ownersOf(l.linkName);
        if ((direct && where.size() > 1) || (!direct && !where.isEmpty()))
            throw DbError(QStringLiteral("The linked name \"%1\" would resolve in more than one file (%2)")
                              .arg(l.linkName, (direct ? where : where + QStringList{f.schema}).join(QLatin1String(", "))));
        if (!direct) {
            execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                        .arg(quoteIdent(l.linkName), quoteIdent(f.schema), quoteIdent(l.remoteTable)));
            m_tempViews << l.linkName;
        }
    }

    // Saved queries, then their triggers. Every failure is collected and
    // named; the others are still created.
    QStringList failures;
    int firstCode = 0;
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
    if (inMain("zz_SavedQueries")) {
        const RowSet q = query(QStringLiteral("SELECT Name, Sql FROM main.zz_SavedQueries ORDER BY Ord, rowid"));
        QStringList created;
        for (int i = 0; i < q.count(); ++i) {
            const QString name = q.toText(i, QStringLiteral("Name"));
            const QString what = QStringLiteral("Saved query \"%1\"").arg(name);
            const QStringList where = ownersOf(name);
            if (!where.isEmpty()) {
                note(what, DbError(QStringLiteral("the name is also a table in %1").arg(where.join(QLatin1String(", ")))));
                continue;
            }
            try {
                execute(QStringLiteral("CREATE TEMP VIEW %1 AS %2")
                            .arg(quoteIdent(name), stripStatementEnd(q.toText(i, QStringLiteral("Sql")))));
                m_tempViews << name;
                created << name;
            } catch (const DbError& e) {
                note(what, e);
            }
        }
        // SQLite checks a view's tables only when it is used: compile each one
        // now, after all exist, so that a broken query is named at once.
        for (const QString& name : std::as_const(created)) {
            try {
                query(QStringLiteral("SELECT * FROM temp.%1 LIMIT 0").arg(quoteIdent(name)));
            } catch (const DbError& e) {
                note(QStringLiteral("Saved query \"%1\"").arg(name), e);
            }
        }
    }
    if (inMain("zz_SavedTriggers")) {
        static const QRegularExpression createTemp(
            QStringLiteral("^\\s*CREATE\\s+TEMP(ORARY)?\\s+TRIGGER\\s"), QRegularExpression::CaseInsensitiveOption);
        const RowSet t = query(QStringLiteral("SELECT Name, Sql FROM main.zz_SavedTriggers ORDER BY Ord, rowid"));
        for (int i = 0; i < t.count(); ++i) {
            const QString name = t.toText(i, QStringLiteral("Name"));
            const QString sql = t.toText(i, QStringLiteral("Sql"));
            const QString what = QStringLiteral("Saved trigger \"%1\"").arg(name);
            if (!createTemp.match(sql).hasMatch()) {
                note(what, DbError(QStringLiteral("not a CREATE TEMP TRIGGER statement")));
                continue;
            }
            const auto tempTriggers = [&] {
                QSet<QString> s;
                const RowSet r = query(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'"));
                for (int k = 0; k < r.count(); ++k)
                    s.insert(r.toText(k, QStringLiteral("name")));
                return s;
            };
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
    if (!failures.isEmpty())
        throw DbError(failures.join(QLatin1Char('\n')), firstCode);
}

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

void Connection::createLinks(const std::vector<LinkInfo>& newLinks)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!isMainDatabase())
        throw DbError(QStringLiteral("%1 has no link table").arg(m_path));
    const QDir base(mainFolder());
    QStringList added;
    {
        Transaction t(*this);
        for (const LinkInfo& l : newLinks) {
            if (l.linkName.trimmed().isEmpty() || l.remoteTable.trimmed().isEmpty() || l.dataFile.trimmed().isEmpty())
                throw DbError(QStringLiteral("Incomplete link \"%1\"").arg(l.linkName));
            // A link of that name exists already: nothing to do.
            if (scalar(QStringLiteral("SELECT 1 FROM main.zz_Links WHERE LinkName = ?1"), {l.linkName}).isValid())
                continue;
            // Files beside the main database are kept relative, so that the
            // data directory can move.
            QString file = l.dataFile;
            const QFileInfo fi(base.absoluteFilePath(file));
            if (QFileInfo(file).isAbsolute() && QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(base.absolutePath()))
                file = fi.fileName();
            execute(QStringLiteral("INSERT INTO main.zz_Links (LinkName, DataFile, RemoteTable, Password) "
                                   "VALUES (?1, ?2, ?3, ?4)"),
                    {l.linkName, file, l.remoteTable, l.password});
            added << l.linkName;
        }
        t.commit();
    }
    if (added.isEmpty() || !m_applyLinks)
        return;
    try {
        reapplyLinksAndQueries();
    } catch (...) {
        // Leave the main database as it was, so that the next connection opens.
        try {
            Transaction t(*this);
            for (const QString& n : std::as_const(added))
                execute(QStringLiteral("DELETE FROM main.zz_Links WHERE LinkName = ?1"), {n});
            t.commit();
            reapplyLinksAndQueries();
        } catch (...) {
        }
        throw;
    }
}

void Connection::dropLink(const QString& linkName)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!isMainDatabase())
        throw DbError(QStringLiteral("%1 has no link table").arg(m_path));
    const int n = execute(QStringLiteral("DELETE FROM main.zz_Links WHERE LinkName = ?1"), {linkName});
    if (n > 0 && m_applyLinks)
        reapplyLinksAndQueries();
}

void Connection::saveQuery(const QString& name, int ord, const QString& selectSql)
{
    execute(QStringLiteral("INSERT OR REPLACE INTO main.zz_SavedQueries (Name, Ord, Sql) VALUES (?1, ?2, ?3)"),
            {name, ord, selectSql});
}

void Connection::saveTrigger(const QString& name, int ord, const QString& createTempTriggerSql)
{
    execute(QStringLiteral("INSERT OR REPLACE INTO main.zz_SavedTriggers (Name, Ord, Sql) VALUES (?1, ?2, ?3)"),
            {name, ord, createTempTriggerSql});
}

} // namespace zz::db
