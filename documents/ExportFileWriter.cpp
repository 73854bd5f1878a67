#include "documents/ExportFileWriter.h"

#include "core/messages/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zz {
namespace {

// Gives from the name to, failing with EEXIST when to exists. File systems
// without the no-replace rename get a hard link (also exclusive); where
// neither exists the name is checked just before a plain rename.
int renameNoReplace(const QString& from, const QString& to)
{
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
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return std::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

// Makes the new directory entry durable.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ExportFileWriter::ExportFileWriter() = default;
ExportFileWriter::~ExportFileWriter() = default; // QTemporaryFile removes an unpublished file

bool ExportFileWriter::open(const QString& folder)
{
    const QFileInfo dir(folder);
    if (!dir.isDir()) {
        m_error = QStringLiteral("no such folder: ") + folder;
        return false;
    }
    m_file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".export-XXXXXX.tmp")));
    m_file->setAutoRemove(true);
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice& ExportFileWriter::device()
{
    Q_ASSERT(m_file);
    return *m_file;
}

QString ExportFileWriter::publish(const std::function<QString(int attempt)>& candidate)
{
    if (!m_file) {
        m_error = QStringLiteral("not open");
        return {};
    }
    errno = 0;
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        m_error = qt_error_string(writeError(errno));
        return {};
    }
    const QString temp = m_file->fileName();
    m_file->close();
    if (m_file->error() != QFileDevice::NoError) {
        m_error = m_file->errorString();
        return {};
    }
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const QString target = candidate(attempt);
        if (target.isEmpty())
            continue;
        const int rc = renameNoReplace(temp, target);
        if (rc == EEXIST)
            continue;
        if (rc != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(rc));
            return {};
        }
        m_file->setAutoRemove(false); // the name now belongs to the published file
        syncFolder(QFileInfo(target).absolutePath());
        return target;
    }
    m_error = QStringLiteral("no free file name");
    return {};
}

} // namespace zz
