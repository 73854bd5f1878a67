/*
 * Builds the meal-and-dish tree of one menu from the read view, reading rows whose Ko is 0 or this
 * menu's code. Each row is classed by its Meal column. Items get the menu's work tables as data
 * tables. The sort-number helpers look at both Item and tmpItem, so dishes just created count. A
 * swap runs both SetSortNo writes inside one joined transaction and restores the numbers in memory
 * when it fails.
 */
#include "documents/TKo_RyouriFiles.h"

#include "documents/TKoFile.h"
#include "documents/TKoRyouriFile.h"
#include "platform/db/Database.h"

#include <algorithm>

using namespace zz;

TKo_RyouriFiles::TKo_RyouriFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl,
                                 const QString& infoTbl, TKoFile* koFile)
    : TKTFiles(env, DB, Tbl, infoTbl), m_ko(koFile), m_koCode(koFile ? koFile->FileCode() : 0)
{
    RootName = QStringLiteral("食事");
    FileIConIndex = 4;
    FolderIconIndex = 0;
    OpenIconIndex = 8;
    ReadAll(QStringLiteral("Ko = 0 OR Ko = ") + db::sqlInt(m_koCode));
}

// Same setup as the first constructor, without ReadAll, for derived trees that read their own
// rows.
TKo_RyouriFiles::TKo_RyouriFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl,
                                 const QString& infoTbl, TKoFile* koFile, NoRead)
    : TKTFiles(env, DB, Tbl, infoTbl), m_ko(koFile), m_koCode(koFile ? koFile->FileCode() : 0)
{
    RootName = QStringLiteral("食事");
    FileIConIndex = 4;
    FolderIconIndex = 0;
    OpenIconIndex = 8;
}

std::unique_ptr<TKTFile> TKo_RyouriFiles::CreateItem(const TFileInfo& info)
{
    TFileInfo fi = info;
    // With no menu, the fixed library work tables are used.
    fi.DataTbl = m_ko ? m_ko->WorkTbl() : QStringLiteral("w_Ko_Lib_Ry");
    fi.DataTbl_s = m_ko ? m_ko->WorkTbl_s() : QStringLiteral("w_Ko_Lib_Ry_s");
    // Only ftCook rows become TKoRyouriFile objects bound to the menu. Every other type is a plain
    // TKTFile.
    if (fi.FileType == ftCook)
        return std::make_unique<TKoRyouriFile>(fi, m_ko.data());
    return std::make_unique<TKTFile>(fi);
}

std::unique_ptr<TKTFile> TKo_RyouriFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    // An exception while reading the basic columns is logged, and the row is skipped by returning
    // null.
    try {
        info.Code = qint32(rows.toInt(row, QStringLiteral("Code")));
        info.Name = rows.toText(row, QStringLiteral("Name"));
        if (!rows.isNull(row, QStringLiteral("Mk_Date")))
            info.Date = rows.toDateTime(row, QStringLiteral("Mk_Date"));
        const qint32 meal = qint32(rows.toInt(row, QStringLiteral("Meal")));
        // A row with Meal 0 becomes a meal folder. Any other row is a dish whose parent code is
        // that meal.
        info.FileType = meal != 0 ? ftCook : ftMeal;
        info.ParentCode = meal;
        info.SortNo = qint32(rows.toInt(row, QStringLiteral("sort_no")));
        info.Memo = rows.toText(row, QStringLiteral("Rymemo"));
        info.FileSys = this;
        info.DBPath = DBPath;
        info.InfoTbl = InfoTbl;
        info.TblName = TblName;
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TKTFileSystem.ReadRowData-") + rows.toText(row, QStringLiteral("Name")) +
                  QStringLiteral("エラー"));
        return nullptr;
    }
    auto obj = CreateItem(info);
    if (auto* dish = dynamic_cast<TKoRyouriFile*>(obj.get())) {
        dish->SetRyNinzu(qint32(rows.toInt(row, QStringLiteral("Ninzu"))));
        // Nutrition fields missing from the row set are skipped, so they keep the dish's defaults.
        for (int i = 0; i < dish->Nutrition().Count(); ++i) {
            const QString col = dish->Nutrition().FieldName(i);
            if (rows.columnIndex(col) >= 0)
                dish->Put(col, rows.toDouble(row, col));
        }
    }
    return obj;
}

TKTFile* TKo_RyouriFiles::CreateNewItem(TKTFile* parent)
{
    // New dishes are allowed only under a meal folder. Unlike the menu library, there is no
    // fallback to the root.
    if (!parent || parent->FileType() != ftMeal)
        return nullptr;
    TFileInfo fi = BaseInfo();
    fi.Code = GetNewCode();
    fi.FileType = ftCook;
    fi.Date = QDateTime::currentDateTime();
    fi.ObjParent = parent;
    fi.ParentCode = parent->FileCode();
    fi.SortNo = GetNewSortNo(parent);
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return obj;
}

QList<TKoRyouriFile*> TKo_RyouriFiles::allDishes() const
{
    QList<TKoRyouriFile*> out;
    // A dish listed in both Item and tmpItem appears once.
    for (const TKTFileList* list : {&Item, &tmpItem})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* d = dynamic_cast<TKoRyouriFile*>(list->Get(i)); d && !out.contains(d))
                out << d;
    return out;
}

// Returns one more than the highest sort number in the meal: with 2 and 5 it returns 6. An empty
// meal or a null parent gives 1.
qint32 TKo_RyouriFiles::GetNewSortNo(const TKTFile* parent) const
{
    if (!parent)
        return 1;
    qint32 top = 0;
    for (TKoRyouriFile* d : allDishes())
        if (d->FolderCode() == parent->FileCode())
            top = std::max(top, d->SortNo());
    return top + 1;
}

QList<TKoRyouriFile*> TKo_RyouriFiles::DishesOf(const TKTFile* meal) const
{
    QList<TKoRyouriFile*> out;
    if (!meal)
        return out;
    for (TKoRyouriFile* d : allDishes())
        if (d->FolderCode() == meal->FileCode())
            out << d;
    // The stable sort keeps list order among dishes with equal sort numbers.
    std::stable_sort(out.begin(), out.end(),
                     [](const TKoRyouriFile* a, const TKoRyouriFile* b) { return a->SortNo() < b->SortNo(); });
    return out;
}

// Swaps with the nearest lower sort number in the same meal. With item at 5 and others at 2 and 4,
// it swaps with 4, so the gaps between numbers stay. With nothing lower it returns false.
bool TKo_RyouriFiles::SortNoUp(TKoRyouriFile* item)
{
    if (!item)
        return false;
    TKoRyouriFile* best = nullptr;
    for (TKoRyouriFile* d : allDishes())
        if (d != item && d->FolderCode() == item->FolderCode() && d->SortNo() < item->SortNo() &&
            (!best || d->SortNo() > best->SortNo()))
            best = d;
    return best && SortNoSwap(item, best);
}

// The mirror of SortNoUp: swaps with the nearest higher sort number in the same meal.
bool TKo_RyouriFiles::SortNoDown(TKoRyouriFile* item)
{
    if (!item)
        return false;
    TKoRyouriFile* best = nullptr;
    for (TKoRyouriFile* d : allDishes())
        if (d != item && d->FolderCode() == item->FolderCode() && d->SortNo() > item->SortNo() &&
            (!best || d->SortNo() < best->SortNo()))
            best = d;
    return best && SortNoSwap(item, best);
}

bool TKo_RyouriFiles::SortNoSwap(TKoRyouriFile* item1, TKoRyouriFile* item2)
{
    if (!item1 || !item2 || item1 == item2)
        return false;
    const qint32 s1 = item1->SortNo();
    const qint32 s2 = item2->SortNo();
    try {
        // Each SetSortNo runs its own RunWrite inside this joined transaction. Without commit, the
        // writes are not kept.
        db::Transaction tx(m_env.Connection(), db::Transaction::Join);
        if (!item1->SetSortNo(s2))
            return false;
        if (!item2->SetSortNo(s1)) {
            item1->Sort = s1; // the transaction takes the first write back
            return false;
        }
        tx.commit();
    } catch (const std::exception&) {
        // After an exception, both numbers in memory go back to their values before the swap.
        item1->Sort = s1;
        item2->Sort = s2;
        m_env.Log(QStringLiteral("TKo_RyouriFiles.SortNoSwap-ADOCommandExecute ERR!"));
        return false;
    }
    // The form is refreshed only after a committed swap.
    RefreshForm(item1);
    return true;
}

// Searches every dish in both lists and returns null when no code matches.
TKoRyouriFile* TKo_RyouriFiles::GetDish(qint32 code) const
{
    for (TKoRyouriFile* d : allDishes())
        if (d->FileCode() == code)
            return d;
    return nullptr;
}
