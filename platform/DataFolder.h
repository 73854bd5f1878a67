#pragma once
// The one home of the files of the data folder that are neither data files
// nor the program's own settings: what SQLite makes beside a database (its
// journals and super-journals), what a restore makes (its journal, its check
// folder, its extracted copies and the old files it moves aside), the
// relocation's scratch files, the start-up's write probe, and the record of
// a backup's scratch file.
//
// Each is handled by its exact name and by its kind, never through a link:
// an entry of another kind where one of them belongs (a symbolic link, a
// FIFO, a device, a socket, a folder where a file belongs, or a file or link
// where the check folder belongs) is never followed, opened or walked. It is
// moved aside under its name with ".moved-aside" (a number after it when
// that is taken), inside the folder, and reported, so that the caller names
// it in the log and to the user. Nothing outside the folder is written,
// renamed or removed, save a backup's own scratch file by its recorded name.

#include <QList>
#include <QString>
#include <QStringList>

namespace zz {

class DataFolder {
public:
    // What an entry is, as lstat tells (a link is never followed).
    enum class Kind { Missing, File, Folder, Link, Fifo, Device, Socket, Unreadable };
    static Kind kindOf(const QString& path);
    // "シンボリックリンク", "名前付きパイプ", ...: the user reads it in the notice.
    static QString kindText(Kind kind);

    // An entry moved aside: its name, what it was, the name it has now
    // (both in the folder).
    struct MovedAside {
        QString name;
        QString kind;
        QString movedTo;
    };

    // The outcome of settling a stopped restore. reason, when set, is the
    // line to write to the log (the log is not open yet when it runs).
    struct Settled {
        bool ok = true;
        QString reason;
        QString detail;
        int error = 0;
        explicit operator bool() const { return ok; }
    };

    explicit DataFolder(const QString& dir);
    QString dir() const { return m_dir; } // ends with "/"
    QString path(const QString& name) const { return m_dir + name; }

    // The journal of a restore's replacement in progress.
    static QString restoreJournalName() { return QStringLiteral("Restore.jnl"); }
    // The folder where a restored set is checked.
    static QString checkFolderName() { return QStringLiteral("RestoreCheck"); }
    // The start-up's write probe.
    static QString probeName() { return QStringLiteral("KTProbe.tmp"); }
    // Where a backup in progress records its scratch file.
    static QString backupScratchRecordName() { return QStringLiteral("Backup.scratch"); }
    // What an entry of the wrong kind is renamed to: name + this.
    static QString asideSuffix() { return QStringLiteral(".moved-aside"); }
    // SQLite's companions of a database file: a stale one beside a replaced
    // file would be taken for that file's own.
    static const QStringList& sidecars();

    // Moves aside every entry of the wrong kind where a journal, a
    // super-journal, a scratch file of the relocation, the restore's journal,
    // the probe, the backup's record or the check folder belongs, and where
    // one of files (plain files the caller names) belongs. The entries moved,
    // also added to movedAside().
    QList<MovedAside> setAsideStrays(const QStringList& files = {});
    const QList<MovedAside>& movedAside() const { return m_moved; }

    // Removes the file the program made under name, only when it is a plain
    // file; true when none is left under that name as a plain file.
    bool removeOwnFile(const QString& name);

    // The check folder, emptied of what a check makes (the files named
    // baseNames and their SQLite companions, scratch copies and
    // super-journals, the probe: plain files and links, by exact name,
    // never followed) and removed; anything else in it, or an entry of
    // another kind under its name, is moved aside. True when it is gone.
    bool clearCheckFolder(const QStringList& baseNames);
    // The same, then the folder made anew; 0 or the system's error.
    int makeCheckFolder(const QStringList& baseNames);

    // Writes the probe's block (durably) and removes it: 0 or the system's error.
    int probeWrite();

    // The restore's journal: written durably before its first rename.
    bool writeRestoreJournal(const QStringList& files, QString* error, int* code) const;
    // Start-up, before any data file is opened: finishes or undoes a
    // replacement that was stopped half way (its journal is found here).
    Settled settleRestore() const;
    // Deletes what a restore or an import left, by the program's own names
    // only: the extracted copies (F + "2") of a restore that is not being
    // settled, the old files (F + ".old") of a settled one, each with its
    // SQLite companions, the check folder and the older version's scratch
    // file (Temp.KBK). Nothing while a restore journal is there, and
    // nothing beside a live file that is missing. Then a backup's scratch
    // file a stopped backup recorded.
    void removeLeftovers(const QStringList& dataFiles, const QStringList& checkBaseNames);

    // Before any journal is opened: each journal of a transaction over
    // several files that names its super-journal in another folder (the
    // folder was moved) is made to name this folder, the super-journal's
    // list first; each file is written whole (scratch file, sync, rename,
    // folder sync), never in place. A journal or super-journal that is not
    // a plain file is not opened.
    void relocateJournals() const;

    // A backup's scratch file ("<name>.KTB.XXXXXX"), recorded while the
    // backup writes it, so that a stopped backup's scratch file goes at the
    // next start or backup. 0 or the system's error.
    int recordBackupScratch(const QString& scratchPath) const;
    void forgetBackupScratch();
    // Removes the recorded scratch file (a plain file of that exact pattern
    // only) and the record.
    void removeRecordedBackupScratch();
    // Whether name has the exact shape of a backup's scratch file.
    static bool isBackupScratchName(const QString& name);

private:
    void moveAside(const QString& name, Kind kind);

    QString m_dir;
    QList<MovedAside> m_moved;
};

} // namespace zz
