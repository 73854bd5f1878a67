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

    // Where the table ended on its last page (points, y upwards).
    double EndY() const { return FEndY; }

private:
    double FEndY = 0;
};
