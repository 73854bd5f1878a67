/*
 * Reads and writes two INI settings files through QSettings, opening a new QSettings on each call,
 * so nothing is cached between calls. The install file comes from an environment variable or from
 * a path relative to the running program. The user file sits under the user's config folder, and
 * every user key is prefixed with one fixed key path. Writes create the folder and sync at once,
 * so their result reflects the write.
 */
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zz {
namespace {

const char kUserKeyPath[] = "SoftWare/DOVORUVA/Zezozida/RBX2.0/";
const char kShippedPassword[] = "hq7rk4wd";

} // namespace

QString programFile()
{
    // Before a QCoreApplication exists, the kernel's link to the running executable is resolved
    // instead; canonicalFilePath gives an empty text when it cannot be resolved.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString InstallSettings::filePath()
{
    const QString env = qEnvironmentVariable("ZEZOZIDA_CONF");
    if (!env.isEmpty())
        return env;
    QString binDir = QFileInfo(programFile()).path();
    // A bare file name has "." as its folder, and an empty path has none; the working directory
    // stands in for both.
    if (binDir.isEmpty() || binDir == QLatin1String("."))
        binDir = QDir::currentPath();
    // For example, /opt/z/bin/zz gives /opt/z/etc/zezozida/zezozida.ini once cleanPath folds
    // "bin/..".
    return QDir::cleanPath(binDir + QStringLiteral("/../etc/zezozida/zezozida.ini"));
}

bool InstallSettings::available()
{
    QFileInfo fi(filePath());
    if (!fi.isFile() || !fi.isReadable())
        return false;
    // A readable file that QSettings cannot parse reports a format error, so it also counts as
    // unavailable.
    QSettings s(filePath(), QSettings::IniFormat);
    return s.status() == QSettings::NoError;
}

QString InstallSettings::value(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key).toString();
}

QString InstallSettings::dataDir()
{
    QString dir = value(QStringLiteral("DB"));
    // Callers append file names directly, so the separator must be there.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString InstallSettings::exePath()
{
    return value(QStringLiteral("EXE"));
}

QString InstallSettings::dbPassword()
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(QStringLiteral("DBPassword"), QString::fromLatin1(kShippedPassword)).toString();
}

QString UserSettings::filePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/DOVORUVA/Zezozida.conf");
}

bool UserSettings::printDate()
{
    QSettings s(filePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return false;
    const QVariant v = s.value(QLatin1String(kUserKeyPath) + QStringLiteral("PrintDate"));
    if (!v.isValid())
        return false;
    // A stored text reads as true unless it is empty, "0" or "false".
    return v.toBool();
}

namespace {

bool storeUserValue(const QString& key, const QVariant& value)
{
    const QString path = UserSettings::filePath();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QLatin1String(kUserKeyPath) + key, value);
    // Syncing here makes status() report this write's outcome instead of leaving the write to the
    // destructor.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace

bool UserSettings::setPrintDate(bool value)
{
    return storeUserValue(QStringLiteral("PrintDate"), value);
}

QString UserSettings::backupFolder()
{
    QSettings s(filePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return {};
    return s.value(QLatin1String(kUserKeyPath) + QStringLiteral("BackupFolder")).toString();
}

bool UserSettings::setBackupFolder(const QString& folder)
{
    return storeUserValue(QStringLiteral("BackupFolder"), folder);
}

} // namespace zz
