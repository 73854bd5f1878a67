/*
 * Implements a dish of a menu whose rows sit in the data tables from its TFileInfo, keyed by menu
 * code (Ko), meal and dish code. The key hooks give the base class the column values for new rows.
 * Rename, move and reorder each run one RunWrite update on those rows and then call Changed, which
 * marks the owning menu edited so Save copies the work rows back. The menu is held by QPointer, so
 * a deleted menu leaves Ko null while KoCode keeps its code.
 */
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

QString TKoRyouriFile::KindName() const
{
    return QStringLiteral("TKoRyouriFile");
}

QString TKoRyouriFile::DishTable() const
{
    return DataTbl;
}

QString TKoRyouriFile::IngredientTable() const
{
    return DataTbl_s;
}

QList<PasteFragments::NewKey> TKoRyouriFile::OwnerKeys() const
{
    return {{QStringLiteral("Ko"), sqlInt(KoCode)}};
}

// A new dish row gets Ko, sort_no, its own Code and the meal code from folderCode.
QList<PasteFragments::NewKey> TKoRyouriFile::DishRowKeys(qint32 folderCode) const
{
    return OwnerKeys() + QList<PasteFragments::NewKey>{{QStringLiteral("sort_no"), sqlInt(Sort)},
                                                       {QStringLiteral("Code"), sqlInt(Code)},
                                                       {QStringLiteral("Meal"), sqlInt(folderCode)}};
}

// Ingredient rows point to their dish through Meal and Ry, the dish's code.
QList<PasteFragments::NewKey> TKoRyouriFile::IngredientKeys(qint32 folderCode) const
{
    return OwnerKeys() + QList<PasteFragments::NewKey>{{QStringLiteral("Meal"), sqlInt(folderCode)},
                                                       {QStringLiteral("Ry"), sqlInt(Code)}};
}

QString TKoRyouriFile::ReadBackTable() const
{
    return DataTbl;
}

void TKoRyouriFile::Changed()
{
    // Without a live menu there is nothing to mark, and the change goes unrecorded.
    if (Ko)
        Ko->SetEdited(true);
}

void TKoRyouriFile::ReadTotalsRow(const db::RowSet& rows, int row)
{
    TRyouriFile::ReadTotalsRow(rows, row);
    // Sort is refreshed from the same row the base class read its totals from.
    Sort = qint32(rows.toInt(row, QStringLiteral("sort_no")));
}

QString TKoRyouriFile::GetEditWindowCaption()
{
    const QString menu = Ko ? Ko->EditWindowCaption() : QString();
    return menu + QStringLiteral(" > ") + QStringLiteral("料理作成:") +
           (Name.isEmpty() ? QStringLiteral("新規料理") : Name);
}

QString TKoRyouriFile::LoadCondition() const
{
    // In the Load_ view, Code holds the menu code and KoRyCode the dish code. Meal is the dish's
    // current folder, ParentFile.
    return QStringLiteral("Code = %1 AND KoRyCode = %2 AND Meal = %3").arg(sqlInt(KoCode), sqlInt(Code), sqlInt(ParentFile));
}

QString TKoRyouriFile::LoadCodeColumn() const
{
    return QStringLiteral("KoRyCode");
}

// Reads Load_<DataTbl_s> and sets Ko and Meal on each row from this dish, not from the view.
// Without an environment it returns false. On an exception it logs and returns false, and rows
// appended before the error stay in the list.
bool TKoRyouriFile::LoadRows(RyDataList& rows)
{
    auto* e = env();
    if (!e)
        return false;
    try {
        const db::RowSet rs =
            e->Connection().query(QStringLiteral("SELECT * FROM Load_%1 WHERE %2;").arg(DataTbl_s, LoadCondition()));
        for (int r = 0; r < rs.count(); ++r) {
            RyDataRecord d = readIngredient(rs, r, LoadCodeColumn());
            d.Ko = KoCode;
            d.Meal = ParentFile;
            rows.append(d);
        }
        return true;
    } catch (const std::exception&) {
        log(KindName() + QStringLiteral(".Save-[Load_") + DataTbl_s + QStringLiteral("]Open-Error"));
        return false;
    }
}

bool TKoRyouriFile::SetFileName(const QString& value)
{
    // The same name returns true without a write.
    if (value == Name)
        return true;
    const QString line = KindName() + QStringLiteral(".SetFileName-[") + DataTbl + QStringLiteral("]Write ERR!");
    if (!RunWrite(line,
                  {{line,
                    [&](db::Connection& c) {
                        c.execute(QStringLiteral("UPDATE %1 SET Name = ? WHERE %2;")
                                      .arg(DataTbl, DishCondition(DataTbl, QStringLiteral("Code"))),
                                  {value});
                    }}},
                  line))
        return false;
    // The local name, the rename notice and the edited mark follow only a successful update.
    Name = value;
    renamed();
    Changed();
    Register();
    return true;
}

bool TKoRyouriFile::SetFolder(TKTFile* value)
{
    if (!value)
        return false;
    // The first call, with no parent yet, only links the pointer and writes nothing.
    if (!ObjParent) {
        // Linking after loading: the pointer only.
        ObjParent = value;
        return true;
    }
    // The target must accept the move and be a meal folder.
    if (!CanMoveTo(value) || value->FileType() != ftMeal)
        return false;
    auto* lib = dynamic_cast<TKo_RyouriFiles*>(FileSys);
    // The dish goes to the end of the target meal: if it holds sort numbers 1 and 3, newSort is 4.
    // If FileSys is not a TKo_RyouriFiles, newSort is 1.
    const qint32 newSort = lib ? lib->GetNewSortNo(value) : 1;
    const QString line = KindName() + QStringLiteral(".SetFolder-[") + DataTbl + QStringLiteral("]Write ERR!");
    if (!RunWrite(line,
                  {{line,
                    [&](db::Connection& c) {
                        c.execute(QStringLiteral("UPDATE %1 SET Meal = ?, sort_no = ? WHERE %2;")
                                      .arg(DataTbl, DishCondition(DataTbl, QStringLiteral("Code"))),
                                  {value->FileCode(), newSort});
                        // The ingredient rows are found through Ry and moved to the same meal in
                        // the same step, so they keep matching their dish row.
                        c.execute(QStringLiteral("UPDATE %1 SET Meal = ? WHERE %2;")
                                      .arg(DataTbl_s, DishCondition(DataTbl_s, QStringLiteral("Ry"))),
                                  {value->FileCode()});
                    }}},
                  line))
        return false;
    ObjParent = value;
    ParentFile = value->FileCode();
    Sort = newSort;
    Changed();
    if (FileSys)
        FileSys->RefreshForm(this);
    return true;
}

bool TKoRyouriFile::SetSortNo(qint32 value)
{
    // The same number writes nothing.
    if (value == Sort)
        return true;
    const QString line = KindName() + QStringLiteral(".SetSortNo-[") + DataTbl + QStringLiteral("]Write ERR!");
    if (!RunWrite(line,
                  {{line,
                    [&](db::Connection& c) {
                        c.execute(QStringLiteral("UPDATE %1 SET sort_no = ? WHERE %2;")
                                      .arg(DataTbl, DishCondition(DataTbl, QStringLiteral("Code"))),
                                  {value});
                    }}},
                  line))
        return false;
    // Sort changes only after the write succeeded. SortNoSwap relies on this when it restores
    // numbers.
    Sort = value;
    Changed();
    return true;
}
