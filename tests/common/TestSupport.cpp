/*
 * Whole-file read and write helpers built on QFile, plus the shipped-database folder taken from
 * the ZZ_SHIPPED_DIR environment variable.
 */
#include "TestSupport.h"

#include <QFile>

namespace zztest {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write returns false, though the file is already truncated and holds whatever bytes
    // were written.
    return f.write(bytes) == bytes.size();
}

QString shippedDir()
{
    return qEnvironmentVariable("ZZ_SHIPPED_DIR");
}

} // namespace zztest
