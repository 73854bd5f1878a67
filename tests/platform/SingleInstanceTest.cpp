// One running program per user and data folder: the second start finds the
// lock, asks the first to come forward, and a lock left behind by an ended
// program is taken over; a program on the same data folder from another
// runtime directory is refused.

#include "platform/SingleInstance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartFindsTheFirstAndAsksItToComeForward)
{
    QTemporaryDir dir;
    auto first = std::make_unique<zz::SingleInstance>(QStringLiteral("Zezozida2015"), dir.path());
    ASSERT_EQ(first->acquire(), zz::SingleInstance::Result::First);
    first->listen();
    // Only its user may reach the socket.
    struct stat socketFile{};
    ASSERT_EQ(::stat(QFile::encodeName(first->serverName()).constData(), &socketFile), 0);
    EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    EXPECT_EQ(socketFile.st_mode & 0777, 0600u);
    QSignalSpy raised(first.get(), &zz::SingleInstance::raiseRequested);

    zz::SingleInstance second(QStringLiteral("Zezozida2015"), dir.path());
    EXPECT_EQ(second.acquire(), zz::SingleInstance::Result::AlreadyRunning);
    EXPECT_TRUE(second.requestRaise());
    EXPECT_TRUE(raised.wait(3000) || raised.count() == 1);
    EXPECT_EQ(raised.count(), 1);

    // Once the first has ended, the next start runs.
    first.reset();
    zz::SingleInstance third(QStringLiteral("Zezozida2015"), dir.path());
    EXPECT_EQ(third.acquire(), zz::SingleInstance::Result::First);
}

TEST(SingleInstance, NoRunningProgramToRaise)
{
    QTemporaryDir dir;
    zz::SingleInstance lone(QStringLiteral("Zezozida2015"), dir.path());
    EXPECT_FALSE(lone.requestRaise(200));
}

namespace {

// Every file of the folder with its size, time and bytes.
QStringList folderState(const QString& dir)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        out << fi.fileName() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
                + QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                + QString::fromLatin1(f.readAll().toHex());
    }
    return out;
}

// The probe's lines up to the last one it writes before it waits (or ends).
QStringList probeLines(QProcess& p)
{
    QStringList lines;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        while (p.canReadLine()) {
            lines << QString::fromLatin1(p.readLine()).trimmed();
            if (lines.last().endsWith(QLatin1String("holding")) || lines.first() != QLatin1String("First"))
                return lines;
        }
        if (!p.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    return lines;
}

} // namespace

// A program started from another runtime directory (another session or user)
// on the same data folder is refused and changes nothing there; once the
// first is killed, even with a program it started still running, the next
// start runs.
TEST(SingleInstance, SecondProgramOnTheSameDataFolderIsRefusedWhateverItsRuntimeDirectory)
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    QFile kept(QDir(data).filePath(QStringLiteral("KTC.mdb")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("the user's data");
    kept.close();
    const QString probe = QStringLiteral(ZZ_INSTANCE_PROBE);

    QProcess first;
    first.start(probe, {tmp.filePath(QStringLiteral("run1")), data, QStringLiteral("/bin/sleep")});
    const QStringList started = probeLines(first);
    ASSERT_EQ(started.size(), 3) << started.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(started[0], QStringLiteral("First"));
    ASSERT_TRUE(started[1].startsWith(QStringLiteral("child ")));
    EXPECT_EQ(started[2], QStringLiteral("holding"));
    const pid_t viewer = pid_t(started[1].mid(6).toLongLong());
    const QStringList before = folderState(data);

    QProcess second;
    second.start(probe, {tmp.filePath(QStringLiteral("run2")), data});
    ASSERT_TRUE(second.waitForFinished(10000));
    // From another runtime directory there is no way to ask the first to come forward.
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("AlreadyRunning\nraise not delivered"));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(folderState(data), before);
    // It keeps nothing of its own either: its runtime directory holds no lock.
    EXPECT_FALSE(QFileInfo::exists(QDir(tmp.filePath(QStringLiteral("run2"))).filePath(QStringLiteral("Zezozida2015.lock"))));
    {
        zz::SingleInstance third(QStringLiteral("Zezozida2015"), tmp.filePath(QStringLiteral("run3")));
        EXPECT_EQ(third.acquire(data), zz::SingleInstance::Result::AlreadyRunning);
        EXPECT_FALSE(third.holdsFolder());
    }

    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(::kill(viewer, 0), 0) << "the program the first one started still runs";
    {
        zz::SingleInstance next(QStringLiteral("Zezozida2015"), tmp.filePath(QStringLiteral("run3")));
        EXPECT_EQ(next.acquire(data), zz::SingleInstance::Result::First);
        EXPECT_TRUE(next.holdsFolder());
    }
    ::kill(viewer, SIGKILL);
    EXPECT_EQ(QDir(data).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(),
              "KTC.mdb Zezozida2015.folder.lock");
}

// Two programs of one user, each taking the locks before its application
// object as the program does: the second is refused however its folder is
// named, and its request reaches the first once that one listens.
TEST(SingleInstance, SecondProgramOfTheSameUserIsRefusedAndBringsTheFirstForward)
{
    QTemporaryDir tmp;
    const QString run = tmp.filePath(QStringLiteral("run"));
    const QString one = tmp.filePath(QStringLiteral("one")), two = tmp.filePath(QStringLiteral("two"));
    ASSERT_TRUE(QDir().mkpath(one) && QDir().mkpath(two));
    const QString probe = QStringLiteral(ZZ_INSTANCE_PROBE);

    QProcess first;
    first.start(probe, {run, one});
    const QStringList started = probeLines(first);
    ASSERT_EQ(started, (QStringList{QStringLiteral("First"), QStringLiteral("holding")}));

    QProcess second;
    second.start(probe, {run, two});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("AlreadyRunning\nraise delivered"));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(two).filePath(QStringLiteral("Zezozida2015.folder.lock"))))
        << "the refused start touched its folder";
    QDeadlineTimer deadline(5000);
    while (!first.canReadLine() && first.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    EXPECT_EQ(QString::fromLatin1(first.readLine()).trimmed(), QStringLiteral("raised"));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
}

// A data folder that does not exist yet is neither made nor locked: the
// program starts and its own start-up reports the folder.
TEST(SingleInstance, MissingDataFolderIsNotMade)
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("not installed"));
    zz::SingleInstance lone(QStringLiteral("Zezozida2015"), tmp.filePath(QStringLiteral("run")));
    EXPECT_EQ(lone.acquire(data), zz::SingleInstance::Result::First);
    EXPECT_FALSE(lone.holdsFolder());
    EXPECT_FALSE(QFileInfo::exists(data));
}
