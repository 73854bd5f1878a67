// The two imports on generated stand-ins of their sources (SQLite files with
// the foreign layout; no real file of either program is available): 1,000
// user foods, 2,000 dishes of 10 ingredient rows, 100 menu groups of 30 days
// (3 meals of 2 dishes of 3 ingredient rows), 100 persons. Each run starts on
// a fresh copy of the shipped databases and includes materialising the
// foreign tables, the steps, the commit and the gross-weight recalculation.
// The anchor: the older version's dishes and their ingredient rows copied into
// the dish library's tables with one INSERT ... SELECT each.
#include <benchmark/benchmark.h>

#include "bench/AnchorRatio.h"

#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"
#include "exchange/ImportDriver.h"
#include "exchange/Materialiser.h"
#include "exchange/SplitBackupJoiner.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// ZZ_SHIPPED_DIR, when set and not empty, overrides the build directory's shipped folder.
QString shippedDir()
{
    const QByteArray env = qgetenv("ZZ_SHIPPED_DIR");
    return env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/shipped") : QString::fromLocal8Bit(env);
}

// Codes of the shipped master's first 200 named foods, as an SQL values list.
QString shippedCodes(zz::db::Connection& con)
{
    // Fewer than 200 rows come back when the master has fewer named foods.
    const zz::db::RowSet r = con.query(QStringLiteral("SELECT Code FROM Zmst WHERE Name <> '' ORDER BY PecNo LIMIT 200"));
    QStringList v;
    for (int i = 0; i < r.count(); ++i)
        v << QStringLiteral("(%1, '%2')").arg(i).arg(r.value(i, 0).toString());
    return v.join(QLatin1Char(','));
}

// Writes the old format's two SQLite files into dir, under the joiner's food and data file names.
void writeOld(const QString& dir, const QString& codes)
{
    using zz::db::ConnectionFactory;
    {
        // The food file is made inside its own block, so its connection object is gone before the
        // data file is created.
        auto c = ConnectionFactory::createNew(QDir(dir).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kFoodFile)));
        QString cols;
        // Each name becomes one DOUBLE column appended to the table definition.
        for (const char* n : {"ｴﾈﾙｷﾞｰ", "水分", "ﾀﾝﾊﾟｸ質", "脂質", "糖質", "灰分", "ﾅﾄﾘｳﾑ", "ｶﾘｳﾑ", "ｶﾙｼｳﾑ", "ﾏｸﾞﾈｼｳﾑ", "ﾘﾝ",
                              "鉄", "亜鉛", "銅", "ﾏﾝｶﾞﾝ", "ﾚﾁﾉｰﾙ", "ｶﾛﾁﾝ", "ｶﾛﾃﾝB", "ｸﾘ", "Bｶﾛﾃﾝ", "ﾋﾞﾀﾐﾝA", "ﾋﾞﾀﾐﾝD",
                              "ﾋﾞﾀﾐﾝE", "EB", "ER", "EO", "ﾋﾞﾀﾐﾝK", "ﾋﾞﾀﾐﾝB1", "ﾋﾞﾀﾐﾝB2", "ﾅｲｱｼﾝ", "ﾋﾞﾀﾐﾝB6", "ﾋﾞﾀﾐﾝB12",
                              "葉酸", "ﾊﾟﾝﾄﾃﾝ酸", "ﾋﾞﾀﾐﾝC", "飽和", "一価不飽和", "多価不飽和", "n3", "n6", "ｺﾚｽﾃﾛｰﾙ", "水溶性",
                              "不溶性", "食物繊維DF", "塩分相当", "廃棄率"})
            cols += QStringLiteral(", \"%1\" DOUBLE").arg(QString::fromUtf8(n));
        // Rows i = 0..999 get food numbers '50000' to '50999'. Only the first and the last listed
        // value columns are filled (i % 300 and i % 30); the other columns stay NULL.
        c->executeScript(QStringLiteral("CREATE TABLE \"材料ﾏｽﾀ\" (\"食品番号\" TEXT, \"材料名称\" TEXT %1);"
                                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                                        "INSERT INTO \"材料ﾏｽﾀ\" (\"食品番号\", \"材料名称\", \"ｴﾈﾙｷﾞｰ\", \"廃棄率\") "
                                        "SELECT printf('%05d', 50000 + i), 'user food ' || i, i % 300, i % 30 FROM n;")
                             .arg(cols));
    }
    // The data file's script fills the codes table from %1, uses it in the subselects, and drops
    // it again at the end.
    auto c = ConnectionFactory::createNew(QDir(dir).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kDataFile)));
    // There are 2,000 dishes of 10 rows k = 1..10. Even k refers to a user food, 50000 + (i*7 + k)
    // % 1000; for example i = 1, k = 2 gives '50009'. Odd k takes the shipped code at index (i +
    // k) % 200. The menus are 100 groups x 30 days x 3 meals, giving 9,000 meal rows; 2 dishes
    // each gives 18,000; 3 detail rows each gives 54,000.
    c->executeScript(QString::fromUtf8(R"(
CREATE TABLE codes (i INTEGER PRIMARY KEY, code TEXT);
INSERT INTO codes VALUES %1;
CREATE TABLE "料理区分ﾏｽﾀ" ("料理区分" TEXT, "料理区分名" TEXT);
CREATE TABLE "料理ﾃﾞｰﾀ" ("料理ｺｰﾄﾞ" LONG, "料理名称" TEXT, "人数" INTEGER, "料理区分" TEXT, "メモ" MEMO);
CREATE TABLE "料理材料ﾃﾞｰﾀ" ("料理ｺｰﾄﾞ" LONG, "ﾚｺｰﾄﾞ番号" LONG, "栄大ｺｰﾄﾞ" TEXT, "正味量" DOUBLE);
CREATE TABLE "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ" ("献立ｷｰ" TEXT, "献立登録先名" TEXT);
CREATE TABLE "献立食事ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "人数" LONG);
CREATE TABLE "献立料理ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "料理№" LONG, "料理名" TEXT, "メモ" MEMO);
CREATE TABLE "献立明細ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "料理№" LONG, "ﾚｺｰﾄﾞ番号" LONG,
  "栄大ｺｰﾄﾞ" TEXT, "正味量" DOUBLE);
CREATE TABLE "個人ﾃﾞｰﾀﾌｧｲﾙ" ("個人ｷｰ" TEXT, "個人名称" TEXT, "年齢" TEXT, "性別" TEXT, "労作強度" TEXT,
  "身長" DOUBLE, "体重" DOUBLE, "妊娠" TEXT, "閉経" TEXT, "備考" MEMO);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
  INSERT INTO "料理区分ﾏｽﾀ" SELECT 'K' || i, 'category ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
  INSERT INTO "料理ﾃﾞｰﾀ" SELECT i, 'dish ' || i, 1 + i % 4, 'K' || (1 + i % 20), 'memo' FROM n;
WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 2000),
  r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < 10)
  INSERT INTO "料理材料ﾃﾞｰﾀ" SELECT i, k, CASE WHEN k % 2 = 0 THEN printf('%05d', 50000 + (i * 7 + k) % 1000)
    ELSE (SELECT c.code FROM codes c WHERE c.i = (d.i + r.k) % 200) END, 10 + k FROM d, r;
WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 100)
  INSERT INTO "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ" SELECT 'G' || i, 'group ' || i FROM g;
WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 100),
  dd(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM dd WHERE d < 30), m(m) AS (VALUES (1), (2), (3))
  INSERT INTO "献立食事ﾃﾞｰﾀ" SELECT 'G' || i, d, m, 2 FROM g, dd, m;
INSERT INTO "献立料理ﾃﾞｰﾀ" SELECT s."献立ｷｰ", s."献立日付", s."食事区分", n.n, 'menu dish', NULL
  FROM "献立食事ﾃﾞｰﾀ" s, (SELECT 1 AS n UNION ALL SELECT 2) n;
INSERT INTO "献立明細ﾃﾞｰﾀ" SELECT r."献立ｷｰ", r."献立日付", r."食事区分", r."料理№", k.k,
  (SELECT code FROM codes WHERE codes.i = (r."献立日付" + k.k * 13) % 200), 20
  FROM "献立料理ﾃﾞｰﾀ" r, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k;
WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 100)
  INSERT INTO "個人ﾃﾞｰﾀﾌｧｲﾙ" SELECT 'P' || i, 'person ' || i, '40', '1', '2', 160, 55, '6', '2', NULL FROM p;
DROP TABLE codes;
)").arg(codes));
}

// Writes the catering source: onyx.mdb holds only the FMT table, which names each table, its link
// name and the file ONYXDATA.MDB. onyxdata.mdb holds the data.
void writeCatering(const QString& dir, const QString& codes)
{
    using zz::db::ConnectionFactory;
    {
        auto c = ConnectionFactory::createNew(QDir(dir).filePath(QStringLiteral("onyx.mdb")));
        c->executeScript(QStringLiteral(
            "CREATE TABLE FMT (TbName TEXT, LkName TEXT, Name TEXT);"
            "INSERT INTO FMT VALUES ('zai_m', 'InportZai_m', 'ONYXDATA.MDB'), ('ry_cab', 'ry_cab', 'ONYXDATA.MDB'),"
            "('ry', 'ry', 'ONYXDATA.MDB'), ('ry_s', 'ry_s', 'ONYXDATA.MDB'), ('ko_cab', 'ko_cab', 'ONYXDATA.MDB'),"
            "('ko', 'ko', 'ONYXDATA.MDB'), ('ko_ryouri', 'ko_ryouri', 'ONYXDATA.MDB'),"
            "('ko_ryouri_s', 'ko_ryouri_s', 'ONYXDATA.MDB');"));
    }
    // One DOUBLE column per name, substituted as %2 into zai_m's definition.
    QString values;
    for (const char* v : {"ene", "wa",  "pro", "ap",   "lip",  "car",  "fib", "ash", "na",  "k",   "ca",   "mg",   "p",  "fe",
                          "zn",  "cu",  "mn",  "ret",  "caro", "va",   "vd",  "ve",  "vk",  "vb1", "vb2",  "nai",  "vb6", "vb12",
                          "ya",  "pan", "vc",  "sfat", "ufat", "pfat", "col", "sdf", "idf", "tdf", "nacl", "haiki"})
        values += QStringLiteral(", %1 DOUBLE").arg(QString::fromLatin1(v));
    auto c = ConnectionFactory::createNew(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")));
    // zai_m gets 1,000 foods 'U00000' to 'U00999'. ry gets 2,000 dishes spread over 20 cabinets (1
    // + i % 20). Each dish has 10 ry_s rows: even k gives 'U' plus (ry_no*7 + k) % 1000, odd k
    // gives '9' plus a shipped code. The menus are 100 cabinets x 30 days, 3 meals x 2 dishes, 3
    // rows each: 54,000 rows in ko_ryouri_s.
    c->executeScript(QStringLiteral(R"(
CREATE TABLE codes (i INTEGER PRIMARY KEY, code TEXT);
INSERT INTO codes VALUES %1;
CREATE TABLE zai_m (syoku_cd TEXT, ManCode DOUBLE, NewZaiCode TEXT, name TEXT, bun_cd LONG, gun_cd4 LONG,
  gun_cd6 LONG, tou_cd LONG, zin_cd LONG, tori_cd TEXT %2);
CREATE TABLE ry_cab (code LONG, cab_name TEXT);
CREATE TABLE ry (code LONG, ry_no LONG, ry_link_cd LONG, name TEXT, ninzu LONG, com MEMO);
CREATE TABLE ry_s (code LONG, ry_link_cd LONG, ry_no LONG, ry_mei_no LONG, syoku_cd TEXT, goods_cd TEXT,
  zai_name TEXT, jyunbi DOUBLE, tan_jyuuryou DOUBLE, syoumi DOUBLE);
CREATE TABLE ko_cab (code LONG, cab_name TEXT);
CREATE TABLE ko (code LONG, ko_no LONG, name TEXT);
CREATE TABLE ko_ryouri (code LONG, ko_no LONG, ry_link_cd LONG, ry_no LONG, meal_no LONG, name TEXT, ninzu LONG, com MEMO);
CREATE TABLE ko_ryouri_s (code LONG, ko_no LONG, ry_link_cd LONG, meal_no LONG, ry_no LONG, ry_mei_no LONG,
  syoku_cd TEXT, goods_cd TEXT, zai_name TEXT, jyunbi DOUBLE, tan_jyuuryou DOUBLE, syoumi DOUBLE);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
  INSERT INTO zai_m (syoku_cd, ManCode, name, bun_cd, tou_cd, zin_cd, ap, ene, haiki)
  SELECT printf('U%05d', i), 0, 'catering food ' || i, 1, 1, 1, i % 2, i % 300, i % 20 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
  INSERT INTO ry_cab SELECT i, 'cabinet ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
  INSERT INTO ry SELECT 1 + i % 20, i, i, 'dish ' || i, 1, NULL FROM n;
INSERT INTO ry_s SELECT d.code, d.ry_link_cd, d.ry_no, k.k, CASE WHEN k.k % 2 = 0
    THEN printf('U%05d', (d.ry_no * 7 + k.k) % 1000) ELSE '9' || (SELECT code FROM codes WHERE codes.i = (d.ry_no + k.k) % 200) END,
  NULL, 'x', 12, 1, 10 FROM ry d, (WITH RECURSIVE r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < 10) SELECT k FROM r) k;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
  INSERT INTO ko_cab SELECT i, 'menu cabinet ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
  INSERT INTO ko SELECT b.code, n.i, 'day ' || n.i FROM ko_cab b, n;
INSERT INTO ko_ryouri SELECT k.code, k.ko_no, 0, d.n, m.m, 'menu dish', 1, NULL
  FROM ko k, (SELECT 1 AS m UNION ALL SELECT 2 UNION ALL SELECT 3) m, (SELECT 1 AS n UNION ALL SELECT 2) d;
INSERT INTO ko_ryouri_s SELECT r.code, r.ko_no, 0, r.meal_no, r.ry_no, k.k,
  '9' || (SELECT code FROM codes WHERE codes.i = (r.ko_no + k.k * 13) % 200), NULL, 'x', 25, 1, 20
  FROM ko_ryouri r, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k;
DROP TABLE codes;
)").arg(codes, values));
}

// A fresh copy of the shipped databases prepared as at start-up.
struct Program {
    // A temporary folder that is removed when the Program is destroyed, so each run starts on its
    // own copy.
    QTemporaryDir dir;
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    bool ok = false;
    Program()
    {
        const QDir shipped(shippedDir());
        // When the folder holds no *.mdb files, ok stays false and the callers skip.
        const QStringList files = shipped.entryList({QStringLiteral("*.mdb")}, QDir::Files);
        if (files.isEmpty())
            return;
        for (const QString& f : files)
            QFile::copy(shipped.filePath(f), dir.filePath(f));
        // An empty KTErrLog.txt is created in the folder before the KTErr is constructed on it.
        QFile l(dir.filePath(QStringLiteral("KTErrLog.txt")));
        l.open(QIODevice::WriteOnly);
        l.close();
        log = std::make_unique<KTErr>(dir.path());
        // The global error log and Zezozida point at this Program's objects until the destructor
        // clears them.
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("zezozida"), dir.path(), QString(), QString());
        Zezozida = z.get();
        // ok is true only when the start-up preparation reports success.
        ok = zz::PrepareProgram(*z).ok();
    }
    ~Program()
    {
        // The release runs while Zezozida still points at z; the global is cleared and the object
        // destroyed only afterwards.
        zz::ReleaseProgram(*z);
        Zezozida = nullptr;
        z.reset();
        KTErr::SetInstance(nullptr);
    }
    zz::ImportDriver::Env env()
    {
        zz::ImportDriver::Env e;
        e.con = z->RWCon();
        // The lambda captures this, so an Env must not outlive its Program.
        e.newPecNo = [this] { return z->NewPecNo(); };
        return e;
    }
};

void BM_NaiveSqlAnchor(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the Program and the source files is untimed; only the two INSERTs and the
        // commit are timed.
        state.PauseTiming();
        auto p = std::make_unique<Program>();
        if (!p->ok) {
            state.SkipWithError("shipped databases not generated");
            return;
        }
        QTemporaryDir src;
        writeOld(src.path(), shippedCodes(*p->z->RWCon()));
        // The program's connection and its dummy are closed before KTR.mdb is opened on a plain
        // connection of its own.
        p->z->CloseConnection();
        p->z->CloseDummy();
        state.ResumeTiming();
        {
            auto c = zz::db::ConnectionFactory::openPlain(p->dir.filePath(QStringLiteral("KTR.mdb")));
            // The old data file is attached as old and the folder's copy of the food master as f,
            // so one statement can join across all three files.
            c->execute(QStringLiteral("ATTACH ? AS old"),
                       {QDir(src.path()).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kDataFile))});
            c->execute(QStringLiteral("ATTACH ? AS f"), {p->dir.filePath(QStringLiteral("ZMSTF.mdb"))});
            // Both INSERTs run in one transaction, committed once.
            zz::db::Transaction tx(*c);
            // Dish codes are shifted by 100000; Type is 4, Parent 0 and the date is the time of
            // the insert.
            c->execute(QStringLiteral(
                "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                "SELECT 100000 + \"料理ｺｰﾄﾞ\", \"料理名称\", \"人数\", datetime('now'), 4, 0, \"メモ\" FROM old.\"料理ﾃﾞｰﾀ\""));
            // The LEFT JOIN keeps ingredient rows whose code has no zmst row, with PecNo NULL.
            // Syoumi and Junbi both take the same source column, and Tanni is 1.
            c->execute(QStringLiteral(
                "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                "SELECT 100000 + m.\"料理ｺｰﾄﾞ\", m.\"栄大ｺｰﾄﾞ\", z.PecNo, m.\"ﾚｺｰﾄﾞ番号\", m.\"正味量\", m.\"正味量\", 1 "
                "FROM old.\"料理材料ﾃﾞｰﾀ\" m LEFT JOIN f.zmst z ON z.Code = m.\"栄大ｺｰﾄﾞ\""));
            tx.commit();
            // Timing pauses before the count, so the count is not measured.
            state.PauseTiming();
            // The count covers the whole Ry_Lib_s table, including any rows it held before the
            // import.
            state.counters["dish_rows"] = double(c->scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib_s")).toLongLong());
        }
        // Destroying the Program removes its folder while timing is still paused.
        p.reset();
        state.ResumeTiming();
    }
}
// One import per run, reported in seconds.
ZZ_BENCHMARK(BM_NaiveSqlAnchor)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OldVersionImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Program>();
        if (!p->ok) {
            state.SkipWithError("shipped databases not generated");
            return;
        }
        QTemporaryDir src;
        writeOld(src.path(), shippedCodes(*p->z->RWCon()));
        // The joiner leaves the two databases in the data folder.
        for (const char* f : {zz::SplitBackupJoiner::kFoodFile, zz::SplitBackupJoiner::kDataFile})
            QFile::copy(QDir(src.path()).filePath(QString::fromLatin1(f)), p->dir.filePath(QString::fromLatin1(f)));
        // The Materialiser is made on the program's folder before timing resumes, and is passed to
        // the import.
        zz::Materialiser m(p->dir.path());
        state.ResumeTiming();
        // On failure the iteration is marked as skipped, but the counters below are still read.
        if (!zz::ImportDriver::ConvOldData(p->env(), m, p->dir.path(), zz::OldDataImport::Choice{true, true, true}))
            state.SkipWithError("import failed");
        state.PauseTiming();
        state.counters["dish_rows"] =
            double(p->z->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib_s")).toLongLong());
        state.counters["menu_rows"] =
            double(p->z->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry_s")).toLongLong());
        // Discard runs while the folder still exists; p.reset() removes it on the next line.
        m.Discard();
        p.reset();
        state.ResumeTiming();
    }
}
ZZ_BENCHMARK(BM_OldVersionImport)->Unit(benchmark::kSecond)->Iterations(1);

// Unlike the old-version import, the source files stay in their own temporary folder and are
// reached through onyx.mdb's path.
void BM_CateringImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Program>();
        if (!p->ok) {
            state.SkipWithError("shipped databases not generated");
            return;
        }
        QTemporaryDir src;
        writeCatering(src.path(), shippedCodes(*p->z->RWCon()));
        zz::Materialiser m(p->dir.path());
        state.ResumeTiming();
        // The source is named by the path of onyx.mdb, the file holding FMT.
        if (!zz::ImportDriver::ConvOnyxData(p->env(), m, QDir(src.path()).filePath(QStringLiteral("onyx.mdb")),
                                            zz::OnyxImport::Choice{true, true}))
            state.SkipWithError("import failed");
        state.PauseTiming();
        state.counters["dish_rows"] =
            double(p->z->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib_s")).toLongLong());
        state.counters["menu_rows"] =
            double(p->z->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry_s")).toLongLong());
        m.Discard();
        p.reset();
        state.ResumeTiming();
    }
}
ZZ_BENCHMARK(BM_CateringImport)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The QCoreApplication exists for the whole run, before any benchmark touches Qt.
    QCoreApplication app(argc, argv);
    // Two rounds: each import takes seconds.
    return zzbench::runWithAnchor(argc, argv, "BM_NaiveSqlAnchor", {}, {}, 2);
}
