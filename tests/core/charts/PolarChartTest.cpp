// Geometry of the polar charts: clamps, radii, where values and labels go.

#include "core/charts/NearInt.h"
#include "core/charts/PolarChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The non-finite values NearInt and the item builders must turn into zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Straight-line distance between integer points, used to compare radii that have each been
// rounded.
double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

// Builds used radar items named item0, item1 and so on, one for each percent, in the order given.
std::vector<TNItem> radarItems(std::initializer_list<double> percents)
{
    std::vector<TNItem> items;
    int i = 0;
    for (double p : percents)
        items.push_back({QStringLiteral("item%1").arg(i++), p, true});
    return items;
}

} // namespace

TEST(NearInt, HalvesToEvenAndNonFiniteIsZero)
{
    // Halves go to the even neighbour in both signs. Anything not finite gives 0, and huge values
    // stop at ±1 000 000 000 instead of overflowing the int.
    const struct { double x; int expected; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {12.5, 12},
        {kNaN, 0}, {kInf, 0}, {-kInf, 0}, {1e300, 1000000000}, {-1e300, -1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(NearInt(c.x), c.expected);
    }
}

TEST(PolarChart, SizeAndLimitAreClamped)
{
    // The graph size is kept between 50 and 100 and the limit between 100 and 150, so 40 gives 50
    // and 100, and 200 gives 100 and 150.
    const struct { int in; int size; int limit; } cases[] = {
        {40, 50, 100}, {120, 100, 120}, {90, 90, 100}, {200, 100, 150}, {75, 75, 100}, {130, 100, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ClampGraphSize(c.in), c.size);
        EXPECT_EQ(ClampLimitValue(c.in), c.limit);
    }
}

TEST(PolarChart, RingRadiiRoundHalvesToEven)
{
    // The radius is writeWidth × graphSize / 200, so 110 × 50 gives 27.5 and then 28. The red ring
    // Max is that radius × 100 / limit, 28 × 100 / 150 = 18.67 and then 19. Hrf is the rounded Max
    // halved, 9.5 and then 10, while Lim is the radius itself.
    const struct { int writeWidth, graphSize, limit, graphR, max, hrf; } cases[] = {
        {200, 60, 150, 60, 40, 20},
        {150, 60, 150, 45, 30, 15},
        {100, 50, 100, 25, 25, 12},   // 12.5 rounds to 12
        {200, 50, 120, 50, 42, 21},   // 41.67
        {101, 50, 100, 25, 25, 12},   // 25.25
        {110, 50, 150, 28, 19, 10},   // 27.5 -> 28; 18.67 -> 19; 9.5 -> 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.writeWidth << " " << c.graphSize << " " << c.limit);
        const int r = PolarGraphRadius(c.writeWidth, c.graphSize);
        EXPECT_EQ(r, c.graphR);
        const PolarRadii radii = PolarRingRadii(r, c.limit);
        EXPECT_EQ(radii.Lim, c.graphR);
        EXPECT_EQ(radii.Max, c.max);
        EXPECT_EQ(radii.Hrf, c.hrf);
    }
}

TEST(PolarChart, ValuesReachTheirRingsAndAreNotCapped)
{
    // Five spokes: 100 %, 150 % (the limit), 300 %, 0 % and 50 %.
    const std::vector<TGItem> items = RadarItems(radarItems({100, 150, 300, 0, 50}));
    // With a 300 × 240 area and size 60, GraphR is 72, which is 240 × 60 / 200.
    const PolarLayout l = LayoutPolar(PolarKind::Radar, QSize(300, 240), 60, 150, items, 15);
    ASSERT_EQ(l.ValueLine.size(), 5);
    EXPECT_EQ(l.Centre, QPoint(150, 120));
    EXPECT_EQ(l.GraphR, 72);
    EXPECT_EQ(l.ValueLine[0], l.MaxRing[0]);               // 100 % on the red ring
    EXPECT_EQ(l.ValueLine[1], l.LimRing[1]);               // 150 % on the outer ring
    EXPECT_EQ(l.ValueLine[2], PolarPoint(l.Centre, items[2].Angle, 2.0 * l.GraphR));
    // Within 1.5 because both points are rounded to whole pixels; 300 % lands at twice the 150 %
    // ring, uncapped.
    EXPECT_NEAR(distance(l.ValueLine[2], l.Centre), 2.0 * distance(l.LimRing[2], l.Centre), 1.5);
    EXPECT_EQ(l.ValueLine[3], l.Centre);
    EXPECT_EQ(l.ValueLine[4], l.HrfRing[4]);
    // The first spoke points straight up, the next ones follow clockwise.
    EXPECT_EQ(l.Spokes[0], QPoint(150, 120 - 72));
    EXPECT_GT(l.Spokes[1].x(), 150);
    EXPECT_LT(l.Spokes[4].x(), 150);
    // The grey spokes reach one text height beyond the outer ring.
    EXPECT_EQ(l.LongSpokes[0], QPoint(150, 120 - 72 - 15));
}

TEST(PolarChart, OnlyUsedItemsAreDrawnAndBadValuesCountAsZero)
{
    // Item 0 is dropped as unused, and the NaN and infinite percents must become 0.
    std::vector<TNItem> items = radarItems({80, kNaN, kInf, 120});
    items[0].Use = false;
    const std::vector<TGItem> drawn = RadarItems(items);
    ASSERT_EQ(drawn.size(), 3u);
    // Index keeps the position in the input, so the first drawn item reports 1.
    EXPECT_EQ(drawn[0].Index, 1);
    EXPECT_EQ(drawn[0].Val, 0.0);
    EXPECT_EQ(drawn[1].Val, 0.0);
    EXPECT_EQ(drawn[2].Val, 120.0);
    // −π/2 points up on a screen whose y grows downwards.
    EXPECT_DOUBLE_EQ(drawn[0].Angle, -std::numbers::pi / 2);

    for (TNItem& it : items)
        it.Use = false;
    // With no items left, the layout must come back with no items, no value line and no rings,
    // rather than dividing by zero spokes.
    const PolarLayout none = LayoutPolar(PolarKind::Radar, QSize(200, 200), 50, 150, RadarItems(items), 15);
    EXPECT_TRUE(none.Items.empty());
    EXPECT_TRUE(none.ValueLine.isEmpty());
    EXPECT_TRUE(none.LimRing.isEmpty());
}

TEST(PolarChart, LabelAlignmentByDirection)
{
    // Names straight up or down are centred; those on the right start at their anchor and those on
    // the left end there, so four items give centre, start, centre, end.
    const struct { int n; std::vector<LabelAlign> expected; } cases[] = {
        {3, {LabelAlign::Centre, LabelAlign::Start, LabelAlign::End}},
        {4, {LabelAlign::Centre, LabelAlign::Start, LabelAlign::Centre, LabelAlign::End}},
        {5, {LabelAlign::Centre, LabelAlign::Start, LabelAlign::Start, LabelAlign::End, LabelAlign::End}},
        {2, {LabelAlign::Centre, LabelAlign::Centre}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.n; ++i) {
            SCOPED_TRACE(testing::Message() << c.n << " items, item " << i);
            EXPECT_EQ(PolarLabelAlign(PolarAngle(i, c.n)), c.expected[i]);
        }
    }
    // Three items: the top name centred, the lower right one starting at
    // its anchor, the lower left one ending there.
    const QSize text(40, 14);
    // Centred means shifted left by half the width (100 − 20 = 80), and ending means shifted by
    // the whole width (40 − 40 = 0).
    EXPECT_EQ(RadarLabelPos(QPoint(100, 20), PolarAngle(0, 3), text), QPoint(80, 20));
    EXPECT_EQ(RadarLabelPos(QPoint(160, 130), PolarAngle(1, 3), text), QPoint(160, 130));
    EXPECT_EQ(RadarLabelPos(QPoint(40, 130), PolarAngle(2, 3), text), QPoint(0, 130));
    // An odd width is centred with halves to even.
    EXPECT_EQ(RadarLabelPos(QPoint(100, 20), PolarAngle(0, 3), QSize(41, 14)).x(), 80);
    // 43 / 2 = 21.5 rounds to 22, so the name starts at 78; 41 / 2 = 20.5 rounds to 20.
    EXPECT_EQ(RadarLabelPos(QPoint(100, 20), PolarAngle(0, 3), QSize(43, 14)).x(), 78);
}

TEST(PolarChart, LabelsSitOnTheLabelLineAroundTheRing)
{
    const std::vector<TGItem> items = RadarItems(radarItems({100, 100, 100}));
    const PolarLayout radar = LayoutPolar(PolarKind::Radar, QSize(201, 151), 60, 150, items, 15);
    EXPECT_EQ(radar.Centre, QPoint(100, 76));    // 100.5 and 75.5 to even
    EXPECT_EQ(radar.LabelLine, 68);              // 75.5 - 7.5
    EXPECT_EQ(radar.GraphR, 45);
    // The top name sits GraphR plus one text height plus 3 above the label line.
    EXPECT_EQ(radar.LabelAnchors[0], QPoint(100, 68 - (45 + 15 + 3)));

    std::vector<TPFCItem> pfc = {{QStringLiteral("P"), 15, 15}, {QStringLiteral("F"), 25, 25}, {QStringLiteral("C"), 60, 60}};
    const PolarLayout l = LayoutPolar(PolarKind::PFC, QSize(201, 151), 60, 150, PFCItems(pfc), 15);
    // The PFC chart puts its centre at three fifths of the height, unlike the radar, which uses
    // the middle.
    EXPECT_EQ(l.Centre, QPoint(100, 91));        // 151 / 5 * 3 = 90.6
    EXPECT_EQ(l.LabelLine, 83);                  // 90.6 - 7.5
    ASSERT_EQ(l.ShareAnchors.size(), 3);
    // The share labels are placed 1.1 times the red ring radius above the label line.
    EXPECT_EQ(l.ShareAnchors[0], QPoint(100, 83 - NearInt(l.Radii.Max * 1.1)));
    // Protein stays on its anchor; fat and carbohydrate move down half a line.
    EXPECT_EQ(PFCNamePos(0, QPoint(100, 10), QSize(60, 15)), QPoint(70, 10));
    EXPECT_EQ(PFCNamePos(1, QPoint(150, 120), QSize(31, 15)), QPoint(134, 128));   // 134.5 -> 134; 127.5 -> 128
    EXPECT_EQ(PFCNamePos(2, QPoint(50, 120), QSize(30, 14)), QPoint(35, 127));
}

TEST(PolarChart, PFCValuesAreSharesOfTheRecommendation)
{
    // PFCItems takes the items by reference and writes 1.0 into a missing recommendation. The
    // value is the amount over the recommendation times 100: 20 / 1 × 100 = 2000 and 30 / 25 × 100
    // = 120.
    std::vector<TPFCItem> items = {
        {QStringLiteral("P"), 20, 0},       // no recommendation: counts as 1.0 and keeps it
        {QStringLiteral("F"), 30, 25},
        {QStringLiteral("C"), 0, 60},       // a share of 0 sits in the centre
    };
    const std::vector<TGItem> drawn = PFCItems(items);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_DOUBLE_EQ(items[0].MaxParcent, 1.0);
    EXPECT_DOUBLE_EQ(drawn[0].Val, 2000.0);
    EXPECT_DOUBLE_EQ(drawn[1].Val, 120.0);
    EXPECT_DOUBLE_EQ(drawn[2].Val, 0.0);
    const PolarLayout l = LayoutPolar(PolarKind::PFC, QSize(200, 200), 60, 150, drawn, 15);
    EXPECT_EQ(l.ValueLine[2], l.Centre);

    std::vector<TPFCItem> bad = {{QStringLiteral("P"), kInf, 15}, {QStringLiteral("F"), kNaN, 25},
                                 {QStringLiteral("C"), 60, kInf}};
    // Infinite or NaN amounts and recommendations must still give finite values, and a non-finite
    // amount is drawn at the centre.
    for (const TGItem& g : PFCItems(bad))
        EXPECT_TRUE(std::isfinite(g.Val));
    const PolarLayout lb = LayoutPolar(PolarKind::PFC, QSize(200, 200), 60, 150, PFCItems(bad), 15);
    EXPECT_EQ(lb.ValueLine[0], lb.Centre);
    EXPECT_EQ(lb.ValueLine[1], lb.Centre);
}

TEST(PolarChart, PrintedPFCSharesPutAMissingRecommendationAtTheCentre)
{
    // PFCShareItems leaves its input alone, and a recommendation of 0 or below gives a value of 0;
    // 15 against 15 gives 100.
    const std::vector<TPFCItem> items = {
        {QStringLiteral("P"), 15, 15}, {QStringLiteral("F"), 20, 0}, {QStringLiteral("C"), 60, -5},
    };
    const std::vector<TGItem> drawn = PFCShareItems(items);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_DOUBLE_EQ(drawn[0].Val, 100.0);
    EXPECT_DOUBLE_EQ(drawn[1].Val, 0.0);
    EXPECT_DOUBLE_EQ(drawn[2].Val, 0.0);
    EXPECT_DOUBLE_EQ(items[1].MaxParcent, 0.0);   // the items are left as they are
    const PolarLayout l = LayoutPolar(PolarKind::PFC, QSize(300, 200), 70, 150, drawn, 11);
    EXPECT_EQ(l.ValueLine[0], l.MaxRing[0]);
    EXPECT_EQ(l.ValueLine[1], l.Centre);
    EXPECT_EQ(l.ValueLine[2], l.Centre);
}

TEST(PolarChart, ValueLineIsCutAtTheBorder)
{
    const QRectF box(0, 0, 100, 80);
    struct Case { const char* what; QLineF in; bool kept; QLineF out; };
    // ClipSegment shortens the line in place to the part inside the box and returns false when no
    // part is inside or a coordinate is NaN. In that case the line is not checked.
    const Case cases[] = {
        {"inside", QLineF(10, 10, 90, 70), true, QLineF(10, 10, 90, 70)},
        {"inside to above", QLineF(50, 40, 50, -40), true, QLineF(50, 40, 50, 0)},
        {"left of it to inside", QLineF(-50, 40, 50, 40), true, QLineF(0, 40, 50, 40)},
        {"through two borders", QLineF(-10, 40, 110, 40), true, QLineF(0, 40, 100, 40)},
        {"slanting out at the bottom right", QLineF(60, 40, 140, 120), true, QLineF(60, 40, 100, 80)},
        {"wholly outside", QLineF(-10, -10, 120, -5), false, QLineF()},
        {"beside it, parallel", QLineF(120, 0, 120, 80), false, QLineF()},
        {"not a number", QLineF(0, 0, std::numeric_limits<double>::quiet_NaN(), 10), false, QLineF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineF s = c.in;
        ASSERT_EQ(ClipSegment(s, box), c.kept);
        if (c.kept) {
            EXPECT_NEAR(s.x1(), c.out.x1(), 1e-9);
            EXPECT_NEAR(s.y1(), c.out.y1(), 1e-9);
            EXPECT_NEAR(s.x2(), c.out.x2(), 1e-9);
            EXPECT_NEAR(s.y2(), c.out.y2(), 1e-9);
        }
    }

    // Four spokes, the first at 300 %: the two segments towards it end on the top border,
    // the other two are whole.
    const std::vector<TGItem> items = RadarItems(radarItems({300, 100, 100, 100}));
    // With 300 % on a 120-high area, the first point lies above the top (y < 0), which this case
    // needs.
    const PolarLayout l = LayoutPolar(PolarKind::Radar, QSize(200, 120), 60, 150, items, 11);
    ASSERT_LT(l.ValueLine[0].y(), 0);
    // The polygon is treated as closed, so four points give four segments, the last running from
    // point 3 back to point 0. Each one is clipped on its own.
    const std::vector<QLineF> cut = ClipValueLine(QPolygonF(l.ValueLine), QRectF(0, 0, 200, 120));
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_DOUBLE_EQ(cut[0].y1(), 0.0);
    EXPECT_EQ(cut[0].p2(), QPointF(l.ValueLine[1]));
    EXPECT_EQ(cut[1], QLineF(l.ValueLine[1], l.ValueLine[2]));
    EXPECT_EQ(cut[2], QLineF(l.ValueLine[2], l.ValueLine[3]));
    EXPECT_EQ(cut[3].p1(), QPointF(l.ValueLine[3]));
    EXPECT_DOUBLE_EQ(cut[3].y2(), 0.0);
}
