/*
 * Appends lines to the error log. The constructor fixes the path and writes the Start line. The
 * destructor writes End and clears the global instance only if it still points at this object.
 * Write encodes the line, adds CR LF and, under a per-object mutex, passes the bytes to
 * appendToExisting, which opens the file anew on every call. KTErr_Write goes through the atomic
 * instance, so callers when no log is installed simply get false.
 */
#include "core/messages/KTErr.h"

#include "core/Common.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QFile>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<KTErr*> g_instance{nullptr};

// Opens the existing file only (no O_CREAT), locks it against other writers,
// appends the bytes in full and closes it.
bool appendToExisting(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // Without O_CREAT a missing file fails here. O_NOFOLLOW refuses a symbolic link as the
        // final name, O_NONBLOCK keeps the open from waiting on a FIFO, and EINTR is retried.
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st;
    // fstat checks the object actually opened, so a folder or device under the name is closed
    // unwritten.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    int rc;
    do {
        // This waits for a lock held by another process; if flock fails for any reason other than
        // EINTR, nothing is written but the descriptor is still closed.
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        ok = false;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // write may take only part of the bytes; p and left advance by what was written until all of
    // it is out, or a non-EINTR error stops the loop.
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    ::close(fd); // also releases the lock
    return ok;
}

} // namespace

KTErr::KTErr(const QString& dataDir)
{
    QString dir = dataDir;
    // The slash is added only when missing; an empty dataDir leaves just the bare file name,
    // relative to the current directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_path = dir + LogFileName();
    // m_started is false when the file is missing or refused the first line.
    m_started = Write(QStringLiteral("Start") + Stamp());
}

KTErr::~KTErr()
{
    Write(QStringLiteral("End") + Stamp());
    KTErr* self = this;
    // The compare-exchange clears the global only when it equals this object, so destroying a log
    // other than the installed one leaves the installed pointer alone.
    g_instance.compare_exchange_strong(self, nullptr);
}

bool KTErr::Write(const QString& line)
{
    QByteArray bytes = EncodeLogLine(line);
    bytes.append("\r\n", 2);
    // The mutex orders this process's threads; flock orders writers in other processes. Encoding
    // happens before the lock is taken.
    std::lock_guard<std::mutex> lock(m_mutex);
    return appendToExisting(m_path, bytes);
}

QByteArray KTErr::EncodeLogLine(const QString& line)
{
    return zz::codepage::encodeEscaped(line, true);
}

QString KTErr::Stamp()
{
    return DateTimeToStr(QDateTime::currentDateTime());
}

KTErr* KTErr::Instance()
{
    return g_instance.load();
}

void KTErr::SetInstance(KTErr* log)
{
    g_instance.store(log);
}

bool KTErr_Write(const QString& line)
{
    KTErr* log = KTErr::Instance();
    return log ? log->Write(line) : false;
}
