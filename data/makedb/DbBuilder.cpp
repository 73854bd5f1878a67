/*
 * Builds the shipped SQLite database files from a data folder. Each schema script becomes one
 * file, seeded from tab-separated files; the catalogue lists the tables outside the main file, the
 * main file stores the saved queries and triggers, and an optional layout text can be written.
 * build runs the steps in a fixed order inside a ".building" folder beside the output, checks the
 * result as the program would open it, and only then renames the files into place. m_files and
 * m_afterSeed are index-aligned lists that the early steps fill and the later ones read.
 */
#include "DbBuilder.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

using namespace zz::db;

namespace zz::makedb {

namespace {

const QString kMainFile = QStringLiteral("Kaltri2.mdb");
const QString kCatalogueFile = QStringLiteral("KTTables.mdb");
// The main and work files ship as their pristine copies; the program copies
// them at every start and works on (and catalogues) the copies.
const QString kMainFileInUse = QStringLiteral("Kaltri.mdb");
const QString kWorkFile = QStringLiteral("KTWorks2.mdb");
const QString kWorkFileInUse = QStringLiteral("KTWorks.mdb");
const QString kAfterSeedMark = QStringLiteral("-- @after-seed");
// A seed cell equal to this marker is inserted as SQL NULL; any other cell goes in as its text.
const QString kNull = QStringLiteral("\\N");

// Returns the exception rather than throwing it, so each call site reads "throw failure(...)".
std::runtime_error failure(const QString& what) { return std::runtime_error(what.toStdString()); }

// Reads the whole file as UTF-8 and throws when it cannot be opened.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Returns regular files only, sorted by name, so seeds, schema files and saved-query ordinals
// follow a stable order.
QStringList filesIn(const QString& dir, const QString& pattern)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(dir).entryInfoList({pattern}, QDir::Files, QDir::Name))
        out << fi.absoluteFilePath();
    return out;
}

// Lists tables in creation order, leaving out SQLite's internal tables and Dummy, which
// writeLayout adds to every file itself.
QStringList userTables(Connection& c)
{
    QStringList out;
    const RowSet r = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite%' AND name <> 'Dummy' ORDER BY rowid"));
    for (int i = 0; i < r.count(); ++i)
        out << r.toText(i, QStringLiteral("name"));
    return out;
}

} // namespace

// Keeps an SQL statement on one line: "a<tab>b" becomes a, backslash, t, b. A backslash already in
// the text is doubled, so it cannot be read as the start of an escape.
QString escapeLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (ch == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += ch;
    }
    return out;
}

// Copies the text unchanged except for each {{KIND:body}} block. Such a block becomes the body
// repeated once per name, with every {col} replaced by that name. Example: {{NUTRIENTS:{col}
// REAL}} over Ene and Pro gives "Ene REAL,\n    Pro REAL"; an empty name list gives nothing.
QString expandTemplates(const QString& text, const QStringList& nutrients, const QStringList& intakeTables)
{
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
        if (open < 0)
            return out + text.mid(pos);
        out += text.mid(pos, open - pos);
        const qsizetype colon = text.indexOf(QLatin1Char(':'), open);
        if (colon < 0)
            throw failure(QStringLiteral("template without ':' at offset %1").arg(open));
        // The kind is everything between "{{" and the first colon after it.
        const QString kind = text.mid(open + 2, colon - open - 2);
        // The template ends at the first "}}" outside its own {col} braces.
        int depth = 0;
        qsizetype i = colon + 1;
        for (; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('{')) {
                ++depth;
            } else if (text[i] == QLatin1Char('}')) {
                if (depth > 0)
                    --depth;
                else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}'))
                    break;
            }
        }
        // Running off the end means no "}}" was found at depth zero.
        if (i >= text.size())
            throw failure(QStringLiteral("unterminated template %1").arg(kind));
        const QString body = text.mid(colon + 1, i - colon - 1);
        const QStringList* names = nullptr;
        QString separator;
        if (kind == QLatin1String("NUTRIENTS")) {
            names = &nutrients;
            separator = QStringLiteral(",\n    ");
        } else if (kind == QLatin1String("INTAKE_TABLES")) {
            names = &intakeTables;
            separator = QStringLiteral("\n\n");
        } else {
            throw failure(QStringLiteral("unknown template %1").arg(kind));
        }
        QStringList parts;
        for (const QString& n : *names)
            parts << QString(body).replace(QLatin1String("{col}"), n);
        out += parts.join(separator);
        // Scanning resumes after the closing pair; the expanded text is never scanned again.
        pos = i + 2;
    }
}

// Splits a query file at lines starting "-- query:" or "-- trigger:" (after trimming). Each such
// line opens a named entry, and the raw lines up to the next one are its text. Lines before the
// first header are dropped.
std::vector<SavedQuery> parseQueryFile(const QString& text)
{
    std::vector<SavedQuery> out;
    QStringList body;
    auto finish = [&] {
        // finish runs at every header and once at the end. Before the first header there is no
        // entry to close.
        if (out.empty())
            return;
        // Trailing comments introduce the next query; a view's text is one
        // SELECT without its closing semicolon.
        while (!body.isEmpty() && (body.last().trimmed().isEmpty() || body.last().trimmed().startsWith(QLatin1String("--"))))
            body.removeLast();
        QString sql = body.join(QLatin1Char('\n')).trimmed();
        // Only views lose their trailing semicolons, however many there are; a trigger's text is
        // kept as written.
        if (!out.back().trigger)
            while (sql.endsWith(QLatin1Char(';')))
                sql = sql.chopped(1).trimmed();
        // An entry made only of blank or comment lines throws, naming that entry.
        if (sql.isEmpty())
            throw failure(QStringLiteral("query %1 has no text").arg(out.back().name));
        out.back().sql = sql;
        body.clear();
    };
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        bool head = false;
        for (const QString& marker : {QStringLiteral("-- query:"), QStringLiteral("-- trigger:")}) {
            if (t.startsWith(marker)) {
                finish();
                SavedQuery q;
                q.name = t.mid(marker.size()).trimmed();
                q.trigger = marker.contains(QLatin1String("trigger"));
                if (q.name.isEmpty())
                    throw failure(QStringLiteral("query without a name"));
                out.push_back(q);
                head = true;
            }
        }
        // Body lines keep their indentation; only the joined text is trimmed.
        if (!head && !out.empty())
            body << line;
    }
    finish();
    return out;
}

// Reads a seed file: the first line holds the column names, and each later non-empty line is one
// row with exactly as many tab-separated cells. An empty file, or one whose first line is blank,
// throws.
SeedTable readSeed(const QString& path)
{
    SeedTable t;
    QStringList lines = readText(path).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        throw failure(QStringLiteral("empty seed file %1").arg(path));
    // A trailing carriage return is cut from each line, so files with CRLF line ends read the same
    // as LF ones.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    t.columns = lines.takeFirst().split(QLatin1Char('\t'));
    for (const QString& l : std::as_const(lines)) {
        // Blank lines are skipped rather than read as one-cell rows; this includes the one after a
        // final newline.
        if (l.isEmpty())
            continue;
        QStringList cells = l.split(QLatin1Char('\t'));
        // Example: a three-column header and the row "1<tab>2" throw "...: a row has 2 fields, the
        // header 3".
        if (cells.size() != t.columns.size())
            throw failure(QStringLiteral("%1: a row has %2 fields, the header %3")
                              .arg(path)
                              .arg(cells.size())
                              .arg(t.columns.size()));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

DbBuilder::DbBuilder(const QString& dataDir, const QString& outDir, const QString& layoutPath)
    : m_data(QDir(dataDir).absolutePath()), m_out(QDir(outDir).absolutePath()), m_layout(layoutPath)
{
    // The build folder is the output path with ".building" appended, a sibling of the output
    // folder.
    m_work = m_out + QStringLiteral(".building");
}

QString DbBuilder::work(const QString& file) const { return m_work + QLatin1Char('/') + file; }

void DbBuilder::build()
{
    // Anything already in the build folder is removed first, so every build starts empty.
    QDir(m_work).removeRecursively();
    if (!QDir().mkpath(m_work))
        throw failure(QStringLiteral("cannot create %1").arg(m_work));
    // Each script X.sql defines the file X.mdb, and this name order is the order every later step
    // walks the files in.
    for (const QString& script : filesIn(m_data + QStringLiteral("/schema"), QStringLiteral("*.sql")))
        m_files << QFileInfo(script).completeBaseName() + QStringLiteral(".mdb");
    if (!m_files.contains(kMainFile) || !m_files.contains(kCatalogueFile))
        throw failure(QStringLiteral("the schema folder lacks the main database or the catalogue"));
    // The order matters. Templates in the schemas expand over the property lists, so those are
    // read first. The catalogue, the queries and the check need the seeded tables. The output
    // folder is touched only after the check passes.
    readProperties();
    createSchemas();
    loadSeeds();
    fillCatalogue();
    storeQueries();
    checkAsInstalled();
    if (!m_layout.isEmpty())
        writeLayout();
    moveIntoPlace();
}

void DbBuilder::readProperties()
{
    // Returns the Col values ordered by ascending Jun. The sort is stable, so rows with equal Jun
    // keep their seed order; a Jun that is not a number reads as 0 and sorts first.
    auto ordered = [](const SeedTable& t) {
        const qsizetype jun = t.columns.indexOf(QStringLiteral("Jun"));
        const qsizetype col = t.columns.indexOf(QStringLiteral("Col"));
        if (jun < 0 || col < 0)
            throw failure(QStringLiteral("property seed without Jun/Col"));
        std::vector<std::pair<int, QString>> rows;
        for (const QStringList& r : t.rows)
            rows.emplace_back(r[jun].toInt(), r[col]);
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        for (const auto& r : rows)
            out << r.second;
        return out;
    };
    m_nutrients = ordered(readSeed(m_data + QStringLiteral("/seed/NutritionPropertysBase.tsv")));
    const QStringList ib = ordered(readSeed(m_data + QStringLiteral("/seed/IBNutritionPropertysBase.tsv")));
    if (m_nutrients.isEmpty() || ib.isEmpty())
        throw failure(QStringLiteral("no nutrient properties"));
    // Every reference-intake property except the first gets an intake-table template expansion.
    m_intakeTables = ib.mid(1);
}

void DbBuilder::createSchemas()
{
    for (const QString& file : std::as_const(m_files)) {
        const QString script = m_data + QStringLiteral("/schema/") + QFileInfo(file).completeBaseName()
                               + QStringLiteral(".sql");
        // Templates are expanded before the split at the after-seed marker, so both parts can use
        // them.
        QString text = expandTemplates(readText(script), m_nutrients, m_intakeTables);
        QString after;
        const qsizetype mark = text.indexOf(kAfterSeedMark);
        if (mark >= 0) {
            after = text.mid(mark + kAfterSeedMark.size());
            text = text.left(mark);
        }
        // One entry is added per file, empty when the script has no marker, so loadSeeds can find
        // a file's script by that file's position in m_files.
        m_afterSeed << after;
        auto c = ConnectionFactory::createNew(work(file));
        Transaction t(*c);
        if (file == kMainFile)
            c->executeScript(mainDatabaseDdl()); // the layer's own link and query tables
        c->executeScript(text);
        // Each file's schema (plus the main file's own DDL) is committed as one transaction.
        t.commit();
    }
}

void DbBuilder::loadSeeds()
{
    // Which file holds each table. A name must be unique across the files:
    // the program reaches every table by its bare name.
    QHash<QString, QString> fileOf; // lower-case table -> file
    for (const QString& file : std::as_const(m_files)) {
        auto c = ConnectionFactory::openPlain(work(file), true);
        for (const QString& table : userTables(*c)) {
            const QString key = table.toLower();
            // Names are compared lower-cased, so "Foods" in one file and "foods" in another also
            // count as a clash.
            if (fileOf.contains(key))
                throw failure(QStringLiteral("table %1 is in both %2 and %3").arg(table, fileOf[key], file));
            fileOf[key] = file;
        }
    }
    // Seeds in /seed and /seed/intake are handled alike. A seed's file name, compared without
    // case, must name a table of some schema file.
    QStringList seeds = filesIn(m_data + QStringLiteral("/seed"), QStringLiteral("*.tsv"));
    seeds += filesIn(m_data + QStringLiteral("/seed/intake"), QStringLiteral("*.tsv"));
    QHash<QString, QStringList> byFile;
    for (const QString& seed : std::as_const(seeds)) {
        const QString table = QFileInfo(seed).completeBaseName();
        if (!fileOf.contains(table.toLower()))
            throw failure(QStringLiteral("seed %1 names no table of the schema").arg(seed));
        byFile[fileOf[table.toLower()]] << seed;
    }
    for (const QString& file : std::as_const(m_files)) {
        auto c = ConnectionFactory::openPlain(work(file));
        Transaction t(*c);
        // A file without seeds still gets its after-seed script, inside the same transaction.
        for (const QString& seed : byFile.value(file)) {
            const SeedTable s = readSeed(seed);
            QStringList cols, marks;
            for (const QString& col : s.columns) {
                cols << quoteIdent(col);
                marks << QStringLiteral("?");
            }
            // Columns come from the seed's header, so a seed can fill any subset of a table's
            // columns in any order; the columns it omits take their defaults.
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoteIdent(QFileInfo(seed).completeBaseName()), cols.join(QLatin1String(", ")),
                                         marks.join(QLatin1String(", ")));
            // Values go in as text; the columns' types make numbers of them.
            for (const QStringList& row : s.rows) {
                Params p;
                for (const QString& v : row)
                    p << (v == kNull ? QVariant() : QVariant(v));
                c->execute(sql, p);
            }
        }
        // The after-seed script runs after every seed of its file, so it can work on the seeded
        // rows.
        const QString after = m_afterSeed.at(m_files.indexOf(file)).trimmed();
        if (!after.isEmpty())
            c->executeScript(after);
        t.commit();
    }
}

// Records in table Tables every table of each file other than the main file and the catalogue,
// using the table's own name as its link name. The work file is recorded under the name of its
// in-use copy.
void DbBuilder::fillCatalogue()
{
    auto cat = ConnectionFactory::openPlain(work(kCatalogueFile));
    Transaction t(*cat);
    for (const QString& file : std::as_const(m_files)) {
        if (file == kMainFile || file == kCatalogueFile)
            continue;
        const QString dbName = file == kWorkFile ? kWorkFileInUse : file;
        auto c = ConnectionFactory::openPlain(work(file), true);
        for (const QString& table : userTables(*c))
            cat->execute(QStringLiteral("INSERT INTO Tables (TableName, LinkName, DBName) VALUES (?, ?, ?)"),
                         {table, table, dbName});
    }
    t.commit();
}

void DbBuilder::storeQueries()
{
    auto c = ConnectionFactory::openPlain(work(kMainFile));
    Transaction t(*c);
    // Ordinals rise by 10 per entry across all query files in name order, so the first entry gets
    // 10 and the third 30.
    int ord = 0;
    QSet<QString> names;
    for (const QString& file : filesIn(m_data + QStringLiteral("/queries"), QStringLiteral("*.sql"))) {
        for (const SavedQuery& q : parseQueryFile(readText(file))) {
            // Names must be unique across all query files, ignoring case; queries and triggers
            // share one name space.
            if (names.contains(q.name.toLower()))
                throw failure(QStringLiteral("saved query %1 is defined twice").arg(q.name));
            names.insert(q.name.toLower());
            // Templates are expanded per entry after parsing, so a header line is never part of an
            // expansion.
            const QString sql = expandTemplates(q.sql, m_nutrients, m_intakeTables);
            ord += 10;
            if (q.trigger)
                c->saveTrigger(q.name, ord, sql);
            else
                c->saveQuery(q.name, ord, sql);
        }
    }
    t.commit();
}

void DbBuilder::checkAsInstalled()
{
    // Install a copy as the program finds it at start (fresh main and work
    // databases, one link per catalogue row), open it as the program does and
    // run every saved query: a query that names a missing table or column
    // fails the build, not the program.
    const QString dir = m_work + QStringLiteral("/check");
    QDir().mkpath(dir);
    for (const QString& file : std::as_const(m_files)) {
        // The main and work files take their in-use names and the others keep theirs, matching the
        // DBName values fillCatalogue wrote.
        const QString target = file == kMainFile ? kMainFileInUse : file == kWorkFile ? kWorkFileInUse : file;
        if (!QFile::copy(work(file), dir + QLatin1Char('/') + target))
            throw failure(QStringLiteral("cannot copy %1 for the check").arg(file));
    }
    {
        auto cat = ConnectionFactory::openPlain(dir + QLatin1Char('/') + kCatalogueFile, true);
        const RowSet rows = cat->query(QStringLiteral("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid"));
        auto main = ConnectionFactory::openPlain(dir + QLatin1Char('/') + kMainFileInUse);
        std::vector<LinkInfo> links;
        for (int i = 0; i < rows.count(); ++i)
            links.push_back({rows.toText(i, QStringLiteral("LinkName")), rows.toText(i, QStringLiteral("DBName")),
                             rows.toText(i, QStringLiteral("TableName")), true});
        main->createLinks(links);
    }
    {
        auto c = ConnectionFactory::open(dir + QLatin1Char('/') + kMainFileInUse); // throws naming every bad query
        const RowSet q = c->query(QStringLiteral("SELECT Name FROM main.zz_SavedQueries ORDER BY Ord"));
        // Counting each saved query makes it run in full against the linked tables.
        for (int i = 0; i < q.count(); ++i)
            c->query(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(q.toText(i, QStringLiteral("Name")))));
    }
    // The check copy is removed only after every query has run; a throw leaves it in the build
    // folder.
    QDir(dir).removeRecursively();
}

// Writes a C++ fragment holding two raw string literals. The first has one line per catalogued
// file and table: file, table, then its column names, all tab-separated, with Dummy listed first
// for each file. The second has each of those files' creating statements as "file<tab>escaped
// sql". The main file and the catalogue are not catalogued, so they appear in neither.
void DbBuilder::writeLayout()
{
    QString text = QStringLiteral("// The data files' layout, written by zz_makedb from the shipped databases.\n"
                                  "R\"zzlayout(");
    QString schema;
    auto cat = ConnectionFactory::openPlain(work(kCatalogueFile), true);
    const RowSet rows = cat->query(QStringLiteral("SELECT DBName, TableName FROM Tables ORDER BY rowid"));
    QStringList files;
    QHash<QString, QStringList> tables;
    for (int i = 0; i < rows.count(); ++i) {
        const QString file = rows.toText(i, QStringLiteral("DBName"));
        // Files are kept in the order of their first catalogue row.
        if (!tables.contains(file))
            files << file;
        tables[file] << rows.toText(i, QStringLiteral("TableName"));
    }
    for (const QString& file : std::as_const(files)) {
        // The catalogue names the work file by its in-use name, but the built file still carries
        // the shipped name.
        auto c = ConnectionFactory::openPlain(work(file == kWorkFileInUse ? kWorkFile : file), true);
        for (const QString& table : QStringList{QStringLiteral("Dummy")} + tables.value(file)) {
            const QStringList cols = c->columnNames(table);
            // Every listed file must contain Dummy, and every table must report columns; otherwise
            // the build throws.
            if (cols.isEmpty())
                throw failure(QStringLiteral("%1 has no table %2").arg(file, table));
            text += QStringList{file, table, cols.join(QLatin1Char('\t'))}.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        // Every statement that made the file (SQLite's own objects aside), in
        // its order: a restore makes the file afresh from them.
        const RowSet made = c->query(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL "
                                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        for (int i = 0; i < made.count(); ++i)
            schema += file + QLatin1Char('\t') + escapeLine(made.toText(i, QStringLiteral("sql"))) + QLatin1Char('\n');
    }
    text += QStringLiteral(")zzlayout\",\nR\"zzschema(") + schema + QStringLiteral(")zzschema\"\n");
    const QByteArray bytes = text.toUtf8();
    QFile old(m_layout);
    // A layout that would not change is left alone, keeping its modification time.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return;
    old.close();
    QDir().mkpath(QFileInfo(m_layout).absolutePath());
    // The text is written to a ".tmp" sibling and then renamed over the target, so the layout file
    // is replaced whole or not at all.
    QFile out(m_layout + QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
        throw failure(QStringLiteral("cannot write %1").arg(out.fileName()));
    out.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(), QFile::encodeName(m_layout).toStdString(), ec);
    if (ec)
        throw failure(QStringLiteral("cannot write %1").arg(m_layout));
}

// Renames each built file into the output folder, then removes the build folder. If a rename
// fails, the files already moved stay in place and the rest stay in the build folder.
void DbBuilder::moveIntoPlace()
{
    if (!QDir().mkpath(m_out))
        throw failure(QStringLiteral("cannot create %1").arg(m_out));
    for (const QString& file : std::as_const(m_files)) {
        // A rename over the old file: a reader sees the old or the new one, never none.
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(work(file)).toStdString(),
                                QFile::encodeName(m_out + QLatin1Char('/') + file).toStdString(), ec);
        if (ec)
            throw failure(QStringLiteral("cannot move %1 into %2: %3")
                              .arg(file, m_out, QString::fromLocal8Bit(ec.message().c_str())));
    }
    QDir(m_work).removeRecursively();
}

} // namespace zz::makedb
