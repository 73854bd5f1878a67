#pragma once
// The dishes of one menu being edited, under meal folders (rows of Meal),
// read from "w_Ko_Lib_RyTree" with the filter "Ko = 0 OR Ko = <menu>".
// Built on the plain library base: the dish library's constructor would read
// the whole view before this kind's row reader exists.

#include "documents/TKTFiles.h"

#include <QPointer>

class TKoFile;
class TKoRyouriFile;

class TKo_RyouriFiles : public TKTFiles {
public:
    TKo_RyouriFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl,
                    TKoFile* koFile);

    TKoFile* ParentKo() const { return m_ko.data(); }

    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    // A new dish at the end of the meal folder parent; null when parent is not a meal.
    TKTFile* CreateNewItem(TKTFile* parent) override;
    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;

    // 1 + the largest sort number in the meal (unsaved dishes included).
    virtual qint32 GetNewSortNo(const TKTFile* parent) const;
    // Swaps with the neighbour above / below in the same meal; false when none.
    virtual bool SortNoUp(TKoRyouriFile* item);
    virtual bool SortNoDown(TKoRyouriFile* item);
    // Exchanges the two sort numbers in one transaction.
    virtual bool SortNoSwap(TKoRyouriFile* item1, TKoRyouriFile* item2);

    TKoRyouriFile* GetDish(qint32 code) const;
    // The dishes of one meal in sort order.
    QList<TKoRyouriFile*> DishesOf(const TKTFile* meal) const;

protected:
    // For the dishes of a day: reads nothing (the derived constructor does).
    struct NoRead {};
    TKo_RyouriFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl,
                    TKoFile* koFile, NoRead);

private:
    QList<TKoRyouriFile*> allDishes() const;

    QPointer<TKoFile> m_ko;
    qint32 m_koCode = 0;
};
