#pragma once
// One cell of the single-table engine's grid.

#include "pdf/layout/TQPCellBase.h"

class TQPColumn;
class TQPRow;
class TQPGrid;

class TQPCell : public TQPCellBase {
public:
    TQPCell(TQPGrid* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo);

    TQPColumn* Column = nullptr;
    TQPRow* Row = nullptr;
    TQPGrid* Owner = nullptr;

    // The column's width and the row's height.
    double Width() const override;
    double Height() const override;

protected:
    double IndentUnit() const override;
    int TitleRows() const override;
};
