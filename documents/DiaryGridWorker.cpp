/*
 * Requests reach run through a single pending slot that m_mutex guards and m_wake signals. Stop
 * sets m_stop and joins, and the destructor calls Stop, so the thread never outlives the
 * connection.
 */
#include "documents/DiaryGridWorker.h"

#include "documents/GridBuilder.h"

namespace zz {

DiaryGridWorker::DiaryGridWorker(db::Connection& c, QObject* parent) : QThread(parent), m_conn(c) {}

DiaryGridWorker::~DiaryGridWorker()
{
    Stop();
}

void DiaryGridWorker::Request(const GridRequest& r)
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Once stopped, requests are dropped so the thread is not started again.
        if (m_stop)
            return;
        m_pending = r;
    }
    m_wake.notify_one();
    if (!isRunning())
        start();
}

void DiaryGridWorker::Stop()
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_stop = true;
        m_pending.reset();
    }
    m_wake.notify_one();
    wait();
}

void DiaryGridWorker::run()
{
    for (;;) {
        GridRequest r;
        {
            std::unique_lock<std::mutex> g(m_mutex);
            // The predicate survives spurious wakeups; m_stop is checked first, so it wins over a
            // waiting request.
            m_wake.wait(g, [this] { return m_stop || m_pending.has_value(); });
            if (m_stop)
                return;
            r = *m_pending;
            m_pending.reset();
        }
        if (beforeRebuild)
            beforeRebuild(r);
        QString error;
        try {
            if (auto failed = GridBuilder::rebuild(m_conn, r.diary, r.day, r.edited))
                error = *failed;
        } catch (const std::exception&) {
            // Any exception becomes one fixed log line, so the window still gets a result for this
            // generation.
            error = QStringLiteral("TEditDiary-GridWorksSet-ADOConnection ERR!");
        }
        emit Rebuilt(r.generation, error);
    }
}

} // namespace zz
