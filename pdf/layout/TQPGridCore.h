#pragma once
// What both table engines' grids are: columns, rows and cells with their defaults, and
// one page of the table printed into a rectangle. Title rows and title columns repeat
// on every page; the table continues first across (the remaining columns of the same
// rows), then down (the next rows). Every page shows at least one row and one column
// beyond the titles, so the table always advances.
//
// Base holds the canvas and the defaults (TQPDrawDefaults or a print item); Self is the
// grid built on this, and names itself in errors by Self::kName.

#include "pdf/layout/GridPaging.h"
#include "pdf/layout/QRVPdfTypes.h"
#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

template <class Base, class Self, class Column, class Row, class Cell>
class TQPGridCore : public Base {
public:
    explicit TQPGridCore(TPDFContents* canvas);
    ~TQPGridCore() override;

    // Range-checked access; an index outside the grid raises zz::PdfError.
    Cell* GetCell(int col, int row) const;
    Column* GetColumn(int index) const;
    Row* GetRow(int index) const;
    // Null outside the grid.
    Cell* CellAt(int col, int row) const;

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
    // Figures below the title rows in one size per column: the size the widest of
    // them needs, so that a column of numbers never mixes type sizes.
    bool OneFigureSizePerColumn = false;

    // The first row and column (beyond the titles) the next page starts with; -1 when no
    // continuation is pending.
    int NextRow() const { return FNextRow; }
    int NextCol() const { return FNextCol; }

protected:
    struct PageEnd {
        bool moreCols = false;
        bool moreRows = false;
        double y = 0; // where the table ended on the page
    };
    // Prints the table's share of one page into rect and sets the continuation.
    PageEnd PrintTable(const TQPRect& rect);

    // Makes the cell at (c, r) as the table grows; an engine's table can make a kind of
    // its own for some cells.
    virtual std::unique_ptr<Cell> NewCell(int c, int r);
    // Frees the cell at (c, r) and puts a new one made by NewCell in its place.
    void RenewCell(int c, int r);

private:
    Self* self() { return static_cast<Self*>(this); }
    // A cell's figures need its columns first..last to be this wide together.
    struct Need {
        int first;
        int last;
        double width;
    };
    std::vector<Need> neededWidths(TPDFContents* canvas) const;

    std::vector<std::unique_ptr<Column>> FColumns;
    std::vector<std::unique_ptr<Row>> FRows;
    std::vector<std::vector<std::unique_ptr<Cell>>> FCell; // [column][row]
    std::vector<Need> FNeeded;
    int FNextRow = -1;
    int FNextCol = -1;
};

template <class Base, class Self, class Column, class Row, class Cell>
TQPGridCore<Base, Self, Column, Row, Cell>::TQPGridCore(TPDFContents* canvas)
    : Base(canvas)
{
}

template <class Base, class Self, class Column, class Row, class Cell>
TQPGridCore<Base, Self, Column, Row, Cell>::~TQPGridCore()
{
    // Cells first: they point at their columns and rows.
    FCell.clear();
    FRows.clear();
    FColumns.clear();
}

template <class Base, class Self, class Column, class Row, class Cell>
Cell* TQPGridCore<Base, Self, Column, Row, Cell>::CellAt(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return nullptr;
    return FCell[col][row].get();
}

template <class Base, class Self, class Column, class Row, class Cell>
Cell* TQPGridCore<Base, Self, Column, Row, Cell>::GetCell(int col, int row) const
{
    Cell* cell = CellAt(col, row);
    if (!cell)
        throw zz::PdfError(QStringLiteral("%1.GetCell: no cell (%2, %3)").arg(QLatin1String(Self::kName)).arg(col).arg(row));
    return cell;
}

template <class Base, class Self, class Column, class Row, class Cell>
Column* TQPGridCore<Base, Self, Column, Row, Cell>::GetColumn(int index) const
{
    if (index < 0 || index >= ColCount())
        throw zz::PdfError(QStringLiteral("%1.GetColumn: no column %2").arg(QLatin1String(Self::kName)).arg(index));
    return FColumns[index].get();
}

template <class Base, class Self, class Column, class Row, class Cell>
Row* TQPGridCore<Base, Self, Column, Row, Cell>::GetRow(int index) const
{
    if (index < 0 || index >= RowCount())
        throw zz::PdfError(QStringLiteral("%1.GetRow: no row %2").arg(QLatin1String(Self::kName)).arg(index));
    return FRows[index].get();
}

template <class Base, class Self, class Column, class Row, class Cell>
std::unique_ptr<Cell> TQPGridCore<Base, Self, Column, Row, Cell>::NewCell(int c, int r)
{
    return std::make_unique<Cell>(self(), FColumns[c].get(), FRows[r].get(), c, r);
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::RenewCell(int c, int r)
{
    if (c < 0 || c >= ColCount() || r < 0 || r >= RowCount())
        return;
    FCell[c][r].reset();
    FCell[c][r] = NewCell(c, r);
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::SetColCount(int value)
{
    value = std::max(0, value);
    while (ColCount() > value) {
        FCell.pop_back();
        FColumns.pop_back();
    }
    while (ColCount() < value) {
        const int c = ColCount();
        FColumns.push_back(std::make_unique<Column>(self(), c));
        FCell.emplace_back();
        for (int r = 0; r < RowCount(); ++r)
            FCell[c].push_back(NewCell(c, r));
    }
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::SetRowCount(int value)
{
    value = std::max(0, value);
    if (RowCount() > value) {
        for (auto& cells : FCell)
            cells.resize(value);
        FRows.resize(value);
    }
    while (RowCount() < value) {
        const int r = RowCount();
        FRows.push_back(std::make_unique<Row>(self(), r));
        for (int c = 0; c < ColCount(); ++c)
            FCell[c].push_back(NewCell(c, r));
    }
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::SetDefaultFont(TPDFFontID value)
{
    this->FDefFont = value;
    for (auto& col : FColumns)
        col->SetFont(value);
    for (auto& row : FRows)
        row->SetFont(value);
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::SetDefaultFontSize(double value)
{
    this->FDefFontSize = value;
    for (auto& col : FColumns)
        col->SetFontSize(value);
    for (auto& row : FRows)
        row->SetFontSize(value);
    this->FCanv->Font = this->FDefFont;
    this->FCanv->FontSize = value;
    this->FDefWidth = this->FCanv->TextWidth(QStringLiteral("□")) + 4;
}

template <class Base, class Self, class Column, class Row, class Cell>
void TQPGridCore<Base, Self, Column, Row, Cell>::SetDefoltFont(TPDFFontID style, double size)
{
    TPDFContents* canvas = this->FCanv;
    this->FDefFont = style;
    this->FDefFontSize = size;
    const TPDFFontID font = canvas->Font;
    const double fontSize = canvas->FontSize;
    canvas->Font = style;
    canvas->FontSize = size;
    this->FDefWidth = canvas->TextWidth(QStringLiteral("□")) + 4;
    canvas->Font = font;
    canvas->FontSize = fontSize;
    for (auto& col : FColumns) {
        col->SetFont(style);
        col->SetFontSize(size);
    }
    for (auto& row : FRows) {
        row->SetFont(style);
        row->SetFontSize(size);
    }
}

template <class Base, class Self, class Column, class Row, class Cell>
double TQPGridCore<Base, Self, Column, Row, Cell>::GetFontWidth(double fontSize)
{
    this->FCanv->Font = this->FDefFont;
    this->FCanv->FontSize = fontSize;
    return this->FCanv->TextWidth(QStringLiteral("□")) + 4;
}

template <class Base, class Self, class Column, class Row, class Cell>
auto TQPGridCore<Base, Self, Column, Row, Cell>::neededWidths(TPDFContents* canvas) const -> std::vector<Need>
{
    // The widest need of each span of columns.
    std::map<std::pair<int, int>, double> widest;
    for (const auto& cells : FCell) {
        for (const auto& cell : cells) {
            const double width = cell->NeededWidth(canvas);
            if (width <= 0)
                continue;
            double& w = widest[{cell->ColumnNo, std::clamp(cell->LastColumn(), cell->ColumnNo, ColCount() - 1)}];
            w = std::max(w, width);
        }
    }
    std::vector<Need> needs;
    for (const auto& [span, width] : widest)
        needs.push_back({span.first, span.second, width});
    return needs;
}

template <class Base, class Self, class Column, class Row, class Cell>
auto TQPGridCore<Base, Self, Column, Row, Cell>::PrintTable(const TQPRect& rect) -> PageEnd
{
    TPDFContents* canvas = this->FCanv;
    const int colCount = ColCount();
    const int rowCount = RowCount();
    const int titleCols = std::clamp(TitleCols, 0, colCount);
    const int titleRows = std::clamp(TitleRows, 0, rowCount);

    if (FNextCol < 0 && FNextRow < 0)
        FNeeded = neededWidths(canvas); // the table starts: its values are final
    zz::gridpaging::sizeColumns(FColumns, canvas, rect.Right - rect.Left);
    // Figures too wide even in the smallest type widen their (last) column; widening
    // one column never takes room from another need.
    for (const Need& need : FNeeded) {
        double others = 0;
        for (int c = need.first; c < need.last; ++c)
            others += FColumns[c]->Width();
        Column* last = FColumns[need.last].get();
        if (others + last->Width() < need.width)
            last->SetWidth(need.width - others);
    }

    if (OneFigureSizePerColumn) {
        std::map<int, double> sizes;
        for (const auto& cells : FCell)
            for (int r = titleRows; r < int(cells.size()); ++r) {
                const auto& cell = cells[r];
                if (!Cell::IsFigures(cell->Value))
                    continue;
                const double size = cell->FittedFontSize(canvas, cell->Width());
                auto [it, added] = sizes.emplace(cell->ColumnNo, size);
                if (!added)
                    it->second = std::min(it->second, size);
            }
        for (const auto& cells : FCell)
            for (int r = titleRows; r < int(cells.size()); ++r) {
                const auto& cell = cells[r];
                if (Cell::IsFigures(cell->Value))
                    cell->FontSize = std::min(cell->FontSize, sizes[cell->ColumnNo]);
            }
    }

    const int firstCol = std::max(FNextCol, titleCols);
    const int firstRow = std::max(FNextRow, titleRows);

    int nextCol = -1;
    const std::vector<int> cols =
        zz::gridpaging::pageColumns(FColumns, titleCols, firstCol, rect.Left, rect.Right, nextCol);

    double y = rect.Top;
    double rowRight = rect.Left; // right end of the previous row
    auto printRow = [&](int r) {
        const Row* row = FRows[r].get();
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
    // of them is printed even when it alone is taller than the rectangle.
    for (int r = 0; r < titleRows; ++r)
        printRow(r);
    int nextRow = -1;
    for (int r = firstRow; r < rowCount; ++r) {
        const Row* row = FRows[r].get();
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
    PageEnd end;
    end.moreCols = nextCol >= 0;
    end.moreRows = nextRow >= 0;
    end.y = y;
    if (end.moreCols) {
        FNextCol = nextCol;
        FNextRow = firstRow;
    } else {
        FNextCol = -1;
        FNextRow = end.moreRows ? nextRow : -1;
    }
    return end;
}
