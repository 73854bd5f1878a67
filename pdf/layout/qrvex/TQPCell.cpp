/*
 * Cells of the print-item table. A cell can span to a last column and row, and its size is the sum
 * of the spanned columns' widths and rows' heights. The cells it covers are marked, so they
 * neither draw nor ask for width.
 */
#include "pdf/layout/qrvex/TQPCell.h"

#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

#include <algorithm>

namespace qrvex {

TQPCell::TQPCell(TQPGridEx* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo)
    : TQPCellBase(colNo, rowNo), Column(col), Row(row), Owner(grid)
{
    TakeStyle(*col, *row);
}

int TQPCell::lastCol() const
{
    // FMargeCol is the span's last column, kept between this column and the grid's last. Example:
    // ColumnNo 2 with FMargeCol 0 gives 2 (no span), and FMargeCol 9 in a 5-column grid gives 4.
    return std::clamp(FMargeCol, ColumnNo, std::max(ColumnNo, Owner->ColCount() - 1));
}

int TQPCell::lastRow() const
{
    return std::clamp(FMargeRow, RowNo, std::max(RowNo, Owner->RowCount() - 1));
}

void TQPCell::SetMarge(int margeCol, int margeRow)
{
    FMargeCol = margeCol;
    FMargeRow = margeRow;
    // Zero for both means no span, so no cell is marked.
    if (margeCol == 0 && margeRow == 0)
        return;
    const int toCol = lastCol();
    const int toRow = lastRow();
    for (int c = ColumnNo; c <= toCol; ++c) {
        for (int r = RowNo; r <= toRow; ++r) {
            if (c == ColumnNo && r == RowNo)
                continue;
            // Every covered cell except this one is marked, and a null CellAt result is skipped.
            if (TQPCell* cell = Owner->CellAt(c, r))
                cell->SetMarged(true);
        }
    }
}

double TQPCell::Width() const
{
    double w = 0;
    for (int c = ColumnNo, last = lastCol(); c <= last; ++c)
        w += Owner->GetColumn(c)->Width();
    return w;
}

double TQPCell::Height() const
{
    double h = 0;
    for (int r = RowNo, last = lastRow(); r <= last; ++r)
        h += Owner->GetRow(r)->Height();
    return h;
}

void TQPCell::Print(TPDFContents* canvas, double cellLeft, double cellTop)
{
    // A covered cell records its position but draws nothing.
    if (CellMarged) {
        CTop = cellTop;
        CLeft = cellLeft;
        return;
    }
    TQPCellBase::Print(canvas, cellLeft, cellTop);
}

double TQPCell::NeededWidth(TPDFContents* canvas) const
{
    if (CellMarged)
        return 0;
    return TQPCellBase::NeededWidth(canvas);
}

double TQPCell::IndentUnit() const
{
    return Owner->DefaultIndentWidth();
}

int TQPCell::TitleRows() const
{
    return Owner->TitleRows;
}

double TQPCell::TextHeight(TPDFContents* canvas) const
{
    // The width of a square glyph serves as the text's line height.
    return canvas->TextWidth(QStringLiteral("□"));
}

} // namespace qrvex
