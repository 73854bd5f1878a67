#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zz {

QString tempFolder()
{
    QString dir = QDir::tempPath();
    if (dir.isEmpty())
        return {};
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot)
{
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

} // namespace zz
