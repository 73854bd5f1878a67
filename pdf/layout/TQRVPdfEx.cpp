/*
 * Builds a report from print items. The Add methods append items the engine owns, and the typed
 * getters find them by index. Print runs the page loop: it gives every item the page's canvas and
 * free area, prints header and main items first, and prints footers only once those have finished.
 * Page counters and the any-page flags carry over from page to page, and PrintPageNumber writes
 * the number from them.
 */
#include "pdf/layout/TQRVPdfEx.h"

#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintLGraph.h"
#include "pdf/layout/TQPPrintPFC.h"
#include "pdf/layout/TQPPrintRader.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include <cmath>

namespace {

int nint(double x)
{
    // Rounds to the nearest integer in the current rounding mode, which sends halves to even by
    // default.
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

TQRVPdfEx::TQRVPdfEx(TQPPageSize pageSize)
    : TQRVPdfBase(pageSize, QStringLiteral("TQRVPdfEx"))
{
    SetSubTitleRows(1);
}

TQRVPdfEx::~TQRVPdfEx()
{
    FItems.clear();
}

void TQRVPdfEx::SetSubTitleRows(int count)
{
    const qsizetype old = SubTitle.size();
    SubTitle.resize(std::max(0, count));
    // Only subtitles added by the resize are reset; existing ones keep their text and style, and a
    // negative count removes all of them.
    for (qsizetype i = old; i < SubTitle.size(); ++i)
        SubTitle[i] = TQPTitle{};
}

int TQRVPdfEx::AddGrid()
{
    FItems.push_back(std::make_unique<TQPGridEx>(Canvas()));
    return PrintItemCount() - 1;
}

int TQRVPdfEx::AddTextBox()
{
    FItems.push_back(std::make_unique<TQPPrintText>(Canvas()));
    return PrintItemCount() - 1;
}

int TQRVPdfEx::AddRader()
{
    FItems.push_back(std::make_unique<TQPPrintRader>(Canvas()));
    return PrintItemCount() - 1;
}

int TQRVPdfEx::AddPFC()
{
    FItems.push_back(std::make_unique<TQPPrintPFC>(Canvas()));
    return PrintItemCount() - 1;
}

int TQRVPdfEx::AddLGraph()
{
    FItems.push_back(std::make_unique<TQPPrintLGraph>(Canvas()));
    return PrintItemCount() - 1;
}

TQPPrintItem* TQRVPdfEx::PrintItem(int index) const
{
    if (index < 0 || index >= PrintItemCount())
        throw zz::PdfError(QStringLiteral("TQRVPdfEx.PrintItem: no item %1").arg(index));
    return FItems[size_t(index)].get();
}

TQPGridEx* TQRVPdfEx::Grid(int index) const
{
    // A null result means the item is of another kind; a bad index still throws from PrintItem.
    return dynamic_cast<TQPGridEx*>(PrintItem(index));
}

TQPPrintText* TQRVPdfEx::TextBox(int index) const
{
    return dynamic_cast<TQPPrintText*>(PrintItem(index));
}

TQPPrintRader* TQRVPdfEx::Rader(int index) const
{
    return dynamic_cast<TQPPrintRader*>(PrintItem(index));
}

TQPPrintPFC* TQRVPdfEx::PFC(int index) const
{
    return dynamic_cast<TQPPrintPFC*>(PrintItem(index));
}

TQPPrintLGraph* TQRVPdfEx::LGraph(int index) const
{
    return dynamic_cast<TQPPrintLGraph*>(PrintItem(index));
}

TQPRect TQRVPdfEx::FreeArea() const
{
    // Example: a 20-point title and two 12-point subtitles give Top - 22 - 14 - 14 = Top - 50,
    // truncated to whole points.
    double y = FPageRect.Top - (Title.FontSize + 2);
    for (const TQPTitle& sub : SubTitle)
        y -= sub.FontSize + 2;
    return {FPageRect.Left, static_cast<int>(std::trunc(y)), FPageRect.Right, FPageRect.Bottom + 15};
}

void TQRVPdfEx::PrintPageNumber(bool anyH, bool anyV)
{
    if (anyV)
        ++VPageCnt;
    if (anyH)
        ++HPageCnt;
    // A page with a horizontal continuation but no vertical page counted so far counts as vertical
    // page 1.
    if (HPageCnt >= 1 && VPageCnt == 0)
        VPageCnt = 1;
    // Example: VPageCnt 2 and HPageCnt 1 print "2 - 1"; with HPageCnt 0 only "2" is printed.
    const QString number = HPageCnt >= 1 ? QStringLiteral("%1 - %2").arg(VPageCnt).arg(HPageCnt)
                                         : QString::number(VPageCnt);
    TPDFContents* canvas = Canvas();
    canvas->FontSize = 10;
    canvas->FillColor = 0;
    const double width = canvas->TextWidth(number);
    // The number is centred on nint((Right + 40) / 2): with Right 560 and a number 20 points wide,
    // it starts at 300 - 10 = 290.
    canvas->TextOut(nint(nint((FPageRect.Right + 40) / 2.0) - width / 2), FPageRect.Bottom, number);
}

namespace {

// A footer fits under the other items unless one of them reaches below the footer's top
// and leaves too little of the area for the footer's height.
bool footerFits(const std::vector<std::unique_ptr<TQPPrintItem>>& items, const TQPPrintItem* footer)
{
    const TQPItemRect& f = footer->ItemRect();
    for (const auto& item : items) {
        if (item.get() == footer)
            continue;
        const TQPItemRect& o = item->ItemRect();
        // Item rectangles are in per cent. Example: an item at Top 10 with Height 70 reaches 80,
        // below a footer at Top 60, and leaves 30, which is less than the footer's Height 40, so
        // the footer does not fit.
        if (o.Top + o.Height > f.Top && 100 - o.Height < f.Height)
            return false;
    }
    return true;
}

} // namespace

void TQRVPdfEx::Print()
{
    // FPagesPrinted above zero means an earlier Print wrote on the current page.
    if (FPagesPrinted > 0)
        FMaker->NewPage(); // an earlier Print filled the current page
    HPageCnt = 0;
    VPageCnt = 0;
    FPagesPrinted = 0;
    // anyH and anyV live outside the page callback, so once any item asks for a further page,
    // every later page is numbered and counted.
    bool anyH = false;
    bool anyV = false;
    bool footDeferred = false;

    PrintPages([&](int page) {
        PrintHeader(Title.FontSize + 2);
        const TQPRect area{FPageRect.Left, static_cast<int>(std::trunc(CurrentY)), FPageRect.Right,
                           FPageRect.Bottom + 15}; // as FreeArea()
        TPDFContents* canvas = Canvas();
        for (auto& item : FItems)
            item->SetCanvas(canvas);

        // Pages are numbered as they are written, so an item waiting for a later page is
        // reached, and one whose page has passed no longer holds the document open.
        auto pagePassed = [page](const TQPPrintItem& item) {
            return item.PrintOutPage != 0 && item.PrintOutPage < page;
        };

        // done turns false as soon as any item printed on this page is unfinished, and that keeps
        // the page loop going.
        bool done = true;
        auto printItem = [&](TQPPrintItem& item) {
            bool h = false;
            bool v = false;
            const bool finished = item.Print(area, h, v, page);
            done = done && finished;
            anyH = anyH || h;
            anyV = anyV || v;
        };
        for (auto& item : FItems) {
            if (item->PrintType == gtDocFoot || (item->PrintType == gtDocMain && item->PrintEnd))
                continue;
            if (pagePassed(*item)) {
                // A main item whose page has passed can never print, so it is marked finished; a
                // header item is only skipped.
                if (item->PrintType == gtDocMain)
                    item->PrintEnd = true;
                continue;
            }
            printItem(*item);
        }

        // Footers are printed only on a page where every other item printed has finished.
        if (done) {
            for (auto& item : FItems) {
                if (item->PrintType != gtDocFoot || item->PrintEnd)
                    continue;
                if (pagePassed(*item)) {
                    item->PrintEnd = true;
                    continue;
                }
                // Only the first footer that does not fit moves the report on. While done is
                // false, the remaining footers wait as well; on the next page footDeferred skips
                // the check.
                if (!footDeferred && !footerFits(FItems, item.get())) {
                    // Onto a page of its own, where it is printed without the check.
                    done = false;
                    footDeferred = true;
                    anyV = true;
                }
                if (done)
                    printItem(*item);
            }
        }

        canvas->FillColor = 0;
        canvas->FontSize = 11;
        if (PrintDovoruva)
            canvas->TextOut(FPageRect.Right - canvas->TextWidth(FooterText()), FPageRect.Bottom, FooterText());

        // A page that another follows is numbered even when no item asked for a further
        // page (an item waiting for its page).
        if (!done && !anyH)
            anyV = true;
        if (anyH || anyV)
            PrintPageNumber(anyH, anyV);
        FPagesPrinted = page;
        return done;
    });
}

void TQRVPdfEx::DetachCanvas()
{
    for (auto& item : FItems)
        item->SetCanvas(nullptr);
}
