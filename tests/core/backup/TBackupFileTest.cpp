// The ".KTB" backup file: the writer on copies of the shipped databases, read
// back by a reader written here from the file layout alone; the reader and the
// replacement of the live files on a small edition of two tiny databases.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/database/ForeignFields.h"
#include "core/messages/MsgDialogs.h"

#include "LogCapture.h"
#include "ProgramStartup.h"
#include "StartupFixture.h"
#include "CrashHarness.h"
#include "StopAtStep.h"

#include "core/messages/FileFaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <sys/mount.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>

namespace {

// The model shows nothing: any dialog it asked for would be recorded here.
struct CapturedMessages {
    CapturedMessages()
    {
        m_old = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return int(zz::mrOk);
        });
    }
    ~CapturedMessages() { zz::setMsgDialogHook(m_old); }
    QStringList texts;

private:
    zz::MsgDialogHook m_old;
};

quint64 le(const QByteArray& b, qsizetype at, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b.at(at + i))) << (8 * i);
    return v;
}

QStringList entriesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// ---- a small edition: two databases with one marker row each ----

const QStringList kSmallFiles{QStringLiteral("A.mdb"), QStringLiteral("B.mdb")};

// A database of a few pages whose table T holds `rows` rows of the marker,
// with the Dummy table every linked file has.
void makeDatabase(const QString& path, const QString& marker, int rows = 200)
{
    auto con = zz::db::ConnectionFactory::createNew(path);
    con->execute(QStringLiteral("CREATE TABLE Dummy (id INTEGER)"));
    con->execute(QStringLiteral("CREATE TABLE T (v TEXT)"));
    zz::db::Transaction t(*con);
    for (int i = 0; i < rows; ++i)
        con->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {marker + QString(400, QLatin1Char('.'))});
    t.commit();
}

// The distinct markers of a database, as SQLite reads it (a hot journal
// beside it is rolled back first).
QString markers(const QString& path)
{
    try {
        auto con = zz::db::ConnectionFactory::openPlain(path);
        const QString check = con->scalar(QStringLiteral("PRAGMA integrity_check;")).toString();
        if (check != QLatin1String("ok"))
            return check;
        return con->scalar(QStringLiteral("SELECT group_concat(DISTINCT substr(v, 1, instr(v, '.') - 1)) FROM T"))
            .toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// A rollback journal that SQLite takes as hot for `path`: written by a
// transaction that spilled its changes into the file, saved before the
// transaction ended. Returns its bytes; the file itself is left as it was.
QByteArray hotJournalOf(const QString& path)
{
    sqlite3* db = nullptr;
    QByteArray journal;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;"
                            "UPDATE T SET v = 'stale' || v;", nullptr, nullptr, nullptr) == SQLITE_OK)
        journal = zztest::readFile(path + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return journal;
}

struct SmallEdition {
    SmallEdition()
    {
        QDir().mkpath(live());
        QDir().mkpath(source());
        for (const QString& f : kSmallFiles) {
            makeDatabase(QDir(live()).filePath(f), QStringLiteral("live") + f.left(1));
            makeDatabase(QDir(source()).filePath(f), QStringLiteral("kept") + f.left(1));
        }
        // The live folder's table catalogue: T in each file. The reader does
        // not read it; what a member must hold is the edition's layout below.
        auto cat = zz::db::ConnectionFactory::createNew(liveFile(QStringLiteral("KTTables.mdb")));
        cat->execute(QStringLiteral("CREATE TABLE Tables (TableName TEXT, LinkName TEXT, DBName TEXT)"));
        for (const QString& f : kSmallFiles)
            cat->execute(QStringLiteral("INSERT INTO Tables VALUES ('T', ?1, ?2)"), {QStringLiteral("T") + f.left(1), f});
    }
    QString live() const { return m_tmp.filePath(QStringLiteral("live")); }
    QString source() const { return m_tmp.filePath(QStringLiteral("source")); }
    QString liveFile(const QString& f) const { return QDir(live()).filePath(f); }
    QString backupPath() const { return m_tmp.filePath(QStringLiteral("b.KTB")); }
    // Each file holds Dummy (id) and T (v).
    static zz::backup::FileLayouts layout()
    {
        zz::backup::FileLayouts l;
        for (const QString& f : kSmallFiles)
            l[f] = {{QStringLiteral("Dummy"), {QStringLiteral("id")}}, {QStringLiteral("T"), {QStringLiteral("v")}}};
        return l;
    }
    // What a restored file is made from.
    static zz::backup::FileSchemas schema()
    {
        zz::backup::FileSchemas s;
        for (const QString& f : kSmallFiles)
            s[f] = {QStringLiteral("CREATE TABLE Dummy (id INTEGER)"), QStringLiteral("CREATE TABLE T (v TEXT)")};
        return s;
    }
    TBackupFile over(const QString& dir) const
    {
        return TBackupFile(dir, QStringLiteral("KTA"), 2, 0, 1, kSmallFiles, layout(), schema());
    }
    // The backup of the source folder's databases.
    bool writeBackup() const { return bool(over(source()).CreateBackUp(backupPath())); }
    // Every file of the live folder with the digest of its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> m;
        for (const QString& f : entriesIn(live()))
            m[f.toStdString()] =
                QCryptographicHash::hash(zztest::readFile(liveFile(f)), QCryptographicHash::Md5).toHex().toStdString();
        return m;
    }
    QTemporaryDir m_tmp;
};

} // namespace

TEST(BackupWriter, LayoutReadsBackWithSizesAndDigestsOfEachFile)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("save.KTB"));
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    ASSERT_EQ(files.size(), 6);
    CapturedMessages msgs;
    TBackupFile w(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
    const zz::BackupResult written = w.CreateBackUp(target);
    ASSERT_TRUE(written) << written.reason.toStdString();
    EXPECT_TRUE(msgs.texts.isEmpty());

    const QByteArray b = zztest::readFile(target);
    ASSERT_GE(b.size(), 1788);
    EXPECT_EQ(b.left(3), QByteArray("KTA"));
    EXPECT_EQ(quint8(b[3]), 2);
    EXPECT_EQ(quint8(b[4]), 0);
    EXPECT_EQ(quint8(b[5]), 7);
    EXPECT_EQ(le(b, 8, 4), 6u);
    qsizetype data = 12 + 296 * 6;
    EXPECT_EQ(data, 1788);
    for (int i = 0; i < 6; ++i) {
        const qsizetype e = 12 + 296 * i;
        const QByteArray nameField = b.mid(e, 256);
        const QByteArray name = nameField.left(nameField.indexOf('\0'));
        EXPECT_EQ(QString::fromLatin1(name), files[i]);
        EXPECT_EQ(nameField.mid(name.size()), QByteArray(256 - name.size(), '\0')) << "padding of " << name.constData();
        EXPECT_FALSE(name.contains('/'));
        const qint64 size = qint64(le(b, e + 256, 8));
        const QByteArray digest = b.mid(e + 264, 32);
        const QByteArray live = zztest::readFile(dd.file(files[i]));
        EXPECT_EQ(size, live.size()) << name.constData();
        EXPECT_EQ(digest, QCryptographicHash::hash(live, QCryptographicHash::Md5).toHex()) << name.constData();
        EXPECT_EQ(b.mid(data, size), live) << name.constData();
        data += size;
    }
    EXPECT_EQ(data, b.size());
    EXPECT_EQ(entriesIn(out.path()), QStringList{QStringLiteral("save.KTB")});
}

// A data file that is missing or cannot be read: the failure names the file
// and the system's reason, the log has its line, the earlier backup is
// unchanged and nothing else is left in the folder.
TEST(BackupWriter, FailedWriteKeepsEarlierBackupAndLeavesNoPartialFile)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    const struct {
        const char* what;
        std::function<bool(const QString&)> spoil;
    } cases[] = {
        {"removed", [](const QString& p) { return QFile::remove(p); }},
        // A folder in the file's place cannot be read as a file, even by root.
        {"unreadable", [](const QString& p) { return QFile::remove(p) && QDir().mkdir(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zztest::DataDir d;
        ASSERT_TRUE(d.ok());
        zztest::LogCapture log;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("old.KTB"));
        const QByteArray earlier("an earlier backup");
        ASSERT_TRUE(zztest::writeFile(target, earlier));
        ASSERT_TRUE(c.spoil(d.file(files[3])));
        CapturedMessages msgs;
        TBackupFile w(d.path(), QStringLiteral("KTA"), 2, 0, 1, files);
        const zz::BackupResult r = w.CreateBackUp(target);
        EXPECT_FALSE(r);
        EXPECT_TRUE(msgs.texts.isEmpty());
        // "<path of the file>: <the system's reason>"
        EXPECT_TRUE(r.detail.startsWith(d.file(files[3]) + QStringLiteral(": "))) << r.detail.toStdString();
        EXPECT_GT(r.detail.size(), d.file(files[3]).size() + 2);
        EXPECT_TRUE(log.lines().startsWith("AddFiletoBK Exception : ")) << log.lines().toStdString();
        EXPECT_TRUE(log.lines().contains(files[3].toUtf8()));
        EXPECT_EQ(zztest::readFile(target), earlier);
        EXPECT_EQ(entriesIn(out.path()), QStringList{QStringLiteral("old.KTB")});
    }
}

TEST(BackupWriter, ChosenNameGetsExtensionUnlessItEndsWithItExactly)
{
    const struct {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"/m/a", "/m/a.KTB"},
        {"/m/a.KTB", "/m/a.KTB"},
        {"/m/a.ktb", "/m/a.ktb.KTB"},
        {"/m/a.KTB.bak", "/m/a.KTB.bak.KTB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zz::backupFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.name)) << c.chosen;
}

// The central object's backup refuses while a transaction is open on the
// shared connection: the files would be copied between two states.
TEST(BackupWriter, CentralBackupWaitsForAQuietDatabase)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    zztest::ProgramStartup started(dd);
    ASSERT_TRUE(started.ok()) << dd.log().toStdString();
    TZezozida& z = *started.z;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("t.KTB"));
    CapturedMessages msgs;
    {
        zztest::LogCapture log;
        zz::db::Transaction t(*z.RWCon());
        const zz::BackupResult r = z.CreateBackUp(target);
        EXPECT_FALSE(r);
        EXPECT_TRUE(log.has("CreateBackUp Exception : The database is in use (open transaction)."))
            << log.lines().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_TRUE(z.CreateBackUp(target));
    EXPECT_EQ(zztest::readFile(target).left(3), QByteArray("KTA"));
    EXPECT_TRUE(msgs.texts.isEmpty());
}

TEST(BackupReader, VersionCheckComparesMajorAndMinorOnly)
{
    TBackupFile r(QStringLiteral("/nowhere"), QStringLiteral("KTA"), 2, 0, 5, TZezozida::EditionFiles(QStringLiteral("KTA")));
    EXPECT_TRUE(r.CheckVersion(2, 0, 0));
    EXPECT_TRUE(r.CheckVersion(2, 0, 200));
    const zz::BackupResult minor = r.CheckVersion(2, 1, 3);
    const zz::BackupResult major = r.CheckVersion(3, 0, 5);
    EXPECT_FALSE(minor);
    EXPECT_FALSE(major);
    EXPECT_TRUE(minor.notice.startsWith(QStringLiteral("このファイルはバージョン2.1.3の")));
    EXPECT_TRUE(major.notice.startsWith(QStringLiteral("このファイルはバージョン3.0.5の")));
    EXPECT_EQ(TBackupFile::EditionName(QStringLiteral("KTD")), QStringLiteral("カルトリオン・デルタ"));
    EXPECT_TRUE(TBackupFile::EditionName(QStringLiteral("KTX")).isEmpty());
}

// A live file's journal belongs to the file it replaces: SQLite would roll a
// stale hot journal back into the restored file. It goes with the old file.
TEST(BackupReader, RestoreRemovesTheJournalFilesOfTheReplacedDatabases)
{
    SmallEdition ed;
    ASSERT_TRUE(ed.writeBackup());
    const QString a = ed.liveFile(QStringLiteral("A.mdb"));
    const QByteArray journal = hotJournalOf(a);
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_TRUE(zztest::writeFile(a + QStringLiteral("-journal"), journal));
    ASSERT_TRUE(zztest::writeFile(a + QStringLiteral("-wal"), QByteArray(64, 'w')));
    ASSERT_TRUE(zztest::writeFile(ed.liveFile(QStringLiteral("B.mdb-shm")), QByteArray(64, 's')));

    zztest::LogCapture log;
    TBackupFile file = ed.over(ed.live());
    const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
    ASSERT_TRUE(read) << read.reason.toStdString();
    const zz::BackupResult replaced = file.ReplaceDataFiles();
    ASSERT_TRUE(replaced) << replaced.reason.toStdString();

    EXPECT_EQ(entriesIn(ed.live()).join(' ').toStdString(), "A.mdb B.mdb KTTables.mdb");
    // Each restored file is the layout's, made afresh.
    for (const QString& f : kSmallFiles)
        EXPECT_EQ(zz::db::ConnectionFactory::openPlain(ed.liveFile(f), true)
                      ->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"))
                      .toString(),
                  SmallEdition::schema().value(f).join(QLatin1Char(';')))
            << f.toStdString();
    // Opened as the program opens it, the restored file holds the backup's rows.
    EXPECT_EQ(markers(a).toStdString(), "keptA");
    EXPECT_EQ(markers(ed.liveFile(QStringLiteral("B.mdb"))).toStdString(), "keptB");
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().toStdString();
}

// Damage met while working holds the writes to the live folder: the restore
// the user is sent to still reads, checks and rebuilds the backup's files,
// replaces the live ones and lifts the hold.
TEST(BackupReader, TheRestoreWorksWhileTheWritesAreHeldAndLiftsTheHold)
{
    struct Release {
        ~Release() { zz::db::holdDataWrites(false); }
    } release;
    SmallEdition ed;
    ASSERT_TRUE(ed.writeBackup());
    ASSERT_FALSE(zz::db::holdDataWrites(true, ed.live() + QStringLiteral("/")));
    zz::db::setHeldDataFile(QStringLiteral("A.mdb"));
    zztest::LogCapture log;
    TBackupFile file = ed.over(ed.live());
    const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
    ASSERT_TRUE(read) << read.reason.toStdString() << log.lines().toStdString();
    EXPECT_TRUE(zz::db::dataWritesHeld()) << "held until the files are replaced";
    EXPECT_THROW(zz::db::ConnectionFactory::openPlain(ed.liveFile(QStringLiteral("B.mdb")))
                     ->execute(QStringLiteral("INSERT INTO T VALUES ('held.')")),
                 zz::db::DbError);
    const zz::BackupResult replaced = file.ReplaceDataFiles();
    ASSERT_TRUE(replaced) << replaced.reason.toStdString();
    EXPECT_FALSE(zz::db::dataWritesHeld());
    EXPECT_TRUE(zz::db::heldDataFile().isEmpty());
    EXPECT_EQ(markers(ed.liveFile(QStringLiteral("A.mdb"))).toStdString(), "keptA");
    auto con = zz::db::ConnectionFactory::openPlain(ed.liveFile(QStringLiteral("B.mdb")));
    EXPECT_EQ(con->execute(QStringLiteral("INSERT INTO T VALUES ('new.')")), 1);
}

// When a live file cannot be moved aside the restore is undone: every file
// is back with its own journal, so its interrupted transaction still rolls back.
TEST(BackupReader, FailedReplacementPutsTheLiveFilesBackWithTheirJournals)
{
    SmallEdition ed;
    ASSERT_TRUE(ed.writeBackup());
    const QString a = ed.liveFile(QStringLiteral("A.mdb"));
    const QByteArray journal = hotJournalOf(a);
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_TRUE(zztest::writeFile(a + QStringLiteral("-journal"), journal));
    // B.mdb cannot be moved aside: a folder with content holds its aside name.
    ASSERT_TRUE(QDir().mkpath(ed.liveFile(QStringLiteral("B.mdb.old/x"))));
    const auto before = ed.snapshot();

    zztest::LogCapture log;
    TBackupFile file = ed.over(ed.live());
    ASSERT_TRUE(file.ReadBackUp(ed.backupPath()));
    const zz::BackupResult replaced = file.ReplaceDataFiles();
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(replaced.detail.startsWith(ed.liveFile(QStringLiteral("B.mdb")) + QStringLiteral(": ")))
        << replaced.detail.toStdString();
    EXPECT_TRUE(log.lines().startsWith("ReplaceDataFiles Exception : Cannot move B.mdb aside"))
        << log.lines().toStdString();
    file.RemoveLeftovers();
    EXPECT_EQ(ed.snapshot(), before);
    EXPECT_EQ(markers(a).toStdString(), "liveA");
}

// The file is its header, directory and payloads and nothing else: a backup
// longer or shorter than its directory says is refused before anything is
// extracted or replaced.
TEST(BackupReader, BackupWhoseLengthDiffersFromItsDirectoryIsRefused)
{
    SmallEdition ed;
    ASSERT_TRUE(ed.writeBackup());
    const QByteArray good = zztest::readFile(ed.backupPath());
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"one byte after the last file", good + QByteArray(1, '\0')},
        {"a page after the last file", good + QByteArray(4096, 'x')},
        {"one byte short", good.left(good.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(zztest::writeFile(ed.backupPath(), c.bytes));
        const auto before = ed.snapshot();
        zztest::LogCapture log;
        TBackupFile file = ed.over(ed.live());
        const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.notice.isEmpty());
        EXPECT_TRUE(read.detail.isEmpty());
        EXPECT_TRUE(log.lines().startsWith("ReadBackUp Exception : ")) << log.lines().toStdString();
        EXPECT_EQ(ed.snapshot(), before);
    }
    // The same bytes without the extra ones restore.
    ASSERT_TRUE(zztest::writeFile(ed.backupPath(), good));
    TBackupFile file = ed.over(ed.live());
    EXPECT_TRUE(file.ReadBackUp(ed.backupPath()));
    EXPECT_TRUE(file.ReplaceDataFiles());
    EXPECT_EQ(markers(ed.liveFile(QStringLiteral("A.mdb"))).toStdString(), "keptA");
}

// A backup that cannot be opened: the system's reason is the detail.
TEST(BackupReader, UnreadableBackupGivesTheSystemReason)
{
    SmallEdition ed;
    const QString missing = ed.m_tmp.filePath(QStringLiteral("missing.KTB"));
    const zz::BackupResult read = ed.over(ed.live()).ReadBackUp(missing);
    EXPECT_FALSE(read);
    EXPECT_TRUE(read.detail.startsWith(missing + QStringLiteral(": "))) << read.detail.toStdString();
    EXPECT_EQ(zz::withDetail(QStringLiteral("text"), read), QStringLiteral("text\r") + read.detail);
}

namespace {

// The markers of both files: "liveA liveB" is the old set, "keptA keptB"
// the restored one.
std::string markerSet(const SmallEdition& ed)
{
    return (markers(ed.liveFile(QStringLiteral("A.mdb"))) + QLatin1Char(' ')
            + markers(ed.liveFile(QStringLiteral("B.mdb"))))
        .toStdString();
}

bool restore(const SmallEdition& ed)
{
    TBackupFile file = ed.over(ed.live());
    return file.ReadBackUp(ed.backupPath()) && file.ReplaceDataFiles();
}

} // namespace

// A data file with a damaged page refuses the backup: the failure names the
// file and sends the user to an earlier backup; nothing is written.
TEST(BackupWriter, DamagedDataFileRefusesTheBackupAndNamesTheFile)
{
    SmallEdition ed;
    ASSERT_TRUE(zztest::scramblePages(QDir(ed.source()).filePath(QStringLiteral("B.mdb")), 3, 1));
    const QByteArray earlier("an earlier backup");
    ASSERT_TRUE(zztest::writeFile(ed.backupPath(), earlier));
    zztest::LogCapture log;
    const zz::BackupResult r = ed.over(ed.source()).CreateBackUp(ed.backupPath());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.cause, zz::damagedFileText(QStringLiteral("B.mdb")) + QStringLiteral("\r")
                           + zz::restoreEarlierBackupText());
    EXPECT_EQ(zz::withDetail(QStringLiteral("text"), r), QStringLiteral("text\r") + r.cause);
    EXPECT_TRUE(log.lines().startsWith("CreateBackUp Exception : Integrity check of \"B.mdb\"")) << log.lines().toStdString();
    EXPECT_EQ(zztest::readFile(ed.backupPath()), earlier);
    EXPECT_EQ(entriesIn(ed.m_tmp.path()).join(' ').toStdString(), "b.KTB");
}

// A sound SQLite file of another layout, with size and digest right, is
// refused before any live file moves: it must hold every table of the
// program's layout of its file, as a table, with at least its columns, and
// nothing the program's writes could not fill. The live file's state changes
// nothing: each case is read with live A.mdb present, missing and damaged.
TEST(BackupReader, MemberOfAnotherLayoutIsRefusedAndTheLiveFilesStay)
{
    const struct {
        const char* what;
        const char* ddl;
        const char* reason;
    } cases[] = {
        {"one foreign table", "CREATE TABLE Other (x INTEGER)", "\"A.mdb\" has no table Dummy"},
        {"no Dummy table", "CREATE TABLE T (v TEXT)", "\"A.mdb\" has no table Dummy"},
        {"a column missing", "CREATE TABLE Dummy (id INTEGER); CREATE TABLE T (w TEXT)", "\"A.mdb\" has no column T.v"},
        {"a view in place of the table",
         "CREATE TABLE Dummy (id INTEGER); CREATE TABLE U (v TEXT); CREATE VIEW T AS SELECT v FROM U",
         "\"A.mdb\" holds T as a view, not a table"},
        {"a column no write can fill", "CREATE TABLE Dummy (id INTEGER); CREATE TABLE T (v TEXT, w TEXT NOT NULL)",
         "\"A.mdb\" has a column the program cannot fill: T.w"},
    };
    enum Live { Present, Missing, Damaged };
    for (const auto& c : cases) {
        for (const Live state : {Present, Missing, Damaged}) {
            SCOPED_TRACE(std::string(c.what) + (state == Present ? ", live present" : state == Missing ? ", live missing" : ", live damaged"));
            SmallEdition ed;
            const QString a = QDir(ed.source()).filePath(QStringLiteral("A.mdb"));
            ASSERT_TRUE(QFile::remove(a));
            zz::db::ConnectionFactory::createNew(a)->executeScript(QString::fromLatin1(c.ddl));
            ASSERT_TRUE(ed.writeBackup());
            if (state == Missing) {
                ASSERT_TRUE(QFile::remove(ed.liveFile(QStringLiteral("A.mdb"))));
            }
            if (state == Damaged) {
                ASSERT_TRUE(zztest::scramblePages(ed.liveFile(QStringLiteral("A.mdb")), 1, 3));
            }
            const auto before = ed.snapshot();
            zztest::LogCapture log;
            TBackupFile file = ed.over(ed.live());
            const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
            EXPECT_FALSE(read);
            EXPECT_EQ(read.reason.toStdString(), c.reason);
            EXPECT_EQ(read.detail, QStringLiteral("A.mdb: ") + read.reason);
            EXPECT_TRUE(log.has((QStringLiteral("ReadBackUp Exception : ") + read.reason).toUtf8().constData())) << log.lines().toStdString();
            EXPECT_FALSE(file.ReplaceDataFiles());
            EXPECT_EQ(ed.snapshot(), before);
            if (state == Present) {
                EXPECT_EQ(markerSet(ed), "liveA liveB");
            }
        }
    }
}

// The verdict rests on the program's layout alone: a member with columns of
// its own that take a NULL or a default is kept and restored, whatever the
// live files and the live table catalogue are (here: catalogue gone, live
// A.mdb damaged); a file the layout does not know is refused.
TEST(BackupReader, TheVerdictRestsOnTheProgramsLayoutNotOnTheLiveFiles)
{
    SmallEdition ed;
    const QString a = QDir(ed.source()).filePath(QStringLiteral("A.mdb"));
    ASSERT_TRUE(QFile::remove(a));
    zz::db::ConnectionFactory::createNew(a)->executeScript(QStringLiteral(
        "CREATE TABLE Dummy (id INTEGER, note TEXT); CREATE TABLE T (v TEXT, w REAL NOT NULL DEFAULT 0, x TEXT);"
        "INSERT INTO T (v) VALUES ('keptA.')"));
    ASSERT_TRUE(ed.writeBackup());
    ASSERT_TRUE(QFile::remove(ed.liveFile(QStringLiteral("KTTables.mdb"))));
    ASSERT_TRUE(zztest::scramblePages(ed.liveFile(QStringLiteral("A.mdb")), 1, 3));
    {
        // Without a layout of B.mdb nothing tells what it must hold.
        zz::backup::FileLayouts onlyA = SmallEdition::layout();
        onlyA.remove(QStringLiteral("B.mdb"));
        const auto before = ed.snapshot();
        TBackupFile file(ed.live(), QStringLiteral("KTA"), 2, 0, 1, kSmallFiles, onlyA, SmallEdition::schema());
        const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
        EXPECT_FALSE(read);
        EXPECT_EQ(read.reason.toStdString(), "\"B.mdb\" is no data file of this program");
        EXPECT_EQ(ed.snapshot(), before);
    }
    TBackupFile file = ed.over(ed.live());
    const zz::BackupResult read = file.ReadBackUp(ed.backupPath());
    ASSERT_TRUE(read) << read.reason.toStdString();
    ASSERT_TRUE(file.ReplaceDataFiles());
    EXPECT_EQ(markerSet(ed), "keptA keptB");
}

// The shipped edition: a backup whose KTC.mdb lacks D_Ry_s.Junbi, or holds
// D_Ry_s as a view with the same columns, is refused whether the live KTC.mdb
// is present, missing (as when start-up sends the user to the restore) or
// damaged; the live folder stays as it was, byte for byte.
TEST(BackupReader, AShippedMemberLackingAColumnOrHoldingAViewIsRefusedWhateverTheLiveFile)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    const struct {
        const char* what;
        const char* sql;
        const char* reason;
    } members[] = {
        {"a column missing", "ALTER TABLE D_Ry_s DROP COLUMN Junbi", "\"KTC.mdb\" has no column D_Ry_s.Junbi"},
        {"a view in place of the table",
         "ALTER TABLE D_Ry_s RENAME TO D_Ry_s_rows; CREATE VIEW D_Ry_s AS SELECT * FROM D_Ry_s_rows",
         "\"KTC.mdb\" holds D_Ry_s as a view, not a table"},
    };
    enum Live { Present, Missing, Damaged };
    for (const auto& m : members) {
        QTemporaryDir src;
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(dd.file(f), QDir(src.path()).filePath(f)));
        zz::db::ConnectionFactory::openPlain(QDir(src.path()).filePath(QStringLiteral("KTC.mdb")))
            ->executeScript(QString::fromLatin1(m.sql));
        const QString backup = QDir(src.path()).filePath(QStringLiteral("b.KTB"));
        ASSERT_TRUE(TBackupFile(src.path(), QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(backup));
        for (const Live state : {Present, Missing, Damaged}) {
            SCOPED_TRACE(std::string(m.what) + (state == Present ? ", live present" : state == Missing ? ", live missing" : ", live damaged"));
            const QString liveKtc = dd.file(QStringLiteral("KTC.mdb"));
            const QString kept = QDir(src.path()).filePath(QStringLiteral("live-KTC.mdb"));
            ASSERT_TRUE(QFile::copy(liveKtc, kept));
            if (state == Missing) {
                ASSERT_TRUE(QFile::remove(liveKtc));
            }
            if (state == Damaged) {
                ASSERT_TRUE(zztest::scramblePages(liveKtc, 2, 4));
            }
            std::map<std::string, std::string> before;
            for (const QString& f : entriesIn(dd.path()))
                before[f.toStdString()] = QCryptographicHash::hash(zztest::readFile(dd.file(f)), QCryptographicHash::Md5).toHex().toStdString();
            TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
            const zz::BackupResult read = file.ReadBackUp(backup);
            EXPECT_FALSE(read);
            EXPECT_EQ(read.reason.toStdString(), m.reason);
            EXPECT_FALSE(file.ReplaceDataFiles());
            std::map<std::string, std::string> after;
            for (const QString& f : entriesIn(dd.path()))
                after[f.toStdString()] = QCryptographicHash::hash(zztest::readFile(dd.file(f)), QCryptographicHash::Md5).toHex().toStdString();
            EXPECT_EQ(after, before);
            // The live KTC.mdb as it was for the next state.
            QFile::remove(liveKtc);
            ASSERT_TRUE(QFile::rename(kept, liveKtc));
        }
    }
}

// The program's layout as compiled in is the shipped databases' own: every
// file the catalogue names, Dummy and each catalogue table with the columns
// the file gives it, the statements that made the file, and every member of a
// backup of the edition is in it; the nutrient columns are the property
// table's.
TEST(BackupReader, TheCompiledLayoutIsTheShippedDatabases)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const zz::backup::FileLayouts& layout = zz::backup::ShippedLayout();
    auto cat = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTTables.mdb")), true);
    const zz::db::RowSet rows = cat->query(QStringLiteral("SELECT DBName, TableName FROM Tables ORDER BY rowid"));
    ASSERT_GT(rows.count(), 0);
    QHash<QString, QStringList> tables;
    for (int i = 0; i < rows.count(); ++i)
        tables[rows.toText(i, QStringLiteral("DBName"))] << rows.toText(i, QStringLiteral("TableName"));
    EXPECT_EQ(QSet<QString>(layout.keyBegin(), layout.keyEnd()), QSet<QString>(tables.keyBegin(), tables.keyEnd()));
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA")))
        EXPECT_TRUE(layout.contains(f)) << f.toStdString();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString path = it.key() == QLatin1String("KTWorks.mdb") ? dd.file(QStringLiteral("KTWorks2.mdb")) : dd.file(it.key());
        auto con = zz::db::ConnectionFactory::openPlain(path, true);
        QStringList names;
        for (const zz::backup::TableLayout& t : layout.value(it.key())) {
            names << t.name;
            EXPECT_EQ(t.columns, con->columnNames(t.name)) << t.name.toStdString();
        }
        EXPECT_EQ(names, QStringList{QStringLiteral("Dummy")} + it.value());
        // The statements a restore makes the file from are the file's own.
        const zz::db::RowSet made = con->query(QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
        QStringList sql;
        for (int i = 0; i < made.count(); ++i)
            sql << made.toText(i, QStringLiteral("sql"));
        EXPECT_EQ(zz::backup::ShippedSchema().value(it.key()), sql);
    }
}

// Every file of a folder with the digest of its bytes.
std::map<std::string, std::string> digests(const QString& dir)
{
    std::map<std::string, std::string> m;
    for (const QString& f : entriesIn(dir))
        m[f.toStdString()] =
            QCryptographicHash::hash(zztest::readFile(QDir(dir).filePath(f)), QCryptographicHash::Md5).toHex().toStdString();
    return m;
}

// A backup of the shipped set, changed by sql in file, written into dir.
QString shippedBackup(const zztest::DataDir& dd, const QString& dir, const QString& sql,
                      const QString& file = QStringLiteral("ZMSTF.mdb"))
{
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    for (const QString& f : files)
        QFile::copy(dd.file(f), QDir(dir).filePath(f));
    if (!sql.isEmpty())
        zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(file))->executeScript(sql);
    const QString path = QDir(dir).filePath(QStringLiteral("b.KTB"));
    return TBackupFile(dir, QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(path) ? path : QString();
}

// A food's nutrient value that is not finite or beyond its unit's bound
// refuses the backup, naming the table and the value, after the members were
// read and before anything is replaced; a value at its bound passes.
TEST(BackupReader, ANutrientValueBeyondItsUnitsBoundRefusesTheBackup)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const QString first = QStringLiteral(" WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)");
    const struct {
        QString sql;
        const char* reason; // empty: accepted
        const char* words;  // the row as the user is shown it
    } cases[] = {
        {"UPDATE zmst SET Ene = 1e308" + first, "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Ene = 1e+308",
         "食品 01001 アマランサス　玄穀のｴﾈﾙｷﾞｰ: 1e+308"},
        {"UPDATE zmst SET Ene = 9e999" + first, "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Ene = inf",
         "食品 01001 アマランサス　玄穀のｴﾈﾙｷﾞｰ: inf"},
        {"UPDATE zmst SET Pro = 100.5" + first, "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Pro = 100.5",
         "食品 01001 アマランサス　玄穀のたんぱく質: 100.5"},
        {"UPDATE zmst SET Nat = -1" + first, "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Nat = -1",
         "食品 01001 アマランサス　玄穀のナトリウム: -1"},
        {"UPDATE Zmst2 SET Ret = 1e9 WHERE rowid = (SELECT MIN(rowid) FROM Zmst2)",
         "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in Zmst2: Ret = 1000000000",
         "食品 01001 アマランサス　玄穀のレチノール: 1000000000"},
        {"UPDATE zmst SET Ene = 1000, Pro = 100, Nat = 100000" + first, "", ""},
    };
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        QTemporaryDir src;
        const QString backup = shippedBackup(dd, src.path(), c.sql);
        ASSERT_FALSE(backup.isEmpty());
        const auto before = digests(dd.path());
        TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
        file.setStartupCheck(TZezozida::StartupCheck());
        const zz::BackupResult read = file.ReadBackUp(backup);
        ASSERT_TRUE(read) << read.reason.toStdString();
        const zz::BackupResult checked = file.CheckRestoredSet();
        EXPECT_EQ(checked.reason.toStdString(), c.reason);
        EXPECT_EQ(bool(checked), std::string(c.reason).empty());
        if (checked) {
            for (const QString& f : files)
                EXPECT_TRUE(QFileInfo::exists(dd.file(f + QStringLiteral("2")))) << f.toStdString();
            file.RemoveLeftovers();
        } else {
            // The user is shown the row in the words of the windows.
            EXPECT_EQ(checked.detail, QStringLiteral("次の値は入力できる範囲を外れています。\r") + QString::fromUtf8(c.words));
        }
        EXPECT_EQ(digests(dd.path()), before);
    }
}

// A backup of values a restore would refuse (an older build's or a hand's)
// is kept, and its result names each refused row in the user's words, each
// technical line going to the log; a backup a restore takes says nothing more.
TEST(BackupWriter, ABackupHoldingValuesARestoreRefusesIsKeptAndNamesEachRow)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    const struct {
        const char* file;
        QString sql;
        const char* notice; // empty: nothing refused
    } cases[] = {
        {"ZMSTF.mdb", "UPDATE zmst SET Wca = 5 WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)",
         "食品 01001 アマランサス　玄穀の重量変化率: 5"},
        {"KTR.mdb",
         "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
         "VALUES (9001, '肉じゃが', 100, '2026-01-01 00:00:00', 4, 0, '');"
         "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
         "VALUES (9002, 'みそ汁', 1, '2026-01-01 00:00:00', 4, 0, '');"
         "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (9002, '01001', 1, 0, 2e7, 1, 1)",
         "料理 「肉じゃが」の人数: 100\r料理 「みそ汁」 の材料 01001の正味量: 20000000"},
        {"ZMSTF.mdb", "UPDATE zmst SET Wca = 10 WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        QTemporaryDir src;
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(dd.file(f), QDir(src.path()).filePath(f)));
        zz::db::ConnectionFactory::openPlain(QDir(src.path()).filePath(QString::fromLatin1(c.file)))->executeScript(c.sql);
        const QString path = QDir(src.path()).filePath(QStringLiteral("b.KTB"));
        zztest::LogCapture log;
        const zz::BackupResult made = TBackupFile(src.path(), QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(path);
        ASSERT_TRUE(made) << made.reason.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
        if (std::string(c.notice).empty()) {
            EXPECT_TRUE(made.notice.isEmpty()) << made.notice.toStdString();
            continue;
        }
        EXPECT_EQ(made.notice, QStringLiteral("次の値は入力できる範囲を外れているため、このバックアップは読み込むことができません。\r"
                                              "値を直してから、もう一度バックアップを作成してください。\r")
                                   + QString::fromUtf8(c.notice));
        EXPECT_TRUE(log.lines().contains(QByteArray("CreateBackUp : \"") + c.file + "\" holds a value beyond its bound in "))
            << log.lines().toStdString();
    }
}

// Every column a restore takes is bounded by the table the drops and imports
// use, whatever SQLite stores it as: a text or a blob that SQLite reads as a
// number (a total reads '1e308x' as 1e308) is bounded as that number, one
// that is no number is refused, a text by its field's length, a code by its
// list. A refused member is named with its table, column and value in the
// result and the log line, and the live files stay byte for byte; values at
// their bounds, an empty meal and a folder's servings pass.
TEST(BackupReader, AValueBeyondItsBoundInAnyColumnRefusesTheBackupAndNamesIt)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    // A dish with its name, servings and one row's amounts (SQL literals).
    const auto dish = [](const QString& name, const QString& servings, const QString& net, const QString& gross) {
        return QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                              "VALUES (9001, %1, %2, '2026-01-01 00:00:00', 4, 0, ''); "
                              "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                              "VALUES (9001, '01001', 1, 0, %3, %4, 1)")
            .arg(name, servings, net, gross);
    };
    // A diary day with one row of the meal and the amount.
    const auto diary = [](const QString& meal, const QString& gross) {
        return QStringLiteral("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                              "VALUES (30, 15, %1, 1, 0, '01001', 1, 5, %2, 1)")
            .arg(meal, gross);
    };
    // The dish of that diary row, of meal 1.
    const QString dinner = QStringLiteral("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                                          "VALUES (30, 15, 1, 1, 1, 'ごはん', 1, '2026-01-01 00:00:00', ''); ");
    const QString firstFood = QStringLiteral(" WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)");
    const QString firstUnit = QStringLiteral("UPDATE tan_m SET jyuuryou = %1 WHERE rowid = (SELECT MIN(rowid) FROM tan_m)");
    const QString longName = QStringLiteral("substr(hex(zeroblob(16384)), 1, %1)");
    const struct {
        const char* file;
        QString sql;
        const char* reason; // empty: accepted
        const char* words = ""; // the row as the user is shown it
    } cases[] = {
        {"ZMSTF.mdb", "UPDATE zmst SET Ene = '1e308x'" + firstFood,
         "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Ene = '1e308x' (read as 1e+308)", "食品 01001 アマランサス　玄穀のｴﾈﾙｷﾞｰ: '1e308x'"},
        {"ZMSTF.mdb", "UPDATE zmst SET Ene = '5000 kcal'" + firstFood,
         "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Ene = '5000 kcal' (read as 5000)", "食品 01001 アマランサス　玄穀のｴﾈﾙｷﾞｰ: '5000 kcal'"},
        {"ZMSTF.mdb", "UPDATE zmst SET Ene = CAST('5000' AS BLOB)" + firstFood,
         "\"ZMSTF.mdb\" holds a nutrient value beyond its bound in zmst: Ene = x'35303030' (read as 5000)", "食品 01001 アマランサス　玄穀のｴﾈﾙｷﾞｰ: x'35303030'"},
        {"ZMSTF.mdb", "UPDATE zmst SET Pro = 'none'" + firstFood,
         "\"ZMSTF.mdb\" holds no number where a number belongs in zmst: Pro = 'none'", "食品 01001 アマランサス　玄穀のたんぱく質: 'none'"},
        {"KTR.mdb", dish("'d'", "1", "1e308", "0"),
         "\"KTR.mdb\" holds a value beyond its bound in Ry_Lib_s: Syoumi = 1e+308", "料理 「d」 の材料 01001の正味量: 1e+308"},
        {"KTR.mdb", dish("'d'", "1", "'2e7 g'", "0"),
         "\"KTR.mdb\" holds a value beyond its bound in Ry_Lib_s: Syoumi = '2e7 g' (read as 20000000)", "料理 「d」 の材料 01001の正味量: '2e7 g'"},
        {"KTC.mdb", diary("1", "x'356533303778'"),
         "\"KTC.mdb\" holds a value beyond its bound in D_Ry_s: Junbi = x'356533303778' (read as 5.0000000000000001e+307)", "ダイアリー （名前なし） の材料 01001の準備量: x'356533303778'"},
        {"ZMSTF.mdb", firstUnit.arg(QStringLiteral("0")), "\"ZMSTF.mdb\" holds a value beyond its bound in tan_m: jyuuryou = 0", "食品 01001 の単位 gの単位重量: 0"},
        {"ZMSTF.mdb", firstUnit.arg(QStringLiteral("'heavy'")),
         "\"ZMSTF.mdb\" holds no number where a number belongs in tan_m: jyuuryou = 'heavy'", "食品 01001 の単位 gの単位重量: 'heavy'"},
        {"KTR.mdb", dish("'d'", "100", "1", "1"), "\"KTR.mdb\" holds a value beyond its bound in Ry_Lib: Ninzu = 100", "料理 「d」の人数: 100"},
        {"KTR.mdb", dish("'d'", "'1e9 people'", "1", "1"),
         "\"KTR.mdb\" holds a value beyond its bound in Ry_Lib: Ninzu = '1e9 people' (read as 1000000000)", "料理 「d」の人数: '1e9 people'"},
        {"KTR.mdb", dish("'d'", "1", "1", "1") + "; UPDATE Ry_Lib_s SET Z_Code = " + longName.arg(256),
         "\"KTR.mdb\" holds a text longer than its field in Ry_Lib_s: Z_Code = "
         "'0000000000000000000000000000000000000000...' (256 characters, at most 255)",
         "料理 「d」 の材料 0000000000000000000000000000000000000000の食品番号: 256文字"},
        {"KTC.mdb", diary("5", "5"), "\"KTC.mdb\" holds a value beyond its bound in D_Ry_s: Meal = 5", "ダイアリー （名前なし） の材料 01001の食事区分: 5"},
        {"KTC.mdb", diary("'lunch'", "5"),
         "\"KTC.mdb\" holds no number where a number belongs in D_Ry_s: Meal = 'lunch'", "ダイアリー （名前なし） の材料 01001の食事区分: 'lunch'"},
        {"KTP.mdb", "INSERT INTO ParsonalData (Parson, sex) VALUES (7, 2)",
         "\"KTP.mdb\" holds a value beyond its bound in ParsonalData: sex = 2", "個人 （名前なし）の性別: 2"},
        {"KTIntakeBase.mdb", "UPDATE Pro SET EAR = 1e11 WHERE rowid = 1",
         "\"KTIntakeBase.mdb\" holds a value beyond its bound in Pro: EAR = 100000000000", "Proの推定平均必要量: 100000000000"},
        // What no window writes: servings that are no whole number, a code
        // held as a text, a diary row of another meal than its dish's.
        {"KTR.mdb", dish("'d'", "1.5", "1", "1"), "\"KTR.mdb\" holds a value beyond its bound in Ry_Lib: Ninzu = 1.5",
         "料理 「d」の人数: 1.5"},
        {"KTC.mdb", diary("'40e-1x'", "5"),
         "\"KTC.mdb\" holds a value beyond its bound in D_Ry_s: Meal = '40e-1x' (read as 4)",
         "ダイアリー （名前なし） の材料 01001の食事区分: '40e-1x'"},
        {"KTC.mdb", dinner + diary("2", "5"),
         "\"KTC.mdb\" holds a row of another meal than its dish's in D_Ry_s: Meal = 2 (the dish's: 1)",
         "ダイアリー （名前なし） の材料 01001の食事区分: 2（料理は 1）"},
        {"KTC.mdb", dinner + diary("1", "5"), ""},
        {"KTR.mdb", dish(longName.arg(32767), "0", "1e7", "'120 g'"), ""},
        {"KTC.mdb", diary("NULL", "1e7"), ""},
    };
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.left(200).toStdString());
        QTemporaryDir src;
        const QString backup = shippedBackup(dd, src.path(), c.sql, QString::fromLatin1(c.file));
        ASSERT_FALSE(backup.isEmpty());
        const auto before = digests(dd.path());
        TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
        file.setStartupCheck(TZezozida::StartupCheck());
        const zz::BackupResult read = file.ReadBackUp(backup);
        ASSERT_TRUE(read) << read.reason.toStdString();
        zztest::LogCapture log;
        const zz::BackupResult checked = file.CheckRestoredSet();
        EXPECT_EQ(checked.reason.toStdString(), c.reason);
        EXPECT_EQ(bool(checked), std::string(c.reason).empty());
        if (checked) {
            file.RemoveLeftovers();
        } else {
            // The message the restore shows names the row in the user's words.
            EXPECT_EQ(checked.detail, QStringLiteral("次の値は入力できる範囲を外れています。\r") + QString::fromUtf8(c.words));
            EXPECT_TRUE(log.has(("CheckRestoredSet Exception : " + std::string(c.reason)).c_str()))
                << log.lines().toStdString();
        }
        EXPECT_EQ(digests(dd.path()), before);
    }
}

// The program's own backup of the shipped set with documents of every kind as
// its writers leave them (a folder's row with no servings, a dish with its
// memo, a menu, a diary, persons with and without their data, intakes, a user
// food's unit, empty meals and product numbers) is restored whole.
TEST(BackupReader, TheProgramsOwnBackupWithDocumentsOfEveryKindRestores)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const std::map<QString, QString> documents = {
        {"KTR.mdb",
         "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES "
         "  (9000, '取込', 0, '2026-01-01 00:00:00', 1, 0, ''),"
         "  (9001, '肉じゃが', 4, '2026-01-01 00:00:00', 4, 9000, 'だしは昆布'), (9002, NULL, 1, NULL, 4, 0, NULL);"
         "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES "
         "  (9001, '01001', 1, 0, 120.5, 130, 1), (9001, '01002', 2, 1, 2, 2.2, 3), (9001, NULL, NULL, 2, 0, 0, 1)"},
        {"KTK.mdb",
         "INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (50, '第01日', '2026-01-01 00:00:00', 3, 0);"
         "INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
         "  (50, 1, 16, 1, 'ごはん', 1, '2026-01-01 00:00:00', ''), (50, 2, 17, NULL, '汁', 2, NULL, NULL);"
         "INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
         "  (50, 1, 16, 0, '01001', 1, 150, 150, 1), (50, NULL, 17, 0, '01002', 2, 10, 10, 2)"},
        {"KTC.mdb",
         "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES "
         "  (30, 'O''Hara \"日記\"', '2026-01-01 00:00:00', 2, 0, '2026-03-02'), (31, '山田', NULL, 9, 0, NULL);"
         "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES "
         "  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);"
         "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
         "  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', 'memo');"
         "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
         "  (30, 15, 1, 1, 0, '01001', 1, 100, 100, 1);"
         "UPDATE CalcBaseSeting SET SyoumiBase = 0"},
        {"KTP.mdb",
         "INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES "
         "  (10, 'グループ', '2026-01-01 00:00:00', 1, 0, 0), (40, '山田', '2026-01-01 00:00:00', 5, 10, 31),"
         "  (41, '鈴木', '2026-01-01 00:00:00', 5, 0, 0);"
         "INSERT INTO ParsonalData (Parson, age, sex, tall, weight, ActivityLevel, memo, IBPercent, BMS) "
         "  VALUES (40, 30, 1, 160, 50, 2, 'メモ', 80, -120.5);"
         "INSERT INTO ParsonalData (Parson) VALUES (41);"
         "INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES "
         "  (40, 'Pro', 40, 50, 0, 0, 13, 20), (40, 'ProEn', -1, 0, 0, 0, 0, 0);"
         "INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (40, 'Ene', 1800, 2200)"},
        {"ZMSTF.mdb",
         "INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
         "  SELECT Code, PecNo, 90, '個', 90, 0.25 FROM zmst WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)"},
    };
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    QTemporaryDir src;
    for (const QString& f : files)
        ASSERT_TRUE(QFile::copy(dd.file(f), src.filePath(f)));
    for (const auto& [file, sql] : documents)
        zz::db::ConnectionFactory::openPlain(src.filePath(file))->executeScript(sql);
    const QString backup = src.filePath(QStringLiteral("b.KTB"));
    ASSERT_TRUE(TBackupFile(src.path(), QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(backup));
    TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
    file.setStartupCheck(TZezozida::StartupCheck());
    ASSERT_TRUE(file.ReadBackUp(backup));
    const zz::BackupResult checked = file.CheckRestoredSet();
    ASSERT_TRUE(checked) << checked.reason.toStdString();
    ASSERT_TRUE(file.ReplaceDataFiles());
    auto con = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTP.mdb")), true);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT group_concat(Parson || ':' || BMS) FROM ParsonalData")).toString(),
              QStringLiteral("40:-120.5,41:0.0"));
    con = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTR.mdb")), true);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib_s WHERE Ry = 9001")).toInt(), 3);
}

// Each column of every file a backup holds has its bound in the table of
// bounds (a reference-intake table by the fields all of them share), so that
// no column a restore takes goes unchecked.
TEST(BackupReader, EveryColumnARestoreTakesHasItsBound)
{
    namespace fv = zz::foreign;
    QStringList unbounded;
    const zz::backup::FileLayouts& layout = zz::backup::ShippedLayout();
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA"))) {
        const QList<zz::backup::TableLayout> tables = layout.value(f);
        ASSERT_FALSE(tables.isEmpty()) << f.toStdString();
        const bool intakes = f == QLatin1String("KTIntakeBase.mdb");
        for (const zz::backup::TableLayout& t : tables) {
            QList<fv::ForeignField> fields = fv::dataFileFields(t.name);
            if (fields.isEmpty() && intakes)
                fields = fv::dataFileFields(fv::kIntakeTables);
            for (const QString& c : t.columns)
                if (std::none_of(fields.cbegin(), fields.cend(),
                                 [&](const fv::ForeignField& ff) { return ff.name.compare(c, Qt::CaseInsensitive) == 0; }))
                    unbounded << f + QLatin1Char(' ') + t.name + QLatin1Char('.') + c;
        }
    }
    EXPECT_TRUE(unbounded.isEmpty()) << unbounded.join(QLatin1Char('\n')).toStdString();
}

// A restored set that the start-up's steps cannot link (here the program's
// layout of KTR.mdb lacks a table the live catalogue names) is refused before
// anything is replaced: the live files stay byte for byte and the next start
// prepares them.
TEST(BackupReader, ASetThatCannotBeLinkedIsRefusedBeforeAnythingIsReplaced)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir src;
    const QString backup = shippedBackup(dd, src.path(), QString());
    ASSERT_FALSE(backup.isEmpty());
    zz::backup::FileLayouts layout = zz::backup::ShippedLayout();
    zz::backup::FileSchemas schema = zz::backup::ShippedSchema();
    const auto lacks = [](const QString& text) { return text.contains(QLatin1String("Ry_Lib_s")); };
    schema[QStringLiteral("KTR.mdb")].removeIf(lacks);
    layout[QStringLiteral("KTR.mdb")].removeIf([](const zz::backup::TableLayout& t) { return t.name == QLatin1String("Ry_Lib_s"); });
    const auto before = digests(dd.path());
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files, layout, schema);
    file.setStartupCheck(TZezozida::StartupCheck());
    zztest::LogCapture log;
    ASSERT_TRUE(file.ReadBackUp(backup));
    const zz::BackupResult checked = file.CheckRestoredSet();
    EXPECT_FALSE(checked);
    EXPECT_EQ(checked.reason.toStdString(), "The restored set cannot be linked.");
    EXPECT_TRUE(log.lines().contains("TZezozida.Linkedchk-ADODataSet[Tables]Reading ERR!")) << log.lines().toStdString();
    EXPECT_FALSE(file.ReplaceDataFiles());
    EXPECT_EQ(digests(dd.path()), before);

    TZezozida next(QStringLiteral("/usr/bin/zezozida"), dd.path(), QStringLiteral("/usr/bin"), QString());
    EXPECT_FALSE(next.CheckDataFolder());
    EXPECT_EQ(next.OpenDataFolder(false), QString());
}

// A full disk, a read-only folder, a refused permission (injected: the tests
// run as root, whom permissions do not stop): the cause line names it, the
// system's text follows, the earlier backup and the live files stay.
TEST(BackupFaults, SystemErrorsAreNamedWithTheSystemsDetail)
{
    const struct {
        const char* step;
        int error;
        const char* cause;
    } cases[] = {
        {"backup-write", ENOSPC, "ディスクの空き容量が不足しています。"},
        {"backup-create", EROFS, "読み取り専用のフォルダには書き込めません。"},
        {"backup-create", EACCES, "アクセス権がありません。"},
        {"restore-extract", ENOSPC, "ディスクの空き容量が不足しています。"},
        {"restore-extract", EROFS, "読み取り専用のフォルダには書き込めません。"},
        {"restore-journal", ENOSPC, "ディスクの空き容量が不足しています。"},
        {"restore-replace", EACCES, "アクセス権がありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.error));
        SmallEdition ed;
        const bool backup = std::string(c.step).rfind("backup", 0) == 0;
        const QByteArray earlier("an earlier backup");
        if (backup)
            ASSERT_TRUE(zztest::writeFile(ed.backupPath(), earlier));
        else
            ASSERT_TRUE(ed.writeBackup());
        const auto before = ed.snapshot();
        zz::BackupResult r;
        {
            zztest::InjectedFault fault(c.step, c.error);
            if (backup) {
                r = ed.over(ed.source()).CreateBackUp(ed.backupPath());
            } else {
                TBackupFile file = ed.over(ed.live());
                r = file.ReadBackUp(ed.backupPath());
                if (r)
                    r = file.ReplaceDataFiles();
                file.RemoveLeftovers();
            }
            EXPECT_GE(fault.calls(), 1);
        }
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.cause.toStdString(), c.cause);
        EXPECT_TRUE(r.detail.endsWith(QStringLiteral(": ") + qt_error_string(c.error))) << r.detail.toStdString();
        EXPECT_EQ(zz::withDetail(QStringLiteral("text"), r), QStringLiteral("text\r") + r.cause + QStringLiteral("\r") + r.detail);
        if (backup) {
            EXPECT_EQ(zztest::readFile(ed.backupPath()), earlier);
        }
        EXPECT_EQ(ed.snapshot(), before);
    }
}

// The same on real file systems where the test may make them: a tmpfs too
// small for the backup, and one mounted read-only.
TEST(BackupFaults, FullAndReadOnlyFileSystems)
{
    SmallEdition ed;
    const QString mnt = ed.m_tmp.filePath(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkpath(mnt));
    const QByteArray m = QFile::encodeName(mnt);
    if (::mount("tmpfs", m.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << qt_error_string(errno).toStdString()
                     << "); the injected errors cover the texts";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{m};
    const QString target = QDir(mnt).filePath(QStringLiteral("b.KTB"));

    const zz::BackupResult full = ed.over(ed.source()).CreateBackUp(target);
    EXPECT_FALSE(full);
    EXPECT_EQ(full.error, ENOSPC);
    EXPECT_EQ(full.cause, zz::causeText(ENOSPC));
    EXPECT_TRUE(entriesIn(mnt).isEmpty()) << entriesIn(mnt).join(' ').toStdString();

    ASSERT_EQ(::mount("tmpfs", m.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const zz::BackupResult readOnly = ed.over(ed.source()).CreateBackUp(target);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(readOnly.error, EROFS);
    EXPECT_EQ(readOnly.cause, zz::causeText(EROFS));
    EXPECT_TRUE(readOnly.detail.startsWith(target + QStringLiteral(": "))) << readOnly.detail.toStdString();
}

// The replacement stopped (as by a kill) before each of its steps, then the
// start-up's settling: one whole set every time, no journal left, and the
// restored set whenever the journal had been written.
TEST(BackupReader, StopAtEveryStepOfTheReplacementLeavesOneWholeSet)
{
    std::optional<SmallEdition> ed;
    const int last = zztest::CrashHarness::stopAtEachStep(
        "restore-replace",
        {[&] {
             ed.emplace();
             return ed->writeBackup();
         },
         [&] { return restore(*ed); },
         [&](int k, zztest::ChildEnd end) {
             const bool journal = QFileInfo::exists(ed->liveFile(TBackupFile::JournalName()));
             const zz::DataFolder::Settled settled = zz::DataFolder(ed->live()).settleRestore();
             EXPECT_TRUE(settled) << settled.reason.toStdString();
             EXPECT_FALSE(QFileInfo::exists(ed->liveFile(TBackupFile::JournalName())));
             EXPECT_EQ(markerSet(*ed),
                       end == zztest::ChildEnd::Stopped && !journal && k == 1 ? "liveA liveB" : "keptA keptB");
             EXPECT_EQ(settled.reason, journal ? QStringLiteral("SettleRestore : the interrupted restore was completed.")
                                               : QString());
             // No extracted copy waits beside a restored file.
             if (markerSet(*ed) == "keptA keptB") {
                 for (const QString& f : kSmallFiles)
                     EXPECT_FALSE(QFileInfo::exists(ed->liveFile(f + QStringLiteral("2")))) << f.toStdString();
             }
         }});
    // Two files each moved aside and in, the journal, the two old files.
    EXPECT_GE(last, 7);
}

// A stop while the start-up settles an earlier stop: the next start still
// finds one whole set.
TEST(BackupReader, StopWhileSettlingIsSettledAtTheNextStart)
{
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        std::optional<SmallEdition> ed;
        zztest::CrashHarness::stopAtEachStep(
            "restore-replace",
            {[&] {
                 ed.emplace();
                 // The restore stopped before its k-th step: the state the settling starts from.
                 return ed->writeBackup()
                        && zztest::runStoppedAtStep(k, "restore-replace", [&] { return restore(*ed); })
                               == zztest::ChildEnd::Stopped;
             },
             [&] { return bool(zz::DataFolder(ed->live()).settleRestore()); },
             [&](int, zztest::ChildEnd) {
                 EXPECT_TRUE(zz::DataFolder(ed->live()).settleRestore());
                 EXPECT_EQ(markerSet(*ed), "keptA keptB");
                 EXPECT_FALSE(QFileInfo::exists(ed->liveFile(TBackupFile::JournalName())));
             }});
    }
}

// A step that fails (not a stop): the replacement is undone at once, the old
// set stays and no journal is left; a failure after the new set is complete
// leaves the restored set.
TEST(BackupReader, FailureAtEveryStepOfTheReplacementLeavesOneWholeSet)
{
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE(k);
        SmallEdition ed;
        ASSERT_TRUE(ed.writeBackup());
        TBackupFile file = ed.over(ed.live());
        ASSERT_TRUE(file.ReadBackUp(ed.backupPath()));
        zz::BackupResult r;
        int calls = 0;
        {
            zztest::InjectedFault fault("restore-replace", EIO, k);
            r = file.ReplaceDataFiles();
            calls = fault.calls();
        }
        EXPECT_TRUE(zz::DataFolder(ed.live()).settleRestore());
        EXPECT_FALSE(QFileInfo::exists(ed.liveFile(TBackupFile::JournalName())));
        EXPECT_EQ(markerSet(ed), r ? "keptA keptB" : "liveA liveB");
        if (calls < k)
            break; // the step was never reached: the run had no fault
    }
}
