#pragma once
// The column settings of a TStringGridEx, one item per column. The grid owns
// the collection and the collection its items. Adding or deleting items sets
// the grid's column count (unless the grid itself is adjusting the items).

#include <memory>
#include <vector>

class TGridColumn;
class TStringGridEx;

class TGridColumns {
public:
    explicit TGridColumns(TStringGridEx* StringGridEx);
    ~TGridColumns();
    TGridColumns(const TGridColumns&) = delete;
    TGridColumns& operator=(const TGridColumns&) = delete;

    TGridColumn* Add();
    void Delete(int index);
    int Count() const { return int(FItems.size()); }
    TGridColumn* Items(int index) const;                    // nullptr outside the range
    void SetItems(int index, const TGridColumn& value);     // Assign into the item
    int IndexOf(const TGridColumn* item) const;

    TStringGridEx* StringGridEx() const { return FStringGridEx; }
    bool CanSizing() const { return FCanSizing; }

private:
    friend class TStringGridEx;
    friend class TGridColumn;
    void ItemChanged(TGridColumn* item);
    void CollectionChanged();
    // Adds or removes items at the end until there are `count`, without
    // touching the grid's column count.
    void Resize(int count);

    TStringGridEx* FStringGridEx;
    bool FCanSizing = true;
    std::vector<std::unique_ptr<TGridColumn>> FItems;
};
