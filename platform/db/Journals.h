#pragma once
// SQLite's journal rules for a data folder, in one place: the names of the
// super-journals, and the settling of the journals a transaction over
// several files left before the folder was moved. It runs once per start,
// before any file of the folder is opened.

#include <QString>
#include <QStringList>

namespace zz::db {

// SQLite's name for the super-journal of a transaction on the main database
// file mainFile: the name, "-mj", six hexadecimal digits, "9", two more.
bool isSuperJournalName(const QString& fileName, const QString& mainFile);

// The outcome of settling the journals of a folder.
struct JournalsSettled {
    bool ok = true;
    QString path;  // the journal (or super-journal) that stopped it
    QString what;  // what is wrong, for the log and the detail line
    int error = 0; // the system's error behind it, 0 when none
    explicit operator bool() const { return ok; }
};

// Before anything opens a file of folder: each rollback journal there whose
// record names its super-journal in another folder (the folder was moved)
// is made to name this folder, the super-journal's list first; each file is
// written whole (scratch file, sync, rename, folder sync), never in place.
// Only a record naming a super-journal of one of mainFiles (the program's
// databases) by SQLite's shape is acted on; a journal whose record names
// anything else stops the start unopened (SQLite would read, and remove,
// what it names). A rewrite that cannot finish (a full disk, any write
// error) stops the start as well, with every journal as it was: SQLite
// would take a journal whose super-journal it cannot find as committed.
JournalsSettled settleJournals(const QString& folder, const QStringList& mainFiles);

} // namespace zz::db
