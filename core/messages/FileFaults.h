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

#include <functional>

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
// Damage met while working (not at start-up): what happened, the damaged
// file (named when known), that saving is held and what lifts it.
QString damageWhileWorkingText(const QString& fileName);
// A data file whose name is a symbolic link: what it is and where it points,
// that nothing was opened or changed, and what the user does about it. No
// restore is offered: one would replace the linked file's data.
QString linkedDataFileText(const QString& fileName, const QString& target);
// Telling damage met while working once. The finder names the damaged data
// file while writes are held (the program's, empty when none is found);
// heldDataFileFound is the file once found, else the finder's answer, so that
// the first refused save names it as well.
void setDamagedFileFinder(std::function<QString()> finder);
QString heldDataFileFound();
// Whether the hold now in force was told the user with the damaged file's
// name (a refused save, the damage's notice): it is not told again.
bool heldWritesTold();
void noteHeldWritesTold();
// A new hold began: not told yet.
void heldWritesBegin();
// The question whether a window's edits are saved before it closes (Yes, No,
// Cancel). While data writes are held they cannot be saved: the window
// closes without asking (mrNo), the data files unchanged.
int askSaveOnClose(const QString& text);
// Entries of the wrong kind found where the program's own files belong in
// the data folder, moved aside unopened: the text the user is shown (empty
// when there were none), each entry on a line of its own.
QString movedAsideText(const QList<DataFolder::MovedAside>& moved);
// The log line of one such entry; who: the routine that found it.
QString movedAsideLogLine(const QString& who, const DataFolder::MovedAside& moved);

} // namespace zz
