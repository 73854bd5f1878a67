#pragma once
// The one home of the names the program makes in its data folder: the
// list the program gives (Names: data, needed, work and kept files), what
// SQLite makes beside a database (its journals and super-journals), what a
// restore makes (its journal, its check folder, its extracted copies and
// the old files it moves aside) and its replacement of the live files, the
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
// renamed or removed (a backup's scratch file goes by its record only when
// the backup's code finds it its own).

#include <QList>
#include <QString>
#include <QStringList>

namespace zz {

class DataFolder {
public:
    // What an entry is, as lstat tells (a link is never followed).
    enum class Kind { Missing, File, Folder, Link, Fifo, Device, Socket, Unreadable };
    static Kind kindOf(const QString& path);
    // What an entry is called: in the user's notice ("シンボリックリンク",
    // "名前付きパイプ", ...) and in the log's English lines ("a symbolic
    // link", "a FIFO", ...).
    struct KindWords {
        QString notice;
        QString log;
    };
    static KindWords kindWords(Kind kind);

    // An entry moved aside: its name, what it was, the name it has now
    // (both in the folder).
    struct MovedAside {
        QString name;
        Kind kind = Kind::Missing;
        QString movedTo;
    };

    // The outcome of settling a stopped restore. reason, when set, is the
    // line to write to the log (the log is not open yet when it runs).
    struct Settled {
        bool ok = true;
        QString reason;
        QString detail;
        int error = 0;
        QStringList notes; // what went wrong after the new set was whole (for the log)
        explicit operator bool() const { return ok; }
    };

    // Every name the program keeps in its data folder as a plain file of its
    // own, by role; with the fixed names below (journals, the restore's
    // journal and copies, the probe, the scratch record, the relocation's
    // scratch files) they are every name the program makes there and in the
    // check folder. The program builds it once; every caller gets it.
    struct Names {
        QStringList dataFiles;   // the edition's data files
        QStringList neededFiles; // what the start-up reads besides them (copied into a check)
        QStringList workFiles;   // made anew at every start from their pristine copies
        QStringList keptFiles;   // the program's other files here (the clean-exit stamp, the log)
        // The files a check of a restored set may hold, besides what SQLite
        // and the start-up make beside each.
        QStringList checkFiles() const { return dataFiles + neededFiles + workFiles; }
    };

    explicit DataFolder(const QString& dir, Names names = {});
    const Names& names() const { return m_names; }
    QString dir() const { return m_dir; } // ends with "/"
    QString path(const QString& name) const { return m_dir + name; }

    // The journal of a restore's replacement in progress.
    static QString restoreJournalName() { return QStringLiteral("Restore.jnl"); }
    // The folder where a restored set is checked.
    static QString checkFolderName() { return QStringLiteral("RestoreCheck"); }
    // The import's database of copied foreign tables, attached while it runs.
    static QString importFileName() { return QStringLiteral("KTImport.mdb"); }
    // The start-up's write probe.
    static QString probeName() { return QStringLiteral("KTProbe.tmp"); }
    // Where a backup in progress records its scratch file.
    static QString backupScratchRecordName() { return QStringLiteral("Backup.scratch"); }
    // The scratch file of a journal rewritten whole: the journal's name + this.
    static QString relocateSuffix() { return QStringLiteral(".relocate"); }
    // A plain file opened for reading, never through a link and never
    // waiting for a writer (a FIFO); -1 when it is none.
    static int openPlain(const QString& path);
    // The whole of a plain file of at most limit bytes; false otherwise.
    static bool readPlain(const QString& path, QByteArray& out, qint64 limit);
    // A restore's steps, by the data file's name: its extracted copy, and
    // the old file moved aside while the copy takes its place.
    static QString restoredCopyName(const QString& file) { return file + QStringLiteral("2"); }
    static QString oldFileName(const QString& file) { return file + QStringLiteral(".old"); }
    // The exit's compacted copy of a data file, checked before it is put in place.
    static QString compactCopyName(const QString& file) { return file + QStringLiteral(".compact"); }
    // What an entry of the wrong kind is renamed to: name + this.
    static QString asideSuffix() { return QStringLiteral(".moved-aside"); }
    // SQLite's companions of a database file: a stale one beside a replaced
    // file would be taken for that file's own.
    static const QStringList& sidecars();

    // Moves aside every entry of the wrong kind where a journal, a
    // super-journal, a scratch file of the relocation, the restore's journal,
    // the probe, the backup's record, the check folder or one of the kept
    // files belongs. A data, needed or work file of another kind is named
    // where it is read instead (it is never opened). The entries moved, also
    // added to movedAside().
    QList<MovedAside> setAsideStrays();
    const QList<MovedAside>& movedAside() const { return m_moved; }

    // Removes the file the program made under name, only when it is a plain
    // file; true when none is left under that name as a plain file.
    bool removeOwnFile(const QString& name);

    // The check folder, emptied of what a check makes (the check files of
    // names() and their SQLite companions, scratch copies and
    // super-journals, the probe: plain files and links, by exact name,
    // never followed) and removed; anything else in it, or an entry of
    // another kind under its name, is moved aside. True when it is gone.
    bool clearCheckFolder();
    // The same, then the folder made anew; 0 or the system's error.
    int makeCheckFolder();

    // Writes the probe's block (durably) and removes it: 0 or the system's error.
    int probeWrite();

    // The restore's journal: written durably before its first rename.
    bool writeRestoreJournal(const QStringList& files, QString* error, int* code) const;
    // A restore's replacement: the restore's journal, then each live file
    // (with its SQLite companions) moved aside and each extracted copy put
    // in its place, the journal removed once the renames are on the disk,
    // then the old files. A failed rename puts back what was moved; a stop
    // anywhere is settled at the next start (settleRestore). reason, when
    // it fails: the line for the log.
    Settled replaceWithRestored() const;
    // Start-up, before any data file is opened: finishes or undoes a
    // replacement that was stopped half way (its journal is found here).
    Settled settleRestore() const;
    // Deletes what a restore or an import left, by the program's own names
    // only: the extracted copies (F + "2") of a restore that is not being
    // settled, the old files (F + ".old") of a settled one, each with its
    // SQLite companions, the check folder and the older version's scratch
    // file (Temp.KBK). Nothing while a restore journal is there, and
    // nothing beside a live file that is missing.
    void removeLeftovers();

    // A backup's scratch file ("<name>.KTB.XXXXXX"), recorded while the
    // backup writes it, so that a stopped backup's scratch file goes at the
    // next start or backup. 0 or the system's error.
    int recordBackupScratch(const QString& scratchPath) const;
    void forgetBackupScratch();
    // The scratch file recorded (empty when none): the backup's code judges
    // whether it is its own before it goes.
    QString recordedBackupScratch() const;
    // Whether name has the exact shape of a backup's scratch file.
    static bool isBackupScratchName(const QString& name);

private:
    void moveAside(const QString& name, Kind kind);

    QString m_dir;
    Names m_names;
    QList<MovedAside> m_moved;
};

} // namespace zz
