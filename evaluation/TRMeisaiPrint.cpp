/*
 * Prints the dish listing: the ingredient rows of one serving, each with its net weight and shown
 * nutrients, and a total row. GetData reads the rows into RecData and totals them into RySum.
 * BuildReport then lays the title band, one row per record and the total row onto one grid.
 * PrintMain runs these two steps in that order, then prints the document and opens the PDF. Print
 * wraps the whole run on the program's source and logs any exception it catches.
 */
#include "evaluation/TRMeisaiPrint.h"

#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TMeisaiPrint.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <functional>

namespace {

// Used as the bottom line colour between ingredient rows. The last ingredient row and the total
// row use colour 0 instead.
constexpr TColor kLightGrey = 190 | (190 << 8) | (190 << 16);
constexpr int kTitleRows = TMeisaiPrint::kTitleRows;

} // namespace

TRMeisaiPrint::TRMeisaiPrint()
    : TRMeisaiPrint(zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties())
{
}

TRMeisaiPrint::TRMeisaiPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties)
    : m_source(std::move(source)), m_props(std::move(properties))
{
    // Sized here as well as in GetData, so RySum already holds one slot per property plus the
    // weight slot before any read.
    RySum.assign(m_props.size() + 1, 0.0);
}

bool TRMeisaiPrint::Print(const TCalcFlags& Flags)
{
    try {
        // Each call builds a fresh listing on the program's source and loaded properties, so no
        // rows or totals carry over from an earlier print.
        TRMeisaiPrint listing;
        return listing.PrintMain(Flags);
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TRMeisaiPrint.Print-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}

bool TRMeisaiPrint::ReadRows(const zz::calc::ReportSource& source, const std::vector<NutritionProperty>& properties,
                             std::vector<DataRec>& out)
{
    zz::db::RowSet rows;
    // ReadRowSet writes its own log line on failure, so this branch only returns.
    if (!TMeisaiPrint::ReadRowSet(source, QStringLiteral("TRMeisaiPrint"), zz::calc::openRyMeisai,
                                  QStringLiteral("TRMeisaiPrint.GetData-ADOQuery.Open ERR!"), rows))
        return false;

    QStringList fields;
    // The field list follows the property order, so the position of each value in Nutrition
    // matches its index in properties.
    for (const NutritionProperty& p : properties)
        fields << p.FieldName;
    try {
        zz::calc::appendRyMeisai(rows, fields, out);
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TRMeisaiPrint.GetData-ADOQuery.Read ERR!"));
        return false;
    }
    return true;
}

bool TRMeisaiPrint::GetData()
{
    RecData.clear();
    const bool ok = ReadRows(m_source, m_props, RecData);
    // Counts whatever was appended, even after a failed read, so RecCount always equals
    // RecData.size().
    RecCount = qint32(RecData.size());

    const size_t n = m_props.size();
    RySum.assign(n + 1, 0.0);
    std::vector<zz::calc::Rounder> rounders;
    // One rounder per property, built from its display format and indexed like m_props.
    for (const NutritionProperty& p : m_props)
        rounders.emplace_back(p.Format);
    for (const DataRec& d : RecData) {
        // A row with fewer nutrient values than properties adds nothing for the missing ones, and
        // extra values are ignored.
        for (size_t p = 0; p < n && p < d.Nutrition.size(); ++p)
            RySum[p] += rounders[p](d.Nutrition[p]);
        RySum[n] += d.syoumi;
    }
    return ok;
}

QString TRMeisaiPrint::Title(const TCalcFlags& Flags)
{
    return Flags.MainTitle.isEmpty() ? QStringLiteral("料理明細表") : Flags.MainTitle;
}

void TRMeisaiPrint::BuildReport(TQRVPdf& pdf, const TCalcFlags& Flags, bool printDate) const
{
    const TQPPageSize size = TMeisaiPrint::PageSizeOf(Flags);
    pdf.PrintDate = printDate;
    pdf.Title.Value = Title(Flags);
    pdf.SetSubTitleRows(3);
    pdf.SubTitle[0].Value = Flags.Title1;

    const std::vector<int> visible = TMeisaiPrint::VisibleColumns(m_props);
    TQPGrid& g = *pdf.Grid();
    // The grid has two columns beyond the visible properties. Column 0 holds the food name and
    // SetValues fills the rest.
    const int cols = 2 + int(visible.size());
    const int first = kTitleRows;
    // The rows are the title band, then one row per record, then the total. With four title rows
    // and three records, the total sits at row 7 and the table has 8 rows.
    const int totalRow = first + int(RecData.size());
    TMeisaiPrint::StartTable(g, cols, totalRow + 1, size);
    g.GetColumn(cols - 1)->SetRLineWrite(true);

    auto cell = [&](int c, int r) -> TQPCell& { return *g.GetCell(c, r); };

    // Title rows: one band of four lines closed by the bottom line of the last.
    cell(0, 0).Value = QStringLiteral("材料名");
    TMeisaiPrint::SetValueTitles(g, m_props, visible);
    for (int r = 0; r < kTitleRows; ++r)
        for (int c = 1; c < cols; ++c)
            cell(c, r).Align = alCenter;
    // The title rows after the first draw no top line, so the band reads as one block.
    for (int r = 1; r < kTitleRows; ++r)
        g.GetRow(r)->SetTLineWrite(false);
    g.GetRow(kTitleRows - 1)->SetBLineWrite(true);

    auto values = [&](int r, double weight, const std::function<double(size_t)>& nutrient) {
        TMeisaiPrint::SetValues(g, r, weight, m_props, visible, nutrient);
    };

    for (size_t i = 0; i < RecData.size(); ++i) {
        const DataRec& d = RecData[i];
        const int r = first + int(i);
        TQPRow* row = g.GetRow(r);
        row->SetAlign(alRight);
        row->SetTLineWrite(false);
        row->SetBLineWrite(true);
        // The last ingredient row closes in black, which separates it from the total row.
        row->SetBLineColor(i + 1 == RecData.size() ? 0 : kLightGrey);
        cell(0, r).Value = d.Z_Name;
        cell(0, r).Align = alLeft;
        // A missing nutrient prints as 0 rather than reading past the row's values.
        values(r, d.syoumi, [&](size_t p) { return p < d.Nutrition.size() ? d.Nutrition[p] : 0.0; });
    }

    TQPRow* total = g.GetRow(totalRow);
    total->SetAlign(alRight);
    total->SetTLineWrite(false); // the row above ends with a line
    total->SetFill(true);
    total->SetBLineWrite(true);
    total->SetBLineColor(0);
    cell(0, totalRow).Value = QStringLiteral("合計");
    const size_t n = m_props.size();
    // The weight slot is RySum[n] and the nutrient totals are RySum[0..n-1]. Both are guarded so a
    // short RySum prints zeros.
    values(totalRow, RySum.size() > n ? RySum[n] : 0.0, [&](size_t p) { return p < RySum.size() ? RySum[p] : 0.0; });
}

bool TRMeisaiPrint::PrintMain(const TCalcFlags& Flags)
{
    // The result of GetData is not checked. After a logged read failure, the rows read before it
    // are still printed.
    GetData();
    try {
        TQRVPdf pdf(TMeisaiPrint::PageSizeOf(Flags));
        BuildReport(pdf, Flags, zz::UserSettings::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TRMeisaiPrint.PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
