#pragma once
// The one central application object: where the program and its databases
// are, the database preparation at every start (pristine copies, links,
// kept-open files, the shared connection), compaction at exit, version and
// edition, the calculation base and print-date settings, food serial numbers
// and the registration of windows in the main window's "ウィンドウ" menu.
//
// One global instance (`Zezozida`), created first at start-up and freed last.
// The database routines never throw: each failed step writes its log line and
// the routine reports false to its caller.

#include "core/app/CleanExitStamp.h"
#include "core/app/ProgramServices.h"
#include "core/backup/TBackupFile.h"
#include "core/database/FoodSerialCounter.h"
#include "platform/DataFolder.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zz {

// Receives the steps of a long operation (the splash bar at start-up, a
// progress window at exit). Linking adds its row counts to the maximum.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void addMaximum(int count) = 0;
    virtual void step() = 0;
    // What is being done now (the splash shows it).
    virtual void status(const QString& text) { (void)text; }
    // Still at work on the current step (a check of a large file): called
    // every few hundred milliseconds so that the window stays live.
    virtual void pulse() {}
};

// The main window's side of the window registration.
class WindowMenuHost {
public:
    virtual ~WindowMenuHost() = default;
    virtual void WndMenuAdd(QWidget* form, const QString& caption) = 0;
    virtual void WndMenuDel(QWidget* form) = 0;
};

// What start-up found wrong with the data folder, before the preparation.
struct DataFolderFault {
    enum Kind {
        None,
        NotWritable,  // the folder or a data file cannot be written (the data is intact)
        Damaged,      // a data file is missing or fails its check
        Unsettled,    // an interrupted restore could not be settled
    };
    Kind kind = None;
    QString file;     // the damaged file
    QString cause;    // the cause line of a system error; may be empty
    QString detail;   // the system's account
    explicit operator bool() const { return kind != None; }
};

} // namespace zz

class TZezozida final : public zz::ProgramServices {
public:
    // Reads the install settings (data directory, program path, password),
    // the compiled-in version, the highest food serial number and the
    // edition's file list.
    explicit TZezozida(const QString& selfPath);
    // The same with explicit settings (tests, tools). dbDir may lack the
    // trailing separator.
    TZezozida(const QString& selfPath, const QString& dbDir, const QString& exePath,
              const QString& dbPassword);
    ~TZezozida() override;
    TZezozida(const TZezozida&) = delete;
    TZezozida& operator=(const TZezozida&) = delete;

    // --- paths and settings ---
    QString AppPath() const { return ExePath; }
    QString SelfPath() const { return m_selfPath; }
    QString DBName() const { return DBPath; }          // DBDir + "Kaltri.mdb"
    QString DBDirectry() const override { return DBDir; }       // ends with "/"
    QString DBPass() const { return DBPwd; }           // never log or show it
    // The main database every connection of the program is opened on
    // (the factory adds the links and saved queries).
    QString DefaultConnectionStr() const { return DefConStr; }
    QString dbFile(const QString& fileName) const { return DBDir + fileName; }

    // --- version and edition ---
    int Maj() const { return lMaj; }
    int Min() const { return lMin; }
    int Rev() const { return lRev; }
    int Build() const { return lBui; }
    QString VersinString() const override { return lVerString; }
    QString ProgramCode() const override { return lPgCode; }    // "KTA"
    // The edition's data databases, in backup and compaction order.
    const QStringList& DBFiles() const { return m_dbFiles; }
    static QStringList EditionFiles(const QString& editionCode);
    // The work databases' names: thrown away and made anew at every start.
    static QStringList WorkFiles();

    // --- the shared connection (valid between CreateConnection and CloseConnection) ---
    zz::db::Connection* RWCon() const { return m_con.get(); }
    zz::db::Connection* ROCon() const { return m_con.get(); }

    // --- database preparation (start-up order: CheckDataFolder, ClearWorks,
    //     LinkDummy, Linkedchk, OpenDummy, CreateConnection) ---
    // An interrupted restore is settled when this object is made, before any
    // data file is opened. This reports how that went, then tries a write in
    // the data folder and on each data file, settles a stopped compaction,
    // lets SQLite settle each data file's journal, and runs SQLite's quick
    // check on each data file and needed file that is not as the last clean
    // exit left it (each named on progress as it is checked). The first
    // fault found, with its log line.
    zz::DataFolderFault CheckDataFolder(zz::ProgressSink* progress = nullptr);
    // Replaces Kaltri.mdb and KTWorks.mdb by their pristine copies.
    bool ClearWorks() override;
    // Links each data database's Dummy table ("Dummy" + file stem).
    bool LinkDummy(bool ShowProgress) override;
    // Re-creates every link of the table catalogue KTTables.mdb.
    bool Linkedchk(bool ShowProgress) override;
    // One link on the connection being prepared; an existing name is kept.
    bool LinkTable(const QString& dataSource, const QString& linkName,
                   const QString& remoteTable, bool usePassword);
    // Keeps one connection and its Dummy table open per data database.
    bool OpenDummy() override;
    void CloseDummy() override;
    int LinkDBCnt() const { return int(DummyCon.size()); }
    bool CreateConnection() override;
    void CloseConnection() override;
    // The start-up's steps after its check, in their order: ClearWorks (a
    // step on the progress sink), LinkDummy, Linkedchk, OpenDummy,
    // CreateConnection. Empty when all succeeded, else the failed step's name.
    QString OpenDataFolder(bool ShowProgress);
    // Compacts a data database of the edition into a scratch copy beside it,
    // which is checked, synced and renamed over it, when that pays. A file
    // the folder check found as the last clean exit left it, and still so, is
    // left as it is. One written since is compacted when SQLite's free pages
    // make at least a tenth of it and at least 1 MiB, else left as its
    // commits left it. Without that exit's stamp every file is compacted. A
    // file whose compacted copy cannot be made stays as it was. The files it
    // compacted or left are recorded for the clean-exit stamp. The progress
    // sink gets 100 steps per file compacted, the copy's share as it grows,
    // and pulses all through.
    bool CompactDB(zz::ProgressSink* progress = nullptr);
    // The clean exit's last step: stamps the files checked this run (the
    // compacted ones, those left as an earlier clean exit checked them, those
    // written whose compaction did not pay, and those start-up checked that
    // the program never writes)
    // (zz::CleanExitStamp), so that the next start checks only what changed
    // since. 0 or the system's error (logged).
    int WriteCleanExitStamp();
    // The compaction's scratch copy of a data file.
    QString compactCopy(const QString& fileName) const { return DBDir + zz::DataFolder::compactCopyName(fileName); }
    // The files start-up needs besides the data files: the table catalogue
    // and the pristine work copies (checked and named like a data file).
    static QStringList NeededFiles();
    // Every name the program keeps in a data folder of the edition whose
    // data files are dataFiles (the one list every caller is given).
    static zz::DataFolder::Names FolderNames(const QStringList& dataFiles);
    // The start-up's own check of a restored set, handed to each backup file.
    static const zz::backup::RestoredSetCheck& StartupCheck();

    // --- damage met while working ---
    // A statement met a damaged or unreadable data file (any thread): from
    // then on no data file is written (zz::db::holdDataWrites, until a
    // restore replaces them), the clean-exit stamp goes, the exit compacts
    // nothing, and the notice (set by the window) is called once.
    void DamageMet(const zz::db::DbError& error);
    bool DamageSeen() const { return zz::db::dataWritesHeld(); }
    void setDamageNotice(std::function<void()> notice) { m_damageNotice = std::move(notice); }
    // Which data file is damaged: the first that fails SQLite's quick check
    // (read only); empty when none does (the file could not be read).
    QString DamagedFile() const;

    // Where the linking steps report (the splash bar); may be null.
    void setProgressSink(zz::ProgressSink* sink) { m_progress = sink; }

    // --- settings kept in the databases and per user ---
    bool CalcSyoumi() const override { return lSyoumiBase; }
    bool LoadCalcBaseSeting();
    bool SetCalcBaseSeting(bool Value) override;
    bool PrintDate() const override;
    bool SetPrintDate(bool value) override;

    // --- food serial numbers (the program's one counter) ---
    // The next free number on the shared connection; nothing without one or
    // when zmst cannot be read (the caller then does not save its food).
    std::optional<qint32> NewPecNo() override;
    qint32 MaxPecNo() const { return m_serials.MaxPecNo(); }
    // Reads the highest number from the food master file; false when it is
    // missing or unreadable (the counter keeps its value).
    bool GetMaxPecNo() override;
    zz::FoodSerialCounter& FoodSerials() override { return m_serials; }

    // --- window registration ---
    void setWindowMenuHost(zz::WindowMenuHost* host) { m_menuHost = host; }
    void WindowCreate(QWidget* form, const QString& caption) override;
    void WindowClose(QWidget* form) override;
    // True when the form is no longer one of the application's widgets.
    static bool ChkWindowClosed(const QWidget* form);
    // The window shell answers whether a widget still exists (this object
    // knows no widgets); without it only a null form counts as closed.
    using WindowExistsCheck = std::function<bool(const QWidget* form)>;
    static void setWindowExistsCheck(WindowExistsCheck check);

    // --- backup ---
    // Writes a ".KTB" backup of the edition's databases; refuses while the
    // shared connection has an open transaction (the files must be quiet
    // while they are read).
    zz::BackupResult CreateBackUp(const QString& targetPath) override;
    TBackupFile BackupFile() const override;
    // Entries of the wrong kind where the program's own files belong in the
    // data folder, moved aside unopened when this object was made or by its
    // folder check (zz::DataFolder): the text the user is shown, empty when
    // none.
    QString MovedAsideNotice() const;

    // Writes one line to the error log (KTErr) when it exists.
    static void log(const QString& line);

private:
    void init();
    void settleCompaction();
    bool linkFromCatalogue(bool dummies, bool ShowProgress, const char* method);

    QString m_selfPath;
    QString ExePath;
    QString DBPath;
    QString DBDir;
    QString DBPwd;
    QString DefConStr;
    zz::FoodSerialCounter m_serials{&TZezozida::log};
    std::vector<std::unique_ptr<zz::db::Connection>> DummyCon;
    std::vector<std::unique_ptr<zz::db::TableDataset>> DummySet;
    bool lSyoumiBase = true;
    int lMaj = 0, lMin = 0, lRev = 0, lBui = 0;
    QString lVerString;
    QString lPgCode;
    QStringList m_dbFiles;
    zz::DataFolder::Settled m_settled;
    zz::db::JournalsSettled m_journals; // reported by CheckDataFolder
    QList<zz::DataFolder::MovedAside> m_movedAside; // logged by CheckDataFolder
    qsizetype m_movedAsideLogged = 0;
    zz::CleanExitStamp m_verified; // files checked this run, as they are
    zz::CleanExitStamp m_asCompacted; // data files as the last clean exit left them
    bool m_stampFound = false; // the folder check found the last clean exit's stamp

    std::unique_ptr<zz::db::Connection> m_con;      // RWCon = ROCon
    std::unique_ptr<zz::db::Connection> m_linkCon;  // only while linking
    zz::ProgressSink* m_progress = nullptr;
    zz::WindowMenuHost* m_menuHost = nullptr;
    std::function<void()> m_damageNotice;
    bool m_heldWrites = false; // DamageMet held the data writes
};

// The program's central object; null before start-up and after shut-down.
extern TZezozida* Zezozida;
