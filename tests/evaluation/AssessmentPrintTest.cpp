// The assessment sheet: its six items read back, the food-group table, the balance
// chart's targets, the ratio table, the capped nutrient table and the printed page.

#include "DishPrintFixture.h"
#include "IntakeReportFixture.h"

#include "evaluation/NutrientRatios.h"
#include "evaluation/TAssessmentPrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintPFC.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/TQRVPdfEx.h"

using intakefx::IntakeFixture;

namespace {

class AssessmentPrintTest : public dishprint::DishPrintTestBase {
protected:
    // Rasterises only page 1 of the PDF at 60 dpi into the temporary directory. It returns the
    // path of the first PNG whose name starts with `name`, or an empty string if none exists.
    // pdftoppm adds a page suffix to the root it is given, so the file is found by pattern rather
    // than by a fixed name.
    QString render(const QString& pdf, const QString& name)
    {
        const QString root = tmp.filePath(name);
        int code = -1;
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), pdf, root},
                &code);
        // A failing pdftoppm marks the test failed but still lets the lookup run; with no image
        // written, it returns an empty path.
        EXPECT_EQ(code, 0);
        for (const QString& f : QDir(tmp.path()).entryList({name + QStringLiteral("*.png")}))
            return tmp.filePath(f);
        return {};
    }
    // A period of the mix (2,000 kcal) and rice 150 g, with the ratio texts read as the window does.
    void fillSheet(TAssessmentPrint& p)
    {
        // Any of the four texts may be unset. Each missing one falls back to a zero text of the
        // same shape, so the sheet's ratio fields get the same form either way.
        const zz::calc::NutrientRatioTexts t = zz::calc::readNutrientRatios(in.fx.mainDb());
        p.KokuEne = t.grainEnergy.value_or(QStringLiteral("0.0%"));
        p.DouTan = t.animalProtein.value_or(QStringLiteral("0.0%"));
        p.SMP = t.smp.value_or(QStringLiteral("0 : 0 : 0"));
        p.N63 = t.n63.value_or(QStringLiteral("0 : 0"));
    }

    // Each test fills this intake (a person, the foods eaten and the main database) before the
    // sheet is built from it.
    IntakeFixture in;
};

} // namespace

TEST_F(AssessmentPrintTest, SheetLayoutReadBack)
{
    // 200 g of the mix and 150 g of rice. The food-group table below expects 200.00 under 肉類,
    // 150.00 under 穀類 and 350.00 as the total.
    in.eat(intakefx::kMix, 200);
    in.eat(zztest::CalcFixture::kRice, 150);
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    // The sheet must hold one entry per fixture property before the layout is built.
    TAssessmentPrint p(*gun, in.flags(), ib, &in.person, IntakeFixture::properties());
    ASSERT_EQ(p.GetCount(), int(IntakeFixture::Count));
    fillSheet(p);
    EXPECT_EQ(p.N63, QStringLiteral("4:1")); // 8.4 : 2.5 of the mix, none in the rice
    TQRVPdfEx pdf(psA3yoko);
    // BuildReport only lays the items out on the A3 landscape PDF; Print writes the file further
    // down.
    p.BuildReport(pdf, false);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("栄養摂取状況"));
    // The six items sit at fixed indexes: person grid, food groups, balance chart, nutrient table,
    // remarks, ratio grid. Each typed getter is checked for null in the single ASSERT below before
    // any item is used.
    ASSERT_EQ(pdf.PrintItemCount(), 6);
    TQPGridEx* person = pdf.Grid(0);
    TQPGridEx* groups = pdf.Grid(1);
    TQPPrintPFC* pfc = pdf.PFC(2);
    TQPGridEx* table = pdf.Grid(3);
    TQPPrintText* remarks = pdf.TextBox(4);
    TQPGridEx* ratios = pdf.Grid(5);
    ASSERT_TRUE(person && groups && pfc && table && remarks && ratios);
    // One expected rectangle per item. Only the nutrient table is gtDocMain; the other five are
    // gtDocHead.
    struct Rect { TQPPrintItem* item; int top, left, width, height; TPrintItemType type; };
    const Rect rects[] = {
        {person, 2, 20, 80, 8, gtDocHead},  {groups, 5, 0, 20, 99, gtDocHead},
        {pfc, 78, 41, 23, 22, gtDocHead},   {table, 8, 20, 80, 70, gtDocMain},
        {remarks, 78, 65, 35, 22, gtDocHead}, {ratios, 78, 20, 20, 22, gtDocHead},
    };
    for (const Rect& r : rects) {
        EXPECT_EQ(r.item->ItemRect().Top, r.top);
        EXPECT_EQ(r.item->ItemRect().Left, r.left);
        EXPECT_EQ(r.item->ItemRect().Width, r.width);
        EXPECT_EQ(r.item->ItemRect().Height, r.height);
        EXPECT_EQ(r.item->PrintType, r.type);
    }
    // The chart ends where the remarks begin.
    EXPECT_EQ(pfc->ItemRect().Left + pfc->ItemRect().Width, remarks->ItemRect().Left - 1);

    // GetCell takes the column first and the row second, so the BMI text is column 2, row 1 of the
    // person grid.
    EXPECT_EQ(person->GetColumn(3)->WidthOfSizeRatio(), 30);
    EXPECT_EQ(person->GetCell(2, 1)->Value, QStringLiteral("BMI：20.8"));
    EXPECT_EQ(person->GetCell(0, 0)->FontSize, 10);
    EXPECT_EQ(remarks->Value, QStringLiteral("備考:\r\n減塩を心がけましょう。"));
    EXPECT_EQ(table->GetCell(0, 2)->FontSize, 10);
    EXPECT_EQ(table->GraphCol(), 7);
    // Two title rows plus six nutrient rows.
    EXPECT_EQ(table->RowCount(), 2 + 6);

    // Every food-group line under its major group, the last one too, and the total.
    const char* groupRows[][2] = {
        {"食品群別摂取量", "摂取量"}, {"", "(g)"},
        {"穀類", ""},     {"穀類", "150.00"},
        {"野菜類", ""},   {"緑黄色野菜", "0.00"}, {"その他の野菜", "0.00"},
        {"魚介類", ""},   {"魚介類", "0.00"},
        {"肉類", ""},     {"肉類", "200.00"},
        {"合計", "350.00"},
    };
    // The expected listing has two title rows, then each major group as a heading followed by its
    // minor groups, then the total. So row 4 is a heading, row 5 the first minor group under it,
    // row 6 a minor group under another, row 10 the last minor group and row 11 the total.
    ASSERT_EQ(groups->RowCount(), int(std::size(groupRows)));
    EXPECT_EQ(groups->TitleRows, 2);
    EXPECT_EQ(groups->TitleCols, 1);
    for (int r = 0; r < groups->RowCount(); ++r) {
        EXPECT_EQ(groups->GetCell(0, r)->Value, QString::fromUtf8(groupRows[r][0])) << r;
        EXPECT_EQ(groups->GetCell(1, r)->Value, QString::fromUtf8(groupRows[r][1])) << r;
    }
    // A minor group: indented, grey line under it; the heading: no line under it; the total filled.
    EXPECT_EQ(groups->GetCell(0, 5)->Indent, 1);
    EXPECT_TRUE(groups->GetCell(0, 5)->BottomLine.Write);
    EXPECT_EQ(groups->GetCell(0, 5)->BottomLine.Color, 0xBEBEBEu);
    EXPECT_FALSE(groups->GetCell(0, 4)->BottomLine.Write);
    EXPECT_FALSE(groups->GetCell(1, 4)->LeftLine.Write);
    EXPECT_TRUE(groups->GetCell(0, 5)->TopLine.Write);  // under a heading
    EXPECT_FALSE(groups->GetCell(0, 6)->TopLine.Write); // under a minor group
    // Row 10, the last minor group right above the total, has a bottom line colour of 0 instead of
    // the grey of the others.
    EXPECT_EQ(groups->GetCell(0, 10)->BottomLine.Color, 0u);
    EXPECT_TRUE(groups->GetCell(1, 11)->Fill);
    EXPECT_EQ(groups->GetCell(0, 11)->Indent, 0);
    // Amount cells of the group table use font size 10.2, while the nutrient table uses 10.
    EXPECT_EQ(groups->GetCell(1, 3)->FontSize, 10.2);

    // The balance: shares of the 2,252 kcal, targets from the goal ranges.
    const double ene = 2000 + 252;
    // Item 1 is the fat share: 60 g × 9 = 540 kcal of 2,252, about 23.98 %, which the ratio table
    // prints as 24.0%.
    EXPECT_DOUBLE_EQ(pfc->Item(1).Percent, 60 * 9 / ene * 100);
    // The three target maxima are compared with == and must sum to exactly 100.0 in double
    // arithmetic, not merely close to it.
    EXPECT_DOUBLE_EQ(pfc->Item(0).MaxParcent, 16.5 + 1.0 / 3);
    EXPECT_EQ(pfc->Item(0).MaxParcent + pfc->Item(1).MaxParcent + pfc->Item(2).MaxParcent, 100.0);

    // The ratio table: labels with their inner spaces, no n-6 : n-3 row.
    const char* ratioRows[][2] = {
        {"タンパク質エネルギー比(P)", "4.2%"},   // (20 + 3.8) g x 4 / 2,252 kcal
        {"脂質エネルギー比      (F)", "24.0%"},
        {"炭水化物エネルギー比  (C)", "17.8%"},
        {"穀類エネルギー比  (50%)", "11.2%"},     // 252 of 2,252 kcal
        {"動物性タンパク質比(50%)", "84.2%"},     // 20 of 23.75 g
        {"飽和:一価不飽和:多価不飽和(3:4:3)", "2:3:4"},
    };
    // Six rows in the order P, F, C, grain energy, animal protein, S:M:P, each 26 high. No n-6 :
    // n-3 row appears even though N63 was filled in.
    ASSERT_EQ(ratios->RowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(ratios->GetCell(0, r)->Value, QString::fromUtf8(ratioRows[r][0])) << r;
        EXPECT_EQ(ratios->GetCell(1, r)->Value, QString::fromUtf8(ratioRows[r][1])) << r;
        EXPECT_EQ(ratios->GetRow(r)->Height(), 26);
    }
    // The last row, index 5, draws its bottom line and so closes the table.
    EXPECT_TRUE(ratios->GetCell(1, 5)->BottomLine.Write);

    pdf.Print();
    pdf.ShowPDF();
    const QString path = pdf.FilePath();
    // The written file must pass the structure check, fit on one page and carry the listed texts
    // in its extracted text.
    EXPECT_TRUE(qpdfCheck(path));
    EXPECT_EQ(pageCount(path), 1);
    const QString text = pdfText(path);
    for (const char* s : {"栄養摂取状況", "食品群別摂取量", "肉類", "合計", "350.00", "動物性タンパク質比", "備考:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains(QStringLiteral("n-6")));
    // The "4:1" held in N63 appears nowhere on the page, matching the missing ratio row.
    EXPECT_FALSE(text.contains(p.N63));
    // The image path is printed for inspection by eye; the only thing asserted about the image is
    // pdftoppm's exit code.
    std::printf("assessment page: %s\n", qPrintable(render(path, QStringLiteral("assessment"))));
}

// There are twenty properties: energy plus nineteen nutrients valued 100 + i. The third is hidden,
// and the fifth has amount 0. Rows 2 to 15 then hold energy and nutrients 1, 2, 4 and 6 through
// 15, fourteen in all, so 栄養素16 is the first one left out.
TEST_F(AssessmentPrintTest, NutrientTableHoldsTheFirstFourteenRowsAndTheSheetStaysOnePage)
{
    std::vector<IBNutritionProperty> props{IntakeFixture::prop("Ene", "Ene", 0, "ｴﾈﾙｷﾞｰ", "0", "kcal", 0)};
    TIBNutrition ib;
    IntakeFixture::addIB(ib, 2000, 0, 0, 0, 0, 0);
    for (int i = 1; i < 20; ++i) {
        const QByteArray name = QStringLiteral("栄養素%1").arg(i).toUtf8();
        // The final argument is false only for the third nutrient, the one the table must skip.
        props.push_back(IntakeFixture::prop("N", "Cal", 0, name.constData(), "0", "mg", 0, i != 3));
        IntakeFixture::addIB(ib, i == 5 ? 0 : 100 + i, 0, 0, 0, 0, 0);
    }
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TAssessmentPrint p(*gun, in.flags(), ib, &in.person, props);
    TQRVPdfEx pdf(psA3yoko);
    p.BuildReport(pdf, false);
    TQPGridEx* table = pdf.Grid(3);
    // Two title rows plus the cap, even though more nutrients qualify.
    ASSERT_EQ(table->RowCount(), 2 + TAssessmentPrint::kMaxNutrientRows);
    // The hidden third and the fifth without values are skipped; the 15th qualifying is the last left out.
    EXPECT_EQ(table->GetCell(0, 2)->Value, QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(table->GetCell(0, 4)->Value, QStringLiteral("栄養素2"));
    EXPECT_EQ(table->GetCell(0, 5)->Value, QStringLiteral("栄養素4"));
    EXPECT_EQ(table->GetCell(0, 6)->Value, QStringLiteral("栄養素6"));
    EXPECT_EQ(table->GetCell(0, 15)->Value, QStringLiteral("栄養素15"));
    pdf.Print();
    pdf.ShowPDF();
    EXPECT_TRUE(qpdfCheck(pdf.FilePath()));
    EXPECT_EQ(pageCount(pdf.FilePath()), 1);
    EXPECT_FALSE(pdfText(pdf.FilePath()).contains(QStringLiteral("栄養素16")));
    std::printf("assessment page (full): %s\n", qPrintable(render(pdf.FilePath(), QStringLiteral("full"))));
}

// The sheet is asked for A4 portrait; PrintMain must still succeed, and waitForOpen must hand back
// the file it opened.
TEST_F(AssessmentPrintTest, AnA4RequestStillPrintsA3Landscape)
{
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    TAssessmentPrint p(*gun, in.flags(), ib, &in.person, IntakeFixture::properties());
    ASSERT_TRUE(p.PrintMain(psA4tate));
    const QString path = waitForOpen();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(qpdfCheck(path));
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    // pdfinfo gives the page size in points. Width greater than height shows a landscape page
    // whatever size was requested.
    EXPECT_TRUE(info.contains(QStringLiteral("1192 x 842"))) << info.toStdString();
}
