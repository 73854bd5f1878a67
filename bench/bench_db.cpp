// Database layer: opening the main database as the program does (7 linked
// files, 40 saved queries), and a bulk insert read back in one transaction,
// beside the anchor: the same rows inserted and read back through SQLite's
// own interface, one prepared statement each.

#include "bench/AnchorRatio.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zz::db;

namespace {

const char* const kFiles[] = {"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb", "KTP.mdb", "KTIntakeBase.mdb", "KTWorks.mdb"};
constexpr int kTablesPerFile = 16;
constexpr int kSavedQueries = 40;

// A data directory: 7 files of 16 tables each (plus Dummy), one link per
// table and one Dummy alias per file, 40 saved queries joining across files
// and an INSTEAD OF trigger on every fourth.
struct MainDatabase {
    QTemporaryDir dir;
    QString main;

    MainDatabase()
    {
        // The seven data files are built and committed first; only then is the main database
        // created, so every link and saved query below names a file that already holds its tables.
        main = dir.filePath(QStringLiteral("Kaltri.mdb"));
        std::vector<LinkInfo> links;
        for (int f = 0; f < 7; ++f) {
            const QString file = QString::fromLatin1(kFiles[f]);
            auto c = ConnectionFactory::createNew(dir.filePath(file));
            // One transaction per file keeps its Dummy table, 16 tables and 320 rows in a single
            // commit.
            Transaction t(*c);
            c->execute(QStringLiteral("CREATE TABLE Dummy (x)"));
            for (int t2 = 0; t2 < kTablesPerFile; ++t2) {
                const QString table = QStringLiteral("T%1_%2").arg(f).arg(t2);
                c->execute(QStringLiteral("CREATE TABLE %1 (Code INTEGER, PecNo INTEGER, Name TEXT, Qty REAL)").arg(table));
                for (int r = 0; r < 20; ++r)
                    c->execute(QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4)").arg(table),
                               {r, r % 7, QStringLiteral("row %1").arg(r), r * 1.5});
                // Each table is linked under its own name, so T3_5 in the main database is T3_5 in
                // ZMSTF.mdb.
                links.push_back({table, file, table, true});
            }
            t.commit();
            // The alias drops the four-character extension, so KTC.mdb gives DummyKTC; each file
            // gets a distinct alias, and the total reaches 7 × (16 + 1) = 119 links.
            links.push_back({QStringLiteral("Dummy") + file.left(file.size() - 4), file, QStringLiteral("Dummy"), true});
        }
        auto m = ConnectionFactory::createNew(main);
        m->createMainDatabaseTables();
        m->createLinks(links);
        for (int q = 0; q < kSavedQueries; ++q) {
            // Because b is always a plus 3 modulo 7, every query joins two different files; for q
            // = 5, T5_5 is joined to T1_6.
            const int a = q % 7, b = (q + 3) % 7;
            m->saveQuery(QStringLiteral("Q%1").arg(q), q,
                         QStringLiteral("SELECT x.Code, x.Name, y.Qty * 100.0 / 50.0 AS Ratio FROM T%1_%2 x "
                                        "LEFT JOIN T%3_%4 y ON y.PecNo = x.PecNo")
                             .arg(a).arg(q % kTablesPerFile).arg(b).arg((q + 1) % kTablesPerFile));
            // Triggers go on Q0, Q4, …, Q36, which makes 10 of the 40 queries.
            if (q % 4 == 0)
                m->saveTrigger(QStringLiteral("Q%1_upd").arg(q), q,
                               QStringLiteral("CREATE TEMP TRIGGER Q%1_upd INSTEAD OF UPDATE ON Q%1 BEGIN "
                                              "UPDATE T%2_%3 SET Name = NEW.Name WHERE Code = OLD.Code; END")
                                   .arg(q).arg(a).arg(q % kTablesPerFile));
        }
    }
};

MainDatabase& mainDatabase()
{
    // The data directory is built once, on first use, and every run of the benchmark shares it;
    // the temporary directory lasts until the program exits.
    static MainDatabase db;
    return db;
}

void BM_OpenMainDatabase(benchmark::State& state)
{
    const QString main = mainDatabase().main;
    {
        // This open stays outside the timed loop, so the check and the building of the fixture are
        // not measured.
        auto c = ConnectionFactory::open(main); // once, to check the set-up
        c->checkSavedQueries();
        if (c->attachedSchemas().size() != 7)
            state.SkipWithError("expected 7 attached files");
    }
    for (auto _ : state) {
        // The connection is released at the end of each iteration, so the figure covers both the
        // open and the close.
        auto c = ConnectionFactory::open(main);
        benchmark::DoNotOptimize(c.get());
    }
    state.counters["links"] = double(7 * (kTablesPerFile + 1));
    state.counters["queries"] = kSavedQueries;
}
ZZ_BENCHMARK(BM_OpenMainDatabase)->Unit(benchmark::kMillisecond);

constexpr int kRows = 100000;

// The anchor: SQLite's own interface, nothing of the layer.
void BM_NaiveSqlAnchor(benchmark::State& state)
{
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    // The handle is closed even when the open fails, since SQLite may allocate one anyway.
    if (sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("KTWorks.mdb"))).constData(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open");
        sqlite3_close(db);
        return;
    }
    // The results of setting up the journal, the sync mode and the table are not checked; only a
    // failed open skips the run.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                     "CREATE TABLE w_CalcData (Code INTEGER, PecNo INTEGER, Name TEXT, Syoumi REAL, Junbi REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO w_CalcData VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM w_CalcData ORDER BY rowid", -1, &select, nullptr);
    for (auto _ : state) {
        // The DELETE runs before BEGIN, so the 100,000 inserts and the read-back share one
        // transaction, and the COMMIT at its end is timed.
        sqlite3_exec(db, "DELETE FROM w_CalcData; BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // For i = 8 the row is (8, 8, "food", 2.0, 2.4), the same values the layer benchmark
            // inserts.
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_int(insert, 2, i % 2000);
            sqlite3_bind_text(insert, 3, "food", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 4, i * 0.25);
            sqlite3_bind_double(insert, 5, i * 0.3);
            sqlite3_step(insert);
            // Resetting the statement lets it be stepped again; each binding is overwritten on the
            // next pass.
            sqlite3_reset(insert);
        }
        double sum = 0;
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Column 3 counted from zero is Syoumi, the column the layer benchmark sums.
            sum += sqlite3_column_double(select, 3);
            ++rows;
        }
        // Without this reset, the next iteration's first step would not rerun the SELECT.
        sqlite3_reset(select);
        if (rows != kRows)
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(sum);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
ZZ_BENCHMARK(BM_NaiveSqlAnchor)->Unit(benchmark::kMillisecond);

// The same schema, rows and single transaction pass through the layer, so its time reads directly
// against the anchor's.
void BM_InsertAndReadBack100k(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = ConnectionFactory::createNew(dir.filePath(QStringLiteral("KTWorks.mdb")));
    c->execute(QStringLiteral("CREATE TABLE w_CalcData (Code INTEGER, PecNo INTEGER, Name TEXT, Syoumi REAL, Junbi REAL)"));
    const QString insert = QStringLiteral("INSERT INTO w_CalcData VALUES (?1, ?2, ?3, ?4, ?5)");
    for (auto _ : state) {
        c->execute(QStringLiteral("DELETE FROM w_CalcData"));
        {
            Transaction t(*c);
            for (int i = 0; i < kRows; ++i)
                c->execute(insert, {i, i % 2000, QStringLiteral("food"), i * 0.25, i * 0.3});
            // The read comes before the commit, as in the anchor, so it sees the uncommitted rows
            // of its own transaction.
            const RowSet r = c->query(QStringLiteral("SELECT * FROM w_CalcData ORDER BY rowid"));
            double sum = 0;
            for (int i = 0; i < r.count(); ++i)
                sum += r.toDouble(i, QStringLiteral("Syoumi"));
            if (r.count() != kRows)
                state.SkipWithError("rows lost");
            benchmark::DoNotOptimize(sum);
            t.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
ZZ_BENCHMARK(BM_InsertAndReadBack100k)->Unit(benchmark::kMillisecond);

} // namespace

// Runs the benchmarks through runWithAnchor in AnchorRatio.h, which prints each figure as a ratio
// to the anchor.
int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv);
}
