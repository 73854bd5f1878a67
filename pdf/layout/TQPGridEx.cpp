#include "pdf/layout/TQPGridEx.h"

#include "pdf/layout/GridPaging.h"
#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

#include <algorithm>
#include <cmath>

using qrvex::TQPCell;
using qrvex::TQPColumn;
using qrvex::TQPRow;

namespace {

const QString kSquare = QStringLiteral("□");

} // namespace

TQPGridEx::TQPGridEx(TPDFContents* canvas)
    : TQPPrintItem(canvas)
{
    SetColCount(1);
    SetRowCount(1);
}

TQPGridEx::~TQPGridEx()
{
    FCell.clear();
    FRows.clear();
    FColumns.clear();
}

TQPCell* TQPGridEx::CellAt(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return nullptr;
    return FCell[col][row].get();
}

TQPCell* TQPGridEx::GetCell(int col, int row) const
{
    TQPCell* cell = CellAt(col, row);
    if (!cell)
        throw zz::PdfError(QStringLiteral("TQPGridEx.GetCell: no cell (%1, %2)").arg(col).arg(row));
    return cell;
}

TQPColumn* TQPGridEx::GetColumn(int index) const
{
    if (index < 0 || index >= ColCount())
        throw zz::PdfError(QStringLiteral("TQPGridEx.GetColumn: no column %1").arg(index));
    return FColumns[index].get();
}

TQPRow* TQPGridEx::GetRow(int index) const
{
    if (index < 0 || index >= RowCount())
        throw zz::PdfError(QStringLiteral("TQPGridEx.GetRow: no row %1").arg(index));
    return FRows[index].get();
}

void TQPGridEx::SetColCount(int value)
{
    value = std::max(0, value);
    while (ColCount() > value) {
        FCell.pop_back();
        FColumns.pop_back();
    }
    while (ColCount() < value) {
        const int c = ColCount();
        FColumns.push_back(std::make_unique<TQPColumn>(this, c));
        std::vector<std::unique_ptr<TQPCell>> cells;
        for (int r = 0; r < RowCount(); ++r)
            cells.push_back(std::make_unique<TQPCell>(this, FColumns[c].get(), FRows[r].get(), c, r));
        FCell.push_back(std::move(cells));
    }
}

void TQPGridEx::SetRowCount(int value)
{
    value = std::max(0, value);
    if (RowCount() > value) {
        for (auto& cells : FCell)
            cells.resize(value);
        FRows.resize(value);
    }
    while (RowCount() < value) {
        const int r = RowCount();
        FRows.push_back(std::make_unique<TQPRow>(this, r));
        for (int c = 0; c < ColCount(); ++c)
            FCell[c].push_back(std::make_unique<TQPCell>(this, FColumns[c].get(), FRows[r].get(), c, r));
    }
}

void TQPGridEx::SetDefaultFont(TPDFFontID value)
{
    FDefFont = value;
    for (auto& col : FColumns)
        col->SetFont(value);
    for (auto& row : FRows)
        row->SetFont(value);
}

void TQPGridEx::SetDefaultFontSize(double value)
{
    FDefFontSize = value;
    for (auto& col : FColumns)
        col->SetFontSize(value);
    for (auto& row : FRows)
        row->SetFontSize(value);
    FCanv->Font = FDefFont;
    FCanv->FontSize = value;
    FDefWidth = FCanv->TextWidth(kSquare) + 4;
}

void TQPGridEx::SetDefoltFont(TPDFFontID style, double size)
{
    FDefFont = style;
    FDefFontSize = size;
    const TPDFFontID font = FCanv->Font;
    const double fontSize = FCanv->FontSize;
    FCanv->Font = style;
    FCanv->FontSize = size;
    FDefWidth = FCanv->TextWidth(kSquare) + 4;
    FCanv->Font = font;
    FCanv->FontSize = fontSize;
    for (auto& col : FColumns) {
        col->SetFont(style);
        col->SetFontSize(size);
    }
    for (auto& row : FRows) {
        row->SetFont(style);
        row->SetFontSize(size);
    }
}

double TQPGridEx::GetFontWidth(double fontSize)
{
    FCanv->Font = FDefFont;
    FCanv->FontSize = fontSize;
    return FCanv->TextWidth(kSquare) + 4;
}

bool TQPGridEx::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
{
    if (PrintOutPage != 0 && PrintOutPage != printPage)
        return false;
    ComputeRealRect(area);
    const TQPRect rect = RealRect;
    TPDFContents* canvas = FCanv;
    const int colCount = ColCount();
    const int rowCount = RowCount();
    const int titleCols = std::clamp(TitleCols, 0, colCount);
    const int titleRows = std::clamp(TitleRows, 0, rowCount);

    zz::gridpaging::sizeColumns(FColumns, canvas, rect.Right - rect.Left);

    const int firstCol = std::max(FNextCol, titleCols);
    const int firstRow = std::max(FNextRow, titleRows);

    int nextCol = -1;
    const std::vector<int> cols =
        zz::gridpaging::pageColumns(FColumns, titleCols, firstCol, rect.Left, rect.Right, nextCol);

    double y = rect.Top;
    double rowRight = rect.Left; // right end of the previous row
    auto printRow = [&](int r) {
        const TQPRow* row = FRows[r].get();
        double cx = rect.Left;
        for (int c : cols) {
            FCell[c][r]->Print(canvas, cx, y);
            cx += FColumns[c]->Width();
        }
        rowRight = cx;
        if (nextCol >= 0 && !cols.empty()) {
            // Close the row where the columns are cut.
            const TQPLine& line = FColumns[cols.back()]->RightLineStyle();
            canvas->LineWidth = line.Width;
            canvas->StrokeColor = line.Color;
            canvas->LineTo(cx, y, cx, y - row->Height());
        }
        y -= row->Height();
    };

    // The rows: the titles, then from the continuation on while they fit; again the first
    // of them is printed even when it alone is taller than the item.
    for (int r = 0; r < titleRows; ++r)
        printRow(r);
    int nextRow = -1;
    for (int r = firstRow; r < rowCount; ++r) {
        const TQPRow* row = FRows[r].get();
        if (r > firstRow && rect.Bottom > y - row->Height()) {
            // Page full: close the table under the last printed row.
            canvas->LineWidth = row->TopLineStyle().Width;
            canvas->StrokeColor = row->TopLineStyle().Color;
            canvas->LineTo(rect.Left, y, rowRight, y);
            nextRow = r;
            break;
        }
        printRow(r);
    }
    FEndY = y;

    // Continuation: across first (same rows, next columns), then down.
    const bool moreCols = nextCol >= 0;
    const bool moreRows = nextRow >= 0;
    if (moreCols) {
        FNextCol = nextCol;
        FNextRow = firstRow;
    } else {
        FNextCol = -1;
        FNextRow = moreRows ? nextRow : -1;
    }

    canvas->Font = fiGothic;
    canvas->FontSize = 11;
    canvas->FillColor = 0;

    if (moreCols)
        hPage = true;
    if (moreRows)
        vPage = true;
    if (moreCols || moreRows)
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
