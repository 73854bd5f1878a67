/*
 * Holds what both engines share. The constructor sizes the writer, fixes the creation time,
 * computes the page rectangle and opens the output file. PrintPages drives each page through a
 * callback, and ShowPDF ends the document and hands the file on. The destructor removes a file
 * that never got that far.
 */
#include "pdf/layout/TQRVPdfBase.h"

#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/ReportHeader.h"
#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include "core/Common.h"
#include "core/messages/KTErr.h"

#include <QFile>

namespace {

TQRVPdfBase::Clock& engineClock()
{
    static TQRVPdfBase::Clock c;
    return c;
}

} // namespace

QDateTime TQRVPdfBase::Now()
{
    // An empty clock falls back to the system time.
    return engineClock() ? engineClock()() : QDateTime::currentDateTime();
}

TQRVPdfBase::Clock TQRVPdfBase::SetClock(Clock c)
{
    // The previous clock is returned so that a test can put it back.
    Clock previous = std::move(engineClock());
    engineClock() = std::move(c);
    return previous;
}

const QString& TQRVPdfBase::FooterText()
{
    static const QString text = QStringLiteral("Zezozida");
    return text;
}

TQRVPdfBase::TQRVPdfBase(TQPPageSize pageSize, const QString& who)
    : MySize(pageSize), FMaker(std::make_unique<TPDFMaker>()), FWho(who)
{
    const zz::pdf::PageSize size = zz::pdf::pageSize(pageSize);
    FMaker->SetPageWidth(size.width);
    FMaker->SetPageHeight(size.height);
    FCreated = Now();
    const QDateTime created = FCreated;
    // The writer's clock returns the same fixed time, so the document's date matches the file name
    // and the header.
    FMaker->SetClock([created] { return created; });

    // y counts up from the page's bottom: Top is the page height less the margin, and Bottom is
    // the margin.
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
}

TQRVPdfBase::~TQRVPdfBase()
{
    if (FFile && FFile->isOpen()) {
        // The document was never finished: leave no empty or partial file behind.
        FFile->close();
        FFile->remove();
    }
}

TPDFContents* TQRVPdfBase::Canvas() const
{
    return FMaker->Canvas();
}

void TQRVPdfBase::AddNewPage()
{
    FMaker->NewPage();
}

void TQRVPdfBase::PrintHeader(double titleAdvance)
{
    zz::pdf::drawReportHeader(Canvas(), FPageRect, Title, SubTitle, PrintDate, FCreated.date(), titleAdvance,
                              CurrentY);
}

void TQRVPdfBase::PrintPages(const std::function<bool(int page)>& printPage)
{
    for (int page = 1;; ++page) {
        CurrentX = 0;
        CurrentY = FPageRect.Top;
        if (printPage(page))
            break;
        // The check follows the callback, so at most kMaxPages pages are written; an unfinished
        // page 2000 logs and stops without adding a new page.
        if (page >= kMaxPages) {
            KTErr_Write(FWho + QStringLiteral(".Print-PageLimit(%1) ERR!").arg(kMaxPages));
            break;
        }
        FMaker->NewPage();
    }
}

void TQRVPdfBase::ShowPDF()
{
    // Without an open file there is nothing to end, so a second call does nothing.
    if (!FFile || !FFile->isOpen())
        return;
    // The content drops the canvas before EndDoc, and the file is closed before the viewer opens
    // it.
    DetachCanvas();
    FMaker->EndDoc(true);
    FFile->close();
    zz::openPdfDeferred(FFilePath, FWho);
}
