#pragma once
// The table print item of the print-item engine: columns, rows and cells (with merged
// cells) printed page by page inside the item's rectangle. Title rows and title columns
// repeat on every page; the table continues first across, then down. Every page shows
// at least one row and one column beyond the titles, so the table always advances.
//
// Its column, row and cell classes live in namespace qrvex (pdf/qrvex/), apart from the
// single-table engine's namesakes.

#include "pdf/layout/TQPPrintItem.h"

#include <memory>
#include <vector>

namespace qrvex {
class TQPCell;
class TQPColumn;
class TQPRow;
} // namespace qrvex

class TQPGridEx : public TQPPrintItem {
public:
    // One column, one row, one cell; fiGothic 11; a main item over the whole free area.
    explicit TQPGridEx(TPDFContents* canvas);
    ~TQPGridEx() override;

    // Range-checked access; an index outside the table raises zz::PdfError.
    qrvex::TQPCell* GetCell(int col, int row) const;
    qrvex::TQPColumn* GetColumn(int index) const;
    qrvex::TQPRow* GetRow(int index) const;
    // Null outside the table.
    qrvex::TQPCell* CellAt(int col, int row) const;

    int ColCount() const { return static_cast<int>(FColumns.size()); }
    void SetColCount(int value);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    void SetRowCount(int value);

    // Sets the font of every column and row.
    void SetDefaultFont(TPDFFontID value) override;
    // Sets the size of every column and row (and so their heights), then the indent unit
    // to "□" + 4 at that size.
    void SetDefaultFontSize(double value) override;
    void SetDefoltFont(TPDFFontID style, double size);
    // "□" + 4 in the default font at the size (the canvas keeps that font and size).
    double GetFontWidth(double fontSize);

    int TitleRows = 0;
    int TitleCols = 0;

    // One page of the table inside the item's rectangle; true when the table is finished.
    // A finished main item sets PrintEnd and its height to the share of the free area it
    // really used.
    bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) override;

    // The first row and column (beyond the titles) the next page starts with; -1 when no
    // continuation is pending.
    int NextRow() const { return FNextRow; }
    int NextCol() const { return FNextCol; }
    // Where the table ended on its last page (points, y upwards).
    double EndY() const { return FEndY; }

private:
    std::vector<std::unique_ptr<qrvex::TQPColumn>> FColumns;
    std::vector<std::unique_ptr<qrvex::TQPRow>> FRows;
    std::vector<std::vector<std::unique_ptr<qrvex::TQPCell>>> FCell; // [column][row]
    int FNextRow = -1;
    int FNextCol = -1;
    double FEndY = 0;
};
