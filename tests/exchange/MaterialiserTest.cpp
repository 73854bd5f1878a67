// The import database filled from foreign SQLite files: Japanese names kept
// byte for byte, NULLs and types, the catering catalogue's link-name rules,
// files found whatever their case, a fresh database per import, and failures
// that leave nothing behind and write their log line.

#include "exchange/Materialiser.h"
#include "exchange/SqliteForeignDatabase.h"
#include "exchange/SplitBackupJoiner.h"
#include "platform/db/Database.h"

#include "ForeignFixtures.h"
#include "LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz;

namespace {

// The older version's two files with the nine tables, a few rows each.
void makeOldVersion(const QString& dir)
{
    // The food file has one table whose columns cover TEXT, DOUBLE, LONG, SINGLE, DATETIME and
    // BIT. Its first row is mostly filled and its second mostly NULL, so both type mapping and
    // NULL handling get checked. The date is given once as a day number (37347.5) and once as
    // text.
    zztest::makeForeign(QDir(dir).filePath(QString::fromLatin1(SplitBackupJoiner::kFoodFile)), QStringLiteral(R"(
        CREATE TABLE "材料ﾏｽﾀ" ("食品番号" TEXT, "食品名" TEXT, "ｴﾈﾙｷﾞｰ" DOUBLE, "ﾋﾞﾀﾐﾝB1" DOUBLE, "栄大ｺｰﾄﾞ" LONG,
                               "EB" SINGLE, "食物繊維DF" DOUBLE, "更新日" DATETIME, "使用" BIT);
        INSERT INTO "材料ﾏｽﾀ" VALUES ('01001', 'アマランサス', 358, 0.04, 1001, NULL, 7.4, 37347.5, -1);
        INSERT INTO "材料ﾏｽﾀ" VALUES ('50001', NULL, NULL, NULL, NULL, 1.25, NULL, '2001-02-03 04:05:06', 0);
    )"));
    // The data file starts with the two tables that carry rows, and the other six are appended
    // below.
    QString data = QStringLiteral(R"(
        CREATE TABLE "料理ﾃﾞｰﾀ" ("料理ｺｰﾄﾞ" LONG, "料理名称" TEXT, "人数" INTEGER, "メモ" MEMO);
        INSERT INTO "料理ﾃﾞｰﾀ" VALUES (1, 'ご飯', 1, 'ﾒﾓです');
        INSERT INTO "料理ﾃﾞｰﾀ" VALUES (2, '味噌汁', NULL, NULL);
        CREATE TABLE "献立料理ﾃﾞｰﾀ" ("献立ｺｰﾄﾞ" LONG, "料理№" LONG, "料理名" TEXT);
        INSERT INTO "献立料理ﾃﾞｰﾀ" VALUES (7, 3, '焼魚');
    )");
    // These six tables only need to exist, so each gets the same two columns and no rows. The
    // narrow literals are read as UTF-8.
    for (const char* t : {"献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ", "献立食事ﾃﾞｰﾀ", "献立明細ﾃﾞｰﾀ", "個人ﾃﾞｰﾀﾌｧｲﾙ", "料理区分ﾏｽﾀ", "料理材料ﾃﾞｰﾀ"})
        data += QStringLiteral("CREATE TABLE \"%1\" (\"ｺｰﾄﾞ\" LONG, \"名称\" TEXT);").arg(QString::fromUtf8(t));
    zztest::makeForeign(QDir(dir).filePath(QString::fromLatin1(SplitBackupJoiner::kDataFile)), data);
}

// onyx.mdb with its catalogue, and the data files it names (written in
// another case than the catalogue spells them).
void makeCatering(const QString& dir, const QString& zaiName)
{
    // The catalogue has five rows. Two point to zai_m and tan_m in ONYXZAI.MDB, two point to
    // missing.mdb, and ryouri's link name ryouri_link differs from its table name. File names here
    // are upper or mixed case, while the files below are written in lower case.
    zztest::makeForeign(QDir(dir).filePath(QStringLiteral("onyx.mdb")), QStringLiteral(R"(
        CREATE TABLE FMT (TbName TEXT, LkName TEXT, Name TEXT);
        INSERT INTO FMT VALUES ('zai_m', 'zai_m', 'ONYXZAI.MDB');
        INSERT INTO FMT VALUES ('tan_m', 'tan_m', 'ONYXZAI.MDB');
        INSERT INTO FMT VALUES ('bun_m', 'bun_m', 'missing.mdb');
        INSERT INTO FMT VALUES ('w_ry_s', 'w_ry_s', 'missing.mdb');
        INSERT INTO FMT VALUES ('ryouri', 'ryouri_link', 'OnyxRy.mdb');
    )"));
    // zaiName is filled in with arg so that a test can tell which folder's zai_m it read.
    zztest::makeForeign(QDir(dir).filePath(QStringLiteral("onyxzai.mdb")), QStringLiteral(R"(
        CREATE TABLE zai_m (syoku_cd TEXT, name TEXT, kakaku CURRENCY);
        INSERT INTO zai_m VALUES ('00001', '%1', 12.5);
        CREATE TABLE tan_m (tan_cd INTEGER, name TEXT);
        INSERT INTO tan_m VALUES (1, 'g');
    )").arg(zaiName));
    // com is NULL so that the copy can be checked to keep NULL.
    zztest::makeForeign(QDir(dir).filePath(QStringLiteral("onyxry.mdb")), QStringLiteral(R"(
        CREATE TABLE Ryouri (ry_cd INTEGER, name TEXT, com TEXT);
        INSERT INTO Ryouri VALUES (10, 'カレー', NULL);
    )"));
}

// Each test gets its own empty import and foreign folders. The Materialiser writes under
// data.path(), and log gathers the lines written during the test.
struct MatFixture : ::testing::Test {
    QTemporaryDir data, foreign;
    zztest::LogCapture log;
    Materialiser m{data.path()};

    // Reads the import database through a separate connection of its own, apart from the
    // Materialiser.
    db::RowSet read(const QString& sql)
    {
        auto con = db::ConnectionFactory::openPlain(m.path(), true);
        return con->query(sql);
    }
};

} // namespace

TEST_F(MatFixture, OldVersionTablesKeepNamesValuesAndTypes)
{
    makeOldVersion(foreign.path());
    ASSERT_TRUE(m.InpDBLinkedchk(foreign.path())) << m.lastError().toStdString();
    // The nine tables must come back as exactly this list, in this order.
    EXPECT_EQ(m.Tables(), (QStringList{"材料ﾏｽﾀ", "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ", "献立食事ﾃﾞｰﾀ", "献立明細ﾃﾞｰﾀ", "献立料理ﾃﾞｰﾀ",
                                       "個人ﾃﾞｰﾀﾌｧｲﾙ", "料理ﾃﾞｰﾀ", "料理区分ﾏｽﾀ", "料理材料ﾃﾞｰﾀ"}));

    // typeof reports the storage class each value actually has, which the declared column type
    // alone does not show.
    const db::RowSet zai = read(QStringLiteral(
        R"(SELECT "食品番号", typeof("食品番号") t1, "食品名", "ｴﾈﾙｷﾞｰ", typeof("ｴﾈﾙｷﾞｰ") t2, "ﾋﾞﾀﾐﾝB1", "栄大ｺｰﾄﾞ",
                  typeof("栄大ｺｰﾄﾞ") t3, "EB", "食物繊維DF", "更新日", "使用" FROM "材料ﾏｽﾀ" ORDER BY rowid)"));
    ASSERT_EQ(zai.count(), 2);
    EXPECT_EQ(zai.toText(0, "食品番号"), "01001");
    // "01001" stays text with its leading zero and does not become the integer 1001.
    EXPECT_EQ(zai.toText(0, "t1"), "text");
    EXPECT_EQ(zai.toText(0, "t2"), "real");
    EXPECT_EQ(zai.toText(0, "t3"), "integer");
    EXPECT_DOUBLE_EQ(zai.toDouble(0, "ﾋﾞﾀﾐﾝB1"), 0.04);
    EXPECT_EQ(zai.toInt(0, "栄大ｺｰﾄﾞ"), 1001);
    // Day number 37347.5 becomes text, with .5 as noon, giving 2002-04-01 12:00:00. The second
    // row's date text passes through as given.
    EXPECT_EQ(zai.toText(0, "更新日"), "2002-04-01 12:00:00");
    // BIT -1 reads back as 1, and 0 stays 0.
    EXPECT_EQ(zai.toInt(0, "使用"), 1);
    EXPECT_TRUE(zai.isNull(0, "EB"));
    EXPECT_TRUE(zai.isNull(1, "食品名"));
    EXPECT_TRUE(zai.isNull(1, "ｴﾈﾙｷﾞｰ"));
    // EB is NULL in row 0 and 1.25 in row 1, so a value must not leak into the NULL cell of the
    // same column.
    EXPECT_DOUBLE_EQ(zai.toDouble(1, "EB"), 1.25);
    EXPECT_EQ(zai.toText(1, "更新日"), "2001-02-03 04:05:06");
    EXPECT_EQ(zai.toInt(1, "使用"), 0);

    // The declared types record what the foreign column was.
    const db::RowSet types = read(QStringLiteral(R"(SELECT name, type FROM pragma_table_info('材料ﾏｽﾀ'))"));
    QStringList declared;
    for (int i = 0; i < types.count(); ++i)
        declared << types.toText(i, "name") + ":" + types.toText(i, "type");
    // LONG maps to INTEGER, DOUBLE and SINGLE to REAL, and BIT to BOOLEAN, while TEXT and DATETIME
    // stay as declared.
    EXPECT_EQ(declared, (QStringList{"食品番号:TEXT", "食品名:TEXT", "ｴﾈﾙｷﾞｰ:REAL", "ﾋﾞﾀﾐﾝB1:REAL", "栄大ｺｰﾄﾞ:INTEGER",
                                     "EB:REAL", "食物繊維DF:REAL", "更新日:DATETIME", "使用:BOOLEAN"}));

    // Ordering by code puts code 2, whose count and memo are NULL, in row 1.
    const db::RowSet ry = read(QStringLiteral(R"(SELECT "メモ", "人数" FROM "料理ﾃﾞｰﾀ" ORDER BY "料理ｺｰﾄﾞ")"));
    EXPECT_EQ(ry.toText(0, "メモ"), "ﾒﾓです");
    EXPECT_TRUE(ry.isNull(1, "メモ"));
    EXPECT_TRUE(ry.isNull(1, "人数"));
    // U+2116 and the full-width katakana survive in column names.
    EXPECT_EQ(read(QStringLiteral(R"(SELECT "料理№" FROM "献立料理ﾃﾞｰﾀ")")).toInt(0, "料理№"), 3);
    // A successful read writes no log line.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MatFixture, MissingOldVersionTableFailsWithLogLineAndLeavesNothing)
{
    // Dropping one of the nine tables must make the whole read fail. con.reset() closes the
    // foreign file before the Materialiser opens it.
    makeOldVersion(foreign.path());
    auto con = db::ConnectionFactory::openPlain(QDir(foreign.path()).filePath("KTdata.mdb"));
    con->execute(QStringLiteral(R"(DROP TABLE "料理材料ﾃﾞｰﾀ")"));
    con.reset();
    EXPECT_FALSE(m.InpDBLinkedchk(foreign.path()));
    // Once the read has failed, no half-copied table remains.
    EXPECT_TRUE(m.Tables().isEmpty());
    EXPECT_TRUE(log.has("TZezozida.InpDBLinkedchk-ADODataSet[Tables]Reading ERR!")) << log.lines().toStdString();

    // The older spelling of the data file is not ours: nothing is read from it.
    QFile::rename(QDir(foreign.path()).filePath("KTdata.mdb"), QDir(foreign.path()).filePath("KTData.mdb"));
    // The file name now differs only in letter case, and the connection-failure line is expected.
    EXPECT_FALSE(m.InpDBLinkedchk(foreign.path()));
    EXPECT_TRUE(log.has("TZezozida.InpDBLinkedchk-ADOConnection ERR!"));
}

TEST_F(MatFixture, CateringCatalogueLinkNames)
{
    makeCatering(foreign.path(), QStringLiteral("人参"));
    // InpOnyxLinkedchk takes the path of onyx.mdb itself, not the folder.
    ASSERT_TRUE(m.InpOnyxLinkedchk(QDir(foreign.path()).filePath("onyx.mdb"))) << m.lastError().toStdString();
    // Entries in missing.mdb are left out without failing. tan_m comes back as tan_mOld, ryouri
    // under its link name ryouri_link, and FMT itself is copied too. The lower-case files are
    // found even though the catalogue spells them otherwise.
    EXPECT_EQ(m.Tables(), (QStringList{"zai_m", "tan_mOld", "ryouri_link", "FMT"}));
    EXPECT_EQ(read("SELECT name FROM zai_m").toText(0, "name"), "人参");
    EXPECT_DOUBLE_EQ(read("SELECT kakaku FROM zai_m").toDouble(0, "kakaku"), 12.5);
    // FMT keeps all five rows, including those whose file is missing.
    EXPECT_EQ(read("SELECT count(*) n FROM FMT").toInt(0, "n"), 5);
    // Ryouri's NULL com arrives unchanged under the link name.
    EXPECT_TRUE(read("SELECT com FROM ryouri_link").isNull(0, "com"));
}

TEST_F(MatFixture, CateringFailuresLogTheirLineAndLeaveNothing)
{
    // Each case spoils a freshly built catering folder and names the log line the failure must
    // write.
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* line;
    } cases[] = {
        {"no onyx.mdb", [](const QString& d) { QFile::remove(QDir(d).filePath("onyx.mdb")); },
         "TZezozida.InpOnyxLinkedchk-ADOConnection ERR!"},
        {"no catalogue",
         [](const QString& d) { zztest::makeForeign(QDir(d).filePath("onyx.mdb"), "CREATE TABLE x (a TEXT);"); },
         "TZezozida.InpOnyxLinkedchk-ADODataSet[FMT]Open ERR!"},
        {"a listed file is missing", [](const QString& d) { QFile::remove(QDir(d).filePath("onyxry.mdb")); },
         "TZezozida.InpOnyxLinkedchk-ADODataSet[Tables]Reading ERR!"},
        {"a listed file is no database",
         [](const QString& d) { zztest::writeFile(QDir(d).filePath("onyxry.mdb"), QByteArray(4096, '\0')); },
         "TZezozida.InpOnyxLinkedchk-ADODataSet[Tables]Reading ERR!"},
    };
    // One Materialiser and one log serve all cases, but each case builds its own folder, so one
    // spoiled file does not carry into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        makeCatering(dir.path(), QStringLiteral("x"));
        c.spoil(dir.path());
        EXPECT_FALSE(m.InpOnyxLinkedchk(QDir(dir.path()).filePath("onyx.mdb")));
        EXPECT_TRUE(m.Tables().isEmpty());
        EXPECT_TRUE(log.has(c.line)) << log.lines().toStdString();
        // A failure sets lastError as well as writing the log line.
        EXPECT_FALSE(m.lastError().isEmpty());
    }
}

TEST_F(MatFixture, SecondImportReadsItsOwnDatabase)
{
    // The shared connection attaches the import database around each import's
    // transaction; the second import must not see the first one's rows.
    QTemporaryDir a, b;
    makeCatering(a.path(), QStringLiteral("first"));
    makeCatering(b.path(), QStringLiteral("second"));
    // The shared connection stays open across both imports, with one table to receive the rows
    // each import reads.
    auto shared = db::ConnectionFactory::createNew(QDir(data.path()).filePath("main.mdb"));
    shared->execute(QStringLiteral("CREATE TABLE copied (name TEXT)"));
    for (const QTemporaryDir* d : {&a, &b}) {
        ASSERT_TRUE(m.InpOnyxLinkedchk(QDir(d->path()).filePath("onyx.mdb")));
        // After Attach, the import database is reachable under the schema name imp, as the INSERT
        // below uses.
        ASSERT_TRUE(m.Attach(*shared)) << m.lastError().toStdString();
        {
            db::Transaction tx(*shared);
            shared->execute(QStringLiteral("INSERT INTO copied SELECT name FROM imp.zai_m"));
            tx.commit();
        }
        m.Detach(*shared);
        // After Detach, zai_m is no longer visible on the shared connection.
        EXPECT_FALSE(shared->tableExists(QStringLiteral("zai_m")));
    }
    const db::RowSet r = shared->query(QStringLiteral("SELECT name FROM copied ORDER BY rowid"));
    // There is one row per import, in order. "second" shows the second Attach reached the new
    // database and not the first one's rows.
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.toText(0, "name"), "first");
    EXPECT_EQ(r.toText(1, "name"), "second");
}

TEST(ForeignSqlite, DeclaredTypesAndForeignFileKinds)
{
    struct TypeCase {
        const char* declared;
        ForeignType type;
    } types[] = {{"LONG", ForeignType::Integer},     {"INTEGER", ForeignType::Integer},
                 {"DOUBLE", ForeignType::Double},    {"CURRENCY", ForeignType::Double},
                 {"BIT", ForeignType::Bool},         {"DATETIME", ForeignType::DateTime},
                 {"TEXT(50)", ForeignType::Text},    {"MEMO", ForeignType::Text},
                 {"OLE", ForeignType::Blob},         {"", ForeignType::Text}};
    // A length suffix as in "TEXT(50)" still gives Text, and an empty declared type falls back to
    // Text.
    for (const TypeCase& c : types)
        EXPECT_EQ(SqliteForeignDatabase::typeOf(QString::fromLatin1(c.declared)), c.type) << c.declared;

    QTemporaryDir dir;
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        zztest::writeFile(p, bytes);
        return p;
    };
    // The explicit length of 19 keeps the four leading bytes, NULs included, which the const char*
    // constructor would stop at. The zero padding gives the file some length past the signature.
    QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(100, '\0');
    QByteArray ace = QByteArray("\x00\x01\x00\x00Standard ACE DB", 19) + QByteArray(100, '\0');
    // Only a full signature with its leading bytes sniffs as Access. An all-zero file, a signature
    // cut to 10 bytes, the bare signature text and a missing path all give Unknown.
    struct KindCase {
        QString path;
        ForeignDatabase::Kind kind;
    } kinds[] = {{file("zero", QByteArray(4096, '\0')), ForeignDatabase::Kind::Unknown},
                 {file("jet", jet), ForeignDatabase::Kind::Access},
                 {file("ace", ace), ForeignDatabase::Kind::Access},
                 {file("short", jet.left(10)), ForeignDatabase::Kind::Unknown},
                 {file("text", "Standard Jet DB"), ForeignDatabase::Kind::Unknown},
                 {dir.filePath("missing"), ForeignDatabase::Kind::Unknown}};
    for (const KindCase& c : kinds) {
        EXPECT_EQ(ForeignDatabase::sniff(c.path), c.kind) << c.path.toStdString();
        // Every path that sniffs as Unknown, the missing one included, must also make open throw
        // ForeignError.
        if (c.kind == ForeignDatabase::Kind::Unknown) {
            EXPECT_THROW(ForeignDatabase::open(c.path), ForeignError);
        }
    }
}

TEST(ForeignSqlite, OleDaysAndText)
{
    struct Case {
        double days;
        const char* text;
    } cases[] = {{0, "1899-12-30 00:00:00"},     {1.5, "1899-12-31 12:00:00"}, {-1.25, "1899-12-29 06:00:00"},
                 {44532, "2021-12-02 00:00:00"}, {-728, "1898-01-01 00:00:00"}, {2958101, "9999-01-01 00:00:00"},
                 {37347.999999999, "2002-04-02 00:00:00"}};
    // The fraction is time counted forward within the day, even before the epoch: -1.25 is day -1
    // (1899-12-29) plus 6 hours. 37347.999999999 is under a second short of midnight and prints as
    // the next day.
    for (const Case& c : cases) {
        EXPECT_EQ(oleDaysText(OleDays{c.days}), QString::fromLatin1(c.text)) << c.days;
        OleDays back;
        ASSERT_TRUE(oleDaysFromText(QString::fromLatin1(c.text), back));
        // Text read back must land within 1e-5 days, about a second, so 37348 from "2002-04-02
        // 00:00:00" still matches 37347.999999999.
        EXPECT_NEAR(back.days, c.days, 1e-5) << c.text;
    }
    OleDays unused;
    // A slash-separated date is rejected.
    EXPECT_FALSE(oleDaysFromText(QStringLiteral("01/02/2003"), unused));
    // 1e300 days lies beyond any date the text can hold, so the text is empty.
    EXPECT_TRUE(oleDaysText(OleDays{1e300}).isEmpty());
}
