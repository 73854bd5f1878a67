#include "pdf/layout/TQRVPdf.h"

#include "pdf/writer/PdfError.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/ReportHeader.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"
#include "pdf/layout/TQPGrid.h"

#include "core/Common.h"
#include "core/KTErr.h"

#include <QFile>

#include <cmath>

namespace {

TQRVPdf::Clock& engineClock()
{
    static TQRVPdf::Clock c;
    return c;
}

QDateTime now()
{
    return engineClock() ? engineClock()() : QDateTime::currentDateTime();
}

} // namespace

QDateTime TQRVPdf::Now()
{
    return now();
}

TQRVPdf::Clock TQRVPdf::SetClock(Clock c)
{
    Clock previous = std::move(engineClock());
    engineClock() = std::move(c);
    return previous;
}

const QString& TQRVPdf::FooterText()
{
    static const QString text = QStringLiteral("Zezozida");
    return text;
}

TQRVPdf::TQRVPdf(TQPPageSize pageSize)
    : MySize(pageSize), FMaker(std::make_unique<TPDFMaker>())
{
    const zz::pdf::PageSize size = zz::pdf::pageSize(pageSize);
    FMaker->SetPageWidth(size.width);
    FMaker->SetPageHeight(size.height);
    FCreated = now();
    const QDateTime created = FCreated;
    FMaker->SetClock([created] { return created; });

    FPageRect = {zz::pdf::kPageMargin, FMaker->PageHeight() - zz::pdf::kPageMargin,
                 FMaker->PageWidth() - zz::pdf::kPageMargin, zz::pdf::kPageMargin};
    Title.Value.clear();
    Title.FontSize = 20;
    Title.Font = fiGothic;
    Title.Align = alCenter;

    if (!GetTempDir(FFolder))
        throw zz::PdfError(QStringLiteral("一時フォルダがありません"));
    FFile = zz::createPdfOutputFile(FFolder, created);
    FFilePath = FFile->fileName();
    FMaker->BeginDoc(FFile.get());
    FGrid = std::make_unique<TQPGrid>(FMaker->Canvas());
    SetSubTitleRows(1);
}

TQRVPdf::~TQRVPdf()
{
    FGrid.reset();
    if (FFile && FFile->isOpen()) {
        // The document was never finished: leave no empty or partial file behind.
        FFile->close();
        FFile->remove();
    }
}

TPDFContents* TQRVPdf::Canvas() const
{
    return FMaker->Canvas();
}

void TQRVPdf::SetSubTitleRows(int count)
{
    SubTitle.resize(std::max(0, count));
    for (TQPTitle& t : SubTitle)
        t = TQPTitle{};
}

void TQRVPdf::AddNewPage()
{
    FMaker->NewPage();
}

void TQRVPdf::DrawHeader(TPDFContents* canvas, const TQPRect& pageRect, const TQPTitle& title,
                         const QList<TQPTitle>& subTitles, bool printDate, const QDate& date, double& currentY)
{
    zz::pdf::drawReportHeader(canvas, pageRect, title, subTitles, printDate, date, (title.FontSize - 2) * 2,
                              currentY);
}

void TQRVPdf::PrintHeader()
{
    DrawHeader(Canvas(), FPageRect, Title, SubTitle, PrintDate, FCreated.date(), CurrentY);
}

void TQRVPdf::Print()
{
    if (VPageCnt >= 2)
        FMaker->NewPage(); // an earlier Print filled the current page
    else
        VPageCnt = 1;
    HPageCnt = 0;
    for (int pages = 1;; ++pages) {
        CurrentX = 0;
        CurrentY = FPageRect.Top;
        PrintHeader();
        const TQPRect gridRect{FPageRect.Left, static_cast<int>(std::trunc(CurrentY)), FPageRect.Right,
                               FPageRect.Bottom - 10};
        TPDFContents* canvas = Canvas();
        FGrid->SetCanvas(canvas);
        const bool finished = FGrid->Print(gridRect, HPageCnt, VPageCnt);

        canvas->FillColor = 0;
        canvas->TextOut(FPageRect.Right - canvas->TextWidth(FooterText()), FPageRect.Bottom - 22, FooterText());

        if (finished)
            break;
        if (pages >= kMaxPages) {
            KTErr_Write(QStringLiteral("TQRVPdf.Print-PageLimit(%1) ERR!").arg(kMaxPages));
            break;
        }
        FMaker->NewPage();
    }
}

void TQRVPdf::ShowPDF()
{
    if (!FFile || !FFile->isOpen())
        return;
    FGrid->SetCanvas(nullptr);
    FMaker->EndDoc(true);
    FFile->close();
    zz::openPdfDeferred(FFilePath, QStringLiteral("TQRVPdf"));
}
