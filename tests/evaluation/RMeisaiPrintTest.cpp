/*
 * Checks the per-ingredient listing of a dish. GetData reads the saved P_ry_meisai query over the
 * rows written to w_CalcData, fills RecData in ZSort_no order and sums the rounded nutrient values
 * into RySum. BuildReport lays the result out as a TQRVPdf grid of header rows, ingredient rows
 * and a total row. PrintMain reads, builds and opens the PDF in one call. Each test stores the
 * query in SetUp and adds ingredients with add() before reading, and failed reads are checked
 * through the KTErr log file.
 */
#include "CalcFixture.h"
#include "common/ViewerCatcher.h"

#include "core/messages/KTErr.h"
#include "evaluation/TRMeisaiPrint.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zztest::CalcFixture;

namespace {

using namespace zztest::fixprop;
// Packs 190 into each of the three low bytes. Inner ingredient rules use this grey, while the last
// ingredient and the total close in 0.
constexpr TColor kRuleGrey = 190 | (190 << 8) | (190 << 16);

using zztest::ViewerCatcher;

class RMeisaiPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString view = zztest::shippedQueryText(QStringLiteral("P_ry_meisai"), {"Ene", "Wat", "Pro", "Cal"});
        ASSERT_FALSE(view.isEmpty());
        fx.db().saveQuery(QStringLiteral("P_ry_meisai"), 2, view);
    }

    // One ingredient of a serving as the dish editor writes it.
    void add(int zSort, const QString& zCode, int pecNo, double grams)
    {
        // RCode 15 matches the DishListing(15, ...) calls, and zSort fills ZSort_no, which sets
        // the row order.
        fx.db().execute(QStringLiteral("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, RSort_no, RCode,"
                                       " Z_Code, PecNo, ZSort_no, Syoumi)"
                                       " VALUES (0, ' ', 0, ' ', '2026-05-01 10:00:00', 0, 15, ?, ?, ?, ?)"),
                        {zCode, pecNo, zSort, grams});
    }

    TRMeisaiPrint make() { return TRMeisaiPrint(fx.mainDb(), fx.properties()); }

    CalcFixture fx;
};

} // namespace

TEST_F(RMeisaiPrintTest, RowsComeInIngredientOrderWithNumberAndName)
{
    // The rows are inserted out of order, yet the ZSort_no 0 row still comes first.
    add(1, "06212", CalcFixture::kCarrot, 30);
    add(0, "01088", CalcFixture::kRice, 150);
    TRMeisaiPrint r = make();
    ASSERT_TRUE(r.GetData());
    ASSERT_EQ(r.RecCount, 2);
    EXPECT_EQ(r.RecData[0].Z_sortNo, 0);
    EXPECT_EQ(r.RecData[0].Z_Code, QStringLiteral("01088"));
    // The name is the food number, a space and then the food name.
    EXPECT_EQ(r.RecData[0].Z_Name, QStringLiteral("01088 精白米"));
    EXPECT_DOUBLE_EQ(r.RecData[0].syoumi, 150.0);
    EXPECT_DOUBLE_EQ(r.RecData[0].Nutrition[Ene], 252.0);
    EXPECT_EQ(r.RecData[1].Z_Name, QStringLiteral("06212 にんじん"));
    // The slots the dish prints do not use stay empty.
    EXPECT_TRUE(r.RecData[0].Ry_Name.isEmpty());
    EXPECT_FALSE(r.RecData[0].Date.isValid());
}

TEST_F(RMeisaiPrintTest, NutrientTotalsAddRoundedValuesAndTheWeightUnrounded)
{
    // rice 6.2 g -> 10.416 kcal prints 10; 12.2 g -> 20.496 prints 20: total 30, not round(30.912) = 31.
    add(0, "01088", CalcFixture::kRice, 6.2);
    add(1, "01088", CalcFixture::kRice, 12.2);
    // Two rows of 0.004 g print 0.00 each; the weight total is 0.008 and prints 0.01.
    add(2, "06061", CalcFixture::kCabbage, 0.004);
    add(3, "06061", CalcFixture::kCabbage, 0.004);
    TRMeisaiPrint r = make();
    ASSERT_TRUE(r.GetData());
    ASSERT_EQ(r.RySum.size(), 5u);
    EXPECT_DOUBLE_EQ(r.RySum[Ene], 30.0);
    EXPECT_DOUBLE_EQ(r.RySum[Pro], 0.5); // 0.155 -> 0.2, 0.305 -> 0.3
    // Weight sums the grams unrounded: 6.2 + 12.2 + 0.004 + 0.004 = 18.408.
    EXPECT_NEAR(r.RySum[Weight], 18.408, 1e-9);

    QTemporaryDir tmp;
    // TMPDIR points at the throwaway directory only while the TQRVPdf is being constructed.
    qputenv("TMPDIR", tmp.path().toUtf8());
    TQRVPdf pdf(psA3yoko);
    qunsetenv("TMPDIR");
    r.BuildReport(pdf, TCalcFlags::DishListing(15, "ごはん"), false);
    const TQPGrid& g = *pdf.Grid();
    // The last grid row is the total row.
    const int last = g.RowCount() - 1;
    EXPECT_EQ(g.GetCell(0, last)->Value, QStringLiteral("合計"));
    // 18.408 shows with two decimals as 18.41, while the row above shows 0.004 g as 0.00.
    EXPECT_EQ(g.GetCell(1, last)->Value, QStringLiteral("18.41"));
    EXPECT_EQ(g.GetCell(2, last)->Value, QStringLiteral("30"));
    EXPECT_EQ(g.GetCell(3, last)->Value, QStringLiteral("0.5"));
    EXPECT_EQ(g.GetCell(1, last - 1)->Value, QStringLiteral("0.00"));
}

TEST_F(RMeisaiPrintTest, TitleFallsBackToTheListingsOwn)
{
    TCalcFlags f = TCalcFlags::DishListing(15, "ごはん");
    // Without a MainTitle, the listing's own title is used; a MainTitle that is set replaces it.
    EXPECT_EQ(TRMeisaiPrint::Title(f), QStringLiteral("料理明細表"));
    f.MainTitle = QStringLiteral("主食");
    EXPECT_EQ(TRMeisaiPrint::Title(f), QStringLiteral("主食"));
}

TEST_F(RMeisaiPrintTest, ReportLaysOutTitleRowsIngredientsAndTotal)
{
    add(0, "01088", CalcFixture::kRice, 150);
    add(1, "06212", CalcFixture::kCarrot, 30.005);
    TRMeisaiPrint r = make();
    ASSERT_TRUE(r.GetData());
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    TQRVPdf pdf(psA3yoko);
    qunsetenv("TMPDIR");
    r.BuildReport(pdf, TCalcFlags::DishListing(15, "ごはん"), true);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("料理明細表"));
    ASSERT_EQ(pdf.SubTitleRows(), 3);
    EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("ごはん"));
    EXPECT_TRUE(pdf.SubTitle[1].Value.isEmpty());
    EXPECT_TRUE(pdf.SubTitle[2].Value.isEmpty());
    EXPECT_TRUE(pdf.PrintDate);

    const TQPGrid& g = *pdf.Grid();
    // There are four header rows, with a nutrient name split across rows 0 and 1 and the units on
    // row 3, and one title column.
    EXPECT_EQ(g.TitleRows, 4);
    EXPECT_EQ(g.TitleCols, 1);
    // The hidden nutrient (水分) gets no column.
    ASSERT_EQ(g.ColCount(), 5);
    ASSERT_EQ(g.RowCount(), 4 + 2 + 1);
    EXPECT_EQ(g.GetColumn(0)->WidthOfStrLen(), 29); // A3 landscape
    EXPECT_EQ(g.GetColumn(3)->WidthOfStrLen(), 4);
    auto cell = [&](int c, int row) -> const TQPCell& { return *g.GetCell(c, row); };
    EXPECT_EQ(cell(0, 0).Value, QStringLiteral("材料名"));
    EXPECT_EQ(cell(1, 0).Value, QStringLiteral("正味量"));
    EXPECT_EQ(cell(2, 0).Value, QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(cell(3, 1).Value, QStringLiteral("質"));
    EXPECT_EQ(cell(1, 3).Value, QStringLiteral("(g)"));
    EXPECT_EQ(cell(4, 3).Value, QStringLiteral("mg"));
    EXPECT_EQ(cell(2, 0).Align, alCenter);
    // The header cells of a column read as one: there is no rule under row 0 and none above row 3,
    // but there is one under row 3.
    EXPECT_FALSE(cell(2, 0).BottomLine.Write);
    EXPECT_FALSE(cell(2, 3).TopLine.Write);
    EXPECT_TRUE(cell(2, 3).BottomLine.Write);

    EXPECT_EQ(cell(0, 4).Value, QStringLiteral("01088 精白米"));
    EXPECT_EQ(cell(0, 4).Align, alLeft);
    EXPECT_EQ(cell(1, 4).Value, QStringLiteral("150.00"));
    EXPECT_EQ(cell(3, 4).Value, QStringLiteral("3.8"));
    EXPECT_EQ(cell(3, 4).Align, alRight);
    EXPECT_FALSE(cell(3, 4).TopLine.Write);
    EXPECT_EQ(cell(3, 4).BottomLine.Color, kRuleGrey);
    // 30.005 g shows as 30.01 and the weight total of 180.005 as 180.01. The carrot adds 12 to the
    // rice's 252, giving 264.
    EXPECT_EQ(cell(1, 5).Value, QStringLiteral("30.01"));
    EXPECT_EQ(cell(3, 5).BottomLine.Color, 0u); // the last ingredient closes in black
    EXPECT_EQ(cell(1, 6).Value, QStringLiteral("180.01"));
    EXPECT_EQ(cell(2, 6).Value, QStringLiteral("264"));
    EXPECT_EQ(cell(4, 6).Value, QStringLiteral("12.90"));
    EXPECT_TRUE(cell(2, 6).Fill);
    EXPECT_TRUE(cell(2, 6).BottomLine.Write);
    EXPECT_EQ(cell(2, 6).BottomLine.Color, 0u);
    // The rightmost column has a right rule on every row, and it is black on the total.
    for (int row = 0; row < g.RowCount(); ++row)
        EXPECT_TRUE(cell(4, row).RightLine.Write) << "row " << row;
    EXPECT_EQ(cell(4, 6).RightLine.Color, 0u);
}

TEST_F(RMeisaiPrintTest, NameColumnWidthFollowsThePageSize)
{
    add(0, "01088", CalcFixture::kRice, 150);
    TRMeisaiPrint r = make();
    ASSERT_TRUE(r.GetData());
    struct Case {
        TQPPageSize size;
        int chars;
    };
    // Expected widths of the name column, in characters, for each page size.
    for (const Case& c : {Case{psA4tate, 12}, Case{psA4yoko, 17}, Case{psA3tate, 17}, Case{psA3yoko, 29},
                          Case{psB4tate, 20}, Case{psB4yoko, 20}}) {
        TCalcFlags f = TCalcFlags::DishListing(15, "x");
        // The flags and the TQRVPdf get the same page size.
        f.PageSize = int(c.size);
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toUtf8());
        TQRVPdf pdf(c.size);
        qunsetenv("TMPDIR");
        r.BuildReport(pdf, f, false);
        EXPECT_EQ(pdf.Grid()->GetColumn(0)->WidthOfStrLen(), c.chars) << "page size " << int(c.size);
    }
}

TEST_F(RMeisaiPrintTest, PrintWritesAValidPdfAndOpensIt)
{
    add(0, "01088", CalcFixture::kRice, 150);
    add(1, "06212", CalcFixture::kCarrot, 30.005);
    add(2, "10134", CalcFixture::kSalmon, 40);
    TRMeisaiPrint r = make();

    QTemporaryDir tmp;
    ViewerCatcher viewer(tmp.path());
    // PrintMain reads the rows itself, as RecCount shows afterwards, and then writes and opens the
    // PDF. waitForOpen returns the opened path.
    const bool ok = r.PrintMain(TCalcFlags::DishListing(15, "ごはん"));
    const QString opened = ok ? viewer.waitForOpen() : QString();
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.RecCount, 3);
    ASSERT_FALSE(opened.isEmpty());
    ASSERT_TRUE(QFile::exists(opened));
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    // The structure check needs qpdf; without it the test is skipped, but only after the open has
    // been checked.
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf not installed";
    QProcess p;
    p.start(qpdf, {"--check", opened});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST_F(RMeisaiPrintTest, ReadFailuresAreLoggedAndTheListingStaysEmpty)
{
    QTemporaryDir logDir;
    // An empty log file is created first and is read back after the block below ends.
    QFile f(logDir.filePath("KTErrLog.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QTemporaryDir other;
    {
        // Creates a second database with the main schema but no saved queries, since
        // applyLinksAndQueries is off.
        zz::db::ConnectionOptions o;
        o.path = other.filePath("Kaltri.mdb");
        o.create = true;
        o.applyLinksAndQueries = false;
        auto c = zz::db::ConnectionFactory::open(o);
        c->executeScript(zz::db::mainDatabaseDdl());
    }
    {
        KTErr log(logDir.path());
        // The log is installed for this block only, and it is removed before it is destroyed at
        // the closing brace.
        KTErr::SetInstance(&log);
        TRMeisaiPrint missing(fx.dir() + "/missing.mdb", fx.properties());
        EXPECT_FALSE(missing.GetData());
        // A failed connection leaves no rows but still sizes RySum to five entries.
        EXPECT_EQ(missing.RecCount, 0);
        ASSERT_EQ(missing.RySum.size(), 5u);
        TRMeisaiPrint noQuery(other.filePath("Kaltri.mdb"), fx.properties());
        // The connection succeeds, but the query is absent, so the open step fails.
        EXPECT_FALSE(noQuery.GetData());
        // A nutrient column the query does not carry fails the read.
        std::vector<NutritionProperty> props = fx.properties();
        // Renaming the Wat field to a column the query does not carry makes the read step fail
        // after the open.
        props[Wat].FieldName = QStringLiteral("Vitamin");
        add(0, "01088", CalcFixture::kRice, 100);
        TRMeisaiPrint badColumn(fx.mainDb(), props);
        EXPECT_FALSE(badColumn.GetData());
        EXPECT_EQ(badColumn.RecCount, 0);
        KTErr::SetInstance(nullptr);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("TRMeisaiPrint.GetData-ADOConnection ERR!"));
    EXPECT_TRUE(text.contains("TRMeisaiPrint.GetData-ADOQuery.Open ERR!"));
    EXPECT_TRUE(text.contains("Massage:"));
    // Each failure logs its own step: the connection, the open with its Massage: line, and the
    // read.
    EXPECT_TRUE(text.contains("TRMeisaiPrint.GetData-ADOQuery.Read ERR!"));
}
