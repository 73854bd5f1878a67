// One running program per user: the second start finds the lock, asks the
// first to come forward, and a lock left behind by an ended program is taken over.

#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartFindsTheFirstAndAsksItToComeForward)
{
    QTemporaryDir dir;
    auto first = std::make_unique<zz::SingleInstance>(QStringLiteral("Zezozida2015"), dir.path());
    ASSERT_EQ(first->acquire(), zz::SingleInstance::Result::First);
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
