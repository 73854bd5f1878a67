#include "pdf/layout/TQPGridEx.h"

#include <cmath>

template class TQPGridCore<TQPPrintItem, TQPGridEx, qrvex::TQPColumn, qrvex::TQPRow, qrvex::TQPCell>;

TQPGridEx::TQPGridEx(TPDFContents* canvas)
    : TQPGridCore(canvas)
{
    SetColCount(1);
    SetRowCount(1);
}

bool TQPGridEx::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
{
    if (PrintOutPage != 0 && PrintOutPage != printPage)
        return false;
    ComputeRealRect(area);
    const PageEnd end = PrintTable(RealRect);
    FEndY = end.y;

    TPDFContents* canvas = FCanv;
    canvas->Font = fiGothic;
    canvas->FontSize = 11;
    canvas->FillColor = 0;

    if (end.moreCols)
        hPage = true;
    if (end.moreRows)
        vPage = true;
    if (end.moreCols || end.moreRows)
        return false;
    if (PrintType == gtDocFoot)
        PrintEnd = true; // printed once, like a footer text box
    if (PrintType == gtDocMain) {
        PrintEnd = true;
        // The share of the free area the table really used; footer items fit below it.
        const double height = area.Top - area.Bottom;
        if (height > 0)
            SetItemHeight(static_cast<int>(std::nearbyint((area.Top - FEndY) / height * 100)));
    }
    return true;
}
