/*
 * Owns the column items of one grid in index order and keeps the grid's column count and painting
 * in step with them. Add and Delete go through CollectionChanged, which sets the grid's column
 * count to Count() and repaints. Item setters reach ItemChanged, which only repaints. Resize
 * changes the list directly, with FCanSizing false for its duration.
 */
#include "ui/controls/TGridColumns.h"

#include "ui/controls/TGridColumn.h"
#include "ui/controls/TStringGridEx.h"

#include <QAbstractScrollArea>

TGridColumns::TGridColumns(TStringGridEx* StringGridEx)
    : FStringGridEx(StringGridEx)
{
}

TGridColumns::~TGridColumns() = default;

TGridColumn* TGridColumns::Add()
{
    // The item is told this collection is its owner; the vector owns it through unique_ptr.
    FItems.push_back(std::make_unique<TGridColumn>(this));
    TGridColumn* item = FItems.back().get();
    CollectionChanged();
    return item;
}

void TGridColumns::Delete(int index)
{
    // Out-of-range indexes are ignored and the grid is not notified.
    if (index < 0 || index >= Count())
        return;
    // Erasing destroys the item and shifts later items down, so their Index() values drop by one.
    FItems.erase(FItems.begin() + index);
    CollectionChanged();
}

TGridColumn* TGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[size_t(index)].get();
}

void TGridColumns::SetItems(int index, const TGridColumn& value)
{
    if (TGridColumn* item = Items(index))
        item->Assign(value);
}

int TGridColumns::IndexOf(const TGridColumn* item) const
{
    // Linear scan by pointer identity; a column with equal settings at another address is not
    // found.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == item)
            return i;
    return -1;
}

void TGridColumns::ItemChanged(TGridColumn*)
{
    if (FStringGridEx)
        FStringGridEx->viewport()->update();
}

void TGridColumns::CollectionChanged()
{
    if (!FStringGridEx)
        return;
    // Skipped while FCanSizing is false, so the grid's column count is not reset from the items.
    if (FCanSizing)
        FStringGridEx->setColCount(Count());
    FStringGridEx->viewport()->update();
}

void TGridColumns::Resize(int count)
{
    FCanSizing = false;
    // New items take the grid's colours and font as in the TGridColumn constructor; Resize(0)
    // empties the list, and no grid notification is sent either way.
    while (Count() < count)
        FItems.push_back(std::make_unique<TGridColumn>(this));
    while (Count() > count)
        FItems.pop_back();
    FCanSizing = true;
}
