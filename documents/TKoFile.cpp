/*
 * Implements a menu whose dish and ingredient rows are copied between the stored tables (DataTbl,
 * DataTbl_s) and the work tables (WTblName, WTbl_s), always filtered by the key columns and codes
 * from MenuKeyCodes. Opening, listing dishes or feeding the calculation reloads the work rows from
 * the stored rows when the menu is neither open nor edited. Save deletes the stored menu, writes
 * the info row and copies the work rows back. Close drops the work rows. Every write goes through
 * RunWrite with a log line per step, and a step reports failure by calling Fail() or by throwing.
 * Paste and export read the stored rows, not the work rows.
 */
#include "documents/TKoFile.h"

#include "documents/CalcDataFeed.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportRecords.h"
#include "documents/PasteFragments.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

// The work table names are filled only when TFileInfo left them empty, so names already set by a
// factory such as TKoFiles::setTables are kept.
TKoFile::TKoFile(const TFileInfo& info)
    : TKTFile(info)
{
    if (WTblName.isEmpty())
        WTblName = QStringLiteral("w_Ko_Lib_Ry");
    if (WTbl_s.isEmpty())
        WTbl_s = QStringLiteral("w_Ko_Lib_Ry_s");
}

TKoFile::~TKoFile() = default;

// The menu key column is not in this list: insertSelect writes it from MenuKeys, so the same list
// serves every copy between stored and work tables and every paste under a new code. The static
// gives one instance, so the returned reference stays valid.
const QStringList& TKoFile::menuDishColumns()
{
    static const QStringList c = {"sort_no", "Code", "Meal", "Name", "Ninzu", "Mk_Date", "Rymemo"};
    return c;
}

// Meal and Ry tie each ingredient row to its dish row (Meal, Code), which is the link that
// ingredientFragment's EXISTS test uses.
const QStringList& TKoFile::menuIngredientColumns()
{
    static const QStringList c = {"Meal", "Ry", "sort_no", "Z_code", "PecNo", "Syoumi", "Junbi", "Tanni"};
    return c;
}

// While Name is still empty, the caption shows the new-menu label.
QString TKoFile::GetEditWindowCaption()
{
    return QStringLiteral("献立ライブラリ > 献立作成:") + (Name.isEmpty() ? QStringLiteral("新規献立") : Name);
}

QString TKoFile::KindName() const
{
    return QStringLiteral("TKoFile");
}

// A library menu has a single key: column Ko with this menu's Code. MenuKeys, MenuCondition and
// ingredientFragment all loop over this list, so each extra pair a derived kind returns adds one
// more equality to every filter.
QList<std::pair<QString, qint64>> TKoFile::MenuKeyCodes() const
{
    return {{QStringLiteral("Ko"), Code}};
}

// Each pair keeps its order and gets its code as an SQL integer literal through sqlInt.
QList<PasteFragments::NewKey> TKoFile::MenuKeys() const
{
    QList<PasteFragments::NewKey> keys;
    for (const auto& [column, code] : MenuKeyCodes())
        keys.append({column, sqlInt(code)});
    return keys;
}

// With the single Ko key and table T, this gives "(T.Ko = n)", where n is sqlInt of Code. With
// several keys, each parenthesised test is joined by AND.
QString TKoFile::MenuCondition(const QString& table) const
{
    QStringList parts;
    for (const PasteFragments::NewKey& k : MenuKeys())
        parts << QStringLiteral("(%1.%2 = %3)").arg(table, k.column, k.literal);
    return parts.join(QStringLiteral(" AND "));
}

// The info row is matched on Code alone, while the data tables use every pair from MenuKeys.
QString TKoFile::InfoCondition() const
{
    return PasteFragments::keyCondition(InfoTbl, QStringLiteral("Code"), Code);
}

// Each step maps to the message RunWrite logs when that step fails. SaveDishes and SaveIngredients
// share one line. The trailing empty return is reached only for a value outside the enum.
QString TKoFile::LogLine(LogStep step) const
{
    switch (step) {
    case LogStep::WorkDelete:
        return QStringLiteral("TKoFile.DeleteForWorks-SQL [Delete WTbl,WTbl_s] ERR!");
    case LogStep::WorkInsert:
        return QStringLiteral("TKoFile.LoadForWorks-SQL [Insert WTbl] ERR!");
    case LogStep::SaveConnection:
        return QStringLiteral("TKoFile.Save-DBConnection-Error");
    case LogStep::SaveDelete:
        return QStringLiteral("TKoFile.Save-TKlFile[") + Name +
               QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!");
    case LogStep::SaveInfo:
        return QStringLiteral("TKoFile.Save-[") + InfoTbl + QStringLiteral("]Write-Error");
    case LogStep::SaveDishes:
    case LogStep::SaveIngredients:
        return QStringLiteral("TKoFile.Save-TKoFile[") + Name +
               QStringLiteral("]-data&data_s-SaveQueryExeCute-ADOCommandExecute ERR!");
    }
    return {};
}

QString TKoFile::ingredientFragment(const QString& dishes, const QString& ingredients) const
{
    // Only ingredient rows whose dish row exists (same menu, meal and dish).
    // EXISTS rather than a join: a dish row stored twice must not double its
    // ingredients.
    QString same;
    // Builds one "dishes.col = ingredients.col AND " clause per key column. With the Ko key only,
    // this gives "D.Ko = I.Ko AND ", which fills placeholder %4 in front of the meal and dish
    // test.
    for (const PasteFragments::NewKey& k : MenuKeys())
        same += QStringLiteral("%1.%3 = %2.%3 AND ").arg(dishes, ingredients, k.column);
    // In this template %1 is the ingredient table's menu filter, %2 the dish table, %3 the
    // ingredient table and %4 the key equalities. So the subquery reads: FROM D WHERE D.Ko = I.Ko
    // AND D.Meal = I.Meal AND D.Code = I.Ry.
    return PasteFragments::selectFragment(
        ingredients, menuIngredientColumns(),
        QStringLiteral("%1 AND EXISTS (SELECT 1 FROM %2 WHERE %4%2.Meal = %3.Meal AND %2.Code = %3.Ry)")
            .arg(MenuCondition(ingredients), dishes, ingredients, same));
}

// Both statements run on the caller's connection c. The ingredient select tests for dish rows in
// the source dish table, not the destination, so its filter does not depend on the dish copy that
// runs first.
void TKoFile::copyRows(db::Connection& c, const QString& fromDishes, const QString& fromIngredients,
                       const QString& toDishes, const QString& toIngredients) const
{
    copyDishRows(c, fromDishes, toDishes);
    copyIngredientRows(c, fromDishes, fromIngredients, toIngredients);
}

// The destination rows get this menu's key values from MenuKeys and the menuDishColumns values of
// the source rows that match MenuCondition. Since the keys equal the source filter, copied rows
// keep the same menu code.
void TKoFile::copyDishRows(db::Connection& c, const QString& fromDishes, const QString& toDishes) const
{
    using namespace zz::PasteFragments;
    c.execute(insertSelect(toDishes, MenuKeys(), menuDishColumns(),
                           selectFragment(fromDishes, menuDishColumns(), MenuCondition(fromDishes))));
}

void TKoFile::copyIngredientRows(db::Connection& c, const QString& fromDishes, const QString& fromIngredients,
                                 const QString& toIngredients) const
{
    using namespace zz::PasteFragments;
    c.execute(insertSelect(toIngredients, MenuKeys(), menuIngredientColumns(),
                           ingredientFragment(fromDishes, fromIngredients)));
}

// Filtering by MenuCondition removes only this menu's rows, so work rows of other open menus with
// another Ko stay. A failure in either DELETE logs the WorkDelete line.
bool TKoFile::DeleteForWorks()
{
    return RunWrite(KindName() + QStringLiteral(".DeleteForWorks-ADOConnection ERR!"),
                    {{LogLine(LogStep::WorkDelete),
                      [&](db::Connection& c) {
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(WTblName, MenuCondition(WTblName)));
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(WTbl_s, MenuCondition(WTbl_s)));
                      }}},
                    LogLine(LogStep::WorkDelete));
}

// Only inserts. reloadWorks runs DeleteForWorks first so the copied rows do not land on top of
// earlier work rows of this menu.
bool TKoFile::LoadForWorks()
{
    return RunWrite(KindName() + QStringLiteral(".LoadForWorks-ADOConnection ERR!"),
                    {{LogLine(LogStep::WorkInsert),
                      [&](db::Connection& c) { copyRows(c, DataTbl, DataTbl_s, WTblName, WTbl_s); }}},
                    LogLine(LogStep::WorkInsert));
}

// One step wraps the delete and the load. Each of them runs its own RunWrite, and a false result
// from either calls Fail(), so this call returns the outer failure under the WorkInsert line.
bool TKoFile::reloadWorks()
{
    return RunWrite(KindName() + QStringLiteral(".LoadForWorks-ADOConnection ERR!"),
                    {{QString(), [&](db::Connection&) { if (!DeleteForWorks() || !LoadForWorks()) Fail(); }}},
                    LogLine(LogStep::WorkInsert));
}

// The reload happens only when the menu is neither open nor edited, so unsaved work rows are never
// replaced by stored ones. Without an environment the result is null. The returned tree reads the
// fixed view w_Ko_Lib_RyTree, uses WTblName as its dish table, and is owned by the caller.
std::unique_ptr<TKo_RyouriFiles> TKoFile::GetRyourifiles()
{
    if (!Opend && !pEdited)
        reloadWorks();
    auto* e = env();
    if (!e)
        return nullptr;
    return std::make_unique<TKo_RyouriFiles>(*e, DBPath, QStringLiteral("w_Ko_Lib_RyTree"), WTblName, this);
}

// When the reload fails, open is refused and pEdited keeps its value. After a successful reload
// the work rows equal the stored rows, so the mark is cleared.
bool TKoFile::PrepareOpen()
{
    if (!reloadWorks())
        return false;
    pEdited = false;
    return true;
}

void TKoFile::Close()
{
    // Opend is read before TKTFile::Close, since the base close may change it. Only a menu that
    // was open drops its work rows.
    const bool wasOpen = Opend;
    TKTFile::Close();
    if (wasOpen) {
        // The edits not saved are dropped with the editor.
        DeleteForWorks();
        pEdited = false;
    }
}

// The info row and both stored data tables are deleted in one step, and one log line covers all
// three statements.
bool TKoFile::DeleteQueryExeCute()
{
    const QString head = KindName() + QStringLiteral("[") + Name + QStringLiteral("]-DeleteQueryExeCute-");
    return RunWrite(head + QStringLiteral("ADOConnection ERR!"),
                    {{head + QStringLiteral("ADOCommandExecute ERR!"),
                      [&](db::Connection& c) {
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(InfoTbl, InfoCondition()));
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl, MenuCondition(DataTbl)));
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(DataTbl_s, MenuCondition(DataTbl_s)));
                      }}},
                    head + QStringLiteral("ADOCommandExecute ERR!"));
}

void TKoFile::WriteInfoRow(db::Connection& c, const QDateTime& now)
{
    // Parameters bind in order: Code, Name, the save time as text, FType as int, ParentFile. So
    // Mk_Date records the save time.
    c.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent) VALUES (?, ?, ?, ?, ?);").arg(InfoTbl),
              {Code, Name, db::dateTimeText(now), int(FType), ParentFile});
}

// The steps run in order: delete the stored menu (DeleteQueryExeCute runs its own RunWrite), write
// the info row, copy the dish rows, copy the ingredient rows. Deleting first keeps the copies from
// adding to old stored rows. Each step has its own log line, so the log names the step that
// failed.
bool TKoFile::WriteStored(const QDateTime& now)
{
    return RunWrite(LogLine(LogStep::SaveConnection),
                    {{LogLine(LogStep::SaveDelete), [&](db::Connection&) { if (!DeleteQueryExeCute()) Fail(); }},
                     {LogLine(LogStep::SaveInfo), [&](db::Connection& c) { WriteInfoRow(c, now); }},
                     {LogLine(LogStep::SaveDishes), [&](db::Connection& c) { copyDishRows(c, WTblName, DataTbl); }},
                     {LogLine(LogStep::SaveIngredients),
                      [&](db::Connection& c) { copyIngredientRows(c, WTblName, WTbl_s, DataTbl_s); }}},
                    LogLine(LogStep::SaveConnection));
}

// On failure the file date and the edited mark stay as they were. On success the work rows remain
// for the open editor, pEdited is cleared and the item is registered again.
bool TKoFile::Save()
{
    // The time of the last save, as for every other kind.
    const QDateTime now = QDateTime::currentDateTime();
    if (!WriteStored(now))
        return false;
    SetFileDate(now);
    pEdited = false;
    Register();
    return true;
}

// Packs the table pair, the key pairs, dCode, dName, the menu Code and kDay into one CalcDataFeed
// menu record.
void TKoFile::appendCalcFeed(db::Connection& c, const QString& dishes, const QString& ingredients, qint32 dCode,
                             const QString& dName, const QVariant& kDay) const
{
    CalcDataFeed::AppendMenu(c, {dishes, ingredients, MenuKeyCodes(), dCode, dName, Code, kDay});
}

// The base class's calculation runs first, and its failure stops here. The feed then reads the
// work tables, with dCode 0, a single-space name and the current time as kDay.
bool TKoFile::InsertCalcTable()
{
    if (!TKTFile::InsertCalcTable())
        return false;
    // A menu that is not being edited has no work rows yet.
    if (!Opend && !pEdited && !reloadWorks())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    return RunWrite(QStringLiteral("TKoFile.InsertCalcTable-ADOConnection ERR!"),
                    {{QStringLiteral("TKoFile.InsertCalcTable-ADOCommandCreate ERR!"),
                      [&](db::Connection& c) { appendCalcFeed(c, WTblName, WTbl_s, 0, QStringLiteral(" "), now); }}},
                    QStringLiteral("TKoFile.InsertCalcTable-ADOCommandCreate ERR!"));
}

// The record carries SQL select fragments, not rows. ReceiveDB later runs them inside
// insertSelect. FolderCode is 0 and PastEnd false, and KTFile is a raw pointer to this menu.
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
    rec->Data = selectFragment(DataTbl, menuDishColumns(), MenuCondition(DataTbl));
    rec->Data_s = storedIngredientFragment();
    return rec;
}

bool TKoFile::ReceiveDB(TKTFile* recFolder, const ClipRecord& recData)
{
    using namespace zz::PasteFragments;
    // A record with any empty fragment is refused before any write.
    if (recData.Info.isEmpty() || recData.Data.isEmpty() || recData.Data_s.isEmpty())
        return false;
    // Without a target folder, the paste keeps the current ParentFile.
    const qint32 folderCode = recFolder ? recFolder->FileCode() : ParentFile;
    const QDateTime now = QDateTime::currentDateTime();
    const bool ok = RunWrite(
        QStringLiteral("TKoRyouriFile.ReceiveDB-DBConnection-Error"),
        {{QStringLiteral("TKoFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              // The info row takes this menu's Code, the target folder, FType and the current
              // time, and only Name from the source select.
              const int n = c.execute(insertSelect(InfoTbl,
                                                   {{QStringLiteral("Code"), sqlInt(Code)},
                                                    {QStringLiteral("Parent"), sqlInt(folderCode)},
                                                    {QStringLiteral("Type"), sqlInt(int(FType))},
                                                    {QStringLiteral("Mk_Date"), db::sqlDateTime(now)}},
                                                   {QStringLiteral("Name")}, recData.Info));
              // Anything but exactly one inserted info row means the source select found no single
              // menu. Throwing stops the step before any data rows are copied.
              if (n != 1)
                  throw db::DbError(QStringLiteral("the source menu is gone"));
              // Dish and ingredient rows from the source fragments are written under this menu's
              // keys, so they join the new menu code.
              c.execute(insertSelect(DataTbl, MenuKeys(), menuDishColumns(), recData.Data));
              c.execute(insertSelect(DataTbl_s, MenuKeys(), menuIngredientColumns(), recData.Data_s));
          }}},
        QStringLiteral("TKoFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
    if (!ok)
        return false;
    // Parent links change only after the write succeeded. ReadBack then reloads the item from the
    // read view TblName.
    ParentFile = folderCode;
    if (recFolder)
        ObjParent = recFolder;
    const QString line = QStringLiteral("TKoFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Open ERR!");
    if (!ReadBack(TblName, keyCondition(TblName, QStringLiteral("Code"), Code), line, line))
        return false;
    Register();
    return true;
}

bool TKoFile::FileExport(const QString& expDir)
{
    using namespace zz::exportfile;
    const QString k = KindName();
    const QString dishes = DataTbl;
    const QString table = DataTbl_s;
    const QString condition = MenuCondition(table);
    // The file is written in this order: the info record; dish rows ordered by Meal, sort_no,
    // Code; ingredient rows ordered by Meal, Ry, sort_no, PecNo, Tanni; then Zai and Tan records
    // built from the same ingredient condition. LogLeftOutRows runs last with that condition.
    return ExportFile(expDir, k, [&](QIODevice& out, db::Connection& c) {
        TKoInfoRecord head;
        head.Code = Code;
        head.Name = Name;
        WriteRecord(out, menuTag::Info, encode(head));
        const db::RowSet dishRows = c.query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %1.Meal, %1.sort_no, %1.Code;")
                                                .arg(dishes, MenuCondition(dishes)));
        for (int r = 0; r < dishRows.count(); ++r) {
            TKoRInfoRecord d;
            d.Ko = qint32(dishRows.toInt(r, QStringLiteral("Ko")));
            d.Sort = qint32(dishRows.toInt(r, QStringLiteral("sort_no")));
            d.Code = qint32(dishRows.toInt(r, QStringLiteral("Code")));
            d.Meal = qint32(dishRows.toInt(r, QStringLiteral("Meal")));
            d.Name = dishRows.toText(r, QStringLiteral("Name"));
            d.Ninzu = qint32(dishRows.toInt(r, QStringLiteral("Ninzu")));
            d.Memo = dishRows.toText(r, QStringLiteral("Rymemo"));
            WriteRecord(out, menuTag::Dish, encode(d));
        }
        const db::RowSet rows = c.query(ExportRowsSql(
            table, condition, QStringLiteral("%1.Meal, %1.Ry, %1.sort_no, %1.PecNo, %1.Tanni").arg(table)));
        for (int r = 0; r < rows.count(); ++r) {
            TKoDataRecord d;
            d.Ko = qint32(rows.toInt(r, QStringLiteral("Ko")));
            d.Ry = qint32(rows.toInt(r, QStringLiteral("Ry")));
            d.Meal = qint32(rows.toInt(r, QStringLiteral("Meal")));
            d.Sort = qint16(rows.toInt(r, QStringLiteral("sort_no")));
            d.PecNo = qint32(rows.toInt(r, QStringLiteral("PecNo")));
            d.ZCode = rows.toText(r, QStringLiteral("Z_Code"));
            d.ZName = rows.toText(r, QStringLiteral("ZName"));
            // The amounts come from the GSyoumi and GJunbi columns of the export query, and Tanni
            // is written as 1 for every row.
            d.Syoumi = rows.toDouble(r, QStringLiteral("GSyoumi"));
            d.Junbi = rows.toDouble(r, QStringLiteral("GJunbi"));
            d.Tanni = 1;
            WriteRecord(out, menuTag::Data, encode(d));
        }
        WriteZaiRecords(out, menuTag::Zai, c, ExportZaiSql(table, condition));
        WriteTanRecords(out, menuTag::Tan, c, ExportTanSql(table, condition));
        LogLeftOutRows(c, k, table, condition);
    });
}
