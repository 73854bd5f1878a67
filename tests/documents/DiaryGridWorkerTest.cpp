// The grid worker: requests made while a rebuild runs are coalesced to the
// newest, every result names its generation, the last rows are the last
// request's, and stopping with a rebuild held up ends cleanly.

#include "documents/DiaryGridWorker.h"
#include "documents/GridBuilder.h"

#include "DocFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace doctest;
using zz::DiaryGridWorker;
using zz::GridRequest;

namespace {

// Holds the worker before the rebuild of one day until released.
struct Latch {
    // One mutex and one condition variable serve both waits: the worker waiting for release, and
    // the test waiting for held.
    std::mutex m;
    std::condition_variable cv;
    qint32 holdDay = 0;
    bool held = false;
    bool released = false;
    // Runs on the worker thread before each rebuild. For any day other than holdDay it returns at
    // once.
    void at(const GridRequest& r)
    {
        std::unique_lock<std::mutex> g(m);
        if (r.day != holdDay)
            return;
        // held is set and announced before this thread blocks, so waitHeld can return while the
        // worker stays stopped here.
        held = true;
        cv.notify_all();
        cv.wait(g, [this] { return released; });
    }
    void waitHeld()
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [this] { return held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> g(m);
        released = true;
        cv.notify_all();
    }
};

class DiaryGridWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con = openShippedCopy(dir);
        ASSERT_TRUE(con);
        con->executeScript(R"SQL(
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'A', 1, '2026-03-01 00:00:00', ''),
  (30, 16, 1, 1, 1, 'B', 1, '2026-03-02 00:00:00', ''),
  (30, 17, 1, 1, 1, 'C', 1, '2026-03-03 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 10, 10, 1),
  (30, 16, 1, 1, 0, '01001', 1, 20, 20, 1),
  (30, 17, 1, 1, 0, '01001', 1, 30, 30, 1);
)SQL");
    }
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
};

TEST_F(DiaryGridWorkerTest, RequestsWhileARebuildRunsCollapseToTheNewest)
{
    Latch latch;
    latch.holdDay = 15;
    DiaryGridWorker worker(*con);
    worker.beforeRebuild = [&](const GridRequest& r) { latch.at(r); };
    QSignalSpy spy(&worker, &DiaryGridWorker::Rebuilt);
    // A request gives the generation, the diary, the day and a flag. Generation 1 is stopped at
    // day 15 by the latch.
    worker.Request({1, 30, 15, false});
    latch.waitHeld();
    // Both requests arrive while generation 1 is held; only the newest, 3, should run after it.
    worker.Request({2, 30, 16, false});
    worker.Request({3, 30, 17, false});
    // The user-interface thread still reads while the worker is held.
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM D_Ry WHERE Diary = 30").toInt(), 3);
    latch.release();
    QElapsedTimer t;
    t.start();
    // Waits up to 10 s for two Rebuilt signals. spy.wait also runs the event loop, so queued
    // signals arrive.
    while (spy.count() < 2 && t.elapsed() < 10000)
        spy.wait(100);
    ASSERT_EQ(spy.count(), 2);
    // The first signal argument is the generation. The second is checked to be empty for the last
    // rebuild.
    EXPECT_EQ(spy.at(0).at(0).toULongLong(), 1u);
    EXPECT_EQ(spy.at(1).at(0).toULongLong(), 3u) << "the waiting request was replaced";
    EXPECT_TRUE(spy.at(1).at(1).toString().isEmpty());
    const auto rows = zz::GridBuilder::read(*con, 30, 17, false);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.toText(0, "Name"), "C");
    // A single grid row for diary 30 shows that day 17's rows replaced day 15's.
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_Grid_Ry_s WHERE Diary = 30").toInt(), 1);
}

TEST_F(DiaryGridWorkerTest, StoppingWithARebuildHeldUpEndsCleanly)
{
    Latch latch;
    latch.holdDay = 15;
    auto worker = std::make_unique<DiaryGridWorker>(*con);
    worker->beforeRebuild = [&](const GridRequest& r) { latch.at(r); };
    int delivered = 0;
    QObject receiver;
    QObject::connect(worker.get(), &DiaryGridWorker::Rebuilt, &receiver, [&] { ++delivered; });
    worker->Request({1, 30, 15, false});
    latch.waitHeld();
    worker->Request({2, 30, 16, false});
    // Releases the latch from another thread after 50 ms. The reset below blocks until the held
    // rebuild finishes, so without this thread it would never return.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        latch.release();
    });
    worker.reset(); // joins: the held rebuild finishes, the waiting one is dropped
    releaser.join();
    // No transaction is left open on the shared connection after the stop.
    EXPECT_FALSE(con->inTransaction());
    // Delivers any queued Rebuilt signal. The held rebuild may or may not have reported, hence at
    // most one.
    QCoreApplication::processEvents();
    EXPECT_LE(delivered, 1);
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_Grid_Ry_s WHERE Diary = 30 AND Ko = 16").toInt(), 0)
        << "the request waiting at the stop never ran";
}

} // namespace
