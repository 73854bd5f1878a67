#pragma once
// What the food finder needs of the editor it fills: a food handed to the
// current ingredient row, the rows of its grid, and word that the finder
// closed. The dish editor implements it; other editors can later.

#include <QString>

namespace zz {

class FoodPickTarget {
public:
    virtual ~FoodPickTarget() = default;

    // Puts the food into the current row of the grid (the input row gets a
    // new ingredient row, a new input row follows).
    virtual void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) = 0;
    // The finder has closed: the target forgets it.
    virtual void ZaiFinderClose() = 0;

    // The grid: current row, number of rows (the title row included), making
    // a row current, and moving a row with its ingredient.
    virtual int PickRow() const = 0;
    virtual int PickRowCount() const = 0;
    virtual void SetPickRow(int row) = 0;
    virtual void PickRowMoved(int fromIndex, int toIndex) = 0;
};

} // namespace zz
