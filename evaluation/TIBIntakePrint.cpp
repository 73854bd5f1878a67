/*
 * Builds the intake-against-reference report from a food-group report's totals. Each intake
 * property finds its intake in TGunPrint's SumRec by matching its eqNpCol with a composition field
 * name, energy-share properties become percentages of the energy intake, and the reference values
 * are copied from TIBNutrition at the same index. The constructor fills IBIRec once through
 * MakeData. BuildReport then lays out a person grid, a remarks box and the nutrient table with a
 * graph column. The helpers take the report, properties and grids they use as arguments rather
 * than reading members.
 */
#include "evaluation/TIBIntakePrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TValType.h"
#include "core/person/IBNutritions.h"
#include "core/person/TIBNutrition.h"
#include "evaluation/TGunPrint.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/TQRVPdfEx.h"

namespace {

// Compared with each property's Name to pick the energy rule for the graph cell, so it must match
// that name exactly.
const QString kEnergyName = QStringLiteral("ｴﾈﾙｷﾞｰ");

} // namespace

TIBIntakePrint::TIBIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData)
    : TIBIntakePrint(Gun, Flags, IBVal, PData, LoadedProperties())
{
}

TIBIntakePrint::TIBIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData,
                               std::vector<IBNutritionProperty> properties)
    : TIntakeReport(QStringLiteral("TIBIntakePrint"), Gun, Flags, PData, std::move(properties)), IBValues(&IBVal)
{
    MakeData();
}

std::vector<IBNutritionProperty> TIBIntakePrint::LoadedProperties()
{
    // Copies every non-null entry of the global list; the result is empty when that list is
    // absent.
    std::vector<IBNutritionProperty> out;
    if (IBNutritionPropertys)
        for (int i = 0; i < IBNutritionPropertys->Count(); ++i)
            if (const IBNutritionProperty* p = IBNutritionPropertys->Get(i))
                out.push_back(*p);
    return out;
}

std::vector<double> TIBIntakePrint::Intakes(const TGunPrint& Gun, const std::vector<IBNutritionProperty>& properties,
                                            const QString& who)
{
    std::vector<double> out(properties.size(), 0.0);
    const std::vector<NutritionProperty>& comp = Gun.Properties();
    for (size_t i = 0; i < properties.size(); ++i) {
        const IBNutritionProperty& p = properties[i];
        // The first composition field that matches eqNpCol case-insensitively wins, and its
        // position is also its index in SumRec.
        int at = -1;
        for (size_t k = 0; k < comp.size(); ++k)
            if (comp[k].FieldName.compare(p.eqNpCol, Qt::CaseInsensitive) == 0) {
                at = int(k);
                break;
            }
        if (at < 0 || size_t(at) >= Gun.SumRec.size()) {
            // A link to no composition nutrient: no intake rather than a wrong one.
            KTErr_Write(who + QStringLiteral("-") + p.FieldName + QStringLiteral(": no nutrient ") + p.eqNpCol
                        + QStringLiteral(" ERR!"));
            continue;
        }
        out[i] = Gun.SumRec[size_t(at)];
    }
    // Energy shares: percent of the energy intake (the first property); none without energy.
    const double energy = out.empty() ? 0.0 : out[0];
    // Runs only after every intake is set, because out[0] must be final. With 2000 energy and a
    // property of 60 with ForEnergy 9, the result is 60 * 9 / 2000 * 100 = 27.
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].ForEnergy > 0)
            out[i] = energy > 0 ? out[i] * properties[i].ForEnergy / energy * 100 : 0.0;
    return out;
}

std::vector<TIBIntakeRec> TIBIntakePrint::MakeRows(const TGunPrint& Gun,
                                                   const std::vector<IBNutritionProperty>& properties,
                                                   TIBNutrition* IBVal, const QString& who)
{
    std::vector<TIBIntakeRec> rows;
    // Intakes and reference values are both taken by index i, so the properties and IBVal's
    // entries must be in the same order. With a null IBVal or a missing entry, the reference
    // values keep TIBIntakeRec's defaults.
    const std::vector<double> intakes = Intakes(Gun, properties, who);
    for (size_t i = 0; i < properties.size(); ++i) {
        TIBIntakeRec r;
        // IBP points into properties, so the rows stay valid only while that vector lives;
        // MakeData passes the member m_props.
        r.IBP = &properties[i];
        r.Intake = intakes[i];
        if (const IBNutritions* v = IBVal ? IBVal->Get(int(i)) : nullptr) {
            r.EAR = v->EARValue;
            r.RDA = v->RDAValue;
            r.AI = v->AIValue;
            r.DG = v->DGValue;
            r.GUL = v->GULValue;
            r.UL = v->ULValue;
        }
        rows.push_back(r);
    }
    return rows;
}

void TIBIntakePrint::MakeData()
{
    IBIRec = MakeRows(*GunData, m_props, IBValues, QStringLiteral("TIBIntakePrint.MakeData"));
}

bool TIBIntakePrint::Printed(const TIBIntakeRec& row)
{
    // A row is printed only when it is visible and the sum of its six reference values is above
    // zero.
    return row.IBP && row.IBP->Visible && row.EAR + row.RDA + row.AI + row.DG + row.GUL + row.UL > 0;
}

QString TIBIntakePrint::DGText(const TIBIntakeRec& row)
{
    // If DG and GUL are both zero, the cell shows "-". For a Between type with DG 20, GUL 30 and
    // format "0", the text is "20 ～ 30".
    if (row.DG == 0 && row.GUL == 0)
        return QStringLiteral("-");
    const QString fmt = row.IBP ? row.IBP->Format : QString();
    const QString dg = FormatFloat(fmt, row.DG);
    switch (TValType(row.IBP ? row.IBP->DGType : 0)) {
    case TValType::Under: return dg + QStringLiteral(" 未満");
    case TValType::Over: return dg + QStringLiteral(" 以上");
    case TValType::Between: return dg + QStringLiteral(" ～ ") + FormatFloat(fmt, row.GUL);
    case TValType::below: return dg + QStringLiteral(" 以下");
    case TValType::Equal: break;
    }
    return dg;
}

QString TIBIntakePrint::IntakeText(double intake, const QString& format, const QString& unit)
{
    // Pads the unit to six characters so right-aligned intakes line up: "g" gets five spaces, and
    // units of six or more characters get none.
    return FormatFloat(format, intake) + unit + QString(std::max(0, 6 - int(unit.size())), QLatin1Char(' '));
}

void TIBIntakePrint::SetPersonTable(TQPGridEx& grid, const PData* person, const double (&widths)[4])
{
    grid.SetColCount(4);
    grid.SetRowCount(2);
    for (int c = 0; c < 4; ++c) {
        grid.GetColumn(c)->SetWidthOfSizeRatio(widths[c]);
        grid.GetColumn(c)->SetLLineWrite(false);
    }
    for (int r = 0; r < 2; ++r)
        grid.GetRow(r)->SetTLineWrite(false);
    // Without a person, the grid is still sized and styled but its cells stay empty.
    if (!person)
        return;
    const QString cells[2][4] = {
        {QStringLiteral("氏名：") + person->FileName, person->prtAge, person->prtSex, person->prtActivity},
        {person->prtTall, person->prtWeight, person->prtBMI, person->prtPreg}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            grid.GetCell(c, r)->Value = cells[r][c];
}

void TIBIntakePrint::SetHeader(TQPGridEx& grid, int ibPercent)
{
    // The eighth heading is empty because column 7 holds the graph; row 1 carries the second
    // halves of two headings.
    const char* row0[] = {"栄養素", "摂取量", "推定平均", "推奨量", "目安量", "目標量", "耐容", ""};
    for (int c = 0; c < 8; ++c) {
        const TQPAlign align = (c == 1 || c == 7) ? alRight : alCenter;
        for (int r = 0; r < 2; ++r)
            grid.GetCell(c, r)->Align = align;
        grid.GetCell(c, 0)->Value = QString::fromUtf8(row0[c]);
    }
    // The intake heading is centred, although the data cells below it are right-aligned.
    grid.GetCell(1, 0)->Align = alCenter;
    grid.GetCell(2, 1)->Value = QStringLiteral("必要量");
    grid.GetCell(6, 1)->Value = QStringLiteral("上限量");
    // At 100 percent the reference is a full day's and no note is needed.
    if (ibPercent < 100)
        grid.GetCell(7, 1)->Value =
            QStringLiteral("※１日あたりの") + QString::number(ibPercent) + QStringLiteral("%の食事摂取基準");
    grid.GetRow(0)->SetBLineWrite(false);
    grid.GetRow(1)->SetTLineWrite(false);
    grid.GetRow(1)->SetBLineWrite(true);
}

int TIBIntakePrint::SetNutrientTable(TQPGridEx& grid, const std::vector<TIBIntakeRec>& rows, int ibPercent,
                                     int maxRows)
{
    // A negative maxRows means no limit; otherwise only the first maxRows printable rows are kept.
    std::vector<const TIBIntakeRec*> printed;
    for (const TIBIntakeRec& r : rows)
        if (Printed(r) && (maxRows < 0 || int(printed.size()) < maxRows))
            printed.push_back(&r);

    grid.SetColCount(8);
    grid.SetRowCount(2);
    grid.TitleRows = 2;
    grid.SetRowCount(2 + int(printed.size()));
    // Column 7 draws the graphs; rows whose graph cell is null keep their text cells and skip the
    // graph values.
    grid.SetGraphCol(7);
    SetTableColumns(grid, {18, 10, 7.6, 7.6, 7.6, 11, 7.6, 30});
    SetHeader(grid, ibPercent);

    for (size_t i = 0; i < printed.size(); ++i) {
        const TIBIntakeRec& d = *printed[i];
        const int r = 2 + int(i);
        SetDataRow(grid, r);
        const QString& fmt = d.IBP->Format;
        // A reference of zero or less prints as "-".
        const auto orDash = [&](double v) { return v > 0 ? FormatFloat(fmt, v) : QStringLiteral("-"); };
        grid.GetCell(0, r)->Value = d.IBP->Name;
        grid.GetCell(1, r)->Value = IntakeText(d.Intake, fmt, d.IBP->PTanni);
        grid.GetCell(2, r)->Value = orDash(d.EAR);
        grid.GetCell(3, r)->Value = orDash(d.RDA);
        grid.GetCell(4, r)->Value = orDash(d.AI);
        grid.GetCell(5, r)->Value = DGText(d);
        grid.GetCell(6, r)->Value = orDash(d.UL);
        qrvex::TQPISCell* cell = grid.GraphCell(7, r);
        if (!cell)
            continue;
        cell->PValType = TValType(d.IBP->DGType);
        cell->PIntake = d.Intake;
        if (d.IBP->Name == kEnergyName) {
            // Energy is judged against the requirement alone.
            cell->PRDA = d.EAR;
        } else {
            cell->PEAR = d.EAR;
            cell->PRDA = d.RDA;
            cell->PAI = d.AI;
            cell->PDG = d.DG;
            cell->PGUL = d.GUL;
            cell->PUL = d.UL;
        }
    }
    return int(printed.size());
}

// The caller chooses the sizes for A3 landscape, and BuildReport passes {10, 10}. A size outside
// the listed cases falls back to the A4 sizes.
TIBIntakePrint::FontSizes TIBIntakePrint::FontSizesOf(TQPPageSize size, FontSizes a3Landscape)
{
    switch (size) {
    case psA4tate:
    case psA4yoko: return {11, 9};
    case psA3tate: return {13, 11};
    case psA3yoko: return a3Landscape;
    case psB4tate:
    case psB4yoko: return {13, 13};
    }
    return {11, 9};
}

void TIBIntakePrint::SetTitles(TQRVPdfEx& pdf, const TCalcFlags& Flags, const QString& defaultTitle, bool printDate)
{
    pdf.PrintDate = printDate;
    pdf.Title.Value = Flags.MainTitle.isEmpty() ? defaultTitle : Flags.MainTitle;
    pdf.SetSubTitleRows(1);
    pdf.SubTitle[0].Value = Flags.Title2;
}

void TIBIntakePrint::AddRemarks(TQRVPdfEx& pdf, TPrintItemType type, int top, int left, int width, int height,
                                const PData* person)
{
    TQPPrintText* remarks = pdf.TextBox(pdf.AddTextBox());
    remarks->PrintType = type;
    remarks->SetPrintItemRect(top, left, width, height);
    remarks->SetDefaultFontSize(13);
    // The person's memo follows the "備考:" line; without a person, only that line is shown.
    remarks->Value = QStringLiteral("備考:\r\n") + (person ? person->memo : QString());
}

void TIBIntakePrint::SetTableColumns(TQPGridEx& grid, const std::vector<double>& widths)
{
    for (int c = 0; c < int(widths.size()); ++c) {
        grid.GetColumn(c)->SetWidthOfSizeRatio(widths[size_t(c)]);
        grid.GetColumn(c)->SetAlign(c == 0 ? alLeft : alRight);
        // Only the first column draws a left line, while every column draws a right line, so
        // interior borders are not doubled.
        grid.GetColumn(c)->SetLLineWrite(c == 0);
        grid.GetColumn(c)->SetRLineWrite(true);
    }
}

void TIBIntakePrint::SetDataRow(TQPGridEx& grid, int r)
{
    // Data rows have a fixed height and only a bottom line, which meets the header's bottom line
    // without doubling.
    grid.GetRow(r)->SetHeight(30);
    grid.GetRow(r)->SetTLineWrite(false);
    grid.GetRow(r)->SetBLineWrite(true);
}

void TIBIntakePrint::BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const
{
    const FontSizes fs = FontSizesOf(Size, {10, 10});
    SetTitles(pdf, CFlag, QStringLiteral("栄養摂取状況"), printDate);

    TQPGridEx* person = pdf.Grid(pdf.AddGrid());
    // The person grid fills the band from 2 % to 7 % at the head of the document, and the remarks
    // take the last 20 % as the document's foot.
    person->PrintType = gtDocHead;
    person->SetPrintItemRect(2, 0, 100, 5);
    person->SetDefaultFontSize(fs.person);
    SetPersonTable(*person, FPData, {25, 25, 25, 25});

    AddRemarks(pdf, gtDocFoot, 80, 0, 100, 20, FPData);

    TQPGridEx* table = pdf.Grid(pdf.AddGrid());
    table->PrintType = gtDocMain;
    // Below the person's table (2 % + 5 %): from 6 % its second row would run
    // into the title rows on the smaller pages.
    table->SetPrintItemRect(7, 0, 100, 93);
    table->SetDefaultFontSize(fs.table);
    // Every printed row, on further pages when needed.
    SetNutrientTable(*table, IBIRec, FPData ? FPData->DayShare() : 100, -1);
}
