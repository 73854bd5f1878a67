// The graph items of the print-item engine: intake graph cells and their legend, the
// radar and PFC charts, the line graph, and a sheet that holds them all.

#include "QRVPdfExFixture.h"

#include "core/charts/IntakeGauge.h"
#include "pdf/layout/PrintColour.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/TQPPrintLGraph.h"
#include "pdf/layout/TQPPrintPFC.h"
#include "pdf/layout/TQPPrintRader.h"
#include "pdf/layout/TQPPrintText.h"
#include "pdf/layout/qrvex/TQPColumn.h"
#include "pdf/layout/qrvex/TQPISCell.h"
#include "pdf/layout/qrvex/TQPRow.h"
#include "pdf/writer/PdfFormat.h"
#include "pdf/writer/TPDFContents.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace {

// Fixture for the graph tests. printCell prints one graph cell and stores the page's content
// stream in content, and render rasterises page 1 for a visual check. Cases inside a loop share
// one fixture object, so content carries over between them unless it is reset.
class PrintGraphsTest : public exfx::QRVPdfExTestBase {
protected:
    // A table of one graph cell W wide and H high at the top left of the free area;
    // fill sets its values. Prints and checks the file; the cell stays for a look.
    qrvex::TQPISCell* printCell(TQRVPdfEx& pdf, const std::function<void(qrvex::TQPISCell&)>& fill,
                                double w = 200, double h = 30)
    {
        // The grid is added to the pdf passed in. Each case in a loop therefore builds its own
        // TQRVPdfEx, so the page holds one table.
        TQPGridEx* g = pdf.Grid(pdf.AddGrid());
        g->SetGraphCol(0);
        g->GetColumn(0)->SetWidth(w);
        g->GetRow(0)->SetHeight(h);
        // The graph cell is fetched after SetGraphCol. If it is null, EXPECT_NE records the
        // failure, fill is skipped, and the callers stop at their ASSERT on the returned pointer.
        qrvex::TQPISCell* cell = g->GraphCell(0, 0);
        EXPECT_NE(cell, nullptr);
        if (cell)
            fill(*cell);
        // Cleared before Print so that a print that writes nothing cannot leave the previous
        // case's stream in place for the checks.
        content = QByteArray();
        pdf.Print();
        content = pdf.Canvas()->Buffer();
        pdf.ShowPDF();
        QString report;
        // The report holds qpdf's combined stdout and stderr, so a failure shows what qpdf found.
        EXPECT_TRUE(pdftest::qpdfCheck(pdf.FilePath(), &report)) << report.toStdString();
        return cell;
    }

    // Renders page 1 at 50 dpi: nothing may be written to stderr. Returns the PNG's path.
    QString render(const QString& path, const QString& name)
    {
        // The output prefix sits beside the PDF; pdftoppm adds the page number and extension to
        // it.
        const QString root = QFileInfo(path).absolutePath() + '/' + name;
        const pdftest::ToolResult r =
            pdftest::run("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", path, root});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        const QString png = root + "-1.png";
        // Either page suffix is accepted. If neither file exists, the -01 name is returned and the
        // caller's image load shows the failure.
        return QFileInfo::exists(png) ? png : root + "-01.png";
    }

    // The page's content stream from the last printCell; it stays empty until a print fills it.
    QByteArray content;
};

// Feeds the intake case that must draw no bar at all.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Straight-line distance in points, used to compare chart points with ring radii.
double dist(TPDFPoint a, TPDFPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

QString noBlanks(QString s)
{
    // Removes ASCII whitespace and U+3000, so the spacing that pdftotext -layout produces cannot
    // change a comparison.
    s.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]")));
    return s;
}

} // namespace

TEST_F(PrintGraphsTest, IntakeCellScaleBarAndColour)
{
    // A cell 200 wide: the reference lands at 160 points from the bar's start.
    struct Case {
        const char* what;
        double rda, ear, ai, ul, intake;
        double scale;      // points per unit
        double bar;        // bar length from GL; < 0: no bar
        GaugeLevel colour;
    };
    // GL = left + 3 and GR = left + 197 leave 194 points of bar. The scale is 160 / reference,
    // e.g. RDA 100 gives 1.6, and intake 50 then gives an 80-point bar. With AI 50 as the
    // reference, the scale is 3.2 and intake 50 reaches 160. Intake 400 at 1.6 would be 640
    // points, so the bar is cut at 194.
    const Case cases[] = {
        {"RDA 100, intake 50: 40 % of W, grey", 100, 0, 0, 0, 50, 1.6, 80, GaugeLevel::Downer},
        {"EAR 60 not reached: grey", 100, 60, 0, 0, 50, 1.6, 80, GaugeLevel::Downer},
        {"EAR 50 reached", 100, 50, 0, 0, 50, 1.6, 80, GaugeLevel::EAR},
        {"AI reached", 0, 0, 50, 0, 50, 3.2, 160, GaugeLevel::AI},
        {"above UL: red, cut at the right edge", 100, 80, 0, 150, 400, 1.6, 194, GaugeLevel::UL},
        {"intake 0: no bar", 100, 80, 0, 150, 0, 1.6, -1, GaugeLevel::Downer},
        {"intake not a number: no bar", 100, 0, 0, 0, kNaN, 1.6, -1, GaugeLevel::Downer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQRVPdfEx pdf(psA4tate);
        qrvex::TQPISCell* cell = printCell(pdf, [&](qrvex::TQPISCell& s) {
            s.PRDA = c.rda;
            s.PEAR = c.ear;
            s.PAI = c.ai;
            s.PUL = c.ul;
            s.PIntake = c.intake;
        });
        ASSERT_NE(cell, nullptr);
        EXPECT_DOUBLE_EQ(cell->GraphScale, c.scale);
        EXPECT_DOUBLE_EQ(cell->GL, cell->CLeft + 3);
        EXPECT_DOUBLE_EQ(cell->GR, cell->CLeft + 197);
        // The background is always there; the marks of every reference given.
        EXPECT_TRUE(content.contains(zz::pdf::formatColor(cell->BackColor) + " rg"));
        // One mark for each positive reference, but UL only when its position fits the bar. In the
        // "above UL" case, 150 × 1.6 = 240 > 194, so only RDA and EAR are marked: 2 marks.
        const int refs = (c.rda > 0) + (c.ear > 0) + (c.ai > 0) + (c.ul > 0 && c.ul * c.scale <= 194);
        EXPECT_EQ(int(cell->Marks.size()), refs);
        // An intake of zero or NaN must set BarDrawn to false.
        EXPECT_EQ(cell->BarDrawn, c.bar >= 0);
        if (c.bar >= 0) {
            EXPECT_NEAR(cell->BarRight - cell->GL, c.bar, 1e-4);
            EXPECT_EQ(cell->BarColor(), cell->LevelColor(c.colour));
            // Shaded from the colour / 1.3 at the bottom: that shade is the cell's now.
            EXPECT_EQ(cell->ShadowColor, zz::pdf::fromRgb(ShadowShade(LevelColour(c.colour))));
        } else {
            // With no bar, the shadow is this fixed colour, not a shade of a level colour.
            EXPECT_EQ(cell->ShadowColor, TColor(0x3F4140));
        }
    }
}

TEST_F(PrintGraphsTest, IntakeCellTargetShapes)
{
    // Cell 200 x 30: GL = left + 3, GR = left + 197, the marks from MT = top - 22 down to
    // MB = top - 28 (MM top - 25, MO 3). The target is the reference: 160 points from GL.
    struct Case {
        const char* what;
        TValType kind;
        double dg, gul;
        std::vector<QPointF> points; // x from GL, y from the cell's top
    };
    // DG 50 is the reference, so the scale is 160 / 50 = 3.2 and range 25–50 spans 80 to 160.
    // Swapping DG and GUL gives the same shape. Range 49–50 spans only 156.8–160, 3.2 points long,
    // so each end is 1.6 (half of 3.2) instead of 3, and the middle points meet at 158.4.
    const Case cases[] = {
        {"equal", TValType::Equal, 50, 0, {{160, -22}, {157, -28}, {163, -28}}},
        {"less than", TValType::Under, 50, 0, {{0, -25}, {3, -22}, {157, -22}, {160, -25}, {157, -28}, {3, -28}}},
        {"at most", TValType::below, 50, 0, {{0, -25}, {3, -22}, {157, -22}, {160, -25}, {157, -28}, {3, -28}}},
        {"at least: to GR", TValType::Over, 50, 0, {{160, -25}, {163, -22}, {191, -22}, {194, -25}, {191, -28}, {163, -28}}},
        {"range", TValType::Between, 25, 50, {{80, -25}, {83, -22}, {157, -22}, {160, -25}, {157, -28}, {83, -28}}},
        {"range upside down", TValType::Between, 50, 25, {{80, -25}, {83, -22}, {157, -22}, {160, -25}, {157, -28}, {83, -28}}},
        {"range from 0", TValType::Between, 0, 50, {{0, -25}, {3, -22}, {157, -22}, {160, -25}, {157, -28}, {3, -28}}},
        {"short range: ends of half its length", TValType::Between, 49, 50,
         {{156.8, -25}, {158.4, -22}, {158.4, -22}, {160, -25}, {158.4, -28}, {158.4, -28}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQRVPdfEx pdf(psA4tate);
        qrvex::TQPISCell* cell = printCell(pdf, [&](qrvex::TQPISCell& s) {
            s.PValType = c.kind;
            s.PDG = c.dg;
            s.PGUL = c.gul;
            s.PIntake = 30;
        });
        ASSERT_NE(cell, nullptr);
        // Only DG is given, so there is exactly one mark and it is at the DG level.
        ASSERT_EQ(cell->Marks.size(), 1u);
        const GaugeMarkF& m = cell->Marks[0];
        EXPECT_EQ(m.Level, GaugeLevel::DG);
        ASSERT_EQ(m.Shape.size(), qsizetype(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) {
            // Points are measured from GL and CTop, so the expected shapes do not depend on where
            // the table lands on the page.
            EXPECT_NEAR(m.Shape[qsizetype(i)].x() - cell->GL, c.points[i].x(), 1e-9) << i;
            EXPECT_NEAR(m.Shape[qsizetype(i)].y() - cell->CTop, c.points[i].y(), 1e-9) << i;
        }
        // Filled in the target colour.
        EXPECT_TRUE(content.contains(zz::pdf::formatColor(cell->DGMark) + " rg"));
    }
}

TEST_F(PrintGraphsTest, IntakeCellWithoutTargetOrWithOnlyAnUpperTarget)
{
    struct Case {
        const char* what;
        TValType kind;
        double dg, gul, rda, ai, intake;
        double scale;
        GaugeLevel colour;
    };
    // Scales come from 160 / reference. Under with DG 60 gives 160/60; with DG 40 it gives 4.0,
    // and intake 50 exceeds that target, so the bar is Downer. Under with only GUL 40 uses GUL as
    // the reference (4.0) but draws no DG mark. With GUL 80 the scale is 2.0, and intake 20 ≥ RDA
    // 10 colours the bar RDA.
    const Case cases[] = {
        // The target rules apply only when there is a target.
        {"less than, no target: RDA reached", TValType::Under, 0, 0, 100, 0, 120, 1.6, GaugeLevel::RDA},
        {"at most, no target: AI reached", TValType::below, 0, 0, 0, 40, 50, 4.0, GaugeLevel::AI},
        {"range, no target: AI reached", TValType::Between, 0, 0, 0, 40, 50, 4.0, GaugeLevel::AI},
        {"less than, target above the intake", TValType::Under, 60, 0, 40, 0, 50, 160.0 / 60, GaugeLevel::DG},
        {"less than, target below the intake", TValType::Under, 40, 0, 30, 0, 50, 4.0, GaugeLevel::Downer},
        // Only an upper target outside a range: it is the reference, and no mark.
        {"only an upper target", TValType::Under, 0, 40, 100, 0, 20, 4.0, GaugeLevel::Downer},
        {"only an upper target, RDA reached", TValType::Equal, 0, 80, 10, 0, 20, 2.0, GaugeLevel::RDA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQRVPdfEx pdf(psA4tate);
        qrvex::TQPISCell* cell = printCell(pdf, [&](qrvex::TQPISCell& s) {
            s.PValType = c.kind;
            s.PDG = c.dg;
            s.PGUL = c.gul;
            s.PRDA = c.rda;
            s.PAI = c.ai;
            s.PIntake = c.intake;
        });
        ASSERT_NE(cell, nullptr);
        EXPECT_NEAR(cell->GraphScale, c.scale, 1e-12);
        EXPECT_EQ(cell->BarColor(), cell->LevelColor(c.colour));
        // A target exists when DG is positive, or, for a range only, when GUL is positive. An
        // upper target outside a range does not count.
        const bool target = c.dg > 0 || (c.kind == TValType::Between && c.gul > 0);
        bool targetMark = false;
        for (const GaugeMarkF& m : cell->Marks)
            targetMark = targetMark || m.Level == GaugeLevel::DG;
        EXPECT_EQ(targetMark, target);
        // Every case, with a target or without one, must leave BarRight finite.
        EXPECT_TRUE(std::isfinite(cell->BarRight));
    }
}

TEST_F(PrintGraphsTest, IntakeCellColoursAreTheWindowGaugesAndAReferenceBeyondTheEndHasNoMark)
{
    TQRVPdfEx pdf(psA4tate);
    qrvex::TQPISCell* cell = printCell(pdf, [](qrvex::TQPISCell& s) {
        s.PValType = TValType::Under;
        s.PDG = 10;       // the reference: 160 points
        s.PRDA = 30;      // 480 points: beyond the bar's end
        s.PUL = 50;
        s.PAI = 5;
        s.PIntake = 8;
    });
    ASSERT_NE(cell, nullptr);
    // Each level's PDF colour must convert back to the shared LevelColour, so printed gauges match
    // the window's.
    for (GaugeLevel level : {GaugeLevel::Downer, GaugeLevel::AI, GaugeLevel::EAR, GaugeLevel::RDA, GaugeLevel::DG,
                             GaugeLevel::UL})
        EXPECT_EQ(zz::pdf::toRgb(cell->LevelColor(level)), LevelColour(level));
    EXPECT_EQ(cell->EARMark, TColor(0x9E9EFF));
    EXPECT_EQ(cell->ULMark, TColor(0x2925FF));
    // The scale is 160 / 10 = 16, so AI 5 sits at 80 and gets a mark. RDA at 480 and UL at 800 lie
    // past the 194-point end and get none. DG is listed first, then AI.
    ASSERT_EQ(cell->Marks.size(), 2u);
    EXPECT_EQ(cell->Marks[0].Level, GaugeLevel::DG);
    EXPECT_EQ(cell->Marks[1].Level, GaugeLevel::AI);
    // Intake 8 is below the less-than target of 10, so the bar takes the DG mark colour.
    EXPECT_EQ(cell->BarColor(), cell->DGMark);
}

TEST_F(PrintGraphsTest, GraphColumnMakesGraphCellsAlsoForLaterRowsAndWritesTheLegend)
{
    TQRVPdfEx pdf(psA3yoko);
    pdf.Title.Value = QStringLiteral("栄養摂取状況");
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    g->SetColCount(3);
    g->SetRowCount(2);
    g->TitleRows = 1;
    // Column 5 is outside the three columns, so the graph column stays unset (-1).
    g->SetGraphCol(5); // not a column of the table: ignored
    EXPECT_EQ(g->GraphCol(), -1);
    g->SetGraphCol(2);
    EXPECT_EQ(g->GraphCol(), 2);
    // The single title row keeps a plain cell. Rows added later by SetRowCount(6) also get graph
    // cells, but only in column 2.
    EXPECT_EQ(g->GraphCell(2, 0), nullptr); // the title row keeps its cell
    EXPECT_NE(g->GraphCell(2, 1), nullptr);
    g->SetRowCount(6);
    for (int r = 1; r < 6; ++r)
        EXPECT_NE(g->GraphCell(2, r), nullptr) << r;
    EXPECT_EQ(g->GraphCell(1, 3), nullptr);

    // The arguments are top, left, width and height in percent of the free area, as the cases at
    // the end of this file use them.
    g->SetPrintItemRect(0, 0, 60, 100);
    const double widths[] = {30, 15, 55};
    const char* titles[] = {"栄養素", "摂取量", "評価"};
    for (int c = 0; c < 3; ++c) {
        g->GetColumn(c)->SetWidthOfSizeRatio(widths[c]);
        g->GetCell(c, 0)->Value = QString::fromUtf8(titles[c]);
    }
    for (int r = 1; r < 6; ++r) {
        g->GetRow(r)->SetHeight(30);
        g->GetCell(0, r)->Value = QStringLiteral("栄養素%1").arg(r);
        g->GetCell(1, r)->Value = QString::number(r * 20);
        qrvex::TQPISCell* cell = g->GraphCell(2, r);
        cell->PRDA = 60;
        cell->PEAR = 50;
        cell->PUL = 90;
        cell->PIntake = r * 20;
    }
    const QString path = finish(pdf);
    ASSERT_EQ(pdftest::pageCount(path), 1);

    // Both sides lose their blanks because pdftotext -layout may not keep the legend's padding
    // exactly.
    const QString text = noBlanks(pdftest::pdfText(path));
    EXPECT_TRUE(text.contains(noBlanks(QStringLiteral(
        "グラフマーク:▲推定平均必要量　　 ▲推奨量　　　　　　 ▲目安量　　　 ▲目標量　　　　 ▲耐容上限量 "))));
    EXPECT_TRUE(text.contains(noBlanks(QStringLiteral(
        "グラフカラー:■不足の心配ややあり ■不足の心配ほぼ無し ■標準的摂取量 ■健康維持に好適 ■摂取過多　 ■摂取基準外 "))));
    // The legend's two lines with their exact padding (full-width spaces) and blanks.
    EXPECT_EQ(TQPGridEx::LegendMarkLine(),
              QStringLiteral("グラフマーク:▲推定平均必要量\u3000\u3000 ▲推奨量\u3000\u3000\u3000\u3000\u3000\u3000 "
                             "▲目安量\u3000\u3000\u3000 ▲目標量\u3000\u3000\u3000\u3000 ▲耐容上限量 "));
    EXPECT_EQ(TQPGridEx::LegendColourLine(),
              QStringLiteral("グラフカラー:■不足の心配ややあり ■不足の心配ほぼ無し ■標準的摂取量 ■健康維持に好適 "
                             "■摂取過多\u3000 ■摂取基準外 "));

    // Under the table: below the last row's text, the colour line below the mark line.
    double lastRow = 0, marks = 0, colours = 0;
    // pdftotext measures y downward from the page's top, so a larger yMin lies lower on the page.
    for (const pdftest::Word& w : pdftest::pdfWords(path)) {
        if (w.text == QStringLiteral("栄養素5"))
            lastRow = w.yMax;
        if (w.text.startsWith(QStringLiteral("グラフマーク")))
            marks = w.yMin;
        if (w.text.startsWith(QStringLiteral("グラフカラー")))
            colours = w.yMin;
    }
    EXPECT_GT(marks, lastRow);
    EXPECT_GT(colours, marks);
    // The table with its legend says how much of the area it used.
    EXPECT_LT(g->EndY(), g->RealRect.Top - 6 * 30);
    render(path, "graphcol");
}

TEST_F(PrintGraphsTest, RadarValuesReachTheirRingsAndAreCutAtTheBorder)
{
    TQRVPdfEx pdf(psA4tate);
    TQPPrintRader* radar = pdf.Rader(pdf.AddRader());
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(pdf.Grid(0), nullptr);
    // 100 % wide and 40 % high, so the chart is limited by its height, not its width.
    radar->SetPrintItemRect(0, 0, 100, 40); // wider than high
    radar->AddItem(QStringLiteral("エネルギー"), 300, true);
    radar->AddItem(QStringLiteral("たんぱく質"), 150, true);
    radar->AddItem(QStringLiteral("脂質"), 100, true);
    radar->AddItem(QStringLiteral("炭水化物"), 50, true);
    // The limit is capped: 200 was asked for and 150 is kept.
    radar->SetLimitValue(200); // kept to 150
    EXPECT_EQ(radar->LimitValue(), 150);
    const QString path = finish(pdf);

    const TQPRect r = radar->RealRect;
    const std::vector<TPDFPoint>& p = radar->ValuePoints();
    ASSERT_EQ(p.size(), 4u);
    const TPDFPoint c = radar->Centre();
    // Each value is compared with the ring for its percentage, within 0.75 points.
    EXPECT_NEAR(dist(p[1], c), radar->Radii().Lim, 0.75);   // at the limit: the limit ring
    EXPECT_NEAR(dist(p[2], c), radar->Radii().Max, 0.75);   // 100 %: the red ring
    EXPECT_NEAR(dist(p[3], c), radar->Radii().Hrf, 0.75);
    // RealRect has Top above Bottom, as the bounds checks below require.
    EXPECT_GT(p[0].y, r.Top);                                // 300 % lies above the rectangle

    // The segments towards it end on the top border; nothing is drawn outside.
    const std::vector<QLineF>& s = radar->ValueSegments();
    ASSERT_EQ(s.size(), 4u);
    // Segment 0 starts and segment 3 ends at the point beyond the limit, so both are cut where
    // they cross the top border.
    EXPECT_DOUBLE_EQ(s[0].y1(), r.Top);
    EXPECT_DOUBLE_EQ(s[3].y2(), r.Top);
    for (const QLineF& l : s)
        for (QPointF q : {l.p1(), l.p2()}) {
            EXPECT_GE(q.x(), r.Left);
            EXPECT_LE(q.x(), r.Right);
            EXPECT_GE(q.y(), r.Bottom);
            EXPECT_LE(q.y(), r.Top);
        }
    const QString text = pdftest::pdfText(path);
    for (const char* t : {"エネルギー", "たんぱく質", "脂質", "炭水化物", "50", "100", "150"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(radar->PrintEnd);
    render(path, "radar");
}

TEST_F(PrintGraphsTest, ChartsWithoutAxesDrawTheirFrameAndEnd)
{
    // Each print type in turn: a radar with no items, placed next to a small grid, must still
    // print on one page.
    for (TPrintItemType type : {gtDocHead, gtDocMain, gtDocFoot}) {
        SCOPED_TRACE(int(type));
        TQRVPdfEx pdf(psA4tate);
        TQPGridEx* g = pdf.Grid(pdf.AddGrid());
        g->SetRowCount(3);
        g->SetPrintItemRect(0, 0, 40, 50);
        TQPPrintRader* radar = pdf.Rader(pdf.AddRader());
        radar->PrintType = type;
        radar->SetPrintItemRect(0, 50, 50, 50);
        pdf.Print();
        // The frame, with its rounded corners, is all the chart draws.
        EXPECT_TRUE(pdf.Canvas()->Buffer().contains(" c\r"));
        pdf.ShowPDF();
        const QString path = pdf.FilePath();
        EXPECT_TRUE(pdftest::qpdfCheck(path));
        EXPECT_EQ(pdf.PageCount(), 1);
        EXPECT_EQ(pdftest::pageCount(path), 1);
        // No items were added, so there are no value points or segments.
        EXPECT_TRUE(radar->ValueSegments().empty());
        EXPECT_TRUE(radar->ValuePoints().empty());
    }
}

TEST_F(PrintGraphsTest, PFCChartPutsAMetRecommendationOnTheRedRing)
{
    TQRVPdfEx pdf(psA4yoko);
    TQPPrintPFC* pfc = pdf.PFC(pdf.AddPFC());
    ASSERT_NE(pfc, nullptr);
    pfc->SetPrintItemRect(10, 20, 60, 60);
    // The arguments are the value and the recommendation. P 15 of 15 is 100 % (the red ring), F 30
    // of 25 is 120 % (Max × 1.2), and C with no recommendation lies at the centre.
    pfc->SetP(15, 15);
    pfc->SetF(30, 25);
    pfc->SetC(55, 0); // no recommendation: at the centre
    const QString path = finish(pdf);

    const std::vector<TPDFPoint>& p = pfc->ValuePoints();
    ASSERT_EQ(p.size(), 3u);
    const TPDFPoint c = pfc->Centre();
    EXPECT_NEAR(dist(p[0], c), pfc->Radii().Max, 0.75);
    EXPECT_NEAR(p[0].x, c.x, 0.5); // protein points up
    EXPECT_NEAR(dist(p[1], c), pfc->Radii().Max * 1.2, 0.75);
    EXPECT_NEAR(dist(p[2], c), 0, 1e-9);
    // The centre sits at 0.6 of the height; the diameter is 70 % of the height.
    const TQPRect r = pfc->RealRect;
    // PDF y grows upward: the centre lies 0.6 of the height below Top, and the limit radius is
    // 0.35 of the height.
    EXPECT_NEAR(c.y, r.Top - 0.6 * (r.Top - r.Bottom), 0.5);
    EXPECT_NEAR(pfc->Radii().Lim, 0.35 * (r.Top - r.Bottom), 0.5);

    const QString text = pdftest::pdfText(path);
    for (const char* t : {"15.0", "25.0", "0.0", "タンパク質（P）", "脂質（F）", "炭水化物（C）"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // "15.0" is written on the protein's point of the 100 % ring.
    const std::vector<pdftest::Word> words = pdftest::pdfWords(path);
    // The page height in points, used to flip pdftotext's top-down y into the PDF's bottom-up y.
    const double pageHeight = 596;
    bool found = false;
    for (const pdftest::Word& w : words) {
        if (w.text != QStringLiteral("15.0"))
            continue;
        found = true;
        EXPECT_NEAR((w.xMin + w.xMax) / 2, p[0].x, 1.0);
        EXPECT_NEAR(pageHeight - (w.yMin + w.yMax) / 2, p[0].y, 3.0);
    }
    EXPECT_TRUE(found);
    render(path, "pfc");
}

TEST_F(PrintGraphsTest, LineGraphDrawsBothSeriesInsideItsRectangle)
{
    TQRVPdfEx pdf(psA4tate);
    TQPPrintLGraph* graph = pdf.LGraph(pdf.AddLGraph());
    ASSERT_NE(graph, nullptr);
    graph->SetPrintItemRect(5, 5, 90, 40);
    graph->GraphName = QStringLiteral("体重の推移");
    const double first[] = {52.5, 53, 51.2, 54.8, 55};
    const double second[] = {50, 50, 50, 50};
    for (int i = 0; i < 5; ++i)
        graph->AddItem1(QStringLiteral("%1月").arg(i + 1), first[i], 0);
    for (int i = 0; i < 4; ++i)
        graph->AddItem2(QStringLiteral("%1月").arg(i + 1), second[i], 0);
    const QString path = finish(pdf);

    // MaxVal and MinVal cover both series. The printed scale still starts at 0.0, so its middle is
    // 55 / 2 = 27.5.
    EXPECT_DOUBLE_EQ(graph->MaxVal, 55);
    EXPECT_DOUBLE_EQ(graph->MinVal, 50);
    EXPECT_EQ(graph->MinTxt, QStringLiteral("0.0"));
    EXPECT_EQ(graph->MidTxt, QStringLiteral("27.5"));
    EXPECT_EQ(graph->MaxTxt, QStringLiteral("55.0"));
    const TQPRect r = graph->RealRect;
    ASSERT_EQ(graph->Points1().size(), 5u);
    ASSERT_EQ(graph->Points2().size(), 4u);
    for (const auto* series : {&graph->Points1(), &graph->Points2()})
        for (const TPDFPoint& q : *series) {
            EXPECT_GT(q.x, r.Left);
            EXPECT_LT(q.x, r.Right);
            EXPECT_GT(q.y, r.Bottom);
            EXPECT_LT(q.y, r.Top);
        }
    // Same value, same height; the highest value on the scale's top line.
    EXPECT_DOUBLE_EQ(graph->Points2()[0].y, graph->Points2()[3].y);
    EXPECT_DOUBLE_EQ(graph->Points1()[4].y, graph->GraphBottom + graph->GraphSizeV);
    EXPECT_DOUBLE_EQ(graph->Points1()[1].x, graph->Points2()[1].x);
    EXPECT_LT(graph->Points1()[2].y, graph->Points1()[1].y);

    const QString text = pdftest::pdfText(path);
    for (const char* t : {"体重の推移", "0.0", "27.5", "55.0", "1月", "5月", "●"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    render(path, "lgraph");
}

TEST_F(PrintGraphsTest, AssessmentShapedSheetRendersCleanly)
{
    TQRVPdfEx pdf(psA3yoko);
    pdf.Title.Value = QStringLiteral("栄養摂取状況");
    pdf.SubTitle[0].Value = QStringLiteral("2024/01/08 ～ 2024/01/14 の平均");

    // The person's table over the page's top.
    TQPGridEx* person = pdf.Grid(pdf.AddGrid());
    person->PrintType = gtDocHead;
    person->SetPrintItemRect(2, 20, 80, 8);
    person->SetDefaultFontSize(10);
    person->SetColCount(4);
    person->SetRowCount(2);
    const char* personCells[2][4] = {{"氏名：山田 花子", "年齢：45歳", "性別：女性", "身体活動レベル：ふつう"},
                                     {"身長：158.0cm", "体重：52.0kg", "BMI：20.8", ""}};
    for (int c = 0; c < 4; ++c) {
        person->GetColumn(c)->SetWidthOfSizeRatio(25);
        for (int r = 0; r < 2; ++r)
            person->GetCell(c, r)->Value = QString::fromUtf8(personCells[r][c]);
    }

    // The nutrient table with its evaluation column.
    TQPGridEx* table = pdf.Grid(pdf.AddGrid());
    table->SetPrintItemRect(8, 20, 80, 70);
    table->SetDefaultFontSize(10);
    table->SetColCount(8);
    table->SetRowCount(2);
    table->TitleRows = 2;
    // The count grows from 2 title rows to 2 + 11 = 13 before SetGraphCol. As at 661, only the 11
    // data rows then get graph cells.
    table->SetRowCount(2 + 11);
    table->SetGraphCol(7);
    const double ratios[] = {18, 10, 7.6, 7.6, 7.6, 11, 7.6, 30};
    const char* heads[] = {"栄養素", "摂取量", "推定平均", "推奨量", "目安量", "目標量", "耐容上限", "評価"};
    for (int c = 0; c < 8; ++c) {
        table->GetColumn(c)->SetWidthOfSizeRatio(ratios[c]);
        table->GetColumn(c)->SetAlign(c == 0 ? alLeft : alRight);
        table->GetColumn(c)->SetRLineWrite(true);
        table->GetCell(c, 0)->Value = QString::fromUtf8(heads[c]);
    }
    table->GetColumn(0)->SetLLineWrite(true);
    table->GetRow(0)->SetTLineWrite(true);
    table->GetRow(1)->SetBLineWrite(true);
    struct Row {
        const char* name;
        double intake, ear, rda, ai, dg, gul, ul;
        TValType kind;
    };
    const Row rows[] = {
        {"エネルギー", 1850, 1950, 0, 0, 0, 0, 0, TValType::Equal},
        {"たんぱく質", 62, 40, 50, 0, 57, 88, 0, TValType::Between},
        {"脂質", 55, 0, 0, 0, 41, 62, 0, TValType::Between},
        {"食物繊維", 14, 0, 0, 0, 18, 0, 0, TValType::Over},
        {"カリウム", 2200, 0, 0, 2000, 2600, 0, 0, TValType::Over},
        {"カルシウム", 520, 550, 650, 0, 0, 0, 2500, TValType::Equal},
        {"マグネシウム", 250, 240, 290, 0, 0, 0, 0, TValType::Equal},
        {"鉄", 11.5, 8.5, 10.5, 0, 0, 0, 40, TValType::Equal},
        {"ナトリウム(食塩)", 9.8, 0, 0, 0, 6.5, 0, 0, TValType::Under},
        {"ビタミンA", 3000, 450, 650, 0, 0, 0, 2700, TValType::Equal},
        {"ビタミンD", 6, 0, 0, 8.5, 0, 0, 100, TValType::Equal},
    };
    const int rowCount = int(std::size(rows));
    for (int i = 0; i < rowCount; ++i) {
        const Row& d = rows[i];
        const int r = 2 + i;
        table->GetRow(r)->SetHeight(30);
        table->GetRow(r)->SetBLineWrite(true);
        // These values fill printed columns 1 to 6; a zero prints as "-". GUL has no column of its
        // own and only feeds the graph cell.
        const double values[] = {d.intake, d.ear, d.rda, d.ai, d.dg, d.ul};
        table->GetCell(0, r)->Value = QString::fromUtf8(d.name);
        for (int c = 1; c < 7; ++c)
            table->GetCell(c, r)->Value = values[c - 1] > 0 ? QString::number(values[c - 1]) : QStringLiteral("-");
        qrvex::TQPISCell* cell = table->GraphCell(7, r);
        ASSERT_NE(cell, nullptr);
        cell->PIntake = d.intake;
        cell->PEAR = d.ear;
        cell->PRDA = d.rda;
        cell->PAI = d.ai;
        cell->PDG = d.dg;
        cell->PGUL = d.gul;
        cell->PUL = d.ul;
        cell->PValType = d.kind;
    }

    // The PFC chart between the ratios' and the remarks' places.
    TQPPrintPFC* pfc = pdf.PFC(pdf.AddPFC());
    pfc->PrintType = gtDocHead;
    pfc->SetPrintItemRect(78, 41, 23, 22);
    pfc->SetP(16.2, 16.5);
    pfc->SetF(27.4, 25);
    pfc->SetC(56.4, 58.5);

    // A radar of the fulfilment beside the food groups' place.
    TQPPrintRader* radar = pdf.Rader(pdf.AddRader());
    radar->PrintType = gtDocHead;
    radar->SetPrintItemRect(5, 0, 19, 40);
    for (const Row& d : rows) {
        // The radar's reference is RDA, else EAR, else AI, else DG; every row has a positive one.
        // For example, energy is 1850 / 1950 × 100 ≈ 94.9 %, and salt is 9.8 / 6.5 ≈ 150.8 %,
        // beyond 150.
        const double ref = d.rda > 0 ? d.rda : d.ear > 0 ? d.ear : d.ai > 0 ? d.ai : d.dg;
        radar->AddItem(QString::fromUtf8(d.name), d.intake / ref * 100, true);
    }

    TQPPrintText* remarks = pdf.TextBox(pdf.AddTextBox());
    remarks->PrintType = gtDocHead;
    remarks->SetPrintItemRect(78, 65, 35, 22);
    remarks->SetDefaultFontSize(13);
    remarks->Value = QStringLiteral("備考:\r\n減塩を心がけ、野菜を一日350g以上とりましょう。");

    const QString path = finish(pdf);
    EXPECT_EQ(pdftest::pageCount(path), 1);
    const QString png = render(path, "sheet");
    QImage image(png);
    ASSERT_FALSE(image.isNull()) << png.toStdString();
    // 1192 × 50 / 72 = 827.8, which rounds to 828 pixels.
    EXPECT_EQ(image.width(), 828); // 1192 points at 50 dpi
    bool inked = false;
    // The scan stops at the first pixel darker than grey 200; an all-white page fails.
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = qGray(image.pixel(x, y)) < 200;
    EXPECT_TRUE(inked);
    const QString text = pdftest::pdfText(path);
    for (const char* t : {"栄養摂取状況", "グラフマーク", "グラフカラー", "16.5", "カルシウム", "備考:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // Prints the PNG's path so the page can be found and looked at.
    std::printf("sheet page: %s\n", qPrintable(png));
}

TEST_F(PrintGraphsTest, AnItemReachingPastTheFreeAreaEndsAtItsEdges)
{
    TQRVPdfEx pdf(psA3yoko);
    const TQPRect area = pdf.FreeArea();
    struct Case { int top, left, width, height; bool rightAtEdge, bottomAtEdge; };
    const Case cases[] = {
        {78, 41, 64, 22, true, true},    // 41 % + 64 %: past the right edge; 78 % + 22 %: to the foot
        {90, 0, 50, 30, false, true},    // 90 % + 30 %: past the foot
        {10, 10, 50, 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.left << " " << c.width << " " << c.height);
        TQPPrintPFC item(pdf.Canvas());
        item.SetPrintItemRect(c.top, c.left, c.width, c.height);
        // The rectangle is computed against the free area directly, without printing.
        item.ComputeRealRect(area);
        // Exact equality means the edge was clamped to the area. 10 % + 50 % stays inside, so
        // neither edge is clamped.
        EXPECT_EQ(item.RealRect.Right == area.Right, c.rightAtEdge);
        EXPECT_EQ(item.RealRect.Bottom == area.Bottom, c.bottomAtEdge);
        // In every case the rectangle stays within the area: not past its right edge, and not
        // below its bottom, since y grows upward.
        EXPECT_LE(item.RealRect.Right, area.Right);
        EXPECT_GE(item.RealRect.Bottom, area.Bottom);
    }
    finish(pdf);
}
