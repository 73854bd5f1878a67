#pragma once
// Temporary folder, removable volumes, and waiting for bytes to reach the disk.

#include <QString>

namespace zz {

// The user's temporary folder with a trailing "/"; empty when the system
// reports none.
QString tempFolder();

// Root path (with a trailing "/") of the first mounted removable volume, in
// the order of their mount points; empty when none is mounted.
QString firstRemovableDrive();

// Whether the block device (e.g. "/dev/sdb1") is removable according to the
// kernel's sysfs tree under sysRoot (a partition counts when its disk does;
// USB disks count as removable).
bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot = QStringLiteral("/sys"));

// Waits until the file's bytes are on the disk.
bool syncFile(const QString& path);

// Waits until the folder's entries (created and renamed files) are on the
// disk; on failure *error (when given) holds the system's reason.
bool syncFolder(const QString& dir, QString* error = nullptr);

} // namespace zz
