/*
 * A dish document keeps its servings, memo and nutrient totals in memory, and reads and writes its
 * dish row and ingredient rows in the database. Every table name, owner key and log prefix comes
 * from a virtual hook, so the same load, save, delete, paste and export code serves dishes of
 * other owners that override those hooks. DishCondition joins the owner keys with a code column to
 * pick this dish's rows out of any table. Save needs an open DishEditor and writes through
 * RunWrite, one log text per step; after a save or paste the code runs Changed, rereads the totals
 * with RefreshNutrition and calls Register.
 */
#include "documents/TRyouriFile.h"

#include "documents/DocumentEnvironment.h"
#include "documents/ExportRecords.h"
#include "documents/PasteFragments.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

#include <utility>

using namespace zz;
using db::sqlInt;

TRyouriFile::TRyouriFile(const TFileInfo& info)
    : TKTFile(info), memo(info.Memo)
{
    // The nutrient column list comes from the environment when the info carries a file system, and
    // from the default list otherwise; the totals record is built over that list.
    const QStringList cols = info.FileSys ? info.FileSys->Env().NutrientColumns() : defaultNutrientColumns();
    Nuts = TNutrition(cols);
}

TRyouriFile::TRyouriFile(const TFileInfo& info, const TNutrition& nutrients)
    : TKTFile(info), Nuts(nutrients), memo(info.Memo)
{
}

TRyouriFile::TRyouriFile(const TFileInfo& info, TNutrition&& nutrients)
    : TKTFile(info), Nuts(std::move(nutrients)), memo(info.Memo)
{
}

TRyouriFile::~TRyouriFile() = default;

// An unknown column name reads as 0 here and is ignored by Put, so a value for a column outside
// the totals record is dropped without notice.
double TRyouriFile::Get(const QString& field) const
{
    const int i = Nuts.IndexOf(field);
    return i < 0 ? 0.0 : Nuts.Value(i);
}

void TRyouriFile::Put(const QString& field, double value)
{
    const int i = Nuts.IndexOf(field);
    if (i >= 0)
        Nuts.SetValue(i, value);
}

void TRyouriFile::AddNutrition(const Nutritions& value)
{
    Nuts.Add(value);
}

void TRyouriFile::readTotals(const db::RowSet& rows, int row)
{
    // A column the row set lacks also gives 0, so a total from an earlier read never survives a
    // read with fewer columns.
    for (int i = 0; i < Nuts.Count(); ++i) {
        const QString& name = Nuts.FieldName(i);
        Nuts.SetValue(i, rows.columnIndex(name) >= 0 ? rows.toDouble(row, name) : 0.0);
    }
}

DishEditor* TRyouriFile::dishEditor() const
{
    // Null both when no editor is open and when the open editor is not a DishEditor; callers treat
    // null as failure.
    return dynamic_cast<DishEditor*>(EditForm);
}

QString TRyouriFile::GetEditWindowCaption()
{
    return QStringLiteral("料理ライブラリ > ") + QStringLiteral("料理作成:") +
           (Name.isEmpty() ? QStringLiteral("新規料理") : Name);
}

QString TRyouriFile::KindName() const
{
    return QStringLiteral("TRyouriFile");
}

QString TRyouriFile::DishTable() const
{
    return InfoTbl;
}

QString TRyouriFile::IngredientTable() const
{
    return DataTbl;
}

QList<PasteFragments::NewKey> TRyouriFile::OwnerKeys() const
{
    // A library dish has no owner, so DishCondition reduces to the code-column condition alone.
    return {};
}

QList<PasteFragments::NewKey> TRyouriFile::DishRowKeys(qint32 folderCode) const
{
    // These literals become the first columns of the INSERT in SaveRows: dish Code 12 in folder 3
    // gives Code 12, Parent 3 and the dish's type, before Name, Ninzu, Mk_Date and Rymemo.
    return {{QStringLiteral("Code"), sqlInt(Code)},
            {QStringLiteral("Parent"), sqlInt(folderCode)},
            {QStringLiteral("Type"), sqlInt(int(FType))}};
}

QList<PasteFragments::NewKey> TRyouriFile::IngredientKeys(qint32) const
{
    // The ingredient rows carry only the dish code in Ry; the folder does not reach them.
    return {{QStringLiteral("Ry"), sqlInt(Code)}};
}

QString TRyouriFile::TotalsTable() const
{
    return TblName;
}

QString TRyouriFile::ReadBackTable() const
{
    return TblName;
}

QString TRyouriFile::DishCondition(const QString& table, const QString& codeColumn) const
{
    // With owner keys such as (Diary, 5) on table T the result is "(T.Diary = 5) AND" followed by
    // the keyCondition on codeColumn; with none it is the keyCondition alone.
    QStringList parts;
    for (const PasteFragments::NewKey& k : OwnerKeys())
        parts << QStringLiteral("(%1.%2 = %3)").arg(table, k.column, k.literal);
    parts << PasteFragments::keyCondition(table, codeColumn, Code);
    return parts.join(QStringLiteral(" AND "));
}

void TRyouriFile::ReadTotalsRow(const db::RowSet& rows, int row)
{
    Ninzu = qint32(rows.toInt(row, QStringLiteral("Ninzu")));
    memo = rows.toText(row, QStringLiteral("Rymemo"));
    readTotals(rows, row);
}

void TRyouriFile::ReadBackRow(const db::RowSet& rows, int row)
{
    TKTFile::ReadBackRow(rows, row);
    memo = rows.toText(row, QStringLiteral("Rymemo"));
}

bool TRyouriFile::RefreshNutrition()
{
    // Returns false only when there is no connection or the query throws; no row, or a type that
    // is not a dish, still returns true and leaves the totals as they were.
    const QString k = KindName();
    db::Connection* c = connectionOr(k + QStringLiteral(".RefreshNutrition-ADOConnection ERR!"));
    if (!c)
        return false;
    const QString table = TotalsTable();
    try {
        const db::RowSet rows =
            c->query(QStringLiteral("SELECT * FROM %1 WHERE %2;").arg(table, DishCondition(table, "Code")));
        // Folders have no totals; a dish inside a menu or day is always a dish.
        const bool isDish = OwnerKeys().isEmpty() ? FType >= ftCallender && FType != ftDltfolder : FType == ftCook;
        // Only the first row is read.
        if (rows.count() > 0 && isDish)
            ReadTotalsRow(rows, 0);
        return true;
    } catch (const std::exception&) {
        log(k + QStringLiteral(".RefreshNutrition-ADODataSet[") + table + QStringLiteral("]Open ERR!"));
        return false;
    }
}

RyDataRecord TRyouriFile::readIngredient(const db::RowSet& rs, int r, const QString& codeColumn)
{
    // The view's column names differ from the record's field names (Jyuuryou from "Jyuuryou"? no:
    // from "Jyuuryou" is read into Juuryou, Haiki from "Ref", TanniName from "tan"), so a change
    // to the Load_ view's columns has to be matched here.
    RyDataRecord d;
    d.Code = qint32(rs.toInt(r, codeColumn));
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
    return d;
}

bool TRyouriFile::LoadRows(RyDataList& rows)
{
    // Appends without clearing, so the caller passes the list it wants filled; the query reads the
    // Load_ view named after the ingredient table, with the dish code bound as a parameter.
    auto* e = env();
    if (!e)
        return false;
    try {
        const db::RowSet rs =
            e->Connection().query(QStringLiteral("SELECT * FROM Load_%1 WHERE Code = ?;").arg(DataTbl), {Code});
        for (int r = 0; r < rs.count(); ++r)
            rows.append(readIngredient(rs, r, QStringLiteral("Code")));
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TRyouriFile.Load-ADODataSet[Load_") + DataTbl + QStringLiteral("]Open ERR!"));
        return false;
    }
}

bool TRyouriFile::Load()
{
    // A closed document has no editor to fill and counts as a success; an open one whose editor is
    // not a DishEditor fails.
    if (!Opend)
        return true;
    DishEditor* ed = dishEditor();
    if (!ed)
        return false;
    return LoadRows(ed->Rows());
}

void TRyouriFile::EditorMade()
{
    // Opend is set before Load because Load returns at once for a closed document; LoadFileData
    // runs after the rows are in the editor's list.
    Opend = true; // Load() reads into an open document's editor only
    Load();
    if (DishEditor* de = dishEditor())
        de->LoadFileData();
}

bool TRyouriFile::DeleteQueryExeCute()
{
    const QString k = KindName();
    const QString dish = DishTable();
    const QString ingredients = IngredientTable();
    // The ingredient rows go first and then the dish row, both in one write step; only Changed
    // follows a success, with no totals reread and no Register.
    const bool ok = RunWrite(
        k + QStringLiteral("[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOConnection ERR!"),
        {{k + QStringLiteral("[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(ingredients, DishCondition(ingredients, "Ry")));
              c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(dish, DishCondition(dish, "Code")));
          }}},
        k + QStringLiteral("[") + Name + QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
    if (ok)
        Changed();
    return ok;
}

bool TRyouriFile::Save()
{
    DishEditor* ed = dishEditor();
    // Fails for a closed document or one without a DishEditor; the servings and rows are taken
    // from the editor as they stand.
    if (!Opend || !ed)
        return false;
    return SaveRows(ed->Servings(), ed->Rows());
}

bool TRyouriFile::SaveRows(int servings, const RyDataList& rows)
{
    // The dish row is deleted and inserted again rather than updated, so every column not in the
    // INSERT below takes the table's default.
    const QString k = KindName();
    const QString dish = DishTable();
    const QString ingredients = IngredientTable();
    const QDateTime now = QDateTime::currentDateTime();
    IngredientRows::Keys ingredientKeys;
    // The keys come as SQL literal text and are turned back into integers for
    // IngredientRows::write: a literal "12" for Ry becomes the value 12.
    for (const PasteFragments::NewKey& key : IngredientKeys(ParentFile))
        ingredientKeys << qMakePair(key.column, QVariant(key.literal.toLongLong()));
    const bool ok = RunWrite(
        k + QStringLiteral(".Save-DBConnection-Error"),
        {{k + QStringLiteral(".Save-") + k + QStringLiteral("[") + Name +
              QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(ingredients, DishCondition(ingredients, "Ry")));
              c.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(dish, DishCondition(dish, "Code")));
          }},
         {k + QStringLiteral(".Save-[") + dish + QStringLiteral("]Write-Error"),
          [&](db::Connection& c) {
              QStringList names, values;
              for (const PasteFragments::NewKey& key : DishRowKeys(ParentFile)) {
                  names << key.column;
                  values << key.literal;
              }
              // The key columns and their literals are spliced into the statement text; Name,
              // servings, the save time and the memo are bound, in that order.
              c.execute(QStringLiteral("INSERT INTO %1 (%2, Name, Ninzu, Mk_Date, Rymemo) VALUES (%3, ?, ?, ?, ?);")
                            .arg(dish, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                        {Name, servings, db::dateTimeText(now), memo});
          }},
         {k + QStringLiteral(".Save-[") + ingredients + QStringLiteral("]Write-Error"),
          [&](db::Connection& c) { IngredientRows::write(c, ingredients, ingredientKeys, rows); }}},
        k + QStringLiteral(".Save-DBConnection-Error"));
    // On failure nothing in memory changes; the in-memory date, servings and totals are updated
    // only after the write succeeded.
    if (!ok)
        return false;
    // The file date is the same now written as Mk_Date; a failed RefreshNutrition does not turn
    // the save into a failure.
    SetFileDate(now);
    Ninzu = servings;
    Changed();
    RefreshNutrition();
    Register();
    return true;
}

std::unique_ptr<ClipRecord> TRyouriFile::GetSendData()
{
    using namespace zz::PasteFragments;
    // The record carries SELECT fragments over the dish and ingredient tables, limited by
    // DishCondition, rather than the rows themselves; ReceiveDB runs them as INSERT ... SELECT, so
    // the copy is made inside the database.
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->FolderCode = 0;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    rec->Info = selectFragment(DishTable(), dishInfoColumns(), DishCondition(DishTable(), QStringLiteral("Code")));
    rec->Data = selectFragment(IngredientTable(), dishDataColumns(),
                               DishCondition(IngredientTable(), QStringLiteral("Ry")));
    return rec;
}

bool TRyouriFile::ReceiveDB(TKTFile* recFolder, const ClipRecord& recData)
{
    using namespace zz::PasteFragments;
    // A record without either fragment is refused before anything is written.
    if (recData.Info.isEmpty() || recData.Data.isEmpty())
        return false;
    const QString k = KindName();
    // Without a target folder the dish stays in its current parent.
    const qint32 folderCode = recFolder ? recFolder->FileCode() : ParentFile;
    QList<NewKey> dishKeys = DishRowKeys(folderCode);
    // Mk_Date is set to the paste time; the new rows take this object's Code, not the source's.
    dishKeys << NewKey{QStringLiteral("Mk_Date"), db::sqlDateTime(QDateTime::currentDateTime())};
    const bool ok = RunWrite(
        k + QStringLiteral(".ReceiveDB-DBConnection-Error"),
        {{k + QStringLiteral(".ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              // A source dish row gone since the copy inserts nothing; the throw ends the step
              // before any ingredient rows are copied.
              if (c.execute(insertSelect(DishTable(), dishKeys, dishInfoColumns(), recData.Info)) != 1)
                  throw db::DbError(QStringLiteral("the source dish is gone"));
              c.execute(insertSelect(IngredientTable(), IngredientKeys(folderCode), dishDataColumns(), recData.Data));
          }}},
        k + QStringLiteral(".ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
    if (!ok)
        return false;
    // The parent is changed only after the write succeeded, and the row read back from
    // ReadBackTable fills the rest of the fields.
    ParentFile = folderCode;
    if (recFolder)
        ObjParent = recFolder;
    const QString table = ReadBackTable();
    if (!ReadBack(table, DishCondition(table, QStringLiteral("Code")),
                  k + QStringLiteral(".ReceiveDB--ADODataSet[") + table + QStringLiteral("]Open ERR!"),
                  k + QStringLiteral(".ReceiveDB--ADODataSet[") + table + QStringLiteral("]Reading ERR!")))
        return false;
    Changed();
    RefreshNutrition();
    Register();
    return true;
}

bool TRyouriFile::FileExport(const QString& expDir)
{
    using namespace zz::exportfile;
    const QString k = KindName();
    const QString table = IngredientTable();
    const QString condition = DishCondition(table, QStringLiteral("Ry"));
    // The head comes from this object's fields, not from the database; kijun is always written as
    // 100.
    return ExportFile(expDir, k, [&](QIODevice& out, db::Connection& c) {
        TRInfoRecord head;
        head.Code = Code;
        head.Name = Name;
        head.Ninzu = Ninzu;
        head.kijun = 100;
        head.memo = memo;
        WriteRecord(out, dishTag::Info, encode(head));
        // Rows are ordered by sort number, then PecNo, then Tanni.
        const db::RowSet rows = c.query(ExportRowsSql(
            table, condition, QStringLiteral("%1.sort_no, %1.PecNo, %1.Tanni").arg(table)));
        for (int r = 0; r < rows.count(); ++r) {
            TRDataRecord d;
            d.Code = Code;
            d.Sort = qint16(rows.toInt(r, QStringLiteral("sort_no")));
            d.PecNo = qint32(rows.toInt(r, QStringLiteral("PecNo")));
            d.ZCode = rows.toText(r, QStringLiteral("Z_Code"));
            d.ZName = rows.toText(r, QStringLiteral("ZName"));
            // The amounts are the gram columns GSyoumi and GJunbi, which is why every row is
            // written with Tanni 1.
            d.Syoumi = rows.toDouble(r, QStringLiteral("GSyoumi"));
            d.Junbi = rows.toDouble(r, QStringLiteral("GJunbi"));
            d.Tanni = 1;
            WriteRecord(out, dishTag::Data, encode(d));
        }
        // After the rows come the food and unit records that the rows use, and the rows left out
        // of the export are logged.
        WriteZaiRecords(out, dishTag::Zai, c, ExportZaiSql(table, condition));
        WriteTanRecords(out, dishTag::Tan, c, ExportTanSql(table, condition));
        LogLeftOutRows(c, k, table, condition);
    });
}
