// The backup's own temporary files, the system's cause of a write that
// fails part-way, and the data folder's lock file beside a backup and a
// restore, on a small edition of two tiny databases.

#include "core/backup/TBackupFile.h"
#include "core/messages/FileFaults.h"
#include "platform/SingleInstance.h"
#include "platform/db/Database.h"

#include "LogCapture.h"
#include "StopAtStep.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

const QStringList kFiles{QStringLiteral("A.mdb"), QStringLiteral("B.mdb")};

// Two databases of `rows` marker rows each and the table catalogue.
void makeEdition(const QString& dir, const QString& marker, int rows = 50)
{
    QDir().mkpath(dir);
    for (const QString& f : kFiles) {
        auto con = zz::db::ConnectionFactory::createNew(QDir(dir).filePath(f));
        con->execute(QStringLiteral("CREATE TABLE Dummy (id INTEGER)"));
        con->execute(QStringLiteral("CREATE TABLE T (v TEXT)"));
        zz::db::Transaction t(*con);
        for (int i = 0; i < rows; ++i)
            con->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {marker + QString(400, QLatin1Char('.'))});
        t.commit();
    }
    auto cat = zz::db::ConnectionFactory::createNew(QDir(dir).filePath(QStringLiteral("KTTables.mdb")));
    cat->execute(QStringLiteral("CREATE TABLE Tables (TableName TEXT, LinkName TEXT, DBName TEXT)"));
    for (const QString& f : kFiles)
        cat->execute(QStringLiteral("INSERT INTO Tables VALUES ('T', ?1, ?2)"), {QStringLiteral("T") + f.left(1), f});
}

// What a member of this edition must hold: Dummy (id) and T (v).
zz::backup::FileLayouts layout()
{
    zz::backup::FileLayouts l;
    for (const QString& f : kFiles)
        l[f] = {{QStringLiteral("Dummy"), {QStringLiteral("id")}}, {QStringLiteral("T"), {QStringLiteral("v")}}};
    return l;
}

// What a restored file is made from.
zz::backup::FileSchemas schema()
{
    zz::backup::FileSchemas s;
    for (const QString& f : kFiles)
        s[f] = {QStringLiteral("CREATE TABLE Dummy (id INTEGER)"), QStringLiteral("CREATE TABLE T (v TEXT)")};
    return s;
}

TBackupFile over(const QString& dir)
{
    return TBackupFile(dir, QStringLiteral("KTA"), 2, 0, 1, kFiles, layout(), schema());
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeAged(const QString& path, const QByteArray& bytes, int ageSeconds)
{
    if (!zztest::writeFile(path, bytes))
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite)
        && f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

// A device that takes less than it is given and reports no error, as a file
// on a full disk does.
class ShortWrites : public QIODevice {
public:
    ShortWrites() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len / 2; }
};

bool mountSmallTmpfs(const QString& dir, const char* size)
{
    QDir().mkpath(dir);
    return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, size) == 0;
}

struct Unmount {
    QString dir;
    ~Unmount() { ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH); }
};

} // namespace

// A backup stopped before its final rename leaves "<name>.KTB.XXXXXX"; the next
// backup into that folder removes such files when they are the program's
// (empty, or this edition's header) and no longer written to, and nothing else.
TEST(BackupTempFiles, TheNextBackupIntoTheFolderRemovesTheProgramsOwnOnly)
{
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("source"));
    makeEdition(source, QStringLiteral("kept"));
    const QString target = tmp.filePath(QStringLiteral("usb"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(over(source).CreateBackUp(QDir(target).filePath(QStringLiteral("b.KTB"))));
    const QByteArray ours = zztest::readFile(QDir(target).filePath(QStringLiteral("b.KTB")));
    QByteArray otherEdition = ours;
    otherEdition[2] = 'B';
    const struct {
        const char* name;
        QByteArray bytes;
        int age;
        bool removed;
    } cases[] = {
        {"b.KTB.AbC123", ours, 600, true},                 // complete, stopped at the rename
        {"old.KTB.x1Y2z3", ours.left(5000), 600, true},    // stopped while writing
        {"c.KTB.Zz9Zz9", QByteArray(), 600, true},         // stopped before the first write
        {"b.KTB.Q1w2E3", ours.left(5000), 0, false},       // still being written
        {"d.KTB.abcdef", otherEdition, 600, false},        // another edition's
        {"notes.KTB.backup", QByteArray("my notes"), 600, false},
        {"b.KTB.abc12", ours, 600, false},                 // not the temporary name's shape
        {"b.ktb.abc123", ours, 600, false},
        {"b.KTB.abc-12", ours, 600, false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(writeAged(QDir(target).filePath(QString::fromLatin1(c.name)), c.bytes, c.age)) << c.name;

    const zz::BackupResult again = over(source).CreateBackUp(QDir(target).filePath(QStringLiteral("e.KTB")));
    ASSERT_TRUE(again) << again.reason.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(QDir(target).filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_EQ(zztest::readFile(QDir(target).filePath(QStringLiteral("b.KTB"))), ours);
    EXPECT_EQ(zztest::readFile(QDir(target).filePath(QStringLiteral("e.KTB"))), ours);
}

// A write that stops short without an error is a full disk: the failure says
// so with the system's text, never "Unknown error".
TEST(BackupFaults, AShortWriteWithoutAnErrorIsADiskFull)
{
    QTemporaryDir tmp;
    makeEdition(tmp.path(), QStringLiteral("live"));
    ShortWrites out;
    TBKFileInfo entry;
    zztest::LogCapture log;
    errno = EBADF; // whatever an earlier call left there is not this write's cause
    const zz::BackupResult r = over(tmp.path()).AddFiletoBK(QDir(tmp.path()).filePath(kFiles[0]), entry, out);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(r.cause, zz::causeText(ENOSPC));
    EXPECT_EQ(r.detail, qt_error_string(ENOSPC));
    EXPECT_FALSE(log.lines().contains("Unknown error")) << log.lines().toStdString();
    EXPECT_TRUE(log.lines().contains(qt_error_string(ENOSPC).toUtf8())) << log.lines().toStdString();
}

// On real file systems too small for the work: the backup's target and the
// data folder the restore extracts into. The detail names the full disk.
TEST(BackupFaults, AFullFileSystemIsNamedInTheDetail)
{
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("source"));
    makeEdition(source, QStringLiteral("kept"), 200);
    const QString backup = tmp.filePath(QStringLiteral("r.KTB"));
    ASSERT_TRUE(over(source).CreateBackUp(backup));

    const QString small = tmp.filePath(QStringLiteral("small"));
    if (!mountSmallTmpfs(small, "size=64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << qt_error_string(errno).toStdString() << ")";
    Unmount unmountSmall{small};
    const QString target = QDir(small).filePath(QStringLiteral("b.KTB"));
    const zz::BackupResult full = over(source).CreateBackUp(target);
    EXPECT_FALSE(full);
    EXPECT_EQ(full.error, ENOSPC);
    EXPECT_EQ(full.detail, target + QStringLiteral(": ") + qt_error_string(ENOSPC));
    EXPECT_TRUE(filesIn(small).isEmpty()) << filesIn(small).join(' ').toStdString();

    // A data folder that holds its files but not the extracted copies, with
    // a few page counts left free at the end: a write there comes up short.
    const qint64 live = QFileInfo(QDir(source).filePath(kFiles[0])).size();
    for (int extraPages = 0; extraPages < 4; ++extraPages) {
        SCOPED_TRACE(extraPages);
        const QString data = tmp.filePath(QStringLiteral("data%1").arg(extraPages));
        const qint64 kb = (3 * live) / 1024 + 4 * extraPages;
        ASSERT_TRUE(mountSmallTmpfs(data, QStringLiteral("size=%1k").arg(kb).toLatin1().constData()));
        Unmount unmountData{data};
        makeEdition(data, QStringLiteral("live"), 200);
        QStringList before;
        for (const QString& f : filesIn(data))
            before << f + QLatin1Char(' ') + QString::number(zztest::readFile(QDir(data).filePath(f)).size());
        TBackupFile file = over(data);
        const zz::BackupResult read = file.ReadBackUp(backup);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error, ENOSPC);
        EXPECT_EQ(read.cause, zz::causeText(ENOSPC));
        EXPECT_TRUE(read.detail.endsWith(QStringLiteral("2: ") + qt_error_string(ENOSPC))) << read.detail.toStdString();
        QStringList after;
        for (const QString& f : filesIn(data))
            after << f + QLatin1Char(' ') + QString::number(zztest::readFile(QDir(data).filePath(f)).size());
        EXPECT_EQ(after, before);
    }
}

// The data folder's lock file is no member of a backup, and a restore into a
// folder the program holds leaves the lock where it is.
TEST(BackupLockFile, BackupAndRestoreLeaveTheDataFoldersLockAlone)
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    const QString source = tmp.filePath(QStringLiteral("source"));
    makeEdition(data, QStringLiteral("live"));
    makeEdition(source, QStringLiteral("kept"));
    zz::SingleInstance running(QStringLiteral("Zezozida2015"), tmp.filePath(QStringLiteral("run")));
    ASSERT_EQ(running.acquire(data), zz::SingleInstance::Result::First);
    ASSERT_TRUE(running.holdsFolder());
    const QString lock = running.folderLockPath(data);
    struct stat held {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &held), 0);

    const QString backup = tmp.filePath(QStringLiteral("b.KTB"));
    ASSERT_TRUE(over(data).CreateBackUp(backup));
    EXPECT_EQ(zztest::readFile(backup).mid(12, 5), QByteArray("A.mdb"));
    EXPECT_EQ(zztest::readFile(backup).mid(12 + 296, 5), QByteArray("B.mdb"));
    ASSERT_TRUE(over(source).CreateBackUp(backup));
    TBackupFile file = over(data);
    ASSERT_TRUE(file.ReadBackUp(backup));
    ASSERT_TRUE(file.ReplaceDataFiles());
    file.RemoveLeftovers();

    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &now), 0);
    EXPECT_EQ(now.st_ino, held.st_ino);
    EXPECT_EQ(filesIn(data).join(' ').toStdString(), "A.mdb B.mdb KTTables.mdb Zezozida2015.folder.lock");
    zz::SingleInstance second(QStringLiteral("Zezozida2015"), tmp.filePath(QStringLiteral("run2")));
    EXPECT_EQ(second.acquire(data), zz::SingleInstance::Result::AlreadyRunning);
}
