/*
 * Draws a graph cell's intake gauge. Values reads the intake and reference fields, with non-finite
 * ones as zero. Print lays out a bar box 60 % of the cell's height starting 3 points below its
 * top, with a band for marks under it. It fills the box, draws the marks GaugeMarkShapes returns,
 * then draws the intake bar as a vertical gradient. LevelColor gives marks and bar the same
 * per-level colours, set in the constructor. Print leaves its geometry, the drawn marks and the
 * bar's end in public fields, and stores the bar's shadow shade in ShadowColor, which the next
 * print's mark edges use.
 */
#include "pdf/layout/qrvex/TQPISCell.h"

#include "core/charts/NearInt.h"
#include "pdf/layout/PrintColour.h"

#include <cmath>

using zz::pdf::fromRgb;
using zz::pdf::toRgb;

namespace qrvex {

namespace {

// Keeps NaN and infinities out of the scale and bar length; a NaN intake counts as 0 and so draws
// no bar.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

TQPISCell::TQPISCell(TQPGridEx* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo)
    : TQPCell(grid, col, row, colNo, rowNo),
      EARMark(fromRgb(gaugecolour::EAR)),
      RDAMark(fromRgb(gaugecolour::RDA)),
      AIMark(fromRgb(gaugecolour::AI)),
      DGMark(fromRgb(gaugecolour::DG)),
      ULMark(fromRgb(gaugecolour::UL)),
      DownerMark(fromRgb(gaugecolour::Downer))
{
}

IntakeGaugeValues TQPISCell::Values() const
{
    IntakeGaugeValues v;
    v.Intake = finiteOrZero(PIntake);
    v.EAR = finiteOrZero(PEAR);
    v.RDA = finiteOrZero(PRDA);
    v.AI = finiteOrZero(PAI);
    v.DG = finiteOrZero(PDG);
    v.GUL = finiteOrZero(PGUL);
    v.UL = finiteOrZero(PUL);
    v.Kind = PValType;
    OrderGoalRange(v);
    return v;
}

// A level outside the listed cases falls back to the colour of a bar that reaches no reference.
TColor TQPISCell::LevelColor(GaugeLevel level) const
{
    switch (level) {
    case GaugeLevel::Downer: return DownerMark;
    case GaugeLevel::AI: return AIMark;
    case GaugeLevel::EAR: return EARMark;
    case GaugeLevel::RDA: return RDAMark;
    case GaugeLevel::DG: return DGMark;
    case GaugeLevel::UL: return ULMark;
    }
    return DownerMark;
}

TColor TQPISCell::BarColor() const
{
    return LevelColor(BarLevel(Values(), false));
}

void TQPISCell::Print(TPDFContents* canvas, double cellLeft, double cellTop)
{
    TQPCell::Print(canvas, cellLeft, cellTop);
    Marks.clear();
    BarDrawn = false;
    BarRight = 0;
    // A covered cell stops after the reset, so it reports an empty Marks and BarDrawn false.
    if (Marged())
        return;
    const double w = Width();
    const double h = Height();
    const IntakeGaugeValues v = Values();
    GraphScale = GaugeScale(w, GaugeReference(v));

    // E.g. CTop 500, CLeft 50 and a 100 × 20 cell: the bar box spans x 53 to 147 and y 497 down to
    // 485 (60 % of 20 below its top). The mark band spans 484 down to 482, with MM 483 and MO 1.
    GT = CTop - 3;
    GL = CLeft + 3;
    GB = GT - h * 60 / 100;
    GR = CLeft + w - 3;
    MT = GB - 1;
    MB = CTop - h + 2;
    MM = MT - (MT - MB) / 2;
    MO = (MT - MB) / 2;

    // Marks reach a little past the bar box: nothing is drawn over the neighbours.
    canvas->ClipRect(CLeft, CTop, CLeft + w, CTop - h);
    canvas->LineWidth = 1;
    canvas->LineCapStyle = lcButtEnd;
    canvas->FillColor = BackColor;
    // The background covers the bar box and the one-point gap down to MT, the top of the mark
    // band.
    canvas->FillRect(GL, GT, GR, MT);

    // Strokes each edge from a point to the next, wrapping to the first. The first lightEdges
    // edges are lit; the rest take the colour minus ShadowColor, which still holds the previous
    // print's bar shade or the initial value.
    auto edges = [&](const QPolygonF& shape, int lightEdges, TColor colour) {
        const qsizetype n = shape.size();
        for (qsizetype i = 0; i < n; ++i) {
            canvas->StrokeColor = i < lightEdges ? LightColor : fromRgb(SubtractColour(toRgb(colour), toRgb(ShadowColor)));
            const QPointF a = shape[i];
            const QPointF b = shape[(i + 1) % n];
            canvas->LineTo(a.x(), a.y(), b.x(), b.y());
        }
    };

    for (const GaugeMarkF& m : GaugeMarkShapes(v, GraphScale, GaugeFrame{GL, GR, MT, MB, MM, MO, false})) {
        // A reference beyond the bar's end would only show as a cut-off corner.
        if (m.Level != GaugeLevel::DG && m.X > GR)
            continue;
        const TColor colour = LevelColor(m.Level);
        std::vector<TPDFPoint> points;
        for (const QPointF& p : m.Shape)
            points.push_back({p.x(), p.y()});
        canvas->FillColor = colour;
        canvas->FillPoliygon(points);
        edges(m.Shape, m.LightEdges, colour);
        Marks.push_back(m);
    }

    // A zero intake, including a non-finite one, draws no bar and leaves BarDrawn false.
    if (v.Intake != 0) {
        const TColor bar = LevelColor(BarLevel(v, false));
        // xe is the bar's right end rounded to four decimals; BarRight keeps the same value.
        const double xe = std::round((GL + BarLength(GraphScale, v.Intake, GR - GL)) * 10000) / 10000;
        const QRgb light = LightShade(toRgb(bar));
        ShadowColor = fromRgb(ShadowShade(toRgb(bar)));
        const int bottom = NearInt(GB);
        const int top = NearInt(GT);
        // One 1-point line per whole point from the rounded bottom up to the rounded top; in the
        // example above that is 13 lines with n 12. n stays at least 1 for a box under a point
        // tall.
        const int n = std::max(1, NearInt(GT - GB));
        TColor last = bar;
        // Dark at the bottom, light at the top.
        for (int y = bottom; y <= top; ++y) {
            last = fromRgb(GradientRow(toRgb(ShadowColor), light, y - bottom, n));
            canvas->StrokeColor = last;
            canvas->LineTo(GL, y, xe, y);
        }
        // Left and top edges are lit; right and bottom take the top gradient row darkened by the
        // bar's shadow shade.
        canvas->StrokeColor = LightColor;
        canvas->LineTo(GL, GT, GL, GB);
        canvas->LineTo(GL, GT, xe, GT);
        canvas->StrokeColor = fromRgb(SubtractColour(toRgb(last), toRgb(ShadowColor)));
        canvas->LineTo(xe, GT, xe, GB);
        canvas->LineTo(GL, GB, xe, GB);
        BarDrawn = true;
        BarRight = xe;
    }
    // Removes the cell clip and resets both colours to 0 for whatever draws next.
    canvas->CancelClip();
    canvas->FillColor = 0;
    canvas->StrokeColor = 0;
}

} // namespace qrvex
