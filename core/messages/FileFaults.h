#pragma once
// Why a file operation failed, in the words the user is shown, and the seam
// through which a test makes a file step fail (or ends the process there).
//
// The texts: a cause line per system error the user can act on (disk full,
// read-only folder, permission denied), the line naming a damaged data file
// and the line that sends the user to an earlier backup.

#include "platform/DataFolder.h"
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
// Entries of the wrong kind found where the program's own files belong in
// the data folder, moved aside unopened: the text the user is shown (empty
// when there were none), each entry on a line of its own.
QString movedAsideText(const QList<DataFolder::MovedAside>& moved);
// The log line of one such entry; who: the routine that found it.
QString movedAsideLogLine(const QString& who, const DataFolder::MovedAside& moved);

} // namespace zz
