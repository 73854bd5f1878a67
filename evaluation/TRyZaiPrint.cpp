/*
 * Prints the dish ingredient sheet from the entries the caller adds, not from a database.
 * AddPrtZai or AddPrtZaiServings append one ZaiEntry per ingredient, in the order the rows are to
 * appear. BuildReport turns the title flags, RyMemo and the entries into a memo box beside an
 * eight-column table, using SetHeader for the two title rows. PrintMain wraps BuildReport with the
 * print and viewer steps, and logs any exception.
 */
#include "evaluation/TRyZaiPrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "evaluation/ReportSource.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/TQRVPdfEx.h"
#include "pdf/layout/qrvex/TQPCell.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPRow.h"

using qrvex::TQPCell;

namespace {

// The columns are food number, name, net, gross and unit, then per-person net, per-person gross
// and the unit again.
constexpr int kCols = 8;
constexpr int kTitleRows = 2;

} // namespace

TRyZaiPrint::TRyZaiPrint(const TCalcFlags& Flags)
    : CFlag(Flags)
{
}

TRyZaiPrint::~TRyZaiPrint() = default;

void TRyZaiPrint::AddPrtZai(const QString& Code, const QString& Name, double Syou, double Jun, double SyouS,
                            double JunS, const QString& Tan)
{
    ZaiEntry e;
    e.Code = Code;
    e.Name = Name;
    e.Syou = Syou;
    e.Jun = Jun;
    e.Tan = Tan;
    e.SyouS = SyouS;
    e.JunS = JunS;
    Zai.push_back(std::move(e));
}

double TRyZaiPrint::PerServing(double quantity, double servings)
{
    // The dish editor refuses fewer than one serving; anything else still prints the
    // whole quantity rather than a division by zero.
    return servings > 0 ? quantity / servings : quantity;
}

// The per-person values come from PerServing. For example, net 300 and gross 320 over 4 servings
// give 75 and 80; with 0 servings they stay 300 and 320.
void TRyZaiPrint::AddPrtZaiServings(const QString& Code, const QString& Name, double Syou, double Jun,
                                    double servings, const QString& Tan)
{
    AddPrtZai(Code, Name, Syou, Jun, PerServing(Syou, servings), PerServing(Jun, servings), Tan);
}

QString TRyZaiPrint::Title() const
{
    return CFlag.MainTitle.isEmpty() ? QStringLiteral("料理材料表") : CFlag.MainTitle;
}

void TRyZaiPrint::SetHeader(TQPGridEx& g) const
{
    // The shares total 99 and are applied as ratios of the grid width.
    static constexpr double shares[kCols] = {9, 30, 11, 11, 8, 11, 11, 8};
    static constexpr TQPAlign aligns[kCols] = {alCenter, alLeft, alRight, alRight, alLeft, alRight, alRight, alLeft};
    for (int c = 0; c < kCols; ++c) {
        g.GetColumn(c)->SetWidthOfSizeRatio(shares[c]);
        g.GetColumn(c)->SetAlign(aligns[c]);
        // One frame line on the left; each quantity reads together with its unit.
        g.GetColumn(c)->SetLLineWrite(c == 0);
        g.GetColumn(c)->SetRLineWrite(c == 0 || c == 1 || c == 2 || c == 5 || c == 7);
    }

    static const char* const row0[kCols] = {"食品", "材料名", "正味量", "準備量", "", "一人当り", "一人当り", ""};
    static const char* const row1[kCols] = {"番号", "", "", "", "", "正味量", "準備量", ""};
    g.GetRow(0)->SetBLineWrite(false);
    g.GetRow(1)->SetTLineWrite(false);
    g.GetRow(1)->SetBLineWrite(true);
    for (int r = 0; r < kTitleRows; ++r) {
        const char* const* texts = r == 0 ? row0 : row1;
        for (int c = 0; c < kCols; ++c) {
            TQPCell* cell = g.GetCell(c, r);
            cell->Value = QString::fromUtf8(texts[c]);
            cell->Align = alCenter;
        }
        // The gross headings in columns 3 and 6 are paired through SetMarge with the unit columns
        // 4 and 7 beside them. Cell 6 also draws its own right line in the header.
        g.GetCell(3, r)->SetMarge(4, r);
        g.GetCell(6, r)->SetMarge(7, r);
        g.GetCell(6, r)->RightLine.Write = true;
    }
}

void TRyZaiPrint::BuildReport(TQRVPdfEx& pdf, bool printDate) const
{
    pdf.PrintDate = printDate;
    pdf.Title.Value = Title();
    pdf.SetSubTitleRows(2);
    pdf.SubTitle[0].Value = CFlag.Title1;
    pdf.SubTitle[0].FontSize = 14;
    pdf.SubTitle[1].Value = CFlag.Title2;
    pdf.SubTitle[1].FontSize = 14;

    // The memo box and the grid are separate print items, both on the main document.
    TQPPrintText& memo = *pdf.TextBox(pdf.AddTextBox());
    TQPGridEx& g = *pdf.Grid(pdf.AddGrid());
    memo.PrintType = gtDocMain;
    g.PrintType = gtDocMain;
    g.SetDefaultFontSize(14);

    // The memo and the grid get neighbouring rectangles with the same outer figures, so they share
    // the page.
    memo.SetPrintItemRect(2, 50, 50, 98);
    memo.SetDefaultFontSize(16);
    // The label sits on its own line above the memo text; an empty memo prints the label alone.
    memo.Value = QStringLiteral("メモ:\r\n") + RyMemo;

    g.SetColCount(kCols);
    // There is one table row per entry after the two title rows; with no entries, only the header
    // prints.
    g.SetRowCount(kTitleRows + int(Zai.size()));
    g.TitleRows = kTitleRows;
    g.TitleCols = 0;
    g.SetPrintItemRect(2, 0, 49, 98);
    SetHeader(g);

    // Every quantity prints with two decimals, for example 12.5 as "12.50".
    const QString fmt = QStringLiteral("0.00");
    for (size_t i = 0; i < Zai.size(); ++i) {
        const ZaiEntry& e = Zai[i];
        const int r = kTitleRows + int(i);
        g.GetRow(r)->SetHeight(30);
        g.GetRow(r)->SetBLineWrite(true);
        g.GetCell(0, r)->Value = e.Code;
        g.GetCell(1, r)->Value = e.Name;
        g.GetCell(2, r)->Value = FormatFloat(fmt, e.Syou);
        g.GetCell(3, r)->Value = FormatFloat(fmt, e.Jun);
        g.GetCell(4, r)->Value = e.Tan;
        g.GetCell(5, r)->Value = FormatFloat(fmt, e.SyouS);
        g.GetCell(6, r)->Value = FormatFloat(fmt, e.JunS);
        // The unit is repeated so each per-person quantity reads with its own unit column.
        g.GetCell(7, r)->Value = e.Tan;
    }
}

bool TRyZaiPrint::PrintMain(TQPPageSize Size)
{
    try {
        TQRVPdfEx pdf(Size);
        // The print-date flag comes from ReportSource::printDate.
        BuildReport(pdf, zz::calc::ReportSource::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TRyZaiPrint.PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
