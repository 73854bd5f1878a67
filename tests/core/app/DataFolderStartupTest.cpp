// The data folder at start-up, on copies of the shipped databases: a restore
// stopped at any step of its replacement is settled before anything opens a
// data file and the program's preparation then succeeds on one whole set; a
// damaged data file and a folder that cannot be written are told apart.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/FileFaults.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"
#include "platform/Version.h"

#include "EditionSet.h"
#include "StartupFixture.h"
#include "CrashHarness.h"
#include "StopAtStep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kRestoredVersion = 77;

using zztest::backupFileOver;
using zztest::editionFiles;

// The marker of each data file (its highest Dummy row), joined: the restored
// set carries 77 in every file, the shipped one 0 (no row). A restore takes
// the member's rows, not its header.
QString versions(const zztest::DataDir& dd)
{
    QStringList out;
    for (const QString& f : editionFiles()) {
        try {
            auto con = zz::db::ConnectionFactory::openPlain(dd.file(f), true);
            out << con->scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM Dummy;")).toString();
        } catch (const std::exception&) {
            out << QStringLiteral("-");
        }
    }
    return out.join(QLatin1Char(' '));
}

QString uniform(int version)
{
    QStringList out;
    for (int i = 0; i < editionFiles().size(); ++i)
        out << QString::number(version);
    return out.join(QLatin1Char(' '));
}

// The program's start-up on the folder: the central object (which settles an
// interrupted restore), the folder check and the preparation.
struct Startup {
    explicit Startup(const zztest::DataDir& dd)
        : log(std::make_unique<KTErr>(dd.path()))
    {
        KTErr::SetInstance(log.get());
        zz = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = zz.get();
    }
    ~Startup()
    {
        zz::ReleaseProgram(*zz);
        Zezozida = nullptr;
        zz.reset();
        KTErr::SetInstance(nullptr);
    }
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> zz;
};

// A backup of source with every edition file marked kRestoredVersion.
bool backupOfTheRestoredVersion(zztest::DataDir& source, const QString& backup)
{
    for (const QString& f : editionFiles())
        zz::db::ConnectionFactory::openPlain(source.file(f))
            ->execute(QStringLiteral("INSERT INTO Dummy (ID) VALUES (%1);").arg(kRestoredVersion));
    return bool(backupFileOver(source.path()).CreateBackUp(backup));
}

} // namespace

TEST(DataFolderAtStartup, RestoreStoppedAtEveryStepStartsOnOneWholeSet)
{
    zztest::DataDir source;
    ZZ_REQUIRE_SHIPPED(source);
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("restore.KTB"));
    ASSERT_TRUE(backupOfTheRestoredVersion(source, backup));

    std::optional<zztest::DataDir> dd;
    const int last = zztest::CrashHarness::stopAtEachStep(
        "restore-replace",
        {[&] {
             dd.emplace();
             return dd->ok() && versions(*dd) == uniform(0);
         },
         [&] {
             TBackupFile file = backupFileOver(dd->path());
             return file.ReadBackUp(backup) && file.ReplaceDataFiles();
         },
         [&](int, zztest::ChildEnd) {
             const bool journal = QFileInfo::exists(dd->file(TBackupFile::JournalName()));
             Startup start(*dd);
             // Settled before anything else: the journal was written before the
             // first rename, so the restored set is completed.
             EXPECT_EQ(versions(*dd), uniform(kRestoredVersion));
             EXPECT_FALSE(QFileInfo::exists(dd->file(TBackupFile::JournalName())));
             const zz::StartResult started = zz::PrepareProgram(*start.zz);
             EXPECT_FALSE(started.folder) << started.folder.detail.toStdString();
             EXPECT_EQ(dd->log().contains("SettleRestore : the interrupted restore was completed.\r\n"), journal)
                 << dd->log().toStdString();
             EXPECT_TRUE(started.ok()) << dd->log().toStdString();
             EXPECT_FALSE(dd->log().contains("ERR!")) << dd->log().toStdString();
         }});
    // Each file moved aside and in, the journal, the old files.
    EXPECT_GT(last, 2 * editionFiles().size());
}

// A restore stopped while its set is rebuilt or checked in its check folder
// (before each step there, and in the check itself): the next start finds
// the old set, says nothing and leaves nothing behind (the check folder and
// the copies are the program's own); a restore that runs to its end leaves
// the new set.
TEST(DataFolderAtStartup, RestoreStoppedInItsCheckStartsQuietlyOnTheOldSetAndLeavesNothing)
{
    zztest::DataDir source;
    ZZ_REQUIRE_SHIPPED(source);
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("restore.KTB"));
    ASSERT_TRUE(backupOfTheRestoredVersion(source, backup));

    std::optional<zztest::DataDir> dd;
    QStringList clean;
    std::map<QString, QByteArray> prepared; // the folder a start prepared, made once
    const auto entries = [&] {
        return QDir(dd->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const int last = zztest::CrashHarness::stopAtEachStep(
        "restore-check",
        {[&] {
             if (!dd) {
                 dd.emplace();
                 if (!dd->ok())
                     return false;
                 {
                     Startup start(*dd);
                     if (!zz::PrepareProgram(*start.zz).ok())
                         return false;
                 }
                 clean = entries();
                 prepared = zztest::saveFolder(*dd);
             } else if (!zztest::restoreFolder(*dd, prepared)) {
                 return false;
             }
             return versions(*dd) == uniform(0);
         },
         [&] {
             Startup start(*dd);
             TBackupFile file = start.zz->BackupFile();
             return file.ReadBackUp(backup) && file.CheckRestoredSet() && file.ReplaceDataFiles();
         },
         [&](int, zztest::ChildEnd end) {
             {
                 Startup start(*dd);
                 EXPECT_EQ(start.zz->MovedAsideNotice(), QString());
                 const zz::StartResult started = zz::PrepareProgram(*start.zz);
                 EXPECT_TRUE(started.ok()) << dd->log().toStdString();
                 EXPECT_EQ(started.notice, QString());
             }
             EXPECT_EQ(versions(*dd), uniform(end == zztest::ChildEnd::Finished ? kRestoredVersion : 0));
             EXPECT_EQ(entries(), clean);
             EXPECT_FALSE(dd->log().contains("MovedAside")) << dd->log().toStdString();
         }});
    // The rebuild of each file, its move back, its move into the check
    // folder, the check and the move back of the set.
    EXPECT_GE(last, 3 * editionFiles().size() + 2);
}

// Twenty pages of random bytes in KTC.mdb: the start-up names the file
// instead of starting without a word.
TEST(DataFolderAtStartup, DamagedDataFileIsNamed)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
    ASSERT_TRUE(zztest::scramblePages(ktc, 2, qMin<qint64>(20, QFileInfo(ktc).size() / 4096 - 3)));
    Startup start(dd);
    const zz::DataFolderFault fault = start.zz->CheckDataFolder();
    EXPECT_EQ(fault.kind, zz::DataFolderFault::Damaged);
    EXPECT_EQ(fault.file, QStringLiteral("KTC.mdb"));
    EXPECT_TRUE(fault.detail.startsWith(ktc + QStringLiteral(": "))) << fault.detail.toStdString();
    EXPECT_TRUE(dd.log().contains("TZezozida.CheckDataFolder-Check[KTC.mdb] ERR!")) << dd.log().toStdString();

    // A missing data file is named the same way.
    zztest::DataDir other;
    ASSERT_TRUE(QFile::remove(other.file(QStringLiteral("KTK.mdb"))));
    Startup second(other);
    const zz::DataFolderFault missing = second.zz->CheckDataFolder();
    EXPECT_EQ(missing.kind, zz::DataFolderFault::Damaged);
    EXPECT_EQ(missing.file, QStringLiteral("KTK.mdb"));
}

// A folder that cannot be written is not a damaged file: the fault names the
// cause and the data stays as it was. Injected errors (the tests run as root,
// whom permissions do not stop) and, where a tmpfs can be mounted, a real
// full file system and a real read-only one.
TEST(DataFolderAtStartup, FolderThatCannotBeWrittenIsToldApartFromDamage)
{
    for (const int error : {ENOSPC, EROFS, EACCES}) {
        SCOPED_TRACE(error);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        Startup start(dd);
        zztest::InjectedFault fault("startup-probe", error);
        const zz::DataFolderFault f = start.zz->CheckDataFolder();
        EXPECT_EQ(f.kind, zz::DataFolderFault::NotWritable);
        EXPECT_EQ(f.cause, zz::causeText(error));
        EXPECT_FALSE(f.cause.isEmpty());
        EXPECT_EQ(f.detail, dd.path() + QStringLiteral("/: ") + qt_error_string(error));
        EXPECT_TRUE(dd.log().contains("TZezozida.CheckDataFolder-Write[")) << dd.log().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dd.file(QStringLiteral("KTProbe.tmp"))));
    }

    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    QTemporaryDir mnt;
    const QByteArray m = QFile::encodeName(mnt.path());
    qint64 bytes = 0;
    for (const QString& f : QDir(dd.path()).entryList(QDir::Files))
        bytes += QFileInfo(dd.file(f)).size() + 4096;
    const QByteArray size = "size=" + QByteArray::number((bytes / 4096 + 64) * 4096);
    if (::mount("tmpfs", m.constData(), "tmpfs", 0, size.constData()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected errors cover the check";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{m};
    for (const QString& f : QDir(dd.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(dd.file(f), QDir(mnt.path()).filePath(f))) << f.toStdString();
    // Full: a filler takes every free block.
    {
        QFile filler(QDir(mnt.path()).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    {
        TZezozida z(QStringLiteral("/usr/bin/zezozida"), mnt.path(), QString(), QString());
        const zz::DataFolderFault f = z.CheckDataFolder();
        EXPECT_EQ(f.kind, zz::DataFolderFault::NotWritable);
        EXPECT_EQ(f.cause, zz::causeText(ENOSPC));
    }
    ASSERT_TRUE(QFile::remove(QDir(mnt.path()).filePath(QStringLiteral("filler"))));
    ASSERT_EQ(::mount("tmpfs", m.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, size.constData()), 0);
    {
        TZezozida z(QStringLiteral("/usr/bin/zezozida"), mnt.path(), QString(), QString());
        const zz::DataFolderFault f = z.CheckDataFolder();
        EXPECT_EQ(f.kind, zz::DataFolderFault::NotWritable);
        EXPECT_EQ(f.cause, zz::causeText(EROFS));
    }
    // With room and write access again the same folder passes.
    ASSERT_EQ(::mount("tmpfs", m.constData(), "tmpfs", MS_REMOUNT, size.constData()), 0);
    TZezozida z(QStringLiteral("/usr/bin/zezozida"), mnt.path(), QString(), QString());
    EXPECT_FALSE(z.CheckDataFolder());
}
