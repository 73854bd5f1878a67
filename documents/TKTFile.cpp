/*
 * Base behaviour of a library document: info-table writes (rename, move, save, delete), open and
 * close bookkeeping with the editor, and the parts of the export file. Every database write goes
 * through RunWrite. It joins any transaction already open, runs Steps in order and turns a thrown
 * error into one logged line and a false result. Mk_Date stays as the row's text until FileDate
 * first needs it. Export writers call ExportFile, whose body uses the SQL builders and
 * WriteZaiRecords/WriteTanRecords to put tagged records after the header.
 */
#include "documents/TKTFile.h"

#include "core/clipboard/TKTClipBord.h"
#include "core/messages/Messages.h"
#include "documents/CalcDataFeed.h"
#include "documents/DocumentEditor.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportFileWriter.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>


using namespace zz;
using db::sqlInt;

// Copies the info record field by field. FileDate prefers DateText while it is non-null, and falls
// back to Date only when the record carried no text.
TKTFile::TKTFile(const TFileInfo& info)
    : Code(info.Code),
      Name(info.Name),
      Mk_Date(info.Date),
      m_storedDate(info.DateText),
      FType(info.FileType),
      ObjParent(info.ObjParent),
      ParentFile(info.ParentCode),
      DBPath(info.DBPath),
      TblName(info.TblName),
      InfoTbl(info.InfoTbl),
      DataTbl(info.DataTbl),
      DataTbl_s(info.DataTbl_s),
      WTblName(info.WTblName),
      WTbl_s(info.WTbl_s),
      FileSys(info.FileSys)
{
}

// EditForm is cleared before RequestClose, so anything the editor calls back during closing
// already sees no editor.
TKTFile::~TKTFile()
{
    // List slots and clipboard entries hold weak references and clear
    // themselves; only the editor has to be told.
    if (EditForm) {
        DocumentEditor* ed = EditForm;
        EditForm = nullptr;
        ed->RequestClose();
    }
}

// Null when the object has no library; callers then skip logging or report no connection.
DocumentEnvironment* TKTFile::env() const
{
    return FileSys ? &FileSys->Env() : nullptr;
}

void TKTFile::log(const QString& line) const
{
    if (auto* e = env())
        e->Log(line);
}

// A missing environment and a throwing Connection() both end in the same logged failLine and a
// null result.
db::Connection* TKTFile::connectionOr(const QString& failLine) const
{
    try {
        if (auto* e = env())
            return &e->Connection();
    } catch (const std::exception&) {
    }
    log(failLine);
    return nullptr;
}

void TKTFile::Fail()
{
    throw db::DbError(QStringLiteral("a step reported its own failure"));
}

bool TKTFile::RunWrite(const QString& connectionLine, const std::vector<Step>& steps, const QString& transactionLine)
{
    // Clears the previous cause first, so a write that succeeds leaves no stale fault behind.
    zz::noteSaveFault(0);
    db::Connection* c = connectionOr(connectionLine);
    if (!c)
        return false;
    // The system's cause of a failed read or write (disk full, read-only,
    // I/O) goes with the save's warning.
    const auto noteCause = [](const std::exception& e) {
        if (const auto* dbe = dynamic_cast<const db::DbError*>(&e))
            zz::noteSaveFault(dbe->systemError());
    };
    try {
        // With Join, a nested RunWrite, such as DeleteQueryExeCute inside Save, commits or rolls
        // back together with the outer transaction.
        db::Transaction tx(*c, db::Transaction::Join);
        for (const Step& step : steps) {
            try {
                step.run(*c);
            } catch (const std::exception& e) {
                noteCause(e);
                if (!step.failLine.isEmpty())
                    log(step.failLine);
                return false; // the guard rolls back (or the joined caller does)
            }
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        noteCause(e);
        if (!transactionLine.isEmpty())
            log(transactionLine);
        return false;
    }
}

bool TKTFile::ReadBack(const QString& table, const QString& filter, const QString& openLine, const QString& readLine)
{
    db::Connection* c = connectionOr(openLine);
    if (!c)
        return false;
    db::RowSet rows;
    try {
        rows = c->query(QStringLiteral("SELECT * FROM %1 WHERE %2;").arg(table, filter));
    } catch (const std::exception&) {
        log(openLine);
        return false;
    }
    try {
        // Only row 0 is read. No matching row still counts as success and leaves the fields as
        // they were.
        if (rows.count() > 0)
            ReadBackRow(rows, 0);
        return true;
    } catch (const std::exception&) {
        log(readLine);
        return false;
    }
}

QDateTime TKTFile::FileDate() const
{
    // The text is converted on the first call and then dropped, so later calls return the cached
    // date. Both members are mutable, which lets this const method do it.
    if (!m_storedDate.isNull()) {
        Mk_Date = db::detail::toDateTime(m_storedDate);
        m_storedDate = QString();
    }
    return Mk_Date;
}

void TKTFile::SetFileDate(const QDateTime& d)
{
    Mk_Date = d;
    // Dropping the text keeps FileDate from replacing the new date with the row's old one.
    m_storedDate = QString();
}

void TKTFile::ReadBackRow(const db::RowSet& rows, int row)
{
    Name = rows.toText(row, QStringLiteral("Name"));
    if (!rows.isNull(row, QStringLiteral("Mk_Date")))
        SetFileDate(rows.toDateTime(row, QStringLiteral("Mk_Date")));
    // Type is optional in a pasted row. An invalid kind, or ftRoot, leaves FType unchanged.
    if (rows.columnIndex(QStringLiteral("Type")) >= 0) {
        const qint64 t = rows.toInt(row, QStringLiteral("Type"));
        if (isValidKind(int(t)) && t != ftRoot)
            FType = TKTFileType(t);
    }
}

void TKTFile::refreshLibrary()
{
    if (FileSys)
        FileSys->RefreshForm(this);
}

void TKTFile::renamed()
{
    if (Opend && EditForm)
        EditForm->DocumentRenamed();
}

QString TKTFile::GetEditWindowCaption()
{
    return {};
}

bool TKTFile::CanMoveTo(const TKTFile* folder) const
{
    // Refuses a non-folder target, the object itself, its current folder and an object with Code
    // 0. Any other move to the root folder (Code 0) is allowed.
    if (!folder || !folder->IsContainer())
        return false;
    if (folder->Code == Code || folder->Code == ParentFile || Code == 0)
        return false;
    if (folder->Code == 0)
        return true;
    // Walk up to the root; an unlinked folder (null parent) ends the walk.
    for (const TKTFile* p = folder; p && p->Code != 0; p = p->ObjParent.data())
        if (p->Code == Code)
            return false;
    return true;
}

std::unique_ptr<ClipRecord> TKTFile::GetSendData()
{
    return nullptr;
}

bool TKTFile::DeleteQueryExeCute()
{
    // Kinds delete their own rows. A plain folder has only its info row,
    // which must go too or the folder comes back at the next start.
    if (Code == 0 || InfoTbl.isEmpty())
        return true;
    // The same line is logged for a missing connection, a failed DELETE and a failed commit.
    const QString failLine = QStringLiteral("TKTFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!");
    return RunWrite(failLine,
                    {{failLine,
                      [&](db::Connection& c) {
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Code = %2);").arg(InfoTbl, sqlInt(Code)));
                      }}},
                    failLine);
}

bool TKTFile::DeleteCalcTable()
{
    // Empties the calculation table through CalcDataFeed::Clear, inside any transaction already
    // open.
    return RunWrite(QStringLiteral("TKTFile-DeleteCalcTable-ADOConnection ERR!"),
                    {{QStringLiteral("TKTFile-DeleteCalcTable-DeleteQueryExeCute-ADOCommandExecute ERR!"),
                      [](db::Connection& c) { CalcDataFeed::Clear(c); }}},
                    QStringLiteral("TKTFile-DeleteCalcTable-DeleteQueryExeCute-ADOCommandExecute ERR!"));
}

bool TKTFile::SetFileName(const QString& value)
{
    // An unchanged name succeeds without touching the database.
    if (value == Name)
        return true;
    auto* e = env();
    if (!e)
        return false;
    try {
        db::Connection& c = e->Connection();
        db::Transaction tx(c, db::Transaction::Join);
        const int n = c.execute(QStringLiteral("UPDATE %1 SET Name = ? WHERE Code = ?;").arg(InfoTbl),
                                {value, Code});
        // No row updated means the info row is missing, so one is inserted with the current time
        // as its Mk_Date.
        if (n == 0) {
            c.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent) VALUES (?, ?, ?, ?, ?);")
                          .arg(InfoTbl),
                      {Code, value, db::dateTimeText(QDateTime::currentDateTime()), int(FType), ParentFile});
        }
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKTFile.SetFileName-[") + InfoTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
    // Memory changes only after the commit, so a failed write leaves the object as it was.
    Name = value;
    renamed();
    refreshLibrary();
    return true;
}

bool TKTFile::SetFolder(TKTFile* value)
{
    if (!CanMoveTo(value))
        return false;
    auto* e = env();
    if (!e)
        return false;
    try {
        db::Connection& c = e->Connection();
        db::Transaction tx(c, db::Transaction::Join);
        const int n = c.execute(QStringLiteral("UPDATE %1 SET Parent = ? WHERE Code = ?;").arg(InfoTbl),
                                {value->Code, Code});
        // Commits before checking n: when no row changed, the commit is empty and the object keeps
        // its folder.
        tx.commit();
        if (n == 0)
            return false; // the row is not there: nothing changes
    } catch (const std::exception&) {
        log(QStringLiteral("TKTFile.SetFolder-[") + InfoTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
    // The in-memory link follows only a committed update of at least one row.
    ObjParent = value;
    ParentFile = value->Code;
    refreshLibrary();
    return true;
}

bool TKTFile::Load()
{
    return true;
}

void TKTFile::Register()
{
    if (!FileSys)
        return;
    // SerchItem guards against adding the same object twice.
    if (!FileSys->SerchItem(this))
        FileSys->ItemAdd(this);
    // The active form is cleared around RefreshForm so that it is not skipped, then restored.
    LibraryView* active = FileSys->ActiveForm();
    FileSys->SetActiveForm(nullptr);
    FileSys->RefreshForm(this);
    FileSys->SetActiveForm(active);
}

void TKTFile::SetControlFlag(bool value)
{
    ControlFlg = value;
    if (!value)
        for (TKTFile* p = ObjParent.data(); p; p = p->ObjParent.data())
            p->ControlFlg = false;
}

void TKTFile::Open(QObject* owner)
{
    // Kinds without an editor window skip every Open hook.
    if (!HasEditor()) {
        Opend = true;
        // owner becomes the editor only when it is a DocumentEditor; otherwise EditForm keeps its
        // earlier value.
        if (auto* ed = dynamic_cast<DocumentEditor*>(owner))
            EditForm = ed;
        return;
    }
    if (!EditForm) {
        // Opening an open document again only raises its editor: preparing
        // it again would throw away its unsaved edits.
        if (!PrepareOpen())
            return;
        auto* e = env();
        EditorFactory* factory = e ? e->Editors() : nullptr;
        DocumentEditor* ed = factory ? factory->CreateEditor(*this, owner) : nullptr;
        if (!ed)
            return; // no editor: the document is not marked open
        EditForm = ed;
        EditorMade();
    }
    // Reached both for a new editor and for one that already existed; either way the editor is
    // raised.
    Opend = true;
    if (ShowsEditor())
        EditForm->ShowEditor();
}

void TKTFile::Close()
{
    // The editor and calculation window pointers are dropped only when the document was open; the
    // editor itself is not asked to close.
    if (Opend) {
        EditForm = nullptr;
        CalcForm = nullptr;
    }
    Opend = false;
}

void TKTFile::FormClose()
{
    // Only a request: the editor's own destruction calls Close, following the ownership rule.
    if (EditForm)
        EditForm->RequestClose();
}

bool TKTFile::Save()
{
    log(QStringLiteral("TKTFile-Save-Start"));
    // Rewrites the info row as delete then insert in one transaction. DeleteQueryExeCute joins it,
    // and Fail turns its false into a throw, so the insert is skipped and the delete rolls back.
    // The first step's empty failLine avoids a second log line, since the callee logged already.
    const QDateTime now = QDateTime::currentDateTime();
    const bool ok = RunWrite(
        QStringLiteral("TKTFile-Save-DBConnectionErr!!"),
        {{QString(), [&](db::Connection&) { if (!DeleteQueryExeCute()) Fail(); }},
         {QStringLiteral("TKTFile-Save-DBAppendERR!!"),
          [&](db::Connection& c) {
              c.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent) VALUES (?, ?, ?, ?, ?);")
                            .arg(InfoTbl),
                        {Code, Name, db::dateTimeText(now), int(FType), ParentFile});
          }}},
        QStringLiteral("TKTFile-Save-DBOpenErr!!"));
    // Mk_Date takes the written time only once the row is committed.
    if (ok)
        SetFileDate(now);
    return ok;
}

bool TKTFile::Delete()
{
    // An open document is refused with a message to the user, and the flags of its folder chain
    // are cleared.
    if (Opend) {
        if (auto* e = env())
            e->ShowError(messageText(1) + Name + messageText(2));
        SetControlFlag(false);
        return false;
    }
    if (!DeleteQueryExeCute()) {
        // The rows are still there, so the document stays listed, and so do
        // the folders above it.
        SetControlFlag(false);
        return false;
    }
    // The clipboard entry is dropped only after the rows are gone.
    if (auto* e = env())
        if (TKTClipBord* cb = e->ClipBoard())
            cb->DeleteItem(this);
    return true;
}

bool TKTFile::ReceiveDB(TKTFile*, const ClipRecord&)
{
    // The base refuses every paste.
    return false;
}

bool TKTFile::FileExport(const QString&)
{
    return true;
}

exportfile::TKTHeader TKTFile::GetHeader() const
{
    // Without an environment the stamp is default-constructed.
    DocumentEnvironment::ProgramStamp p;
    if (auto* e = env())
        p = e->Program();
    else
        p = DocumentEnvironment::ProgramStamp{};
    exportfile::TKTHeader h;
    h.Edition = p.edition;
    // Each version part is cut to one byte, so a part of 300 would be written as 44.
    h.Maj = quint8(p.maj);
    h.Min = quint8(p.min);
    h.Rev = quint8(p.rev);
    h.Type = quint8(FType);
    return h;
}

QString TKTFile::GetExt() const
{
    return exportfile::exportExtension(FType);
}

QString TKTFile::GetTypeName() const
{
    return exportfile::typeName(FType);
}

QString TKTFile::ExportBaseName() const
{
    QString n = Name;
    // Only "/" and control characters are replaced; every other character is kept as it is.
    for (QChar& ch : n)
        if (ch == QLatin1Char('/') || ch.category() == QChar::Other_Control)
            ch = QLatin1Char('_');
    return n.isEmpty() ? GetTypeName() : n;
}

QString TKTFile::ExportCandidate(const QString& folder, int attempt) const
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // With base "Menu", attempt 0 gives folder/Menu + extension and attempt 2 gives folder/Menu2 +
    // extension; no candidate ever carries a 0.
    return dir + ExportBaseName() + (attempt > 0 ? QString::number(attempt) : QString()) + GetExt();
}

QString TKTFile::GetExportFileName(const QString& folder) const
{
    // A path that is not an existing directory gets the plain name, with no check for an existing
    // file.
    if (!QFileInfo(folder).isDir())
        return ExportCandidate(folder, 0);
    for (int n = 0;; ++n) {
        const QString path = ExportCandidate(folder, n);
        const QFileInfo fi(path);
        // A dangling symlink reads as absent to exists(), so it is tested separately and treated
        // as taken.
        if (!fi.exists() && !fi.isSymLink())
            return path;
    }
}

QString TKTFile::ZaiColumns(const QString& table) const
{
    QStringList cols;
    for (const char* c : {"Code", "PecNo", "ManCD", "Name", "D_S", "tou_cd", "zin_cd", "syou_cd"})
        cols << table + QLatin1Char('.') + QLatin1String(c);
    // The environment's nutrient list wins over the defaults. Names are double-quoted, and any
    // beyond kNutritionSlots are left out.
    const QStringList nutrients = env() ? env()->NutrientColumns() : defaultNutrientColumns();
    for (int i = 0; i < nutrients.size() && i < exportfile::kNutritionSlots; ++i)
        cols << QStringLiteral("%1.\"%2\"").arg(table, nutrients.at(i));
    cols << table + QStringLiteral(".Ref") << table + QStringLiteral(".Wca");
    return cols.join(QStringLiteral(", "));
}

QString TKTFile::TanColumns(const QString& table)
{
    QStringList cols;
    for (const char* c : {"Z_Code", "PecNo", "tan_cd", "tan", "jun", "jyuuryou"})
        cols << table + QLatin1Char('.') + QLatin1String(c);
    return cols.join(QStringLiteral(", "));
}

void TKTFile::WriteRecord(QIODevice& out, quint8 tag, const QByteArray& record)
{
    const char t = char(tag);
    // A short write of either the tag byte or the record throws, which ExportFile turns into a
    // failed export.
    if (out.write(&t, 1) != 1 || out.write(record) != record.size())
        throw std::runtime_error("the export file could not be written");
}

void TKTFile::WriteZaiRecords(QIODevice& out, quint8 tag, db::Connection& c, const QString& sql) const
{
    const db::RowSet rows = c.query(sql);
    QStringList nutrients = env() ? env()->NutrientColumns() : defaultNutrientColumns();
    if (nutrients.size() > exportfile::kNutritionSlots) {
        // The record has room for this many nutrients; the rest stay out.
        log(QStringLiteral("TKTFile.WriteZaiRecords-Nutrition %1 > %2")
                .arg(nutrients.size())
                .arg(exportfile::kNutritionSlots));
        nutrients = nutrients.mid(0, exportfile::kNutritionSlots);
    }
    for (int r = 0; r < rows.count(); ++r) {
        exportfile::TZaiRecord z;
        z.ZCode = rows.toText(r, QStringLiteral("Code"));
        z.PecNo = qint32(rows.toInt(r, QStringLiteral("PecNo")));
        z.Name = rows.toText(r, QStringLiteral("Name"));
        // A null ManCD is written as 0.
        z.Mancd = rows.isNull(r, QStringLiteral("ManCD")) ? 0.0 : rows.toDouble(r, QStringLiteral("ManCD"));
        z.DS = rows.toDouble(r, QStringLiteral("D_S"));
        z.tou_cd = rows.toDouble(r, QStringLiteral("tou_cd"));
        z.zin_cd = rows.toDouble(r, QStringLiteral("zin_cd"));
        z.syou_cd = rows.toDouble(r, QStringLiteral("syou_cd"));
        for (int i = 0; i < nutrients.size(); ++i) {
            // A nutrient column missing from the result throws instead of writing a zero, which
            // fails the whole export.
            if (rows.columnIndex(nutrients.at(i)) < 0)
                throw db::DbError(QStringLiteral("Field not found: ") + nutrients.at(i));
            z.Nutrition[size_t(i)] = rows.toDouble(r, nutrients.at(i));
        }
        z.ref = rows.toDouble(r, QStringLiteral("Ref"));
        z.wca = rows.toDouble(r, QStringLiteral("Wca"));
        WriteRecord(out, tag, exportfile::encode(z));
    }
}

void TKTFile::WriteTanRecords(QIODevice& out, quint8 tag, db::Connection& c, const QString& sql) const
{
    const db::RowSet rows = c.query(sql);
    for (int r = 0; r < rows.count(); ++r) {
        exportfile::TtanRecord t;
        t.ZCode = rows.toText(r, QStringLiteral("Z_Code"));
        t.PecNo = qint32(rows.toInt(r, QStringLiteral("PecNo")));
        t.TanCd = qint32(rows.toInt(r, QStringLiteral("tan_cd")));
        t.Name = rows.toText(r, QStringLiteral("tan"));
        t.jun = qint32(rows.toInt(r, QStringLiteral("jun")));
        t.jyuuryou = rows.toDouble(r, QStringLiteral("jyuuryou"));
        WriteRecord(out, tag, exportfile::encode(t));
    }
}

bool TKTFile::ExportFile(const QString& expDir, const QString& kind,
                         const std::function<void(QIODevice&, db::Connection&)>& body)
{
    const QString line = kind + QStringLiteral(".FileExport-[") + Name + QStringLiteral("]");
    db::Connection* c = connectionOr(line + QStringLiteral("-DBConnection ERR!"));
    if (!c)
        return false;
    ExportFileWriter file;
    if (!file.open(expDir)) {
        log(line + QStringLiteral("-FileCreate ERR! ") + file.error());
        return false;
    }
    try {
        // The header goes first, so the records always follow it in the file.
        const QByteArray header = exportfile::encode(GetHeader());
        if (file.device().write(header) != header.size())
            throw std::runtime_error("the export file could not be written");
        body(file.device(), *c);
    } catch (const std::exception& e) {
        log(line + QStringLiteral("-Write ERR! ") + QString::fromUtf8(e.what()));
        return false; // the writer removes the temporary file
    }
    // publish is given ExportCandidate to name the file from attempt numbers; an empty path means
    // no name could be taken.
    const QString path = file.publish([&](int n) { return ExportCandidate(expDir, n); });
    if (path.isEmpty()) {
        log(line + QStringLiteral("-FileRename ERR! ") + file.error());
        return false;
    }
    return true;
}

QString TKTFile::ExportRowsSql(const QString& table, const QString& condition, const QString& orderBy)
{
    // The inner joins drop ingredient rows whose food or unit is missing. For example, Syoumi 2
    // with a unit of 50 g gives GSyoumi 100.
    return QStringLiteral("SELECT %1.*, Zmst.Name AS ZName, %1.Syoumi * tan_m.jyuuryou AS GSyoumi, "
                          "%1.Junbi * tan_m.jyuuryou AS GJunbi FROM %1 "
                          "INNER JOIN Zmst ON Zmst.PecNo = %1.PecNo "
                          "INNER JOIN tan_m ON tan_m.PecNo = %1.PecNo AND tan_m.tan_cd = %1.Tanni "
                          "WHERE %2 ORDER BY %3;")
        .arg(table, condition, orderBy);
}

QString TKTFile::ExportZaiSql(const QString& table, const QString& condition) const
{
    // Every selected column depends on PecNo (the food master's key), so one
    // row per PecNo is the grouping by all of them.
    return QStringLiteral("SELECT %1 FROM Zmst WHERE Zmst.PecNo IN (SELECT %2.PecNo FROM %2 WHERE %3) "
                          "ORDER BY Zmst.PecNo;")
        .arg(ZaiColumns(QStringLiteral("Zmst")), table, condition);
}

QString TKTFile::ExportTanSql(const QString& table, const QString& condition)
{
    // Ordered by food, then unit code, so each food's units come together.
    return QStringLiteral("SELECT %1 FROM tan_m WHERE tan_m.PecNo IN (SELECT %2.PecNo FROM %2 WHERE %3) "
                          "ORDER BY tan_m.PecNo, tan_m.tan_cd;")
        .arg(TanColumns(QStringLiteral("tan_m")), table, condition);
}

void TKTFile::LogLeftOutRows(db::Connection& c, const QString& kind, const QString& table,
                             const QString& condition) const
{
    // The condition is wrapped in parentheses so an OR inside it cannot escape the AND. The left
    // joins count exactly the rows that ExportRowsSql's inner joins drop.
    const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 LEFT JOIN Zmst ON Zmst.PecNo = %1.PecNo "
                                             "LEFT JOIN tan_m ON tan_m.PecNo = %1.PecNo AND tan_m.tan_cd = %1.Tanni "
                                             "WHERE (%2) AND (Zmst.PecNo IS NULL OR tan_m.PecNo IS NULL);")
                                  .arg(table, condition))
                         .toLongLong();
    if (n > 0)
        log(kind + QStringLiteral(".FileExport-[") + Name + QStringLiteral("]") +
            QStringLiteral("-%1 rows left out: food or unit missing").arg(n));
}

bool TKTFile::InsertCalcTable()
{
    // The base only empties the table; any rows have to come from a kind's own override.
    return DeleteCalcTable();
}
