// A backup killed while it writes leaves its scratch file beside the target
// ("<name>.KTB.XXXXXX"): it is gone after the next start, and after the next
// backup, however young it is. Files that match that name only loosely (or
// are no plain file) are left alone.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "platform/Version.h"

#include "StartupFixture.h"
#include "StopAtStep.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TBackupFile backupOf(const zztest::DataDir& dd)
{
    return TBackupFile(dd.path(), QString::fromLatin1(zz::kEditionCode), zz::kVersionMajor, zz::kVersionMinor,
                       zz::kVersionRelease, TZezozida::EditionFiles(QString::fromLatin1(zz::kEditionCode)));
}

QStringList scratchFiles(const QString& dir)
{
    QStringList out;
    for (const QString& n : QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (zz::DataFolder::isBackupScratchName(n) && zz::DataFolder::kindOf(QDir(dir).filePath(n)) == zz::DataFolder::Kind::File)
            out << n;
    return out;
}

} // namespace

TEST(BackupScratch, AKilledBackupsScratchFileGoesAtTheNextStartOrBackupAndNothingElse)
{
    const struct {
        const char* next;
        std::function<void(const zztest::DataDir&, const QString& target)> run;
    } cases[] = {
        {"start", [](const zztest::DataDir& dd, const QString&) {
             TZezozida next(QStringLiteral("/usr/bin/zezozida"), dd.path(), QStringLiteral("/usr/bin"), QString());
         }},
        {"backup", [](const zztest::DataDir& dd, const QString& target) {
             EXPECT_TRUE(backupOf(dd).CreateBackUp(QFileInfo(target).absolutePath() + QStringLiteral("/other.KTB")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("weekly.KTB"));
        // Loose matches, another program's file of the exact shape, and
        // entries of another kind: all stay as they are.
        const QStringList loose{QStringLiteral("weekly.KTB.abc12"), QStringLiteral("weekly.KTB.abc1234"),
                                QStringLiteral("weekly.ktb.abcdef"), QStringLiteral("weekly.KTB.abcdef.txt"),
                                QStringLiteral("weekly.KTB-abcdef"), QStringLiteral("weekly.KTB.abc_ef")};
        for (const QString& n : loose)
            ASSERT_TRUE(zztest::writeFile(out.filePath(n), "kept " + n.toUtf8()));
        ASSERT_TRUE(zztest::writeFile(out.filePath(QStringLiteral("kept.bin")), "link target"));
        ASSERT_EQ(::symlink("kept.bin", QFile::encodeName(out.filePath(QStringLiteral("weekly.KTB.Linked"))).constData()), 0);
        ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("weekly.KTB.Folder/inner"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(out.filePath(QStringLiteral("weekly.KTB.Piped0"))).constData(), 0600), 0);

        // Killed in its third block.
        ASSERT_EQ(zztest::runStoppedAtStep(3, "backup-write", [&] { return bool(backupOf(dd).CreateBackUp(target)); }),
                  zztest::ChildEnd::Stopped);
        ASSERT_EQ(scratchFiles(out.path()).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(target));

        c.run(dd, target);
        EXPECT_EQ(scratchFiles(out.path()), QStringList());
        for (const QString& n : loose)
            EXPECT_EQ(zztest::readFile(out.filePath(n)), "kept " + n.toUtf8()) << n.toStdString();
        EXPECT_EQ(zztest::readFile(out.filePath(QStringLiteral("kept.bin"))), "link target");
        EXPECT_EQ(zz::DataFolder::kindOf(out.filePath(QStringLiteral("weekly.KTB.Linked"))), zz::DataFolder::Kind::Link);
        EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("weekly.KTB.Folder/inner"))));
        EXPECT_EQ(zz::DataFolder::kindOf(out.filePath(QStringLiteral("weekly.KTB.Piped0"))), zz::DataFolder::Kind::Fifo);
        // Nothing is left in the data folder either.
        EXPECT_FALSE(QFileInfo::exists(dd.file(zz::DataFolder::backupScratchRecordName())));
    }
}
