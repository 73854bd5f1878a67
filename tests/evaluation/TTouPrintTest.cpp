/*
 * Tests the diabetes and kidney exchange reports built from rows added to ExchangeFixture's
 * database. It covers the per-day blocks and lines they read, the rounding of units per line
 * before summing, and the sequence of meal, dish, line and sum rows. It also covers the cells
 * shown on screen and copied to the clipboard, the grid laid out for PDF, and the printed file.
 * Each report is built directly from flags, the fixture's main database, its properties and its
 * group table. Printing goes through PrintMain with the viewer caught by ViewerCatcher, and TMPDIR
 * points at a temporary folder so the PDF files land there. Printed files are checked with qpdf
 * and pdftotext when those tools are installed, and failed reads are checked through the KTErr
 * log.
 */
#include "ExchangeFixture.h"
#include "common/ViewerCatcher.h"

#include "core/messages/KTErr.h"
#include "evaluation/ResultClipboard.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

using zztest::ExchangeFixture;
using Row = ExchangeFixture::Row;

namespace {

// Value indexes of a diabetes line: H1..H6, F1, F2, F4, ene, Esa.
enum { H1, H2, H3, H4, H5, H6, F1, F2, F4, TouEne, TouEsa };

// tou returns the diabetes report by value, and zin returns the kidney report on the heap. Both
// read the fixture's main database at construction.
class ExchangeTest : public ::testing::Test {
protected:
    TTouPrint tou(const TCalcFlags& f) { return TTouPrint(f, fx.mainDb(), fx.properties(), fx.touGroups()); }
    std::unique_ptr<TZinPrint> zin(const TCalcFlags& f)
    {
        return std::make_unique<TZinPrint>(f, fx.mainDb(), fx.properties(), fx.zinGroups());
    }
    // Breakfast with two dishes (rice; salmon with soy sauce), lunch with cabbage.
    void addTwoMeals(const QString& day, int dcode = 0, int kcode = 21)
    {
        // The dcode and kcode arguments decide which calculation sees the rows: menu tests keep
        // the defaults, and diary tests pass their diary code and 0. The last argument orders the
        // foods within a dish, so soy follows salmon.
        fx.add({day, 1, 15, "ごはん", ExchangeFixture::kRice, 150, dcode, kcode, 1});
        fx.add({day, 1, 16, "焼き鮭", ExchangeFixture::kSalmon, 60, dcode, kcode, 1});
        fx.add({day, 1, 16, "焼き鮭", ExchangeFixture::kSoy, 5, dcode, kcode, 2});
        fx.add({day, 2, 17, "サラダ", ExchangeFixture::kCabbage, 10, dcode, kcode, 1});
    }
    ExchangeFixture fx;
};

// Gives each row kind a name so that a mismatch prints readable text; the final return covers a
// value outside the enum.
const char* kindName(ExchangeRowKind k)
{
    switch (k) {
    case ExchangeRowKind::MealHeader: return "meal";
    case ExchangeRowKind::DishHeader: return "dish";
    case ExchangeRowKind::Line: return "line";
    case ExchangeRowKind::DishSum: return "dish sum";
    case ExchangeRowKind::MealSum: return "meal sum";
    case ExchangeRowKind::DaySum: return "day sum";
    }
    return "?";
}

// Runs the deferred viewer call and checks the file with qpdf when it is installed.
void expectValidPdf(const QString& path, int pages)
{
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    // Without qpdf, only the file's existence is checked.
    if (qpdf.isEmpty())
        return;
    QProcess p;
    // --check makes qpdf validate the file's structure and exit non-zero on a fault, whose report
    // is printed. --show-npages then prints the page count.
    p.start(qpdf, {"--check", path});
    // The 30 s limit keeps a hung tool from stalling the test.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    p.start(qpdf, {"--show-npages", path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), pages);
}

// Lays one day's table out on a document of its own (its temporary file in
// a folder of the test's) and hands the grid to check.
void checkDayTable(TExchangePrint& report, int day, TQPPageSize size, const std::function<void(TQPGrid&)>& check)
{
    // TMPDIR is set before the document is built. The inner block destroys the document before the
    // variable is unset and the folder is removed.
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    {
        TQRVPdf pdf(size);
        // The check runs while the document still owns the grid it hands out.
        report.BuildDayTable(*pdf.Grid(), day, size);
        check(*pdf.Grid());
    }
    qunsetenv("TMPDIR");
}

// Prints through PrintMain with the viewer replaced; returns the file.
QString printAndWait(const std::function<bool()>& print)
{
    // The catcher stays alive through the print so the viewer call is intercepted; next gives the
    // path handed to the viewer.
    zztest::ViewerCatcher viewer;
    EXPECT_TRUE(print());
    return viewer.next();
}

} // namespace

TEST_F(ExchangeTest, AMenuGivesOneDayOfLinesWithUnitsRoundedPerLine)
{
    addTwoMeals("2026-05-01 12:00:00");
    fx.add({"2026-05-01 12:00:00", 1, 15, "ごはん", ExchangeFixture::kRice, 100, 0, 99, 2}); // another menu
    // Only rows of menu 21 are read, so the extra rice row of menu 99 is not among the four lines.
    const TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));
    ASSERT_EQ(t.DaysCnt, 1);
    ASSERT_EQ(t.DayBlocks().size(), 1u);
    const ExchangeDay& d = t.DayBlocks()[0];
    // A menu carries no date, so the block's date stays invalid.
    EXPECT_FALSE(d.Date.isValid());
    ASSERT_EQ(d.Count, 4);
    const ExchangeDataRec& rice = d.Lines[0];
    EXPECT_EQ(rice.Name, QStringLiteral("01088 精白米"));
    EXPECT_EQ(rice.MealName, QStringLiteral("朝食"));
    EXPECT_EQ(rice.RName, QStringLiteral("ごはん"));
    EXPECT_DOUBLE_EQ(rice.Nutrition[H1], 3.2);      // 150 x 168 / 8000 = 3.15
    EXPECT_DOUBLE_EQ(rice.Nutrition[TouEne], 252.0);
    const ExchangeDataRec& salmon = d.Lines[1];
    EXPECT_DOUBLE_EQ(salmon.Nutrition[H3], 1.0);    // 0.9975
    EXPECT_DOUBLE_EQ(salmon.Nutrition[TouEne], 80.0); // 79.8
    EXPECT_DOUBLE_EQ(salmon.Nutrition[TouEsa], 0.1);  // 0.12
    const ExchangeDataRec& soy = d.Lines[2];
    EXPECT_EQ(soy.Nutrition[F4], 0.0);              // 0.044375
    EXPECT_DOUBLE_EQ(soy.Nutrition[TouEsa], 0.7);   // 0.725
    EXPECT_DOUBLE_EQ(soy.Syoumi, 5.0);
    // Sums of the rounded values; the weight is summed as it is.
    EXPECT_DOUBLE_EQ(d.Sums[TouEne], 252.0 + 80 + 4 + 2);
    EXPECT_DOUBLE_EQ(d.Sums[TouEsa], 0.8);
    EXPECT_DOUBLE_EQ(d.SyoumiSum, 225.0);
}

TEST_F(ExchangeTest, TwoDishesInOneMealGiveTheirHeadersLinesAndSums)
{
    addTwoMeals("2026-05-01 12:00:00");
    const TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));
    // DayRows flattens the day into print order: a header per meal and per dish, then that dish's
    // lines, a sum after each dish, a sum after each meal, and one day sum at the end.
    const std::vector<ExchangeRow> rows = t.DayRows(0);
    const std::vector<std::pair<std::string, QString>> expected{
        {"meal", "朝食"},     {"dish", "ごはん"},    {"line", "01088 精白米"}, {"dish sum", "料理計"},
        {"dish", "焼き鮭"},   {"line", "10134 さけ"}, {"line", "17007 しょうゆ"}, {"dish sum", "料理計"},
        {"meal sum", "食事計"}, {"meal", "昼食"},      {"dish", "サラダ"},       {"line", "06061 キャベツ"},
        {"dish sum", "料理計"}, {"meal sum", "食事計"}, {"day sum", "日計"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(kindName(rows[i].Kind), expected[i].first) << i;
        EXPECT_EQ(rows[i].Text, expected[i].second) << i;
    }
    // The salmon dish: units, energy, salt and weight (last element).
    const std::vector<double>& dish = rows[7].Values;
    EXPECT_DOUBLE_EQ(dish[H3], 1.0);
    EXPECT_DOUBLE_EQ(dish[TouEne], 84.0);
    EXPECT_DOUBLE_EQ(dish[TouEsa], 0.8);
    // Weight is the last value: salmon 60 + soy 5 = 65 g, beside 80 + 4 = 84 kcal.
    EXPECT_DOUBLE_EQ(dish.back(), 65.0);
    // Breakfast is rice 252 + salmon dish 84 = 336 kcal, and 150 + 65 = 215 g.
    EXPECT_DOUBLE_EQ(rows[8].Values[TouEne], 336.0);  // breakfast
    EXPECT_DOUBLE_EQ(rows[8].Values.back(), 215.0);
    EXPECT_DOUBLE_EQ(rows[13].Values[TouEne], 2.0);   // lunch
    // The day is breakfast 336 + lunch 2 = 338 kcal.
    EXPECT_DOUBLE_EQ(rows[14].Values[TouEne], 338.0); // the day
    EXPECT_DOUBLE_EQ(rows[14].Values.back(), 225.0);
}

TEST_F(ExchangeTest, LinesComeInMealDishAndIngredientOrderWhateverTheInsertOrder)
{
    const QString day = "2026-05-01 12:00:00";
    // Rows go in lunch first and soy before salmon; the report still orders by meal, dish and
    // order number within the dish.
    fx.add({day, 2, 17, "サラダ", ExchangeFixture::kCabbage, 10, 0, 21, 1});
    fx.add({day, 1, 16, "焼き鮭", ExchangeFixture::kSoy, 5, 0, 21, 2});
    fx.add({day, 1, 16, "焼き鮭", ExchangeFixture::kSalmon, 60, 0, 21, 1});
    fx.add({day, 1, 15, "ごはん", ExchangeFixture::kRice, 150, 0, 21, 1});
    const TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));
    QStringList names;
    for (const ExchangeDataRec& l : t.DayBlocks()[0].Lines)
        names << l.Name;
    EXPECT_EQ(names, (QStringList{"01088 精白米", "10134 さけ", "17007 しょうゆ", "06061 キャベツ"}));
}

TEST_F(ExchangeTest, SmallUnitsAreBlankInLinesAndZeroInSumsOnScreenAndInPrint)
{
    // Two spoons of soy sauce: 0.044375 units each, shown 0.0; unrounded they would make 0.1.
    // Two pinches of 0.004 g: the weight is summed unrounded (0.01).
    fx.add({"2026-05-01 12:00:00", 1, 15, "", ExchangeFixture::kSoy, 5, 0, 21, 1});
    fx.add({"2026-05-01 12:00:00", 1, 15, "", ExchangeFixture::kSoy, 5, 0, 21, 2});
    fx.add({"2026-05-01 12:00:00", 1, 15, "", ExchangeFixture::kCabbage, 0.004, 0, 21, 3});
    fx.add({"2026-05-01 12:00:00", 1, 15, "", ExchangeFixture::kCabbage, 0.004, 0, 21, 4});
    TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));

    // exchangeGridCells gives the window's cells: two header rows, one row per line and a total
    // row, so 2 + 4 + 1.
    const zz::calc::GridCells screen = zz::calc::exchangeGridCells(t, 0);
    ASSERT_EQ(screen.size(), 2u + 4 + 1);
    // Unit columns start after four text columns (meal, dish, food and weight), as the clipboard
    // header in a later test shows.
    const int f4 = 4 + F4;
    // A unit that rounds to zero on a line shows a single space, not 0.0.
    EXPECT_EQ(screen[2][f4], QStringLiteral(" "));
    EXPECT_EQ(screen[2][4 + H1], QStringLiteral(" "));
    EXPECT_EQ(screen[2][4 + TouEsa], QStringLiteral("0.7")); // not a unit: shown as formatted
    EXPECT_EQ(screen[6][2], QStringLiteral("合計"));
    // The total of the rounded zeros shows 0.0 rather than a blank.
    EXPECT_EQ(screen[6][f4], QStringLiteral("0.0"));
    // Weight sums unrounded: 5 + 5 + 0.004 + 0.004 = 10.008, shown as 10.01.
    EXPECT_EQ(screen[6][3], QStringLiteral("10.01"));
    // Salt is 0.7 + 0.7 = 1.4.
    EXPECT_EQ(screen[6][4 + TouEsa], QStringLiteral("1.4"));

    checkDayTable(t, 0, psA3tate, [](TQPGrid& g) {
        // Title rows, meal, dish, four lines, dish sum, meal sum, day sum.
        ASSERT_EQ(g.RowCount(), 4 + 2 + 4 + 3);
        // The printed grid has no meal or dish columns: food name and weight come first, so units
        // start at column 2.
        const int col = 2 + F4;
        EXPECT_EQ(g.GetCell(0, 6)->Value, QStringLiteral("17007 しょうゆ"));
        EXPECT_EQ(g.GetCell(col, 6)->Value, QString());
        // The third line is the first 0.004 g pinch, whose weight prints as 0.00.
        EXPECT_EQ(g.GetCell(1, 8)->Value, QStringLiteral("0.00"));
        // Rows 10, 11 and 12 are the dish, meal and day sums. Each prints 0.0 for the unit, the
        // 10.01 weight, and a filled cell.
        for (int r : {10, 11, 12}) {
            EXPECT_EQ(g.GetCell(col, r)->Value, QStringLiteral("0.0")) << r;
            EXPECT_EQ(g.GetCell(1, r)->Value, QStringLiteral("10.01")) << r;
            EXPECT_TRUE(g.GetCell(col, r)->Fill);
        }
    });
}

TEST_F(ExchangeTest, PrintedDayHasItsHeaderRowsAndLines)
{
    addTwoMeals("2026-05-01 12:00:00");
    TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));
    checkDayTable(t, 0, psA3tate, [](TQPGrid& g) {
        // Thirteen columns: name, weight, the nine exchange columns (表1 to 表6, 付1, 付2, 調味料),
        // energy and salt.
        ASSERT_EQ(g.ColCount(), 13);
        EXPECT_EQ(g.TitleRows, 4);
        EXPECT_EQ(g.TitleCols, 1);
        // The name column takes a width ratio of 27, while the salt column takes 6.
        EXPECT_DOUBLE_EQ(g.GetColumn(0)->WidthOfSizeRatio(), 27);
        EXPECT_DOUBLE_EQ(g.GetColumn(12)->WidthOfSizeRatio(), 6);
        EXPECT_DOUBLE_EQ(g.DefaultFontSize(), 10);
        // Row 0 holds the column names. Rows 1 and 2 stack 料理名 and 材料名 in the name column and the
        // group words under the units, and row 3 gives the units.
        const QStringList row0{"食事", "正味量", "表1", "表2", "表3", "表4", "表5", "表6", "付1", "付2", "調味料", "ｴﾈﾙｷﾞｰ", "食塩"};
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(g.GetCell(c, 0)->Value, row0[c]) << c;
        EXPECT_EQ(g.GetCell(0, 1)->Value, QStringLiteral("料理名"));
        EXPECT_EQ(g.GetCell(0, 1)->Indent, 1);
        // Row 1 draws a top line in the name cell but not under a unit heading, so each heading
        // reads as one block.
        EXPECT_TRUE(g.GetCell(0, 1)->TopLine.Write);
        EXPECT_FALSE(g.GetCell(3, 1)->TopLine.Write);
        EXPECT_EQ(g.GetCell(12, 1)->Value, QStringLiteral("相当量"));
        EXPECT_EQ(g.GetCell(0, 2)->Value, QStringLiteral("材料名"));
        EXPECT_EQ(g.GetCell(2, 2)->Value, QStringLiteral("穀物"));
        EXPECT_EQ(g.GetCell(1, 3)->Value, QStringLiteral("(g)"));
        EXPECT_EQ(g.GetCell(11, 3)->Value, QStringLiteral("kcal"));
        // Row 3 closes the header with a bottom line, which row 0 doesn't draw.
        EXPECT_TRUE(g.GetCell(5, 3)->BottomLine.Write);
        EXPECT_FALSE(g.GetCell(5, 0)->BottomLine.Write);
        EXPECT_TRUE(g.GetCell(12, 5)->RightLine.Write);
        // Meal header, dish header, rice line.
        EXPECT_EQ(g.GetCell(0, 4)->Value, QStringLiteral("朝食"));
        // The meal header's unit cells draw no left line.
        EXPECT_FALSE(g.GetCell(3, 4)->LeftLine.Write);
        // Indent goes from 0 for the meal to 1 for the dish and 2 for the food line; each sum
        // takes the level of what it closes.
        EXPECT_EQ(g.GetCell(0, 5)->Indent, 1);
        EXPECT_EQ(g.GetCell(0, 6)->Indent, 2);
        EXPECT_EQ(g.GetCell(1, 6)->Value, QStringLiteral("150.00"));
        EXPECT_EQ(g.GetCell(2, 6)->Value, QStringLiteral("3.2"));
        // Rice has no 表2 units, so its cell is empty rather than 0.0.
        EXPECT_EQ(g.GetCell(3, 6)->Value, QString());
        EXPECT_EQ(g.GetCell(11, 6)->Value, QStringLiteral("252"));
        // Salt isn't an exchange unit, so even a near-zero value prints 0.0 instead of a blank.
        EXPECT_EQ(g.GetCell(12, 6)->Value, QStringLiteral("0.0"));
        EXPECT_FALSE(g.GetCell(1, 6)->TopLine.Write);
        // The line before a sum closes with a black line; the sum is grey, its own line black.
        EXPECT_TRUE(g.GetCell(1, 6)->BottomLine.Write);
        EXPECT_EQ(g.GetCell(0, 7)->Value, QStringLiteral("料理計"));
        EXPECT_EQ(g.GetCell(0, 7)->Indent, 1);
        EXPECT_TRUE(g.GetCell(4, 7)->Fill);
        // A dish sum prints 0.0 in unit columns that the lines leave blank.
        EXPECT_EQ(g.GetCell(3, 7)->Value, QStringLiteral("0.0"));
        EXPECT_EQ(g.GetCell(0, 12)->Value, QStringLiteral("食事計"));
        EXPECT_EQ(g.GetCell(0, 12)->Indent, 0);
        const int last = g.RowCount() - 1;
        EXPECT_EQ(g.GetCell(0, last)->Value, QStringLiteral("日計"));
        // 338 is the rounded day sum traced in the previous test.
        EXPECT_EQ(g.GetCell(11, last)->Value, QStringLiteral("338"));
    });
    // A menu: no date under the first subtitle.
    EXPECT_EQ(t.DaySubTitles(0), (QStringList{"献立A", ""}));
    EXPECT_EQ(t.Title(), QStringLiteral("糖尿病交換表"));
}

TEST_F(ExchangeTest, ADiaryPeriodGivesOneTablePerDayWithItsDate)
{
    // The range spans four days and the third has no rows, so only three day tables are built.
    for (const char* day : {"2026-05-01", "2026-05-02", "2026-05-04"})
        addTwoMeals(QString::fromLatin1(day), 16, 0);
    // The second day gains a third meal, so it has five lines.
    fx.add({"2026-05-02", 3, 30, "煮物", ExchangeFixture::kCabbage, 80, 16, 0, 1});
    const TCalcFlags f = TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1),
                                                            QDate(2026, 5, 4));
    TTouPrint t = tou(f);
    ASSERT_EQ(t.DaysCnt, 3);
    EXPECT_EQ(t.DayBlocks()[1].Date, QDate(2026, 5, 2));
    EXPECT_EQ(t.DayBlocks()[0].Count, 4);
    EXPECT_EQ(t.DayBlocks()[1].Count, 5);
    EXPECT_DOUBLE_EQ(t.DayBlocks()[1].Sums[H6], 0.2); // 0.0 + 0.23 -> 0.2
    EXPECT_EQ(t.DaySubTitles(2), (QStringList{"山田", "2026年5月4日"}));

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    // PrintMain puts each day on its own page, so the file should have three pages.
    const QString path = printAndWait([&] { return t.PrintMain(psA3tate); });
    expectValidPdf(path, 3);
    QFile::remove(path);
    qunsetenv("TMPDIR");
}

TEST_F(ExchangeTest, ALaterDayWithAFoodMissingFromTheMasterOnScreenOnTheClipboardAndInPrint)
{
    addTwoMeals("2026-05-01", 16, 0);
    fx.add({"2026-05-02", 1, 16, "焼き鮭", ExchangeFixture::kSalmon, 60, 16, 0, 1});
    // Rows are inserted supper before breakfast on purpose, yet the table below lists breakfast
    // first.
    fx.add({"2026-05-02", 3, 30, "煮物", 999, 40, 16, 0, 1}); // not in the master
    const TCalcFlags f = TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1),
                                                            QDate(2026, 5, 2));
    TTouPrint t = tou(f);
    ASSERT_EQ(t.DaysCnt, 2);
    EXPECT_EQ(t.DaySubTitles(1), (QStringList{"山田", "2026年5月2日"}));
    const ExchangeDataRec missing = t.DayBlocks()[1].Lines[1];
    // Without a master entry, the name is the five-digit code followed by an empty description.
    EXPECT_EQ(missing.Name, QStringLiteral("00999 "));
    // The row was stored without a time, so the line's day is at midnight.
    EXPECT_EQ(missing.KDay, QDateTime(QDate(2026, 5, 2), QTime(0, 0)));
    // All eleven values are zero.
    EXPECT_EQ(missing.Nutrition, std::vector<double>(11, 0.0));

    // The missing food's weight counts, its figures are nothing.
    EXPECT_EQ(zz::calc::gridClipText(zz::calc::exchangeGridCells(t, 1)),
              QString::fromUtf8(
                  "\t\t\t正味量\t表1\t表2\t表3\t表4\t表5\t表6\t付1\t付2\t調味料\tｴﾈﾙｷﾞｰ\t食塩相当量\t\r\n"
                  "食事\t料理名\t材料名\t(g)\t穀物\t果物\t魚肉\t牛乳\t油脂\t野菜\t嗜好\t菓子\tみそ等\tkcal\tg\t\r\n"
                  "朝食\t焼き鮭\t10134 さけ\t60.00\t \t \t1.0\t \t \t \t \t \t \t80\t0.1\t\r\n"
                  "夕食\t煮物\t00999 \t40.00\t \t \t \t \t \t \t \t \t \t0\t0.0\t\r\n"
                  "\t\t合計\t100.00\t0.0\t0.0\t1.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t80\t0.1\t\r\n"));

    checkDayTable(t, 1, psA3tate, [](TQPGrid& g) {
        // Title rows; breakfast: meal, dish, line, dish sum, meal sum; supper the same; the day.
        ASSERT_EQ(g.RowCount(), 4 + 5 + 5 + 1);
        // The meal and dish header rows leave every value cell empty. The missing food's units are
        // blank, but its energy and salt print 0 and 0.0.
        const std::vector<std::pair<int, QStringList>> rows{
            {6, {"10134 さけ", "60.00", "", "", "1.0", "", "", "", "", "", "", "80", "0.1"}},
            {9, {"夕食", "", "", "", "", "", "", "", "", "", "", "", ""}},
            {10, {"煮物", "", "", "", "", "", "", "", "", "", "", "", ""}},
            {11, {"00999 ", "40.00", "", "", "", "", "", "", "", "", "", "0", "0.0"}},
            {12, {"料理計", "40.00", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0", "0.0"}},
            {14, {"日計", "100.00", "0.0", "0.0", "1.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "80", "0.1"}}};
        for (const auto& [r, cells] : rows)
            for (int c = 0; c < cells.size(); ++c)
                EXPECT_EQ(g.GetCell(c, r)->Value, cells[c]) << r << " " << c;
    });
}

TEST_F(ExchangeTest, KidneyTableCountsUnitsOnTheChosenBasis)
{
    addTwoMeals("2026-05-01", 16, 0);
    const TCalcFlags f = TCalcFlags::DiaryPeriodCalculation(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1),
                                                            QDate(2026, 5, 1));
    auto z = zin(f);
    // H1..H12, ap, pp, Kal, Pho, ViC, Fol, ESa.
    ASSERT_EQ(z->ValueCount(), 19);
    ASSERT_EQ(z->DaysCnt, 1);
    // The report starts on the energy basis, one unit per 80 kcal.
    EXPECT_EQ(z->CFlag.HeaderRight, QStringLiteral("1単位 ＝ ｴﾈﾙｷﾞｰ 80kcal"));
    const ExchangeDataRec& rice = z->DayBlocks()[0].Lines[0];
    EXPECT_DOUBLE_EQ(rice.Nutrition[0], 3.2);   // 150 x 168 / 80 kcal
    EXPECT_DOUBLE_EQ(rice.Nutrition[13], 3.8);  // plant protein 3.75
    // Rice has no animal protein.
    EXPECT_EQ(rice.Nutrition[12], 0.0);
    const ExchangeDataRec& salmon = z->DayBlocks()[0].Lines[1];
    EXPECT_DOUBLE_EQ(salmon.Nutrition[3], 1.0);   // kidney 表4
    EXPECT_DOUBLE_EQ(salmon.Nutrition[12], 13.4); // animal protein 13.38
    EXPECT_DOUBLE_EQ(salmon.Nutrition[14], 210);  // potassium
    // Index 18 is the last value, the salt figure.
    EXPECT_DOUBLE_EQ(z->DayBlocks()[0].Sums[18], 0.8);
    EXPECT_EQ(z->DaySubTitles(0), (QStringList{"山田", "2026年5月1日", "1単位 ＝ ｴﾈﾙｷﾞｰ 80kcal"}));

    // DataTypeChg rebuilds the lines on the protein basis, one unit per 3 g, and updates
    // HeaderRight.
    z->DataTypeChg(1);
    EXPECT_EQ(z->CFlag.HeaderRight, QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g"));
    const ExchangeDataRec& rice3g = z->DayBlocks()[0].Lines[0];
    EXPECT_DOUBLE_EQ(rice3g.Nutrition[0], 1.3);                 // 3.75 g / 3 = 1.25
    EXPECT_DOUBLE_EQ(z->DayBlocks()[0].Lines[1].Nutrition[3], 4.5); // 13.38 / 3 = 4.46
    EXPECT_EQ(z->DaySubTitles(0)[2], QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g"));
    // The third subtitle, which gives the basis, is right aligned.
    EXPECT_TRUE(z->RightAlignedSubTitle(2));

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    {
        // The kidney table is laid out in landscape here.
        TQRVPdf pdf(psA3yoko);
        TQPGrid& g = *pdf.Grid();
        z->BuildDayTable(g, 0, psA3yoko);
        // 21 columns: name, weight and the nineteen values.
        ASSERT_EQ(g.ColCount(), 21);
        EXPECT_DOUBLE_EQ(g.GetColumn(0)->WidthOfSizeRatio(), 17.5);
        EXPECT_DOUBLE_EQ(g.GetColumn(1)->WidthOfSizeRatio(), 6);
        EXPECT_DOUBLE_EQ(g.GetColumn(20)->WidthOfSizeRatio(), 4);
        EXPECT_DOUBLE_EQ(g.DefaultFontSize(), 10);
        // The protein headings run down the header rows, for example 動物性, then たんぱく, then 質, with
        // g on the unit row.
        EXPECT_EQ(g.GetCell(14, 0)->Value, QStringLiteral("動物性"));
        EXPECT_EQ(g.GetCell(15, 0)->Value, QStringLiteral("植物性"));
        EXPECT_EQ(g.GetCell(14, 1)->Value, QStringLiteral("たんぱく"));
        EXPECT_EQ(g.GetCell(15, 2)->Value, QStringLiteral("質"));
        EXPECT_EQ(g.GetCell(14, 3)->Value, QStringLiteral("g"));
        EXPECT_EQ(g.GetCell(16, 0)->Value, QStringLiteral("ｶﾘｳﾑ"));
        EXPECT_EQ(g.GetCell(20, 1)->Value, QStringLiteral("相当量"));
        EXPECT_EQ(g.GetCell(2, 2)->Value, QStringLiteral("穀類")); // name3
        // The grid keeps the protein basis set by the switch above, so rice shows 1.3.
        EXPECT_EQ(g.GetCell(2, 6)->Value, QStringLiteral("1.3"));
    }
    const QString path = printAndWait([&] { return z->PrintMain(psA3yoko); });
    // One day fits on one page.
    expectValidPdf(path, 1);
    QFile::remove(path);
    qunsetenv("TMPDIR");
}

// The words of the lines of a PDF's text that start with the word.
QStringList wordsOfLinesStartingWith(const QString& path, const QString& first)
{
    QProcess p;
    // -layout keeps each table row on one text line, and - sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A tool that doesn't finish yields no words, which then fails the callers' checks.
    if (!p.waitForFinished(30000))
        return {};
    QStringList words;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The split is on spaces, so a value matches only as a whole word with no space inside it.
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Words from every matching line are appended, so several such lines merge into one list.
        if (!w.isEmpty() && w.first() == first)
            words << w;
    }
    return words;
}

TEST_F(ExchangeTest, KidneyDayOfMoreThanAKilogramShowsEveryDigitOnEveryPageSize)
{
    // The check reads the printed text, so the test skips where pdftotext is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    // The weights 600 + 400 + 20 + 312.5 make the day's 1332.50 g, which has four integer digits.
    fx.add({"2026-05-01", 1, 15, "ごはん", ExchangeFixture::kRice, 600, 16, 0, 1});
    fx.add({"2026-05-01", 1, 16, "焼き鮭", ExchangeFixture::kSalmon, 400, 16, 0, 1});
    fx.add({"2026-05-01", 1, 16, "焼き鮭", ExchangeFixture::kSoy, 20, 16, 0, 2});
    fx.add({"2026-05-01", 2, 17, "サラダ", ExchangeFixture::kCabbage, 312.5, 16, 0, 1});
    auto z = zin(TCalcFlags::DiaryPeriodCalculation(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1),
                                                    QDate(2026, 5, 1)));
    ASSERT_EQ(z->DaysCnt, 1);
    QTemporaryDir tmp;
    // ZZ_KEEP_PDF=1 keeps the files for a look (the folder is printed).
    if (qEnvironmentVariableIsSet("ZZ_KEEP_PDF")) {
        tmp.setAutoRemove(false);
        std::printf("PDF folder: %s\n", qPrintable(tmp.path()));
    }
    qputenv("TMPDIR", tmp.path().toUtf8());
    // Each of the three page sizes is tried in both orientations.
    for (TQPPageSize size : {psA4tate, psA4yoko, psA3tate, psA3yoko, psB4tate, psB4yoko}) {
        // The day's sums as the table holds them, headed by "日計".
        QStringList dayLine;
        {
            // The first layout only collects the day row's cell texts.
            TQRVPdf pdf(size);
            TQPGrid& g = *pdf.Grid();
            z->BuildDayTable(g, 0, size);
            const int last = g.RowCount() - 1;
            for (int c = 0; c < g.ColCount(); ++c)
                dayLine << g.GetCell(c, last)->Value;
        }
        ASSERT_EQ(dayLine[0], QStringLiteral("日計"));
        EXPECT_EQ(dayLine[1], QStringLiteral("1332.50"));

        // Every figure of a column in one type size, "1332.50" and "20.00" alike.
        {
            // A second document is laid out and printed, and the font sizes are read after Print.
            TQRVPdf pdf(size);
            TQPGrid& g = *pdf.Grid();
            z->BuildDayTable(g, 0, size);
            pdf.Print();
            // Column 0 holds names, so the check starts at column 1. IsFigures keeps only
            // number-like cells, and each column's figures may use at most one size.
            for (int c = 1; c < g.ColCount(); ++c) {
                std::set<double> sizes;
                for (int r = g.TitleRows; r < g.RowCount(); ++r)
                    if (TQPCellBase::IsFigures(g.GetCell(c, r)->Value))
                        sizes.insert(g.GetCell(c, r)->FontSize);
                EXPECT_LE(sizes.size(), 1u) << size << " column " << c;
            }
        }
        const QString path = printAndWait([&] { return z->PrintMain(size); });
        expectValidPdf(path, 1);
        // Only the A4 portrait page is rendered to a PNG in the build folder, and only its
        // finishing is checked.
        if (size == psA4tate) {
            // A picture of the page to look at.
            QProcess r;
            r.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), path,
                                                 QStringLiteral(ZZ_BINARY_DIR "/kidney-report-a4")});
            EXPECT_TRUE(r.waitForFinished(30000));
        }
        // Each value of the grid's day row must appear as a whole word on the printed 日計 line, so
        // a clipped figure fails.
        const QStringList printed = wordsOfLinesStartingWith(path, QStringLiteral("日計"));
        for (const QString& value : dayLine)
            EXPECT_TRUE(printed.contains(value)) << size << " " << value.toStdString() << " in "
                                                 << printed.join(' ').toStdString();
        // The header line that starts with 食事 must have 正味量 as its second word.
        EXPECT_EQ(wordsOfLinesStartingWith(path, QStringLiteral("食事")).value(1), QStringLiteral("正味量")) << size;
    }
    qunsetenv("TMPDIR");
}

TEST_F(ExchangeTest, AMenuKidneyTableHasNoDateButItsBasis)
{
    addTwoMeals("2026-05-01 12:00:00");
    auto z = zin(TCalcFlags::MenuCalculation(21, "献立A"));
    // A menu has no date, so the second subtitle is empty while the basis still comes third.
    EXPECT_EQ(z->DaySubTitles(0), (QStringList{"献立A", "", "1単位 ＝ ｴﾈﾙｷﾞｰ 80kcal"}));
    EXPECT_EQ(z->Title(), QStringLiteral("腎臓病交換表"));
    // A diary's day menu (a menu with a diary code) takes the date of its lines.
    TCalcFlags dayMenu = TCalcFlags::DiaryDayMenuCalculation(16, 21, "山田", QDate(2026, 5, 1));
    EXPECT_EQ(tou(dayMenu).DaySubTitles(0)[1], QStringLiteral("2026年5月1日"));
}

TEST_F(ExchangeTest, FontSizesFollowThePageSize)
{
    addTwoMeals("2026-05-01 12:00:00");
    TTouPrint t = tou(TCalcFlags::MenuCalculation(21, "献立A"));
    auto z = zin(TCalcFlags::MenuCalculation(21, "献立A"));
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    // The expected default font size of each report for each page size.
    const struct {
        TQPPageSize size;
        double tou, zin;
    } cases[] = {{psA4tate, 8, 8},   {psA4yoko, 10, 10}, {psA3tate, 10, 11},
                 {psA3yoko, 12, 10}, {psB4tate, 10, 10}, {psB4yoko, 12, 12}};
    for (const auto& c : cases) {
        TQRVPdf pdf(c.size);
        // Both reports are built on the same grid in turn, and each build sets the grid's default
        // size anew.
        t.BuildDayTable(*pdf.Grid(), 0, c.size);
        EXPECT_DOUBLE_EQ(pdf.Grid()->DefaultFontSize(), c.tou) << c.size;
        z->BuildDayTable(*pdf.Grid(), 0, c.size);
        EXPECT_DOUBLE_EQ(pdf.Grid()->DefaultFontSize(), c.zin) << c.size;
    }
    qunsetenv("TMPDIR");
}

TEST_F(ExchangeTest, AnEmptyPeriodPrintsAnEmptyDocumentAndAFailedReadIsLogged)
{
    const TCalcFlags f = TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1),
                                                            QDate(2026, 5, 3));
    TTouPrint t = tou(f);
    // No rows fall in the period, so there are no days.
    EXPECT_EQ(t.DaysCnt, 0);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString path = printAndWait([&] { return t.PrintMain(psA3tate); });
    // An empty report still prints a valid one-page file.
    expectValidPdf(path, 1);
    QFile::remove(path);
    qunsetenv("TMPDIR");

    QTemporaryDir logDir;
    // The log is created empty, so anything read back later was written by the failing reads
    // below.
    QFile log(logDir.filePath("KTErrLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    fx.add({"2026-05-01 12:00:00", 1, 15, "", ExchangeFixture::kRice, 100, 0, 21, 1});
    {
        KTErr err(logDir.path());
        // The instance is set only around the failing builds and cleared before err leaves scope.
        KTErr::SetInstance(&err);
        // The database path doesn't exist, so the diabetes report's connection fails and is
        // logged.
        const TTouPrint missing(TCalcFlags::MenuCalculation(21, "x"), fx.dir() + "/missing.mdb", fx.properties(),
                                fx.touGroups());
        // Removing the saved query P_zinzou makes the kidney report's read fail.
        fx.db().execute("DELETE FROM zz_SavedQueries WHERE Name = 'P_zinzou'");
        auto noQuery = zin(TCalcFlags::MenuCalculation(21, "x"));
        KTErr::SetInstance(nullptr);
        EXPECT_TRUE(missing.DayBlocks().empty());
        EXPECT_TRUE(noQuery->DayBlocks().empty());
        // The window still shows the headers and a total of zeros.
        const zz::calc::GridCells cells = zz::calc::exchangeGridCells(*noQuery, 0);
        // Two header rows and the total row, with no lines.
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[2][3], QStringLiteral("0.00"));
    }
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Each report logs its own message, naming its class and the failed step.
    EXPECT_TRUE(text.contains("TTouPrint.GetData-DBConnectionErr!!"));
    EXPECT_TRUE(text.contains("TZinPrint.GetData-DBOpenErr!!"));
}

TEST_F(ExchangeTest, KidneyBasisSwitchCountsTheRowsTheReportReadAndFailsAloneWhenItsQueryIsGone)
{
    addTwoMeals("2026-05-01", 16, 0);
    const TCalcFlags f = TCalcFlags::DiaryPeriodCalculation(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1),
                                                            QDate(2026, 5, 1));
    // Only the protein-basis query is removed, so the energy basis still reads.
    fx.db().execute("DELETE FROM zz_SavedQueries WHERE Name = 'P_zinzou_pro'");
    QTemporaryDir logDir;
    QFile log(logDir.filePath("KTErrLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    KTErr err(logDir.path());
    KTErr::SetInstance(&err);
    auto z = zin(f);
    ASSERT_EQ(z->DaysCnt, 1);
    ASSERT_EQ(z->DayBlocks()[0].Lines.size(), 4u);
    const double riceUnits = z->DayBlocks()[0].Lines[0].Nutrition[0];
    EXPECT_DOUBLE_EQ(riceUnits, 3.2);
    // The calculation's rows change after the report read them: a switch
    // counts the rows the report shows, not those of another calculation.
    fx.db().execute("DELETE FROM w_CalcData");

    z->DataTypeChg(1); // its query is gone: no days, and the log says why
    EXPECT_EQ(z->DaysCnt, 0);
    EXPECT_TRUE(z->DayBlocks().empty());
    // The basis caption changes even though the read failed.
    EXPECT_EQ(z->CFlag.HeaderRight, QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g"));

    // The four lines come back although w_CalcData was emptied, so the switch doesn't read that
    // table again.
    z->DataTypeChg(0);
    KTErr::SetInstance(nullptr);
    ASSERT_EQ(z->DaysCnt, 1);
    ASSERT_EQ(z->DayBlocks()[0].Lines.size(), 4u);
    // Exact equality holds because the switch back gives the same rounded value.
    EXPECT_EQ(z->DayBlocks()[0].Lines[0].Nutrition[0], riceUnits);
    EXPECT_EQ(z->DayBlocks()[0].Date, QDate(2026, 5, 1));

    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Only the failed switch logged a message; the first build and the switch back logged nothing.
    EXPECT_EQ(text.count("TZinPrint.GetData-DBOpenErr!!"), 1) << text.toStdString();
}
