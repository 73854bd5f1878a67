/*
 * Each single-table cell starts from its column's and row's style, and on every call reads its
 * width, height, indent unit and title row count from its column, row and grid.
 */
#include "pdf/layout/TQPCell.h"

#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"

TQPCell::TQPCell(TQPGrid* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo)
    : TQPCellBase(colNo, rowNo), Column(col), Row(row), Owner(grid)
{
    TakeStyle(*col, *row);
}

double TQPCell::Width() const
{
    return Column->Width();
}

double TQPCell::Height() const
{
    return Row->Height();
}

double TQPCell::IndentUnit() const
{
    return Owner->DefaultIndentWidth();
}

int TQPCell::TitleRows() const
{
    return Owner->TitleRows;
}
