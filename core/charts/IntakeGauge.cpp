/*
 * Turns one nutrient's intake and reference values into the gauge's texts, colours and shapes
 * without drawing anything. GaugeReference picks the value that GaugeScale places at 80 % of the
 * width. BarLevel then chooses the bar's level and LevelColour its colour. GaugeMarkShapes turns
 * each reference into a triangle or goal band placed with that same scale inside a GaugeFrame, and
 * GaugeMarks gives them whole pixels for the window. Rounding goes through NearInt, so halves go
 * to even.
 */
#include "core/charts/IntakeGauge.h"

#include "core/charts/NearInt.h"
#include "core/format/FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int channel(double v)
{
    // Rounds half to even, then clamps into one colour channel; 127.5 gives 128 and 300 gives 255.
    return std::clamp(NearInt(v), 0, 255);
}

// The goal range has an open upper end: "at least DG".
bool openRange(const IntakeGaugeValues& v)
{
    // A Between goal with no upper end set is drawn like an Over goal, but an intake below DG
    // still resets the bar to Downer.
    return v.Kind == TValType::Between && v.GUL <= 0 && v.DG > 0;
}

QPolygonF triangle(double x, const GaugeFrame& f)
{
    return QPolygonF({QPointF(x, f.MT), QPointF(x - f.MO, f.MB), QPointF(x + f.MO, f.MB)});
}

// A six-cornered band from x1 to x2; its pointed ends are half the mark height
// wide, or half the band when it is shorter than the two ends.
QPolygonF band(double x1, double x2, const GaugeFrame& f)
{
    const double d = x2 - x1;
    // With Snap, BandEndWidth works on whole pixels; unsnapped, length 6 and MO 4 give ends of 3
    // that meet in the middle.
    const double e = f.Snap ? BandEndWidth(NearInt(f.MO), NearInt(d)) : (d < 2 * f.MO ? d / 2 : f.MO);
    return QPolygonF({QPointF(x1, f.MM), QPointF(x1 + e, f.MT), QPointF(x2 - e, f.MT), QPointF(x2, f.MM),
                      QPointF(x2 - e, f.MB), QPointF(x1 + e, f.MB)});
}

} // namespace

bool IsEnergyName(const QString& name)
{
    return name == QStringLiteral("ｴﾈﾙｷﾞｰ");
}

QString GaugeValueText(double value, const QString& format)
{
    // 0 means the value is not set, so it shows as "-" rather than as a formatted zero.
    return value != 0 ? FormatFloat(format, value) : QStringLiteral("-");
}

QString GoalText(const IntakeGaugeValues& v, const QString& format)
{
    if (!HasGoal(v))
        return QStringLiteral("-");
    const QString dg = FormatFloat(format, v.DG);
    switch (v.Kind) {
    case TValType::Equal:
        return dg;
    case TValType::Under:
        return dg + QStringLiteral(" 未満");
    case TValType::Over:
        return dg + QStringLiteral(" 以上");
    case TValType::Between:
        return dg + QStringLiteral(" ～ ") + FormatFloat(format, v.GUL);
    case TValType::below:
        return dg + QStringLiteral(" 以下");
    }
    return dg;
}

bool HasGoal(const IntakeGaugeValues& v)
{
    // A range counts as a goal even when only its upper end is set, e.g. DG 0 and GUL 60.
    return v.DG > 0 || (v.Kind == TValType::Between && v.GUL > 0);
}

bool HasReferences(const IntakeGaugeValues& v)
{
    return v.DG > 0 || v.GUL > 0 || v.RDA > 0 || v.EAR > 0 || v.AI > 0 || v.UL > 0;
}

bool OrderGoalRange(IntakeGaugeValues& v)
{
    // Only a Between range with both ends above 0 in the wrong order is swapped: DG 80 and GUL 60
    // become 60 and 80.
    if (v.Kind != TValType::Between || !(v.DG > 0 && v.GUL > 0) || !(v.DG > v.GUL))
        return false;
    std::swap(v.DG, v.GUL);
    return true;
}

double GaugeReference(const IntakeGaugeValues& v)
{
    // A goal wins over the other references; for a range the upper end, else the lower one, lands
    // at 80 %.
    if (v.DG > 0 || v.GUL > 0) {
        if (v.Kind == TValType::Between)
            return v.GUL > 0 ? v.GUL : v.DG;
        return v.DG > 0 ? v.DG : v.GUL;
    }
    // Without a goal, the first positive of RDA, EAR, AI, UL is taken in that order; 0 and
    // negatives are passed over.
    for (double r : {v.RDA, v.EAR, v.AI, v.UL})
        if (r > 0)
            return r;
    return 0;
}

double GaugeScale(double width, double reference)
{
    // A missing, zero or non-finite reference gives scale 1. Width 200 and reference 50 give 3.2,
    // so 50 lands at 160.
    if (!(reference > 0) || !std::isfinite(reference) || !std::isfinite(width))
        return 1.0;
    return width * 80.0 / 100.0 / reference;
}

QRgb LevelColour(GaugeLevel level)
{
    switch (level) {
    case GaugeLevel::Downer: return gaugecolour::Downer;
    case GaugeLevel::AI: return gaugecolour::AI;
    case GaugeLevel::EAR: return gaugecolour::EAR;
    case GaugeLevel::RDA: return gaugecolour::RDA;
    case GaugeLevel::DG: return gaugecolour::DG;
    case GaugeLevel::UL: return gaugecolour::UL;
    }
    return gaugecolour::Downer;
}

GaugeLevel BarLevel(const IntakeGaugeValues& v, bool energy)
{
    // Each later test overrides the ones before, so the ranking is AI, EAR, RDA, then the goal and
    // finally UL. With EAR 10, RDA 12 and intake 11 the level is EAR, or RDA for the energy row.
    GaugeLevel c = GaugeLevel::Downer;
    const double in = v.Intake;
    if (v.AI > 0 && in >= v.AI)
        c = GaugeLevel::AI;
    if (v.EAR > 0 && in >= v.EAR)
        c = energy ? GaugeLevel::RDA : GaugeLevel::EAR;
    if (v.RDA > 0 && in >= v.RDA)
        c = GaugeLevel::RDA;
    if (HasGoal(v)) {
        switch (v.Kind) {
        case TValType::Equal:
        case TValType::Over:
            if (in >= v.DG)
                c = GaugeLevel::DG;
            break;
        // An intake equal to DG keeps the level reached so far; one above DG drops to Downer.
        case TValType::Under:
        case TValType::below:
            if (in < v.DG)
                c = GaugeLevel::DG;
            else if (in > v.DG)
                c = GaugeLevel::Downer;
            break;
        case TValType::Between:
            // Outside a closed range, or below an open one, the bar turns Downer even when RDA was
            // reached.
            if (in >= v.DG && (openRange(v) || in <= v.GUL))
                c = GaugeLevel::DG;
            else
                c = GaugeLevel::Downer;
            break;
        }
    }
    if (v.UL > 0 && in >= v.UL)
        c = GaugeLevel::UL;
    return c;
}

QRgb BarColour(const IntakeGaugeValues& v, bool energy)
{
    return LevelColour(BarLevel(v, energy));
}

GaugeBoxes GaugeGeometry(QSize picture)
{
    GaugeBoxes b;
    b.GT = 0;
    b.GL = 0;
    b.GR = picture.width();
    // A 100 x 40 picture gives bar rows down to 28, marks from 29 to 39, MO 5 and MM 34.
    b.GB = NearInt(picture.height() * 70.0 / 100.0);
    b.MT = b.GB + 1;
    b.MB = picture.height() - 1;
    b.MO = NearInt((b.MB - b.MT) / 2.0);
    b.MM = b.MT + b.MO;
    return b;
}

int BandEndWidth(int mo, int d)
{
    // With MO 5: d 7 gives NearInt(3.5) = 4, d 5 gives NearInt(2.5) = 2, and d 12 gives 5.
    return d < 2 * mo ? NearInt(d / 2.0) : mo;
}

std::vector<GaugeMarkF> GaugeMarkShapes(const IntakeGaugeValues& v, double scale, const GaugeFrame& f)
{
    std::vector<GaugeMarkF> marks;
    // Only the scaled value is snapped; GL is added as it stands.
    auto x = [&](double value) { return f.GL + (f.Snap ? NearInt(value * scale) : value * scale); };
    if (HasGoal(v)) {
        // The goal mark's X is DG's position; a goal band gets two light edges, a goal triangle
        // one.
        GaugeMarkF m{QPolygonF(), GaugeLevel::DG, 2, x(v.DG)};
        switch (v.Kind) {
        case TValType::Equal:
            m.Shape = triangle(x(v.DG), f);
            m.LightEdges = 1;
            break;
        case TValType::Under:
        case TValType::below:
            m.Shape = band(f.GL, x(v.DG), f);
            break;
        case TValType::Over:
            // An Over band that would start past GR gets no shape and so adds no mark.
            if (x(v.DG) <= f.GR)
                m.Shape = band(x(v.DG), f.GR, f);
            break;
        case TValType::Between:
            // An open range runs to GR like Over; a closed one spans DG to GUL.
            m.Shape = openRange(v) ? (x(v.DG) <= f.GR ? band(x(v.DG), f.GR, f) : QPolygonF())
                                   : band(x(v.DG), x(v.GUL), f);
            break;
        }
        if (!m.Shape.isEmpty())
            marks.push_back(m);
    }
    const std::pair<double, GaugeLevel> singles[] = {
        {v.AI, GaugeLevel::AI}, {v.EAR, GaugeLevel::EAR}, {v.RDA, GaugeLevel::RDA}, {v.UL, GaugeLevel::UL}};
    for (const auto& [value, level] : singles)
        if (value != 0 && std::isfinite(value))
            marks.push_back({triangle(x(value), f), level, 1, x(value)});
    return marks;
}

std::vector<GaugeMark> GaugeMarks(const IntakeGaugeValues& v, double scale, const GaugeBoxes& b, int width)
{
    // Window frame: GL 0, GR the pixel width, mark rows from the boxes, and Snap on so the points
    // are already whole before toPolygon.
    const GaugeFrame f{0, double(width), double(b.MT), double(b.MB), double(b.MM), double(b.MO), true};
    std::vector<GaugeMark> marks;
    for (const GaugeMarkF& m : GaugeMarkShapes(v, scale, f))
        marks.push_back({m.Shape.toPolygon(), LevelColour(m.Level), m.LightEdges});
    return marks;
}

double BarLength(double scale, double intake, double width)
{
    // Scale 3.2 and intake 70 give 224, cut to 200 on a width of 200; a negative intake gives 0.
    const double length = scale * intake;
    if (!std::isfinite(length) || !(width > 0))
        return 0;
    return std::clamp(length, 0.0, width);
}

int BarEnd(double scale, double intake, int width)
{
    return NearInt(BarLength(scale, intake, width));
}

QRgb SubtractColour(QRgb a, QRgb b)
{
    return qRgb(std::max(qRed(a) - qRed(b), 0), std::max(qGreen(a) - qGreen(b), 0),
                std::max(qBlue(a) - qBlue(b), 0));
}

QRgb LightShade(QRgb bar)
{
    // Brightens by half: 100 gives 150, and 200 gives 255.
    auto up = [](int c) { return channel(std::min(c * 1.5, 255.0)); };
    return qRgb(up(qRed(bar)), up(qGreen(bar)), up(qBlue(bar)));
}

QRgb ShadowShade(QRgb bar)
{
    // 130 gives 100; halves round to even through channel.
    return qRgb(channel(qRed(bar) / 1.3), channel(qGreen(bar) / 1.3), channel(qBlue(bar) / 1.3));
}

QRgb GradientRow(QRgb shadow, QRgb light, int i, int gb)
{
    // A gb of 0 is treated as 1, so the division never divides by zero.
    const double d = gb != 0 ? gb : 1;
    // Row 0 is the shadow and row gb the light colour; shadow 100, light 200, i 7 of 28 give 125.
    auto mix = [&](int s, int l) { return channel(s + NearInt((l - s) * double(i) / d)); };
    return qRgb(mix(qRed(shadow), qRed(light)), mix(qGreen(shadow), qGreen(light)),
                mix(qBlue(shadow), qBlue(light)));
}
