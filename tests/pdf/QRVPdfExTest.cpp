// The print-item engine: pages of items, continuation, footers, numbering, merged cells.

#include "QRVPdfExFixture.h"

#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

using exfx::countLabel;
using exfx::pageNumber;

namespace {

// Each test gets the base fixture's temporary TMPDIR, fixed clock (2024-01-15 09:08:07), recording
// viewer and message hooks, and its own log file.
class QRVPdfExTest : public exfx::QRVPdfExTestBase {};

// Fills a table with unique cell labels "rNNNcNN".
void fill(TQPGridEx* g, int cols, int rows, double width = 60)
{
    // Counts are set before any column or cell is touched. Cells are addressed as (column, row).
    // Labels are zero-padded, for example row 46 and column 1 give "r046c01", so every label has
    // the same length and countLabel cannot mistake one cell's text for another's.
    g->SetColCount(cols);
    g->SetRowCount(rows);
    for (int c = 0; c < cols; ++c) {
        g->GetColumn(c)->SetWidth(width);
        for (int r = 0; r < rows; ++r)
            g->GetCell(c, r)->Value = QStringLiteral("r%1c%2").arg(r, 3, 10, QChar('0')).arg(c, 2, 10, QChar('0'));
    }
}

// Builds the same text that fill writes into a cell, so a test can look for one cell by row and
// column.
QString label(int r, int c)
{
    return QStringLiteral("r%1c%2").arg(r, 3, 10, QChar('0')).arg(c, 2, 10, QChar('0'));
}

} // namespace

TEST_F(QRVPdfExTest, TableLongerThanAPageContinuesWithTheHeaderAndTitleRowRepeated)
{
    TQRVPdfEx pdf(psA4tate);
    pdf.Title.Value = QStringLiteral("栄養価一覧表");
    pdf.SubTitle[0].Value = QStringLiteral("料理名 : 肉じゃが");
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    ASSERT_NE(g, nullptr);
    // 81 rows with TitleRows 1: row 0 is the title row and rows 1 to 80 are data. Page 1 holds
    // rows 0 to 46. Page 2 holds the title row again, then rows 47 to 80.
    fill(g, 3, 81);
    g->TitleRows = 1;
    const QString path = finish(pdf);

    // Free area 764 down to 57, rows of 15: 47 rows a page, the title row and 46 data rows.
    ASSERT_EQ(pdftest::pageCount(path), 2);
    QString all;
    for (int page = 1; page <= 2; ++page) {
        const QString text = pdftest::pdfText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("栄養価一覧表"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("料理名 : 肉じゃが"))) << page;
        // The creation date comes from the fixture's fixed clock, so it is the same on every run.
        EXPECT_TRUE(text.contains(QStringLiteral("作成日:2024/01/15"))) << page;
        // One copy of the title row's first cell on each page shows the title row repeats exactly
        // once per page.
        EXPECT_EQ(countLabel(text, label(0, 0)), 1) << page;
        EXPECT_EQ(pageNumber(text), QString::number(page));
        all += text;
    }
    EXPECT_EQ(countLabel(pdftest::pdfText(path, 1), label(46, 1)), 1);
    EXPECT_EQ(countLabel(pdftest::pdfText(path, 2), label(47, 1)), 1);
    // Every data row of column 2 appears exactly once across both pages, so no row is lost or
    // duplicated at the page break.
    for (int r = 1; r < 81; ++r)
        EXPECT_EQ(countLabel(all, label(r, 2)), 1) << r;
    // Once printing is done, the grid reports that it has ended and has no further row.
    EXPECT_TRUE(g->PrintEnd);
    EXPECT_EQ(g->NextRow(), -1);
    EXPECT_EQ(pdf.PageCount(), 2);
}

TEST_F(QRVPdfExTest, TwoMainItemsThatFitMakeOnePageWithoutNumber)
{
    TQRVPdfEx pdf(psA4tate);
    pdf.Title.Value = QStringLiteral("料理材料表");
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    fill(g, 2, 5);
    g->SetPrintItemRect(0, 0, 100, 60);
    TQPPrintText* box = pdf.TextBox(pdf.AddTextBox());
    ASSERT_NE(box, nullptr);
    // The second item added is a text box, so asking for grid 1 must give null, not that box.
    EXPECT_EQ(pdf.Grid(1), nullptr);
    box->SetPrintItemRect(62, 0, 100, 30);
    // Lines end in LF only, CR LF or CR: each is a line of its own.
    box->Value = QStringLiteral("メモ:\n一行目\r\n二行目\r三行目");
    const QString path = finish(pdf);

    ASSERT_EQ(pdftest::pageCount(path), 1);
    const QString text = pdftest::pdfText(path);
    // A single-page report prints no page number but still prints the footer text.
    EXPECT_EQ(pageNumber(text), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Zezozida")));
    EXPECT_EQ(countLabel(text, label(4, 1)), 1);
    const QStringList lines = pdftest::squeeze(text).split('\n');
    for (const char* l : {"メモ:", "一行目", "二行目", "三行目"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(l))) << l;
    EXPECT_TRUE(box->PrintEnd);
    // The text box sits 62 % down the free area (764 .. 57): 764 - nint(707 * 0.62) = 326.
    EXPECT_EQ(box->RealRect.Top, 326);
    // The height is 30 % of 707: nint(212.1) = 212 points, measured downward from the top.
    EXPECT_EQ(box->RealRect.Bottom, 326 - 212);
}

TEST_F(QRVPdfExTest, FooterGoesToANewPageOnlyWhenItDoesNotFitUnderTheTable)
{
    struct Case {
        double used; // share of the free area the table fills
        int pages;
    };
    // With the table at 50 % (353.5 of 707 points), the footer box at 90 % to 100 % fits below it.
    // At 95 % (671.65 points) it would overlap, so it moves to a second page.
    for (const Case k : {Case{0.50, 1}, Case{0.95, 2}}) {
        SCOPED_TRACE(k.used);
        TQRVPdfEx pdf(psA4tate);
        pdf.Title.Value = QStringLiteral("報告");
        pdf.PrintDovoruva = true;
        const TQPRect area = pdf.FreeArea();
        EXPECT_EQ(area.Top, 764);
        EXPECT_EQ(area.Bottom, 57);
        TQPGridEx* g = pdf.Grid(pdf.AddGrid());
        fill(g, 1, 1);
        g->GetRow(0)->SetHeight((area.Top - area.Bottom) * k.used);
        TQPPrintText* foot = pdf.TextBox(pdf.AddTextBox());
        foot->PrintType = gtDocFoot;
        foot->SetPrintItemRect(90, 0, 100, 10);
        foot->Value = QStringLiteral("備考欄");
        const QString path = finish(pdf);

        // The grid's item height, in percent of the free area, follows its row height: 353.5 of
        // 707 is 50, and 671.65 of 707 is 95.
        EXPECT_EQ(g->ItemRect().Height, qRound(k.used * 100));
        ASSERT_EQ(pdftest::pageCount(path), k.pages);
        const QString last = pdftest::pdfText(path, k.pages);
        EXPECT_TRUE(last.contains(QStringLiteral("備考欄")));
        EXPECT_TRUE(last.contains(QStringLiteral("報告")));
        if (k.pages == 1) {
            EXPECT_EQ(pageNumber(last), QString());
            EXPECT_EQ(countLabel(last, label(0, 0)), 1);
        } else {
            // The footer's own page: header, footer box and page number only.
            EXPECT_EQ(countLabel(last, label(0, 0)), 0);
            EXPECT_FALSE(pdftest::pdfText(path, 1).contains(QStringLiteral("備考欄")));
            EXPECT_EQ(pageNumber(pdftest::pdfText(path, 1)), "1");
            EXPECT_EQ(pageNumber(last), "2");
        }
    }
}

TEST_F(QRVPdfExTest, ItemForTheSecondPageDrawsNothingOnTheFirst)
{
    TQRVPdfEx pdf(psA4tate);
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    fill(g, 2, 3);
    // The grid starts on page 2. Page 1 then holds only the per-page header, and the report still
    // ends with two numbered pages.
    g->PrintOutPage = 2;
    TQPPrintText* head = pdf.TextBox(pdf.AddTextBox());
    head->PrintType = gtDocHead;
    head->SetPrintItemRect(80, 0, 50, 10);
    head->Value = QStringLiteral("毎ページ");
    const QString path = finish(pdf);

    ASSERT_EQ(pdftest::pageCount(path), 2);
    const QString first = pdftest::pdfText(path, 1);
    const QString second = pdftest::pdfText(path, 2);
    EXPECT_EQ(countLabel(first, label(0, 0)), 0);
    EXPECT_EQ(countLabel(second, label(2, 1)), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("毎ページ")));
    EXPECT_TRUE(second.contains(QStringLiteral("毎ページ")));
    EXPECT_EQ(pageNumber(first), "1");
    EXPECT_EQ(pageNumber(second), "2");
    // A gtDocHead item is drawn on every page and is not marked ended, even after the last one.
    EXPECT_FALSE(head->PrintEnd);
}

TEST_F(QRVPdfExTest, EmptyTablesAndOversizedRowsAndColumnsStillEnd)
{
    struct Case {
        const char* name;
        int cols, rows;
        double rowHeight, firstColWidth;
        int pages;
        QStringList numbers;
    };
    const Case cases[] = {
        {"no rows", 3, 0, 15, 60, 1, {""}},
        {"no columns", 0, 4, 15, 60, 1, {""}},
        {"a row taller than the page", 2, 3, 2000, 60, 3, {"1", "2", "3"}},
        {"a column wider than the page", 3, 2, 15, 2000, 2, {"1 - 1", "1 - 2"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TQRVPdfEx pdf(psA4tate);
        TQPGridEx* g = pdf.Grid(pdf.AddGrid());
        fill(g, k.cols, k.rows);
        for (int r = 0; r < k.rows; ++r)
            g->GetRow(r)->SetHeight(k.rowHeight);
        // With no columns there is no column 0 to widen.
        if (k.cols > 0)
            g->GetColumn(0)->SetWidth(k.firstColWidth);
        const QString path = finish(pdf);
        ASSERT_EQ(pdftest::pageCount(path), k.pages);
        // The list holds one expected page number per page. An empty string means the page carries
        // no number.
        for (int p = 1; p <= k.pages; ++p)
            EXPECT_EQ(pageNumber(pdftest::pdfText(path, p)), k.numbers[p - 1]) << p;
        // Every case, whether empty or oversized, must reach the end state, so printing cannot
        // stall or loop.
        EXPECT_TRUE(g->PrintEnd);
    }
}

TEST_F(QRVPdfExTest, ItemRectIsClampedAndRoundedHalfToEven)
{
    TQRVPdfEx pdf(psA4tate);
    TQPPrintText* box = pdf.TextBox(pdf.AddTextBox());
    box->SetPrintItemRect(-30, -5, 120, 150);
    // Out-of-range percentages are clamped to the values shown: top -30 becomes -20, left -5
    // becomes 0, and width and height become 100.
    EXPECT_EQ(box->ItemRect().Top, -20);
    EXPECT_EQ(box->ItemRect().Left, 0);
    EXPECT_EQ(box->ItemRect().Width, 100);
    EXPECT_EQ(box->ItemRect().Height, 100);

    // A free area 50 wide and 50 high: 1 % is half a point.
    box->SetPrintItemRect(1, 3, 5, 7);
    // The area spans 100 to 150 across and 200 down to 150. Right is Left plus the rounded width,
    // and Bottom is Top minus the rounded height. Each offset and each size is rounded on its own.
    box->ComputeRealRect(TQPRect{100, 200, 150, 150});
    EXPECT_EQ(box->RealRect.Top, 200);    // 0.5 -> 0
    EXPECT_EQ(box->RealRect.Left, 102);   // 1.5 -> 2
    EXPECT_EQ(box->RealRect.Right, 104);  // 2.5 -> 2
    EXPECT_EQ(box->RealRect.Bottom, 196); // 3.5 -> 4
}

TEST_F(QRVPdfExTest, MergedCellSpansItsBlockAndHidesTheCoveredCells)
{
    TQRVPdfEx pdf(psA4tate);
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    fill(g, 3, 3, 50);
    g->GetRow(1)->SetHeight(20);
    qrvex::TQPCell* top = g->GetCell(0, 0);
    // Spanning one more column and one more row: width 50 + 50 = 100, height 15 (the default row)
    // + 20 (row 1) = 35.
    top->SetMarge(1, 1);
    EXPECT_EQ(top->MargeCol(), 1);
    EXPECT_EQ(top->MargeRow(), 1);
    EXPECT_DOUBLE_EQ(top->Width(), 100);
    EXPECT_DOUBLE_EQ(top->Height(), 15 + 20);
    EXPECT_TRUE(g->GetCell(1, 0)->Marged());
    EXPECT_TRUE(g->GetCell(0, 1)->Marged());
    EXPECT_TRUE(g->GetCell(1, 1)->Marged());
    EXPECT_FALSE(g->GetCell(2, 0)->Marged());
    EXPECT_FALSE(g->GetCell(0, 2)->Marged());

    // A span in one row only, or past the table's end, is cut to what exists.
    qrvex::TQPCell* side = g->GetCell(1, 2);
    // A span of 9 columns is cut at the last column. Cell (1,2) spans only column 2, giving a
    // width of 50 + 50.
    side->SetMarge(9, 0);
    EXPECT_DOUBLE_EQ(side->Width(), 100);
    EXPECT_DOUBLE_EQ(side->Height(), 15);
    EXPECT_TRUE(g->GetCell(2, 2)->Marged());

    const QString path = finish(pdf);
    const QString text = pdftest::pdfText(path);
    EXPECT_EQ(countLabel(text, label(0, 0)), 1);
    // The covered cells' own values are not printed; only the owner cell of each block shows its
    // text.
    for (const QString& hidden : {label(0, 1), label(1, 0), label(1, 1), label(2, 2)})
        EXPECT_EQ(countLabel(text, hidden), 0) << hidden.toStdString();
    EXPECT_EQ(countLabel(text, label(2, 1)), 1);
    // Column index 3 is past a 3-column table, so lookup throws.
    EXPECT_THROW(g->GetCell(3, 0), zz::PdfError);
}

TEST_F(QRVPdfExTest, SubtitlesKeepTheirValuesWhenMoreAreAdded)
{
    TQRVPdfEx pdf(psA3tate);
    ASSERT_EQ(pdf.SubTitleRows(), 1);
    pdf.SubTitle[0].Value = QStringLiteral("一行目");
    pdf.SubTitle[0].FontSize = 14;
    // Growing to 3 rows keeps row 0 as set. New rows get size 12 and left alignment.
    pdf.SetSubTitleRows(3);
    EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("一行目"));
    EXPECT_EQ(pdf.SubTitle[0].FontSize, 14);
    EXPECT_EQ(pdf.SubTitle[2].FontSize, 12);
    EXPECT_EQ(pdf.SubTitle[2].Align, alLeft);
    // A3 portrait: 1150 - (20 + 2) - 16 - 14 - 14.
    EXPECT_EQ(pdf.FreeArea().Top, 1084);
}

TEST_F(QRVPdfExTest, UnfinishedReportLeavesNoFile)
{
    QString path;
    {
        TQRVPdfEx pdf(psA4yoko);
        path = pdf.FilePath();
        EXPECT_TRUE(QFile::exists(path));
        // The file is created as soon as the report is constructed. It is named ddMMyyyyhhmmss
        // from the fixed clock and placed in the TMPDIR the fixture set.
        EXPECT_EQ(path, tmp.path() + "/15012024090807.pdf");
    }
    // Destroying the report without printing deletes its file and never calls the viewer.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(opened.isEmpty());
}
