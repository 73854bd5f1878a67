#pragma once
// A document or folder of a library: one row of the library's info table
// (Code, Name, Mk_Date, Type, Parent) plus the names of its detail and work
// tables. Kinds derive from it and override the database operations.
//
// Ownership: the library owns its document objects. Everything else (other
// lists, clipboard entries, tree nodes, editors) holds a QPointer, which reads
// null once the document is destroyed. Editors keep a QPointer<TKTFile> and
// call Close() when they are destroyed.
//
// The database operations report failure by their result and write one line
// to the error log; nothing reports success after a failure.

#include "core/clipboard/ClipRecord.h"
#include "core/clipboard/TKTFileType.h"
#include "documents/ExportRecords.h"
#include "documents/TFileInfo.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TKTFiles;

namespace zz {
class DocumentEditor;
class DocumentEnvironment;
namespace db {
class Connection;
class RowSet;
} // namespace db
} // namespace zz

class TKTFile : public QObject {
    Q_OBJECT
public:
    explicit TKTFile(const TFileInfo& info);
    ~TKTFile() override;

    // --- properties ---
    qint32 FileCode() const { return Code; }
    QString FileName() const { return Name; }
    TKTFile* Folder() const { return ObjParent.data(); }
    qint32 FolderCode() const { return ParentFile; }
    TKTFileType FileType() const { return FType; }
    QDateTime FileDate() const;
    void SetFileDate(const QDateTime& d);
    TKTFiles* FileSystem() const { return FileSys; }
    QVariant AtherInfo() const { return Info; }
    void SetAtherInfo(const QVariant& v) { Info = v; }
    QString useDB() const { return DBPath; }
    QString readTbl() const { return TblName; }
    QString writeTbl() const { return InfoTbl; }
    QString Data_Tbl() const { return DataTbl; }
    QString Data_Tbl_s() const { return DataTbl_s; }
    QString WorkTbl() const { return WTblName; }
    QString WorkTbl_s() const { return WTbl_s; }
    bool Editing() const { return Opend; }
    zz::DocumentEditor* Form() const { return EditForm; }
    QObject* CalcWindow() const { return CalcForm.data(); }
    void SetCalcWindow(QObject* w) { CalcForm = w; }
    bool ControlFlag() const { return ControlFlg; }
    bool IsContainer() const { return zz::isContainerKind(FType); }
    std::unique_ptr<ClipRecord> SendData() { return GetSendData(); }
    QString EditWindowCaption() { return GetEditWindowCaption(); }

    // Sets the folder pointer only (linking after the library has loaded).
    void LinkFolder(TKTFile* folder) { ObjParent = folder; }

    // --- operations ---
    virtual QString GetEditWindowCaption();
    virtual bool CanMoveTo(const TKTFile* folder) const;
    // A new clipboard entry for this document, or null when it cannot be copied.
    virtual std::unique_ptr<ClipRecord> GetSendData();
    virtual bool DeleteQueryExeCute();
    virtual bool DeleteCalcTable();
    virtual bool SetFileName(const QString& value);
    // Moves the object under value (written to the info table at once).
    virtual bool SetFolder(TKTFile* value);
    virtual bool Load();
    virtual void Register();
    virtual void SetControlFlag(bool value);
    // Opens the document. A kind with an editor window has it made once (by
    // the library's editor factory) and raised; when none is made, the
    // document stays closed. Any other kind is only marked open, owner
    // becoming its editor when it is one.
    void Open(QObject* owner);
    virtual void Close();
    virtual void FormClose();
    virtual bool Save();
    virtual bool Delete();
    virtual bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData);
    // Writes this document as an export file into the folder expDir. The
    // base writes nothing and succeeds; kinds that export override it. A
    // failure leaves no file (and any earlier file as it was), logs its line
    // and returns false.
    virtual bool FileExport(const QString& expDir);
    virtual bool InsertCalcTable();

    // --- export file parts ---
    // The 7-byte header: the program's edition and version, this document's type.
    virtual zz::exportfile::TKTHeader GetHeader() const;
    // The export extension of this document's type, with its point.
    QString GetExt() const;
    // The display name of this document's type.
    QString TypeName() const { return GetTypeName(); }
    QString GetTypeName() const;
    // The name the export file is made from: "/", control characters and NUL
    // become "_"; an empty name becomes the type name.
    QString ExportBaseName() const;
    // The path of attempt n in folder: base name, then base name + n, and the extension.
    QString ExportCandidate(const QString& folder, int attempt) const;
    // The first candidate in folder that names nothing yet (folder + name +
    // extension when the folder does not exist).
    QString GetExportFileName(const QString& folder) const;
    // Run sql and write the tag and one food record (unit record) per row.
    // Throw on a failed query or write.
    void WriteZaiRecords(QIODevice& out, quint8 tag, zz::db::Connection& c, const QString& sql) const;
    void WriteTanRecords(QIODevice& out, quint8 tag, zz::db::Connection& c, const QString& sql) const;
    // The select list of the food query: the food master's columns and the
    // nutrient columns in property order (at most the record's slots).
    QString ZaiColumns(const QString& table) const;
    static QString TanColumns(const QString& table);

protected:
    // Writes one tag and its record; throws when the bytes cannot be written.
    static void WriteRecord(QIODevice& out, quint8 tag, const QByteArray& record);
    // The frame of every writer: a temporary file in expDir, the header, then
    // body's records; the file gets its name only when all were written. A
    // failure logs kind + ".FileExport-[name]..." and returns false.
    bool ExportFile(const QString& expDir, const QString& kind,
                    const std::function<void(QIODevice&, zz::db::Connection&)>& body);
    // The export queries over an ingredient table's rows matching condition
    // (qualified by the table's name). Rows: the row's columns plus ZName
    // (the food master's name), GSyoumi and GJunbi (net and stored gross
    // weight times the unit's grams); rows whose food or unit is missing are
    // left out. Foods and units: each used food once, every unit of it.
    static QString ExportRowsSql(const QString& table, const QString& condition, const QString& orderBy);
    QString ExportZaiSql(const QString& table, const QString& condition) const;
    static QString ExportTanSql(const QString& table, const QString& condition);
    // Logs how many of the ingredient rows (of table, matching condition)
    // are left out of the file because their food or unit is missing.
    void LogLeftOutRows(zz::db::Connection& c, const QString& kind, const QString& table,
                        const QString& condition) const;

    zz::DocumentEnvironment* env() const;
    void log(const QString& line) const;

    // --- the write skeleton every kind runs its database work through ---
    // The shared connection, or null after failLine went to the log.
    zz::db::Connection* connectionOr(const QString& failLine) const;
    // One step of a write: its statements, and the line logged when they fail.
    // A step fails by throwing; Fail() throws for a step whose callee already
    // reported (and logged) its own failure.
    struct Step {
        QString failLine;
        std::function<void(zz::db::Connection&)> run;
    };
    [[noreturn]] static void Fail();
    // Takes the connection (or logs connectionLine), opens a transaction that
    // joins the caller's, runs the steps in order and commits. The first step
    // that fails logs its line and everything rolls back; a failure to begin
    // or commit logs transactionLine (none when it is empty). True when all
    // steps and the commit succeeded.
    bool RunWrite(const QString& connectionLine, const std::vector<Step>& steps,
                  const QString& transactionLine = {});
    // Reads this document's row back after a paste: the first row of table
    // matching filter goes through ReadBackRow. openLine is logged when the
    // query fails, readLine when the row cannot be read.
    bool ReadBack(const QString& table, const QString& filter, const QString& openLine, const QString& readLine);
    // Takes the fields a pasted row carries: Name, Mk_Date when not null and
    // the kind when the row has a valid Type. Kinds add their own.
    virtual void ReadBackRow(const zz::db::RowSet& rows, int row);
    // --- hooks of Open() ---
    // True for the kinds that have an editor window of their own.
    virtual bool HasEditor() const { return false; }
    // Runs before the editor is made; false leaves the document closed.
    virtual bool PrepareOpen() { return true; }
    // Runs once the editor has been made (the document is not yet marked open).
    virtual void EditorMade() {}
    // Whether Open() raises the editor.
    virtual bool ShowsEditor() const { return true; }

    // Tells the library's windows (the active one excluded).
    void refreshLibrary();
    // Tells the open editor that the name changed under it.
    void renamed();

    qint32 Code = 0;
    QString Name;
    mutable QDateTime Mk_Date;
    mutable QString m_storedDate; // Mk_Date as read, not made a date yet
    TKTFileType FType = ftRoot;
    QPointer<TKTFile> ObjParent;
    qint32 ParentFile = 0;
    QString DBPath;
    QString TblName;
    QString InfoTbl;
    QString DataTbl;
    QString DataTbl_s;
    QString WTblName;
    QString WTbl_s;
    QVariant Info;
    zz::DocumentEditor* EditForm = nullptr;
    QPointer<QObject> CalcForm;
    bool Opend = false;
    bool ControlFlg = false;
    TKTFiles* FileSys = nullptr;

    friend class TKTFiles;
};
