// Writing a file durably (zz::DurableFile): a failure at each step returns
// the system's error and names the step; before the rename the target keeps
// its old bytes, after it the new ones; the scratch file never stays.

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/Files.h"
#include "common/StopAtStep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Hidden and system files are listed too, so a leftover dot-named scratch file would still make
// the comparison fail.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(DurableFile, EachFailedStepIsNamedWithItsErrorAndTheTargetIsOldOrWhollyNew)
{
    // Commit makes three seam calls in order: sync, rename, folder sync. A failed folder sync
    // comes after the rename, so the target is already new.
    const struct {
        int failAt; // the seam's call that fails (0: none)
        zz::DurableFile::Step step;
        bool replaced;
    } cases[] = {
        {0, zz::DurableFile::None, true},
        {1, zz::DurableFile::Sync, false},
        {2, zz::DurableFile::Rename, false},
        {3, zz::DurableFile::SyncFolder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.dat"));
        ASSERT_TRUE(zztest::writeFile(target, "old"));
        int error = 0;
        QString scratch;
        {
            // The last argument names the fault seam that InjectedFault hooks below. The test
            // expects the X's of the template to be replaced in the real scratch name.
            zz::DurableFile out(target, target + QStringLiteral(".XXXXXX"), "test-durable");
            ASSERT_EQ(out.open(), 0);
            scratch = out.scratchPath();
            EXPECT_NE(scratch, target + QStringLiteral(".XXXXXX"));
            ASSERT_EQ(out.file().write("new bytes"), 9);
            // The fault is armed only after the write, so only commit's calls are counted. With
            // failAt 0, call 99 is never reached, and all three calls are seen.
            zztest::InjectedFault fault("test-durable", EIO, c.failAt ? c.failAt : 99);
            error = out.commit();
            EXPECT_EQ(out.failedStep(), c.step);
            EXPECT_EQ(fault.calls(), c.failAt ? c.failAt : 3);
        }
        EXPECT_EQ(error, c.failAt ? EIO : 0);
        EXPECT_EQ(zztest::readFile(target), c.replaced ? QByteArray("new bytes") : QByteArray("old"));
        // Once out is destroyed, only the target is left in every case, including failures before
        // the rename.
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("t.dat")});
    }
}

TEST(DurableFile, AWholeFileIsWrittenOverItsScratchNameAndAnOpenFailureIsReturned)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("stamp"));
    // A scratch file at the target's ".tmp" name, as left by an interrupted run; afterwards only
    // the target remains.
    ASSERT_TRUE(zztest::writeFile(target + QStringLiteral(".tmp"), "left by a stop"));
    // Step starts as Open so that success is shown to reset it to None.
    zz::DurableFile::Step step = zz::DurableFile::Open;
    EXPECT_EQ(zz::writeFileDurably(target, "whole", &step), 0);
    EXPECT_EQ(step, zz::DurableFile::None);
    EXPECT_EQ(zztest::readFile(target), QByteArray("whole"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("stamp")});

    // The parent folder does not exist, so opening the scratch file fails with ENOENT and the step
    // reports Open.
    const QString nowhere = dir.filePath(QStringLiteral("missing/stamp"));
    EXPECT_EQ(zz::writeFileDurably(nowhere, "whole", &step), ENOENT);
    EXPECT_EQ(step, zz::DurableFile::Open);
}
