/*
 * Prints a text box on its page, or on every page when PrintOutPage is 0: a rounded frame over the
 * computed rectangle with the Value inside it; only main and footer boxes mark themselves
 * finished.
 */
#include "pdf/layout/TQPPrintText.h"

#include "pdf/writer/TPDFContents.h"

#include <cmath>

TQPPrintText::TQPPrintText(TPDFContents* canvas)
    : TQPPrintItem(canvas)
{
}

bool TQPPrintText::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
{
    Q_UNUSED(hPage);
    Q_UNUSED(vPage);
    if (PrintOutPage != 0 && PrintOutPage != printPage)
        return false;
    ComputeRealRect(area);
    TPDFContents* canvas = FCanv;
    canvas->Font = FDefFont;
    canvas->FontSize = FDefFontSize;
    canvas->FillColor = 0;

    canvas->StrokeColor = 0;
    canvas->LineWidth = 1;
    canvas->DrawSoftRect(RealRect.Left, RealRect.Top, RealRect.Right, RealRect.Bottom);
    // The width of a square glyph, truncated, stands for the text's line height.
    const double h = std::trunc(canvas->TextWidth(QStringLiteral("■")));
    canvas->TextOutRect(RealRect.Top - h - 3, RealRect.Left + 3, RealRect.Right - 5, RealRect.Bottom + 3, Value);

    if (PrintType == gtDocMain || PrintType == gtDocFoot)
        PrintEnd = true;
    return true;
}
