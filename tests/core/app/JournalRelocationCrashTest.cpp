// A transaction over several data files stopped after its data was written
// and before its super-journal went (the folder then holds a journal per
// file naming the super-journal by its old path), then the data folder moved
// to a shorter and to a longer path: the next start relocates the journals
// and SQLite rolls every file back. That start, stopped before each state of
// its disk steps (each relocated file's sync, rename and folder sync, each
// rollback step), leaves a folder whose following start finds every file
// old or every file new, never some of each.

#include "core/messages/FileFaults.h"

#include "CrashHarness.h"
#include "FolderMove.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

namespace {

using zztest::ProgramStartup;

// One transaction over three data files.
const char* const kWrite = "BEGIN;"
                           "UPDATE Zmst SET Name = Name || '*';"
                           "INSERT INTO Ry_Lib (Code, Name) VALUES (9001, 'relocated');"
                           "UPDATE Meal SET Name = Name || '*';"
                           "COMMIT;";

// The program started under the folder's old name writes kWrite, stopped
// before disk step k (0: to its end).
bool writeUnderOldName(zztest::DataDir& dd, zztest::FolderMove& move, long k)
{
    move.useOldName();
    ProgramStartup p(dd);
    if (!p.ok())
        return false;
    zztest::stopAtDiskStep(k);
    p.con().executeScript(QString::fromLatin1(kWrite));
    return true;
}

QString state(zz::db::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT (SELECT count(*) || '/' || sum(length(Name)) FROM Zmst) || '/' || "
                                   "(SELECT count(*) FROM Ry_Lib) || '/' || (SELECT group_concat(Name) FROM Meal)"))
        .toString();
}

class JournalRelocation : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        ASSERT_TRUE(move.ok());
        zztest::installDiskSteps();
    }

    zztest::DataDir dd;
    zztest::FolderMove move{dd, QFileInfo(dd.path()).absolutePath() + QLatin1Char('/') + QLatin1String(GetParam())};
};

} // namespace

TEST_P(JournalRelocation, AStartStoppedAnywhereInItLeavesEveryFileOldOrEveryFileNew)
{
    QString before, after;
    {
        ProgramStartup p(dd);
        ASSERT_TRUE(p.ok()) << dd.log().toStdString();
        before = state(p.con());
    }
    const auto saved = zztest::saveFolder(dd);
    // The write under the folder's old name: once to its end (the new
    // state), once stopped before its super-journal goes.
    const auto underOldName = [&](long k, std::string* kinds, std::string* roles) {
        EXPECT_TRUE(zztest::restoreFolder(dd, saved));
        EXPECT_TRUE(move.toOldName());
        const auto work = [&] { return writeUnderOldName(dd, move, k); };
        if (!kinds)
            return zztest::runInChild(work);
        bool finished = false;
        *kinds = zztest::countDiskSteps(work, &finished, roles);
        return finished ? zztest::ChildEnd::Finished : zztest::ChildEnd::Failed;
    };
    std::string kinds, roles;
    ASSERT_EQ(underOldName(0, &kinds, &roles), zztest::ChildEnd::Finished);
    {
        EXPECT_TRUE(move.move());
        ProgramStartup p(dd);
        ASSERT_TRUE(p.ok()) << dd.log().toStdString();
        after = state(p.con());
    }
    ASSERT_NE(before, after);
    // The super-journal's deletion commits the transaction: stop before it.
    long superGoes = 0;
    for (size_t i = 0; i < kinds.size() && i < roles.size() && !superGoes; ++i)
        if (kinds[i] == 'd' && roles[i] == 'u')
            superGoes = long(i) + 1;
    ASSERT_GT(superGoes, 0) << kinds;
    ASSERT_EQ(underOldName(superGoes, nullptr, nullptr), zztest::ChildEnd::Stopped);
    ASSERT_TRUE(move.superJournalLeft());
    ASSERT_TRUE(move.move());
    int journals = 0;
    for (const QString& j : QDir(dd.path()).entryList({QStringLiteral("*-journal")}, QDir::Files))
        journals += j.endsWith(QLatin1String(".mdb-journal"));
    ASSERT_GE(journals, 3);

    zztest::CrashHarness harness(dd);
    harness.takeState();
    const zztest::CrashHarness::Result r = harness.runStart([&](ProgramStartup& p, bool) {
        const QString found = state(p.con());
        EXPECT_TRUE(found == before || found == after) << found.toStdString();
        return found == before ? QStringLiteral("old") : found == after ? QStringLiteral("new") : QString();
    });
    zztest::CrashHarness::record(r);
    // The relocation's own steps were among the stops: a sync, a rename and
    // a folder sync per relocated file.
    EXPECT_GE(r.stops, 6);
    EXPECT_EQ(r.phases, std::set<QString>{QStringLiteral("old")});
}

// The folder moved onto a small file system (a stick, say) whose free space
// is below the largest journal: the relocation cannot rewrite that journal.
// The start then finds every file old, or refuses to start naming the full
// disk with every file of the folder as it was; never some files rolled back
// and the rest taken as committed.
TEST(JournalRelocationOnAFullDisk, LeavesEveryFileOldOrRefusesTheStartTouchingNothing)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    zztest::FolderMove move(dd);
    ASSERT_TRUE(move.ok());
    zztest::installDiskSteps();
    QString before;
    {
        ProgramStartup p(dd);
        ASSERT_TRUE(p.ok()) << dd.log().toStdString();
        before = state(p.con());
    }
    // The transaction stopped before its super-journal goes, under the old name.
    std::string kinds, roles;
    ASSERT_TRUE(move.toOldName());
    const auto write = [&](long k) { return writeUnderOldName(dd, move, k); };
    const auto saved = [&] {
        const QString old = QDir(dd.path()).absolutePath() + QStringLiteral("-before-move");
        std::map<QString, QByteArray> m;
        for (const QString& f : QDir(old).entryList(QDir::Files))
            m[f] = zztest::readFile(QDir(old).filePath(f));
        return m;
    };
    const auto clean = saved();
    bool finished = false;
    kinds = zztest::countDiskSteps([&] { return write(0); }, &finished, &roles);
    ASSERT_TRUE(finished);
    long superGoes = 0;
    for (size_t i = 0; i < kinds.size() && i < roles.size() && !superGoes; ++i)
        if (kinds[i] == 'd' && roles[i] == 'u')
            superGoes = long(i) + 1;
    ASSERT_GT(superGoes, 0) << kinds;
    const QString old = QDir(dd.path()).absolutePath() + QStringLiteral("-before-move");
    for (const auto& [name, bytes] : clean)
        ASSERT_TRUE(zztest::writeFile(QDir(old).filePath(name), bytes));
    ASSERT_EQ(zztest::runInChild([&] { return write(superGoes); }), zztest::ChildEnd::Stopped);
    ASSERT_TRUE(move.superJournalLeft());
    const std::map<QString, QByteArray> left = saved();
    qint64 total = 0, largest = 0;
    for (const auto& [name, bytes] : left) {
        total += bytes.size();
        if (name.endsWith(QLatin1String("-journal")))
            largest = std::max<qint64>(largest, bytes.size());
    }
    ASSERT_GT(largest, 16 * 1024);

    // The move: onto a file system of its own, just large enough.
    ASSERT_TRUE(QDir().mkpath(dd.path()));
    const QByteArray at = QFile::encodeName(dd.path());
    const QByteArray size = "size=" + QByteArray::number(total + largest + (1 << 20));
    if (::mount("tmpfs", at.constData(), "tmpfs", 0, size.constData()) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno) << ")";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{at};
    for (const auto& [name, bytes] : left)
        ASSERT_TRUE(zztest::writeFile(dd.file(name), bytes));
    QDir(old).removeRecursively();
    // Free space below the largest journal, enough for the start's probe.
    {
        struct statvfs vfs;
        ASSERT_EQ(::statvfs(at.constData(), &vfs), 0);
        const qint64 fill = qint64(vfs.f_bavail) * qint64(vfs.f_frsize) - largest / 2;
        ASSERT_GT(fill, 0);
        ASSERT_TRUE(zztest::writeFile(dd.file(QStringLiteral("zz-filler.bin")), QByteArray(fill, 'f')));
        ASSERT_EQ(::statvfs(at.constData(), &vfs), 0);
        ASSERT_LT(qint64(vfs.f_bavail) * qint64(vfs.f_frsize), largest);
    }
    const std::map<QString, QByteArray> atStart = zztest::saveFolder(dd);

    ProgramStartup p(dd);
    if (p.fault) {
        EXPECT_EQ(p.fault.kind, zz::DataFolderFault::NotWritable);
        EXPECT_EQ(p.fault.cause, zz::causeText(ENOSPC));
        EXPECT_TRUE(p.fault.detail.contains(QStringLiteral("-journal")) || p.fault.detail.contains(QStringLiteral("-mj")))
            << p.fault.detail.toStdString();
        std::map<QString, QByteArray> now = zztest::saveFolder(dd);
        now.erase(QStringLiteral("KTErrLog.txt"));
        std::map<QString, QByteArray> then = atStart;
        then.erase(QStringLiteral("KTErrLog.txt"));
        EXPECT_TRUE(now == then);
        EXPECT_TRUE(dd.log().contains("CheckDataFolder-Journal[")) << dd.log().toStdString();
    } else {
        ASSERT_TRUE(p.ok()) << dd.log().toStdString();
        EXPECT_EQ(state(p.con()), before);
    }
}

// The folder's old name longer than its new one, and shorter.
INSTANTIATE_TEST_SUITE_P(Moves, JournalRelocation,
                         ::testing::Values("data-in-a-folder-with-a-much-longer-name", "d"),
                         [](const auto& param) { return std::string(param.index == 0 ? "ToAShorterPath" : "ToALongerPath"); });
