#pragma once
// One cell of the single-table engine's grid.

#include "pdf/layout/QRVPdfTypes.h"
#include "pdf/writer/TPDFContents.h"

class TQPColumn;
class TQPRow;
class TQPGrid;

class TQPCell {
public:
    TQPCell(TQPColumn* col, TQPRow* row, int colNo, int rowNo);
    virtual ~TQPCell() = default;

    int ColumnNo = 0;
    int RowNo = 0;
    TQPColumn* Column = nullptr;
    TQPRow* Row = nullptr;
    double CTop = 0;  // where it was last printed
    double CLeft = 0;

    QString Value;
    double FontSize = 11;
    TPDFFontID Font = fiGothic;
    TColor FontColor = 0;
    TQPAlign Align = alLeft;
    int Indent = 0; // in units of the grid's DefaultIndentWidth
    bool Fill = false;
    TQPLine TopLine;
    TQPLine LeftLine;
    TQPLine BottomLine;
    TQPLine RightLine;

    double Width() const;
    double Height() const;
    TPDFPoint Pos() const { return {CLeft, CTop}; }

    // Draws the cell with its upper-left corner at (cellLeft, cellTop). A text wider than
    // the cell is cut character by character, and the cut text stays in Value.
    virtual void Print(TPDFContents* canvas, double cellLeft, double cellTop);

private:
    TQPGrid* grid() const;
};
