#include "documents/TKoRyouriFile.h"

#include "documents/DocumentEnvironment.h"
#include "documents/PasteFragments.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TKoFile.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

TKoRyouriFile::TKoRyouriFile(const TFileInfo& info, TKoFile* ko)
    : TRyouriFile(info), Ko(ko), KoCode(ko ? ko->FileCode() : 0), Sort(info.SortNo)
{
}

TKoRyouriFile::~TKoRyouriFile() = default;

void TKoRyouriFile::markEdited()
{
    if (Ko)
        Ko->SetEdited(true);
}

QString TKoRyouriFile::dishCondition(const QString& table, const QString& dishColumn) const
{
    return PasteFragments::keyCondition(table, QStringLiteral("Ko"), KoCode) + QStringLiteral(" AND ") +
           PasteFragments::keyCondition(table, dishColumn, Code);
}

QString TKoRyouriFile::GetEditWindowCaption()
{
    const QString menu = Ko ? Ko->EditWindowCaption() : QString();
    return menu + QStringLiteral(" > ") + QStringLiteral("料理作成:") +
           (Name.isEmpty() ? QStringLiteral("新規料理") : Name);
}

bool TKoRyouriFile::RefreshNutrition()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.RefreshNutrition-ADOConnection ERR!"));
        return false;
    }
    try {
        const db::RowSet rows =
            c->query(QStringLiteral("SELECT * FROM %1 WHERE Ko = ? AND Code = ? AND Meal <> 0;").arg(TblName),
                     {KoCode, Code});
        if (rows.count() > 0 && FType == ftCook) {
            Ninzu = qint32(rows.toInt(0, QStringLiteral("Ninzu")));
            Sort = qint32(rows.toInt(0, QStringLiteral("sort_no")));
            memo = rows.toText(0, QStringLiteral("Rymemo"));
            readTotals(rows, 0);
        }
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.RefreshNutrition-ADODataSet[") + TblName + QStringLiteral("]Open ERR!"));
        return false;
    }
}

bool TKoRyouriFile::LoadRows(RyDataList& rows)
{
    auto* e = env();
    if (!e)
        return false;
    try {
        const db::RowSet rs = e->Connection().query(
            QStringLiteral("SELECT * FROM Load_%1 WHERE Code = ? AND KoRyCode = ? AND Meal = ?;").arg(DataTbl_s),
            {KoCode, Code, ParentFile});
        for (int r = 0; r < rs.count(); ++r) {
            RyDataRecord d;
            d.Ko = KoCode;
            d.Meal = ParentFile;
            d.Code = qint32(rs.toInt(r, QStringLiteral("KoRyCode")));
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
        log(QStringLiteral("TKoRyouriFile.Save-[Load_") + DataTbl_s + QStringLiteral("]Open-Error"));
        return false;
    }
}

bool TKoRyouriFile::SaveRows(int servings, const RyDataList& rows)
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.Save-DBConnection-Error"));
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        try {
            c->execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl, dishCondition(DataTbl, "Code")));
            c->execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl_s, dishCondition(DataTbl_s, "Ry")));
        } catch (const std::exception&) {
            log(QStringLiteral("TKoRyouriFile.Save-TKoRyouriFile[") + Name +
                QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
            return false;
        }
        try {
            c->execute(QStringLiteral("INSERT INTO %1 (Ko, Code, sort_no, Name, Ninzu, Mk_Date, Meal, Rymemo) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?);")
                           .arg(DataTbl),
                       {KoCode, Code, Sort, Name, servings, db::dateTimeText(now), ParentFile, memo});
        } catch (const std::exception&) {
            log(QStringLiteral("TKoRyouriFile.Save-[") + DataTbl + QStringLiteral("]Write-Error"));
            return false;
        }
        try {
            const QString sql = QStringLiteral("INSERT INTO %1 (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, "
                                               "Junbi, Tanni) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);")
                                    .arg(DataTbl_s);
            for (int i = 0; i < rows.size(); ++i) {
                const RyDataRecord& r = rows[i];
                c->execute(sql, {KoCode, ParentFile, Code, i, r.ZaiCode, r.PecNo, r.Syoumi, r.Junbi, r.Tanni});
            }
        } catch (const std::exception&) {
            log(QStringLiteral("TKoRyouriFile.Save-[") + DataTbl_s + QStringLiteral("]Write-Error"));
            return false;
        }
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.Save-DBConnection-Error"));
        return false;
    }
    Mk_Date = now;
    Ninzu = servings;
    markEdited();
    RefreshNutrition();
    Register();
    return true;
}

bool TKoRyouriFile::DeleteQueryExeCute()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOConnection ERR!"));
        return false;
    }
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        c->execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl, dishCondition(DataTbl, "Code")));
        c->execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl_s, dishCondition(DataTbl_s, "Ry")));
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
        return false;
    }
    markEdited();
    return true;
}

bool TKoRyouriFile::SetFileName(const QString& value)
{
    if (value == Name)
        return true;
    auto* e = env();
    if (!e)
        return false;
    try {
        e->Connection().execute(
            QStringLiteral("UPDATE %1 SET Name = ? WHERE Ko = ? AND Code = ?;").arg(DataTbl), {value, KoCode, Code});
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.SetFileName-[") + DataTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
    Name = value;
    markEdited();
    Register();
    return true;
}

bool TKoRyouriFile::SetFolder(TKTFile* value)
{
    if (!value)
        return false;
    if (!ObjParent) {
        // Linking after loading: the pointer only.
        ObjParent = value;
        return true;
    }
    if (!CanMoveTo(value) || value->FileType() != ftMeal)
        return false;
    auto* lib = dynamic_cast<TKo_RyouriFiles*>(FileSys);
    const qint32 newSort = lib ? lib->GetNewSortNo(value) : 1;
    auto* e = env();
    if (!e)
        return false;
    try {
        db::Connection& c = e->Connection();
        db::Transaction tx(c, db::Transaction::Join);
        c.execute(QStringLiteral("UPDATE %1 SET Meal = ?, sort_no = ? WHERE Ko = ? AND Code = ?;").arg(DataTbl),
                  {value->FileCode(), newSort, KoCode, Code});
        c.execute(QStringLiteral("UPDATE %1 SET Meal = ? WHERE Ko = ? AND Ry = ?;").arg(DataTbl_s),
                  {value->FileCode(), KoCode, Code});
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.SetFolder-[") + DataTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
    ObjParent = value;
    ParentFile = value->FileCode();
    Sort = newSort;
    markEdited();
    if (FileSys)
        FileSys->RefreshForm(this);
    return true;
}

bool TKoRyouriFile::SetSortNo(qint32 value)
{
    if (value == Sort)
        return true;
    auto* e = env();
    if (!e)
        return false;
    try {
        e->Connection().execute(QStringLiteral("UPDATE %1 SET sort_no = ? WHERE Ko = ? AND Code = ?;").arg(DataTbl),
                                {value, KoCode, Code});
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.SetSortNo-[") + DataTbl + QStringLiteral("]Write ERR!"));
        return false;
    }
    Sort = value;
    markEdited();
    return true;
}

std::unique_ptr<ClipRecord> TKoRyouriFile::GetSendData()
{
    using namespace zz::PasteFragments;
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->FolderCode = 0;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    rec->Info = selectFragment(DataTbl, dishInfoColumns(), dishCondition(DataTbl, QStringLiteral("Code")));
    rec->Data = selectFragment(DataTbl_s, dishDataColumns(), dishCondition(DataTbl_s, QStringLiteral("Ry")));
    return rec;
}

bool TKoRyouriFile::ReceiveDB(TKTFile* recFolder, const ClipRecord& recData)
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
        log(QStringLiteral("TKoRyouriFile.ReceiveDB-DBConnection-Error"));
        return false;
    }
    const qint32 meal = recFolder ? recFolder->FileCode() : ParentFile;
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        const int n = c->execute(insertSelect(DataTbl,
                                              {{QStringLiteral("Ko"), sqlInt(KoCode)},
                                               {QStringLiteral("sort_no"), sqlInt(Sort)},
                                               {QStringLiteral("Code"), sqlInt(Code)},
                                               {QStringLiteral("Meal"), sqlInt(meal)},
                                               {QStringLiteral("Mk_Date"),
                                                db::sqlDateTime(QDateTime::currentDateTime())}},
                                              dishInfoColumns(), recData.Info));
        if (n != 1)
            throw db::DbError(QStringLiteral("the source dish is gone"));
        c->execute(insertSelect(DataTbl_s,
                                {{QStringLiteral("Ko"), sqlInt(KoCode)},
                                 {QStringLiteral("Meal"), sqlInt(meal)},
                                 {QStringLiteral("Ry"), sqlInt(Code)}},
                                dishDataColumns(), recData.Data));
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
        return false;
    }
    ParentFile = meal;
    if (recFolder)
        ObjParent = recFolder;
    try {
        const db::RowSet rows =
            c->query(QStringLiteral("SELECT * FROM %1 WHERE Ko = ? AND Code = ?;").arg(DataTbl), {KoCode, Code});
        if (rows.count() > 0) {
            Name = rows.toText(0, QStringLiteral("Name"));
            if (!rows.isNull(0, QStringLiteral("Mk_Date")))
                Mk_Date = rows.toDateTime(0, QStringLiteral("Mk_Date"));
            memo = rows.toText(0, QStringLiteral("Rymemo"));
        }
    } catch (const std::exception&) {
        log(QStringLiteral("TKoRyouriFile.ReceiveDB--ADODataSet[") + DataTbl + QStringLiteral("]Open ERR!"));
        return false;
    }
    markEdited();
    RefreshNutrition();
    Register();
    return true;
}
