/*
 * Computes polar chart geometry from item values down to pixel points. RadarItems or PFCShareItems
 * turn input items into spokes with evenly spaced angles. LayoutPolar clamps the settings, derives
 * the radius and ring radii, and places every spoke, ring, value and label point around the
 * centre. ClipValueLine cuts the value polygon to a rectangle through ClipSegment, and the label
 * helpers pick each name's top-left corner.
 */
#include "core/charts/PolarChart.h"

#include "core/charts/NearInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

int ClampGraphSize(int value)
{
    return std::clamp(value, 50, 100);
}

int ClampLimitValue(int value)
{
    return std::clamp(value, 100, 150);
}

int PolarGraphRadius(int writeWidth, int graphSize)
{
    // Half of graphSize percent of the side: side 300 and size 80 give 120.
    return NearInt(writeWidth * double(graphSize) / 100.0 / 2.0);
}

PolarRadii PolarRingRadii(int graphR, int limitValue)
{
    PolarRadii r;
    r.Lim = graphR;
    // The 100 % ring sits inside the limit ring in proportion: radius 120 and limit 150 give 80,
    // and a half ring of 40. A limit of 0 or less counts as 100.
    r.Max = NearInt(graphR * 100.0 / (limitValue > 0 ? limitValue : 100));
    r.Hrf = NearInt(r.Max / 2.0);
    return r;
}

double PolarAngle(int i, int n)
{
    // Subtracting π/2 starts at the top; with 4 items, item 1 has angle 0 and points right,
    // clockwise on a y-down screen.
    return n > 0 ? i * 2.0 * std::numbers::pi / n - std::numbers::pi / 2.0 : 0.0;
}

QPoint PolarPoint(QPoint centre, double angle, double r)
{
    return {centre.x() + NearInt(std::cos(angle) * r), centre.y() + NearInt(std::sin(angle) * r)};
}

std::vector<TGItem> RadarItems(const std::vector<TNItem>& items)
{
    std::vector<TGItem> out;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].Use)
            out.push_back({i, 0.0, finiteOrZero(items[i].Percent)});
    for (int i = 0; i < int(out.size()); ++i)
        out[i].Angle = PolarAngle(i, int(out.size()));
    return out;
}

std::vector<TGItem> PFCShareItems(const std::vector<TPFCItem>& items)
{
    std::vector<TGItem> out;
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const double max = items[i].MaxParcent;
        // A share of 30 against a recommended 20 gives 150.
        const double val = max > 0 ? finiteOrZero(items[i].Percent / max * 100.0) : 0.0;
        out.push_back({i, PolarAngle(i, n), val});
    }
    return out;
}

std::vector<TGItem> PFCItems(std::vector<TPFCItem>& items)
{
    for (TPFCItem& it : items)
        if (it.MaxParcent == 0)
            it.MaxParcent = 1.0;
    return PFCShareItems(items);
}

LabelAlign PolarLabelAlign(double angle)
{
    const double pi = std::numbers::pi;
    // Turned so that 0 is straight up; within 0.05π of the top or bottom the label is centred,
    // otherwise a ≤ π is the right half.
    const double a = angle + pi / 2.0;
    if (a < 0.05 * pi || a > 1.95 * pi || (a > 0.95 * pi && a < 1.05 * pi))
        return LabelAlign::Centre;
    if (a <= pi)
        return LabelAlign::Start;
    return LabelAlign::End;
}

int AlignedLeft(LabelAlign align, int anchorX, int textWidth)
{
    return NearInt(AlignedLeftF(align, anchorX, textWidth));
}

double AlignedLeftF(LabelAlign align, double anchorX, double textWidth)
{
    switch (align) {
    case LabelAlign::Centre:
        return anchorX - textWidth / 2.0;
    case LabelAlign::Start:
        return anchorX;
    case LabelAlign::End:
        break;
    }
    return anchorX - textWidth;
}

PolarLayout LayoutPolar(PolarKind kind, QSize size, int graphSize, int limitValue,
                        const std::vector<TGItem>& items, int markHeight, int graphR)
{
    PolarLayout l;
    limitValue = ClampLimitValue(limitValue);
    // The smaller side bounds the chart; the radar is centred vertically, and the PFC chart sits
    // 3/5 of the way down.
    const int writeWidth = std::min(size.width(), size.height());
    l.GraphR = graphR > 0 ? graphR : PolarGraphRadius(writeWidth, ClampGraphSize(graphSize));
    l.CentreY = kind == PolarKind::Radar ? size.height() / 2.0 : size.height() / 5.0 * 3.0;
    l.Centre = QPoint(NearInt(size.width() / 2.0), NearInt(l.CentreY));
    l.Radii = PolarRingRadii(l.GraphR, limitValue);
    // Labels are placed around a centre raised by half the mark height.
    l.LabelLine = NearInt(l.CentreY - markHeight / 2.0);
    l.Items = items;
    // Names stand 3 units beyond the grey spokes; PFC shares stand just outside the 100 % ring.
    const double labelR = l.GraphR + markHeight + 3;
    const double shareR = l.Radii.Max * 1.1;
    const QPoint labelCentre(l.Centre.x(), l.LabelLine);
    for (const TGItem& it : items) {
        l.LongSpokes << PolarPoint(l.Centre, it.Angle, markHeight + l.GraphR);
        l.Spokes << PolarPoint(l.Centre, it.Angle, l.GraphR);
        l.LimRing << PolarPoint(l.Centre, it.Angle, l.Radii.Lim);
        l.MaxRing << PolarPoint(l.Centre, it.Angle, l.Radii.Max);
        l.HrfRing << PolarPoint(l.Centre, it.Angle, l.Radii.Hrf);
        // After clamping, limitValue is at least 100; a value equal to it reaches GraphR, and
        // larger values go past it.
        l.ValueLine << PolarPoint(l.Centre, it.Angle, l.GraphR * finiteOrZero(it.Val) / limitValue);
        l.LabelAnchors << PolarPoint(labelCentre, it.Angle, labelR);
        if (kind == PolarKind::PFC)
            l.ShareAnchors << PolarPoint(labelCentre, it.Angle, shareR);
    }
    return l;
}

bool ClipSegment(QLineF& segment, const QRectF& bounds)
{
    // Liang-Barsky: the part of p1 + t (p2 - p1), 0 <= t <= 1, inside the bounds.
    const QPointF p = segment.p1();
    const QPointF d = segment.p2() - p;
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(d.x()) || !std::isfinite(d.y()))
        return false;
    double t0 = 0;
    double t1 = 1;
    // One entry per border (left, right, top, bottom): pk < 0 means entering through it and raises
    // t0, pk > 0 means leaving and lowers t1. From (-10,5) to (10,5) within 0..20, t0 becomes 0.5,
    // giving (0,5) to (10,5).
    const double pk[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double qk[4] = {p.x() - bounds.left(), bounds.right() - p.x(), p.y() - bounds.top(),
                          bounds.bottom() - p.y()};
    for (int k = 0; k < 4; ++k) {
        if (pk[k] == 0) {
            if (qk[k] < 0)
                return false; // parallel to this border and outside it
            continue;
        }
        const double t = qk[k] / pk[k];
        if (pk[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    segment = QLineF(p + t0 * d, p + t1 * d);
    return true;
}

std::vector<QLineF> ClipValueLine(const QPolygonF& line, const QRectF& bounds)
{
    std::vector<QLineF> out;
    const qsizetype n = line.size();
    if (n < 2)
        return out;
    for (qsizetype i = 0; i < n; ++i) {
        // The modulo joins the last point back to the first, closing the polygon.
        QLineF segment(line[i], line[(i + 1) % n]);
        if (ClipSegment(segment, bounds))
            out.push_back(segment);
    }
    return out;
}

QPoint RadarLabelPos(QPoint anchor, double angle, QSize text)
{
    return {AlignedLeft(PolarLabelAlign(angle), anchor.x(), text.width()), anchor.y()};
}

QPoint PFCNamePos(int index, QPoint anchor, QSize text)
{
    const int x = NearInt(anchor.x() - text.width() / 2.0);
    // Index 0 keeps the anchor's y; the others move down by half the text height, 10 for a text 20
    // high.
    const int y = index > 0 ? NearInt(anchor.y() + text.height() / 2.0) : anchor.y();
    return {x, y};
}
