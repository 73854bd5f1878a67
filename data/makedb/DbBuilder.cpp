#include "DbBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zz::makedb {

namespace {

const char* const kMainFile = "Kaltri2.mdb";
const char* const kCatalogueFile = "KTTables.mdb";
// The work file ships as its pristine copy; the program works on its copy
// under the catalogued name.
const char* const kWorkFile = "KTWorks2.mdb";
const char* const kWorkFileInUse = "KTWorks.mdb";
const char* const kAfterSeedMark = "-- @after-seed";

std::runtime_error failure(const std::string& what) { return std::runtime_error(what); }

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw failure("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

std::string quoteIdent(const std::string& name) { return "\"" + replaceAll(name, "\"", "\"\"") + "\""; }

struct Db {
    sqlite3* h = nullptr;
    std::string path;
    explicit Db(const fs::path& p, bool create = true) : path(p.string())
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &h, flags, nullptr) != SQLITE_OK) {
            const std::string msg = h ? sqlite3_errmsg(h) : "out of memory";
            sqlite3_close(h);
            throw failure("cannot open " + path + ": " + msg);
        }
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    ~Db() { sqlite3_close(h); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw failure(path + ": " + msg + "\n  in: " + sql.substr(0, 400));
        }
    }

    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw failure(path + ": " + sqlite3_errmsg(h) + "\n  in: " + sql.substr(0, 400));
        return st;
    }

    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* st = prepare(sql);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
};

struct StmtGuard {
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_finalize(st); }
};

// Runs a statement to completion, raising SQLite's message on failure.
void stepAll(Db& db, sqlite3_stmt* st, const std::string& what)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw failure(db.path + ": " + what + ": " + sqlite3_errmsg(db.h));
}

std::vector<fs::path> filesIn(const fs::path& dir, const std::string& ext)
{
    std::vector<fs::path> out;
    if (!fs::exists(dir))
        return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> schemaFiles(const fs::path& dataDir)
{
    std::vector<std::string> out;
    for (const auto& p : filesIn(dataDir / "schema", ".sql"))
        out.push_back(p.stem().string() + ".mdb");
    return out;
}

} // namespace

std::string expandTemplates(const std::string& text, const std::vector<std::string>& nutrients,
                            const std::vector<std::string>& intakeTables)
{
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, open - pos);
        const size_t colon = text.find(':', open);
        if (colon == std::string::npos)
            throw failure("template without ':' at offset " + std::to_string(open));
        const std::string kind = text.substr(open + 2, colon - open - 2);
        // The template ends at the first "}}" outside its own {col} braces.
        int depth = 0;
        size_t i = colon + 1;
        for (; i < text.size(); ++i) {
            if (text[i] == '{') {
                ++depth;
            } else if (text[i] == '}') {
                if (depth > 0)
                    --depth;
                else if (i + 1 < text.size() && text[i + 1] == '}')
                    break;
            }
        }
        if (i >= text.size())
            throw failure("unterminated template " + kind);
        const std::string body = text.substr(colon + 1, i - colon - 1);
        const std::vector<std::string>* names = nullptr;
        std::string separator;
        if (kind == "NUTRIENTS") {
            names = &nutrients;
            separator = ",\n    ";
        } else if (kind == "INTAKE_TABLES") {
            names = &intakeTables;
            separator = "\n\n";
        } else {
            throw failure("unknown template " + kind);
        }
        for (size_t n = 0; n < names->size(); ++n) {
            if (n)
                out += separator;
            out += replaceAll(body, "{col}", (*names)[n]);
        }
        pos = i + 2;
    }
}

std::vector<SavedQuery> parseQueryFile(const std::string& text)
{
    std::vector<SavedQuery> out;
    std::istringstream in(text);
    std::string line;
    SavedQuery* current = nullptr;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        for (const char* head : {"-- query:", "-- trigger:"}) {
            if (t.rfind(head, 0) == 0) {
                SavedQuery q;
                q.name = trim(t.substr(std::string(head).size()));
                q.trigger = std::string(head) == "-- trigger:";
                if (q.name.empty())
                    throw failure("query without a name");
                out.push_back(q);
                current = &out.back();
                line.clear();
            }
        }
        if (current && !line.empty())
            current->sql += line + "\n";
    }
    for (auto& q : out) {
        // Comment lines after the statement belong to the next query's preamble.
        std::string body = trim(q.sql);
        while (true) {
            const size_t nl = body.find_last_of('\n');
            const std::string last = trim(nl == std::string::npos ? body : body.substr(nl + 1));
            if (nl == std::string::npos || last.rfind("--", 0) != 0)
                break;
            body = trim(body.substr(0, nl));
        }
        q.sql = body;
        // A view's text is a single SELECT: drop the closing semicolon.
        if (!q.trigger)
            while (!q.sql.empty() && q.sql.back() == ';')
                q.sql = trim(q.sql.substr(0, q.sql.size() - 1));
        if (q.sql.empty())
            throw failure("query " + q.name + " has no text");
    }
    return out;
}

SeedTable readSeed(const fs::path& path)
{
    SeedTable t;
    std::istringstream in(readText(path));
    std::string line;
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            const size_t tab = l.find('\t', start);
            cells.push_back(l.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        return cells;
    };
    if (!std::getline(in, line))
        throw failure("empty seed file " + path.string());
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    t.columns = split(line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        auto cells = split(line);
        if (cells.size() != t.columns.size())
            throw failure(path.string() + ": row with " + std::to_string(cells.size()) + " fields, header has "
                          + std::to_string(t.columns.size()));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

DbBuilder::DbBuilder(fs::path dataDir, fs::path outDir)
    : m_data(std::move(dataDir)), m_out(std::move(outDir))
{
    m_work = m_out.parent_path() / (m_out.filename().string() + ".building");
}

void DbBuilder::build()
{
    fs::remove_all(m_work);
    fs::create_directories(m_work);
    readProperties();
    createSchemas();
    loadSeeds();
    fillCatalogue();
    storeQueries();
    checkQueries();
    moveIntoPlace();
}

void DbBuilder::readProperties()
{
    auto ordered = [](const SeedTable& t) {
        const auto jun = std::find(t.columns.begin(), t.columns.end(), "Jun") - t.columns.begin();
        const auto col = std::find(t.columns.begin(), t.columns.end(), "Col") - t.columns.begin();
        if (jun == long(t.columns.size()) || col == long(t.columns.size()))
            throw failure("property seed without Jun/Col");
        std::vector<std::pair<long, std::string>> rows;
        for (const auto& r : t.rows)
            rows.emplace_back(std::stol(r[jun]), r[col]);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (auto& r : rows)
            out.push_back(r.second);
        return out;
    };
    m_nutrients = ordered(readSeed(m_data / "seed" / "NutritionPropertysBase.tsv"));
    auto ib = ordered(readSeed(m_data / "seed" / "IBNutritionPropertysBase.tsv"));
    if (ib.empty())
        throw failure("no reference-intake properties");
    m_intakeTables.assign(ib.begin() + 1, ib.end());
}

void DbBuilder::createSchemas()
{
    for (const auto& script : filesIn(m_data / "schema", ".sql")) {
        std::string text = expandTemplates(readText(script), m_nutrients, m_intakeTables);
        std::string after;
        const size_t mark = text.find(kAfterSeedMark);
        if (mark != std::string::npos) {
            after = text.substr(mark + std::string(kAfterSeedMark).size());
            text = text.substr(0, mark);
        }
        const std::string file = script.stem().string() + ".mdb";
        m_afterSeed[file] = after;
        Db db(m_work / file);
        db.exec("BEGIN");
        db.exec(text);
        db.exec("COMMIT");
    }
}

void DbBuilder::loadSeeds()
{
    // Which file holds each table (a name must be unique across the files,
    // since the program reaches every table by its bare name).
    std::map<std::string, std::string> fileOf; // lower-case table -> file
    for (const auto& file : schemaFiles(m_data)) {
        Db db(m_work / file, false);
        for (const auto& t : db.column("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite%' AND name <> 'Dummy'")) {
            std::string key = t;
            std::transform(key.begin(), key.end(), key.begin(), ::tolower);
            if (fileOf.count(key))
                throw failure("table " + t + " is in both " + fileOf[key] + " and " + file);
            fileOf[key] = file;
        }
    }
    std::vector<fs::path> seeds = filesIn(m_data / "seed", ".tsv");
    for (const auto& p : filesIn(m_data / "seed" / "intake", ".tsv"))
        seeds.push_back(p);

    std::map<std::string, std::vector<fs::path>> byFile;
    for (const auto& seed : seeds) {
        std::string key = seed.stem().string();
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        auto it = fileOf.find(key);
        if (it == fileOf.end())
            throw failure("seed " + seed.string() + " names no table of the schema");
        byFile[it->second].push_back(seed);
    }
    for (const auto& [file, list] : byFile) {
        Db db(m_work / file, false);
        db.exec("BEGIN");
        for (const auto& seed : list) {
            const SeedTable t = readSeed(seed);
            std::string cols, marks;
            for (size_t i = 0; i < t.columns.size(); ++i) {
                cols += (i ? ", " : "") + quoteIdent(t.columns[i]);
                marks += i ? ", ?" : "?";
            }
            StmtGuard g{db.prepare("INSERT INTO " + quoteIdent(seed.stem().string()) + " (" + cols
                                   + ") VALUES (" + marks + ")")};
            for (const auto& row : t.rows) {
                sqlite3_reset(g.st);
                for (size_t i = 0; i < row.size(); ++i) {
                    if (row[i] == "\\N")
                        sqlite3_bind_null(g.st, int(i + 1));
                    else
                        sqlite3_bind_text(g.st, int(i + 1), row[i].c_str(), int(row[i].size()), SQLITE_TRANSIENT);
                }
                stepAll(db, g.st, "seed " + seed.filename().string());
            }
        }
        db.exec("COMMIT");
    }
    for (const auto& [file, sql] : m_afterSeed) {
        if (trim(sql).empty())
            continue;
        Db db(m_work / file, false);
        db.exec("BEGIN");
        db.exec(sql);
        db.exec("COMMIT");
    }
}

void DbBuilder::fillCatalogue()
{
    Db cat(m_work / kCatalogueFile, false);
    cat.exec("BEGIN");
    StmtGuard g{cat.prepare("INSERT INTO Tables (TableName, LinkName, DBName) VALUES (?, ?, ?)")};
    for (const auto& file : schemaFiles(m_data)) {
        if (file == kMainFile || file == kCatalogueFile)
            continue;
        const std::string dbName = file == kWorkFile ? kWorkFileInUse : file;
        Db db(m_work / file, false);
        for (const auto& t : db.column("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite%' AND name <> 'Dummy' ORDER BY rowid")) {
            sqlite3_reset(g.st);
            sqlite3_bind_text(g.st, 1, t.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g.st, 2, t.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g.st, 3, dbName.c_str(), -1, SQLITE_TRANSIENT);
            stepAll(cat, g.st, "catalogue row " + t);
        }
    }
    cat.exec("COMMIT");
}

void DbBuilder::storeQueries()
{
    Db db(m_work / kMainFile, false);
    db.exec("BEGIN");
    StmtGuard views{db.prepare("INSERT INTO zz_SavedQueries (Name, Ord, Sql) VALUES (?, ?, ?)")};
    StmtGuard triggers{db.prepare("INSERT INTO zz_SavedTriggers (Name, Ord, Sql) VALUES (?, ?, ?)")};
    int ord = 0;
    std::set<std::string> names;
    for (const auto& file : filesIn(m_data / "queries", ".sql")) {
        for (const auto& q : parseQueryFile(readText(file))) {
            std::string key = q.name;
            std::transform(key.begin(), key.end(), key.begin(), ::tolower);
            if (!names.insert(key).second)
                throw failure("saved query " + q.name + " defined twice");
            const std::string sql = expandTemplates(q.sql, m_nutrients, m_intakeTables);
            sqlite3_stmt* st = q.trigger ? triggers.st : views.st;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, q.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, ++ord * 10);
            sqlite3_bind_text(st, 3, sql.c_str(), -1, SQLITE_TRANSIENT);
            stepAll(db, st, "saved query " + q.name);
        }
    }
    db.exec("COMMIT");
}

void DbBuilder::checkQueries()
{
    // Attach every data file as the program's connections do, create each
    // saved query and run it once: a query that names a missing table or
    // column fails the build instead of the program.
    Db db(m_work / kMainFile, false);
    for (const auto& file : schemaFiles(m_data)) {
        if (file == kMainFile || file == kCatalogueFile)
            continue;
        const std::string schema = fs::path(file).stem().string();
        db.exec("ATTACH DATABASE '" + replaceAll((m_work / file).string(), "'", "''") + "' AS "
                + quoteIdent(schema));
    }
    for (const auto& name : db.column("SELECT Name FROM zz_SavedQueries ORDER BY Ord")) {
        StmtGuard g{db.prepare("SELECT Sql FROM zz_SavedQueries WHERE Name = ?")};
        sqlite3_bind_text(g.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(g.st);
        const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(g.st, 0));
        db.exec("CREATE TEMP VIEW " + quoteIdent(name) + " AS " + sql);
    }
    for (const auto& sql : db.column("SELECT Sql FROM zz_SavedTriggers ORDER BY Ord"))
        db.exec(sql);
    for (const auto& name : db.column("SELECT Name FROM zz_SavedQueries ORDER BY Ord")) {
        StmtGuard g{db.prepare("SELECT count(*) FROM " + quoteIdent(name))};
        stepAll(db, g.st, "running saved query " + name);
    }
}

void DbBuilder::moveIntoPlace()
{
    fs::create_directories(m_out);
    for (const auto& file : schemaFiles(m_data)) {
        fs::rename(m_work / file, m_out / file);
    }
    fs::remove_all(m_work);
}

} // namespace zz::makedb
