#pragma once
// One running program per user and per data folder: a lock file in the
// runtime directory named after the mutex "Zezozida2015", a local socket of
// the same name through which a second start asks the first to bring its main
// window forward, and an advisory lock on a file of that name in the data
// folder, so that a program started from another runtime directory (another
// session, another user) on the same folder is refused as well.
//
// The socket is the system's own (a Unix stream socket, only the user may
// connect, and a request from another user is not heard): the program loads
// no network library for it.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

namespace zz {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Result { First, AlreadyRunning, NoLock };

    // runtimeDir: where the lock and the socket live (default: the user's
    // runtime directory).
    explicit SingleInstance(const QString& name = QStringLiteral("Zezozida2015"),
                            const QString& runtimeDir = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the locks, the data folder's too when dataDir is given; nothing
    // in that folder but its lock file is touched; needs no application
    // object. First: this process runs and holds the folder until this object
    // goes; AlreadyRunning: another one holds either lock, and this one holds
    // none; NoLock: the runtime lock could not be created for another reason
    // and the program starts without it. A folder whose lock file cannot be
    // opened (a folder not yet installed, one the user may not read) is
    // started without its lock: the start-up's own check reports that folder.
    Result acquire(const QString& dataDir = QString());
    // After a First acquire, with the application object made: answers the
    // raise requests of later starts (raiseRequested).
    void listen();
    // Asks the running program to bring its main window forward; true when
    // the request was delivered.
    bool requestRaise(int timeoutMs = 2000);

    QString lockPath() const;
    QString serverName() const;
    // The lock file in the data folder; it holds nothing and stays there (a
    // lock is the open file's, and ends with the process however it ends).
    QString folderLockPath(const QString& dataDir) const;
    // Whether this object holds the data folder.
    bool holdsFolder() const { return m_folderFd >= 0; }

signals:
    void raiseRequested();

private:
    QString m_name;
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    void acceptRequests();
    void readRequest(int fd);
    void closeRequest(int fd);

    int m_serverFd = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_requests; // by descriptor
    int m_folderFd = -1;
    bool m_first = false;
};

} // namespace zz
