/*
 * Builds the target achievement report. MakeData turns the food-group totals into per-day intakes
 * through the reference-intake report's shared helpers, then sets each nutrient's target, upper
 * limit and achievement from the person's target list by position. BuildReport lays out one page
 * from those rows: the person's table top left, the nutrient table below it, and on the right a
 * radar of the achievement percentages above the remarks box. The rows point into the base class's
 * property copy, and the base's deleted copy operations keep a copy from sharing those pointers.
 */
#include "evaluation/TISIntakePrint.h"

#include "core/format/FormatFloat.h"
#include "core/person/ISNutritions.h"
#include "core/person/TISNutrition.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TIBIntakePrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintRader.h"
#include "pdf/layout/TQRVPdfEx.h"

TISIntakePrint::TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData)
    : TISIntakePrint(Gun, Flags, ISVal, PData, TIBIntakePrint::LoadedProperties())
{
}

// The properties are moved into the base before MakeData runs, so each row's IBP points into
// m_props; resizing m_props afterwards would leave those pointers dangling.
TISIntakePrint::TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData,
                               std::vector<IBNutritionProperty> properties)
    : TIntakeReport(QStringLiteral("TISIntakePrint"), Gun, Flags, PData, std::move(properties)), ISValues(&ISVal)
{
    MakeData();
}

void TISIntakePrint::MakeData()
{
    ISIRec.clear();
    // One intake per property in property order, with energy shares already in percent of energy,
    // so index i matches m_props[i].
    const std::vector<double> intakes =
        TIBIntakePrint::Intakes(*GunData, m_props, QStringLiteral("TISIntakePrint.MakeData"));
    for (size_t i = 0; i < m_props.size(); ++i) {
        TISIntakeRec r;
        r.IBP = &m_props[i];
        r.Intake = intakes[i];
        // Targets are matched by position: the i-th entry of the person's list belongs to the i-th
        // property. Without a target list, or without an entry, the target and the upper limit
        // stay 0.
        if (const ISNutritions* v = ISValues ? ISValues->Get(int(i)) : nullptr) {
            r.ISVal = v->ISValue;
            r.ULVal = v->ULValue;
        }
        // Only a positive target gives an achievement, so a missing target leaves 0 and never
        // divides by zero; an intake of 60 against a target of 80 gives 75.
        if (r.ISVal > 0)
            r.Parcent = r.Intake * 100 / r.ISVal;
        ISIRec.push_back(r);
    }
}

void TISIntakePrint::BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const
{
    const TIBIntakePrint::FontSizes fs = TIBIntakePrint::FontSizesOf(Size, {13, 13});
    TIBIntakePrint::SetTitles(pdf, CFlag, QStringLiteral("栄養摂取目標到達度"), printDate);

    // Only visibility filters here, not reference values; the radar and the table both take this
    // list, so they show the same nutrients in the same order.
    std::vector<const TISIntakeRec*> printed;
    for (const TISIntakeRec& r : ISIRec)
        if (r.IBP && r.IBP->Visible)
            printed.push_back(&r);

    // The person: three rows, the BMI and the share note spanning two columns each.
    TQPGridEx* person = pdf.Grid(pdf.AddGrid());
    person->PrintType = gtDocHead;
    // Places are top, left, width and height in per cent, as for the remarks box: this grid runs
    // from 1 to 12 % down the left 45 %.
    person->SetPrintItemRect(1, 0, 45, 11);
    person->SetDefaultFontSize(fs.person);
    person->SetColCount(4);
    person->SetRowCount(3);
    for (int c = 0; c < 4; ++c) {
        person->GetColumn(c)->SetWidthOfSizeRatio(25);
        person->GetColumn(c)->SetLLineWrite(false);
    }
    for (int r = 0; r < 3; ++r)
        person->GetRow(r)->SetTLineWrite(false);
    if (FPData) {
        const QString cells[2][4] = {
            {QStringLiteral("氏名：") + FPData->FileName, FPData->prtAge, FPData->prtSex, FPData->prtActivity},
            {FPData->prtTall, FPData->prtWeight, FPData->prtPreg, QString()}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                person->GetCell(c, r)->Value = cells[r][c];
        person->GetCell(0, 2)->Value = FPData->prtBMI;
        // Below a full day the note names the share; a share of 80 gives ※１日あたりの80%の摂取目標.
        if (FPData->DayShare() < 100)
            person->GetCell(2, 2)->Value = QStringLiteral("※１日あたりの") + QString::number(FPData->DayShare())
                                          + QStringLiteral("%の摂取目標  ");
    }
    person->GetCell(0, 2)->SetMarge(1, 2);
    person->GetCell(2, 2)->SetMarge(3, 2);
    person->GetCell(2, 2)->Align = alRight;

    TQPPrintRader* radar = pdf.Rader(pdf.AddRader());
    radar->PrintType = gtDocHead;
    // Ends where the remarks begin (81 %), not 1 % inside them.
    radar->SetPrintItemRect(2, 46, 54, 79);
    radar->SetDefaultFontSize(11);
    for (const TISIntakeRec* r : printed)
        radar->AddItem(r->IBP->Name, r->Parcent, true);

    TIBIntakePrint::AddRemarks(pdf, gtDocHead, 81, 46, 54, 19, FPData);

    TQPGridEx* table = pdf.Grid(pdf.AddGrid());
    table->PrintType = gtDocMain;
    // Below the person's three rows (1 % + 11 %): from 10 % the last one runs
    // into the title rows on the smaller pages.
    table->SetPrintItemRect(12, 0, 45, 88);
    table->SetDefaultFontSize(fs.table);
    table->SetColCount(5);
    // Two title rows, then one row per printed nutrient.
    table->SetRowCount(2 + int(printed.size()));
    table->TitleRows = 2;
    TIBIntakePrint::SetTableColumns(*table, {35, 18, 15, 15, 15});
    const char* row0[] = {"栄養素", "摂取量", "摂取目標", "到達度", "耐 容"};
    for (int c = 0; c < 5; ++c) {
        const TQPAlign align = c == 1 ? alRight : alCenter;
        table->GetCell(c, 0)->Align = align;
        table->GetCell(c, 1)->Align = align;
        table->GetCell(c, 0)->Value = QString::fromUtf8(row0[c]);
    }
    // The intake column's first title row is centred, while its second title row keeps the right
    // alignment set above.
    table->GetCell(1, 0)->Align = alCenter;
    table->GetCell(3, 0)->Align = alCenter;
    table->GetCell(4, 1)->Value = QStringLiteral("上限量");
    table->GetRow(0)->SetBLineWrite(false);
    table->GetRow(1)->SetTLineWrite(false);
    table->GetRow(1)->SetBLineWrite(true);
    for (size_t i = 0; i < printed.size(); ++i) {
        const TISIntakeRec& d = *printed[i];
        const int r = 2 + int(i);
        const QString& fmt = d.IBP->Format;
        TIBIntakePrint::SetDataRow(*table, r);
        table->GetCell(0, r)->Value = d.IBP->Name;
        table->GetCell(1, r)->Value = TIBIntakePrint::IntakeText(d.Intake, fmt, d.IBP->PTanni);
        table->GetCell(2, r)->Value = FormatFloat(fmt, d.ISVal);
        // The achievement always has two decimals; 75 prints as 75.00%.
        table->GetCell(3, r)->Value = FormatFloat(QStringLiteral("0.00"), d.Parcent) + QStringLiteral("%");
        // A dash stands for no upper limit, that is a value of 0 or less.
        table->GetCell(4, r)->Value = d.ULVal > 0 ? FormatFloat(fmt, d.ULVal) : QStringLiteral("-");
    }
}
