/*
 * Builds a dish's per-serving nutrient list. GetData reads the ingredient rows through the report
 * source and fills RySum with each nutrient summed after rounding to its display format, plus the
 * raw net weight. BuildReport lays those totals on one grid of two five-column blocks, the left
 * block taking the first blockRows nutrients and the right the rest. PrintMain runs GetData first
 * and stops on any failure, so the list never shows a partial read; otherwise it builds the PDF
 * for the clamped page size, prints it and opens it.
 */
#include "evaluation/TREiyouPrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/ReportSource.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQRVPdfEx.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>
#include <memory>

using qrvex::TQPCell;

namespace {

// Columns 0–4 form the left block and 6–10 the right block; column 5 is an empty gap between them.
constexpr int kCols = 11;
constexpr int kBlockRows = 30;  // nutrients per block
constexpr int kRightBlock = 6;  // first column of the right block
constexpr double kFontSize = 12;

} // namespace

TREiyouPrint::TREiyouPrint()
    : TREiyouPrint(zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties())
{
}

TREiyouPrint::TREiyouPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties)
    : m_source(std::move(source)), m_props(std::move(properties))
{
    // One slot per property plus a last slot for the net weight, so RySum.back() is the weight
    // even before GetData has run.
    RySum.assign(m_props.size() + 1, 0.0);
}

TREiyouPrint::~TREiyouPrint() = default;

QString TREiyouPrint::Title(const TCalcFlags& Flags)
{
    return Flags.MainTitle.isEmpty() ? QStringLiteral("栄養価一覧表") : Flags.MainTitle;
}

bool TREiyouPrint::PerGrams(double total, double totalWeight, double parGram, double& out)
{
    // Written as a negated comparison so zero, negative and NaN weights all give no amount.
    // Example: total 12, weight 240 g, parGram 100 gives 100 / 240 × 12 = 5.
    if (!(totalWeight > 0))
        return false;
    out = parGram / totalWeight * total;
    return true;
}

bool TREiyouPrint::GetData()
{
    RecData.clear();
    // Reset so that a repeated call does not add onto the previous totals.
    RySum.assign(m_props.size() + 1, 0.0);
    QStringList fields;
    for (const NutritionProperty& p : m_props)
        fields << p.FieldName;

    bool ok = true;
    std::shared_ptr<zz::db::Connection> c;
    try {
        c = m_source.open();
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TRMeisaiPrint.GetData-ADOConnection ERR!"));
        ok = false;
    }
    // When no connection opens, RecData stays empty and every total below stays zero.
    if (c) {
        zz::db::RowSet rows;
        bool opened = false;
        try {
            rows = zz::calc::openRyMeisai(*c);
            opened = true;
        } catch (const std::exception& e) {
            KTErr_Write(QStringLiteral("TRMeisaiPrint.GetData-ADOQuery.Open ERR!"));
            KTErr_Write(QStringLiteral("Massage:") + QString::fromUtf8(e.what()));
            ok = false;
        }
        // Rows appended before a read failure stay in RecData and are still summed below.
        if (opened) {
            try {
                zz::calc::appendRyMeisai(rows, fields, RecData);
            } catch (const std::exception&) {
                KTErr_Write(QStringLiteral("TRMeisaiPrint.GetData-ADOQuery.Read ERR!"));
                ok = false;
            }
        }
    }
    RecCount = qint32(RecData.size());

    // The serving's totals: nutrients as shown (each row rounded to its format), the net
    // weight as it is.
    std::vector<zz::calc::Rounder> rounders;
    for (const NutritionProperty& p : m_props)
        rounders.emplace_back(p.Format);
    for (const zz::calc::DataRec& rec : RecData) {
        // Bounded by both sizes, so a row holding fewer values than there are properties leaves
        // the missing nutrients unsummed.
        for (size_t p = 0; p < m_props.size() && p < rec.Nutrition.size(); ++p)
            RySum[p] += rounders[p](rec.Nutrition[p]);
        RySum.back() += rec.syoumi;
    }
    return ok;
}

void TREiyouPrint::BuildReport(TQRVPdfEx& pdf, const TCalcFlags& Flags, double parGram, bool printDate) const
{
    pdf.PrintDate = printDate;
    pdf.Title.Value = Title(Flags);
    pdf.SetSubTitleRows(3);
    pdf.SubTitle[0].Value = Flags.Title1;
    pdf.SubTitle[1].Value.clear();
    pdf.SubTitle[2].Value.clear();

    const int count = int(m_props.size());
    // More than two blocks' worth of nutrients lengthen both blocks (the table then
    // continues on the next page).
    const int blockRows = std::max(kBlockRows, (count + 1) / 2);
    // blockRows is at least 30; with 70 properties it becomes (70 + 1) / 2 = 35, so the grid has
    // 36 rows including the heading row.
    const int rows = 1 + blockRows;

    TQPGridEx& g = *pdf.Grid(pdf.AddGrid());
    g.PrintType = gtDocMain;
    g.SetColCount(kCols);
    g.SetRowCount(rows);
    g.TitleRows = 1;
    g.TitleCols = 0;
    g.SetDefaultFontSize(kFontSize);

    static constexpr double shares[kCols] = {19, 8, 6, 8, 6, 5, 19, 8, 6, 8, 6};
    for (int c = 0; c < kCols; ++c) {
        g.GetColumn(c)->SetWidthOfSizeRatio(shares[c]);
        g.GetColumn(c)->SetLLineWrite(false);
        if (c == 1 || c == 3 || c == 7 || c == 9)
            g.GetColumn(c)->SetAlign(alRight);
    }
    // 2.8 times the font size, or less where that would push the last row off the page.
    const TQPRect area = pdf.FreeArea();
    // Example: with a free height of 700 and 31 rows, floor(700 / 31 × 100) / 100 = 22.58, which
    // is below 2.8 × 12 = 33.6, so 22.58 is used.
    const double rowHeight = std::min(2.8 * kFontSize, std::floor(double(area.Top - area.Bottom) / rows * 100) / 100);
    for (int r = 0; r < rows; ++r) {
        g.GetRow(r)->SetTLineWrite(false);
        g.GetRow(r)->SetHeight(rowHeight);
    }

    const QString perText = FormatFloat(QStringLiteral("0.00"), parGram) + QStringLiteral("g当り");
    // Each block gets the same heading. The total heading spans its value and unit columns, as
    // does the per-reference heading, and a width-2 line runs under all five cells.
    for (int block : {0, kRightBlock}) {
        g.GetCell(block, 0)->Value = QStringLiteral("栄養素名");
        g.GetCell(block + 1, 0)->Value = QStringLiteral("栄養価");
        g.GetCell(block + 1, 0)->Align = alCenter;
        g.GetCell(block + 1, 0)->SetMarge(block + 2, 0);
        g.GetCell(block + 3, 0)->Value = perText;
        g.GetCell(block + 3, 0)->Align = alCenter;
        g.GetCell(block + 3, 0)->SetMarge(block + 4, 0);
        for (int c = block; c < block + 5; ++c) {
            g.GetCell(c, 0)->BottomLine.Write = true;
            g.GetCell(c, 0)->BottomLine.Width = 2;
        }
    }

    // The last slot of RySum holds the serving's net weight.
    const double weight = RySum.empty() ? 0 : RySum.back();
    for (int i = 0; i < count; ++i) {
        const NutritionProperty& p = m_props[size_t(i)];
        // Properties below blockRows fill the left block from row 1 down; the rest restart at row
        // 1 on the right. With blockRows 30, index 30 lands in the right block's row 1.
        const int block = i < blockRows ? 0 : kRightBlock;
        const int r = 1 + (i < blockRows ? i : i - blockRows);
        const double total = size_t(i) < RySum.size() ? RySum[size_t(i)] : 0;
        double per = 0;
        const bool hasPer = PerGrams(total, weight, parGram, per);
        const QString texts[5] = {p.Name, FormatFloat(p.Format, total), p.PTanni,
                                  hasPer ? FormatFloat(p.Format, per) : QStringLiteral("-"), p.PTanni};
        for (int k = 0; k < 5; ++k) {
            TQPCell* cell = g.GetCell(block + k, r);
            cell->Value = texts[k];
            cell->BottomLine.Write = true;
        }
    }
}

bool TREiyouPrint::PrintMain(const TCalcFlags& Flags, double parGram)
{
    if (!GetData())
        return false; // logged; a list of some rows would read as the whole dish
    try {
        // A page-size code below psA4tate or above psB4yoko is moved to the nearer end of that
        // range.
        TQRVPdfEx pdf(static_cast<TQPPageSize>(std::clamp<int>(Flags.PageSize, psA4tate, psB4yoko)));
        BuildReport(pdf, Flags, parGram, zz::calc::ReportSource::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TREiyouPrint.PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
