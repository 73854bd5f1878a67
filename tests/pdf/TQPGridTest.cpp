// The grid's columns, rows and cells: defaults and style propagation.

#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A maker writing to an in-memory buffer, so Canvas() is valid when a grid is built on it. Members
// are destroyed in reverse order, so the maker goes before the buffer it writes to. EndDoc is
// never called.
struct Doc {
    Doc()
    {
        buffer.open(QIODevice::ReadWrite);
        maker.BeginDoc(&buffer);
    }
    QBuffer buffer;
    TPDFMaker maker;
};

} // namespace

TEST(TQPGrid, DefaultsAndGrowth)
{
    Doc d;
    TQPGrid g(d.maker.Canvas());
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.DefaultIndentWidth(), 10);
    EXPECT_EQ(g.GetColumn(0)->Width(), 10);
    EXPECT_EQ(g.GetRow(0)->Height(), 15); // "□" at 11 + 4
    const TQPCell* cell = g.GetCell(0, 0);
    EXPECT_TRUE(cell->TopLine.Write);
    EXPECT_TRUE(cell->LeftLine.Write);
    EXPECT_FALSE(cell->BottomLine.Write);
    EXPECT_FALSE(cell->RightLine.Write);
    EXPECT_EQ(cell->TopLine.CapStyle, lcProjectingSquareEnd);
    EXPECT_EQ(cell->FontSize, 11);
    EXPECT_EQ(cell->Font, fiGothic);

    g.GetColumn(0)->SetAlign(alRight);
    g.GetRow(0)->SetFill(true);
    g.SetColCount(3);
    g.SetRowCount(4);
    // Growing the grid numbers new cells by their column and row.
    EXPECT_EQ(g.GetCell(2, 3)->ColumnNo, 2);
    EXPECT_EQ(g.GetCell(2, 3)->RowNo, 3);
    EXPECT_EQ(g.GetCell(0, 3)->Align, alRight); // new cells take their column's style
    EXPECT_FALSE(g.GetCell(0, 3)->Fill);        // ... but fill comes from neither
    // Shrinking drops the extra cells. CellAt then returns nullptr outside the grid, while GetCell
    // throws (see CellTextIsCutAndAligned).
    g.SetRowCount(2);
    g.SetColCount(1);
    EXPECT_EQ(g.CellAt(0, 2), nullptr);
    EXPECT_EQ(g.CellAt(1, 0), nullptr);
    EXPECT_NE(g.CellAt(0, 1), nullptr);
}

TEST(TQPGrid, StyleSettersReachEveryCellAndTheLastWriteWins)
{
    Doc d;
    TQPGrid g(d.maker.Canvas());
    g.SetColCount(2);
    g.SetRowCount(3);
    // Column setters reach every cell of that column and row setters every cell of that row; the
    // loop below checks all three rows of column 1.
    g.GetColumn(1)->SetRLineWrite(true);
    g.GetColumn(1)->SetRLineColor(0x0000FF);
    g.GetRow(2)->SetBLineWrite(true);
    g.GetRow(2)->SetBLineWidth(2);
    g.GetRow(1)->SetFontSize(9);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(g.GetCell(1, r)->RightLine.Write && g.GetCell(1, r)->RightLine.Color == 0x0000FF);
    EXPECT_FALSE(g.GetCell(0, 0)->RightLine.Write);
    EXPECT_EQ(g.GetCell(0, 2)->BottomLine.Width, 2);
    EXPECT_EQ(g.GetCell(1, 1)->FontSize, 9);
    // Once a row's font size is set, its height is size + 4 + 3 = 16, against the constructor's 11
    // + 4 = 15.
    EXPECT_EQ(g.GetRow(1)->Height(), 9 + 4 + 3);

    g.GetCell(0, 2)->BottomLine.Write = false; // a cell written after its row keeps its own value
    EXPECT_FALSE(g.GetCell(0, 2)->BottomLine.Write);
    g.GetRow(2)->SetBLineWrite(true); // until the row is styled again
    EXPECT_TRUE(g.GetCell(0, 2)->BottomLine.Write);

    // The grid default overrides row 1's earlier 9 in every cell. The indent width follows the
    // size: 11 gives 10, 14 gives 18 and 12 gives 16.
    g.SetDefaultFontSize(14);
    EXPECT_EQ(g.DefaultIndentWidth(), 18);
    EXPECT_EQ(g.GetRow(0)->Height(), 14 + 4 + 3);
    EXPECT_EQ(g.GetCell(1, 2)->FontSize, 14);
    // SetDefoltFont sets the font and the size together.
    g.SetDefoltFont(fiMincyo, 12);
    EXPECT_EQ(g.DefaultIndentWidth(), 16);
    EXPECT_EQ(g.GetCell(0, 0)->Font, fiMincyo);
    EXPECT_EQ(g.GetRow(2)->Height(), 12 + 4 + 3);
}

TEST(TQPGrid, ColumnWidthFromCharactersOrShare)
{
    Doc d;
    TQPGrid g(d.maker.Canvas());
    g.SetColCount(3);
    g.GetColumn(0)->SetWidthOfStrLen(4);
    g.GetColumn(1)->SetWidthOfSizeRatio(25);
    g.GetColumn(2)->SetWidthOfStrLen(4);
    g.GetColumn(2)->SetWidthOfSizeRatio(10); // the share wins
    int h = 0;
    int v = 1;
    // Shares are taken of the print width 554 − 42 = 512: 25% gives 128 and 10% gives 51.2. The
    // character-count width at size 11 is 4 × 11 + 2 = 46.
    EXPECT_TRUE(g.Print({42, 750, 554, 32}, h, v));
    EXPECT_EQ(g.GetColumn(0)->Width(), 4 * 11 + 2);
    EXPECT_EQ(g.GetColumn(1)->Width(), 128);
    EXPECT_NEAR(g.GetColumn(2)->Width(), 51.2, 1e-9);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(h, 0);
}
