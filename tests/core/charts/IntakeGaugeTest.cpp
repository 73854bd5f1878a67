// Rules of the reference-intake gauge: texts, reference and scale, the bar's
// colour, the marks, the bar end and the shading.

#include "core/charts/IntakeGauge.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A quiet NaN stands for an intake that is not a number. BarColour, BarEnd and BarLength must each
// treat it as no intake: grey, 0 and 0.0 below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds gauge values with only Kind, DG and GUL set, leaving every other field at its default, so
// each case states only the goal it tests.
IntakeGaugeValues goal(TValType kind, double dg, double gul = 0)
{
    IntakeGaugeValues v;
    v.Kind = kind;
    v.DG = dg;
    v.GUL = gul;
    return v;
}

// Turns the gaugecolour constants into names so that a failed EXPECT_STREQ prints a readable word
// instead of a raw QRgb. Any colour not listed becomes "?", which still fails against a listed
// expectation.
const char* colourName(QRgb c)
{
    switch (c) {
    case gaugecolour::EAR: return "EAR";
    case gaugecolour::RDA: return "RDA";
    case gaugecolour::AI: return "AI";
    case gaugecolour::DG: return "DG";
    case gaugecolour::UL: return "UL";
    case gaugecolour::Downer: return "grey";
    default: return "?";
    }
}

} // namespace

TEST(IntakeGauge, ValueAndGoalTexts)
{
    // A value of 0 prints as "-" rather than through the pattern, while 12.34 through "0.0" keeps
    // one decimal and becomes 12.3.
    EXPECT_EQ(GaugeValueText(0, QStringLiteral("0")), QStringLiteral("-"));
    EXPECT_EQ(GaugeValueText(12.34, QStringLiteral("0.0")), QStringLiteral("12.3"));
    // The single-value kinds need a nonzero DG and print "-" without one, even when GUL is set. A
    // range prints as soon as one end is nonzero, as "0 ～ 20" shows, and only 0 and 0 give "-".
    const struct { TValType kind; double dg, gul; const char* text; } cases[] = {
        {TValType::Equal, 10, 0, "10"},
        {TValType::Under, 10, 0, "10 未満"},
        {TValType::Over, 10, 0, "10 以上"},
        {TValType::Between, 10, 20, "10 ～ 20"},
        {TValType::Between, 0, 20, "0 ～ 20"},
        {TValType::below, 10, 0, "10 以下"},
        {TValType::Equal, 0, 0, "-"},
        {TValType::Under, 0, 5, "-"},        // an upper end alone is no goal outside a range
        {TValType::Between, 0, 0, "-"},
    };
    for (const auto& c : cases) {
        // The expected text names the case in a failure, since the cases have no other label.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GoalText(goal(c.kind, c.dg, c.gul), QStringLiteral("0")), QString::fromUtf8(c.text));
    }
}

TEST(IntakeGauge, RangeIsSwappedOnlyWhenBothEndsAreSet)
{
    // OrderGoalRange returns whether it swapped. Only a Between goal whose ends are both nonzero
    // and out of order is reordered; 20 and 0 is an open range and must stay as it is.
    const struct { TValType kind; double dg, gul; bool swapped; double dgAfter, gulAfter; } cases[] = {
        {TValType::Between, 20, 10, true, 10, 20},
        {TValType::Between, 20, 0, false, 20, 0},     // "at least 20" stays
        {TValType::Between, 10, 20, false, 10, 20},
        {TValType::Under, 20, 10, false, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dg << " " << c.gul);
        // A mutable copy, because OrderGoalRange rewrites DG and GUL in place.
        IntakeGaugeValues v = goal(c.kind, c.dg, c.gul);
        EXPECT_EQ(OrderGoalRange(v), c.swapped);
        EXPECT_EQ(v.DG, c.dgAfter);
        EXPECT_EQ(v.GUL, c.gulAfter);
    }
}

TEST(IntakeGauge, ReferenceAndScale)
{
    struct Case { const char* what; IntakeGaugeValues v; double reference; double scale; };
    IntakeGaugeValues rda; rda.RDA = 10; rda.EAR = 8;
    IntakeGaugeValues dgFirst = goal(TValType::Equal, 5); dgFirst.RDA = 10;
    IntakeGaugeValues onlyGul = goal(TValType::Under, 0, 8); onlyGul.RDA = 10;
    IntakeGaugeValues earAi; earAi.EAR = 4; earAi.AI = 6;
    IntakeGaugeValues onlyUl; onlyUl.UL = 40;
    // The reference is the first value found in this order: the goal (the upper end of a closed
    // range, GUL alone when DG is 0), then RDA, then EAR before AI, then UL. The scale is 0.8 ×
    // width / reference, so the reference sits at 80 % of the bar. For example, 0.8 × 100 / 10 =
    // 8, and a reference of 0 falls back to a scale of 1.
    const Case cases[] = {
        {"RDA", rda, 10, 8},
        {"goal before RDA", dgFirst, 5, 16},
        {"range: upper end", goal(TValType::Between, 10, 20), 20, 4},
        {"open range", goal(TValType::Between, 10, 0), 10, 8},
        {"only GUL", onlyGul, 8, 10},
        {"EAR before AI", earAi, 4, 20},
        {"only UL", onlyUl, 40, 2},
        {"nothing", IntakeGaugeValues(), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(GaugeReference(c.v), c.reference);
        // GaugeReference is called again here so that the scale always follows the reference just
        // checked.
        EXPECT_DOUBLE_EQ(GaugeScale(100, GaugeReference(c.v)), c.scale);
    }
}

TEST(IntakeGauge, BarColourFollowsTheReachedReference)
{
    struct Case { const char* what; IntakeGaugeValues v; bool energy; QRgb colour; };
    // Copies v with its goal and sets the intake and the four references, so goal and reference
    // cases share one builder.
    auto with = [](IntakeGaugeValues v, double intake, double ear, double rda, double ai, double ul) {
        v.Intake = intake; v.EAR = ear; v.RDA = rda; v.AI = ai; v.UL = ul;
        return v;
    };
    // Default-built, so only the fields set through the lambda take part.
    const IntakeGaugeValues none;
    // An Under goal is strict: intake 7.9 against a goal of 8 takes the goal colour, exactly 8
    // keeps the reached RDA colour, and 8.1 turns grey. With the energy flag, reaching EAR already
    // shows the RDA colour. Reaching UL (20 of 20) wins even inside a goal range. A goal of 0
    // never greys out a reached reference.
    const Case cases[] = {
        {"below everything", with(none, 3, 8, 10, 0, 0), false, gaugecolour::Downer},
        {"AI reached", with(none, 6, 0, 0, 5, 0), false, gaugecolour::AI},
        {"EAR reached", with(none, 9, 8, 10, 0, 0), false, gaugecolour::EAR},
        {"energy at EAR", with(none, 9, 8, 0, 0, 0), true, gaugecolour::RDA},
        {"RDA reached", with(none, 10, 8, 10, 0, 0), false, gaugecolour::RDA},
        {"Equal goal reached", with(goal(TValType::Equal, 10), 10, 0, 5, 0, 0), false, gaugecolour::DG},
        {"Over goal not reached", with(goal(TValType::Over, 10), 9, 0, 5, 0, 0), false, gaugecolour::RDA},
        {"Under at the goal keeps RDA", with(goal(TValType::Under, 8), 8, 0, 5, 0, 0), false, gaugecolour::RDA},
        {"Under below the goal", with(goal(TValType::Under, 8), 7.9, 0, 5, 0, 0), false, gaugecolour::DG},
        {"Under above the goal", with(goal(TValType::Under, 8), 8.1, 0, 5, 0, 0), false, gaugecolour::Downer},
        {"at most, above", with(goal(TValType::below, 8), 9, 0, 5, 0, 0), false, gaugecolour::Downer},
        {"range inside", with(goal(TValType::Between, 10, 20), 15, 0, 5, 0, 0), false, gaugecolour::DG},
        {"range above", with(goal(TValType::Between, 10, 20), 25, 0, 5, 0, 0), false, gaugecolour::Downer},
        {"open range above its start", with(goal(TValType::Between, 10, 0), 25, 0, 5, 0, 0), false, gaugecolour::DG},
        // Without a goal the goal rules do not grey out a reached reference.
        {"Under, no goal", with(goal(TValType::Under, 0), 12, 0, 10, 0, 0), false, gaugecolour::RDA},
        {"at most, no goal", with(goal(TValType::below, 0), 12, 0, 0, 5, 0), false, gaugecolour::AI},
        {"range, no goal", with(goal(TValType::Between, 0, 0), 12, 8, 0, 0, 0), true, gaugecolour::RDA},
        {"UL over everything", with(goal(TValType::Between, 10, 30), 20, 8, 10, 5, 20), false, gaugecolour::UL},
        {"not a number", with(none, kNaN, 8, 10, 0, 0), false, gaugecolour::Downer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared by name so a mismatch prints both colour names.
        EXPECT_STREQ(colourName(BarColour(c.v, c.energy)), colourName(c.colour));
    }
    // Only this spelling counts as energy; the other katakana form of the word is rejected.
    EXPECT_TRUE(IsEnergyName(QStringLiteral("ｴﾈﾙｷﾞｰ")));
    EXPECT_FALSE(IsEnergyName(QStringLiteral("エネルギー")));
}

TEST(IntakeGauge, BarEndIsEightyPercentAtTheReferenceAndCutOff)
{
    // Width 100 and reference 10 give a scale of 8 per unit.
    const double scale = GaugeScale(100, 10);
    // 10 × 8 = 80 and 12.5 × 8 = 100. Anything longer is cut at the width of 100, even 1e300,
    // which must not overflow the int. 0.06 × 8 = 0.48 rounds to 0, and NaN gives 0.
    const struct { double intake; int end; } cases[] = {
        {10, 80}, {12.5, 100}, {20, 100}, {5, 40}, {0.06, 0}, {kNaN, 0}, {1e300, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intake);
        EXPECT_EQ(BarEnd(scale, c.intake, 100), c.end);
    }
}

TEST(IntakeGauge, BoxesAndBandEnds)
{
    // For height 28, GB is 0.7 × 28 = 19.6 rounded to 20, and MM = 24 lies midway between MT 21
    // and MB 27.
    const GaugeBoxes b = GaugeGeometry(QSize(100, 28));
    EXPECT_EQ(b.GB, 20);       // 19.6
    EXPECT_EQ(b.MT, 21);
    EXPECT_EQ(b.MB, 27);
    EXPECT_EQ(b.MO, 3);
    EXPECT_EQ(b.MM, 24);
    const GaugeBoxes c = GaugeGeometry(QSize(100, 25));
    EXPECT_EQ(c.GB, 18);       // 17.5 to even
    EXPECT_EQ(c.MO, 2);        // 2.5 to even

    // BandEndWidth is half of d, rounded with halves to even and capped at mo. For example, 10 and
    // 6 give the cap 3, 5 (2.5) and 3 (1.5) both give 2, and 1 (0.5) gives 0.
    const struct { int mo, d, e; } ends[] = {{3, 10, 3}, {3, 6, 3}, {3, 5, 2}, {3, 4, 2}, {3, 3, 2}, {3, 1, 0}, {3, 0, 0}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.d);
        EXPECT_EQ(BandEndWidth(e.mo, e.d), e.e);
    }
}

TEST(IntakeGauge, MarkShapesAndOrder)
{
    // Scale 4 puts value v at x = 4v, so the Under goal of 10 ends at 40 and AI 5 sits at 20.
    const GaugeBoxes b = GaugeGeometry(QSize(100, 28));   // MT 21, MM 24, MB 27, MO 3
    IntakeGaugeValues v = goal(TValType::Under, 10);
    v.AI = 5; v.EAR = 8; v.RDA = 9; v.UL = 12;
    const std::vector<GaugeMark> marks = GaugeMarks(v, 4.0, b, 100);
    // One mark each for the goal, AI, EAR, RDA and UL, always in that order, whatever their
    // positions.
    ASSERT_EQ(marks.size(), 5u);
    const QRgb order[] = {gaugecolour::DG, gaugecolour::AI, gaugecolour::EAR, gaugecolour::RDA, gaugecolour::UL};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(colourName(marks[i].Colour), colourName(order[i]));
    // A band is a hexagon between MT and MB whose ends narrow by MO (3) to points on MM. It has
    // two light edges, where a single-value triangle has one.
    EXPECT_EQ(marks[0].Shape, QPolygon({QPoint(0, 24), QPoint(3, 21), QPoint(37, 21), QPoint(40, 24),
                                        QPoint(37, 27), QPoint(3, 27)}));
    EXPECT_EQ(marks[0].LightEdges, 2);
    // A single value is a triangle with its tip at MT on the value and its base on MB, MO to each
    // side.
    EXPECT_EQ(marks[1].Shape, QPolygon({QPoint(20, 21), QPoint(17, 27), QPoint(23, 27)}));
    EXPECT_EQ(marks[1].LightEdges, 1);

    struct Case { const char* what; IntakeGaugeValues v; QPolygon shape; };
    // Equal draws a triangle, and Over runs from the value to the gauge width of 100. In the short
    // range from 40 to 44 the length is 4, so each end is BandEndWidth(3, 4) = 2 and the top and
    // bottom edges shrink to one point at 42.
    const Case cases[] = {
        {"Equal", goal(TValType::Equal, 10), QPolygon({QPoint(40, 21), QPoint(37, 27), QPoint(43, 27)})},
        {"Over to the edge", goal(TValType::Over, 10),
         QPolygon({QPoint(40, 24), QPoint(43, 21), QPoint(97, 21), QPoint(100, 24), QPoint(97, 27), QPoint(43, 27)})},
        {"range", goal(TValType::Between, 10, 20),
         QPolygon({QPoint(40, 24), QPoint(43, 21), QPoint(77, 21), QPoint(80, 24), QPoint(77, 27), QPoint(43, 27)})},
        {"short range", goal(TValType::Between, 10, 11),
         QPolygon({QPoint(40, 24), QPoint(42, 21), QPoint(42, 21), QPoint(44, 24), QPoint(42, 27), QPoint(42, 27)})},
        {"short Under", goal(TValType::Under, 1),
         QPolygon({QPoint(0, 24), QPoint(2, 21), QPoint(2, 21), QPoint(4, 24), QPoint(2, 27), QPoint(2, 27)})},
        {"range from 0", goal(TValType::Between, 0, 5),
         QPolygon({QPoint(0, 24), QPoint(3, 21), QPoint(17, 21), QPoint(20, 24), QPoint(17, 27), QPoint(3, 27)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<GaugeMark> m = GaugeMarks(c.v, 4.0, b, 100);
        // Only the goal is set, so each case must give a single mark.
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Shape, c.shape);
    }
    // No goal mark without a goal; a zero reference has no mark either.
    EXPECT_TRUE(GaugeMarks(goal(TValType::Under, 0, 5), 4.0, b, 100).empty());
    EXPECT_TRUE(GaugeMarks(goal(TValType::Between, 0, 0), 4.0, b, 100).empty());
}

TEST(IntakeGauge, ShadingColours)
{
    // Subtraction works per channel and stops at 0 (54 − 64 gives 0, 94 − 65 = 29, 255 − 63 =
    // 192). LightShade multiplies by 1.5 and caps at 255: 54 becomes 81, 158 becomes 237.
    EXPECT_EQ(SubtractColour(qRgb(54, 94, 255), qRgb(64, 65, 63)), qRgb(0, 29, 192));
    EXPECT_EQ(LightShade(qRgb(54, 94, 255)), qRgb(81, 141, 255));
    EXPECT_EQ(LightShade(qRgb(255, 158, 158)), qRgb(255, 237, 237));
    EXPECT_EQ(ShadowShade(qRgb(54, 94, 255)), qRgb(42, 72, 196));
    const QRgb shadow = qRgb(42, 72, 196), light = qRgb(81, 141, 255);
    // Row 0 and row equal to the height give the two end colours exactly, so the gradient includes
    // both ends.
    EXPECT_EQ(GradientRow(shadow, light, 0, 20), shadow);
    EXPECT_EQ(GradientRow(shadow, light, 20, 20), light);
    EXPECT_EQ(GradientRow(shadow, light, 10, 20), qRgb(62, 106, 226));   // offsets 19.5 -> 20, 34.5 -> 34, 29.5 -> 30
    EXPECT_EQ(GradientRow(shadow, light, 0, 0), shadow);                 // no height: no division by 0
}

TEST(IntakeGauge, MarksOnAPageFrameKeepTheirExactPositions)
{
    // A page's frame: y grows upwards, the marks hang under the bar (MT above MB), the bar
    // starts at GL 103 and nothing is rounded.
    const GaugeFrame f{103, 297, 80, 74, 77, 3, false};
    // 0.8 × 200 / 50 = 3.2, so a value of 50 lies 160 points from GL, at 263.
    const double scale = GaugeScale(200, 50);   // 3.2 points per unit
    struct Case { const char* what; IntakeGaugeValues v; QPolygonF shape; };
    // Equal points its tip up to MT 80 and spreads 3 to each side on MB 74. At most runs from GL
    // 103 to 263, and at least from 263 to the bar's end at 297. The short range covers 1.6
    // points, from 261.4 to 263, so each end is 0.8, half its length, unrounded.
    const Case cases[] = {
        {"Equal", goal(TValType::Equal, 50), QPolygonF({QPointF(263, 80), QPointF(260, 74), QPointF(266, 74)})},
        {"at most", goal(TValType::below, 50),
         QPolygonF({QPointF(103, 77), QPointF(106, 80), QPointF(260, 80), QPointF(263, 77), QPointF(260, 74),
                    QPointF(106, 74)})},
        {"at least, to the bar's end", goal(TValType::Over, 50),
         QPolygonF({QPointF(263, 77), QPointF(266, 80), QPointF(294, 80), QPointF(297, 77), QPointF(294, 74),
                    QPointF(266, 74)})},
        {"short range: ends of half its length", goal(TValType::Between, 49.5, 50),
         QPolygonF({QPointF(261.4, 77), QPointF(262.2, 80), QPointF(262.2, 80), QPointF(263, 77),
                    QPointF(262.2, 74), QPointF(262.2, 74)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<GaugeMarkF> m = GaugeMarkShapes(c.v, scale, f);
        ASSERT_EQ(m.size(), 1u);
        // Marks on a frame carry a level instead of a colour, and the goal's level is DG.
        EXPECT_EQ(m[0].Level, GaugeLevel::DG);
        ASSERT_EQ(m[0].Shape.size(), c.shape.size());
        // Compared point by point within 1e-9, because the coordinates are fractional and
        // unrounded.
        for (qsizetype i = 0; i < c.shape.size(); ++i) {
            EXPECT_NEAR(m[0].Shape[i].x(), c.shape[i].x(), 1e-9) << i;
            EXPECT_NEAR(m[0].Shape[i].y(), c.shape[i].y(), 1e-9) << i;
        }
    }
    // 25 × 3.2 = 80. 500 would give 1600 and is cut at the length 194, while a negative value or
    // NaN gives 0.
    EXPECT_DOUBLE_EQ(BarLength(scale, 25, 194), 80.0);
    EXPECT_DOUBLE_EQ(BarLength(scale, 500, 194), 194.0);
    EXPECT_DOUBLE_EQ(BarLength(scale, -5, 194), 0.0);
    EXPECT_DOUBLE_EQ(BarLength(scale, kNaN, 194), 0.0);
}
