/*
 * Lays out the single-table report: the constructor gives the grid the writer's canvas, and Print
 * runs the page loop with the header, the grid and the footer text on each page. DetachCanvas
 * takes the canvas from the grid before the document ends.
 */
#include "pdf/layout/TQRVPdf.h"

#include "pdf/layout/TQPGrid.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include <cmath>

TQRVPdf::TQRVPdf(TQPPageSize pageSize)
    : TQRVPdfBase(pageSize, QStringLiteral("TQRVPdf"))
{
    FGrid = std::make_unique<TQPGrid>(FMaker->Canvas());
    SetSubTitleRows(1);
}

TQRVPdf::~TQRVPdf() = default;

void TQRVPdf::SetSubTitleRows(int count)
{
    // A negative count leaves no subtitles, and every remaining one is reset.
    SubTitle.resize(std::max(0, count));
    for (TQPTitle& t : SubTitle)
        t = TQPTitle{};
}

void TQRVPdf::DetachCanvas()
{
    FGrid->SetCanvas(nullptr);
}

void TQRVPdf::Print()
{
    // A VPageCnt of 2 or more is left from an earlier Print, so this report starts on a fresh
    // page.
    if (VPageCnt >= 2)
        FMaker->NewPage(); // an earlier Print filled the current page
    else
        VPageCnt = 1;
    HPageCnt = 0;
    PrintPages([this](int) {
        // With a 20-point title, the header moves CurrentY down by (20 - 2) * 2 = 36.
        PrintHeader((Title.FontSize - 2) * 2);
        const TQPRect gridRect{FPageRect.Left, static_cast<int>(std::trunc(CurrentY)), FPageRect.Right,
                               FPageRect.Bottom - 10};
        TPDFContents* canvas = Canvas();
        FGrid->SetCanvas(canvas);
        // The page loop ends on the page where the grid reports it has finished.
        const bool finished = FGrid->Print(gridRect, HPageCnt, VPageCnt);

        canvas->FillColor = 0;
        canvas->TextOut(FPageRect.Right - canvas->TextWidth(FooterText()), FPageRect.Bottom - 22, FooterText());
        return finished;
    });
}
