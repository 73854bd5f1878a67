#pragma once
// The table print item of the print-item engine: columns, rows and cells (with merged
// cells) printed page by page inside the item's rectangle.
//
// Its column, row and cell classes live in namespace qrvex (pdf/layout/qrvex/), apart
// from the single-table engine's namesakes.

#include "pdf/layout/TQPGridCore.h"
#include "pdf/layout/TQPPrintItem.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPISCell.h"
#include "pdf/layout/qrvex/TQPRow.h"

class TQPGridEx;
extern template class TQPGridCore<TQPPrintItem, TQPGridEx, qrvex::TQPColumn, qrvex::TQPRow, qrvex::TQPCell>;

class TQPGridEx : public TQPGridCore<TQPPrintItem, TQPGridEx, qrvex::TQPColumn, qrvex::TQPRow, qrvex::TQPCell> {
public:
    static constexpr const char* kName = "TQPGridEx";

    // One column, one row, one cell; fiGothic 11; a main item over the whole free area.
    explicit TQPGridEx(TPDFContents* canvas);

    // One page of the table inside the item's rectangle; true when the table is finished.
    // A finished main item sets PrintEnd and its height to the share of the free area it
    // really used.
    bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) override;

    // Where the table (with its legend) ended on its last page (points, y upwards).
    double EndY() const { return FEndY; }

    // The intake-graph column, or -1. Setting a column of the table turns its cells from
    // the title rows down into graph cells (the old cells are freed), and rows added
    // later get graph cells there too; other values are ignored. A table with a graph
    // column keeps room under itself for the legend of the marks and bar colours and
    // writes it there on every page.
    int GraphCol() const { return ISGraphCol; }
    void SetGraphCol(int value);
    // The graph cell at (col, row); null for any other cell.
    qrvex::TQPISCell* GraphCell(int col, int row) const;

    // The legend's two lines.
    static QString LegendMarkLine();
    static QString LegendColourLine();

protected:
    std::unique_ptr<qrvex::TQPCell> NewCell(int c, int r) override;

private:
    bool hasGraphColumn() const { return ISGraphCol >= 0 && ISGraphCol < ColCount(); }
    // Writes the legend with its first baseline one square below y; returns where it ends.
    double printLegend(TPDFContents* canvas, double left, double right, double y);

    double FEndY = 0;
    int ISGraphCol = -1;
};
