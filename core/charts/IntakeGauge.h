#pragma once
// Rules of the reference-intake gauge: one nutrient's intake as a bar on a
// scale that puts the reference value at 80 % of the bar area, with a mark
// for each reference value. Texts, the reference and scale, the bar colour,
// the mark shapes, the bar end and the shading colours are pure functions,
// shared by the window gauge and the printed one.

#include "core/nutrients/TValType.h"

#include <QColor>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <vector>

struct IntakeGaugeValues {
    double Intake = 0;
    double EAR = 0, RDA = 0, AI = 0;
    double DG = 0;     // goal (lower end of a range)
    double GUL = 0;    // upper end of a goal range
    double UL = 0;
    TValType Kind = TValType::Equal;   // how the goal is meant
};

namespace gaugecolour {
constexpr QRgb Light = qRgb(255, 255, 255);
constexpr QRgb InitialShadow = qRgb(64, 65, 63);
constexpr QRgb Back = qRgb(242, 242, 242);
constexpr QRgb EAR = qRgb(255, 158, 158);
constexpr QRgb RDA = qRgb(54, 94, 255);
constexpr QRgb AI = qRgb(55, 245, 159);
constexpr QRgb DG = qRgb(24, 209, 234);
constexpr QRgb UL = qRgb(255, 37, 41);
constexpr QRgb Downer = qRgb(166, 166, 166);
} // namespace gaugecolour

// The energy row, whose reaching the EAR counts as reaching the RDA.
bool IsEnergyName(const QString& name);

// A reference value's text: formatted when it is not 0, else "-".
QString GaugeValueText(double value, const QString& format);
// The goal's text by its kind ("-" when there is no goal).
QString GoalText(const IntakeGaugeValues& v, const QString& format);

// True when a goal is set: DG > 0, or for a range DG > 0 or GUL > 0.
bool HasGoal(const IntakeGaugeValues& v);
// True when any reference value is above 0 (else nothing is drawn).
bool HasReferences(const IntakeGaugeValues& v);

// A range given upside down (both ends above 0, DG > GUL) is put in order;
// true when the two were swapped. An open end (0) is left alone.
bool OrderGoalRange(IntakeGaugeValues& v);

// The value drawn at 80 % of the width: the goal (the upper end of a range,
// GUL when only it is set), else the first positive of RDA, EAR, AI, UL;
// 0 when there is none.
double GaugeReference(const IntakeGaugeValues& v);
// Units of length per unit of the nutrient, so that the reference lands at 80 %
// of the width; 1 without a positive reference.
double GaugeScale(double width, double reference);

// Which reference a bar or mark stands for; each has its own colour.
enum class GaugeLevel { Downer, AI, EAR, RDA, DG, UL };
// The on-screen colour of a level.
QRgb LevelColour(GaugeLevel level);

// Which reference the intake reaches: the bar's colour. The goal rules apply only
// when a goal is set.
GaugeLevel BarLevel(const IntakeGaugeValues& v, bool energy);
QRgb BarColour(const IntakeGaugeValues& v, bool energy);

// Boxes of the picture: the bar area above, the mark area below it.
struct GaugeBoxes {
    int GT = 0, GL = 0, GB = 0, GR = 0;
    int MT = 0, MB = 0, MO = 0, MM = 0;
};
GaugeBoxes GaugeGeometry(QSize picture);

// End width of a goal band of length d: half the mark height, or half the
// band when it is shorter than the two ends.
int BandEndWidth(int mo, int d);

// Where the marks go, in any coordinate system (the screen's y grows down, the
// page's up): the bar runs from GL to GR; the marks stand between MT (next to the
// bar) and MB, MM is their middle and MO their half height. With Snap every
// position is rounded to a whole unit (pixels).
struct GaugeFrame {
    double GL = 0, GR = 0;
    double MT = 0, MB = 0, MM = 0, MO = 0;
    bool Snap = false;
};

// One mark: its outline points and level. The first `LightEdges` edges are drawn
// light, the rest dark. X is the value's position (a triangle's apex).
struct GaugeMarkF {
    QPolygonF Shape;
    GaugeLevel Level = GaugeLevel::DG;
    int LightEdges = 1;
    double X = 0;
};
// The marks in drawing order: goal, AI, EAR, RDA, UL (later ones on top). A
// value's position is GL + value x scale. A goal band that would start beyond GR
// is left out; marks of 0 are left out.
std::vector<GaugeMarkF> GaugeMarkShapes(const IntakeGaugeValues& v, double scale, const GaugeFrame& f);

// The same for the window's picture (GL 0, whole pixels).
struct GaugeMark {
    QPolygon Shape;
    QRgb Colour = 0;
    int LightEdges = 1;
};
std::vector<GaugeMark> GaugeMarks(const IntakeGaugeValues& v, double scale, const GaugeBoxes& b, int width);

// Length of the bar from its start, cut off at the width (never below 0; a value
// that is not finite draws nothing).
double BarLength(double scale, double intake, double width);
// The same in whole pixels.
int BarEnd(double scale, double intake, int width);

// Colour arithmetic of the shading, per channel.
QRgb SubtractColour(QRgb a, QRgb b);   // not below 0
QRgb LightShade(QRgb bar);             // x 1.5, capped at 255
QRgb ShadowShade(QRgb bar);            // / 1.3
// Row i of gb counted from the bottom: dark at the bottom, light at the top.
QRgb GradientRow(QRgb shadow, QRgb light, int i, int gb);
