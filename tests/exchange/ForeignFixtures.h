#pragma once
// Foreign databases for the import tests, written as SQLite files whose
// tables and columns carry the foreign names, and the sample Access files
// kept beside the checkout (never copied into it).

#include "platform/db/Database.h"

#include <QDir>
#include <QString>

#include <memory>

namespace zztest {

// Creates (replacing) a SQLite file and runs the script on it.
inline void makeForeign(const QString& path, const QString& script)
{
    QFile::remove(path);
    auto con = zz::db::ConnectionFactory::createNew(path);
    con->executeScript(script);
}

// The folder of the sample Access files: $ZZ_ACCESS_SAMPLES, or
// shared/data/access-samples beside the source tree; empty when absent.
inline QString accessSamplesDir()
{
    const QString env = qEnvironmentVariable("ZZ_ACCESS_SAMPLES");
    if (!env.isEmpty())
        return QDir(env).exists() ? env : QString();
    const QDir beside(QStringLiteral(ZZ_TEST_SOURCE_DIR "/../../../shared/data/access-samples"));
    return beside.exists() ? beside.absolutePath() : QString();
}

} // namespace zztest
