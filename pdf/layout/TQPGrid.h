#pragma once
// The table of the single-table engine: columns, rows and cells, printed page by page.
// Title rows and title columns repeat on every page; the table continues first across
// (the remaining columns of the same rows), then down (the next rows).

#include "pdf/layout/QRVPdfTypes.h"

#include <memory>
#include <vector>

class TPDFContents;
class TQPCell;
class TQPColumn;
class TQPRow;

class TQPGrid {
public:
    explicit TQPGrid(TPDFContents* canvas);
    ~TQPGrid();
    TQPGrid(const TQPGrid&) = delete;
    TQPGrid& operator=(const TQPGrid&) = delete;

    // Range-checked access; an index outside the grid raises an exception.
    TQPCell* GetCell(int col, int row) const;
    TQPColumn* GetColumn(int index) const;
    TQPRow* GetRow(int index) const;
    // Null outside the grid.
    TQPCell* CellAt(int col, int row) const;

    int ColCount() const { return static_cast<int>(FColumns.size()); }
    void SetColCount(int value);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    void SetRowCount(int value);

    double DefaultFontSize() const { return FDefFontSize; }
    // Sets the size of every column and row, and the indent unit to "□" + 4 at that size.
    void SetDefaultFontSize(double value);
    TPDFFontID DefaultFont() const { return FDefFont; }
    void SetDefaultFont(TPDFFontID value);
    void SetDefoltFont(TPDFFontID style, double size);
    // "□" + 4 in the default font at the size (the canvas keeps that font and size).
    double GetFontWidth(double fontSize);
    // The default column width and the unit of cell indents.
    double DefaultIndentWidth() const { return FDefWidth; }

    TPDFContents* Canvas() const { return FCanv; }
    void SetCanvas(TPDFContents* canvas) { FCanv = canvas; }

    int TitleRows = 0;
    int TitleCols = 0;

    // Prints one page into rect; true when the table is finished. Every page shows at least
    // one row and one column beyond the titles, so the table always advances.
    bool Print(const TQPRect& rect, int& hPageCnt, int& vPageCnt);

    // The first row and column (beyond the titles) the next page starts with; -1 when no
    // continuation is pending.
    int NextRow() const { return FNextRow; }
    int NextCol() const { return FNextCol; }

private:
    std::vector<std::unique_ptr<TQPColumn>> FColumns;
    std::vector<std::unique_ptr<TQPRow>> FRows;
    std::vector<std::vector<std::unique_ptr<TQPCell>>> FCell; // [column][row]
    TPDFContents* FCanv;
    double FDefWidth = 10;
    TPDFFontID FDefFont = fiGothic;
    double FDefFontSize = 11;
    int FNextRow = -1;
    int FNextCol = -1;
};
