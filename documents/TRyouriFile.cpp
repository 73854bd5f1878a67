#include "documents/TRyouriFile.h"

#include "documents/DocumentEnvironment.h"
#include "documents/PasteFragments.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

TRyouriFile::TRyouriFile(const TFileInfo& info)
    : TKTFile(info), memo(info.Memo)
{
    const QStringList cols = info.FileSys ? info.FileSys->Env().NutrientColumns() : defaultNutrientColumns();
    Nuts = TNutrition(cols);
}

TRyouriFile::~TRyouriFile() = default;

double TRyouriFile::Get(const QString& field) const
{
    const int i = Nuts.IndexOf(field);
    return i < 0 ? 0.0 : Nuts.Get(i).Value;
}

void TRyouriFile::Put(const QString& field, double value)
{
    const int i = Nuts.IndexOf(field);
    if (i >= 0)
        Nuts.Get(i).Value = value;
}

void TRyouriFile::AddNutrition(const Nutritions& value)
{
    Nuts.Add(value);
}

void TRyouriFile::readTotals(const db::RowSet& rows, int row)
{
    for (int i = 0; i < Nuts.Count(); ++i) {
        Nutritions& n = Nuts.Get(i);
        n.Value = rows.columnIndex(n.FieldName) >= 0 ? rows.toDouble(row, n.FieldName) : 0.0;
    }
}

DishEditor* TRyouriFile::dishEditor() const
{
    return dynamic_cast<DishEditor*>(EditForm);
}

QString TRyouriFile::GetEditWindowCaption()
{
    return QStringLiteral("料理ライブラリ > ") + QStringLiteral("料理作成:") +
           (Name.isEmpty() ? QStringLiteral("新規料理") : Name);
}

bool TRyouriFile::RefreshNutrition()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.RefreshNutrition-ADOConnection ERR!"));
        return false;
    }
    try {
        const db::RowSet rows =
            c->query(QStringLiteral("SELECT * FROM %1 WHERE Code = ?;").arg(TblName), {Code});
        if (rows.count() > 0 && rows.toInt(0, QStringLiteral("Code")) == Code && FType >= ftCallender &&
            FType != ftDltfolder) {
            Ninzu = qint32(rows.toInt(0, QStringLiteral("Ninzu")));
            memo = rows.toText(0, QStringLiteral("Rymemo"));
            readTotals(rows, 0);
        }
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.RefreshNutrition-ADODataSet[") + TblName + QStringLiteral("]Open ERR!"));
        return false;
    }
}

bool TRyouriFile::LoadRows(RyDataList& rows)
{
    auto* e = env();
    if (!e)
        return false;
    try {
        const db::RowSet rs =
            e->Connection().query(QStringLiteral("SELECT * FROM Load_%1 WHERE Code = ?;").arg(DataTbl), {Code});
        for (int r = 0; r < rs.count(); ++r) {
            RyDataRecord d;
            d.Code = qint32(rs.toInt(r, QStringLiteral("Code")));
            d.ZaiCode = rs.toText(r, QStringLiteral("Z_Code"));
            d.PecNo = qint32(rs.toInt(r, QStringLiteral("PecNo")));
            d.Name = rs.toText(r, QStringLiteral("Name"));
            d.Syoumi = rs.toDouble(r, QStringLiteral("Syoumi"));
            d.Junbi = rs.toDouble(r, QStringLiteral("Junbi"));
            d.Tanni = qint32(rs.toInt(r, QStringLiteral("Tanni")));
            d.TanniName = rs.toText(r, QStringLiteral("tan"));
            d.Juuryou = rs.toDouble(r, QStringLiteral("Jyuuryou"));
            d.Haiki = rs.toDouble(r, QStringLiteral("Ref"));
            d.Wca = rs.toDouble(r, QStringLiteral("Wca"));
            rows.append(d);
        }
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.Load-ADODataSet[Load_") + DataTbl + QStringLiteral("]Open ERR!"));
        return false;
    }
}

bool TRyouriFile::Load()
{
    if (!Opend)
        return true;
    DishEditor* ed = dishEditor();
    if (!ed)
        return false;
    return LoadRows(ed->Rows());
}

void TRyouriFile::Open(QObject* owner)
{
    if (!EditForm) {
        auto* e = env();
        EditorFactory* factory = e ? e->Editors() : nullptr;
        DocumentEditor* ed = factory ? factory->CreateEditor(*this, owner) : nullptr;
        if (!ed)
            return; // no editor: the document is not open
        EditForm = ed;
        Opend = true;
        Load();
        if (DishEditor* de = dishEditor())
            de->LoadFileData();
    }
    Opend = true;
    EditForm->ShowEditor();
}

bool TRyouriFile::DeleteQueryExeCute()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOConnection ERR!"));
        return false;
    }
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ry = %2);").arg(DataTbl, sqlInt(Code)));
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Code = %2);").arg(InfoTbl, sqlInt(Code)));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
        return false;
    }
}

bool TRyouriFile::Save()
{
    DishEditor* ed = dishEditor();
    if (!Opend || !ed)
        return false;
    return SaveRows(ed->Servings(), ed->Rows());
}

bool TRyouriFile::SaveRows(int servings, const RyDataList& rows)
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.Save-DBConnection-Error"));
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        try {
            c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ry = %2);").arg(DataTbl, sqlInt(Code)));
            c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Code = %2);").arg(InfoTbl, sqlInt(Code)));
        } catch (const std::exception&) {
            log(QStringLiteral("TRyouriFile.Save-TRyouriFile[") + Name +
                QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
            return false;
        }
        try {
            c->execute(QStringLiteral("INSERT INTO %1 (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?);")
                           .arg(InfoTbl),
                       {Code, Name, servings, db::dateTimeText(now), int(FType), ParentFile, memo});
        } catch (const std::exception&) {
            log(QStringLiteral("TRyouriFile.Save-[") + InfoTbl + QStringLiteral("]Write-Error"));
            return false;
        }
        try {
            const QString sql = QStringLiteral("INSERT INTO %1 (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?);")
                                    .arg(DataTbl);
            for (int i = 0; i < rows.size(); ++i) {
                const RyDataRecord& r = rows[i];
                // The rows belong to this dish whatever code they carried.
                c->execute(sql, {Code, r.ZaiCode, r.PecNo, i, r.Syoumi, r.Junbi, r.Tanni});
            }
        } catch (const std::exception&) {
            log(QStringLiteral("TRyouriFile.Save-[") + DataTbl + QStringLiteral("]Write-Error"));
            return false;
        }
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.Save-DBConnection-Error"));
        return false;
    }
    Mk_Date = now;
    Ninzu = servings;
    RefreshNutrition();
    Register();
    return true;
}

std::unique_ptr<ClipRecord> TRyouriFile::GetSendData()
{
    using namespace zz::PasteFragments;
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->FolderCode = 0;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    rec->Info = selectFragment(InfoTbl, dishInfoColumns(), keyCondition(InfoTbl, QStringLiteral("Code"), Code));
    rec->Data = selectFragment(DataTbl, dishDataColumns(), keyCondition(DataTbl, QStringLiteral("Ry"), Code));
    return rec;
}

bool TRyouriFile::ReceiveDB(TKTFile* recFolder, const ClipRecord& recData)
{
    using namespace zz::PasteFragments;
    if (recData.Info.isEmpty() || recData.Data.isEmpty())
        return false;
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.ReceiveDB-DBConnection-Error"));
        return false;
    }
    const qint32 folderCode = recFolder ? recFolder->FileCode() : ParentFile;
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        const int n = c->execute(insertSelect(InfoTbl,
                                              {{QStringLiteral("Code"), sqlInt(Code)},
                                               {QStringLiteral("Parent"), sqlInt(folderCode)},
                                               {QStringLiteral("Type"), sqlInt(int(FType))},
                                               {QStringLiteral("Mk_Date"),
                                                db::sqlDateTime(QDateTime::currentDateTime())}},
                                              dishInfoColumns(), recData.Info));
        if (n != 1)
            throw db::DbError(QStringLiteral("the source dish is gone"));
        c->execute(insertSelect(DataTbl, {{QStringLiteral("Ry"), sqlInt(Code)}}, dishDataColumns(), recData.Data));
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
        return false;
    }
    ParentFile = folderCode;
    if (recFolder)
        ObjParent = recFolder;
    db::RowSet rows;
    try {
        rows = c->query(QStringLiteral("SELECT * FROM %1 WHERE Code = ?;").arg(TblName), {Code});
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Open ERR!"));
        return false;
    }
    try {
        if (rows.count() > 0) {
            Name = rows.toText(0, QStringLiteral("Name"));
            if (!rows.isNull(0, QStringLiteral("Mk_Date")))
                Mk_Date = rows.toDateTime(0, QStringLiteral("Mk_Date"));
            const qint64 t = rows.toInt(0, QStringLiteral("Type"));
            if (isValidKind(int(t)))
                FType = TKTFileType(t);
            memo = rows.toText(0, QStringLiteral("Rymemo"));
        }
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Reading ERR!"));
        return false;
    }
    RefreshNutrition();
    Register();
    return true;
}
