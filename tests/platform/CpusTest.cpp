// The CPUs the process may use: a control group's CPU limit read from its
// files, and the affinity mask a thread runs under.

#include "platform/Cpus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>

#include <thread>

namespace {

// Each case is a cpu.max text, a quota and then a period, and the whole CPUs it should give: the
// quota divided by the period, rounded up. For example, 150000/100000 = 1.5 gives 2 and
// 400000/50000 gives 8. The result is 0, meaning no limit, for "max" and for any text that is not
// exactly two fields with a positive period and a non-negative number for the quota.
TEST(Cpus, CpuMaxTextGivesWholeCpusRoundedUp)
{
    struct Case {
        const char* text;
        int cpus;
    };
    const Case cases[] = {
        {"max 100000", 0},          // no limit
        {"max 100000\n", 0},
        {"100000 100000", 1},
        {"200000 100000\n", 2},
        {"150000 100000", 2},       // a fraction rounds up
        {"50000 100000", 1},        // less than one CPU is still one
        {"1 100000", 1},
        {"400000 50000", 8},
        {" 300000\t100000 ", 3},
        {"", 0},                    // not a limit
        {"100000", 0},
        {"max", 0},
        {"abc 100000", 0},
        {"100000 0", 0},
        {"-100000 100000", 0},
        {"100000 100000 7", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zz::cpusOfCpuMax(c.text), c.cpus) << '"' << c.text << '"';
}

TEST(Cpus, QuotaAndPeriodOfTheOlderGroupsGiveWholeCpus)
{
    EXPECT_EQ(zz::cpusOfQuota(-1, 100000), 0);
    EXPECT_EQ(zz::cpusOfQuota(0, 100000), 0);
    EXPECT_EQ(zz::cpusOfQuota(250000, 100000), 3);
    EXPECT_EQ(zz::cpusOfQuota(100000, 100000), 1);
    EXPECT_EQ(zz::cpusOfQuota(10000, 100000), 1);
    EXPECT_EQ(zz::cpusOfQuota(100000, -1), 0);
}

// Builds a group mount ("sys") and a membership file ("self") inside a temporary directory that is
// removed with the fixture.
class CgroupTree : public ::testing::Test {
protected:
    void write(const QString& path, const QByteArray& text)
    {
        // The parent directories are made first because the group paths are nested. The file is
        // closed when f leaves scope, so the text is on disk before limit() reads it.
        const QString full = dir.filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    int limit()
    {
        // The mount root and the membership file are both passed in, so the whole lookup runs on
        // the fake tree.
        return zz::cgroupCpuLimit(dir.filePath("sys").toStdString(), dir.filePath("self").toStdString());
    }
    QTemporaryDir dir;
};

// The limit is the smallest one along the path from the process's group up to the root. App max
// under parent 3 gives 3. App 1.5 (rounded to 2) under parent 3 gives 2. Max at both levels gives
// 0.
TEST_F(CgroupTree, TheTightestLimitOfTheGroupAndTheGroupsAboveItCounts)
{
    write("self", "0::/user.slice/app.scope\n");
    write("sys/user.slice/app.scope/cpu.max", "max 100000\n");
    write("sys/user.slice/cpu.max", "300000 100000\n");
    EXPECT_EQ(limit(), 3);
    write("sys/user.slice/app.scope/cpu.max", "150000 100000\n");
    EXPECT_EQ(limit(), 2);
    write("sys/user.slice/app.scope/cpu.max", "max 100000\n");
    write("sys/user.slice/cpu.max", "max 100000\n");
    EXPECT_EQ(limit(), 0);
}

TEST_F(CgroupTree, AGroupOfAnotherNamespaceReadsTheRootsOwnLimit)
{
    // In a container the group named may not exist under the mount, whose
    // own files are the container's.
    write("self", "0::/../../docker/abc\n");
    // Only the mount root has a cpu.max, so the 2 can only come from the root's own file.
    write("sys/cpu.max", "200000 100000\n");
    EXPECT_EQ(limit(), 2);
}

TEST_F(CgroupTree, TheOlderCpuGroupIsReadWhenTheProcessIsInOne)
{
    // In the older layout a line names its controller list ("cpu,cpuacct"), and that list is the
    // directory under the mount. The memory line must be passed over.
    write("self", "5:memory:/x\n4:cpu,cpuacct:/x\n0::/\n");
    write("sys/cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n");
    write("sys/cpu,cpuacct/x/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(limit(), 3);
    // A quota of -1 means no limit, so the same group now gives 0.
    write("sys/cpu,cpuacct/x/cpu.cfs_quota_us", "-1\n");
    EXPECT_EQ(limit(), 0);
}

TEST_F(CgroupTree, NoFilesNoLimit)
{
    // With no membership file at all there is no limit. A group named in the file but with no
    // files under the mount gives no limit either.
    EXPECT_EQ(limit(), 0);
    write("self", "0::/a\n");
    EXPECT_EQ(limit(), 0);
}

TEST(Cpus, AThreadPinnedToOneCpuSeesOne)
{
    // affinityCpus should count exactly the CPUs in the calling thread's mask, as CPU_COUNT does.
    const int all = zz::affinityCpus();
    ASSERT_GE(all, 1);
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(CPU_COUNT(&mine), all);
    int first = 0;
    // Finds the lowest CPU this thread may use. The loop ends because the mask holds at least one
    // CPU.
    while (!CPU_ISSET(first, &mine))
        ++first;
    // seen stays -1 if the pin fails, so the check below fails instead of passing by default.
    int seen = -1;
    // sched_setaffinity with pid 0 pins only the calling thread, here the new one, so the test's
    // own mask is left alone.
    std::thread t([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            seen = zz::affinityCpus();
    });
    t.join();
    EXPECT_EQ(seen, 1);
    // The thread's pin stayed with it.
    EXPECT_EQ(zz::affinityCpus(), all);
}

} // namespace
