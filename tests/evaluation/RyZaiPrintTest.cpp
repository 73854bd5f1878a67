// The dish ingredient sheet: entries, per-person quantities, layout and the PDF.

#include "DishPrintFixture.h"

#include "evaluation/TRyZaiPrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/TQRVPdfEx.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

namespace {

// The fixture base supplies waitForOpen, pdfFiles, qpdfCheck, pdfText and warnings, which the
// print tests below call unqualified.
class RyZaiPrintTest : public dishprint::DishPrintTestBase {};

} // namespace

TEST_F(RyZaiPrintTest, PerPersonQuantityIsTheQuantityDividedByTheServings)
{
    struct Case {
        double quantity, servings, perPerson;
    };
    // PerServing divides the quantity by the servings (210 / 4 = 52.5). For zero or negative
    // servings it returns the quantity unchanged, so 80 stays 80.
    for (const Case k : {Case{200, 4, 50}, Case{210, 4, 52.5}, Case{1, 3, 1.0 / 3}, Case{35, 1, 35},
                         Case{80, 0, 80}, Case{80, -2, 80}})
        EXPECT_DOUBLE_EQ(TRyZaiPrint::PerServing(k.quantity, k.servings), k.perPerson)
            << k.quantity << " / " << k.servings;

    TRyZaiPrint p(TCalcFlags::DishIngredientSheet(7, QStringLiteral("肉じゃが"), 4));
    // AddPrtZaiServings derives the per-person net and prepared amounts by dividing by the
    // servings (200 / 4 = 50, 210 / 4 = 52.5). AddPrtZai, on the next line, takes the per-person
    // values as given.
    p.AddPrtZaiServings(QStringLiteral("01088"), QStringLiteral("精白米"), 200, 210, 4, QStringLiteral("g"));
    p.AddPrtZai(QStringLiteral("06212"), QStringLiteral("にんじん"), 1, 1.1, 0.25, 0.275, QStringLiteral("本"));
    ASSERT_EQ(p.Zai.size(), 2u);
    EXPECT_EQ(p.Zai[0].Code, QStringLiteral("01088"));
    EXPECT_DOUBLE_EQ(p.Zai[0].SyouS, 50);
    EXPECT_DOUBLE_EQ(p.Zai[0].JunS, 52.5);
    EXPECT_EQ(p.Zai[1].Tan, QStringLiteral("本"));
    EXPECT_DOUBLE_EQ(p.Zai[1].JunS, 0.275);
}

TEST_F(RyZaiPrintTest, SheetHoldsTheMemoBoxAndTheTableWithItsTwoTitleRows)
{
    TRyZaiPrint p(TCalcFlags::DishIngredientSheet(7, QStringLiteral("肉じゃが"), 4));
    p.AddPrtZaiServings(QStringLiteral("01088"), QStringLiteral("精白米"), 200, 210, 4, QStringLiteral("g"));
    p.AddPrtZaiServings(QStringLiteral("06212"), QStringLiteral("にんじん"), 1, 1.1, 4, QStringLiteral("本"));

    TQRVPdfEx pdf(psA3yoko);
    p.BuildReport(pdf, false);
    EXPECT_FALSE(pdf.PrintDate);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("料理材料表"));
    ASSERT_EQ(pdf.SubTitleRows(), 2);
    EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("肉じゃが"));
    // The second subtitle row comes from the servings count passed to DishIngredientSheet, which
    // is 4 here.
    EXPECT_EQ(pdf.SubTitle[1].Value, QStringLiteral("分量:4人前"));
    EXPECT_EQ(pdf.SubTitle[1].FontSize, 14);
    ASSERT_EQ(pdf.PrintItemCount(), 2);

    TQPPrintText* memo = pdf.TextBox(0);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->PrintType, gtDocMain);
    EXPECT_EQ(memo->ItemRect().Top, 2);
    EXPECT_EQ(memo->ItemRect().Left, 50);
    EXPECT_EQ(memo->ItemRect().Width, 50);
    EXPECT_EQ(memo->ItemRect().Height, 98);
    EXPECT_EQ(memo->DefaultFontSize(), 16);
    // With no memo set, the box still holds its label followed by CR LF.
    EXPECT_EQ(memo->Value, QStringLiteral("メモ:\r\n"));

    TQPGridEx* g = pdf.Grid(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ItemRect().Width, 49);
    EXPECT_EQ(g->DefaultFontSize(), 14);
    ASSERT_EQ(g->ColCount(), 8);
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->TitleRows, 2);
    EXPECT_EQ(g->TitleCols, 0);
    // In the header, the prepared-amount title spans columns 3 and 4 (MargeCol 4). The two
    // per-person titles sit over their own net and prepared labels in row 1. Columns 4 and 7 hold
    // units and have no titles of their own.
    const QStringList row0{"食品", "材料名", "正味量", "準備量", "", "一人当り", "一人当り", ""};
    const QStringList row1{"番号", "", "", "", "", "正味量", "準備量", ""};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(g->GetCell(c, 0)->Value, row0[c]) << c;
        EXPECT_EQ(g->GetCell(c, 1)->Value, row1[c]) << c;
        EXPECT_EQ(g->GetCell(c, 0)->Align, alCenter) << c;
    }
    EXPECT_EQ(g->GetCell(3, 0)->MargeCol(), 4);
    EXPECT_TRUE(g->GetCell(4, 1)->Marged());
    EXPECT_TRUE(g->GetCell(7, 0)->Marged());
    // The food-number title runs over two rows, so there is no line between them and a line under
    // the second.
    EXPECT_FALSE(g->GetCell(0, 0)->BottomLine.Write);
    EXPECT_FALSE(g->GetCell(0, 1)->TopLine.Write);
    EXPECT_TRUE(g->GetCell(0, 1)->BottomLine.Write);
    // Frame lines: left of column 0, right of 0, 1, 2, 5 and 7 (and the merged 6-7 title cells).
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(g->GetCell(c, 2)->LeftLine.Write, c == 0) << c;
        EXPECT_EQ(g->GetCell(c, 2)->RightLine.Write, c == 0 || c == 1 || c == 2 || c == 5 || c == 7) << c;
    }
    EXPECT_TRUE(g->GetCell(6, 0)->RightLine.Write);
    EXPECT_EQ(g->GetColumn(2)->WidthOfSizeRatio(), 11);
    EXPECT_EQ(g->GetColumn(1)->Align(), alLeft);
    EXPECT_EQ(g->GetColumn(6)->Align(), alRight);

    // Amounts print with two decimals, and each unit fills the column after its amount.
    const QStringList rice{"01088", "精白米", "200.00", "210.00", "g", "50.00", "52.50", "g"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(g->GetCell(c, 2)->Value, rice[c]) << c;
    EXPECT_EQ(g->GetCell(5, 3)->Value, QStringLiteral("0.25"));
    // The per-person prepared amount of 0.275 is shown rounded to two decimals.
    EXPECT_EQ(g->GetCell(6, 3)->Value, QStringLiteral("0.28"));
    EXPECT_DOUBLE_EQ(g->GetRow(3)->Height(), 30);
    EXPECT_TRUE(g->GetCell(1, 3)->BottomLine.Write);
}

TEST_F(RyZaiPrintTest, PrintWritesACheckedPdfWithTitleMemoAndFoods)
{
    TCalcFlags flags = TCalcFlags::DishIngredientSheet(7, QStringLiteral("肉じゃが"), 2);
    TRyZaiPrint p(flags);
    p.RyMemo = QStringLiteral("弱火で煮る\n味見をする");
    p.AddPrtZaiServings(QStringLiteral("11130"), QStringLiteral("牛肉"), 120, 120, 2, QStringLiteral("g"));
    p.AddPrtZaiServings(QStringLiteral("02017"), QStringLiteral("じゃがいも"), 300, 330, 2, QStringLiteral("g"));
    // PrintMain writes the PDF and hands it to the viewer. The test waits for that open and
    // expects exactly one PDF file. The text must contain the per-person amounts for two servings
    // (300 / 2 = 150.00, 330 / 2 = 165.00) and both memo lines split at the newline.
    ASSERT_TRUE(p.PrintMain(psA3yoko));
    const QString path = waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(pdfFiles(), QStringList{path});
    EXPECT_TRUE(qpdfCheck(path));
    EXPECT_EQ(pageCount(path), 1);
    const QString text = pdfText(path);
    for (const char* s : {"料理材料表", "肉じゃが", "分量:2人前", "メモ:", "弱火で煮る", "味見をする", "牛肉", "じゃがいも",
                          "300.00", "150.00", "165.00", "一人当り", "作成日:2026/12/14"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(RyZaiPrintTest, AnEmptyMemoStillPrintsItsBoxAndAMainTitleReplacesTheDefault)
{
    TCalcFlags flags = TCalcFlags::DishIngredientSheet(7, QStringLiteral("白飯"), 1);
    // A MainTitle in the flags replaces the sheet's default title, as the PDF text check confirms;
    // the memo box prints even though RyMemo is empty.
    flags.MainTitle = QStringLiteral("材料一覧");
    TRyZaiPrint p(flags);
    EXPECT_EQ(p.Title(), QStringLiteral("材料一覧"));
    ASSERT_TRUE(p.PrintMain(psA4tate));
    const QString path = waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(qpdfCheck(path));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("材料一覧")));
    EXPECT_FALSE(text.contains(QStringLiteral("料理材料表")));
    EXPECT_TRUE(text.contains(QStringLiteral("メモ:")));
}
