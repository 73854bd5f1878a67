#pragma once
// The diary window's background grid builder: one thread that takes value
// requests made on the user-interface thread and rebuilds the grid rows of
// one day after the other. A newer request replaces one still waiting; every
// result carries its request's generation, and the window takes only the
// result of its latest request. It works on the program's connection only
// inside the layer's transaction lock (GridBuilder), never holding a document.
//
// The owner joins it (stop, or the destructor) before the connection goes
// and before backup, restore or compaction; it must not hold a transaction
// itself while it joins.

#include <QString>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace zz::db {
class Connection;
}

namespace zz {

struct GridRequest {
    quint64 generation = 0;
    qint32 diary = 0;
    qint32 day = 0;
    bool edited = false;
};

class DiaryGridWorker : public QThread {
    Q_OBJECT
public:
    explicit DiaryGridWorker(db::Connection& c, QObject* parent = nullptr);
    ~DiaryGridWorker() override;

    // Queues a rebuild (replacing one not yet started) and starts the thread
    // when it is not running.
    void Request(const GridRequest& r);
    // Drops a waiting request, lets the running rebuild end and joins.
    void Stop();

    // Runs on the worker thread before each rebuild (tests hold it there).
    std::function<void(const GridRequest&)> beforeRebuild;

signals:
    // From the worker thread; connected receivers get it queued. error is the
    // log line of a failed rebuild, empty on success.
    void Rebuilt(quint64 generation, QString error);

protected:
    void run() override;

private:
    db::Connection& m_conn;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<GridRequest> m_pending;
    bool m_stop = false;
};

} // namespace zz
