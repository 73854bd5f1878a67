/*
 * Holds the program's file-system helpers: the temp folder, the first removable drive, fsync of
 * files and folders, and durable writes that go through a scratch file. Each durable write fsyncs
 * the scratch file, renames it over or beside its target, then fsyncs the target's folder.
 * DurableFile carries one such write: open() makes the scratch file, the caller writes through
 * file(), then commit() or commitAsNew() finishes it, and the destructor removes an opened scratch
 * file that was never committed. A process-wide fault hook, set by setFileFaultHook, can make each
 * named seam fail with a chosen error before a durable step. Errors are errno values, with 0 for
 * success.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

QString tempFolder()
{
    // Empty when Qt gives no temp path; otherwise the result ends with "/", so callers can append
    // a name.
    QString dir = QDir::tempPath();
    if (dir.isEmpty())
        return {};
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot)
{
    // Only device nodes count; for example "/dev/sdb1" gives the name "sdb1".
    if (!devicePath.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString name = QFileInfo(devicePath).fileName();
    if (name.isEmpty())
        return false;
    // /sys/class/block/<name> links to the device's folder; a partition's
    // folder sits inside its disk's folder.
    QString devDir = QFileInfo(sysRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (devDir.isEmpty())
        return false;
    // A partition's folder holds a "partition" file, and its "removable" flag lives in the parent
    // disk folder: for example .../block/sdb/sdb1 becomes .../block/sdb.
    if (QFileInfo::exists(devDir + QStringLiteral("/partition")))
        devDir = QFileInfo(devDir).absolutePath();
    QFile removable(devDir + QStringLiteral("/removable"));
    if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
        return true;
    // USB sticks and card readers often report 0 but hang off a USB bus.
    return devDir.contains(QStringLiteral("/usb"));
}

QString firstRemovableDrive()
{
    // Collects only ready, valid volumes on a removable device; sorting the roots makes the same
    // mounts always give the same choice.
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        if (isRemovableBlockDevice(QString::fromLocal8Bit(v.device())))
            roots << v.rootPath();
    }
    if (roots.isEmpty())
        return {};
    std::sort(roots.begin(), roots.end());
    QString root = roots.first();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

namespace {

bool syncPath(const QString& path, int flags, QString* error)
{
    // errno is left from whichever of open or fsync failed; the error text is written only when a
    // pointer is given.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok && error)
        *error = qt_error_string(errno);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

bool syncFile(const QString& path)
{
    return syncPath(path, O_RDONLY, nullptr);
}

bool syncFolder(const QString& dir, QString* error)
{
    return syncPath(dir, O_RDONLY | O_DIRECTORY, error);
}

int writeError(int error)
{
    // A failed or short write can leave errno at 0, so it is reported as a full disk.
    return error != 0 ? error : ENOSPC;
}

namespace {
FileFaultHook& faultHook()
{
    // Function-local static, so the hook exists before its first use from any caller.
    static FileFaultHook h;
    return h;
}

int errnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Gives from the name to, failing with EEXIST when to exists. File systems
// without the no-replace rename get a hard link (also exclusive); where
// neither exists the name is checked just before a plain rename.
int renameNoReplace(const QString& from, const QString& to)
{
    // Any failure other than "not supported" is returned as is, EEXIST included.
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // exists() follows links, so the isSymLink check also counts a dangling link as taken.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return std::rename(f.constData(), t.constData()) == 0 ? 0 : errnoOr(EIO);
}

int folderSyncError(const QString& path)
{
    // Cleared first, so a failure that sets no errno gives EIO rather than a stale value.
    errno = 0;
    return syncFolder(QFileInfo(path).absolutePath()) ? 0 : errnoOr(EIO);
}
} // namespace

FileFaultHook setFileFaultHook(FileFaultHook h)
{
    // The previous hook is returned so a caller can put it back afterwards.
    FileFaultHook old = std::move(faultHook());
    faultHook() = std::move(h);
    return old;
}

int fileFault(const char* step)
{
    if (!faultHook())
        return 0;
    const int e = faultHook()(step);
    // The hook's error is also left in errno, so code that reads errno after a faulted step sees
    // it.
    if (e != 0)
        errno = e;
    return e;
}

DurableFile::DurableFile(QString target, QString scratch, const char* seam)
    : m_target(std::move(target)), m_scratch(std::move(scratch)), m_seam(seam)
{
}

DurableFile::~DurableFile()
{
    if (m_file)
        m_file->close();
    // After a commit the scratch name has become the target, so it is left alone; before open
    // succeeds there is nothing to remove.
    if (!m_committed && !m_scratch.isEmpty() && m_file)
        ::unlink(QFile::encodeName(m_scratch).constData());
}

int DurableFile::fail(Step step, int error)
{
    m_failed = step;
    return error;
}

int DurableFile::open()
{
    m_failed = None;
    int fd;
    errno = 0;
    // mkostemps fills the last "XXXXXX" and keeps the bytes after it: "a.XXXXXX.tmp" gives a
    // suffix of 4. The name it made replaces m_scratch, so commit and the destructor use it.
    if (m_scratch.contains(QLatin1String("XXXXXX"))) {
        QByteArray name = QFile::encodeName(m_scratch);
        const qsizetype at = name.lastIndexOf("XXXXXX");
        const int suffix = int(name.size() - at - 6);
        fd = ::mkostemps(name.data(), suffix, O_CLOEXEC);
        if (fd >= 0)
            m_scratch = QFile::decodeName(name);
    } else {
        // O_NOFOLLOW refuses a link under the name, and O_NONBLOCK keeps a FIFO from blocking the
        // open until the fstat below rejects it.
        fd = ::open(QFile::encodeName(m_scratch).constData(),
                    O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return fail(Open, errnoOr(EIO));
    // Another kind of entry under the scratch file's name is not ours.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Open, EEXIST);
    }
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(m_scratch).constData());
        m_file.reset();
        return fail(Open, EIO);
    }
    return 0;
}

QFile& DurableFile::file()
{
    return *m_file;
}

int DurableFile::syncScratch()
{
    if (!m_file)
        return fail(Open, EBADF);
    errno = 0;
    // Qt's buffer is flushed first; fsync alone would miss bytes still held in the QFile.
    if (!m_file->flush())
        return fail(Flush, writeError(errno));
    if (const int e = m_seam ? fileFault(m_seam) : 0)
        return fail(Sync, e);
    errno = 0;
    if (::fsync(m_file->handle()) != 0)
        return fail(Sync, writeError(errno));
    // The file is closed before the rename, but m_file stays set so the destructor still removes
    // an uncommitted scratch file.
    m_file->close();
    return 0;
}

int DurableFile::commit()
{
    if (const int e = syncScratch())
        return e;
    if (const int e = m_seam ? fileFault(m_seam) : 0)
        return fail(Rename, e);
    errno = 0;
    if (std::rename(QFile::encodeName(m_scratch).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(Rename, errnoOr(EIO));
    // Set before the folder sync: the rename has already happened, so a failed folder sync is
    // reported without the destructor unlinking anything.
    m_committed = true;
    return syncTargetFolder();
}

int DurableFile::syncTargetFolder()
{
    if (const int e = m_seam ? fileFault(m_seam) : 0)
        return fail(SyncFolder, e);
    if (const int e = folderSyncError(m_target))
        return fail(SyncFolder, e);
    return 0;
}

int DurableFile::commitAsNew(const std::function<QString(int attempt)>& candidate, QString* taken)
{
    if (const int e = syncScratch())
        return e;
    if (const int e = m_seam ? fileFault(m_seam) : 0)
        return fail(Rename, e);
    // Candidates are tried in order; an empty name or one already taken moves on to the next.
    // After 100000 attempts the result is EEXIST.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const QString target = candidate(attempt);
        if (target.isEmpty())
            continue;
        const int rc = renameNoReplace(m_scratch, target);
        if (rc == EEXIST)
            continue;
        if (rc != 0)
            return fail(Rename, rc);
        m_committed = true;
        m_target = target;
        if (taken)
            *taken = target;
        return syncTargetFolder();
    }
    return fail(Rename, EEXIST);
}

int writeFileDurably(const QString& target, const QByteArray& bytes, DurableFile::Step* failed)
{
    DurableFile out(target, target + QStringLiteral(".tmp"));
    int e = out.open();
    if (e == 0) {
        errno = 0;
        // A failed write sets no step inside DurableFile, so *failed reports it as Flush.
        if (out.file().write(bytes) != bytes.size())
            e = writeError(errno);
        else
            e = out.commit();
    }
    if (failed)
        *failed = e == 0 ? DurableFile::None : (out.failedStep() == DurableFile::None ? DurableFile::Flush
                                                                                      : out.failedStep());
    return e;
}

int replaceDurably(const QString& finished, const QString& target, const char* seam)
{
    // The seam is checked before each of the three steps: syncing the finished file, renaming it
    // over the target, and syncing the target's folder. Unlike DurableFile, a failure here leaves
    // the finished file where it is.
    const auto seamFault = [&] { return seam ? fileFault(seam) : 0; };
    if (const int e = seamFault())
        return e;
    errno = 0;
    if (!syncFile(finished))
        return errnoOr(EIO);
    if (const int e = seamFault())
        return e;
    errno = 0;
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0)
        return errnoOr(EIO);
    if (const int e = seamFault())
        return e;
    return folderSyncError(target);
}

bool dropCachedPages(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fdatasync runs first so no dirty pages remain, then the kernel is advised to drop the file's
    // cached pages; a length of 0 means up to its end.
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

} // namespace zz
