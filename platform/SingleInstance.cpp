#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {

enum class FolderLock { Taken, Held, Unavailable };

// An advisory lock on the file, on a descriptor closed on exec (a viewer the
// program starts must not inherit it) that the system releases when the
// process ends, by a kill too: no lock is ever left stale.
FolderLock lockFolder(const QString& path, int& fd)
{
    const QByteArray p = QFile::encodeName(path);
    fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0)
        ::fchmod(fd, 0644); // readable whatever the umask: others must be able to test the lock
    else
        fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // a folder this user only reads
    if (fd < 0)
        return FolderLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return FolderLock::Taken;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? FolderLock::Held : FolderLock::Unavailable;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& runtimeDir, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_dir(runtimeDir)
{
    if (m_dir.isEmpty())
        m_dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_dir.isEmpty())
        m_dir = QDir::tempPath();
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString SingleInstance::lockPath() const
{
    return QDir(m_dir).filePath(m_name + QStringLiteral(".lock"));
}

QString SingleInstance::folderLockPath(const QString& dataDir) const
{
    return QDir(dataDir).filePath(m_name + QStringLiteral(".folder.lock"));
}

QString SingleInstance::serverName() const
{
    // A full path keeps the socket per user (the runtime directory is private).
    return QDir(m_dir).filePath(m_name);
}

SingleInstance::Result SingleInstance::acquire(const QString& dataDir)
{
    QDir().mkpath(m_dir);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a process that no longer runs is taken over.
    m_lock->setStaleLockTime(0);
    Result result = Result::First;
    if (!m_lock->tryLock(0)) {
        const auto error = m_lock->error();
        m_lock.reset();
        if (error == QLockFile::LockFailedError)
            return Result::AlreadyRunning;
        result = Result::NoLock;
    }
    if (!dataDir.isEmpty() && QFileInfo(dataDir).isDir()
        && lockFolder(folderLockPath(dataDir), m_folderFd) == FolderLock::Held) {
        m_lock.reset();
        return Result::AlreadyRunning;
    }
    m_first = result == Result::First;
    return result;
}

void SingleInstance::listen()
{
    if (!m_first || m_server)
        return;
    m_server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(serverName());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(serverName())) {
        connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().contains("raise"))
                        emit raiseRequested();
                    s->disconnectFromServer();
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
}

bool SingleInstance::requestRaise(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("raise\n");
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

} // namespace zz
