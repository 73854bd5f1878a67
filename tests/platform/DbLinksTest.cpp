// Links (attached files), saved queries and their triggers, on every connection.

#include "DbTestFiles.h"

#include <QDir>

using namespace zz::db;

namespace {

// A main database linking two data files: foods in ZMSTF.mdb, menus in KTK.mdb.
struct TwoFiles : ::testing::Test {
    // Makes each test's data files and the main database; the tests below treat the main
    // database's folder as the one that holds KTK.mdb and ZMSTF.mdb too, and path and count refer
    // to files there.
    dbtest::Files f;
    // Path of the main database, reopened by each test so that links and saved queries are created
    // afresh on every connection.
    QString main;
    void SetUp() override
    {
        // Zmst holds two foods, Rice at 168 and Egg at 151, so the sum of Ene is 319. The Dummy
        // table also exists in KTK, so the name Dummy is found in both files.
        f.make(QStringLiteral("ZMSTF.mdb"), QStringLiteral(
            "CREATE TABLE Zmst (PecNo INTEGER PRIMARY KEY, Name TEXT, Ene REAL);"
            "CREATE TABLE Dummy (x);"
            "INSERT INTO Zmst VALUES (1, 'Rice', 168), (2, 'Egg', 151);"));
        // Menu 10 lists food 1 at 150 and food 2 at 50. Through MenuEnergy that gives 150 * 168 /
        // 100 + 50 * 151 / 100 = 252 + 75.5 = 327.5.
        f.make(QStringLiteral("KTK.mdb"), QStringLiteral(
            "CREATE TABLE Ko_Lib (Code INTEGER, Name TEXT, Mk_Date TEXT, Type INTEGER, Parent INTEGER);"
            "CREATE TABLE Ko_Lib_Ry_s (Ko INTEGER, PecNo INTEGER, Syoumi REAL);"
            "CREATE TABLE Dummy (x);"
            "INSERT INTO Ko_Lib VALUES (10, 'Breakfast', '2024-01-01 08:00:00', 1, 0);"
            "INSERT INTO Ko_Lib_Ry_s VALUES (10, 1, 150), (10, 2, 50);"));
        main = f.makeMain();
        // A plain connection writes the links, queries and triggers into the main file's
        // catalogue. The tests below show that it neither attaches the files nor creates the saved
        // queries.
        auto c = ConnectionFactory::openPlain(main);
        // Each entry is link name, data file, remote table and password flag. Data files are bare
        // names beside the main database. DummyKTK differs from its remote table Dummy, so it is
        // served as a temporary view.
        c->createLinks({{QStringLiteral("Zmst"), QStringLiteral("ZMSTF.mdb"), QStringLiteral("Zmst"), true},
                        {QStringLiteral("Ko_Lib"), QStringLiteral("KTK.mdb"), QStringLiteral("Ko_Lib"), true},
                        {QStringLiteral("Ko_Lib_Ry_s"), QStringLiteral("KTK.mdb"), QStringLiteral("Ko_Lib_Ry_s"), true},
                        {QStringLiteral("DummyKTK"), QStringLiteral("KTK.mdb"), QStringLiteral("Dummy"), true}});
        // MenuEnergy is saved first, yet it reads MenuFoods, which carries the lower number 1.
        // Syoumi is an amount and Ene is per 100, hence the division by 100.0.
        c->saveQuery(QStringLiteral("MenuEnergy"), 2, QStringLiteral(
            "SELECT s.Ko, sum(s.Syoumi * z.Ene / 100.0) AS Ene FROM MenuFoods s JOIN Zmst z ON z.PecNo = s.PecNo "
            "GROUP BY s.Ko;"));
        c->saveQuery(QStringLiteral("MenuFoods"), 1, QStringLiteral(
            "SELECT Ko, PecNo, Syoumi FROM Ko_Lib_Ry_s"));
        // A plain view over Ko_Lib; the three INSTEAD OF triggers below make it writable.
        c->saveQuery(QStringLiteral("Ko_LibTree"), 3, QStringLiteral(
            "SELECT Code, Name, Mk_Date, Type, Parent FROM Ko_Lib"));
        // now() fills Mk_Date when an insert leaves it NULL. The write-through test checks that
        // such a row gets a valid date.
        c->saveTrigger(QStringLiteral("Ko_LibTree_ins"), 1, QStringLiteral(
            "CREATE TEMP TRIGGER Ko_LibTree_ins INSTEAD OF INSERT ON Ko_LibTree BEGIN "
            "INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) "
            "VALUES (NEW.Code, NEW.Name, coalesce(NEW.Mk_Date, now()), NEW.Type, NEW.Parent); END"));
        // Rows are matched on OLD.Code, so an update that changes Code still finds the row it
        // started from.
        c->saveTrigger(QStringLiteral("Ko_LibTree_upd"), 2, QStringLiteral(
            "CREATE TEMP TRIGGER Ko_LibTree_upd INSTEAD OF UPDATE ON Ko_LibTree BEGIN "
            "UPDATE Ko_Lib SET Code = NEW.Code, Name = NEW.Name, Mk_Date = NEW.Mk_Date, Type = NEW.Type, "
            "Parent = NEW.Parent WHERE Code = OLD.Code; END"));
        c->saveTrigger(QStringLiteral("Ko_LibTree_del"), 3, QStringLiteral(
            "CREATE TEMP TRIGGER Ko_LibTree_del INSTEAD OF DELETE ON Ko_LibTree BEGIN "
            "DELETE FROM Ko_Lib WHERE Code = OLD.Code; END"));
    }
};

} // namespace

// KTK carries three links but is attached only once, under its base name.
TEST_F(TwoFiles, LinksAreStoredRelativeAndAttachedOncePerFile)
{
    auto c = ConnectionFactory::open(main);
    // The schemas follow the order in which the links were created.
    EXPECT_EQ(c->attachedSchemas(), (QStringList{"ZMSTF", "KTK"}));
    const auto links = c->links();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0].dataFile, QStringLiteral("ZMSTF.mdb"));
    EXPECT_TRUE(links[0].password);
    // Attached files use the rollback journal too.
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTK.journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTK.synchronous")).toInt(), 2);
    // A link whose name differs from its table is a view under the link name.
    EXPECT_EQ(c->resolveName(QStringLiteral("DummyKTK")), (std::pair<QString, QString>{"temp", "view"}));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM DummyKTK")).toInt(), 0);
    // The lookup ignores case. A link named like its remote table resolves straight to the
    // attached table, with no view in between.
    EXPECT_EQ(c->resolveName(QStringLiteral("zmst")), (std::pair<QString, QString>{"ZMSTF", "table"}));
    // An absolute path beside the main database is stored relative as well.
    c->createLink({QStringLiteral("DummyZMSTF"), f.path(QStringLiteral("ZMSTF.mdb")), QStringLiteral("Dummy"), true});
    EXPECT_EQ(c->links().back().dataFile, QStringLiteral("ZMSTF.mdb"));
    EXPECT_EQ(c->attachedSchemas().size(), 2);
    EXPECT_TRUE(c->tableExists(QStringLiteral("DummyZMSTF")));
}

TEST_F(TwoFiles, TheWorkDatabaseJournalsInMemoryWaitsForNoSyncButStillRollsBack)
{
    // Marks KTWorks.mdb as a scratch file. The guard clears the list on every exit, because the
    // setting is not tied to this connection.
    setScratchFileNames({QStringLiteral("KTWorks.mdb")});
    struct Unname {
        ~Unname() { setScratchFileNames({}); }
    } unname;
    f.make(QStringLiteral("KTWorks.mdb"), QStringLiteral("CREATE TABLE w_CalcData (KCode INTEGER);"
                                                          "INSERT INTO w_CalcData VALUES (1);"));
    {
        // The link is made on a plain connection that closes before the full open, which then
        // attaches KTWorks as a scratch file.
        auto c = ConnectionFactory::openPlain(main);
        c->createLink({QStringLiteral("w_CalcData"), QStringLiteral("KTWorks.mdb"), QStringLiteral("w_CalcData"), false});
    }
    auto c = ConnectionFactory::open(main);
    // synchronous 0 (OFF): the work database waits for no flush.
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTWorks.synchronous")).toInt(), 0);
    // Its journal takes no part in a data file's commit (no super-journal).
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTWorks.journal_mode")).toString(), QStringLiteral("memory"));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTK.journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA KTK.synchronous")).toInt(), 2); // the data files still sync
    // This transaction spans three files. The last statement fails, and the Transaction is left
    // without a commit, so the changes to KTWorks and KTK must be undone.
    try {
        Transaction tx(*c);
        c->execute(QStringLiteral("DELETE FROM w_CalcData"));
        c->execute(QStringLiteral("INSERT INTO Ko_Lib (Code) VALUES (11)"));
        c->execute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        tx.commit();
        FAIL() << "the last statement must fail";
    } catch (const DbError&) {
    }
    // The DELETE on the scratch table was rolled back, even though its journal lives in memory.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM w_CalcData")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib WHERE Code = 11")).toInt(), 0);
}

// Once damage is met, no statement writes a data file any more, through a
// view's trigger neither (statements prepared before are judged again); the
// work database and reads go on; a release lets writes through again.
TEST_F(TwoFiles, HeldDataWritesAreRefusedOnEveryPathUntilReleased)
{
    // The hold and the scratch names are set through free functions, so the guard below resets
    // both even when an assertion ends the test early.
    setScratchFileNames({QStringLiteral("KTWorks.mdb")});
    struct Release {
        ~Release()
        {
            holdDataWrites(false);
            setScratchFileNames({});
        }
    } release;
    f.make(QStringLiteral("KTWorks.mdb"), QStringLiteral("CREATE TABLE w_CalcData (KCode INTEGER);"));
    auto c = ConnectionFactory::open(main);
    c->createLink({QStringLiteral("w_CalcData"), QStringLiteral("KTWorks.mdb"), QStringLiteral("w_CalcData"), false});
    const QString update = QStringLiteral("UPDATE Zmst SET Ene = Ene + 1");
    // Running the UPDATE once before the hold leaves a prepared statement behind, and the loop
    // below checks that the hold refuses it too.
    c->execute(update); // prepared and cached before the hold
    // Setting the hold returns false here, and lifting it further down returns true.
    EXPECT_FALSE(holdDataWrites(true));
    EXPECT_TRUE(dataWritesHeld());
    // Four paths are tried: the cached UPDATE, an INSERT through the view's trigger into KTK, a
    // DELETE on a linked table, and DDL in an attached schema.
    for (const QString& write : {update, QStringLiteral("INSERT INTO Ko_LibTree (Code, Name, Type, Parent) VALUES (12, 'x', 3, 0)"),
                                 QStringLiteral("DELETE FROM Ko_Lib_Ry_s"), QStringLiteral("CREATE TABLE KTK.t (x)")}) {
        SCOPED_TRACE(write.toStdString());
        EXPECT_THROW(c->execute(write), DbError);
    }
    // The refused DELETE changed nothing, and reads still work.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry_s")).toInt(), 2);
    // The scratch file stays writable; execute returns the number of rows changed, here 1.
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO w_CalcData VALUES (1)")), 1);
    EXPECT_TRUE(holdDataWrites(false));
    // After the release the cached UPDATE changes both Zmst rows.
    EXPECT_EQ(c->execute(update), 2);
}

// The hold of a folder leaves a folder below it writable: a restore checks
// the backup's files there while the live ones are held, and lifts the hold.
TEST_F(TwoFiles, HeldWritesOfAFolderLeaveTheRestoresCheckFolderBelowItWritable)
{
    struct Release {
        ~Release() { holdDataWrites(false); }
    } release;
    // RestoreCheck is a subfolder of the folder whose writes are held.
    const QString below = QFileInfo(main).absolutePath() + QStringLiteral("/RestoreCheck");
    ASSERT_TRUE(QDir().mkpath(below));
    auto checked = ConnectionFactory::createNew(below + QStringLiteral("/KTK.mdb"));
    auto live = ConnectionFactory::open(main);
    // The hold names the main database's folder, with a trailing slash. Files in RestoreCheck
    // below it stay writable, but KTK.mdb beside it does not.
    EXPECT_FALSE(holdDataWrites(true, QFileInfo(main).absolutePath() + QStringLiteral("/")));
    EXPECT_THROW(live->execute(QStringLiteral("DELETE FROM Ko_Lib_Ry_s")), DbError);
    checked->executeScript(QStringLiteral("CREATE TABLE Ko_Lib (Code INTEGER); INSERT INTO Ko_Lib VALUES (1);"));
    EXPECT_EQ(checked->scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib")).toInt(), 1);
    EXPECT_TRUE(holdDataWrites(false));
    EXPECT_EQ(live->execute(QStringLiteral("DELETE FROM Ko_Lib_Ry_s")), 2);
}

// A file of the held folder opened read only is read whole, its layout
// included (a restore checks the backup's copies there before it replaces
// the live files): only writes are held.
TEST_F(TwoFiles, HeldWritesLeaveEveryReadOfAReadOnlyConnection)
{
    struct Release {
        ~Release() { holdDataWrites(false); }
    } release;
    const QString ktk = QFileInfo(main).absolutePath() + QStringLiteral("/KTK.mdb");
    // These reads cover the column layout, the schema table, the data and an integrity check, so a
    // read-only check of a held file can run in full.
    const QString reads[] = {
        QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('Ko_Lib_Ry_s')"),
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
        QStringLiteral("SELECT sum(Syoumi) FROM Ko_Lib_Ry_s"),
        QStringLiteral("PRAGMA quick_check"),
    };
    // Ko_Lib, Ko_Lib_Ry_s and Dummy make the 3 tables, and 150 + 50 gives the 200.
    const QString expected[] = {QStringLiteral("Ko,PecNo,Syoumi"), QStringLiteral("3"), QStringLiteral("200"),
                                QStringLiteral("ok")};
    // Runs once with the folder held and once with an empty folder, which holds every folder.
    for (const QString& folder : {QFileInfo(main).absolutePath() + QStringLiteral("/"), QString()}) {
        SCOPED_TRACE(folder.isEmpty() ? "every folder held" : "the folder held");
        EXPECT_FALSE(holdDataWrites(true, folder));
        // The second argument opens the file read only; the writable connection opened next is
        // refused.
        auto copy = ConnectionFactory::openPlain(ktk, true);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(copy->scalar(reads[i]).toString(), expected[i]) << reads[i].toStdString();
        auto writer = ConnectionFactory::openPlain(ktk, false);
        EXPECT_THROW(writer->execute(QStringLiteral("DELETE FROM Ko_Lib_Ry_s")), DbError);
        EXPECT_TRUE(holdDataWrites(false));
    }
}

TEST_F(TwoFiles, FailedTransactionOverTwoFilesLeavesBothUnchanged)
{
    auto c = ConnectionFactory::open(main);
    // The unique index lives in the KTK schema, so inserting Code 10 a second time violates it.
    c->execute(QStringLiteral("CREATE UNIQUE INDEX KTK.ix_code ON Ko_Lib (Code)"));
    try {
        Transaction t(*c);
        c->execute(QStringLiteral("UPDATE Zmst SET Ene = Ene * 2"));
        c->execute(QStringLiteral("DELETE FROM Ko_Lib_Ry_s"));
        c->execute(QStringLiteral("INSERT INTO Ko_Lib (Code, Name) VALUES (11, 'Lunch')"));
        c->execute(QStringLiteral("INSERT INTO Ko_Lib (Code, Name) VALUES (10, 'Duplicate')")); // fails
        t.commit();
        FAIL() << "the duplicate went in";
    } catch (const DbError& e) {
        // 19 is SQLite's constraint error code.
        EXPECT_EQ(e.code(), 19);
    }
    // The failed Transaction rolled back, so no transaction is left open.
    EXPECT_FALSE(c->inTransaction());
    // Read each file on its own connection.
    auto z = ConnectionFactory::openPlain(f.path(QStringLiteral("ZMSTF.mdb")), true);
    // 168 + 151 = 319, not the doubled 638: the change to ZMSTF was undone together with KTK's.
    EXPECT_DOUBLE_EQ(z->scalar(QStringLiteral("SELECT sum(Ene) FROM Zmst")).toDouble(), 319.0);
    EXPECT_EQ(f.count(QStringLiteral("KTK.mdb"), QStringLiteral("Ko_Lib_Ry_s")), 2);
    EXPECT_EQ(f.count(QStringLiteral("KTK.mdb"), QStringLiteral("Ko_Lib")), 1);
    // No journal was left behind.
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("KTK.mdb-journal"))));
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("ZMSTF.mdb-journal"))));
}

TEST_F(TwoFiles, SavedQueryJoiningTwoFilesWorksOnEveryNewConnection)
{
    for (int i = 0; i < 3; ++i) {
        // The first two connections read and write; the third is read only.
        auto c = ConnectionFactory::open(main, i == 2); // the last one read-only, as report readers
        const RowSet r = c->query(QStringLiteral("SELECT Ko, Ene FROM MenuEnergy"));
        ASSERT_EQ(r.count(), 1) << i;
        EXPECT_EQ(r.toInt(0, QStringLiteral("Ko")), 10);
        // 1.5 * 168 + 0.5 * 151 = 327.5, the amounts 150 and 50 divided by 100.
        EXPECT_DOUBLE_EQ(r.toDouble(0, QStringLiteral("Ene")), 1.5 * 168 + 0.5 * 151);
    }
    // Saved queries are not stored as views in the main file.
    auto plain = ConnectionFactory::openPlain(main);
    // Neither the saved query nor the linked table exists in the main file, so each open has to
    // create them again.
    EXPECT_FALSE(plain->tableExists(QStringLiteral("MenuEnergy")));
    EXPECT_FALSE(plain->tableExists(QStringLiteral("Zmst")));
}

TEST_F(TwoFiles, WritesThroughAWriteThroughViewLandInTheBaseTable)
{
    {
        auto c = ConnectionFactory::open(main);
        // ?1 and ?2 are bound from the list. Mk_Date is left out, so the insert trigger fills it
        // with now().
        EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO Ko_LibTree (Code, Name, Type, Parent) VALUES (?1, ?2, 1, 0)"),
                             {20, QStringLiteral("Dinner")}),
                  1);
        EXPECT_EQ(c->execute(QStringLiteral("UPDATE Ko_LibTree SET Name = ?1 WHERE Code = 10"), {QStringLiteral("Early")}), 1);
        TableDataset ds(*c, QStringLiteral("Ko_LibTree"), QStringLiteral("Code = 20"));
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_TRUE(ds.isView());
        // The post goes through the update trigger, which finds the row by OLD.Code 20. The field
        // name is looked up without regard to case.
        ds.edit();
        ds.setField(QStringLiteral("Parent"), 10);
        ds.post();
        EXPECT_EQ(ds.fieldInt(QStringLiteral("parent")), 10);
        // Row 21 is appended through the dataset and then deleted through the view, so KTK ends up
        // with rows 10 and 20 only.
        ds.append();
        ds.setField(QStringLiteral("Code"), 21);
        ds.setField(QStringLiteral("Name"), QStringLiteral("Snack"));
        ds.post();
        EXPECT_EQ(c->execute(QStringLiteral("DELETE FROM Ko_LibTree WHERE Code = 21")), 1);
    }
    // Read back on the data file itself, so the result does not depend on the view.
    auto k = ConnectionFactory::openPlain(f.path(QStringLiteral("KTK.mdb")), true);
    const RowSet r = k->query(QStringLiteral("SELECT Code, Name, Parent, Mk_Date FROM Ko_Lib ORDER BY Code"));
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.toText(0, QStringLiteral("Name")), QStringLiteral("Early"));
    EXPECT_EQ(r.toInt(1, QStringLiteral("Code")), 20);
    EXPECT_EQ(r.toInt(1, QStringLiteral("Parent")), 10);
    EXPECT_TRUE(r.toDateTime(1, QStringLiteral("Mk_Date")).isValid()); // now() in the trigger
}

TEST_F(TwoFiles, AmbiguousOrMissingNamesAreClearErrors)
{
    // Egg table in KTK as well: the linked Zmst would resolve in two files.
    {
        auto k = ConnectionFactory::openPlain(f.path(QStringLiteral("KTK.mdb")));
        // Lower-case zmst clashes with ZMSTF's Zmst because name lookup ignores case.
        k->execute(QStringLiteral("CREATE TABLE zmst (PecNo INTEGER)"));
    }
    try {
        // The full open itself fails, naming the link and the clash.
        ConnectionFactory::open(main);
        FAIL() << "ambiguous name accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Zmst\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("more than one file"))) << e.what();
    }
    {
        auto k = ConnectionFactory::openPlain(f.path(QStringLiteral("KTK.mdb")));
        // The clash is removed again so that the main database opens for the rest of the test.
        k->execute(QStringLiteral("DROP TABLE zmst"));
    }
    auto c = ConnectionFactory::open(main);
    // A link whose remote table is missing is refused, and not kept.
    EXPECT_THROW(c->createLink({QStringLiteral("Gone"), QStringLiteral("KTK.mdb"), QStringLiteral("Gone"), false}), DbError);
    // A link to a missing file is refused, and the check below shows that no empty file is left in
    // its place.
    EXPECT_THROW(c->createLink({QStringLiteral("X"), QStringLiteral("NoFile.mdb"), QStringLiteral("X"), false}), DbError);
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("NoFile.mdb"))));
    // Neither refused link was stored; the four from the setup remain.
    EXPECT_EQ(c->links().size(), 4u);
    // An alias whose name is a table of another file is ambiguous too.
    try {
        // Dummy is a table in both data files, so an alias of that name could not be told apart
        // from them.
        c->createLink({QStringLiteral("Dummy"), QStringLiteral("ZMSTF.mdb"), QStringLiteral("Zmst"), false});
        FAIL() << "alias hiding two tables accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Dummy\""))) << e.what();
    }
    EXPECT_EQ(c->links().size(), 4u);
    // The failed calls left the connection in working order.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM MenuEnergy")).toInt(), 1); // still usable
}

TEST_F(TwoFiles, CreateLinkKeepsAnExistingLinkAndDropLinkRemovesIt)
{
    auto c = ConnectionFactory::open(main);
    // zmst already names a link (case is ignored), so this call keeps the ZMSTF link instead of
    // pointing it at KTK.
    c->createLink({QStringLiteral("zmst"), QStringLiteral("KTK.mdb"), QStringLiteral("Ko_Lib"), false});
    EXPECT_EQ(c->links().size(), 4u);
    EXPECT_EQ(c->links()[0].dataFile, QStringLiteral("ZMSTF.mdb"));
    // dropLink also ignores case, and it removes the view DummyKTK along with the link.
    c->dropLink(QStringLiteral("dummyktk"));
    EXPECT_FALSE(c->tableExists(QStringLiteral("DummyKTK")));
    EXPECT_EQ(c->links().size(), 3u);
    // MenuEnergy does not read DummyKTK, so dropping that link leaves it working.
    EXPECT_EQ(c->query(QStringLiteral("SELECT * FROM MenuEnergy")).count(), 1);
}

// SQLite attaches at most 10 databases by default; an eleventh file is refused with a clear
// message.
TEST(DbLinks, MoreFilesThanSqliteCanAttachIsAClearError)
{
    dbtest::Files f;
    const QString main = f.makeMain();
    auto c = ConnectionFactory::open(main);
    // Each file holds one table and gets its own link, so each link needs a new attachment.
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("D%1.mdb").arg(i);
        f.make(name, QStringLiteral("CREATE TABLE T%1 (x);").arg(i));
        const LinkInfo l{QStringLiteral("T%1").arg(i), name, QStringLiteral("T%1").arg(i), false};
        if (i <= 10) {
            c->createLink(l);
            continue;
        }
        try {
            c->createLink(l);
            FAIL() << "an eleventh file was accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("at most 10"))) << e.what();
        }
    }
    EXPECT_EQ(c->links().size(), 10u);
    EXPECT_EQ(c->attachedSchemas().size(), 10);
    // Reopening works only because the refused eleventh link was not stored.
    EXPECT_NO_THROW(ConnectionFactory::open(main)); // the refused link was not kept
}

TEST(DbLinks, BrokenSavedQueriesAndTriggersAreNamed)
{
    dbtest::Files f;
    const QString main = f.makeMain();
    {
        auto c = ConnectionFactory::openPlain(main);
        c->execute(QStringLiteral("CREATE TABLE Base (x)"));
        c->saveQuery(QStringLiteral("Good"), 1, QStringLiteral("SELECT x FROM Base"));
        c->saveQuery(QStringLiteral("NeedsGone"), 2, QStringLiteral("SELECT * FROM GoneTable"));
        // Holds a second statement after the SELECT. The Base table still existing afterwards
        // shows the DROP never ran.
        c->saveQuery(QStringLiteral("Sneaky"), 3, QStringLiteral("SELECT 1; DROP TABLE Base"));
        // Base is already a real table, so a saved query cannot take that name.
        c->saveQuery(QStringLiteral("Base"), 4, QStringLiteral("SELECT 2"));
        // Unlike the setup's triggers this one is not TEMP; the open names it and no trigger is
        // left in the main file.
        c->saveTrigger(QStringLiteral("Kept"), 1, QStringLiteral(
            "CREATE TRIGGER Kept AFTER INSERT ON Base BEGIN SELECT 1; END"));
    }
    try {
        ConnectionFactory::open(main);
        FAIL() << "broken saved queries accepted";
    } catch (const DbError& e) {
        // One error names every broken entry (Sneaky, Base, Kept) and leaves out the good one.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Sneaky\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Base\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Kept\""))) << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("\"Good\""))) << e.what();
    }
    auto plain = ConnectionFactory::openPlain(main);
    EXPECT_TRUE(plain->tableExists(QStringLiteral("Base")));
    EXPECT_EQ(plain->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 0);

    // A query over a table that is missing shows when the queries are checked.
    plain->execute(QStringLiteral("DELETE FROM zz_SavedQueries WHERE Name IN ('Sneaky', 'Base')"));
    plain->execute(QStringLiteral("DELETE FROM zz_SavedTriggers"));
    auto c = ConnectionFactory::open(main);
    EXPECT_EQ(c->query(QStringLiteral("SELECT * FROM Good")).columns(), QStringList{"x"});
    try {
        // The check reports the saved query by name, followed by SQLite's own message.
        c->checkSavedQueries();
        FAIL() << "a query over a missing table passed the check";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message().toStdString(), "Saved query \"NeedsGone\": no such table: GoneTable");
    }
}

TEST_F(TwoFiles, LinksMadeOneByOneOnAnOpenConnectionServeItsSavedQueries)
{
    // The start-up order: a fresh main database (saved queries, no links),
    // one connection, then one link per catalogue row.
    const QString fresh = f.makeMain(QStringLiteral("Fresh.mdb"));
    {
        auto src = ConnectionFactory::openPlain(main);
        auto dst = ConnectionFactory::openPlain(fresh);
        // Only the catalogue rows (name, number, SQL) are copied; the fresh file gets no links.
        for (const QString& table : {QStringLiteral("zz_SavedQueries"), QStringLiteral("zz_SavedTriggers")}) {
            const RowSet r = src->query(QStringLiteral("SELECT Name, Ord, Sql FROM %1").arg(table));
            for (int i = 0; i < r.count(); ++i)
                dst->execute(QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3)").arg(table),
                             {r.value(i, 0), r.value(i, 1), r.value(i, 2)});
        }
    }
    auto c = ConnectionFactory::open(fresh);
    // MenuEnergy needs Zmst, which is not linked yet.
    EXPECT_THROW(c->checkSavedQueries(), DbError); // nothing linked yet
    // Links are re-made one at a time with absolute paths, which are stored as bare names again.
    for (const LinkInfo& l : ConnectionFactory::openPlain(main)->links())
        c->createLink({l.linkName, f.path(l.dataFile), l.remoteTable, l.password});
    EXPECT_NO_THROW(c->checkSavedQueries());
    EXPECT_EQ(c->query(QStringLiteral("SELECT * FROM MenuEnergy")).count(), 1);
    EXPECT_EQ(c->attachedSchemas(), (QStringList{"ZMSTF", "KTK"}));
    // A new connection takes the links from the fresh file's own catalogue.
    auto again = ConnectionFactory::open(fresh);
    EXPECT_NO_THROW(again->checkSavedQueries());
}

TEST_F(TwoFiles, TableDatasetOnALinkedTableWritesItsFile)
{
    {
        auto c = ConnectionFactory::open(main);
        // Lower-case zmst resolves to the attached table itself, not to a view.
        TableDataset ds(*c, QStringLiteral("zmst"), QStringLiteral("PecNo = 2"));
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_FALSE(ds.isView());
        ds.edit();
        ds.setField(QStringLiteral("Ene"), 150.5);
        ds.post();
        ds.append();
        ds.setField(QStringLiteral("PecNo"), 3);
        ds.setField(QStringLiteral("Name"), QStringLiteral("Milk"));
        ds.post();
        // The appended row counts although it falls outside the filter PecNo = 2.
        EXPECT_EQ(ds.recordCount(), 2);
    }
    auto z = ConnectionFactory::openPlain(f.path(QStringLiteral("ZMSTF.mdb")), true);
    EXPECT_DOUBLE_EQ(z->scalar(QStringLiteral("SELECT Ene FROM Zmst WHERE PecNo = 2")).toDouble(), 150.5);
    EXPECT_EQ(z->scalar(QStringLiteral("SELECT Name FROM Zmst WHERE PecNo = 3")).toString(), QStringLiteral("Milk"));
}

// A read-only connection that creates saved queries on demand: none at open,
// then the ones a statement names with those they read, the same rows as on
// a connection that created them all; a query of a taken name still fails.
TEST_F(TwoFiles, SavedQueriesOnDemandAreCreatedWhenAStatementNamesThem)
{
    ConnectionOptions o;
    o.path = main;
    o.readOnly = true;
    // On demand, open creates no saved query, and the connection stays read only.
    o.savedQueriesOnDemand = true;
    auto lazy = ConnectionFactory::open(o);
    auto eager = ConnectionFactory::open(main, true);
    // Lists the temporary views by name. DummyKTK is left out because the link's view is made at
    // open whatever the setting.
    const QString views = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM temp.sqlite_master "
                                         "WHERE type = 'view' AND name <> 'DummyKTK' ORDER BY name)"); // the link's view is made at open
    // group_concat over no rows is NULL, so the value is invalid: no saved query exists yet.
    EXPECT_FALSE(lazy->scalar(views).isValid());
    EXPECT_EQ(lazy->attachedSchemas(), (QStringList{"ZMSTF", "KTK"}));

    // A quoted name in lower case still finds MenuEnergy.
    const QString energy = QStringLiteral("SELECT Ko, Ene FROM \"menuenergy\" ORDER BY Ko");
    const RowSet a = lazy->query(energy);
    const RowSet b = eager->query(energy);
    ASSERT_EQ(a.count(), 1);
    ASSERT_EQ(b.count(), 1);
    EXPECT_EQ(a.toDouble(0, QStringLiteral("Ene")), b.toDouble(0, QStringLiteral("Ene")));
    // Naming MenuEnergy created it and MenuFoods, which it reads, but not Ko_LibTree.
    EXPECT_EQ(lazy->scalar(views).toString(), QStringLiteral("MenuEnergy,MenuFoods"));
    // Found by name as well, and a string naming one creates nothing.
    EXPECT_EQ(lazy->scalar(QStringLiteral("SELECT 'Ko_LibTree'")).toString(), QStringLiteral("Ko_LibTree"));
    EXPECT_EQ(lazy->scalar(views).toString(), QStringLiteral("MenuEnergy,MenuFoods"));
    // resolveName finds the saved query by name as a temporary view.
    EXPECT_EQ(lazy->resolveName(QStringLiteral("ko_libtree")), (std::pair<QString, QString>{"temp", "view"}));

    // A saved query under a table's name fails the statement naming it.
    {
        auto c = ConnectionFactory::open(main);
        // Dummy is a table name in both data files; it is saved on a normal connection and met by
        // a fresh lazy one.
        c->saveQuery(QStringLiteral("Dummy"), 4, QStringLiteral("SELECT 1 AS x"));
    }
    auto fresh = ConnectionFactory::open(o);
    // The clashing query does not stop others from being created on demand.
    EXPECT_EQ(fresh->scalar(QStringLiteral("SELECT count(*) FROM MenuFoods")).toInt(), 2);
    try {
        fresh->query(QStringLiteral("SELECT * FROM Dummy"));
        ADD_FAILURE() << "a taken name was used";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Saved query \"Dummy\": the name is taken"))) << e.message().toStdString();
    }
}
