#pragma once
// Why a file operation failed, in the words the user is shown, and the seam
// through which a test makes a file step fail (or ends the process there).
//
// The texts: a cause line per system error the user can act on (disk full,
// read-only folder, permission denied), the line naming a damaged data file
// and the line that sends the user to an earlier backup.

#include <QString>

#include <functional>

namespace zz {

// Called with the name of a step before the step runs; a non-zero result is
// taken as the system error (errno) of that step. Tests only.
using FileFaultHook = std::function<int(const char* step)>;
// Installs the hook (empty: none) and returns the one it replaces.
FileFaultHook setFileFaultHook(FileFaultHook hook);
// The injected error of this step: 0 without a hook or fault; otherwise errno
// is set to it as well.
int fileFault(const char* step);

// The cause line of a system error; empty for an error without one.
QString causeText(int error);
// The system error of a write that failed or wrote less than it was given:
// the error the system reported, or ENOSPC when it reported none (a write
// that stops short without an error means the disk is full). Clear errno
// before the write and pass what it holds after.
int writeError(int error);
// "データファイル「name」が破損しています。"
QString damagedFileText(const QString& fileName);
// The advice after a damaged file: restore an earlier backup.
QString restoreEarlierBackupText();
// Start-up: the data folder cannot be written.
QString folderNotWritableText();

} // namespace zz
