#pragma once
// Why a file operation failed, in the words the user is shown, and the seam
// through which a test makes a file step fail (or ends the process there).
//
// The texts: a cause line per system error the user can act on (disk full,
// read-only folder, permission denied), the line naming a damaged data file
// and the line that sends the user to an earlier backup.

#include "platform/Files.h"

#include <QString>

namespace zz {

// The seam (fileFault) and writeError live with the file helpers (platform/Files.h).

// The cause line of a system error; empty for an error without one.
QString causeText(int error);
// "データファイル「name」が破損しています。"
QString damagedFileText(const QString& fileName);
// The advice after a damaged file: restore an earlier backup.
QString restoreEarlierBackupText();
// Start-up: the data folder cannot be written.
QString folderNotWritableText();
// Why a write was refused after damage met while working: the damaged data
// file (named when it is known), that saving is held, and that reading a
// backup in lifts the hold. Lines joined by "\r".
QString writesHeldText(const QString& fileName);

} // namespace zz
