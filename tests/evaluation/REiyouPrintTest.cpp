// The nutrient list of a dish: serving totals from P_ry_meisai, the per-reference-grams
// column, the two-block layout and the PDF.

#include "CalcFixture.h"
#include "DishPrintFixture.h"

#include "evaluation/TREiyouPrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQRVPdfEx.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

using zztest::CalcFixture;

namespace {

using namespace zztest::fixprop;

// Before each test, the base set-up runs and then the P_ry_meisai text for the Ene, Wat, Pro and
// Cal columns is stored in the test database. An empty text stops the test.
class REiyouPrintTest : public dishprint::DishPrintTestBase {
protected:
    void SetUp() override
    {
        DishPrintTestBase::SetUp();
        const QString sql = zztest::shippedQueryText(QStringLiteral("P_ry_meisai"),
                                                     {QStringLiteral("Ene"), QStringLiteral("Wat"),
                                                      QStringLiteral("Pro"), QStringLiteral("Cal")});
        ASSERT_FALSE(sql.isEmpty());
        fx.db().saveQuery(QStringLiteral("P_ry_meisai"), 2, sql);
    }
    TREiyouPrint make() { return TREiyouPrint(fx.mainDb(), fx.properties()); }
    // Inserts one ingredient of dish 7, the number every DishNutrientList call here uses. sortNo
    // becomes ZSort_no, which decides the order in which GetData returns the rows.
    void addServing(int sortNo, const QString& code, int pecNo, double grams)
    {
        fx.db().execute(QStringLiteral("INSERT INTO w_CalcData (KDay, RCode, ZSort_no, Z_Code, PecNo, Syoumi)"
                                       " VALUES ('2026-12-14 10:00:00', 7, ?, ?, ?, ?)"),
                        {sortNo, code, pecNo, grams});
    }

    CalcFixture fx;
};

} // namespace

TEST_F(REiyouPrintTest, ServingTotalsSumRowsAsShownAndTheWeightAsItIs)
{
    // Rice 0.3 g twice: 0.504 kcal each shows as 1, so the serving has 2 kcal (not 1).
    addServing(2, QStringLiteral("01088"), CalcFixture::kRice, 0.3);
    addServing(1, QStringLiteral("06212"), CalcFixture::kCarrot, 100);
    addServing(3, QStringLiteral("01088"), CalcFixture::kRice, 0.3);
    TREiyouPrint p = make();
    ASSERT_TRUE(p.GetData());
    ASSERT_EQ(p.RecCount, 3);
    // In ingredient order, the name led by the food number.
    EXPECT_EQ(p.RecData[0].Z_sortNo, 1);
    EXPECT_EQ(p.RecData[0].Z_Name, QStringLiteral("06212 にんじん"));
    EXPECT_DOUBLE_EQ(p.RecData[0].syoumi, 100);
    EXPECT_DOUBLE_EQ(p.RecData[0].Nutrition[Ene], 39);
    // RySum holds the four nutrients followed by Weight, so it has five entries.
    ASSERT_EQ(p.RySum.size(), 5u);
    EXPECT_DOUBLE_EQ(p.RySum[Ene], 39 + 1 + 1);
    EXPECT_DOUBLE_EQ(p.RySum[Pro], 0.7 + 0.0 + 0.0);
    // Weight adds the grams unrounded: 100 + 0.3 + 0.3 = 100.6.
    EXPECT_DOUBLE_EQ(p.RySum[Weight], 100.6);
}

TEST_F(REiyouPrintTest, PerReferenceGramsScalesTheServingTotals)
{
    // Each case is a serving total, its weight, the reference grams and the expected total /
    // weight × reference. For example, 291 / 250 × 50 = 58.2 and 12.5 / 25 × 1.5 = 0.75.
    struct Case {
        double total, weight, parGram, expected;
    };
    for (const Case k : {Case{500, 250, 100, 200}, Case{291, 250, 100, 116.4}, Case{291, 250, 50, 58.2},
                         Case{12.5, 25, 1.5, 0.75}, Case{0, 80, 100, 0}}) {
        double per = -1;
        ASSERT_TRUE(TREiyouPrint::PerGrams(k.total, k.weight, k.parGram, per));
        EXPECT_NEAR(per, k.expected, 1e-9) << k.total << " " << k.weight << " " << k.parGram;
    }
    // A serving that weighs nothing has no amount per gram.
    double per = -1;
    // PerGrams returns false for a weight of 0 or below.
    EXPECT_FALSE(TREiyouPrint::PerGrams(10, 0, 100, per));
    EXPECT_FALSE(TREiyouPrint::PerGrams(10, -1, 100, per));
}

TEST_F(REiyouPrintTest, ListHasBothBlocksWithValuesPerServingAndPerReference)
{
    addServing(1, QStringLiteral("01088"), CalcFixture::kRice, 150);   // 252 kcal, Pro 3.75 -> 3.8
    addServing(2, QStringLiteral("06212"), CalcFixture::kCarrot, 100); // 39 kcal, Pro 0.7
    TREiyouPrint p = make();
    ASSERT_TRUE(p.GetData());

    TQRVPdfEx pdf(psA3tate);
    p.BuildReport(pdf, TCalcFlags::DishNutrientList(7, QStringLiteral("肉じゃが")), 50, true);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("栄養価一覧表"));
    ASSERT_EQ(pdf.SubTitleRows(), 3);
    EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("料理名 : 肉じゃが"));
    EXPECT_TRUE(pdf.SubTitle[2].Value.isEmpty());
    ASSERT_EQ(pdf.PrintItemCount(), 1);
    TQPGridEx* g = pdf.Grid(0);
    ASSERT_NE(g, nullptr);
    // The eleven columns are two blocks of five, starting at 0 and 6, with column 5 between them.
    // The 31 rows are one title row plus up to 30 nutrient rows per block.
    ASSERT_EQ(g->ColCount(), 11);
    ASSERT_EQ(g->RowCount(), 31);
    EXPECT_EQ(g->TitleRows, 1);
    EXPECT_EQ(g->DefaultFontSize(), 12);
    // In each block, the name header has a rule of width 2 below it, the value header spans to
    // block + 2, and the per-reference header covers the unit column after it.
    for (int block : {0, 6}) {
        EXPECT_EQ(g->GetCell(block, 0)->Value, QStringLiteral("栄養素名"));
        EXPECT_EQ(g->GetCell(block + 1, 0)->Value, QStringLiteral("栄養価"));
        EXPECT_EQ(g->GetCell(block + 1, 0)->MargeCol(), block + 2);
        EXPECT_EQ(g->GetCell(block + 3, 0)->Value, QStringLiteral("50.00g当り"));
        EXPECT_TRUE(g->GetCell(block + 4, 0)->Marged());
        EXPECT_EQ(g->GetCell(block, 0)->BottomLine.Width, 2);
    }
    // Serving 250 g: 291 kcal, per 50 g 58.2 -> "58"; protein 4.5 g, per 50 g 0.9.
    const QStringList ene{"ｴﾈﾙｷﾞｰ", "291", "kcal", "58", "kcal"};
    const QStringList pro{"たんぱく質", "4.5", "g", "0.9", "g"};
    // The cells are column k of the block, on row 1 plus the nutrient's index, and each has only a
    // bottom rule.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g->GetCell(k, 1 + Ene)->Value, ene[k]) << k;
        EXPECT_EQ(g->GetCell(k, 1 + Pro)->Value, pro[k]) << k;
        EXPECT_TRUE(g->GetCell(k, 1 + Ene)->BottomLine.Write);
        EXPECT_FALSE(g->GetCell(k, 1 + Ene)->TopLine.Write);
        EXPECT_FALSE(g->GetCell(k, 1 + Ene)->LeftLine.Write);
    }
    // A hidden nutrient is listed too; rows beyond the properties stay empty and unlined.
    EXPECT_EQ(g->GetCell(0, 1 + Wat)->Value, QStringLiteral("水分"));
    // The four properties fill rows 1 to 4. Row 5 of the first block and row 1 of the second are
    // therefore blank and have no rule.
    EXPECT_TRUE(g->GetCell(0, 5)->Value.isEmpty());
    EXPECT_FALSE(g->GetCell(0, 5)->BottomLine.Write);
    EXPECT_FALSE(g->GetCell(6, 1)->BottomLine.Write);
    for (int c : {1, 3, 7, 9})
        EXPECT_EQ(g->GetColumn(c)->Align(), alRight) << c;
    EXPECT_EQ(g->GetColumn(5)->WidthOfSizeRatio(), 5);
    // 2.8 times the font size, as far as 31 rows fit the page.
    const TQPRect area = pdf.FreeArea();
    // 2.8 × 12 is 33.6, so the row height must lie above 33 and at most 33.6, and 31 rows must
    // still fit the free area.
    const double h = g->GetRow(3)->Height();
    EXPECT_LE(h, 2.8 * 12);
    EXPECT_GT(h, 33);
    EXPECT_LE(31 * h, area.Top - area.Bottom);
}

TEST_F(REiyouPrintTest, SixtyNutrientsFillBothBlocksOnOnePage)
{
    std::vector<NutritionProperty> props;
    for (int i = 0; i < 60; ++i) {
        NutritionProperty np;
        np.FieldName = QStringLiteral("N%1").arg(i);
        np.Name = QStringLiteral("栄養素%1").arg(i);
        np.Format = QStringLiteral("0.0");
        np.PTanni = QStringLiteral("mg");
        props.push_back(np);
    }
    // No database is read here. RySum is filled by hand: 60 nutrient totals, plus the 200 g weight
    // at index 60.
    TREiyouPrint p(QString(), props);
    p.RySum.assign(61, 0.0);
    p.RySum[59] = 12.34;
    p.RySum[60] = 200;

    TQRVPdfEx pdf(psA3tate);
    p.BuildReport(pdf, TCalcFlags::DishNutrientList(7, QStringLiteral("豚汁")), 100, true);
    TQPGridEx* g = pdf.Grid(0);
    ASSERT_EQ(g->RowCount(), 31);
    EXPECT_EQ(g->GetCell(0, 30)->Value, QStringLiteral("栄養素29"));
    EXPECT_EQ(g->GetCell(6, 1)->Value, QStringLiteral("栄養素30"));
    EXPECT_EQ(g->GetCell(6, 30)->Value, QStringLiteral("栄養素59"));
    // 12.34 shows as 12.3, and 12.34 / 200 × 100 = 6.17 shows as 6.2 in the per-reference column.
    EXPECT_EQ(g->GetCell(7, 30)->Value, QStringLiteral("12.3"));
    EXPECT_EQ(g->GetCell(9, 30)->Value, QStringLiteral("6.2"));
    // Print and ShowPDF produce the file at FilePath that the checks below read.
    pdf.Print();
    pdf.ShowPDF();
    EXPECT_TRUE(qpdfCheck(pdf.FilePath()));
    // The list fits its page: no row spills onto a second one.
    EXPECT_EQ(pageCount(pdf.FilePath()), 1);
    EXPECT_TRUE(pdfText(pdf.FilePath()).contains(QStringLiteral("栄養素59")));
}

TEST_F(REiyouPrintTest, PrintWritesACheckedPdfWithTitleDishAndNutrients)
{
    addServing(1, QStringLiteral("01088"), CalcFixture::kRice, 150);
    addServing(2, QStringLiteral("06212"), CalcFixture::kCarrot, 100);
    TREiyouPrint p = make();
    // PrintMain reads the rows itself, so GetData is not called first. The reference amount here
    // is 100 g.
    ASSERT_TRUE(p.PrintMain(TCalcFlags::DishNutrientList(7, QStringLiteral("肉じゃが")), 100));
    const QString path = waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(qpdfCheck(path));
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 1192"))) << info.toStdString(); // A3 portrait
    const QString text = pdfText(path);
    // 116 is 291 / 250 × 100 = 116.4, rounded.
    for (const char* s : {"栄養価一覧表", "料理名 : 肉じゃが", "たんぱく質", "カルシウム", "100.00g当り", "291", "116"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST_F(REiyouPrintTest, EmptyServingPrintsZeroesAndNoAmountPerGram)
{
    TREiyouPrint p = make();
    ASSERT_TRUE(p.GetData());
    EXPECT_EQ(p.RecCount, 0);
    TQRVPdfEx pdf(psA3tate);
    p.BuildReport(pdf, TCalcFlags::DishNutrientList(7, QStringLiteral("空")), 100, true);
    TQPGridEx* g = pdf.Grid(0);
    // The energy total is 0, and the per-reference cells show - because PerGrams rejects a weight
    // of 0.
    EXPECT_EQ(g->GetCell(1, 1 + Ene)->Value, QStringLiteral("0"));
    EXPECT_EQ(g->GetCell(3, 1 + Ene)->Value, QStringLiteral("-"));
    EXPECT_EQ(g->GetCell(3, 1 + Cal)->Value, QStringLiteral("-"));
}

TEST_F(REiyouPrintTest, AMissingQueryIsLoggedAndNothingIsPrinted)
{
    // Without the saved query, PrintMain fails, logs the open error followed by its Massage: line,
    // and writes no PDF.
    fx.db().execute(QStringLiteral("DELETE FROM zz_SavedQueries WHERE Name = 'P_ry_meisai'"));
    addServing(1, QStringLiteral("01088"), CalcFixture::kRice, 150);
    TREiyouPrint p = make();
    EXPECT_FALSE(p.PrintMain(TCalcFlags::DishNutrientList(7, QStringLiteral("肉じゃが")), 100));
    const QString logged = logText();
    EXPECT_TRUE(logged.contains(QStringLiteral("TRMeisaiPrint.GetData-ADOQuery.Open ERR!"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Massage:")));
    EXPECT_TRUE(pdfFiles().isEmpty());

    // A database file that does not exist fails at the connection step instead.
    TREiyouPrint nowhere(tmp.filePath("missing/Kaltri.mdb"), fx.properties());
    EXPECT_FALSE(nowhere.GetData());
    EXPECT_TRUE(logText().contains(QStringLiteral("TRMeisaiPrint.GetData-ADOConnection ERR!")));
}
