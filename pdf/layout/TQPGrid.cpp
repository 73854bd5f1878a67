/*
 * Prints one page of the single-table grid with its page number centred under it, and keeps the
 * counters: vPageCnt counts bands of rows, and hPageCnt numbers the pages across one band.
 */
#include "pdf/layout/TQPGrid.h"

template class TQPGridCore<TQPDrawDefaults, TQPGrid, TQPColumn, TQPRow, TQPCell>;

TQPGrid::TQPGrid(TPDFContents* canvas)
    : TQPGridCore(canvas)
{
    SetColCount(1);
    SetRowCount(1);
}

bool TQPGrid::Print(const TQPRect& rect, int& hPageCnt, int& vPageCnt)
{
    const PageEnd end = PrintTable(rect);
    // A band over two pages is labelled "v - 1", then "v - 2", after which hPageCnt returns to 0
    // and vPageCnt advances; a band on one page shows just "v".
    if (end.moreCols || hPageCnt > 0)
        ++hPageCnt;

    const QString number = hPageCnt > 0 ? QStringLiteral("%1 - %2").arg(vPageCnt).arg(hPageCnt)
                                        : QString::number(vPageCnt);
    TPDFContents* canvas = FCanv;
    canvas->Font = fiGothic;
    canvas->FontSize = 10;
    canvas->FillColor = 0;
    const double width = canvas->TextWidth(number);
    canvas->TextOut((rect.Right + 40) / 2.0 - width / 2, rect.Bottom - 12, number);

    if (!end.moreCols) {
        hPageCnt = 0;
        ++vPageCnt;
    }
    return !end.moreCols && !end.moreRows;
}
