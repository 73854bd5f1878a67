// What the program itself left in the data folder goes at the next start, by
// its own names only: the extracted copies of a restore that is not being
// settled, the old files of a settled one, the older version's scratch file.
// The pristine work copies (whose names also end in "2.mdb") and every file
// the program did not make stay, and so does everything a restore that is
// still to be settled needs.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/FileFaults.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"
#include "platform/Version.h"

#include "EditionSet.h"
#include "StartupFixture.h"
#include "StopAtStep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

using zztest::backupFileOver;
using zztest::editionFiles;

// The central object made on the folder, as the program's start makes it.
struct ProgramOn {
    explicit ProgramOn(const zztest::DataDir& dd)
        : log(std::make_unique<KTErr>(dd.path()))
    {
        KTErr::SetInstance(log.get());
        zz = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = zz.get();
    }
    ~ProgramOn()
    {
        zz::ReleaseProgram(*zz);
        Zezozida = nullptr;
        zz.reset();
        KTErr::SetInstance(nullptr);
    }
    bool prepare() { return zz::PrepareProgram(*zz).ok(); }
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> zz;
};

QStringList present(const zztest::DataDir& dd, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        if (QFileInfo::exists(dd.file(n)))
            out << n;
    return out;
}

// The marker a set carries in its Dummy rows: 0 for the shipped files (none).
QString userVersion(const QString& path)
{
    try {
        return zz::db::ConnectionFactory::openPlain(path, true)
            ->scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM Dummy;"))
            .toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TEST(LeftoversAtStartup, TheProgramsOwnLeftoversGoAndNothingElse)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    QStringList own{QStringLiteral("Temp.KBK")};
    for (const QString& f : editionFiles())
        for (const char* suffix : {"2", "2-journal", ".old", ".old-journal", ".old-wal"})
            own << f + QLatin1String(suffix);
    // A restored set stopped while it was being checked.
    ASSERT_TRUE(QDir().mkpath(dd.file(TBackupFile::CheckFolderName())));
    own << TBackupFile::CheckFolderName() + QStringLiteral("/KTC.mdb");
    // Names like the program's that it never makes, and the pristine copies.
    const QStringList foreign{QStringLiteral("KTC.mdb2.bak"), QStringLiteral("KTC.mdb.old.txt"), QStringLiteral("notes.old"),
                              QStringLiteral("mine.mdb2"),    QStringLiteral("KTTables.mdb2"),   QStringLiteral("Kaltri.mdb.old"),
                              QStringLiteral("ktc.mdb2")};
    for (const QString& n : own + foreign)
        ASSERT_TRUE(zztest::writeFile(dd.file(n), "left " + n.toUtf8()));
    const QByteArray kaltri2 = zztest::readFile(dd.file(QStringLiteral("Kaltri2.mdb")));
    const QByteArray works2 = zztest::readFile(dd.file(QStringLiteral("KTWorks2.mdb")));
    ASSERT_FALSE(kaltri2.isEmpty());
    ASSERT_FALSE(works2.isEmpty());

    ProgramOn start(dd);
    EXPECT_EQ(present(dd, own), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dd.file(TBackupFile::CheckFolderName())));
    EXPECT_EQ(present(dd, foreign), foreign);
    for (const QString& n : foreign)
        EXPECT_EQ(zztest::readFile(dd.file(n)), "left " + n.toUtf8()) << n.toStdString();
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("Kaltri2.mdb"))), kaltri2);
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("KTWorks2.mdb"))), works2);
    EXPECT_TRUE(start.prepare()) << dd.log().toStdString();
    // The pristine copies made the work files and are still as shipped.
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("Kaltri2.mdb"))), kaltri2);
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("KTWorks2.mdb"))), works2);
}

// Beside a data file that is missing, its copy may be the only data left:
// the clearing leaves it (the start-up's check names the missing file).
TEST(LeftoversAtStartup, ACopyBesideAMissingDataFileStays)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString f = editionFiles().first();
    ASSERT_TRUE(QFile::rename(dd.file(f), dd.file(f + QStringLiteral("2"))));
    ASSERT_TRUE(zztest::writeFile(dd.file(f + QStringLiteral(".old")), "old"));
    backupFileOver(dd.path()).RemoveLeftovers();
    EXPECT_TRUE(QFileInfo::exists(dd.file(f + QStringLiteral("2"))));
    EXPECT_TRUE(QFileInfo::exists(dd.file(f + QStringLiteral(".old"))));
    // The other files' leftovers go all the same.
    ASSERT_TRUE(zztest::writeFile(dd.file(editionFiles()[1] + QStringLiteral("2")), "copy"));
    backupFileOver(dd.path()).RemoveLeftovers();
    EXPECT_FALSE(QFileInfo::exists(dd.file(editionFiles()[1] + QStringLiteral("2"))));
}

// A restore stopped after two live files went aside, then a start whose
// settling fails: the journal, the extracted copies and the old files all
// stay for the next start, which completes the restore and leaves nothing.
TEST(LeftoversAtStartup, ARestoreStillToBeSettledKeepsItsFiles)
{
    zztest::DataDir source;
    ZZ_REQUIRE_SHIPPED(source);
    for (const QString& f : editionFiles())
        zz::db::ConnectionFactory::openPlain(source.file(f))->execute(QStringLiteral("INSERT INTO Dummy (ID) VALUES (77);"));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("restore.KTB"));
    ASSERT_TRUE(backupFileOver(source.path()).CreateBackUp(backup));

    zztest::DataDir dd;
    ASSERT_TRUE(dd.ok());
    ASSERT_EQ(zztest::runStoppedAtStep(3, "restore-replace",
                                       [&] {
                                           TBackupFile file = backupFileOver(dd.path());
                                           return file.ReadBackUp(backup) && file.ReplaceDataFiles();
                                       }),
              zztest::ChildEnd::Stopped);
    QStringList copies, olds;
    for (const QString& f : editionFiles())
        copies << f + QStringLiteral("2");
    olds << editionFiles()[0] + QStringLiteral(".old") << editionFiles()[1] + QStringLiteral(".old");
    ASSERT_EQ(present(dd, copies), copies);
    ASSERT_EQ(present(dd, olds), olds);
    {
        zztest::InjectedFault refused("restore-replace", EACCES);
        ProgramOn start(dd);
        EXPECT_TRUE(start.zz->CheckDataFolder());
    }
    EXPECT_TRUE(QFileInfo::exists(dd.file(TBackupFile::JournalName())));
    EXPECT_EQ(present(dd, copies), copies);
    EXPECT_EQ(present(dd, olds), olds);

    ProgramOn start(dd);
    EXPECT_TRUE(start.prepare()) << dd.log().toStdString();
    for (const QString& f : editionFiles())
        EXPECT_EQ(userVersion(dd.file(f)), QStringLiteral("77")) << f.toStdString();
    EXPECT_EQ(present(dd, copies + olds), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dd.file(TBackupFile::JournalName())));
}
