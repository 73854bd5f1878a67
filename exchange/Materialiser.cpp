/*
 * Builds the import database. Reset recreates the SQLite file with a connection of its own. Copy
 * reads one foreign table's columns and rows through ForeignDatabase and writes them into a new
 * table, each table in its own transaction. The two Linkedchk methods choose which tables each
 * import copies, and under what link names. A failure goes through fail, which logs one line,
 * recreates the file empty and keeps the reason in m_error. Attach and Detach then expose the file
 * on another connection under kSchema.
 */
#include "exchange/Materialiser.h"

#include "core/app/TZezozida.h"
#include "exchange/SplitBackupJoiner.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zz {

namespace {

// Gives each foreign type the declared type of its column. A value outside the switch falls back
// to TEXT.
QString declaredType(ForeignType t)
{
    switch (t) {
    case ForeignType::Integer: return QStringLiteral("INTEGER");
    case ForeignType::Double: return QStringLiteral("REAL");
    case ForeignType::Text: return QStringLiteral("TEXT");
    case ForeignType::Bool: return QStringLiteral("BOOLEAN");
    case ForeignType::DateTime: return QStringLiteral("DATETIME");
    case ForeignType::Blob: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// Turns one foreign value into a bind parameter. A missing value becomes null, and a boolean
// becomes the integer 1 or 0. A date becomes the text oleDaysText makes, or null when that text is
// empty.
QVariant bindable(const ForeignValue& v)
{
    struct Visit {
        QVariant operator()(std::monostate) const { return QVariant(); }
        QVariant operator()(qint64 i) const { return QVariant(i); }
        QVariant operator()(double d) const { return QVariant(d); }
        QVariant operator()(const QString& s) const { return QVariant(s); }
        QVariant operator()(bool b) const { return QVariant(qint64(b ? 1 : 0)); }
        QVariant operator()(OleDays d) const
        {
            const QString t = oleDaysText(d);
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
    };
    return std::visit(Visit{}, v);
}

// The older version's tables: the food master in one file, the rest in the other.
const char* const kOldFoodTables[] = {"材料ﾏｽﾀ"};
// Together with the food master these are the nine tables the older import copies, each under its
// own name.
const char* const kOldDataTables[] = {"献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ", "献立食事ﾃﾞｰﾀ", "献立明細ﾃﾞｰﾀ", "献立料理ﾃﾞｰﾀ",
                                      "個人ﾃﾞｰﾀﾌｧｲﾙ",     "料理ﾃﾞｰﾀ",     "料理区分ﾏｽﾀ",   "料理材料ﾃﾞｰﾀ"};

} // namespace

Materialiser::Materialiser(const QString& dataDir)
    : m_path(QDir(dataDir).filePath(DataFolder::importFileName()))
{
}

Materialiser::~Materialiser() = default;

// The connection is dropped before the file is removed, so the file is no longer held open. A file
// that cannot be removed stops the reset with m_error set.
bool Materialiser::Reset()
{
    m_con.reset();
    m_error.clear();
    if (QFile::exists(m_path) && !QFile::remove(m_path)) {
        m_error = QStringLiteral("%1 cannot be removed").arg(m_path);
        return false;
    }
    try {
        m_con = db::ConnectionFactory::createNew(m_path);
    } catch (const db::DbError& e) {
        m_error = e.message();
        return false;
    }
    return true;
}

// Drops the connection first so the file can be removed.
void Materialiser::Discard()
{
    m_con.reset();
    QFile::remove(m_path);
}

QStringList Materialiser::Tables() const
{
    QStringList out;
    if (!m_con)
        return out;
    // Ordered by rowid, which gives the tables in the order they were created. Without a
    // connection the list is empty.
    const db::RowSet r = m_con->query(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' ORDER BY rowid"));
    for (int i = 0; i < r.count(); ++i)
        out << r.toText(i, QStringLiteral("name"));
    return out;
}

bool Materialiser::Copy(ForeignDatabase& source, const QString& remoteTable, const QString& linkName)
{
    // The first Copy on a fresh Materialiser starts the import database itself.
    if (!m_con && !Reset())
        return false;
    try {
        // A link name already present returns true without reading the source. Two catalogue
        // entries with one link name are therefore copied once, from the first.
        if (m_con->scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name=?1"),
                          {linkName})
                .toInt()
            > 0)
            return true;
        const std::vector<ForeignColumn> cols = source.columns(remoteTable);
        // Thrown so the catch below records the reason.
        if (cols.empty())
            throw ForeignError(QStringLiteral("%1 has no columns").arg(remoteTable));
        QStringList defs, names, marks;
        for (size_t i = 0; i < cols.size(); ++i) {
            defs << db::quoteIdent(cols[i].name) + QLatin1Char(' ') + declaredType(cols[i].type);
            names << db::quoteIdent(cols[i].name);
            // The placeholders are numbered ?1 to ?n in column order, and each row's values are
            // bound by that same position.
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        db::Transaction tx(*m_con);
        m_con->execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoteIdent(linkName), defs.join(u',')));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(db::quoteIdent(linkName), names.join(u','), marks.join(u','));
        db::Params params;
        // The parameter list is reused, cleared and refilled for every row. The callback always
        // returns true, so every row is read.
        source.readRows(remoteTable, [&](const ForeignRow& row) {
            params.clear();
            for (const ForeignValue& v : row)
                params << bindable(v);
            m_con->execute(insert, params);
            return true;
        });
        tx.commit();
        return true;
    } catch (const ForeignError& e) {
        m_error = e.message();
    } catch (const db::DbError& e) {
        m_error = e.message();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
    return false;
}

// Reset clears m_error, so the reason is chosen before it and restored after it: the detail when
// one is given, else the current m_error.
bool Materialiser::fail(const QString& logLine, const QString& detail)
{
    TZezozida::log(logLine);
    const QString why = detail.isEmpty() ? m_error : detail;
    // Nothing half-filled stays for the import to read.
    Reset();
    m_error = why;
    return false;
}

bool Materialiser::InpDBLinkedchk(const QString& dbDir)
{
    const QString method = QStringLiteral("TZezozida.InpDBLinkedchk");
    if (!Reset())
        return fail(method + QStringLiteral("-ADOConnection ERR!"), m_error);
    const std::pair<const char*, std::vector<const char*>> files[] = {
        {SplitBackupJoiner::kFoodFile, {std::begin(kOldFoodTables), std::end(kOldFoodTables)}},
        {SplitBackupJoiner::kDataFile, {std::begin(kOldDataTables), std::end(kOldDataTables)}},
    };
    // The food file goes first, then the data file. The first table that fails stops the fill, and
    // fail empties the import database again.
    for (const auto& [fileName, tables] : files) {
        std::unique_ptr<ForeignDatabase> source;
        try {
            source = ForeignDatabase::open(QDir(dbDir).filePath(QString::fromLatin1(fileName)));
        } catch (const ForeignError& e) {
            return fail(method + QStringLiteral("-ADOConnection ERR!"), e.message());
        }
        for (const char* t : tables) {
            const QString name = QString::fromUtf8(t);
            if (!Copy(*source, name, name))
                return fail(method + QStringLiteral("-ADODataSet[Tables]Reading ERR!"), m_error);
        }
    }
    return true;
}

// The exact name is tried first. Otherwise the folder is scanned, hidden and system files
// included, and the first entry that matches without regard to case is returned.
QString Materialiser::findFileNoCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

bool Materialiser::InpOnyxLinkedchk(const QString& onyxPath)
{
    const QString method = QStringLiteral("TZezozida.InpOnyxLinkedchk");
    if (!Reset())
        return fail(method + QStringLiteral("-ADOConnection ERR!"), m_error);
    std::unique_ptr<ForeignDatabase> onyx;
    try {
        onyx = ForeignDatabase::open(onyxPath);
    } catch (const ForeignError& e) {
        return fail(method + QStringLiteral("-ADOConnection ERR!"), e.message());
    }
    struct Entry {
        QString tbName, lkName, name;
    };
    std::vector<Entry> catalogue;
    try {
        // TbName, LkName and Name are found by name without regard to case, not by position, so
        // the catalogue's column order does not matter.
        const std::vector<ForeignColumn> cols = onyx->columns(QStringLiteral("FMT"));
        int tb = -1, lk = -1, nm = -1;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (asciiCaseEqual(cols[i].name, QStringLiteral("TbName")))
                tb = int(i);
            else if (asciiCaseEqual(cols[i].name, QStringLiteral("LkName")))
                lk = int(i);
            else if (asciiCaseEqual(cols[i].name, QStringLiteral("Name")))
                nm = int(i);
        }
        if (tb < 0 || lk < 0 || nm < 0)
            throw ForeignError(QStringLiteral("FMT lacks TbName, LkName or Name"));
        // Text is kept as it is and an integer becomes its decimal digits. Anything else becomes
        // empty, which the check below then rejects as a missing file or link name.
        auto text = [](const ForeignValue& v) {
            if (const auto* s = std::get_if<QString>(&v))
                return *s;
            if (const auto* i = std::get_if<qint64>(&v))
                return QString::number(*i);
            return QString();
        };
        onyx->readRows(QStringLiteral("FMT"), [&](const ForeignRow& row) {
            catalogue.push_back({text(row[tb]), text(row[lk]), text(row[nm])});
            return true;
        });
    } catch (const ForeignError& e) {
        return fail(method + QStringLiteral("-ADODataSet[FMT]Open ERR!"), e.message());
    }

    const QString folder = QFileInfo(onyxPath).absolutePath();
    std::map<QString, std::unique_ptr<ForeignDatabase>> opened;
    const QString reading = method + QStringLiteral("-ADODataSet[Tables]Reading ERR!");
    for (const Entry& e : catalogue) {
        // These two tables are never copied.
        if (e.tbName == QLatin1String("bun_m") || e.tbName == QLatin1String("w_ry_s"))
            continue;
        // tan_m is stored as tan_mOld. Every other table is stored under its catalogue link name.
        const QString linkName = e.tbName == QLatin1String("tan_m") ? QStringLiteral("tan_mOld") : e.lkName;
        // The catalogue was written on Windows: its file names may differ in case.
        const QString file = findFileNoCase(folder, e.name);
        if (file.isEmpty() || linkName.isEmpty())
            return fail(reading, QStringLiteral("%1: no file %2 for table %3").arg(folder, e.name, e.tbName));
        // Files are cached by path, so several tables in one file open it only once.
        auto& source = opened[file];
        try {
            if (!source)
                source = ForeignDatabase::open(file);
        } catch (const ForeignError& ex) {
            return fail(reading, ex.message());
        }
        if (!Copy(*source, e.tbName, linkName))
            return fail(reading, m_error);
    }
    // The catalogue is copied last, under its own name.
    if (!Copy(*onyx, QStringLiteral("FMT"), QStringLiteral("FMT")))
        return fail(reading, m_error);
    return true;
}

bool Materialiser::Attach(db::Connection& con)
{
    // Detaching first keeps a second attach from failing on a name that is already in use.
    Detach(con);
    try {
        con.execute(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QString::fromLatin1(kSchema)), {m_path});
        return true;
    } catch (const db::DbError& e) {
        m_error = e.message();
        return false;
    }
}

void Materialiser::Detach(db::Connection& con)
{
    try {
        if (con.scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name=?1"),
                       {QString::fromLatin1(kSchema)})
                .toInt()
            > 0)
            con.execute(QStringLiteral("DETACH DATABASE %1").arg(QString::fromLatin1(kSchema)));
    } catch (const db::DbError& e) {
        m_error = e.message();
    }
}

} // namespace zz
