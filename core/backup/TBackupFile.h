#pragma once
// The ".KTB" backup file: a 12-byte header (edition code, major, minor and
// revision, two reserved bytes, the entry count), one 296-byte directory entry
// per data database (name, size, MD5 digest as lower-case hex) and the
// databases' bytes in directory order, nothing after the last. All integers
// are little-endian.
//
// Writing builds the file in a temporary file beside the target and renames it
// into place only when it is complete, so a failure leaves an earlier backup of
// that name as it was and no partial file. A temporary file of an earlier
// backup into the same folder that was stopped before its rename goes at the
// next backup there (the program keeps no record of the folders it wrote to).
//
// Writing checks every data file first (SQLite's integrity check): a damaged
// file refuses the backup, so that no backup is made that cannot be restored.
//
// Reading extracts every file to DBDir + name + "2" and checks it there
// (recorded size, MD5 digest, SQLite header, integrity check, and the
// program's own layout of that file: every table of it, as an ordinary
// table, with at least its columns; core/backup/DataFileLayout.h). Each
// copy is then made afresh from the program's layout, and only the rows of
// the program's tables are taken from the member, by their columns: nothing
// of the member's own schema (triggers, views, checks, indexes, other tables
// or columns) reaches the data folder. Before anything is replaced the
// restored set is opened, linked and read as start-up will, in a folder of
// its own (CheckRestoredSet, through the start-up's own check, which the
// central object hands to each backup file: zz::backup::RestoredSetCheck); only a set that
// passes replaces the live files. A backup made by another platform's build (whose payload is not
// SQLite) is refused like a damaged one.
//
// The replacement is one recoverable step: a journal file ("Restore.jnl")
// naming the files is written and synced before the first rename and removed
// when the new set is complete; the data folder's settling
// (zz::DataFolder::settleRestore), run at start-up before anything opens the
// data files, completes a replacement it finds half done (or puts the old
// files back when the new set cannot be completed). The moved-aside
// old files are deleted only after the journal is gone.
//
// Nothing here shows a message: each step returns its result, and the window
// that asked tells the user.

#include "core/backup/DataFileLayout.h"
#include "platform/DataFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
namespace zz::db { class Connection; }

// One directory entry.
struct TBKFileInfo {
    QString FileName;      // without folder
    qint64 FileSize = 0;
    QByteArray MD5;        // 32 lower-case hexadecimal characters
};

namespace zz {

// The outcome of a backup step. A failure may carry a warning of its own
// (shown before the caller's failure text) and the system error behind it
// (shown as the second line of that text); the log keeps the full account.
struct BackupResult {
    bool ok = false;
    QString notice;
    QString detail;
    QString reason;
    int error = 0;      // the system error (errno) behind the failure, 0 when none
    QString cause;      // what the user can do about it, in the user's words; may be empty
    QString file;       // the file the failure concerns (a member's name or a path); may be empty
    QString words;      // what was found, in the user's words (values out of range); may be empty

    explicit operator bool() const { return ok; }
    static BackupResult success();
    // The cause line follows from the error (disk full, read-only folder,
    // permission denied).
    static BackupResult failure(const QString& reason, const QString& detail = QString(), int error = 0);
};

// text, followed by the result's cause and then its detail, each on a line of
// its own when there is one.
QString withDetail(const QString& text, const BackupResult& result);

// A failed restore as the user is shown it: text, the file it concerns
// (else fallback, the backup), the cause and the result's words, each on a
// line of its own. The technical reason stays in the log.
QString restoreFailureText(const QString& text, const BackupResult& result, const QString& fallback);

// The save dialog's answer made a backup name: ".KTB" is appended unless the
// name ends with it exactly.
QString backupFileName(const QString& chosen);

} // namespace zz

namespace zz::ktb {

constexpr int HeaderSize = 12;
constexpr int EntrySize = 296;
constexpr int NameSize = 256;
constexpr int DigestSize = 32;

struct Header {
    QString edition;       // three characters
    int maj = 0, min = 0, rev = 0;
    qint32 count = 0;
};

QByteArray encodeHeader(const Header& h);
Header decodeHeader(const QByteArray& bytes);          // bytes.size() >= HeaderSize
QByteArray encodeEntry(const TBKFileInfo& e);
TBKFileInfo decodeEntry(const QByteArray& bytes);      // bytes.size() >= EntrySize

} // namespace zz::ktb

namespace zz::backup {

// The start-up's own check of a restored set, run on a folder of its own:
// the program's central object provides it, so that the backup's code
// builds none.
class RestoredSetCheck {
public:
    virtual ~RestoredSetCheck() = default;
    // Every name the program keeps in a data folder whose data files are
    // dataFiles: what the check copies in (the needed files) and what it
    // makes there.
    virtual zz::DataFolder::Names folderNames(const QStringList& dataFiles) const = 0;
    // The start-up's check and steps on folder, then a read of every saved
    // query and linked table: empty when the set passes, else what is wrong.
    // self, exe, password: the install settings of the program it checks for.
    virtual QString check(const QString& folder, const QString& self, const QString& exe,
                          const QString& password) const = 0;
};

} // namespace zz::backup

class TBackupFile {
public:
    // layout: what each member must hold (the program's own, unless a test
    // gives a small edition's).
    TBackupFile(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                const QStringList& files,
                const zz::backup::FileLayouts& layout = zz::backup::ShippedLayout(),
                const zz::backup::FileSchemas& schema = zz::backup::ShippedSchema());
    // The program the restored set is checked for (its install settings).
    void setProgram(const QString& self, const QString& exe, const QString& password);
    // The check CheckRestoredSet runs, and the names of the folder it gives
    // (without one only the data files are known, and no set is restored).
    void setStartupCheck(const zz::backup::RestoredSetCheck& check);

    // ---- writing ----

    // Writes the backup to targetPath. A failure logs "CreateBackUp Exception : "
    // (or the AddFiletoBK line) and leaves any earlier file at targetPath untouched.
    zz::BackupResult CreateBackUp(const QString& targetPath);

    // Appends the file's bytes to out and fills the entry's size and digest
    // (of the very bytes copied).
    // shownAs: the name a failure names (default: the device's file name).
    zz::BackupResult AddFiletoBK(const QString& path, TBKFileInfo& entry, QIODevice& out,
                                 const QString& shownAs = QString());

    // ---- reading ----

    // Display name of an edition code; empty for an unknown code.
    static QString EditionName(const QString& code);

    // Succeeds when the file's edition is the program's; otherwise the notice
    // names both editions.
    zz::BackupResult CheckEdition(const QString& code) const;
    // Succeeds when major and minor equal the program's; otherwise the notice
    // names the file's version.
    zz::BackupResult CheckVersion(int maj, int min, int rev) const;

    // Checks and extracts the backup and makes each copy afresh from the
    // layout with the member's rows; succeeds when every copy is made and on
    // disk. On failure no extracted copy is left and the live files are
    // untouched.
    zz::BackupResult ReadBackUp(const QString& path);

    // After ReadBackUp: the copies, with the live folder's table catalogue
    // and pristine work files, are prepared in a folder of their own by the
    // start-up's own steps (data-folder check, work files, links, kept-open
    // files, connection), every saved query and linked table is read, and
    // every value of every table must keep its bound, whatever its storage
    // class (the failure names the file, the table, the column and the
    // value). Succeeds with the
    // copies back in place for ReplaceDataFiles; on failure they are gone
    // and the live files untouched.
    zz::BackupResult CheckRestoredSet();

    // Puts the extracted copies in place of the live files (the data
    // folder's one replacement, zz::DataFolder::replaceWithRestored). The
    // live files (with any journal of theirs) are moved aside first and put
    // back when any rename fails; on success they are deleted, so no stale
    // journal stays beside a restored file.
    zz::BackupResult ReplaceDataFiles();

    // The backup window's opening: what a restore, an import or a backup
    // left goes (zz::DataFolder::removeLeftovers), after entries of the
    // wrong kind where the program's own files belong are moved aside
    // (logged). The text naming those for the user; empty when none.
    QString RemoveLeftovers();
    // The scratch file a stopped backup recorded, removed when it is one of
    // this program's (its name's shape, a plain file, empty or with this
    // edition's header), the removal logged; the record goes.
    void RemoveRecordedScratch() const;
    // The data folder with every name the program keeps there.
    zz::DataFolder folder() const { return zz::DataFolder(m_dir, m_names); }

    // SQLite's integrity check of one database file (quick: quick_check, which
    // leaves out the index contents), after SQLite has settled a journal a
    // stopped write left beside it: "ok" or what is wrong.
    static QString CheckDatabase(const QString& path, bool quick, const std::function<void()>& pulse = {});

    // The journal of a replacement in progress.
    static QString JournalName() { return zz::DataFolder::restoreJournalName(); }
    // The folder in the data folder where a restored set is checked.
    static QString CheckFolderName() { return zz::DataFolder::checkFolderName(); }

private:
    QString extracted(const QString& f) const { return m_dir + zz::DataFolder::restoredCopyName(f); }
    QString checkFolder() const { return m_dir + CheckFolderName() + QLatin1Char('/'); }
    void removeExtracted();
    // Entries of the wrong kind in the data folder moved aside: logged as
    // who's, their text added to the result's notice.
    void setAsideStrays(const QString& who, zz::BackupResult* result = nullptr) const;
    // The check folder made anew, or cleared; what was moved aside meanwhile
    // is logged and named the same way.
    int makeCheckFolder(const QString& who, zz::BackupResult* result) const;
    void clearCheckFolder(const QString& who, zz::BackupResult* result = nullptr) const;
    static void named(const QString& who, const QList<zz::DataFolder::MovedAside>& moved, zz::BackupResult* result);
    QString checkMember(const QString& file, const QString& copyPath) const;
    // Makes file afresh in the check folder from the layout, with the rows
    // of the member at memberPath; empty when done, else what went wrong.
    QString rebuildMember(const QString& file, const QString& memberPath) const;
    // The first value of the set in folder beyond its bound in the table of
    // bounds the drops and imports use (zz::foreign: nutrients by their
    // compiled units, never the set's own property table), naming the file,
    // the table, the column and the value; empty when every value keeps it.
    QString valueOutOfBound(const QString& folder) const;
    // Up to limit values beyond their bound: the line that names the file,
    // the table, the column and the value, and the row in the user's words.
    struct OutOfBound {
        QString line;
        QString words;
    };
    QList<OutOfBound> valuesOutOfBound(const QString& folder, int limit) const;
    // The restore's check of values run on the set a backup is made of: the
    // user's text naming each value a restore would refuse (each line
    // logged), empty when it would take them all.
    QString refusedByRestore(const QString& folder) const;
    // The refused values in the user's words, one a line, at most kShownRefusals.
    static QString refusalLines(const QList<OutOfBound>& refused);
    static constexpr int kShownRefusals = 20;

    QString m_dir;
    QString m_code;
    int m_maj, m_min, m_rev;
    QStringList m_files;
    zz::DataFolder::Names m_names;
    const zz::backup::RestoredSetCheck* m_check = nullptr;
    zz::backup::FileLayouts m_layout;
    zz::backup::FileSchemas m_schema;
    // The program the set is checked for (its install settings).
    QString m_self, m_exe, m_pwd;
};
