// The built program itself on a real X server, as a user starts it: its main
// window comes up on a fresh copy of the shipped data, and a second start on
// the same machine is told that one runs (a key on its message) and ends,
// leaving the data folder to the first. Runs in ui_on_x_bare and
// ui_on_x_openbox; elsewhere skipped.

#include "StartupFixture.h"
#include "ui/onx/XUser.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The first shown window the test accepts, waiting up to 60 s; 0 when none came.
unsigned long awaitWindow(const zztest::XUser& x, const std::function<bool(unsigned long)>& wanted)
{
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        for (unsigned long w : x.stacking())
            if (wanted(w))
                return w;
        QTest::qWait(50);
    }
    return 0;
}

void stop(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
    }
}

} // namespace

TEST(ProgramOnX, TheMainWindowComesUpAndASecondStartIsToldOneRuns)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: ctest -R ui_on_x";
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not generated";
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    // The data folder and settings of the fixture; a runtime folder (the
    // single-instance lock and socket) of the test's own.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(ZZ_PROGRAM_FILE), {});
    const unsigned long mainWindow = awaitWindow(x, [&](unsigned long w) {
        return x.title(w).startsWith(QLatin1String("Zezozida2015")) && x.size(w).width() >= 1000;
    });
    if (!mainWindow) {
        stop(first);
        FAIL() << "no main window; the log:\n" << dd.log().toStdString() << first.readAllStandardError().toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    // Its whole frame, title bar included, on the screen once it stands still.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect shown, last;
    int still = 0;
    for (int look = 0; look < 200 && still < 20; ++look) {
        QTest::qWait(50);
        shown = x.frame(mainWindow);
        const bool framed = !x.windowManager() || shown.size() != x.size(mainWindow);
        still = framed && shown == last ? still + 1 : 0;
        last = shown;
    }
    EXPECT_TRUE(screen.contains(shown)) << "the main window's frame at " << shown.x() << "," << shown.y() << " "
                                        << shown.width() << "x" << shown.height();
    const QByteArray started = dd.log();
    EXPECT_EQ(started.count("Start"), 1) << started.toStdString();
    EXPECT_FALSE(started.contains("Exception")) << started.toStdString();
    EXPECT_FALSE(started.contains("ERR!")) << started.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZZ_PROGRAM_FILE), {});
    const unsigned long box = awaitWindow(x, [&](unsigned long w) { return x.title(w) == QLatin1String("Zezozida"); });
    ASSERT_NE(box, 0UL) << "the second start showed no message";
    QDeadlineTimer focused(10000);
    while (x.activeWindow() != box && !focused.hasExpired())
        QTest::qWait(50);
    EXPECT_EQ(x.activeWindow(), box);
    x.key("Return");
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // It neither logged nor started anything on the folder.
    EXPECT_EQ(dd.log(), started);
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}
