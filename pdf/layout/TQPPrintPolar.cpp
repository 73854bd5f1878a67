/*
 * Base of the polar charts, radar and PFC. Print frames RealRect, takes the axes from the
 * subclass's Axes and gets a PolarLayout from LayoutPolar. That layout is in coordinates from the
 * rectangle's top-left with y downwards; toPage converts them to page points. The grid, value
 * line, labels and overlay are drawn in an order that depends on the kind. FCentre, FRadii,
 * FValuePoints and FSegments record the last print.
 */
#include "pdf/layout/TQPPrintPolar.h"

#include "pdf/writer/TPDFContents.h"

#include <algorithm>

TQPPrintPolar::TQPPrintPolar(TPDFContents* canvas, PolarKind kind, int graphSize)
    : TQPPrintItem(canvas), GraphSize(graphSize), FKind(kind)
{
}

void TQPPrintPolar::SetLimitValue(int value)
{
    // The limit value is stored only as ClampLimitValue returns it.
    FLimitValue = ClampLimitValue(value);
}

TPDFPoint TQPPrintPolar::toPage(QPoint p) const
{
    // Layout y grows downwards and page y upwards: with Left 50 and Top 700, the point (10, 20)
    // lands at (60, 680).
    return {double(RealRect.Left + p.x()), double(RealRect.Top - p.y())};
}

TPDFPoint TQPPrintPolar::toPage(QPointF p) const
{
    return {RealRect.Left + p.x(), RealRect.Top - p.y()};
}

void TQPPrintPolar::drawClosed(TPDFContents* canvas, const QPolygon& points)
{
    std::vector<TPDFPoint> page;
    for (const QPoint& p : points)
        page.push_back(toPage(p));
    canvas->DrawPolygon(page, true);
}

void TQPPrintPolar::textOnWhite(TPDFContents* canvas, double x, double y, const QString& text, double height)
{
    const double width = canvas->TextWidth(text);
    // The caller's ink is kept for the text, since the box needs the fill colour set to white.
    const TColor ink = canvas->FillColor;
    // The box covers the glyphs: most of a line's height lies above the baseline.
    canvas->FillColor = 0xFFFFFF;
    // The box spans 0.86 of the height above the baseline and 0.14 below, matching the glyphs.
    canvas->FillRect(x, y + height * 0.86, x + width, y - height * 0.14);
    canvas->FillColor = ink;
    canvas->TextOut(x, y, text);
}

double TQPPrintPolar::insideFrame(double x, double width) const
{
    constexpr double margin = 3;
    const double lo = RealRect.Left + margin;
    const double hi = RealRect.Right - margin - width;
    // x is held at least 3 points inside each side; text wider than that room keeps its x.
    return hi >= lo ? std::clamp(x, lo, hi) : x;
}

void TQPPrintPolar::drawGrid(TPDFContents* canvas, const PolarLayout& l)
{
    const TPDFPoint c = toPage(l.Centre);
    canvas->LineCapStyle = lcButtEnd;
    canvas->LineJoinStyle = ljMiterJoin;
    canvas->LineWidth = 1;
    canvas->StrokeColor = 0xBBBBBB;
    // The light long spokes go first, so the normal spokes are drawn over them.
    for (const QPoint& p : l.LongSpokes) {
        const TPDFPoint e = toPage(p);
        canvas->LineTo(c.x, c.y, e.x, e.y);
    }
    canvas->StrokeColor = FLC;
    for (const QPoint& p : l.Spokes) {
        const TPDFPoint e = toPage(p);
        canvas->LineTo(c.x, c.y, e.x, e.y);
    }
    drawClosed(canvas, l.LimRing);
    // The 100 % ring is drawn thicker and in its own colour, after the limit ring.
    canvas->StrokeColor = FMLC;
    canvas->LineWidth = 2;
    drawClosed(canvas, l.MaxRing);
    canvas->StrokeColor = FLC;
    canvas->LineWidth = 1;
    drawClosed(canvas, l.HrfRing);
}

void TQPPrintPolar::drawValueLine(TPDFContents* canvas, const PolarLayout& l)
{
    // The bounds are in rectangle-local coordinates, like the layout, so the line is clipped
    // before it is converted.
    const QRectF bounds(0, 0, RealRect.Right - RealRect.Left, RealRect.Top - RealRect.Bottom);
    FSegments.clear();
    canvas->StrokeColor = FGC;
    canvas->LineWidth = 3;
    canvas->LineCapStyle = lcRoundEnd;
    for (const QLineF& s : ClipValueLine(QPolygonF(l.ValueLine), bounds)) {
        const TPDFPoint a = toPage(s.p1());
        const TPDFPoint b = toPage(s.p2());
        canvas->LineTo(a.x, a.y, b.x, b.y);
        // FSegments holds only the clipped pieces, in page points.
        FSegments.emplace_back(a.x, a.y, b.x, b.y);
    }
    canvas->LineCapStyle = lcButtEnd;
    canvas->LineWidth = 1;
}

bool TQPPrintPolar::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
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

    // Cleared before the axis check, so a print without axes leaves them empty.
    FSegments.clear();
    FValuePoints.clear();
    const std::vector<TGItem> axes = Axes();
    // Without an axis there is nothing to draw but the frame, and the chart is done.
    if (!axes.empty()) {
        const double markHeight = canvas->TextWidth(QStringLiteral("◆"));
        const QSize size(RealRect.Right - RealRect.Left, RealRect.Top - RealRect.Bottom);
        // The mark height is rounded to whole points for the layout.
        const PolarLayout l = LayoutPolar(FKind, size, GraphSize, FLimitValue, axes, qRound(markHeight));
        FCentre = toPage(l.Centre);
        FRadii = l.Radii;
        for (const QPoint& p : l.ValueLine)
            FValuePoints.push_back(toPage(p));
        drawGrid(canvas, l);
        if (FKind == PolarKind::Radar) {
            drawValueLine(canvas, l);
            DrawLabels(canvas, l, markHeight);
        } else {
            // The PFC chart's line goes over its names.
            DrawLabels(canvas, l, markHeight);
            drawValueLine(canvas, l);
        }
        DrawOverLine(canvas, l);
        canvas->Font = FDefFont;
        canvas->FontSize = FDefFontSize;
        canvas->FillColor = 0;
        canvas->StrokeColor = 0;
    }

    // A header chart never sets PrintEnd, so it is drawn on every page.
    if (PrintType == gtDocMain || PrintType == gtDocFoot)
        PrintEnd = true;
    return true;
}
