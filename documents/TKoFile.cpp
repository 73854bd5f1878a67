#include "documents/TKoFile.h"

#include "documents/DocumentEditor.h"
#include "documents/DocumentEnvironment.h"
#include "documents/PasteFragments.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

TKoFile::TKoFile(const TFileInfo& info)
    : TKTFile(info)
{
    if (WTblName.isEmpty())
        WTblName = QStringLiteral("w_Ko_Lib_Ry");
    if (WTbl_s.isEmpty())
        WTbl_s = QStringLiteral("w_Ko_Lib_Ry_s");
}

TKoFile::~TKoFile() = default;

const QStringList& TKoFile::menuDishColumns()
{
    static const QStringList c = {"sort_no", "Code", "Meal", "Name", "Ninzu", "Mk_Date", "Rymemo"};
    return c;
}

const QStringList& TKoFile::menuIngredientColumns()
{
    static const QStringList c = {"Meal", "Ry", "sort_no", "Z_code", "PecNo", "Syoumi", "Junbi", "Tanni"};
    return c;
}

QString TKoFile::GetEditWindowCaption()
{
    return QStringLiteral("献立ライブラリ > 献立作成:") + (Name.isEmpty() ? QStringLiteral("新規献立") : Name);
}

QString TKoFile::storedIngredientFragment() const
{
    // Only ingredient rows whose dish row exists (same menu, meal and dish).
    // EXISTS rather than a join: a dish row stored twice must not double its
    // ingredients.
    return PasteFragments::selectFragment(
        DataTbl_s, menuIngredientColumns(),
        QStringLiteral("%1 AND EXISTS (SELECT 1 FROM %2 WHERE %2.Ko = %3.Ko AND %2.Meal = %3.Meal AND "
                       "%2.Code = %3.Ry)")
            .arg(PasteFragments::keyCondition(DataTbl_s, QStringLiteral("Ko"), Code), DataTbl, DataTbl_s));
}

bool TKoFile::DeleteForWorks()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.DeleteForWorks-ADOConnection ERR!"));
        return false;
    }
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ko = %2);").arg(WTblName, sqlInt(Code)));
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ko = %2);").arg(WTbl_s, sqlInt(Code)));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.DeleteForWorks-SQL [Delete WTbl,WTbl_s] ERR!"));
        return false;
    }
}

bool TKoFile::LoadForWorks()
{
    using namespace zz::PasteFragments;
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.LoadForWorks-ADOConnection ERR!"));
        return false;
    }
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        c->execute(insertSelect(WTblName, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuDishColumns(),
                                selectFragment(DataTbl, menuDishColumns(),
                                               keyCondition(DataTbl, QStringLiteral("Ko"), Code))));
        c->execute(insertSelect(WTbl_s, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuIngredientColumns(),
                                storedIngredientFragment()));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.LoadForWorks-SQL [Insert WTbl] ERR!"));
        return false;
    }
}

bool TKoFile::reloadWorks()
{
    auto* e = env();
    if (!e)
        return false;
    try {
        db::Transaction tx(e->Connection(), db::Transaction::Join);
        if (!DeleteForWorks() || !LoadForWorks())
            return false;
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.LoadForWorks-SQL [Insert WTbl] ERR!"));
        return false;
    }
}

std::unique_ptr<TKo_RyouriFiles> TKoFile::GetRyourifiles()
{
    if (!Opend && !pEdited)
        reloadWorks();
    auto* e = env();
    if (!e)
        return nullptr;
    return std::make_unique<TKo_RyouriFiles>(*e, DBPath, QStringLiteral("w_Ko_Lib_RyTree"), WTblName, this);
}

void TKoFile::Open(QObject* owner)
{
    if (!EditForm) {
        // Opening an open menu again only raises its editor: reloading here
        // would throw away its unsaved edits.
        if (!reloadWorks())
            return;
        pEdited = false;
        auto* e = env();
        EditorFactory* factory = e ? e->Editors() : nullptr;
        DocumentEditor* ed = factory ? factory->CreateEditor(*this, owner) : nullptr;
        if (!ed)
            return;
        EditForm = ed;
    }
    Opend = true;
    EditForm->ShowEditor();
}

void TKoFile::Close()
{
    const bool wasOpen = Opend;
    TKTFile::Close();
    if (wasOpen) {
        // The edits not saved are dropped with the editor.
        DeleteForWorks();
        pEdited = false;
    }
}

bool TKoFile::DeleteQueryExeCute()
{
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOConnection ERR!"));
        return false;
    }
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Code = %2);").arg(InfoTbl, sqlInt(Code)));
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ko = %2);").arg(DataTbl, sqlInt(Code)));
        c->execute(QStringLiteral("DELETE FROM %1 WHERE (%1.Ko = %2);").arg(DataTbl_s, sqlInt(Code)));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
        return false;
    }
}

bool TKoFile::Save()
{
    using namespace zz::PasteFragments;
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.Save-DBConnection-Error"));
        return false;
    }
    // The time of the last save, as for every other kind.
    const QDateTime now = QDateTime::currentDateTime();
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        if (!DeleteQueryExeCute()) {
            log(QStringLiteral("TKoFile.Save-TKlFile[") + Name +
                QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
            return false;
        }
        try {
            c->execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent) VALUES (?, ?, ?, ?, ?);")
                           .arg(InfoTbl),
                       {Code, Name, db::dateTimeText(now), int(FType), ParentFile});
        } catch (const std::exception&) {
            log(QStringLiteral("TKoFile.Save-[") + InfoTbl + QStringLiteral("]Write-Error"));
            return false;
        }
        try {
            c->execute(insertSelect(DataTbl, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuDishColumns(),
                                    selectFragment(WTblName, menuDishColumns(),
                                                   keyCondition(WTblName, QStringLiteral("Ko"), Code))));
            c->execute(insertSelect(DataTbl_s, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuIngredientColumns(),
                                    selectFragment(WTbl_s, menuIngredientColumns(),
                                                   keyCondition(WTbl_s, QStringLiteral("Ko"), Code))));
        } catch (const std::exception&) {
            log(QStringLiteral("TKoFile.Save-TKoFile[") + Name +
                QStringLiteral("]-data&data_s-SaveQueryExeCute-ADOCommandExecute ERR!"));
            return false;
        }
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.Save-DBConnection-Error"));
        return false;
    }
    Mk_Date = now;
    pEdited = false;
    Register();
    return true;
}

bool TKoFile::InsertCalcTable()
{
    if (!TKTFile::InsertCalcTable())
        return false;
    // A menu that is not being edited has no work rows yet.
    if (!Opend && !pEdited && !reloadWorks())
        return false;
    auto* e = env();
    db::Connection* c = nullptr;
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.InsertCalcTable-ADOConnection ERR!"));
        return false;
    }
    // Grams per person: units / servings * grams per unit, in REAL; a dish
    // without servings counts as one, as in the dish totals.
    const QString sql =
        QStringLiteral(
            "INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, RCode, RName, "
            "ZSort_no, Z_Code, PecNo, Syoumi) "
            "SELECT 0, ' ', %3, ' ', datetime('now', 'localtime'), W.Meal, Meal.Name, W.sort_no, W.Code, W.Name, "
            "S.sort_no, S.Z_code, S.PecNo, "
            "CAST(S.Syoumi AS REAL) / (CASE WHEN W.Ninzu > 0 THEN W.Ninzu ELSE 1 END) * tan_m.jyuuryou "
            "FROM %1 AS W INNER JOIN Meal ON W.Meal = Meal.Code "
            "INNER JOIN %2 AS S ON W.Code = S.Ry AND W.Ko = S.Ko AND W.Meal = S.Meal "
            "INNER JOIN tan_m ON S.PecNo = tan_m.PecNo AND S.Tanni = tan_m.tan_cd "
            "WHERE W.Ko = %3 ORDER BY Meal.Sort_No, W.sort_no, S.sort_no;")
            .arg(WTblName, WTbl_s, sqlInt(Code));
    try {
        c->execute(sql);
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.InsertCalcTable-ADOCommandCreate ERR!"));
        return false;
    }
}

std::unique_ptr<ClipRecord> TKoFile::GetSendData()
{
    using namespace zz::PasteFragments;
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->FolderCode = 0;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    // The stored menu is copied, not its unsaved edits.
    rec->Info = selectFragment(InfoTbl, {QStringLiteral("Name")}, keyCondition(InfoTbl, QStringLiteral("Code"), Code));
    rec->Data = selectFragment(DataTbl, menuDishColumns(), keyCondition(DataTbl, QStringLiteral("Ko"), Code));
    rec->Data_s = storedIngredientFragment();
    return rec;
}

bool TKoFile::ReceiveDB(TKTFile* recFolder, const ClipRecord& recData)
{
    using namespace zz::PasteFragments;
    if (recData.Info.isEmpty() || recData.Data.isEmpty() || recData.Data_s.isEmpty())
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
    const qint32 folderCode = recFolder ? recFolder->FileCode() : ParentFile;
    const QDateTime now = QDateTime::currentDateTime();
    try {
        db::Transaction tx(*c, db::Transaction::Join);
        const int n = c->execute(insertSelect(InfoTbl,
                                              {{QStringLiteral("Code"), sqlInt(Code)},
                                               {QStringLiteral("Parent"), sqlInt(folderCode)},
                                               {QStringLiteral("Type"), sqlInt(int(FType))},
                                               {QStringLiteral("Mk_Date"), db::sqlDateTime(now)}},
                                              {QStringLiteral("Name")}, recData.Info));
        if (n != 1)
            throw db::DbError(QStringLiteral("the source menu is gone"));
        c->execute(insertSelect(DataTbl, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuDishColumns(), recData.Data));
        c->execute(insertSelect(DataTbl_s, {{QStringLiteral("Ko"), sqlInt(Code)}}, menuIngredientColumns(),
                                recData.Data_s));
        tx.commit();
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
        return false;
    }
    ParentFile = folderCode;
    if (recFolder)
        ObjParent = recFolder;
    try {
        const db::RowSet rows = c->query(QStringLiteral("SELECT * FROM %1 WHERE Code = ?;").arg(TblName), {Code});
        if (rows.count() > 0) {
            Name = rows.toText(0, QStringLiteral("Name"));
            if (!rows.isNull(0, QStringLiteral("Mk_Date")))
                Mk_Date = rows.toDateTime(0, QStringLiteral("Mk_Date"));
        }
    } catch (const std::exception&) {
        log(QStringLiteral("TKoFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Open ERR!"));
        return false;
    }
    Register();
    return true;
}
