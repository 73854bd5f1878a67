/*
 * Computes what an intake gauge needs from one set of values: a scale that puts the reference at
 * 80% of the width, the bar's end and colour, goal and reference marks as polygons, the row boxes,
 * and shades for a vertical gradient. The goal (DG, with GUL as the upper end for Between)
 * outranks the other references in both the scale and the colour. Marks are built in list order:
 * the goal band or triangle first, then AI, EAR, RDA and UL.
 */
#include "core/IntakeGauge.h"

#include "core/FormatFloat.h"
#include "core/NearInt.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int channel(double v)
{
    return std::clamp(NearInt(v), 0, 255);
}

// The goal range has an open upper end: "at least DG".
bool openRange(const IntakeGaugeValues& v)
{
    return v.Kind == TValType::Between && v.GUL <= 0 && v.DG > 0;
}

QPolygon triangle(int x, const GaugeBoxes& b)
{
    return QPolygon({QPoint(x, b.MT), QPoint(x - b.MO, b.MB), QPoint(x + b.MO, b.MB)});
}

QPolygon band(int x1, int x2, const GaugeBoxes& b)
{
    // Builds a hexagon with pointed ends on the middle line MM; the points shrink when the band is
    // too narrow for two full ones.
    const int e = BandEndWidth(b.MO, x2 - x1);
    return QPolygon({QPoint(x1, b.MM), QPoint(x1 + e, b.MT), QPoint(x2 - e, b.MT), QPoint(x2, b.MM),
                     QPoint(x2 - e, b.MB), QPoint(x1 + e, b.MB)});
}

} // namespace

bool IsEnergyName(const QString& name)
{
    return name == QStringLiteral("ｴﾈﾙｷﾞｰ");
}

QString GaugeValueText(double value, const QString& format)
{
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
    return v.DG > 0 || (v.Kind == TValType::Between && v.GUL > 0);
}

bool HasReferences(const IntakeGaugeValues& v)
{
    return v.DG > 0 || v.GUL > 0 || v.RDA > 0 || v.EAR > 0 || v.AI > 0 || v.UL > 0;
}

bool OrderGoalRange(IntakeGaugeValues& v)
{
    // Only a Between goal with both ends set and reversed is swapped. For example, DG 80 and GUL
    // 50 become DG 50 and GUL 80, and the call returns true.
    if (v.Kind != TValType::Between || !(v.DG > 0 && v.GUL > 0) || !(v.DG > v.GUL))
        return false;
    std::swap(v.DG, v.GUL);
    return true;
}

double GaugeReference(const IntakeGaugeValues& v)
{
    // The goal wins over the references, and for Between its upper end is preferred: DG 50 with
    // GUL 80 gives 80.
    if (v.DG > 0 || v.GUL > 0) {
        if (v.Kind == TValType::Between)
            return v.GUL > 0 ? v.GUL : v.DG;
        return v.DG > 0 ? v.DG : v.GUL;
    }
    for (double r : {v.RDA, v.EAR, v.AI, v.UL})
        if (r > 0)
            return r;
    return 0;
}

double GaugeScale(int width, double reference)
{
    if (!(reference > 0) || !std::isfinite(reference))
        return 1.0;
    // Example: width 200 and reference 50 give 200 * 0.8 / 50 = 3.2 pixels per unit, so the
    // reference lands at x = 160. A missing or non-finite reference gives a scale of 1.
    return width * 80.0 / 100.0 / reference;
}

QRgb BarColour(const IntakeGaugeValues& v, bool energy)
{
    // Each later test may overwrite the colour, so the order AI, EAR, RDA, goal, UL decides which
    // colour wins. For energy, reaching EAR already shows the RDA colour.
    QRgb c = gaugecolour::Downer;
    const double in = v.Intake;
    if (v.AI > 0 && in >= v.AI)
        c = gaugecolour::AI;
    if (v.EAR > 0 && in >= v.EAR)
        c = energy ? gaugecolour::RDA : gaugecolour::EAR;
    if (v.RDA > 0 && in >= v.RDA)
        c = gaugecolour::RDA;
    if (HasGoal(v)) {
        switch (v.Kind) {
        case TValType::Equal:
        case TValType::Over:
            if (in >= v.DG)
                c = gaugecolour::DG;
            break;
        case TValType::Under:
        case TValType::below:
            // An intake exactly at an Under or below goal keeps the colour the references chose.
            if (in < v.DG)
                c = gaugecolour::DG;
            else if (in > v.DG)
                c = gaugecolour::Downer;
            break;
        case TValType::Between:
            // An open range needs only DG. Otherwise the intake must lie in DG..GUL inclusive;
            // outside that range it resets to Downer even after a reference was reached.
            if (in >= v.DG && (openRange(v) || in <= v.GUL))
                c = gaugecolour::DG;
            else
                c = gaugecolour::Downer;
            break;
        }
    }
    if (v.UL > 0 && in >= v.UL)
        c = gaugecolour::UL;
    return c;
}

GaugeBoxes GaugeGeometry(QSize picture)
{
    GaugeBoxes b;
    b.GT = 0;
    b.GL = 0;
    b.GR = picture.width();
    // Example: a 100 x 20 picture gives GB 14, MT 15, MB 19, MO 2 and MM 17. The bar takes the top
    // 70% and the marks take the row below it.
    b.GB = NearInt(picture.height() * 70.0 / 100.0);
    b.MT = b.GB + 1;
    b.MB = picture.height() - 1;
    b.MO = NearInt((b.MB - b.MT) / 2.0);
    b.MM = b.MT + b.MO;
    return b;
}

int BandEndWidth(int mo, int d)
{
    // Example: with MO 5, a band 6 wide gets ends of 3, so the points meet in the middle, while a
    // band 20 wide keeps ends of 5.
    return d < 2 * mo ? NearInt(d / 2.0) : mo;
}

std::vector<GaugeMark> GaugeMarks(const IntakeGaugeValues& v, double scale, const GaugeBoxes& b, int width)
{
    std::vector<GaugeMark> marks;
    auto x = [scale](double value) { return NearInt(value * scale); };
    if (HasGoal(v)) {
        GaugeMark m{QPolygon(), gaugecolour::DG, 2};
        switch (v.Kind) {
        case TValType::Equal:
            m.Shape = triangle(x(v.DG), b);
            m.LightEdges = 1;
            break;
        case TValType::Under:
        case TValType::below:
            m.Shape = band(0, x(v.DG), b);
            break;
        case TValType::Over:
            if (x(v.DG) <= width)
                m.Shape = band(x(v.DG), width, b);
            break;
        case TValType::Between:
            m.Shape = openRange(v) ? (x(v.DG) <= width ? band(x(v.DG), width, b) : QPolygon())
                                   : band(x(v.DG), x(v.GUL), b);
            break;
        }
        if (!m.Shape.isEmpty())
            marks.push_back(m);
    }
    const std::pair<double, QRgb> singles[] = {
        {v.AI, gaugecolour::AI}, {v.EAR, gaugecolour::EAR}, {v.RDA, gaugecolour::RDA}, {v.UL, gaugecolour::UL}};
    // Unlike HasReferences, any non-zero finite value gets a triangle here, negative ones
    // included.
    for (const auto& [value, colour] : singles)
        if (value != 0 && std::isfinite(value))
            marks.push_back({triangle(x(value), b), colour, 1});
    return marks;
}

int BarEnd(double scale, double intake, int width)
{
    return std::clamp(NearInt(scale * intake), 0, std::max(width, 0));
}

QRgb SubtractColour(QRgb a, QRgb b)
{
    // Takes the difference per channel, floored at 0; qRgb makes the result fully opaque.
    return qRgb(std::max(qRed(a) - qRed(b), 0), std::max(qGreen(a) - qGreen(b), 0),
                std::max(qBlue(a) - qBlue(b), 0));
}

QRgb LightShade(QRgb bar)
{
    // Multiplies each channel by 1.5, capped at 255: red 200 becomes 255 and red 100 becomes 150.
    auto up = [](int c) { return channel(std::min(c * 1.5, 255.0)); };
    return qRgb(up(qRed(bar)), up(qGreen(bar)), up(qBlue(bar)));
}

QRgb ShadowShade(QRgb bar)
{
    return qRgb(channel(qRed(bar) / 1.3), channel(qGreen(bar) / 1.3), channel(qBlue(bar) / 1.3));
}

QRgb GradientRow(QRgb shadow, QRgb light, int i, int gb)
{
    const double d = gb != 0 ? gb : 1;
    // Blends linearly from shadow at row 0 to light at row gb. Example: red 100 to 200 with i = 7
    // and gb = 14 gives 150. A gb of 0 is treated as 1.
    auto mix = [&](int s, int l) { return channel(s + NearInt((l - s) * double(i) / d)); };
    return qRgb(mix(qRed(shadow), qRed(light)), mix(qGreen(shadow), qGreen(light)),
                mix(qBlue(shadow), qBlue(light)));
}
