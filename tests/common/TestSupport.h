#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zztest {

// Reads a whole file; an empty array when it cannot be read.
QByteArray readFile(const QString& path);

// Writes a whole file, replacing it; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// Folder holding the generated shipped databases of this build (may not exist
// before the data generator has run).
QString shippedDir();

} // namespace zztest
