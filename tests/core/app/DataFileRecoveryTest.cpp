// What a stop left in the data folder, settled at the next start on copies
// of the shipped databases: a hot rollback journal is rolled back and the old
// data is there (never "damaged"), a compaction stopped under the older
// two-rename scheme gets its original back, the files start-up needs besides
// the data files are named when damaged or missing, and the full check runs
// only on what the last clean exit did not leave checked.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"
#include "platform/db/Database.h"

#include "StartupFixture.h"
#include "StopAtDiskStep.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The program's start-up on the folder (zz::PrepareProgram); the full checks
// its folder check ran are counted.
struct Start {
    explicit Start(const zztest::DataDir& dd)
        : log(std::make_unique<KTErr>(dd.path()))
    {
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = z.get();
        const int before = zz::db::fileChecksRun();
        started = zz::PrepareProgram(*z, &shown);
        fault = started.folder;
        checks = zz::db::fileChecksRun() - before;
    }
    // What the check shows on the splash: its status lines, and the bar's
    // steps while one of them stands.
    struct Shown : zz::ProgressSink {
        int steps = 0;
        QStringList statuses;
        bool checking = false;
        void addMaximum(int) override {}
        void step() override { steps += checking ? 1 : 0; }
        void status(const QString& text) override
        {
            checking = text.startsWith(QLatin1String("Checking Data...."));
            if (checking)
                statuses << text;
        }
    } shown;
    ~Start()
    {
        zz::ReleaseProgram(*z);
        Zezozida = nullptr;
        z.reset();
        KTErr::SetInstance(nullptr);
    }
    bool prepared() const { return started.ok(); }
    // The program's exit: libraries freed, files compacted, the stamp written.
    bool exitCleanly() { return zz::FinishProgram(*z); }
    zz::StartResult started;
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    zz::DataFolderFault fault;
    int checks = 0;
};

int filesChecked()
{
    return int(TZezozida::EditionFiles(QStringLiteral("KTA")).size() + TZezozida::NeededFiles().size());
}

QString probeRows(const QString& path)
{
    return zz::db::ConnectionFactory::openPlain(path, true)
        ->scalar(QStringLiteral("SELECT count(*) || '/' || IFNULL(sum(length(v)), 0) FROM zz_probe"))
        .toString();
}

// Leaves a real hot journal beside KTR.mdb: a child stopped inside a commit,
// after SQLite synced its journal and had begun to write the database.
// Returns the rows before that commit (empty on failure).
QString makeHotJournal(const zztest::DataDir& dd)
{
    zztest::installDiskSteps();
    const QString ktr = dd.file(QStringLiteral("KTR.mdb"));
    {
        auto con = zz::db::ConnectionFactory::openPlain(ktr);
        zz::db::Transaction t(*con);
        con->execute(QStringLiteral("CREATE TABLE zz_probe (k INTEGER PRIMARY KEY, v TEXT)"));
        for (int i = 0; i < 400; ++i)
            con->execute(QStringLiteral("INSERT INTO zz_probe (k, v) VALUES (?1, ?2)"),
                         {i, QStringLiteral("料理%1").arg(i).repeated(20)});
        t.commit();
    }
    const QByteArray bytes = zztest::readFile(ktr);
    const QString before = probeRows(ktr);
    const auto change = [&](long k) {
        auto con = zz::db::ConnectionFactory::openPlain(ktr);
        zztest::stopAtDiskStep(k);
        con->execute(QStringLiteral("UPDATE zz_probe SET v = 'x'"));
        return true;
    };
    const std::string kinds = zztest::countDiskSteps([&] { return change(0); });
    if (!zztest::writeFile(ktr, bytes))
        return {};
    // The journal is synced (twice under synchronous=FULL: its pages, then
    // its header) before the first page of the database is written: stop
    // after that first page.
    const size_t firstSync = kinds.find('s');
    const size_t synced = firstSync == std::string::npos ? firstSync : kinds.find('s', firstSync + 1);
    const size_t firstPage = synced == std::string::npos ? synced : kinds.find('w', synced + 1);
    if (firstPage == std::string::npos) {
        ADD_FAILURE() << kinds;
        return {};
    }
    if (zztest::runInChild([&] { return change(long(firstPage) + 2); }) != zztest::ChildEnd::Stopped
        || !QFileInfo::exists(ktr + QStringLiteral("-journal")))
        return {};
    return before;
}

} // namespace

// A hot journal: a read-only open refuses the file. Start-up, the backup and
// the exit compaction each let SQLite roll it back first: nothing is called
// damaged and the old rows are there.
TEST(DataFileRecovery, HotJournalIsRolledBackAndTheOldDataIsThere)
{
    for (const char* by : {"start-up", "backup", "compaction"}) {
        SCOPED_TRACE(by);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        const QString ktr = dd.file(QStringLiteral("KTR.mdb"));
        const QString before = makeHotJournal(dd);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_THROW(zz::db::ConnectionFactory::openPlain(ktr, true)->scalar(QStringLiteral("SELECT count(*) FROM zz_probe")),
                     zz::db::DbError);
        const std::string what = by;
        if (what == "start-up") {
            Start start(dd);
            EXPECT_FALSE(start.fault) << start.fault.file.toStdString() << ": " << start.fault.detail.toStdString();
            // The file a stop left is checked in full even without a stamp.
            EXPECT_GE(start.checks, 1);
            EXPECT_TRUE(start.prepared()) << dd.log().toStdString();
        } else if (what == "backup") {
            TZezozida z(QStringLiteral("/usr/bin/zezozida"), dd.path(), QString(), QString());
            QTemporaryDir out;
            const zz::BackupResult r = z.CreateBackUp(QDir(out.path()).filePath(QStringLiteral("b.KTB")));
            EXPECT_TRUE(r) << r.reason.toStdString();
        } else {
            TZezozida z(QStringLiteral("/usr/bin/zezozida"), dd.path(), QString(), QString());
            EXPECT_TRUE(z.CompactDB());
        }
        EXPECT_FALSE(QFileInfo::exists(ktr + QStringLiteral("-journal")));
        EXPECT_EQ(probeRows(ktr), before);
    }
}

// A clean exit stamps what it left checked: the next start checks nothing;
// a start after a run that did not end cleanly checks what that run wrote,
// each file named on the splash; a file changed from outside after a clean
// exit is checked alone.
TEST(DataFileRecovery, AfterAnUncleanExitOnlyWhatTheRunWroteIsCheckedAndShown)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    {
        Start first(dd); // a folder never run: everything is checked
        ASSERT_FALSE(first.fault);
        EXPECT_EQ(first.checks, filesChecked());
        EXPECT_EQ(first.shown.statuses.size(), filesChecked());
        EXPECT_EQ(first.shown.steps, filesChecked());
        EXPECT_EQ(first.shown.statuses.value(0), QStringLiteral("Checking Data.... KTC.mdb (1/%1)").arg(filesChecked()));
        ASSERT_TRUE(first.prepared());
        ASSERT_TRUE(first.exitCleanly());
    }
    EXPECT_TRUE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
    {
        Start clean(dd);
        ASSERT_FALSE(clean.fault);
        EXPECT_EQ(clean.checks, 0);
        EXPECT_TRUE(clean.shown.statuses.isEmpty());
        ASSERT_TRUE(clean.prepared());
        clean.z->RWCon()->execute(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Type, Parent) VALUES (99001, '新', 4, 0)"));
        // Ends here without its exit, as a kill would end it.
    }
    {
        // The run wrote the dish library's file only: that one is checked.
        Start unclean(dd);
        ASSERT_FALSE(unclean.fault);
        EXPECT_EQ(unclean.checks, 1);
        EXPECT_EQ(unclean.shown.statuses, QStringList{QStringLiteral("Checking Data.... KTR.mdb (1/1)")});
        EXPECT_EQ(unclean.shown.steps, 1);
        ASSERT_TRUE(unclean.prepared());
        ASSERT_TRUE(unclean.exitCleanly());
    }
    {
        auto con = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTK.mdb")));
        con->execute(QStringLiteral("PRAGMA user_version = 5"));
    }
    Start changed(dd);
    ASSERT_FALSE(changed.fault);
    EXPECT_EQ(changed.checks, 1);
}

// Damage that happens after a clean exit (pages overwritten on the disk) is
// still found by the next start and named.
TEST(DataFileRecovery, DamageAfterACleanExitIsNamed)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    {
        Start first(dd);
        ASSERT_TRUE(first.prepared());
        ASSERT_TRUE(first.exitCleanly());
    }
    const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
    ASSERT_TRUE(zztest::scramblePages(ktc, 2, qMin<qint64>(20, QFileInfo(ktc).size() / 4096 - 3)));
    Start start(dd);
    EXPECT_EQ(start.fault.kind, zz::DataFolderFault::Damaged);
    EXPECT_EQ(start.fault.file, QStringLiteral("KTC.mdb"));
}

// The files start-up needs besides the data files, damaged or missing: each
// is named like a damaged data file, before anything is copied or linked.
TEST(DataFileRecovery, DamagedOrMissingNeededFilesAreNamed)
{
    const struct {
        const char* file;
        const char* what;
    } cases[] = {
        {"KTTables.mdb", "garbage"}, {"KTTables.mdb", "missing"}, {"Kaltri2.mdb", "garbage"},
        {"KTWorks2.mdb", "half"},    {"KTWorks2.mdb", "missing"},
        // SQLite reads a file of 0 bytes as an empty database: still named, and left as it is.
        {"KTTables.mdb", "empty"},   {"KTC.mdb", "empty"},       {"ZMSTF.mdb", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        const QString name = QString::fromLatin1(c.file);
        const QString path = dd.file(name);
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("garbage")) {
            ASSERT_TRUE(zztest::writeFile(path, QByteArray(8192, 'x')));
        } else if (what == QLatin1String("missing")) {
            ASSERT_TRUE(QFile::remove(path));
        } else if (what == QLatin1String("empty")) {
            ASSERT_TRUE(zztest::writeFile(path, {}));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.resize(f.size() / 2));
        }
        Start start(dd);
        EXPECT_EQ(start.fault.kind, zz::DataFolderFault::Damaged);
        EXPECT_EQ(start.fault.file, name);
        EXPECT_TRUE(start.fault.detail.startsWith(path + QStringLiteral(": "))) << start.fault.detail.toStdString();
        if (what == QLatin1String("empty")) {
            EXPECT_EQ(QFileInfo(path).size(), 0);
        }
        EXPECT_TRUE(dd.log().contains(QStringLiteral("TZezozida.CheckDataFolder-%1[%2] ERR!")
                                          .arg(what == QLatin1String("missing") ? QStringLiteral("Missing")
                                                                                : QStringLiteral("Check"),
                                               name)
                                          .toUtf8()))
            << dd.log().toStdString();
    }
}

// What SQLite leaves of a transaction over several files goes at the start
// by SQLite's exact name; a user's file that only begins like one stays.
TEST(DataFileRecovery, SuperJournalsGoByTheirExactNameOnly)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    // (and the scratch copy of one whose paths were being made to name a moved folder)
    const QStringList sqlites = {"Kaltri.mdb-mj0A1B2C94F", "Kaltri.mdb-mjFFFFFF900", "Kaltri.mdb-mj0A1B2C94F.relocate"};
    const QStringList users = {"Kaltri.mdb-mj-notes.txt", "Kaltri.mdb-mj0A1B2C94F.bak", "Kaltri.mdb-mj0a1b2c94f",
                               "Kaltri.mdb-mj0A1B2C04F", "Kaltri.mdb-mj"};
    for (const QString& f : sqlites + users)
        ASSERT_TRUE(zztest::writeFile(dd.file(f), "x"));
    Start start(dd);
    ASSERT_FALSE(start.fault);
    for (const QString& f : sqlites)
        EXPECT_FALSE(QFileInfo::exists(dd.file(f))) << f.toStdString();
    for (const QString& f : users)
        EXPECT_EQ(zztest::readFile(dd.file(f)), "x") << f.toStdString();
}

// A compaction of the older scheme stopped between or after its two renames
// (F to F3, then the compacted F2 to F), and a stopped compaction of this
// one: the start leaves each file whole and no copy behind.
TEST(DataFileRecovery, StoppedCompactionsOfEitherSchemeAreSettledAtStart)
{
    const struct {
        const char* state;
        bool original;  // the file is the original afterwards (else the compacted copy)
    } cases[] = {
        {"F3 F2", true},      // between the renames: F missing, the original aside
        {"F F3", false},      // after both renames: F is the compacted copy
        {"F F2 F3", false},   // the same with a copy of an earlier attempt
        {"F .compact", true}, // this scheme: the scratch copy beside the original
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        const QString f = dd.file(QStringLiteral("KTR.mdb"));
        const QByteArray original = zztest::readFile(f);
        QByteArray compacted;
        {
            auto con = zz::db::ConnectionFactory::openPlain(f, true);
            con->compactInto(f + QStringLiteral(".tmp"));
        }
        compacted = zztest::readFile(f + QStringLiteral(".tmp"));
        ASSERT_TRUE(QFile::remove(f + QStringLiteral(".tmp")));
        const QStringList parts = QString::fromLatin1(c.state).split(QLatin1Char(' '));
        ASSERT_TRUE(QFile::remove(f));
        const struct {
            const char* part;
            QString path;
            QByteArray bytes;
        } files[] = {
            {"F", f, c.original ? original : compacted},
            {"F3", f + QStringLiteral("3"), original},
            {"F2", f + QStringLiteral("2"), compacted.left(compacted.size() / 2)},
            {".compact", f + QStringLiteral(".compact"), compacted.left(4096)},
        };
        for (const auto& file : files) {
            if (parts.contains(QLatin1String(file.part))) {
                ASSERT_TRUE(zztest::writeFile(file.path, file.bytes)) << file.part;
            }
        }

        Start start(dd);
        EXPECT_FALSE(start.fault) << start.fault.detail.toStdString();
        EXPECT_EQ(zztest::readFile(f), c.original ? original : compacted);
        for (const char* left : {"2", "3", ".compact"})
            EXPECT_FALSE(QFileInfo::exists(f + QLatin1String(left))) << left;
        EXPECT_TRUE(start.prepared()) << dd.log().toStdString();
    }
}
