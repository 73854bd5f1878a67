/*
 * Holds what the intake reports share and runs their print: PrintMain lets the concrete report lay
 * itself out, then prints and opens the PDF.
 */
#include "evaluation/TIntakeReport.h"

#include "core/messages/KTErr.h"
#include "evaluation/ReportSource.h"
#include "pdf/layout/TQRVPdfEx.h"

TIntakeReport::TIntakeReport(QString kind, const TGunPrint& Gun, const TCalcFlags& Flags, PPData PData,
                             std::vector<IBNutritionProperty> properties)
    : GunData(&Gun), CFlag(Flags), FPData(PData), m_props(std::move(properties)), m_kind(std::move(kind))
{
}

bool TIntakeReport::PrintMain(TQPPageSize Size)
{
    // Any std::exception from building, printing or opening ends here and is logged under the
    // report's kind.
    try {
        TQRVPdfEx pdf(Size);
        BuildReport(pdf, Size, zz::calc::ReportSource::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(m_kind + QStringLiteral(".PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
