#pragma once
// One cell of the print-item engine's table (TQPGridEx). A cell can span the columns
// and rows to its right and below (SetMarge); the cells it covers draw nothing.

#include "pdf/layout/QRVPdfTypes.h"
#include "pdf/writer/TPDFContents.h"

class TQPGridEx;

namespace qrvex {

class TQPColumn;
class TQPRow;

class TQPCell {
public:
    TQPCell(TQPGridEx* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo);
    virtual ~TQPCell() = default;

    int ColumnNo = 0;
    int RowNo = 0;
    TQPColumn* Column = nullptr;
    TQPRow* Row = nullptr;
    TQPGridEx* Owner = nullptr;
    double CTop = 0; // where it was last printed
    double CLeft = 0;

    QString Value;
    double FontSize = 11;
    TPDFFontID Font = fiGothic;
    TColor FontColor = 0;
    TQPAlign Align = alLeft;
    int Indent = 0; // in units of the table's DefaultIndentWidth
    bool Fill = false;
    TQPLine TopLine;
    TQPLine LeftLine;
    TQPLine BottomLine;
    TQPLine RightLine;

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
    double Width() const;
    double Height() const;
    TPDFPoint Pos() const { return {CLeft, CTop}; }

    // Draws the cell with its upper-left corner at (cellLeft, cellTop). A text wider than
    // the cell is cut character by character, and the cut text stays in Value.
    virtual void Print(TPDFContents* canvas, double cellLeft, double cellTop);

private:
    int lastCol() const;
    int lastRow() const;

    bool CellMarged = false;
    bool FWriteVertical = false;
    int FMargeCol = 0;
    int FMargeRow = 0;
};

} // namespace qrvex
