#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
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

// The socket address of a path; false when the path does not fit.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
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
    while (!m_requests.empty())
        closeRequest(m_requests.begin()->first);
    m_accepting.reset();
    if (m_serverFd >= 0) {
        ::close(m_serverFd);
        QFile::remove(serverName());
    }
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
    if (!m_first || m_serverFd >= 0)
        return;
    sockaddr_un address;
    const QString path = serverName();
    // Bound under a name of its own, closed to others, then put in place: a
    // socket never stands at the known name open to another user.
    const QString made = path + QStringLiteral(".") + QString::number(::getpid());
    sockaddr_un madeAddress;
    if (!socketAddress(path, address) || !socketAddress(made, madeAddress))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    ::unlink(madeAddress.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&madeAddress), sizeof madeAddress) != 0
        || ::chmod(madeAddress.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 4) != 0
        || ::rename(madeAddress.sun_path, address.sun_path) != 0) {
        ::unlink(madeAddress.sun_path);
        ::close(fd);
        return;
    }
    m_serverFd = fd;
    m_accepting = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, [this] { acceptRequests(); });
}

void SingleInstance::acceptRequests()
{
    for (;;) {
        const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Only this user's later starts are heard.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto reading = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(reading.get(), &QSocketNotifier::activated, this, [this, fd] { readRequest(fd); });
        m_requests[fd] = std::move(reading);
    }
}

void SingleInstance::readRequest(int fd)
{
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // A request is one short line; whatever else comes closes it.
    const bool raise = n > 0 && QByteArray(buffer, int(n)).contains("raise");
    QMetaObject::invokeMethod(this, [this, fd] { closeRequest(fd); }, Qt::QueuedConnection);
    if (m_requests.count(fd))
        m_requests[fd]->setEnabled(false);
    if (raise)
        emit raiseRequested();
}

void SingleInstance::closeRequest(int fd)
{
    const auto it = m_requests.find(fd);
    if (it == m_requests.end())
        return;
    m_requests.erase(it);
    ::close(fd);
}

bool SingleInstance::requestRaise(int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(serverName(), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A running program whose queue of requests is full is waited for, up to the time given.
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    static const char request[] = "raise\n";
    const bool written = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                         && ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1);
    ::close(fd);
    return written;
}

} // namespace zz
