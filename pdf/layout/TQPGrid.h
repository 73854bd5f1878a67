#pragma once
// The table of the single-table engine: columns, rows and cells, printed page by page
// with the page number under each page.

#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPDrawDefaults.h"
#include "pdf/layout/TQPGridCore.h"
#include "pdf/layout/TQPRow.h"

class TQPGrid;
extern template class TQPGridCore<TQPDrawDefaults, TQPGrid, TQPColumn, TQPRow, TQPCell>;

class TQPGrid : public TQPGridCore<TQPDrawDefaults, TQPGrid, TQPColumn, TQPRow, TQPCell> {
public:
    static constexpr const char* kName = "TQPGrid";

    // One column, one row, one cell; fiGothic 11.
    explicit TQPGrid(TPDFContents* canvas);

    // Prints one page into rect and its number under it; true when the table is finished.
    bool Print(const TQPRect& rect, int& hPageCnt, int& vPageCnt);
};
