#include "documents/TKTFile.h"

#include "core/Messages.h"
#include "core/TKTClipBord.h"
#include "documents/DocumentEditor.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"


using namespace zz;
using db::sqlInt;

TKTFile::TKTFile(const TFileInfo& info)
    : Code(info.Code),
      Name(info.Name),
      Mk_Date(info.Date),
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

DocumentEnvironment* TKTFile::env() const
{
    return FileSys ? &FileSys->Env() : nullptr;
}

void TKTFile::log(const QString& line) const
{
    if (auto* e = env())
        e->Log(line);
}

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
    db::Connection* c = connectionOr(connectionLine);
    if (!c)
        return false;
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        for (const Step& step : steps) {
            try {
                step.run(*c);
            } catch (const std::exception&) {
                if (!step.failLine.isEmpty())
                    log(step.failLine);
                return false; // the guard rolls back (or the joined caller does)
            }
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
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
        if (rows.count() > 0)
            ReadBackRow(rows, 0);
        return true;
    } catch (const std::exception&) {
        log(readLine);
        return false;
    }
}

void TKTFile::ReadBackRow(const db::RowSet& rows, int row)
{
    Name = rows.toText(row, QStringLiteral("Name"));
    if (!rows.isNull(row, QStringLiteral("Mk_Date")))
        Mk_Date = rows.toDateTime(row, QStringLiteral("Mk_Date"));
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

QString TKTFile::GetEditWindowCaption()
{
    return {};
}

bool TKTFile::CanMoveTo(const TKTFile* folder) const
{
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
    return RunWrite(QStringLiteral("TKTFile-DeleteCalcTable-ADOConnection ERR!"),
                    {{QStringLiteral("TKTFile-DeleteCalcTable-DeleteQueryExeCute-ADOCommandExecute ERR!"),
                      [](db::Connection& c) { c.execute(QStringLiteral("DELETE FROM w_CalcData;")); }}},
                    QStringLiteral("TKTFile-DeleteCalcTable-DeleteQueryExeCute-ADOCommandExecute ERR!"));
}

bool TKTFile::SetFileName(const QString& value)
{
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
    Name = value;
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
        tx.commit();
        if (n == 0)
            return false; // the row is not there: nothing changes
    } catch (const std::exception&) {
        log(QStringLiteral("TKTFile.SetFolder-[") + InfoTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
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
    if (!FileSys->SerchItem(this))
        FileSys->ItemAdd(this);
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
    Opend = true;
    if (auto* ed = dynamic_cast<DocumentEditor*>(owner))
        EditForm = ed;
}

void TKTFile::Close()
{
    if (Opend) {
        EditForm = nullptr;
        CalcForm = nullptr;
    }
    Opend = false;
}

void TKTFile::FormClose()
{
    if (EditForm)
        EditForm->RequestClose();
}

bool TKTFile::Save()
{
    log(QStringLiteral("TKTFile-Save-Start"));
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
    if (ok)
        Mk_Date = now;
    return ok;
}

bool TKTFile::Delete()
{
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
    if (auto* e = env())
        if (TKTClipBord* cb = e->ClipBoard())
            cb->DeleteItem(this);
    return true;
}

bool TKTFile::ReceiveDB(TKTFile*, const ClipRecord&)
{
    return false;
}

bool TKTFile::FileExport(const QString&)
{
    return false;
}

bool TKTFile::InsertCalcTable()
{
    return DeleteCalcTable();
}
