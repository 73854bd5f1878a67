#pragma once
// Temporary folder and removable volumes.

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

} // namespace zz
