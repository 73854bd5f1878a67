// The radar and PFC charts and the reference-intake gauge as widgets, and
// the screenshots of them and of the intake input rows.

#include "ui/controls/TIBGraph.h"
#include "ui/controls/TIBPanel.h"
#include "ui/controls/TISGraph.h"
#include "ui/controls/TISPanel.h"
#include "ui/controls/TInputPanel.h"
#include "ui/controls/TPFCGraph.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds an output path under the directory named by the compile-time ZZ_BINARY_DIR macro, so each
// screenshot lands in the build tree and not in the working directory.
QString shotPath(const char* name)
{
    return QStringLiteral(ZZ_BINARY_DIR) + QLatin1Char('/') + QLatin1String(name);
}

// Compares only the red, green and blue bytes, masking alpha off on both sides, so an opaque and a
// translucent picture of one colour compare alike. Returns false at the first pixel that differs;
// an empty image counts as all of any colour.
bool allOf(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

// One gauge row for fill: the label, the kind of range, then the intake and the six reference
// values in the order the setters below take them.
struct Gauge {
    const char* name;
    TValType kind;
    double intake, ear, rda, ai, dg, gul, ul;
};

// Applies one Gauge with the unit fixed to grams; the intake goes last, after every reference
// value the bar is measured against is already in place.
void fill(TIBGraph* g, const Gauge& c)
{
    g->setValName(QString::fromUtf8(c.name));
    g->setValTanni(QStringLiteral("g"));
    g->setULValType(c.kind);
    g->setEAR(c.ear);
    g->setRDA(c.rda);
    g->setAI(c.ai);
    g->setDG(c.dg);
    g->setGUL(c.gul);
    g->setUL(c.ul);
    g->setIntake(c.intake);
}

} // namespace

// With every item's Use flag off the radar leaves the picture plain white; turning one item on
// must put at least one non-white pixel in it.
TEST(ISGraph, NothingUsedDrawsNothing)
{
    TISGraph radar;
    radar.resize(200, 200);
    // The third argument false adds the item as unused.
    radar.AddItem(QStringLiteral("たんぱく質"), 120, false);
    radar.AddItem(QStringLiteral("脂質"), 80, false);
    radar.Repaint();
    EXPECT_TRUE(allOf(radar.Picture(), qRgb(255, 255, 255)));
    // Item() gives writable access, and the changed flag shows only after the next Repaint.
    radar.Item()[1].Use = true;
    radar.Repaint();
    EXPECT_FALSE(allOf(radar.Picture(), qRgb(255, 255, 255)));
}

TEST(ISGraph, SettingsAreClampedAndColoursRedraw)
{
    TISGraph radar;
    radar.resize(240, 240);
    // Values outside the allowed ranges are pulled in: a graph size of 40 is raised to 50 and a
    // limit of 200 is lowered to 150.
    radar.setGraphSize(40);
    radar.setLimitValue(200);
    EXPECT_EQ(radar.GraphSize(), 50);
    EXPECT_EQ(radar.LimitValue(), 150);
    for (const char* n : {"A", "B", "C"})
        radar.AddItem(QString::fromLatin1(n), 100);
    radar.Repaint();
    // MaxRing holds the points of the ring drawn at 100 %; point 0 is the one at the top, checked
    // for black.
    const QPoint top = radar.Layout().MaxRing[0];
    EXPECT_EQ(radar.Picture().pixel(top) & 0xFFFFFF, 0u);        // black 100 % ring
    // A new colour redraws at once without Repaint: the second spoke stays black, while a point 10
    // pixels right of and 6 below the ring's top turns red.
    radar.setMaxPercentColor(Qt::red);
    EXPECT_EQ(radar.Picture().pixel(radar.Layout().Spokes[1]) & 0xFFFFFF, 0u);
    EXPECT_EQ(QColor(radar.Picture().pixel(QPoint(top.x() + 10, radar.Layout().MaxRing[0].y() + 6))).red(), 255);
}

TEST(PFCGraph, ZeroRecommendationCountsAsOne)
{
    TPFCGraph pfc;
    pfc.resize(240, 200);
    // A recommendation of 0 is stored as 1 so the percentage stays finite; an actual of 15 then
    // gives the item value 15 / 1 × 100 = 1500.
    pfc.SetP(15, 0);
    EXPECT_DOUBLE_EQ(pfc.Item()[0].MaxParcent, 1.0);
    EXPECT_DOUBLE_EQ(pfc.Layout().Items[0].Val, 1500.0);
    // The second item is the fat axis with its fixed name even though only P was set.
    EXPECT_EQ(pfc.Item()[1].Name, QStringLiteral("脂質（F）"));
}

TEST(IBGraph, TextsAndTheRangeSwap)
{
    // Before any value arrives each of the five reference labels is a dash and the picture is just
    // the widget's own colour.
    TIBGraph g;
    g.resize(900, 33);
    for (int tag = 0; tag < 5; ++tag)
        EXPECT_EQ(g.RefLabel(tag)->text(), QStringLiteral("-"));
    EXPECT_TRUE(allOf(g.Picture(), g.Color().rgb()));
    g.setULValType(TValType::Between);
    g.setDG(20);
    // For the range kind label 3 shows DG, a tilde and GUL; with GUL still 0 it reads 20 ～ 0.
    EXPECT_EQ(g.RefLabel(3)->text(), QStringLiteral("20 ～ 0"));
    g.setGUL(10);
    // Drawn with the two ends in order, and shown so.
    EXPECT_EQ(g.RefLabel(3)->text(), QStringLiteral("10 ～ 20"));
    // Setting GUL below DG swaps the stored ends as well, so the getters now read 10 and 20.
    EXPECT_DOUBLE_EQ(g.DG(), 10);
    EXPECT_DOUBLE_EQ(g.GUL(), 20);
    // A new format re-renders the label with one decimal on both ends.
    g.setValFormat(QStringLiteral("0.0"));
    EXPECT_EQ(g.RefLabel(3)->text(), QStringLiteral("10.0 ～ 20.0"));
}

TEST(IBGraph, BarLengthColourAndClearing)
{
    TIBGraph g;
    g.resize(1003, 33);     // the bar area is 30 % - 3 = 297 pixels wide
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const int width = g.PBox()->width();
    ASSERT_EQ(width, 297);
    g.setRDA(10);
    struct Case { double intake; int end; };
    // Expected bar ends with RDA 10: 10 / 12.5 × 297 = 237.6, rounded to 238; an intake of 12.5
    // fills the whole 297 pixels, and 30 would run past it, so it is clipped at the box edge.
    const Case cases[] = {{10, 238}, {12.5, 297}, {30, 297}};    // 237.6; 297; cut off
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intake);
        g.setIntake(c.intake);
        const QImage& pic = g.Picture();
        // Row 5 lies inside the bar; column 1 is the bar's start and serves as its colour.
        const int mid = 5;
        EXPECT_EQ(pic.pixel(c.end - 2, mid) & 0xFFFFFF, pic.pixel(1, mid) & 0xFFFFFF);   // same bar row colour
        // The background check runs only when there is room past the bar's end, which is not the
        // case once the bar reaches the box edge.
        if (c.end < width - 1) {
            EXPECT_EQ(pic.pixel(c.end + 2, mid) & 0xFFFFFF, gaugecolour::Back & 0xFFFFFF);
        }
    }
    // The bar shading comes from the RDA colour, and the last bar sets the
    // dark edges of the next drawing.
    EXPECT_EQ(g.ShadowColor(), ShadowShade(gaugecolour::RDA));
    // No reference left: the picture is cleared, not left with the old bar.
    g.setRDA(0);
    EXPECT_TRUE(allOf(g.Picture(), g.Color().rgb()));
    // With RDA back at 0 the RDA label returns to a dash.
    EXPECT_EQ(g.RefLabel(1)->text(), QStringLiteral("-"));
}

TEST(IBGraph, OnlyAnUpperGoalEndDrawsWithoutFailing)
{
    TIBGraph g;
    g.resize(900, 33);
    // With the Under kind only the upper goal end GUL is set; label 3 stays a dash, yet a bar is
    // still drawn for the intake of 4.
    g.setULValType(TValType::Under);
    g.setGUL(8);
    g.setIntake(4);
    EXPECT_EQ(g.RefLabel(3)->text(), QStringLiteral("-"));
    EXPECT_FALSE(allOf(g.Picture(), g.Color().rgb()));
}

// Writes <build>/intake-input-rows.png, <build>/radar-chart.png,
// <build>/pfc-chart.png and <build>/intake-gauges.png.
TEST(ChartScreenshots, RowsChartsAndGauges)
{
    {
        // The input rows: one TIBPanel for each kind of range, then a TISPanel, stacked 2 pixels
        // apart and fixed at 720 by 33.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSpacing(2);
        // Fields after the kind follow the setter order used below: ear, rda, ai, dg, gul, ul.
        const struct { const char* name; TValType kind; double ear, rda, ai, dg, gul, ul; } rows[] = {
            {"エネルギー (一値)", TValType::Equal, 2000, 0, 0, 2200, 0, 0},
            {"食塩相当量 (未満)", TValType::Under, 0, 0, 0, 7.5, 0, 0},
            {"食物繊維 (以上)", TValType::Over, 0, 0, 0, 21, 0, 0},
            {"たんぱく質 (範囲)", TValType::Between, 50, 60, 0, 13, 20, 0},
            {"脂質 (以下)", TValType::below, 0, 0, 0, 30, 0, 0},
        };
        for (const auto& r : rows) {
            auto* row = new TIBPanel;
            row->setValName(QString::fromUtf8(r.name));
            row->setValTanni(QStringLiteral("g"));
            row->setULValType(r.kind);
            row->setEAR(r.ear);
            row->setRDA(r.rda);
            row->setAI(r.ai);
            row->setDG(r.dg);
            row->setGUL(r.gul);
            row->setUL(r.ul);
            row->setFixedSize(720, 33);
            layout->addWidget(row);
        }
        // The target row takes a target value and an upper limit instead of the five reference
        // panels.
        auto* target = new TISPanel;
        target->setValName(QStringLiteral("カルシウム (目標量)"));
        target->setValTanni(QStringLiteral("mg"));
        target->setISVal(650);
        target->setULVal(2500);
        target->setFixedSize(720, 33);
        layout->addWidget(target);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // grab renders the exposed window into a pixmap; save returns false when the file cannot
        // be written, which fails the expectation.
        EXPECT_TRUE(window.grab().save(shotPath("intake-input-rows.png")));
    }
    {
        TISGraph radar;
        radar.resize(360, 300);
        radar.setGraphLineColor(Qt::blue);
        radar.setMaxPercentColor(Qt::red);
        radar.setGraphSize(60);
        // Values above and below 100 are mixed so the shot shows points both inside and outside
        // the 100 % ring.
        radar.AddItem(QStringLiteral("エネルギー"), 95);
        radar.AddItem(QStringLiteral("たんぱく質"), 300);
        radar.AddItem(QStringLiteral("脂質"), 150);
        radar.AddItem(QStringLiteral("カルシウム"), 60);
        radar.AddItem(QStringLiteral("鉄"), 110);
        radar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&radar));
        radar.Repaint();
        EXPECT_TRUE(radar.grab().save(shotPath("radar-chart.png")));
    }
    {
        TPFCGraph pfc;
        pfc.resize(300, 260);
        pfc.setGraphLineColor(Qt::blue);
        pfc.setMaxPercentColor(Qt::red);
        pfc.setGraphSize(60);
        pfc.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pfc));
        // Each of P, F and C is given as an actual and a recommended value, after the chart is
        // already shown.
        pfc.SetP(16.0, 15.0);
        pfc.SetF(32.5, 25.0);
        pfc.SetC(51.5, 60.0);
        EXPECT_TRUE(pfc.grab().save(shotPath("pfc-chart.png")));
    }
    {
        // The first number in each row is the intake, then ear, rda, ai, dg, gul and ul as in
        // Gauge.
        const Gauge gauges[] = {
            {"ビタミンC (一値)", TValType::Equal, 120, 85, 100, 0, 110, 0, 0},
            {"食塩相当量 (未満)", TValType::Under, 6.2, 0, 0, 0, 7.5, 0, 0},
            {"食物繊維 (以上)", TValType::Over, 15, 0, 0, 0, 21, 0, 0},
            {"たんぱく質 (範囲)", TValType::Between, 17, 0, 0, 0, 13, 20, 0},
            {"脂質 (以下)", TValType::below, 34, 0, 0, 0, 30, 0, 0},
            {"ｴﾈﾙｷﾞｰ", TValType::Equal, 1900, 1800, 0, 0, 0, 0, 0},
            {"鉄 (上限量)", TValType::Equal, 45, 6, 7.5, 0, 0, 0, 40},
            {"(なし)", TValType::Equal, 10, 0, 0, 0, 0, 0, 0},
        };
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSpacing(1);
        // The eight empty graphs are laid out and shown first, then found again with findChildren
        // and filled, so the values arrive on widgets that already have their final size; the
        // fills rely on that list keeping the order the graphs were added in.
        for (int i = 0; i < 8; ++i) {
            auto* g = new TIBGraph;
            g->setFixedSize(900, 33);
            layout->addWidget(g);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QList<TIBGraph*> made = window.findChildren<TIBGraph*>();
        ASSERT_EQ(made.size(), 8);
        for (int i = 0; i < 8; ++i)
            fill(made[i], gauges[i]);
        // Lets pending repaints run before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(shotPath("intake-gauges.png")));
    }
}
