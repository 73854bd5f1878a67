#pragma once
// One cell of the print-item engine's table (TQPGridEx). A cell can span the columns
// and rows to its right and below (SetMarge); the cells it covers draw nothing.

#include "pdf/layout/TQPCellBase.h"

class TQPGridEx;

namespace qrvex {

class TQPColumn;
class TQPRow;

class TQPCell : public TQPCellBase {
public:
    TQPCell(TQPGridEx* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo);

    TQPColumn* Column = nullptr;
    TQPRow* Row = nullptr;
    TQPGridEx* Owner = nullptr;

    // Covered by a merged neighbour: draws nothing.
    bool Marged() const { return CellMarged; }
    void SetMarged(bool value) { CellMarged = value; }
    // Stored only; the text is always written across.
    bool WriteVertical() const { return FWriteVertical; }
    void SetWriteVertical(bool value) { FWriteVertical = value; }
    // The last column and row the cell spans; 0 when not merged.
    int MargeCol() const { return FMargeCol; }
    int MargeRow() const { return FMargeRow; }
    // Spans the cell through column margeCol and row margeRow (both 0: no span) and marks
    // every other cell of the block as covered. Ends before the cell's own column or row
    // count as the cell itself; ends beyond the table are cut at its last column or row.
    void SetMarge(int margeCol, int margeRow);

    // Sum of the spanned columns' widths and rows' heights.
    double Width() const override;
    double Height() const override;

    // A covered cell records where it would stand and draws nothing.
    void Print(TPDFContents* canvas, double cellLeft, double cellTop) override;
    // A covered cell needs no width.
    double NeededWidth(TPDFContents* canvas) const override;
    int LastColumn() const override { return lastCol(); }

protected:
    double IndentUnit() const override;
    int TitleRows() const override;
    // The width of a full-width square in the font and size.
    double TextHeight(TPDFContents* canvas) const override;

private:
    int lastCol() const;
    int lastRow() const;

    bool CellMarged = false;
    bool FWriteVertical = false;
    int FMargeCol = 0;
    int FMargeRow = 0;
};

} // namespace qrvex
