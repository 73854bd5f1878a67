/*
 * Checks the text the evaluation results put on the clipboard: the diabetes and kidney exchange
 * grids of a menu, the food-group grid, the reference intake list and the ratio page. Each is
 * compared against a fully written-out string. The grid tests build a report from the fixture's
 * database, turn it into cells with exchangeGridCells or gunGridCells, and then into text with
 * gridClipText. The list and ratio tests pass their rows directly. The last test checks how a tab
 * caption and an inner index choose which page is copied.
 */
#include "ExchangeFixture.h"

#include "evaluation/ResultClipboard.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"

#include <gtest/gtest.h>

using zztest::ExchangeFixture;
using namespace zz::calc;

namespace {

// The expected texts are written out: every cell ends with TAB, every row with CR LF.
QString text(const char* utf8)
{
    // Converts the UTF-8 literal so the Japanese headers and names compare equal to the QString
    // the clipboard functions return.
    return QString::fromUtf8(utf8);
}

// Every test here reads the same two work rows, which the expected grids show as a breakfast rice
// line of 150 g and a lunch salad line of 10 g.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx.add({"2026-05-01 12:00:00", 1, 15, "ごはん", ExchangeFixture::kRice, 150, 0, 21, 1});
        fx.add({"2026-05-01 12:00:00", 2, 17, "サラダ", ExchangeFixture::kCabbage, 10, 0, 21, 1});
    }
    ExchangeFixture fx;
};

} // namespace

TEST_F(ClipboardTest, DiabetesTableOfAMenu)
{
    const TTouPrint t(TCalcFlags::MenuCalculation(21, "献立A"), fx.mainDb(), fx.properties(), fx.touGroups());
    // A detail line prints a single space where a table holds no units, while the total line
    // prints 0.0; energy totals 252 + 2 = 254.
    EXPECT_EQ(gridClipText(exchangeGridCells(t, 0)),
              text("\t\t\t正味量\t表1\t表2\t表3\t表4\t表5\t表6\t付1\t付2\t調味料\tｴﾈﾙｷﾞｰ\t食塩相当量\t\r\n"
                   "食事\t料理名\t材料名\t(g)\t穀物\t果物\t魚肉\t牛乳\t油脂\t野菜\t嗜好\t菓子\tみそ等\tkcal\tg\t\r\n"
                   "朝食\tごはん\t01088 精白米\t150.00\t3.2\t \t \t \t \t \t \t \t \t252\t0.0\t\r\n"
                   "昼食\tサラダ\t06061 キャベツ\t10.00\t \t \t \t \t \t \t \t \t \t2\t0.0\t\r\n"
                   "\t\t合計\t160.00\t3.2\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t254\t0.0\t\r\n"));
}

TEST_F(ClipboardTest, KidneyTableOfAMenuOnTheProteinBasis)
{
    TZinPrint z(TCalcFlags::MenuCalculation(21, "献立A"), fx.mainDb(), fx.properties(), fx.zinGroups());
    z.DataTypeChg(1);
    // Rice: 3.75 g plant protein = 1.25 units; cabbage: 0.13 g = 0.04 units (blank).
    EXPECT_EQ(gridClipText(exchangeGridCells(z, 0)),
              text("\t\t\t正味量\t表1\t表2\t表3\t表4\t表5\t表6\t表7\t表8\t表9\t表10\t表11\t表12\t"
                   "動物性ﾀﾝﾊﾟｸ\t植物性ﾀﾝﾊﾟｸ\tカリウム\tリン\tビタミンC\t葉酸\t食塩相当量\t\r\n"
                   "食事\t料理名\t材料名\t(g)\t穀類\t果実\t野菜\t魚介\t肉\t卵\t葉物\t乳\t油\t他\t菓\t調\t"
                   "g\tg\tmg\tmg\tmg\tμg\tg\t\r\n"
                   "朝食\tごはん\t01088 精白米\t150.00\t1.3\t \t \t \t \t \t \t \t \t \t \t \t"
                   "0.0\t3.8\t44\t51\t0\t5\t0.0\t\r\n"
                   "昼食\tサラダ\t06061 キャベツ\t10.00\t \t \t \t \t \t \t \t \t \t \t \t \t"
                   "0.0\t0.1\t20\t3\t4\t8\t0.0\t\r\n"
                   "\t\t合計\t160.00\t1.3\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t"
                   "0.0\t3.9\t64\t54\t4\t13\t0.0\t\r\n"));
}

TEST_F(ClipboardTest, GroupTableWithThreeVisibleNutrientsAndTwoLines)
{
    std::vector<NutritionProperty> props = fx.properties();
    // Only energy, protein and potassium stay visible, so the grid gets exactly three nutrient
    // columns after the group, detail and weight columns.
    for (NutritionProperty& p : props)
        p.Visible = p.FieldName == "Ene" || p.FieldName == "Pro" || p.FieldName == "Kal";
    const TGunPrint g(TCalcFlags::MenuCalculation(21, "献立A"), fx.mainDb(), props);
    const QString clip = gridClipText(gunGridCells(g));
    EXPECT_EQ(clip, text("\t\t正味量\tｴﾈﾙｷﾞｰ\tたんぱく質\tカリウム\t\r\n"
                         "食品群\t詳細\t(g)\tkcal\tg\tmg\t\r\n"
                         "穀類\t穀類\t150.00\t252\t3.8\t44\t\r\n"
                         "その他\tその他の食品\t10.00\t2\t0.1\t20\t\r\n"
                         "\t合計\t160.00\t254\t3.9\t64\t\r\n"));
    // Five lines of six cells, each with its trailing TAB.
    const QStringList lines = clip.split("\r\n", Qt::SkipEmptyParts);
    // Two title rows, the two group lines that hold food, and the total.
    ASSERT_EQ(lines.size(), 5);
    for (const QString& l : lines)
        EXPECT_EQ(l.count('\t'), 6);
}

TEST(ClipboardTexts, ReferenceIntakeListLeavesHiddenGaugesOut)
{
    std::vector<IBClipRow> rows(3);
    // A row whose first field is false is left out of the text, so the vitamin D row never appears
    // below.
    rows[0] = {true, "たんぱく質", "g", "61.2", "50", "60", "", "13～20", "-"};
    rows[1] = {false, "ビタミンD", "μg", "1.0", "", "", "5.5", "", "100"};
    rows[2] = {true, "食塩相当量", "g", "9.8", "", "", "", "7.5未満", ""};
    // Data lines join name and unit without a separator and, unlike the header, end without a
    // trailing TAB.
    EXPECT_EQ(ibListClipText(rows),
              text("栄養素\t摂取量\t推定平均必要量\t推奨量\t目安量\t目標量\t耐容上限量\t\r\n"
                   "たんぱく質g\t61.2\t50\t60\t\t13～20\t-\r\n"
                   "食塩相当量g\t9.8\t\t\t\t7.5未満\t\r\n"));
    // An empty list still yields the header line.
    EXPECT_EQ(ibListClipText({}), text("栄養素\t摂取量\t推定平均必要量\t推奨量\t目安量\t目標量\t耐容上限量\t\r\n"));
}

TEST(ClipboardTexts, RatioPageIsLabelTabValuePerLine)
{
    // Each pair becomes label, TAB, value, CR LF, with no trailing TAB.
    EXPECT_EQ(pfcClipText({{"たんぱく質", "15.2%"}, {"n-6 : n-3", "4 : 1"}}),
              text("たんぱく質\t15.2%\r\nn-6 : n-3\t4 : 1\r\n"));
}

TEST(ClipboardTexts, ThePageIsChosenByTheTabCaption)
{
    const struct {
        const char* caption;
        int inner;
        ClipPage page;
    } cases[] = {{"群別集計表", 0, ClipPage::GunGrid},   {"糖尿病交換表", 2, ClipPage::TouGrid},
                 {"腎臓病交換表", 1, ClipPage::ZinGrid}, {"栄養摂取状況", 0, ClipPage::IBList},
                 {"栄養摂取状況", 1, ClipPage::ISGrid},  {"栄養摂取状況", 2, ClipPage::PFC},
                 {"その他", 0, ClipPage::None}};
    for (const auto& c : cases)
        EXPECT_EQ(clipPageFor(QString::fromUtf8(c.caption), c.inner), c.page) << c.caption << c.inner;
}
