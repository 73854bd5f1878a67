/*
 * Draws a line graph of two value series into the item's rectangle on each print. Print computes
 * RealRect and frames it, then computeScale derives one shared scale from both series. Print then
 * places the name, the scale figures, the plot area and the point names, and drawSeries maps each
 * series onto the plot, joins its points and marks each one. The scale, plot fields and point
 * vectors are rewritten by every Print, so they only ever describe the last print.
 */
#include "pdf/layout/TQPPrintLGraph.h"

#include "core/format/FormatFloat.h"
#include "pdf/writer/TPDFContents.h"

#include <algorithm>
#include <cmath>

namespace {

// The gap in points between the frame and its content, and between the name row and the plot.
constexpr double kPad = 5;
// A text's glyphs lie from 0.14 of its height below the baseline to 0.86 above: this
// puts their middle on a given height.
constexpr double kMiddle = 0.36;

// NaN and infinite values are scaled and plotted as 0, so the scale and point positions stay
// finite.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

TQPPrintLGraph::TQPPrintLGraph(TPDFContents* canvas)
    : TQPPrintItem(canvas)
{
}

void TQPPrintLGraph::AddItem1(const QString& name, double val, int hLinecnt)
{
    FGraphItem1.push_back({name, val, hLinecnt});
}

void TQPPrintLGraph::AddItem2(const QString& name, double val, int hLinecnt)
{
    FGraphItem2.push_back({name, val, hLinecnt});
}

void TQPPrintLGraph::computeScale()
{
    bool any = false;
    // Both series feed one scale; the first value seen seeds both MinVal and MaxVal through any.
    for (const auto* series : {&FGraphItem1, &FGraphItem2}) {
        for (const TLGItem& it : *series) {
            const double v = finiteOrZero(it.Val);
            MinVal = any ? std::min(MinVal, v) : v;
            MaxVal = any ? std::max(MaxVal, v) : v;
            any = true;
        }
    }
    if (!any)
        MinVal = MaxVal = 0;
    // The scale starts at 0 unless a value lies below it; a flat series still gets a
    // scale one unit high.
    ScaleMin = std::min(0.0, MinVal);
    // For values 3 and 5 the scale is 0 to 5 with 2.5 in the middle; for values all -2 it is -2 to
    // -1, so VScale never divides by zero.
    ScaleMax = MaxVal > ScaleMin ? MaxVal : ScaleMin + 1;
    ScaleMid = (ScaleMin + ScaleMax) / 2;
    MinTxt = FormatFloat(QStringLiteral("0.0"), ScaleMin);
    MidTxt = FormatFloat(QStringLiteral("0.0"), ScaleMid);
    MaxTxt = FormatFloat(QStringLiteral("0.0"), ScaleMax);
}

void TQPPrintLGraph::drawSeries(TPDFContents* canvas, const std::vector<TLGItem>& items, TColor colour,
                                std::vector<TPDFPoint>& points, double left, double markSize)
{
    points.clear();
    // Each point sits in the middle of its HScale-wide slice: with HScale 50 the first is at left
    // + 25, the second at left + 75.
    for (size_t i = 0; i < items.size(); ++i)
        points.push_back({left + (i + 0.5) * HScale, GraphBottom + (finiteOrZero(items[i].Val) - ScaleMin) * VScale});
    if (points.empty())
        return;
    canvas->StrokeColor = colour;
    canvas->LineWidth = 2;
    canvas->LineJoinStyle = ljRoundJoin;
    canvas->LineCapStyle = lcRoundEnd;
    // A single point gets only its mark, since a line needs two points.
    if (points.size() > 1)
        canvas->DrawPolygon(points, false);
    canvas->FontSize = markSize;
    canvas->FillColor = colour;
    const QString mark = QStringLiteral("●");
    const double w = canvas->TextWidth(mark);
    for (const TPDFPoint& p : points)
        canvas->TextOut(p.x - w / 2, p.y - markSize * kMiddle, mark);
    // Resets the fill and line settings so the second series and later items start from the
    // defaults.
    canvas->FillColor = 0;
    canvas->LineWidth = 1;
    canvas->LineJoinStyle = ljMiterJoin;
    canvas->LineCapStyle = lcButtEnd;
}

bool TQPPrintLGraph::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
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

    // A square glyph's width is used as the text height for all vertical spacing below.
    const double h = canvas->TextWidth(QStringLiteral("■"));
    computeScale();
    WriteWidth = RealRect.Right - RealRect.Left;

    double top = RealRect.Top - kPad;
    if (!GraphName.isEmpty()) {
        canvas->TextOut(RealRect.Left + kPad, top - h * 0.86, GraphName);
        top -= h + kPad;
    }
    const double labelWidth =
        std::max({canvas->TextWidth(MinTxt), canvas->TextWidth(MidTxt), canvas->TextWidth(MaxTxt)});
    // The plot starts right of the widest scale figure plus a 4-point gap, so every figure fits to
    // its left.
    const double left = RealRect.Left + kPad + labelWidth + 4;
    const double right = RealRect.Right - 2 * kPad;
    top -= h / 2; // room for the top figure's upper half
    // The foot leaves one text row plus 4 points for the point names.
    GraphBottom = RealRect.Bottom + kPad + h + 4;
    GraphSizeH = right - left;
    GraphSizeV = top - GraphBottom;
    // The longer series sets the number of slices; a name comes from series 1 where it has one,
    // else from series 2.
    const size_t n = std::max(FGraphItem1.size(), FGraphItem2.size());
    FPoints1.clear();
    FPoints2.clear();
    // When the rectangle is too small for a plot, only the frame and name are drawn, yet the item
    // still finishes.
    if (GraphSizeH > 0 && GraphSizeV > 0) {
        HScale = n > 0 ? GraphSizeH / n : 0;
        VScale = GraphSizeV / (ScaleMax - ScaleMin);

        // The scale: its three lines, the figures at their left.
        const std::pair<double, QString> lines[] = {{ScaleMin, MinTxt}, {ScaleMid, MidTxt}, {ScaleMax, MaxTxt}};
        for (const auto& [value, text] : lines) {
            const double y = GraphBottom + (value - ScaleMin) * VScale;
            // The foot in the line colour, the lines above light, so no value hides behind them.
            canvas->StrokeColor = value == ScaleMin ? LineColor : 0xBBBBBB;
            canvas->LineTo(left, y, right, y);
            canvas->TextOut(left - 4 - canvas->TextWidth(text), y - h * kMiddle, text);
        }
        canvas->StrokeColor = LineColor;
        canvas->LineTo(left, GraphBottom, left, top);

        // The points' names under the plot, each in its share of the width.
        for (size_t i = 0; i < n; ++i) {
            const QString name = i < FGraphItem1.size() ? FGraphItem1[i].Name : FGraphItem2[i].Name;
            canvas->FontSize = FDefFontSize;
            double width = canvas->TextWidth(name);
            if (width > HScale && width > 0) {
                // A name wider than its slice shrinks in 0.1-point steps, never below 4: at size
                // 10 a 50-point name in a 40-point slice gets size 8.
                canvas->FontSize = std::max(4.0, std::floor(FDefFontSize * HScale / width * 10) / 10);
                width = canvas->TextWidth(name);
            }
            canvas->TextOut(left + (i + 0.5) * HScale - width / 2, RealRect.Bottom + kPad + h * 0.14, name);
        }

        const double markSize = FDefFontSize * 0.8;
        drawSeries(canvas, FGraphItem1, GraphLineColor, FPoints1, left, markSize);
        drawSeries(canvas, FGraphItem2, MaxPercentColor, FPoints2, left, markSize);
    }
    canvas->Font = FDefFont;
    canvas->FontSize = FDefFontSize;
    canvas->FillColor = 0;
    canvas->StrokeColor = 0;

    // A header graph never sets PrintEnd, so it prints again on every page.
    if (PrintType == gtDocMain || PrintType == gtDocFoot)
        PrintEnd = true;
    return true;
}
