#pragma once
// The column steps both table engines take before printing a page: widths from
// a count of "□" or a share of the width printed in, and which columns go on
// the page.

#include "pdf/writer/TPDFContents.h"

#include <QString>

#include <vector>

namespace zz::gridpaging {

// Sets the widths of columns whose width is given as a count of "□" in their
// font or as a share in per cent of printWidth (the share wins when both are set).
template <class Columns>
void sizeColumns(Columns& columns, TPDFContents* canvas, double printWidth)
{
    for (auto& col : columns) {
        if (col->WidthOfStrLen() != 0) {
            canvas->Font = col->Font();
            canvas->FontSize = col->FontSize();
            col->SetWidth(canvas->TextWidth(QStringLiteral("□").repeated(col->WidthOfStrLen())) + 2);
        }
        if (col->WidthOfSizeRatio() != 0)
            col->SetWidth(printWidth * col->WidthOfSizeRatio() / 100);
    }
}

// The columns of a page: the title columns, then from firstCol on while they fit
// between left and right. The first of them is taken even when it alone is wider.
// nextCol is the first column left for the next page, -1 when none.
template <class Columns>
std::vector<int> pageColumns(const Columns& columns, int titleCols, int firstCol, double left, double right,
                             int& nextCol)
{
    std::vector<int> cols;
    double x = left;
    for (int c = 0; c < titleCols; ++c) {
        cols.push_back(c);
        x += columns[c]->Width();
    }
    nextCol = -1;
    const int colCount = static_cast<int>(columns.size());
    for (int c = firstCol; c < colCount; ++c) {
        const double w = columns[c]->Width();
        if (c > firstCol && x + w > right) {
            nextCol = c;
            break;
        }
        cols.push_back(c);
        x += w;
    }
    return cols;
}

} // namespace zz::gridpaging
