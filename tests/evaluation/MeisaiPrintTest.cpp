/*
 * Checks the detail listing of calculated meals from end to end. Rows are written into the
 * w_CalcData work table, GetData reads them back through the shipped P_ko_meisai saved query, and
 * BuildDays groups them into per-day tables with dish, meal and day totals. Those results then
 * become clipboard text, PDF grids and whole documents. SetUp gives each test a fresh database
 * with a Meal table and the saved query for four nutrient columns. GetData has to run before
 * BuildDays, ClipBordText or BuildDayTable. PDFs are validated with qpdf, and the last test reads
 * copies of the shipped databases.
 */
#include "CalcFixture.h"
#include "common/ViewerCatcher.h"
#include "common/ShippedCopy.h"

#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/TMeisaiPrint.h"
#include "evaluation/TRMeisaiPrint.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"

#include "common/TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using zztest::CalcFixture;
using Kind = TMeisaiPrint::RowKind;

namespace {

using namespace zztest::fixprop;
// All three bytes are 190, so the grey is the same whatever the channel order. The layout test
// expects it on the bottom line between two ingredients.
constexpr TColor kGrey = 190 | (190 << 8) | (190 << 16);

class MeisaiPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wat is the hidden one of these four: it is totalled but gets no printed column.
        const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
        fx.db().executeScript(QStringLiteral(
            "CREATE TABLE Meal (Code INTEGER NOT NULL PRIMARY KEY, Name TEXT NOT NULL, Sort_No INTEGER NOT NULL);"
            "INSERT INTO Meal VALUES (1, '朝食', 1), (2, '昼食', 2), (3, '夕食', 3);"));
        const QString view = zztest::shippedQueryText(QStringLiteral("P_ko_meisai"), cols);
        // An empty text means no shipped query was found for these columns, and GetData would then
        // have nothing to read.
        ASSERT_FALSE(view.isEmpty());
        fx.db().saveQuery(QStringLiteral("P_ko_meisai"), 2, view);
    }

    // One w_CalcData row as an editor writes it.
    void add(const QString& day, int meal, const QString& mealName, int rySort, int ryCode, const QString& ryName,
             int zSort, const QString& zCode, int pecNo, double grams)
    {
        // The values are bound in the order of the column list, so the arguments have to keep that
        // order.
        fx.db().execute(QStringLiteral("INSERT INTO w_CalcData (KDay, Meal, MealName, RSort_no, RCode, RName,"
                                       " ZSort_no, Z_Code, PecNo, Syoumi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {day, meal, mealName, rySort, ryCode, ryName, zSort, zCode, pecNo, grams});
    }

    // Two days; day 1 has two meals, its breakfast two dishes. Written out of
    // order: the listing follows the query's order.
    void addTwoDays()
    {
        // Day 2 is written first, lunch comes before breakfast, and the salad's ingredients use
        // sort numbers 1, 0 and 2, so any ordering seen later comes from the query. Each cabbage
        // row of 0.004 g rounds to 0.00 g, and 30.005 g rounds to 30.01 g.
        add("2026-05-02 00:00:00", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 100);
        add("2026-05-01 00:00:00", 2, "昼食", 0, 17, "焼き鮭", 0, "10134", CalcFixture::kSalmon, 80);
        add("2026-05-01 00:00:00", 1, "朝食", 1, 16, "サラダ", 1, "06061", CalcFixture::kCabbage, 0.004);
        add("2026-05-01 00:00:00", 1, "朝食", 1, 16, "サラダ", 0, "06212", CalcFixture::kCarrot, 30.005);
        add("2026-05-01 00:00:00", 1, "朝食", 1, 16, "サラダ", 2, "06061", CalcFixture::kCabbage, 0.004);
        add("2026-05-01 00:00:00", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 150);
    }

    // Each call builds a new listing from the main database path and the fixture's properties.
    TMeisaiPrint make() { return TMeisaiPrint(fx.mainDb(), fx.properties()); }

    CalcFixture fx;
};

using zztest::ViewerCatcher;

// qpdf's verdict on the file and its page count; skipped when qpdf is missing.
void expectValidPdf(const QString& path, int pages)
{
    // Checked before the skip, so a missing file fails even where qpdf is absent.
    ASSERT_TRUE(QFile::exists(path));
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    // GTEST_SKIP marks the test as skipped and leaves only this helper, so the caller's lines
    // after the call still run.
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf not installed";
    QProcess p;
    p.start(qpdf, {"--check", path});
    // Waits up to 30 s. A hung qpdf fails the test instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    QProcess n;
    n.start(qpdf, {"--show-npages", path});
    ASSERT_TRUE(n.waitForFinished(30000));
    // Output that is not a number converts to 0, which fails the compare for any expected page
    // count.
    EXPECT_EQ(n.readAllStandardOutput().trimmed().toInt(), pages);
}

// Keeps only the row kinds, so a day's structure can be compared as one sequence.
std::vector<Kind> kinds(const TMeisaiPrint::DayTable& d)
{
    std::vector<Kind> out;
    for (const auto& r : d.Rows)
        out.push_back(r.Kind);
    return out;
}

} // namespace

TEST_F(MeisaiPrintTest, ClipboardTextIsTabSeparatedWithCrLf)
{
    // The times of day are dropped: every row's date text is the day alone.
    add("2026-05-01 12:00:00", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 150);
    add("2026-05-01 12:00:00", 1, "朝食", 1, 16, "サラダ", 0, "06212", CalcFixture::kCarrot, 30.005);
    add("2026-05-01 12:00:00", 2, "昼食", 0, 17, "", 0, "06061", CalcFixture::kCabbage, 0.004);
    TMeisaiPrint m = make();
    ASSERT_TRUE(m.GetData());
    ASSERT_EQ(m.RecCount, 3);
    // Only the three shown nutrients get a column, with name and unit together. Energy has no
    // decimals, protein one and calcium two. Rice 150 g gives 252 kcal, 3.8 g and 4.50 mg, the
    // carrot's 30.005 g is printed as 30.01, and an empty dish name leaves an empty field.
    const QByteArray expected = QByteArrayLiteral(
        "日付\t食事名\t料理名\t材料名\t正味量\tｴﾈﾙｷﾞｰkcal\tたんぱく質g\tカルシウムmg\r\n"
        "2026年5月1日\t朝食\tごはん\t01088 精白米\t150.00\t252\t3.8\t4.50\r\n"
        "2026年5月1日\t朝食\tサラダ\t06212 にんじん\t30.01\t12\t0.2\t8.40\r\n"
        "2026年5月1日\t昼食\t\t06061 キャベツ\t0.00\t0\t0.0\t0.00\r\n");
    EXPECT_EQ(m.ClipBordText().toUtf8(), expected);
}

TEST_F(MeisaiPrintTest, ClipBordOutPutsTheTextOnTheClipboardAndLeavesTheMessageToTheWindow)
{
    add("2026-05-01", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 100);
    std::vector<zz::MsgRequest> shown;
    // The hook records every message and answers Ok, so no dialog is shown. The previous hook is
    // put back afterwards so other tests are not affected.
    const zz::MsgDialogHook old = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown.push_back(r);
        return int(zz::mrOk);
    });
    TMeisaiPrint m = make();
    const TMeisaiPrint::CopyResult r =
        m.ClipBordOut(TCalcFlags::PersonPeriodListing(ftPsnlCallender, 16, "山田", {}, {}));
    zz::setMsgDialogHook(old);
    EXPECT_TRUE(r.copied);
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(shown.empty()); // the calling window says "クリップボードへコピーされました。"
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m.ClipBordText());
    // Rice 100 g gives 168 kcal, 2.5 g protein and 3.00 mg calcium.
    EXPECT_TRUE(m.ClipBordText().endsWith(QStringLiteral("\t168\t2.5\t3.00\r\n")));
}

TEST_F(MeisaiPrintTest, AnEmptyWorkTableGivesTheHeaderLineOnly)
{
    TMeisaiPrint m = make();
    // An empty work table is not a read failure: GetData succeeds with no records.
    EXPECT_TRUE(m.GetData());
    EXPECT_EQ(m.RecCount, 0);
    EXPECT_TRUE(m.BuildDays().empty());
    EXPECT_EQ(m.ClipBordText(), QStringLiteral("日付\t食事名\t料理名\t材料名\t正味量\tｴﾈﾙｷﾞｰkcal\tたんぱく質g\tカルシウムmg\r\n"));
}

TEST_F(MeisaiPrintTest, RowsAreGroupedByDayMealAndDishWithTotals)
{
    addTwoDays();
    TMeisaiPrint m = make();
    ASSERT_TRUE(m.GetData());
    ASSERT_EQ(m.RecCount, 6);
    const std::vector<TMeisaiPrint::DayTable> days = m.BuildDays();
    // The days come out in date order even though day 2 was inserted first.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].Date, QDate(2026, 5, 1));
    EXPECT_EQ(days[0].Date_Txt, QStringLiteral("2026年5月1日"));
    EXPECT_EQ(days[1].Date_Txt, QStringLiteral("2026年5月2日"));

    // Each dish is a header, its ingredients and a dish total. Each meal wraps its dishes in a
    // header and a meal total, and the day ends with a day total.
    const std::vector<Kind> day1{Kind::MealHeader, Kind::RyHeader, Kind::Zai,    Kind::RySum,
                                 Kind::RyHeader,   Kind::Zai,      Kind::Zai,    Kind::Zai,
                                 Kind::RySum,      Kind::MealSum,  Kind::MealHeader, Kind::RyHeader,
                                 Kind::Zai,        Kind::RySum,    Kind::MealSum, Kind::DaySum};
    EXPECT_EQ(kinds(days[0]), day1);
    const auto& r = days[0].Rows;
    EXPECT_EQ(r[0].Label, QStringLiteral("朝食"));
    EXPECT_EQ(r[1].Label, QStringLiteral("ごはん"));
    EXPECT_EQ(r[4].Label, QStringLiteral("サラダ"));
    // Ingredients in their sort order inside the dish.
    EXPECT_EQ(r[5].Label, QStringLiteral("06212 にんじん"));
    EXPECT_EQ(r[6].Label, QStringLiteral("06061 キャベツ"));
    EXPECT_EQ(r[3].Label, QStringLiteral("料理計"));
    EXPECT_EQ(r[9].Label, QStringLiteral("食事計"));
    EXPECT_EQ(r[10].Label, QStringLiteral("昼食"));
    EXPECT_EQ(r[15].Label, QStringLiteral("日計"));

    // Salad: carrot 30.005 g -> 30.01 g, 12 kcal, 8.40 mg; two cabbage rows of 0.004 g add 0.00 each.
    EXPECT_DOUBLE_EQ(r[6].Weight, 0.0);
    EXPECT_DOUBLE_EQ(r[6].Nutrition[Cal], 0.0);
    EXPECT_DOUBLE_EQ(r[8].Weight, 30.01);
    EXPECT_DOUBLE_EQ(r[8].Nutrition[Ene], 12.0);
    EXPECT_DOUBLE_EQ(r[8].Nutrition[Cal], 8.4);
    // Breakfast: rice 150 g (252 kcal, 3.8 g) + the salad.
    EXPECT_DOUBLE_EQ(r[9].Weight, 180.01);
    EXPECT_DOUBLE_EQ(r[9].Nutrition[Ene], 264.0);
    EXPECT_DOUBLE_EQ(r[9].Nutrition[Pro], 4.0); // 3.8 + 0.2 + 0.0 + 0.0
    // Lunch: salmon 80 g -> 106 kcal (106.4), 17.8 g, 11.20 mg; its dish total is reset before the meal's.
    EXPECT_DOUBLE_EQ(r[13].Nutrition[Ene], 106.0);
    EXPECT_DOUBLE_EQ(r[14].Nutrition[Ene], 106.0);
    // The day: both meals; the hidden nutrient is totalled too.
    EXPECT_DOUBLE_EQ(r[15].Weight, 260.01);
    EXPECT_DOUBLE_EQ(r[15].Nutrition[Ene], 370.0);
    EXPECT_DOUBLE_EQ(r[15].Nutrition[Pro], 21.8);
    // Water is the hidden nutrient, yet its day total still sums every ingredient row.
    EXPECT_DOUBLE_EQ(r[15].Nutrition[Wat], 90.0 + 26.7 + 0.0 + 0.0 + 57.8);

    // Day 2 starts from zero.
    const std::vector<Kind> day2{Kind::MealHeader, Kind::RyHeader, Kind::Zai, Kind::RySum, Kind::MealSum, Kind::DaySum};
    EXPECT_EQ(kinds(days[1]), day2);
    // Rice 100 g alone: the day 2 totals do not include anything from day 1.
    EXPECT_DOUBLE_EQ(days[1].Rows.back().Weight, 100.0);
    EXPECT_DOUBLE_EQ(days[1].Rows.back().Nutrition[Ene], 168.0);
}

TEST_F(MeisaiPrintTest, TwoDishesWithOneSortNumberStayApart)
{
    // Both dishes have sort number 0 but different dish codes, 15 and 16, and the two must not
    // merge.
    add("2026-05-01", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 100);
    add("2026-05-01", 1, "朝食", 0, 16, "ごはん大盛", 0, "01088", CalcFixture::kRice, 200);
    TMeisaiPrint m = make();
    ASSERT_TRUE(m.GetData());
    const auto days = m.BuildDays();
    ASSERT_EQ(days.size(), 1u);
    const std::vector<Kind> expected{Kind::MealHeader, Kind::RyHeader, Kind::Zai,     Kind::RySum, Kind::RyHeader,
                                     Kind::Zai,        Kind::RySum,    Kind::MealSum, Kind::DaySum};
    EXPECT_EQ(kinds(days[0]), expected);
    // Each dish total keeps its own rice: 100 g gives 168 kcal and 200 g gives 336 kcal.
    EXPECT_DOUBLE_EQ(days[0].Rows[3].Nutrition[Ene], 168.0);
    EXPECT_DOUBLE_EQ(days[0].Rows[6].Nutrition[Ene], 336.0);
}

TEST_F(MeisaiPrintTest, TitleFallsBackToTheListingsOwn)
{
    TCalcFlags f = TCalcFlags::MenuDetailListing(21, "昼の献立");
    EXPECT_EQ(TMeisaiPrint::Title(f), QStringLiteral("献立明細表"));
    f.MainTitle = QStringLiteral("五月の献立");
    EXPECT_EQ(TMeisaiPrint::Title(f), QStringLiteral("五月の献立"));
}

TEST(MeisaiPrintColumns, NameColumnWidthFollowsThePageSize)
{
    struct Case {
        int pageSize;
        int chars;
    };
    // Page sizes -1 and 6 fall outside the mapped range and get the same 12 characters as size 0.
    const Case cases[] = {{0, 12}, {1, 17}, {2, 17}, {3, 29}, {4, 20}, {5, 20}, {-1, 12}, {6, 12}};
    for (const Case& c : cases) {
        TCalcFlags f;
        f.PageSize = c.pageSize;
        EXPECT_EQ(TMeisaiPrint::FirstColumnChars(TMeisaiPrint::PageSizeOf(f)), c.chars) << "page size " << c.pageSize;
    }
}

TEST_F(MeisaiPrintTest, DayTableLaysOutHeadersRowsAndTotals)
{
    addTwoDays();
    TMeisaiPrint m = make();
    ASSERT_TRUE(m.GetData());
    const auto days = m.BuildDays();
    QTemporaryDir tmp;
    // TMPDIR points at the temporary folder only while the PDF object is created, so its file goes
    // into that folder.
    qputenv("TMPDIR", tmp.path().toUtf8());
    TQRVPdf pdf(psB4yoko);
    qunsetenv("TMPDIR");
    TQPGrid& g = *pdf.Grid();
    // Day 1's sixteen rows start at grid row 4, below the four title rows. So row 6 is the rice, 9
    // the carrot, 10 and 11 the two cabbage rows, 12 the salad total and 13 breakfast's total.
    m.BuildDayTable(g, days[0], psB4yoko);

    EXPECT_EQ(g.TitleRows, 4);
    EXPECT_EQ(g.TitleCols, 1);
    ASSERT_EQ(g.ColCount(), 5); // name, weight, three shown nutrients
    ASSERT_EQ(g.RowCount(), 4 + 16);
    // The name column is 20 characters wide on B4 landscape, and every numeric column is 4
    // characters wide.
    EXPECT_EQ(g.GetColumn(0)->WidthOfStrLen(), 20);
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(g.GetColumn(c)->WidthOfStrLen(), 4);
    auto cell = [&](int c, int r) -> const TQPCell& { return *g.GetCell(c, r); };

    // Title rows.
    EXPECT_EQ(cell(0, 0).Value, QStringLiteral("食事"));
    EXPECT_EQ(cell(1, 0).Value, QStringLiteral("正味量"));
    EXPECT_EQ(cell(0, 1).Value, QStringLiteral("料理名"));
    EXPECT_EQ(cell(0, 1).Indent, 1);
    EXPECT_TRUE(cell(0, 1).TopLine.Write);
    EXPECT_FALSE(cell(2, 1).TopLine.Write);
    EXPECT_EQ(cell(0, 2).Value, QStringLiteral("材料名"));
    EXPECT_EQ(cell(0, 2).Indent, 2);
    // A nutrient name that is too long for the column continues in the next title row, and the
    // unit goes in the fourth title row.
    EXPECT_EQ(cell(3, 0).Value, QStringLiteral("たんぱく"));
    EXPECT_EQ(cell(3, 1).Value, QStringLiteral("質"));
    EXPECT_EQ(cell(1, 3).Value, QStringLiteral("(g)"));
    EXPECT_EQ(cell(4, 3).Value, QStringLiteral("mg"));
    EXPECT_EQ(cell(3, 3).Align, alCenter);
    EXPECT_FALSE(cell(2, 0).BottomLine.Write);
    EXPECT_TRUE(cell(2, 3).BottomLine.Write);

    // Meal and dish headers: no inner left lines, no bottom line.
    EXPECT_EQ(cell(0, 4).Value, QStringLiteral("朝食"));
    EXPECT_EQ(cell(0, 4).Indent, 0);
    EXPECT_FALSE(cell(2, 4).LeftLine.Write);
    EXPECT_FALSE(cell(2, 4).BottomLine.Write);
    EXPECT_EQ(cell(0, 5).Value, QStringLiteral("ごはん"));
    EXPECT_EQ(cell(0, 5).Indent, 1);
    // An ingredient under a header draws its own top line; one under another ingredient does not.
    EXPECT_EQ(cell(0, 6).Value, QStringLiteral("01088 精白米"));
    EXPECT_EQ(cell(0, 6).Align, alLeft);
    EXPECT_EQ(cell(0, 6).Indent, 2);
    EXPECT_EQ(cell(1, 6).Value, QStringLiteral("150.00"));
    EXPECT_EQ(cell(2, 6).Value, QStringLiteral("252"));
    EXPECT_EQ(cell(2, 6).Align, alRight);
    // The rice follows the dish header at row 5, so it draws its own top line. The cabbage at row
    // 10 follows the carrot and does not.
    EXPECT_TRUE(cell(2, 6).TopLine.Write);
    EXPECT_FALSE(cell(2, 10).TopLine.Write);
    // The carrot at row 9 is followed by another ingredient, so its bottom line is grey. Rows 6
    // and 11 end their dishes, so theirs are black.
    EXPECT_EQ(cell(2, 9).BottomLine.Color, kGrey);
    // The last ingredient of a dish closes with a black line, then the dish total.
    EXPECT_EQ(cell(2, 6).BottomLine.Color, 0u);
    EXPECT_EQ(cell(2, 11).BottomLine.Color, 0u);
    EXPECT_EQ(cell(0, 12).Value, QStringLiteral("料理計"));
    EXPECT_EQ(cell(0, 12).Indent, 1);
    EXPECT_EQ(cell(1, 12).Value, QStringLiteral("30.01"));
    EXPECT_EQ(cell(4, 12).Value, QStringLiteral("8.40"));
    EXPECT_TRUE(cell(4, 12).Fill);
    EXPECT_FALSE(cell(4, 12).TopLine.Write);
    EXPECT_TRUE(cell(4, 12).BottomLine.Write);
    EXPECT_EQ(cell(4, 12).BottomLine.Color, 0u);
    EXPECT_EQ(cell(0, 13).Value, QStringLiteral("食事計"));
    EXPECT_EQ(cell(2, 13).Value, QStringLiteral("264"));
    EXPECT_FALSE(cell(2, 13).TopLine.Write);
    // The day total keeps its top line.
    const int last = g.RowCount() - 1;
    EXPECT_EQ(cell(0, last).Value, QStringLiteral("日計"));
    EXPECT_EQ(cell(0, last).Indent, 0);
    EXPECT_EQ(cell(1, last).Value, QStringLiteral("260.01"));
    EXPECT_EQ(cell(2, last).Value, QStringLiteral("370"));
    EXPECT_EQ(cell(3, last).Value, QStringLiteral("21.8"));
    EXPECT_TRUE(cell(2, last).TopLine.Write);
    EXPECT_TRUE(cell(2, last).Fill);
    // The last column is closed on the right in every row.
    for (int r = 0; r <= last; ++r)
        EXPECT_TRUE(cell(4, r).RightLine.Write) << "row " << r;
    EXPECT_FALSE(cell(3, 6).RightLine.Write);

    // The next day restarts the table from its title rows.
    m.BuildDayTable(g, days[1], psB4yoko);
    ASSERT_EQ(g.RowCount(), 4 + 6);
    EXPECT_EQ(cell(0, 0).Value, QStringLiteral("食事"));
    EXPECT_EQ(cell(0, 6).Value, QStringLiteral("01088 精白米"));
    EXPECT_FALSE(cell(2, 6).Fill);
    // Row 9 is day 2's day total: 4 title rows plus the fifth of its six rows.
    EXPECT_EQ(cell(2, 9).Value, QStringLiteral("168"));
}

TEST_F(MeisaiPrintTest, ADiaryPeriodPrintsOneTablePerDayUnderItsDate)
{
    addTwoDays();
    // A third day makes a third page, one for each day. May 3 has no rows, so it gets no table.
    add("2026-05-04", 3, "夕食", 0, 18, "みそ汁", 0, "06061", CalcFixture::kCabbage, 20);
    TMeisaiPrint m = make();
    ASSERT_TRUE(m.GetData());
    const TCalcFlags flags =
        TCalcFlags::PersonPeriodListing(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 4));
    QTemporaryDir tmp;
    ViewerCatcher viewer(tmp.path());
    QString path;
    {
        TQRVPdf pdf(TMeisaiPrint::PageSizeOf(flags));
        // A person's period listing puts the person in the first subtitle line and leaves the
        // second line empty.
        m.BuildDocument(pdf, flags, false);
        EXPECT_EQ(pdf.Title.Value, QStringLiteral("献立明細表"));
        ASSERT_EQ(pdf.SubTitleRows(), 4);
        EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("分析対象 : 山田"));
        EXPECT_TRUE(pdf.SubTitle[1].Value.isEmpty());
        // The fourth line carries the date of the day printed last.
        EXPECT_EQ(pdf.SubTitle[3].Value, QStringLiteral("2026年5月4日"));
        EXPECT_FALSE(pdf.PrintDate);
        // After the build, the grid holds the table of the last day, whose first row is the May 4
        // dinner.
        EXPECT_EQ(pdf.Grid()->GetCell(0, 4)->Value, QStringLiteral("夕食"));
        pdf.ShowPDF();
        path = pdf.FilePath();
    }
    // The PDF object goes out of scope before the test waits for the viewer and checks the file.
    EXPECT_EQ(viewer.waitForOpen(), path);
    expectValidPdf(path, 3);
}

TEST_F(MeisaiPrintTest, AMenuPrintHasNoDateLineAndPassesQpdf)
{
    addTwoDays();
    TMeisaiPrint m = make();
    const TCalcFlags flags = TCalcFlags::MenuDetailListing(21, "昼の献立");
    {
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toUtf8());
        // Set for the same reason as in the layout test: this PDF's file goes into the temporary
        // folder.
        TQRVPdf pdf(psA3yoko);
        ASSERT_TRUE(m.GetData());
        m.BuildDocument(pdf, flags, true);
        qunsetenv("TMPDIR");
        ASSERT_EQ(pdf.SubTitleRows(), 4);
        EXPECT_EQ(pdf.SubTitle[0].Value, QStringLiteral("ファイル名: 昼の献立"));
        // A menu listing has no date line, so the fourth subtitle line stays empty.
        EXPECT_TRUE(pdf.SubTitle[3].Value.isEmpty());
    }
    // The whole road: read, print, open.
    QTemporaryDir tmp;
    ViewerCatcher viewer(tmp.path());
    EXPECT_TRUE(m.PrintMain(flags));
    const QString path = viewer.waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    // Two days give two pages.
    expectValidPdf(path, 2);
}

TEST_F(MeisaiPrintTest, WideTablesContinueAcrossPages)
{
    // 40 shown nutrients do not fit one A4 portrait page across.
    std::vector<NutritionProperty> props = fx.properties();
    // Each copy of the energy property gets its own name, giving 40 more shown columns.
    for (int i = 0; i < 40; ++i) {
        NutritionProperty p = props[Ene];
        p.PName1 = QStringLiteral("E%1").arg(i);
        props.push_back(p);
    }
    add("2026-05-01", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 100);
    TMeisaiPrint m(fx.mainDb(), props);
    ASSERT_TRUE(m.GetData());
    QTemporaryDir tmp;
    ViewerCatcher viewer(tmp.path());
    QString path;
    {
        TQRVPdf pdf(psA4tate);
        m.BuildDocument(pdf, TCalcFlags::MenuDetailListing(21, "x"), false);
        // Name and weight, the three shown nutrients, and the 40 copies.
        EXPECT_EQ(pdf.Grid()->ColCount(), 2 + 3 + 40);
        pdf.ShowPDF();
        path = pdf.FilePath();
    }
    EXPECT_EQ(viewer.waitForOpen(), path);
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf not installed";
    QProcess n;
    n.start(qpdf, {"--show-npages", path});
    ASSERT_TRUE(n.waitForFinished(30000));
    // The table is too wide for one page, so it continues on at least one more page.
    EXPECT_GE(n.readAllStandardOutput().trimmed().toInt(), 2);
}

TEST_F(MeisaiPrintTest, AnEmptyListingPrintsTheHeaderWithoutTable)
{
    TMeisaiPrint m = make();
    QTemporaryDir tmp;
    ViewerCatcher viewer(tmp.path());
    EXPECT_TRUE(m.PrintMain(TCalcFlags::MenuDetailListing(21, "x")));
    const QString path = viewer.waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    // With no rows the listing still prints its header on a single page.
    expectValidPdf(path, 1);
}

TEST_F(MeisaiPrintTest, ReadFailuresAreLogged)
{
    QTemporaryDir logDir;
    // The log file is created empty, so everything read back later comes from this test.
    QFile f(logDir.filePath("KTErrLog.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A database without the saved query.
    QTemporaryDir other;
    {
        auto c = zz::db::ConnectionFactory::open(
            zz::db::ConnectionOptions{other.filePath("Kaltri.mdb"), false, false, 50000, true});
        // This database has the main schema but not the P_ko_meisai saved query.
        c->executeScript(zz::db::mainDatabaseDdl());
    }
    {
        KTErr log(logDir.path());
        KTErr::SetInstance(&log);
        TMeisaiPrint missing(fx.dir() + "/missing.mdb", fx.properties());
        EXPECT_FALSE(missing.GetData());
        TMeisaiPrint noQuery(other.filePath("Kaltri.mdb"), fx.properties());
        EXPECT_FALSE(noQuery.GetData());
        // A nutrient column the query does not carry fails the read.
        std::vector<NutritionProperty> props = fx.properties();
        props[Wat].FieldName = QStringLiteral("Vitamin");
        // The work table has a row, so the read fails on the column and not on an empty result.
        add("2026-05-01", 1, "朝食", 0, 15, "ごはん", 0, "01088", CalcFixture::kRice, 100);
        TMeisaiPrint badColumn(fx.mainDb(), props);
        EXPECT_FALSE(badColumn.GetData());
        EXPECT_EQ(badColumn.RecCount, 0);
        // Cleared before the block ends and destroys the log object the instance still points to.
        KTErr::SetInstance(nullptr);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(f.readAll());
    EXPECT_TRUE(text.contains("TMeisaiPrint.GetData-ADOConnection ERR!"));
    // The missing database fails at the connection. The database without the query and the missing
    // column each fail at the read.
    EXPECT_EQ(text.count("TMeisaiPrint.GetData-ADODataSet[P_ko_meisai]Reading ERR!"), 2);
    EXPECT_EQ(text.count("Massage:"), 1);
}

namespace {

// A copy of the shipped databases, linked as the program links them; null
// when the build has not generated them.
std::unique_ptr<zz::db::Connection> openShippedCopy(const QString& dir)
{
    // Returns null when the build has not generated the shipped databases.
    return zztest::openShippedCopy(dir);
}

} // namespace

// The shipped saved queries carry a column for every nutrient property of the
// shipped table, so both listings read them without a failure.
TEST(MeisaiPrintShipped, BothListingsReadTheShippedQueries)
{
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> db = openShippedCopy(dir.path());
    if (!db)
        GTEST_SKIP() << "shipped databases not generated";
    std::vector<NutritionProperty> props;
    {
        // Each property is copied into the vector, so the vector stays valid after the loaded set
        // goes out of scope.
        TNutritionPropertys loaded(*db);
        for (int i = 0; i < loaded.Count(); ++i)
            props.push_back(*loaded.Get(i));
    }
    ASSERT_GT(props.size(), 10u);
    // Two real foods from the shipped food table supply codes and numbers that the saved query can
    // join.
    const zz::db::RowSet foods = db->query("SELECT PecNo, Code FROM zmst ORDER BY PecNo LIMIT 2");
    ASSERT_EQ(foods.count(), 2);
    for (int i = 0; i < 2; ++i)
        db->execute("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, RCode,"
                    " RName, ZSort_no, Z_Code, PecNo, Syoumi)"
                    " VALUES (0, ' ', 21, ' ', '2026-05-01 12:00:00', 1, '朝食', 0, 15, 'ごはん', ?, ?, ?, 100)",
                    {i, foods.toText(i, "Code"), foods.toInt(i, "PecNo")});

    TMeisaiPrint m(dir.filePath("Kaltri.mdb"), props);
    ASSERT_TRUE(m.GetData());
    ASSERT_EQ(m.RecCount, 2);
    // The material name starts with the food code and a space, as in the fixture tests.
    EXPECT_TRUE(m.RecData[0].Z_Name.startsWith(foods.toText(0, "Code") + " "));
    EXPECT_EQ(m.RecData[0].Date_Txt, QStringLiteral("2026年5月1日"));
    EXPECT_EQ(m.BuildDays().size(), 1u);
    // One header line and two data lines, each ending in CRLF.
    EXPECT_EQ(m.ClipBordText().count(QStringLiteral("\r\n")), 3);

    TRMeisaiPrint r(dir.filePath("Kaltri.mdb"), props);
    ASSERT_TRUE(r.GetData());
    EXPECT_EQ(r.RecCount, 2);
    // One entry for each property, plus one more.
    EXPECT_EQ(r.RySum.size(), props.size() + 1);
}
