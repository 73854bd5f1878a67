/*
 * Tests TGunPrint, which totals a calculation's ingredient rows per food group as soon as it is
 * constructed from flags, a database path and the nutrient properties. Each row is rounded before
 * it is added. A diary is divided by the number of days that hold rows, and every group is listed
 * even when it holds no food. Further tests cover the logging of a missing database, the title
 * fallback, the PDF grid layout and printing, and counting unknown groups and missing foods under
 * their own line. The last test checks that splitting the read across threads gives a
 * bit-identical table and log.
 */
#include "CalcFixture.h"
#include "common/ViewerCatcher.h"
#include "ForcedParts.h"
#include "LogCapture.h"

#include "core/messages/KTErr.h"
#include "evaluation/TGunPrint.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>

using zztest::CalcFixture;

namespace {

class GunPrintTest : public ::testing::Test {
protected:
    // Construction alone reads and totals the rows, so the returned object is ready to inspect.
    TGunPrint make(const TCalcFlags& flags) { return TGunPrint(flags, fx.mainDb(), fx.properties()); }
    CalcFixture fx;
};

using namespace zztest::fixprop;

// Throws instead of returning a default when no line has the group code, so a missing group fails
// the test rather than reading a wrong line.
const GunDataRec& line(const TGunPrint& g, int syouCd)
{
    for (const GunDataRec& r : g.GunData)
        if (r.Syou_CD == syouCd)
            return r;
    throw std::runtime_error("no line");
}

} // namespace

TEST_F(GunPrintTest, AMenuIsTotalledPerGroupWithRoundedRows)
{
    // rice 150 g: Ene 252, Pro 3.75 -> 3.8, Cal 4.5; twice in two dishes
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    fx.addRow("2026-05-01 12:00:00", 2, 16, CalcFixture::kRice, 150);
    // carrot 30.005 g -> 30.01 g; Ene 11.70195 -> 12; Pro 0.210035 -> 0.2; Cal 8.4014 -> 8.40
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCarrot, 30.005);
    // cabbage 0.004 g twice -> 0.00 + 0.00
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCabbage, 0.004);
    fx.addRow("2026-05-01 12:00:00", 1, 16, CalcFixture::kCabbage, 0.004);

    const TGunPrint g = make(TCalcFlags::MenuCalculation(21, "昼食"));
    EXPECT_EQ(g.DaysCnt, 1);
    EXPECT_TRUE(g.Days.empty());
    // Five groups are always listed in this fixture, whether or not they hold food.
    ASSERT_EQ(g.RecCount, 5);
    EXPECT_EQ(g.GunData[0].Syou_Name, QStringLiteral("穀類"));
    EXPECT_EQ(g.GunData[4].Dai_Name, QStringLiteral("肉類"));

    const GunDataRec& rice = line(g, 10);
    EXPECT_DOUBLE_EQ(rice.Syoumi, 300.0);
    EXPECT_DOUBLE_EQ(rice.Nutrition[Ene], 504.0);
    EXPECT_DOUBLE_EQ(rice.Nutrition[Pro], 7.6); // 3.8 + 3.8, not round(7.5)
    EXPECT_DOUBLE_EQ(rice.Nutrition[Cal], 9.0);
    const GunDataRec& carrot = line(g, 60);
    EXPECT_DOUBLE_EQ(carrot.Syoumi, 30.01);
    EXPECT_DOUBLE_EQ(carrot.Nutrition[Ene], 12.0);
    EXPECT_DOUBLE_EQ(carrot.Nutrition[Pro], 0.2);
    EXPECT_DOUBLE_EQ(carrot.Nutrition[Cal], 8.4);
    // Each 0.004 g cabbage row rounds to 0.00 before summing, so the group weight stays 0.
    EXPECT_EQ(line(g, 61).Syoumi, 0.0);

    // Groups without food are listed with zeros.
    for (int empty : {100, 110}) {
        const GunDataRec& r = line(g, empty);
        EXPECT_EQ(r.Syoumi, 0.0);
        for (double v : r.Nutrition)
            EXPECT_EQ(v, 0.0);
    }
    // SumRec holds the nutrients followed by the weight as its last entry, which the sum check in
    // a later test relies on.
    ASSERT_EQ(g.SumRec.size(), 5u);
    // 150 + 150 + 30.01 + 0 + 0 = 330.01, and energy 504 + 12 = 516.
    EXPECT_DOUBLE_EQ(g.SumRec[Weight], 330.01);
    EXPECT_DOUBLE_EQ(g.SumRec[Ene], 516.0);
    EXPECT_DOUBLE_EQ(g.SumRec[Pro], 7.8);
    EXPECT_DOUBLE_EQ(g.SumRec[Wat], 180.0 + 26.7 + 0.0); // 90.0 + 90.0 + 26.7349 -> 26.7, cabbage 0.0
}

TEST_F(GunPrintTest, ADiaryIsDividedByTheDaysThatHoldRows)
{
    // Four days with rows; rice 100 g on each -> 168 kcal a day; salmon 50 g on one day only.
    for (const char* day : {"2026-05-01", "2026-05-02", "2026-05-04", "2026-05-07"})
        fx.addRow(day, 1, 15, CalcFixture::kRice, 100);
    fx.addRow("2026-05-02", 2, 17, CalcFixture::kSalmon, 50); // Ene 66.5 -> 67 (row), /4 = 16.75 -> 17
    const TGunPrint g =
        make(TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 7)));
    // Only the four days that hold rows count, out of the seven in the period; Days lists them in
    // date order.
    EXPECT_EQ(g.DaysCnt, 4);
    ASSERT_EQ(g.Days.size(), 4u);
    EXPECT_EQ(g.Days[2], QDate(2026, 5, 4));
    EXPECT_DOUBLE_EQ(line(g, 10).Nutrition[Ene], 168.0);
    EXPECT_DOUBLE_EQ(line(g, 10).Syoumi, 100.0);
    // Salmon 50 g divided by four days gives 12.5 g.
    EXPECT_DOUBLE_EQ(line(g, 100).Syoumi, 12.5);
    EXPECT_DOUBLE_EQ(line(g, 100).Nutrition[Ene], 17.0);
    EXPECT_DOUBLE_EQ(line(g, 100).Nutrition[Pro], 2.8); // 11.15 -> 11.2 per row, /4 = 2.8
    EXPECT_DOUBLE_EQ(g.SumRec[Ene], 185.0);
}

TEST_F(GunPrintTest, AnEmptyDiaryDividesByOneAndListsEveryGroup)
{
    const TGunPrint g =
        make(TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 7)));
    // With no rows the divisor stays 1 rather than 0, all five groups are still listed, and every
    // sum is 0.
    EXPECT_EQ(g.DaysCnt, 1);
    EXPECT_EQ(g.RecCount, 5);
    for (double v : g.SumRec)
        EXPECT_EQ(v, 0.0);
}

TEST_F(GunPrintTest, AMissingDatabaseIsLoggedAndLeavesNoLines)
{
    QTemporaryDir logDir;
    QFile f(logDir.filePath("KTErrLog.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        // The log is pointed at a temporary directory in which the empty log file has already been
        // created. The instance is reset before log goes out of scope, so no pointer to a
        // destroyed object remains.
        KTErr log(logDir.path());
        KTErr::SetInstance(&log);
        const TGunPrint menu(TCalcFlags::MenuCalculation(1, "x"), fx.dir() + "/missing.mdb", fx.properties());
        const TGunPrint diary(TCalcFlags::DiaryPeriodCalculation(ftCallender, 1, "x", {}, {}),
                              fx.dir() + "/missing.mdb", fx.properties());
        KTErr::SetInstance(nullptr);
        EXPECT_EQ(menu.RecCount, 0);
        EXPECT_EQ(diary.RecCount, 0);
        EXPECT_EQ(diary.DaysCnt, 1);
        ASSERT_EQ(menu.SumRec.size(), 5u);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The group read and the day count each log their own connection error.
    EXPECT_TRUE(text.contains("TGunPrint.GetData-DBConnectionErr!!"));
    EXPECT_TRUE(text.contains("TCalc.CheckDays-DBConnectionErr!!"));
}

TEST_F(GunPrintTest, ReportTitleFallsBackToTheReportsOwnTitle)
{
    TCalcFlags f = TCalcFlags::MenuCalculation(21, "昼食");
    // Without a MainTitle the report uses its own title.
    EXPECT_EQ(make(f).Title(), QStringLiteral("群別集計表"));
    f.MainTitle = QStringLiteral("四月の集計");
    EXPECT_EQ(make(f).Title(), QStringLiteral("四月の集計"));
}

TEST_F(GunPrintTest, PrintLaysOutGroupBandsLinesAndTotal)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCarrot, 30.005);
    TCalcFlags flags = TCalcFlags::MenuCalculation(21, "昼食");
    flags.Title2 = QStringLiteral("二行目");
    const TGunPrint g = make(flags);

    QTemporaryDir tmp;
    zztest::ViewerCatcher viewer(tmp.path());
    QString path;
    {
        TQRVPdf pdf(psA3tate);
        g.BuildReport(pdf, psA3tate, false);
        EXPECT_EQ(pdf.Title.Value, QStringLiteral("群別集計表"));
        // Title1 and Title2 give the first two subtitle rows.
        ASSERT_EQ(pdf.SubTitleRows(), 3);
        EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("昼食"));
        EXPECT_EQ(pdf.SubTitle[1].Value, QStringLiteral("二行目"));
        EXPECT_FALSE(pdf.PrintDate);

        TQPGrid& grid = *pdf.Grid();
        EXPECT_EQ(grid.TitleRows, 4);
        EXPECT_EQ(grid.TitleCols, 1);
        // Food group, weight, and the three shown nutrients (Wat is hidden).
        ASSERT_EQ(grid.ColCount(), 5);
        EXPECT_EQ(grid.GetCell(0, 0)->Value, QStringLiteral("食品群"));
        // A long nutrient name is split over two header rows, with its unit in row 3.
        EXPECT_EQ(grid.GetCell(3, 0)->Value, QStringLiteral("たんぱく"));
        EXPECT_EQ(grid.GetCell(3, 1)->Value, QStringLiteral("質"));
        EXPECT_EQ(grid.GetCell(1, 3)->Value, QStringLiteral("(g)"));
        EXPECT_EQ(grid.GetCell(4, 3)->Value, QStringLiteral("mg"));
        EXPECT_TRUE(grid.GetCell(2, 3)->BottomLine.Write);
        EXPECT_FALSE(grid.GetCell(2, 2)->BottomLine.Write);
        // 4 bands (穀類, 野菜類 over two lines, 魚介類, 肉類), 5 lines, the total.
        ASSERT_EQ(grid.RowCount(), 4 + 4 + 5 + 1);
        EXPECT_EQ(grid.GetCell(0, 4)->Value, QStringLiteral("穀類"));
        // A band row draws no line between its label and the next cell, so the group name reads
        // across the row.
        EXPECT_FALSE(grid.GetCell(1, 4)->LeftLine.Write);
        EXPECT_EQ(grid.GetCell(0, 5)->Value, QStringLiteral("穀類"));
        // Line labels are indented by one under their band.
        EXPECT_EQ(grid.GetCell(0, 5)->Indent, 1);
        EXPECT_EQ(grid.GetCell(1, 5)->Value, QStringLiteral("150.00"));
        EXPECT_EQ(grid.GetCell(2, 5)->Value, QStringLiteral("252"));
        EXPECT_EQ(grid.GetCell(4, 5)->Value, QStringLiteral("4.50"));
        EXPECT_EQ(grid.GetCell(0, 6)->Value, QStringLiteral("野菜類"));
        EXPECT_EQ(grid.GetCell(0, 7)->Value, QStringLiteral("緑黄色野菜"));
        EXPECT_EQ(grid.GetCell(0, 8)->Value, QStringLiteral("その他の野菜"));
        EXPECT_EQ(grid.GetCell(1, 8)->Value, QStringLiteral("0.00"));
        const int last = grid.RowCount() - 1;
        EXPECT_EQ(grid.GetCell(0, last)->Value, QStringLiteral("合計"));
        // 150 + 30.01 = 180.01 g and 252 + 12 = 264 kcal.
        EXPECT_EQ(grid.GetCell(1, last)->Value, QStringLiteral("180.01"));
        EXPECT_EQ(grid.GetCell(2, last)->Value, QStringLiteral("264"));
        EXPECT_TRUE(grid.GetCell(2, last)->Fill);
        EXPECT_EQ(grid.GetCell(4, last - 1)->BottomLine.Color, 0u);
        // The line above the total is black, while the lines between group lines are grey, with
        // 190 in each colour byte.
        EXPECT_EQ(grid.GetCell(4, last - 3)->BottomLine.Color, TColor(190 | 190 << 8 | 190 << 16));

        pdf.Print();
        pdf.ShowPDF();
        path = pdf.FilePath();
    }
    // The viewer is asked after the pause, from the event loop.
    EXPECT_EQ(viewer.next(), path);
    ASSERT_TRUE(QFile::exists(path));
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    // The structure check runs only when a qpdf executable is found; otherwise that part is
    // skipped.
    if (!qpdf.isEmpty()) {
        QProcess p;
        p.start(qpdf, {"--check", path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }
    QFile::remove(path);
}

// A food whose group bun_m does not hold and a row whose food is gone from
// the master are counted under "不明" (the missing food with its weight and
// nutrients 0) and named in the log; the total is the sum of the lines.
TEST_F(GunPrintTest, UnknownGroupsAndMissingFoodsAreCountedListedAndLogged)
{
    zztest::LogCapture log;
    // Food 5 belongs to group 250, which bun_m does not hold.
    fx.db().execute("INSERT INTO zmst VALUES (5, '新しい食品', 250, 140, 50.0, 2.0, 10.0)");
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);   // 252 kcal
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCarrot, 60);  // 23.4 -> 23 kcal
    fx.addRow("2026-05-01 12:00:00", 1, 15, 5, 55);                     // group 250: 77 kcal, Pro 1.1
    fx.addRow("2026-05-01 12:00:00", 1, 15, 999, 20);                   // not in the master
    // The missing food's code is set to 99999 so the log line can name it.
    fx.db().execute("UPDATE w_CalcData SET Z_Code = '99999' WHERE PecNo = 999");

    const TGunPrint g = make(TCalcFlags::MenuCalculation(21, "昼食"));
    ASSERT_EQ(g.RecCount, 6); // the five groups and the unknown line
    const GunDataRec& u = g.GunData.back();
    EXPECT_EQ(u.Dai_Name, QStringLiteral("不明"));
    EXPECT_EQ(u.Syou_Name, QStringLiteral("不明"));
    // 55 g of the unknown-group food plus 20 g of the missing food; energy 77 + 0.
    EXPECT_DOUBLE_EQ(u.Syoumi, 75.0);
    EXPECT_DOUBLE_EQ(u.Nutrition[Ene], 77.0);
    EXPECT_DOUBLE_EQ(u.Nutrition[Pro], 1.1);

    // Nothing is lost: weight 150 + 60 + 55 + 20, energy 252 + 23 + 77 + 0.
    EXPECT_DOUBLE_EQ(g.SumRec[Weight], 285.0);
    EXPECT_DOUBLE_EQ(g.SumRec[Ene], 352.0);
    // Rebuilds the totals from the lines: the nutrients from Nutrition, and the weight, as the
    // last entry, from Syoumi.
    std::vector<double> sum(g.SumRec.size(), 0.0);
    for (const GunDataRec& l : g.GunData) {
        for (size_t i = 0; i + 1 < sum.size(); ++i)
            sum[i] += l.Nutrition[i];
        sum.back() += l.Syoumi;
    }
    for (size_t i = 0; i < sum.size(); ++i)
        EXPECT_DOUBLE_EQ(g.SumRec[i], sum[i]) << i;

    // The log is written in CP932.
    EXPECT_TRUE(log.lines().contains(zz::codepage::encodeEscaped(
        QStringLiteral("TGunPrint.GetData-bun_m[250]NotFound!! 1 rows, 55.00 g counted under 不明"), true)));
    EXPECT_TRUE(log.has("TGunPrint.GetData-zmst[99999]NotFound!! PecNo 999: 1 rows, 20.00 g counted with nutrients 0"));

    // Printed as its own band and line just above the total.
    TQRVPdf pdf(psA3tate);
    g.BuildReport(pdf, psA3tate, false);
    TQPGrid& grid = *pdf.Grid();
    const int last = grid.RowCount() - 1;
    // The unknown band and its line sit directly above the total.
    EXPECT_EQ(grid.GetCell(0, last - 2)->Value, QStringLiteral("不明"));
    EXPECT_EQ(grid.GetCell(0, last - 1)->Value, QStringLiteral("不明"));
    EXPECT_EQ(grid.GetCell(1, last - 1)->Value, QStringLiteral("75.00"));
    EXPECT_EQ(grid.GetCell(2, last - 1)->Value, QStringLiteral("77"));
    EXPECT_EQ(grid.GetCell(1, last)->Value, QStringLiteral("285.00"));
    EXPECT_EQ(grid.GetCell(2, last)->Value, QStringLiteral("352"));
}

TEST_F(GunPrintTest, WithoutUnknownRowsNothingIsLogged)
{
    zztest::LogCapture log;
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    const TGunPrint g = make(TCalcFlags::MenuCalculation(21, "昼食"));
    EXPECT_EQ(g.RecCount, 5);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().toStdString();
}

TEST_F(GunPrintTest, ALongCalculationsFoodsReadOnAnotherThreadGiveTheSameTableToTheBit)
{
    // A diary over three days with a group bun_m lacks and a food the master lacks.
    fx.db().execute("INSERT INTO zmst VALUES (5, '新しい食品', 250, 140, 50.0, 2.0, 10.0)");
    const int foods[] = {CalcFixture::kRice, CalcFixture::kCarrot, CalcFixture::kCabbage, CalcFixture::kSalmon, 5, 999};
    const double grams[] = {152.37, 30.005, 0.004, 0.005, 1.005, 2.675, 100, 0.125, 33.335, 7.5, 55};
    // Sixty-six rows cycle over three days, three meals and five dishes. (i * 7) % 6 equals i % 6,
    // so the six foods come in order. For example, i = 12 gives the first day, meal 1, dish 17,
    // rice and 30.005 × 2 = 60.01 g.
    for (int i = 0; i < 66; ++i)
        fx.addRow(QStringLiteral("2026-05-0%1").arg(1 + i % 3), 1 + (i / 4) % 3, 15 + i % 5, foods[(i * 7) % 6],
                  grams[i % 11] * (1 + i / 11));
    const TCalcFlags flags =
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 3));
    // Builds the report with the read forced into the given number of parts, and captures the log
    // written during construction.
    auto run = [&](int parts, QByteArray& logged) {
        zztest::LogCapture log;
        zztest::ForcedParts forced(parts);
        auto g = std::make_unique<TGunPrint>(flags, fx.mainDb(), fx.properties());
        logged = log.lines();
        return g;
    };
    QByteArray oneLog, splitLog;
    const std::unique_ptr<TGunPrint> alone = run(1, oneLog);
    const TGunPrint& one = *alone;
    ASSERT_EQ(one.DaysCnt, 3);
    ASSERT_GT(one.RecCount, 3);
    // Food 999 guarantees a missing-food line, so comparing the logs is meaningful.
    EXPECT_TRUE(oneLog.contains("TGunPrint.GetData-zmst[")) << oneLog.toStdString();
    for (int parts : {2, 3}) {
        const std::unique_ptr<TGunPrint> aside = run(parts, splitLog);
        const TGunPrint& split = *aside;
        // The log must match byte for byte, including the order of the lines.
        EXPECT_EQ(splitLog, oneLog);
        ASSERT_EQ(split.RecCount, one.RecCount);
        for (size_t i = 0; i < one.GunData.size(); ++i) {
            const GunDataRec& a = split.GunData[i];
            const GunDataRec& b = one.GunData[i];
            EXPECT_EQ(a.Syou_CD, b.Syou_CD);
            // Comparing bit patterns catches even a last-bit difference that a different order of
            // floating-point sums would cause.
            EXPECT_EQ(std::bit_cast<quint64>(a.Syoumi), std::bit_cast<quint64>(b.Syoumi)) << parts << " " << i;
            ASSERT_EQ(a.Nutrition.size(), b.Nutrition.size());
            for (size_t v = 0; v < b.Nutrition.size(); ++v)
                EXPECT_EQ(std::bit_cast<quint64>(a.Nutrition[v]), std::bit_cast<quint64>(b.Nutrition[v]))
                    << parts << " " << i << " " << v;
        }
        ASSERT_EQ(split.SumRec.size(), one.SumRec.size());
        for (size_t v = 0; v < one.SumRec.size(); ++v)
            EXPECT_EQ(std::bit_cast<quint64>(split.SumRec[v]), std::bit_cast<quint64>(one.SumRec[v])) << parts << " " << v;
    }
}
