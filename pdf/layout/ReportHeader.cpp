/*
 * Draws a report's page header: an optional creation-date line at size 11 flush with the page
 * rectangle's top right, the title at its own size aligned in the rectangle, then the subtitles
 * stacked down from currentY. Every x comes from alignedX, so each text's width must be measured
 * after its font and size are set on the canvas.
 */
#include "pdf/layout/ReportHeader.h"

#include "pdf/writer/TPDFContents.h"

namespace zz::pdf {
namespace {

// alCenter splits the spare width evenly, e.g. Left 42, Right 554 and width 100 give 42 + 412 / 2
// = 248; alRight puts the text's right end on r.Right.
double alignedX(const TQPRect& r, TQPAlign align, double width)
{
    if (align == alRight)
        return r.Right - width;
    if (align == alCenter)
        return r.Left + (r.Right - r.Left - width) / 2;
    return r.Left;
}

} // namespace

void drawReportHeader(TPDFContents* canvas, const TQPRect& pageRect, const TQPTitle& title,
                      const QList<TQPTitle>& subTitles, bool printDate, const QDate& date, double titleAdvance,
                      double& currentY)
{
    canvas->Font = title.Font;
    canvas->FontSize = 11;
    canvas->FillColor = 0;
    if (printDate) {
        const QString text = QStringLiteral("作成日:") + date.toString(QStringLiteral("yyyy/MM/dd"));
        canvas->TextOut(pageRect.Right - canvas->TextWidth(text), pageRect.Top - 11, text);
    }
    canvas->Font = title.Font;
    canvas->FontSize = title.FontSize;
    canvas->FillColor = 0;
    // The title's baseline hangs from pageRect.Top, not from currentY, so titleAdvance alone
    // decides where the subtitles start.
    canvas->TextOut(alignedX(pageRect, title.Align, canvas->TextWidth(title.Value)), pageRect.Top - title.FontSize,
                    title.Value);
    currentY -= titleAdvance;
    for (const TQPTitle& sub : subTitles) {
        canvas->Font = sub.Font;
        canvas->FontSize = sub.FontSize;
        canvas->FillColor = 0;
        canvas->TextOut(alignedX(pageRect, sub.Align, canvas->TextWidth(sub.Value)), currentY - sub.FontSize,
                        sub.Value);
        currentY -= sub.FontSize + 2;
    }
}

} // namespace zz::pdf
