#include "pdf/layout/TQPGrid.h"

#include "pdf/layout/GridPaging.h"
#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPRow.h"

#include <algorithm>

namespace {

const QString kSquare = QStringLiteral("□");

} // namespace

TQPGrid::TQPGrid(TPDFContents* canvas)
    : FCanv(canvas)
{
    SetColCount(1);
    SetRowCount(1);
}

TQPGrid::~TQPGrid()
{
    FCell.clear();
    FRows.clear();
    FColumns.clear();
}

TQPCell* TQPGrid::CellAt(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return nullptr;
    return FCell[col][row].get();
}

TQPCell* TQPGrid::GetCell(int col, int row) const
{
    TQPCell* cell = CellAt(col, row);
    if (!cell)
        throw zz::PdfError(QStringLiteral("TQPGrid.GetCell: no cell (%1, %2)").arg(col).arg(row));
    return cell;
}

TQPColumn* TQPGrid::GetColumn(int index) const
{
    if (index < 0 || index >= ColCount())
        throw zz::PdfError(QStringLiteral("TQPGrid.GetColumn: no column %1").arg(index));
    return FColumns[index].get();
}

TQPRow* TQPGrid::GetRow(int index) const
{
    if (index < 0 || index >= RowCount())
        throw zz::PdfError(QStringLiteral("TQPGrid.GetRow: no row %1").arg(index));
    return FRows[index].get();
}

void TQPGrid::SetColCount(int value)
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
            cells.push_back(std::make_unique<TQPCell>(FColumns[c].get(), FRows[r].get(), c, r));
        FCell.push_back(std::move(cells));
    }
}

void TQPGrid::SetRowCount(int value)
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
            FCell[c].push_back(std::make_unique<TQPCell>(FColumns[c].get(), FRows[r].get(), c, r));
    }
}

void TQPGrid::SetDefaultFontSize(double value)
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

void TQPGrid::SetDefaultFont(TPDFFontID value)
{
    FDefFont = value;
    for (auto& col : FColumns)
        col->SetFont(value);
    for (auto& row : FRows)
        row->SetFont(value);
}

void TQPGrid::SetDefoltFont(TPDFFontID style, double size)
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

double TQPGrid::GetFontWidth(double fontSize)
{
    FCanv->Font = FDefFont;
    FCanv->FontSize = fontSize;
    return FCanv->TextWidth(kSquare) + 4;
}

bool TQPGrid::Print(const TQPRect& rect, int& hPageCnt, int& vPageCnt)
{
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
        if (nextCol >= 0) {
            // Close the row where the columns are cut.
            const TQPLine& line = FColumns[cols.back()]->RightLineStyle();
            canvas->LineWidth = line.Width;
            canvas->StrokeColor = line.Color;
            canvas->LineTo(cx, y, cx, y - row->Height());
        }
        y -= row->Height();
    };

    // The rows: the titles, then from the continuation on while they fit; again the first
    // of them is printed even when it alone is taller than the page.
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

    // Continuation: across first (same rows, next columns), then down.
    const bool moreCols = nextCol >= 0;
    const bool moreRows = nextRow >= 0;
    if (moreCols) {
        ++hPageCnt;
        FNextCol = nextCol;
        FNextRow = firstRow;
    } else {
        if (hPageCnt > 0)
            ++hPageCnt;
        FNextCol = -1;
        FNextRow = moreRows ? nextRow : -1;
    }

    const QString number = hPageCnt > 0 ? QStringLiteral("%1 - %2").arg(vPageCnt).arg(hPageCnt)
                                        : QString::number(vPageCnt);
    canvas->Font = fiGothic;
    canvas->FontSize = 10;
    canvas->FillColor = 0;
    const double width = canvas->TextWidth(number);
    canvas->TextOut((rect.Right + 40) / 2.0 - width / 2, rect.Bottom - 12, number);

    if (!moreCols) {
        hPageCnt = 0;
        ++vPageCnt;
    }
    return !moreCols && !moreRows;
}
