#pragma once
// The program's own set of data files, and a backup file over a folder of it,
// as the start and the backup window name them.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "platform/Version.h"

#include <QString>
#include <QStringList>

namespace zztest {

inline QStringList editionFiles()
{
    return TZezozida::EditionFiles(QString::fromLatin1(zz::kEditionCode));
}

inline TBackupFile backupFileOver(const QString& dir)
{
    return TBackupFile(dir, QString::fromLatin1(zz::kEditionCode), zz::kVersionMajor, zz::kVersionMinor,
                       zz::kVersionRelease, editionFiles());
}

} // namespace zztest
