// The reference-intake and target achievement reports: rows from the food-group totals
// and the person's values, the layouts read back, the PDFs checked and rendered.

#include "DishPrintFixture.h"
#include "IntakeReportFixture.h"

#include "core/nutrients/TValType.h"
#include "evaluation/TIBIntakePrint.h"
#include "evaluation/TISIntakePrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintRader.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/TQRVPdfEx.h"

using intakefx::IntakeFixture;

namespace {

// Adds two helpers to the dish-print base: one renders a PDF page to PNG, the other prints, opens
// and checks a report. It also holds a fresh intake fixture `in`, which each test fills with meals
// and person values before it builds a report.
class IntakePrintTest : public dishprint::DishPrintTestBase {
protected:
    // Page 1 (or the given page) as PNG in the test's folder; kept with ZZ_KEEP_PDF.
    QString render(const QString& pdf, const QString& name, int page = 1)
    {
        // pdftoppm adds the page number to this prefix when it names the file, so the exact file
        // name is found afterwards by listing the folder.
        const QString root = tmp.filePath(name);
        // Starts at -1, a value the check below rejects, so the check fails if runTool never
        // stores an exit code.
        int code = -1;
        // Passing the same page to -f and -l renders exactly one page, and 50 dpi keeps the PNG
        // small.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"),
                 QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, root},
                &code);
        EXPECT_EQ(code, 0);
        // Returns the first file that matches the prefix. If pdftoppm wrote nothing, the result is
        // an empty string.
        for (const QString& f : QDir(tmp.path()).entryList({name + QStringLiteral("*.png")}))
            return tmp.filePath(f);
        return {};
    }
    QString finish(TQRVPdfEx& pdf)
    {
        // Print has to lay out the document before ShowPDF hands it on. FilePath is read only
        // after both, and the file is then checked with qpdfCheck.
        pdf.Print();
        pdf.ShowPDF();
        const QString path = pdf.FilePath();
        EXPECT_TRUE(qpdfCheck(path));
        return path;
    }

    // Each test gets its own fixture, so meals eaten and person values such as IBPercent do not
    // carry over between tests.
    IntakeFixture in;
};

} // namespace

TEST_F(IntakePrintTest, RowsTakeTheDailyIntakeAndEnergySharesInPercent)
{
    in.eat(intakefx::kMix, 200); // 2,000 kcal; 20 g protein, 60 g fat, 100 g carbohydrate; 90 mg calcium
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    // The constructor builds the rows from the group totals, the flags and the person, so the rows
    // can be read straight after construction.
    TIBIntakePrint p(*gun, in.flags(), ib, &in.person, IntakeFixture::properties());
    // There is one row per fixture property, including the hidden one and the one whose link is
    // broken.
    ASSERT_EQ(p.GetCount(), int(IntakeFixture::Count));
    struct Case { int row; double intake; };
    // Carbohydrate follows the same energy-share rule as protein: 100 g x 4 / 2,000 x 100 = 20.
    const Case cases[] = {
        {IntakeFixture::Ene, 2000},
        {IntakeFixture::ProEne, 4},   // 20 g x 4 / 2,000 x 100
        {IntakeFixture::Lip, 27},     // 60 g x 9 / 2,000 x 100
        {IntakeFixture::Car, 20},
        {IntakeFixture::Cal, 90},
        {IntakeFixture::Salt, 0},     // its link names no nutrient
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(p.IBIRec[size_t(c.row)].Intake, c.intake) << c.row;
    // The reference values of the same position, the property kept with the row.
    const TIBIntakeRec& cal = p.IBIRec[IntakeFixture::Cal];
    // The reference values come from the same position in the filled reference set, and the row
    // keeps a pointer to its property.
    EXPECT_EQ(cal.IBP->FieldName, QStringLiteral("Cal"));
    EXPECT_EQ(cal.EAR, 550);
    EXPECT_EQ(cal.RDA, 650);
    EXPECT_EQ(cal.UL, 2500);
    EXPECT_EQ(p.IBIRec[IntakeFixture::Lip].GUL, 30);
    // A broken nutrient link does not stop the build: it is logged under the property's field
    // name, and the row keeps an intake of 0.
    EXPECT_TRUE(logText().contains(QStringLiteral("TIBIntakePrint.MakeData-Salt: no nutrient NaCl ERR!")))
        << logText().toStdString();
}

TEST_F(IntakePrintTest, WithoutEnergyTheEnergySharesAreZero)
{
    in.eat(intakefx::kNoEnergy, 100); // 5 g fat, 0 kcal
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    TIBIntakePrint p(*gun, in.flags(), ib, &in.person, IntakeFixture::properties());
    // With 0 kcal the share formula would divide by zero, so the energy-share rows must come out
    // as exactly 0.
    EXPECT_EQ(p.IBIRec[IntakeFixture::Ene].Intake, 0);
    // Not 5 g shown and judged as 5 %.
    for (int r : {IntakeFixture::ProEne, IntakeFixture::Lip, IntakeFixture::Car})
        EXPECT_EQ(p.IBIRec[size_t(r)].Intake, 0) << r;
}

TEST_F(IntakePrintTest, AchievementIsIntakeOverTargetAndZeroWithoutTarget)
{
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TISNutrition is;
    // There is one pair per fixture row in row order: the target and an upper level. Only
    // calcium's second value is non-zero, and it ends up in ULVal.
    const double targets[][2] = {{0, 0}, {16, 0}, {25, 0}, {60, 0}, {120, 2500}, {7, 0}, {10, 0}};
    for (const auto& t : targets)
        IntakeFixture::addIS(is, t[0], t[1]);
    TISIntakePrint p(*gun, in.flags(), is, &in.person, IntakeFixture::properties());
    ASSERT_EQ(p.GetCount(), int(IntakeFixture::Count));
    struct Case { int row; double intake, target, percent; };
    // Calcium is 90 / 120 x 100 = 75 and fat is 27 / 25 x 100 = 108. A target of 0, as energy has,
    // gives 0 instead of a division.
    const Case cases[] = {
        {IntakeFixture::Cal, 90, 120, 75},
        {IntakeFixture::Ene, 2000, 0, 0},
        {IntakeFixture::Lip, 27, 25, 108},
        {IntakeFixture::Salt, 0, 7, 0},
    };
    for (const Case& c : cases) {
        const TISIntakeRec& r = p.ISIRec[size_t(c.row)];
        EXPECT_DOUBLE_EQ(r.Intake, c.intake) << c.row;
        EXPECT_EQ(r.ISVal, c.target) << c.row;
        EXPECT_DOUBLE_EQ(r.Parcent, c.percent) << c.row;
    }
    // Salt's target of 7 is stored, but its broken link still gives an intake of 0 and an
    // achievement of 0.
    EXPECT_EQ(p.ISIRec[IntakeFixture::Cal].ULVal, 2500);
    EXPECT_TRUE(logText().contains(QStringLiteral("TISIntakePrint.MakeData-Salt: no nutrient NaCl ERR!")));
}

TEST_F(IntakePrintTest, GoalTextsFollowTheGoalKind)
{
    // The kind decides the wording. Kind 0 gives the bare value, 1 gives "未満", 2 gives "以上", 3
    // gives a range up to GUL, and 4 gives "以下". A DG of 0 gives "-" even for kinds 2 and 3.
    struct Case { int kind; double dg, gul; const char* text; };
    const Case cases[] = {
        {0, 8, 0, "8.0"},          {1, 6.5, 0, "6.5 未満"}, {2, 18, 0, "18.0 以上"},
        {3, 20, 30, "20.0 ～ 30.0"}, {4, 7, 0, "7.0 以下"}, {3, 0, 0, "-"}, {2, 0, 0, "-"},
    };
    for (const Case& c : cases) {
        // Only the kind in this property matters to DGText. The row points at this local property,
        // so the property has to outlive the call.
        IBNutritionProperty prop = IntakeFixture::prop("X", "Pro", 0, "x", "0.0", "g", c.kind);
        TIBIntakeRec r;
        r.IBP = &prop;
        r.DG = c.dg;
        r.GUL = c.gul;
        EXPECT_EQ(TIBIntakePrint::DGText(r), QString::fromUtf8(c.text)) << c.kind << " " << c.dg;
    }
}

TEST_F(IntakePrintTest, ReferenceReportLayoutReadBack)
{
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    // A percentage of 50 adds the note "※１日あたりの50%…" to the table's last title cell.
    in.person.IBPercent = 50;
    TCalcFlags flags = in.flags();
    // Title2 becomes the single subtitle line, and the main title stays at its default.
    flags.Title2 = QStringLiteral("2026年5月1日 ～ 2026年5月7日");
    TIBIntakePrint p(*gun, flags, ib, &in.person, IntakeFixture::properties());

    TQRVPdfEx pdf(psA3tate);
    p.BuildReport(pdf, psA3tate, false);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("栄養摂取状況"));
    ASSERT_EQ(pdf.SubTitleRows(), 1);
    EXPECT_EQ(pdf.SubTitle[0].Value, flags.Title2);
    // The print items come in a fixed order: index 0 is the person's grid, 1 the remarks and 2 the
    // nutrient table.
    ASSERT_EQ(pdf.PrintItemCount(), 3);

    TQPGridEx* person = pdf.Grid(0);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->PrintType, gtDocHead);
    // The person's table spans 2 to 7, and the nutrient table starts at 7, right below it.
    EXPECT_EQ(person->ItemRect().Top, 2);
    EXPECT_EQ(person->ItemRect().Height, 5);
    EXPECT_EQ(person->GetCell(0, 0)->Value, QStringLiteral("氏名：山田 花子"));
    EXPECT_EQ(person->GetCell(2, 1)->Value, QStringLiteral("BMI：20.8"));
    EXPECT_EQ(person->GetCell(3, 1)->Value, QStringLiteral("妊娠：なし"));
    EXPECT_EQ(person->GetCell(0, 0)->FontSize, 13); // A3 portrait

    TQPPrintText* remarks = pdf.TextBox(1);
    ASSERT_NE(remarks, nullptr);
    EXPECT_EQ(remarks->PrintType, gtDocFoot);
    // The remarks are a page footer (gtDocFoot), so they do not take part in the main table's
    // flow.
    EXPECT_EQ(remarks->ItemRect().Top, 80);
    EXPECT_EQ(remarks->Value, QStringLiteral("備考:\r\n減塩を心がけましょう。"));

    TQPGridEx* t = pdf.Grid(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->PrintType, gtDocMain);
    EXPECT_EQ(t->ItemRect().Top, 7); // below the person's table
    // The table fills the space from 7 down to 100.
    EXPECT_EQ(t->ItemRect().Height, 93);
    EXPECT_EQ(t->TitleRows, 2);
    // Columns 0 to 6 hold text and column 7 holds the graph cells read further down.
    EXPECT_EQ(t->GraphCol(), 7);
    EXPECT_EQ(t->GetCell(0, 2)->FontSize, 11);
    EXPECT_EQ(t->GetCell(2, 0)->Value, QStringLiteral("推定平均"));
    EXPECT_EQ(t->GetCell(2, 1)->Value, QStringLiteral("必要量"));
    EXPECT_EQ(t->GetCell(6, 1)->Value, QStringLiteral("上限量"));
    EXPECT_EQ(t->GetCell(7, 1)->Value, QStringLiteral("※１日あたりの50%の食事摂取基準"));
    // Salt has a goal (and no intake: its link is broken); the hidden nutrient is left out.
    const QStringList names{QStringLiteral("ｴﾈﾙｷﾞｰ"), QStringLiteral("たんぱく質"), QStringLiteral("脂質"),
                            QStringLiteral("炭水化物"), QStringLiteral("カルシウム"), QStringLiteral("食塩相当量")};
    // Two title rows plus one row for each of the six shown nutrients.
    ASSERT_EQ(t->RowCount(), 2 + names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(t->GetCell(0, 2 + i)->Value, names[i]);
    // Fat: share of energy with its unit padded to six characters, the goal range.
    EXPECT_EQ(t->GetCell(1, 4)->Value, QStringLiteral("27.0%E    "));
    EXPECT_EQ(t->GetCell(2, 4)->Value, QStringLiteral("-"));
    EXPECT_EQ(t->GetCell(5, 4)->Value, QStringLiteral("20.0 ～ 30.0"));
    // Calcium: its requirement, allowance and upper level; no goal.
    EXPECT_EQ(t->GetCell(2, 6)->Value, QStringLiteral("550"));
    EXPECT_EQ(t->GetCell(3, 6)->Value, QStringLiteral("650"));
    EXPECT_EQ(t->GetCell(4, 6)->Value, QStringLiteral("-"));
    EXPECT_EQ(t->GetCell(5, 6)->Value, QStringLiteral("-"));
    EXPECT_EQ(t->GetCell(6, 6)->Value, QStringLiteral("2500"));
    EXPECT_EQ(t->GetCell(5, 7)->Value, QStringLiteral("6.5 未満"));
    // The energy cell is judged against the requirement as its recommended value.
    const qrvex::TQPISCell* ene = t->GraphCell(7, 2);
    ASSERT_NE(ene, nullptr);
    EXPECT_EQ(ene->PRDA, 2000);
    EXPECT_EQ(ene->PEAR, 0);
    EXPECT_EQ(ene->PIntake, 2000);
    const qrvex::TQPISCell* cal = t->GraphCell(7, 6);
    EXPECT_EQ(cal->PEAR, 550);
    EXPECT_EQ(cal->PRDA, 650);
    EXPECT_EQ(cal->PUL, 2500);
    const qrvex::TQPISCell* fat = t->GraphCell(7, 4);
    // Fat's goal kind 3 maps to a Between value type, with the range taken from DG and GUL.
    EXPECT_EQ(fat->PValType, TValType::Between);
    EXPECT_EQ(fat->PDG, 20);
    EXPECT_EQ(fat->PGUL, 30);
    EXPECT_DOUBLE_EQ(fat->PIntake, 27);

    const QString path = finish(pdf);
    EXPECT_EQ(pageCount(path), 1);
    const QString text = pdfText(path);
    for (const char* s : {"栄養摂取状況", "氏名：山田 花子", "カルシウム", "備考:", "減塩を心がけましょう。"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // The hidden property's name must not reach the printed text.
    EXPECT_FALSE(text.contains(QStringLiteral("隠れ")));
    // The PNG path is printed so the page can be looked at by hand.
    std::printf("reference page: %s\n", qPrintable(render(path, QStringLiteral("reference"))));
}

TEST_F(IntakePrintTest, ReferenceReportWithAFullDayHasAnEmptyNoteAndTheMainTitle)
{
    // Nothing is eaten and IBPercent is left as the fixture sets it, so no percentage note is
    // written.
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    TCalcFlags flags = in.flags();
    flags.MainTitle = QStringLiteral("摂取状況 5月");
    TIBIntakePrint p(*gun, flags, ib, &in.person, IntakeFixture::properties());
    TQRVPdfEx pdf(psA4tate);
    p.BuildReport(pdf, psA4tate, false);
    // A MainTitle that is set replaces the default title.
    EXPECT_EQ(pdf.Title.Value, flags.MainTitle);
    EXPECT_EQ(pdf.Grid(2)->GetCell(7, 1)->Value, QString());
    // On A4 portrait the fonts are smaller than on A3: 11 against 13 for the person's grid, and 9
    // against 11 for the table.
    EXPECT_EQ(pdf.Grid(0)->GetCell(0, 0)->FontSize, 11);
    EXPECT_EQ(pdf.Grid(2)->GetCell(0, 2)->FontSize, 9);
    finish(pdf);
}

TEST_F(IntakePrintTest, ReferenceReportPrintsEveryRowOnFurtherPages)
{
    // Forty nutrients with reference values: more than one A4 page holds.
    std::vector<IBNutritionProperty> props{IntakeFixture::prop("Ene", "Ene", 0, "ｴﾈﾙｷﾞｰ", "0", "kcal", 0)};
    TIBNutrition ib;
    // One reference set per property, in the same order: 2,000 for energy and 100 + i for each
    // added row.
    IntakeFixture::addIB(ib, 2000, 0, 0, 0, 0, 0);
    for (int i = 1; i < 40; ++i) {
        const QByteArray name = QStringLiteral("栄養素%1").arg(i).toUtf8();
        props.push_back(IntakeFixture::prop("N", "Cal", 0, name.constData(), "0", "mg", 0));
        IntakeFixture::addIB(ib, 100 + i, 0, 0, 0, 0, 0);
    }
    const auto gun = in.gun();
    TIBIntakePrint p(*gun, in.flags(), ib, &in.person, props);
    TQRVPdfEx pdf(psA4tate);
    p.BuildReport(pdf, psA4tate, false);
    // Two title rows plus one row for each of the 40 properties, so every row with reference
    // values is kept.
    ASSERT_EQ(pdf.Grid(2)->RowCount(), 2 + 40);
    const QString path = finish(pdf);
    const int pages = pageCount(path);
    EXPECT_GE(pages, 2);
    const QString text = pdfText(path);
    // The name must be followed by a space or a line break, so that "栄養素1" is not found inside
    // "栄養素10" through "栄養素19".
    for (int i = 1; i < 40; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("栄養素%1 ").arg(i)) || text.contains(QStringLiteral("栄養素%1\n").arg(i)))
            << i;
    // The title rows and the person repeat; the remarks come once, at the end.
    EXPECT_TRUE(pdfText(path, 2).contains(QStringLiteral("推定平均")));
    EXPECT_TRUE(pdfText(path, 2).contains(QStringLiteral("氏名：山田 花子")));
    EXPECT_FALSE(pdfText(path, 1).contains(QStringLiteral("備考:")));
    EXPECT_TRUE(pdfText(path, pages).contains(QStringLiteral("備考:")));
    std::printf("reference page 2: %s\n", qPrintable(render(path, QStringLiteral("reference-long"), 2)));
}

TEST_F(IntakePrintTest, TargetReportLayoutReadBack)
{
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TISNutrition is;
    // Energy now has a target of 1,800 and salt has none. Salt's row is still printed, with "0.0".
    const double targets[][2] = {{1800, 0}, {16, 0}, {25, 0}, {60, 0}, {120, 2500}, {0, 0}, {10, 0}};
    for (const auto& t : targets)
        IntakeFixture::addIS(is, t[0], t[1]);
    in.person.IBPercent = 50;
    TISIntakePrint p(*gun, in.flags(), is, &in.person, IntakeFixture::properties());

    TQRVPdfEx pdf(psA3yoko);
    p.BuildReport(pdf, psA3yoko, false);
    EXPECT_EQ(pdf.Title.Value, QStringLiteral("栄養摂取目標到達度"));
    // The order is fixed: person grid, radar, remarks, then the table at index 3.
    ASSERT_EQ(pdf.PrintItemCount(), 4);
    TQPGridEx* person = pdf.Grid(0);
    TQPPrintRader* radar = pdf.Rader(1);
    TQPPrintText* remarks = pdf.TextBox(2);
    TQPGridEx* t = pdf.Grid(3);
    ASSERT_TRUE(person && radar && remarks && t);
    // The radar starts one unit to the right of the 45-wide person grid, and its bottom edge meets
    // the top of the remarks.
    EXPECT_EQ(person->ItemRect().Width, 45);
    EXPECT_EQ(radar->ItemRect().Left, 46);
    EXPECT_EQ(radar->ItemRect().Top + radar->ItemRect().Height, remarks->ItemRect().Top);
    EXPECT_EQ(remarks->ItemRect().Top, 81);
    // The table starts directly below the person grid, not below the radar.
    EXPECT_EQ(t->ItemRect().Top, person->ItemRect().Top + person->ItemRect().Height);
    EXPECT_EQ(t->PrintType, gtDocMain);
    EXPECT_EQ(person->GetCell(0, 0)->FontSize, 13);
    EXPECT_EQ(t->GetCell(0, 2)->FontSize, 13);

    EXPECT_EQ(person->GetCell(2, 1)->Value, QStringLiteral("妊娠：なし"));
    EXPECT_EQ(person->GetCell(0, 2)->Value, QStringLiteral("BMI：20.8"));
    EXPECT_EQ(person->GetCell(0, 2)->MargeCol(), 1);
    // The note is padded with two spaces and spans three columns, so the cell next to it is marked
    // as merged.
    EXPECT_EQ(person->GetCell(2, 2)->Value, QStringLiteral("※１日あたりの50%の摂取目標  "));
    EXPECT_EQ(person->GetCell(2, 2)->MargeCol(), 3);
    EXPECT_TRUE(person->GetCell(3, 2)->Marged());

    // Every shown nutrient, the one without a target too; not the hidden one.
    ASSERT_EQ(t->RowCount(), 2 + 6);
    EXPECT_EQ(t->GetCell(4, 0)->Value, QStringLiteral("耐 容"));
    EXPECT_EQ(t->GetCell(4, 1)->Value, QStringLiteral("上限量"));
    EXPECT_EQ(t->GetCell(0, 6)->Value, QStringLiteral("カルシウム"));
    // The intake is written without decimals, and its unit "mg" is padded to six characters.
    EXPECT_EQ(t->GetCell(1, 6)->Value, QStringLiteral("90mg    "));
    EXPECT_EQ(t->GetCell(2, 6)->Value, QStringLiteral("120"));
    EXPECT_EQ(t->GetCell(3, 6)->Value, QStringLiteral("75.00%"));
    EXPECT_EQ(t->GetCell(4, 6)->Value, QStringLiteral("2500"));
    EXPECT_EQ(t->GetCell(0, 7)->Value, QStringLiteral("食塩相当量"));
    EXPECT_EQ(t->GetCell(2, 7)->Value, QStringLiteral("0.0"));
    // A target of 0 gives an achievement of 0.00% instead of a division.
    EXPECT_EQ(t->GetCell(3, 7)->Value, QStringLiteral("0.00%"));
    EXPECT_EQ(t->GetCell(4, 7)->Value, QStringLiteral("-"));
    // One radar axis per table row, the one without a target at 0.
    ASSERT_EQ(radar->Items().size(), 6u);
    EXPECT_EQ(radar->Items()[4].Name, QStringLiteral("カルシウム"));
    EXPECT_DOUBLE_EQ(radar->Items()[4].Percent, 75);
    EXPECT_EQ(radar->Items()[5].Percent, 0);

    const QString path = finish(pdf);
    EXPECT_EQ(pageCount(path), 1);
    const QString text = pdfText(path);
    for (const char* s : {"栄養摂取目標到達度", "75.00%", "※１日あたりの50%の摂取目標", "備考:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    std::printf("target page: %s\n", qPrintable(render(path, QStringLiteral("target"))));
}

TEST_F(IntakePrintTest, TargetReportWithEveryNutrientHiddenFinishesOnOnePage)
{
    std::vector<IBNutritionProperty> props = IntakeFixture::properties();
    for (IBNutritionProperty& prop : props)
        prop.Visible = false;
    const auto gun = in.gun();
    TISNutrition is;
    // No target values are added and every property is hidden, so the report has no nutrient rows.
    TISIntakePrint p(*gun, in.flags(), is, &in.person, props);
    TQRVPdfEx pdf(psA4yoko);
    p.BuildReport(pdf, psA4yoko, false);
    // With no rows the radar has no axes, yet the four print items still exist, since index 1 is
    // read as the radar.
    EXPECT_TRUE(pdf.Rader(1)->Items().empty());
    // A full day: the note's cell is empty and still spans its two columns.
    EXPECT_EQ(pdf.Grid(0)->GetCell(2, 2)->Value, QString());
    EXPECT_EQ(pdf.Grid(0)->GetCell(2, 2)->MargeCol(), 3);
    const QString path = finish(pdf);
    EXPECT_EQ(pageCount(path), 1);
    std::printf("hidden page: %s\n", qPrintable(render(path, QStringLiteral("hidden"))));
}

TEST_F(IntakePrintTest, PrintMainWritesAndOpensTheReports)
{
    in.eat(intakefx::kMix, 200);
    const auto gun = in.gun();
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    TIBIntakePrint p(*gun, in.flags(), ib, &in.person, IntakeFixture::properties());
    ASSERT_TRUE(p.PrintMain(psA3tate));
    // Waits up to 10,000 ms for the file the viewer is asked to open.
    const QString path = viewer->next(10000);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(qpdfCheck(path));
    // pdfinfo gives the page size in points, and 842 x 1192 is A3 portrait.
    EXPECT_TRUE(QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path})).contains(QStringLiteral("842 x 1192")));

    TISNutrition is;
    IntakeFixture::addIS(is, 1800, 0);
    TISIntakePrint target(*gun, in.flags(), is, &in.person, IntakeFixture::properties());
    ASSERT_TRUE(target.PrintMain(psA3yoko));
    const QString targetPath = viewer->next(10000);
    ASSERT_FALSE(targetPath.isEmpty());
    // The second report is written to its own file and does not overwrite the first.
    EXPECT_NE(targetPath, path);
    EXPECT_TRUE(qpdfCheck(targetPath));
    EXPECT_TRUE(pdfText(targetPath).contains(QStringLiteral("栄養摂取目標到達度")));
}
