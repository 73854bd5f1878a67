/*
 * Lays out and prints the assessment sheet. The constructor builds the reference-intake rows once,
 * from the group report and the property list. BuildReport places the person table, food-group
 * table, balance chart, nutrient table, remarks and ratio table on one document, each at a fixed
 * rectangle. It reads the ratio texts from the public fields, which must be set before it runs.
 * PrintMain creates the document, builds, prints and shows it, and turns any exception into one
 * log line.
 */
#include "evaluation/TAssessmentPrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/person/TIBNutrition.h"
#include "evaluation/NutrientRatios.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TGunPrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintPFC.h"
#include "pdf/layout/TQRVPdfEx.h"

namespace {

constexpr TColor kMinorLineColor = 0xBEBEBE;

// Every food-group line under its major group's heading, and the total.
void setFoodGroupTable(TQPGridEx& g, const TGunPrint& gun)
{
    const std::vector<GunDataRec>& lines = gun.GunData;
    // A heading row comes before each run of lines with the same Dai_CD, so lines with Dai_CD 1,
    // 1, 2, 1 give three headings.
    int headings = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].Dai_CD != lines[i - 1].Dai_CD)
            ++headings;

    g.SetColCount(2);
    // Two title rows, one row per heading and per line, and the total row: three headings over
    // four lines give 2+3+4+1 = 10 rows.
    g.SetRowCount(2 + headings + int(lines.size()) + 1);
    g.TitleRows = 2;
    g.TitleCols = 1;
    g.GetColumn(0)->SetWidthOfSizeRatio(70);
    g.GetColumn(1)->SetWidthOfSizeRatio(25);
    g.GetColumn(0)->SetLLineWrite(true);
    g.GetColumn(1)->SetLLineWrite(true);
    g.GetColumn(1)->SetRLineWrite(true);

    g.GetCell(0, 0)->Value = QStringLiteral("食品群別摂取量");
    g.GetCell(1, 0)->Value = QStringLiteral("摂取量");
    g.GetCell(1, 1)->Value = QStringLiteral("(g)");
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            g.GetCell(c, r)->Align = alCenter;
    g.GetRow(0)->SetBLineWrite(false);
    g.GetRow(1)->SetTLineWrite(false);
    g.GetRow(1)->SetBLineWrite(true);

    int r = 2;
    // Tracks whether the row above draws its bottom line; a row draws its top line only when the
    // row above does not, so no edge is drawn twice.
    bool aboveHasBottom = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GunDataRec& line = lines[i];
        if (i == 0 || line.Dai_CD != lines[i - 1].Dai_CD) {
            g.GetRow(r)->SetAlign(alLeft);
            g.GetRow(r)->SetTLineWrite(aboveHasBottom ? false : true);
            g.GetRow(r)->SetBLineWrite(false);
            g.GetCell(0, r)->Value = line.Dai_Name;
            // The heading's value cell draws no left line, leaving the major-group name
            // unseparated from the empty value column.
            g.GetCell(1, r)->LeftLine.Write = false;
            aboveHasBottom = false;
            ++r;
        }
        g.GetRow(r)->SetAlign(alRight);
        g.GetRow(r)->SetTLineWrite(!aboveHasBottom);
        g.GetRow(r)->SetBLineWrite(true);
        // Each line row ends in a light grey line; the last one is turned black after the loop.
        g.GetRow(r)->SetBLineColor(kMinorLineColor);
        g.GetCell(0, r)->Value = line.Syou_Name;
        g.GetCell(0, r)->Align = alLeft;
        g.GetCell(0, r)->Indent = 1;
        g.GetCell(1, r)->Value = FormatFloat(QStringLiteral("0.00"), line.Syoumi);
        aboveHasBottom = true;
        ++r;
    }
    // Only when at least one line was written (r > 2) is the last row's bottom line turned black,
    // closing the groups off from the total.
    if (r > 2) {
        g.GetRow(r - 1)->SetBLineWrite(true);
        g.GetRow(r - 1)->SetBLineColor(0);
    }
    g.GetRow(r)->SetAlign(alRight);
    g.GetRow(r)->SetFill(true);
    g.GetRow(r)->SetTLineWrite(false);
    g.GetRow(r)->SetBLineWrite(true);
    g.GetRow(r)->SetBLineColor(0);
    g.GetCell(0, r)->Value = QStringLiteral("合計");
    g.GetCell(0, r)->Indent = 0;
    // The total weight is the last element of SumRec, or 0 when it is empty.
    g.GetCell(1, r)->Value = FormatFloat(QStringLiteral("0.00"), gun.SumRec.empty() ? 0.0 : gun.SumRec.back());
}

} // namespace

TAssessmentPrint::TAssessmentPrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData)
    : TAssessmentPrint(Gun, Flags, IBVal, PData, TIBIntakePrint::LoadedProperties())
{
}

TAssessmentPrint::TAssessmentPrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData,
                                   std::vector<IBNutritionProperty> properties)
    : GunData(&Gun), CFlag(Flags), IBValues(&IBVal), FPData(PData), m_props(std::move(properties))
{
    // m_props is already initialised when the body runs, so the rows are built on the given list;
    // BuildReport only reads IBIRec.
    IBIRec = TIBIntakePrint::MakeRows(Gun, m_props, &IBVal, QStringLiteral("TAssessmentPrint.MakeData"));
}

void TAssessmentPrint::BuildReport(TQRVPdfEx& pdf, bool printDate) const
{
    pdf.PrintDate = printDate;
    // An empty MainTitle falls back to the fixed sheet title.
    pdf.Title.Value = CFlag.MainTitle.isEmpty() ? QStringLiteral("栄養摂取状況") : CFlag.MainTitle;
    pdf.SetSubTitleRows(1);
    pdf.SubTitle[0].Value = CFlag.Title2;

    TQPGridEx* person = pdf.Grid(pdf.AddGrid());
    person->PrintType = gtDocHead;
    person->SetPrintItemRect(2, 20, 80, 8);
    person->SetDefaultFontSize(10);
    TIBIntakePrint::SetPersonTable(*person, FPData, {25, 20, 25, 30});

    TQPGridEx* groups = pdf.Grid(pdf.AddGrid());
    groups->PrintType = gtDocHead;
    groups->SetPrintItemRect(5, 0, 20, 99);
    groups->SetDefoltFont(fiGothic, 9.5);
    groups->SetDefaultFontSize(10.2);
    setFoodGroupTable(*groups, *GunData);

    // The balance chart sits between the ratio table (20-40 %) and the remarks
    // (65-100 %): a chart at 41 % wider than 24 % would run under the remarks.
    const TPFCRate pfcRate = zz::calc::pfcBalance(IBIRec);
    TQPPrintPFC* pfc = pdf.PFC(pdf.AddPFC());
    pfc->PrintType = gtDocHead;
    pfc->SetPrintItemRect(78, 41, 23, 22);
    pfc->SetP(pfcRate.ProRate, pfcRate.ProRecom);
    pfc->SetF(pfcRate.LipRate, pfcRate.LipRecom);
    pfc->SetC(pfcRate.CarRate, pfcRate.CarRecom);

    TQPGridEx* table = pdf.Grid(pdf.AddGrid());
    table->PrintType = gtDocMain;
    table->SetPrintItemRect(8, 20, 80, 70);
    table->SetDefaultFontSize(10);
    // Without person data the day share passed is 100.
    TIBIntakePrint::SetNutrientTable(*table, IBIRec, FPData ? FPData->DayShare() : 100, kMaxNutrientRows);

    TIBIntakePrint::AddRemarks(pdf, gtDocHead, 78, 65, 35, 22, FPData);

    TQPGridEx* ratios = pdf.Grid(pdf.AddGrid());
    ratios->PrintType = gtDocHead;
    ratios->SetPrintItemRect(78, 20, 20, 22);
    ratios->SetDefaultFontSize(9);
    ratios->SetColCount(2);
    ratios->SetRowCount(6);
    ratios->GetColumn(0)->SetWidthOfSizeRatio(80);
    ratios->GetColumn(1)->SetWidthOfSizeRatio(19);
    ratios->GetColumn(1)->SetRLineWrite(true);
    for (int c = 0; c < 2; ++c)
        ratios->GetColumn(c)->SetAlign(alCenter);
    const QString labels[6] = {QStringLiteral("タンパク質エネルギー比(P)"), QStringLiteral("脂質エネルギー比      (F)"),
                               QStringLiteral("炭水化物エネルギー比  (C)"), QStringLiteral("穀類エネルギー比  (50%)"),
                               QStringLiteral("動物性タンパク質比(50%)"),
                               QStringLiteral("飽和:一価不飽和:多価不飽和(3:4:3)")};
    // The last three values are whatever the caller stored in KokuEne, DouTan and SMP; if they are
    // left unset, they print blank.
    const QString values[6] = {zz::calc::rateText(pfcRate.ProRate), zz::calc::rateText(pfcRate.LipRate),
                               zz::calc::rateText(pfcRate.CarRate), KokuEne, DouTan, SMP};
    for (int r = 0; r < 6; ++r) {
        ratios->GetRow(r)->SetHeight(26);
        ratios->GetCell(0, r)->Value = labels[r];
        ratios->GetCell(1, r)->Value = values[r];
    }
    // Only the last row draws a bottom line, closing the table.
    ratios->GetRow(5)->SetBLineWrite(true);
}

bool TAssessmentPrint::PrintMain(TQPPageSize)
{
    try {
        TQRVPdfEx pdf(psA3yoko);
        BuildReport(pdf, zz::calc::ReportSource::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        // Any failure while building, printing or showing writes one log line with the exception
        // text and returns false instead of throwing.
        KTErr_Write(QStringLiteral("TAssessmentPrint.PrintMain-") + QString::fromUtf8(e.what())
                    + QStringLiteral(" ERR!"));
        return false;
    }
}
