// The result window's person tab: the gauges, the target grid with its radar,
// the balance and ratio page, their copies and their prints.

#include "DishPrintFixture.h"
#include "IntakeReportFixture.h"

#include "core/app/TZezozida.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/TAssessmentPrint.h"
#include "ui/controls/TBevelPanel.h"
#include "ui/controls/TIBGraph.h"
#include "ui/controls/TISGraph.h"
#include "ui/controls/TPFCGraph.h"
#include "ui/results/TKTCalc.h"
#include "WindowContextFixture.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using intakefx::IntakeFixture;

namespace {

QString shotPath(const QString& name)
{
    return QStringLiteral(ZZ_BINARY_DIR) + QLatin1Char('/') + name;
}

class PersonTabTest : public dishprint::DishPrintTestBase {
protected:
    void SetUp() override
    {
        DishPrintTestBase::SetUp();
        zz::db::Connection& c = in.fx.db();
        // The reference-intake properties as the program loads them.
        c.executeScript(QStringLiteral(
            "CREATE TABLE IBNutritionPropertys (Jun INTEGER, Col TEXT, Name TEXT, Format TEXT, PName1 TEXT,"
            " PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER, eqNpCol TEXT, ForEnergy REAL,"
            " EAR INTEGER, RDA INTEGER, AI INTEGER, UL INTEGER, GoalUL INTEGER, DG INTEGER, PregCalc INTEGER)"));
        int jun = 0;
        for (const IBNutritionProperty& p : IntakeFixture::properties())
            c.execute(QStringLiteral("INSERT INTO IBNutritionPropertys VALUES"
                                     " (?, ?, ?, ?, NULL, NULL, NULL, ?, 0, ?, ?, ?, 0, 0, 0, 0, 0, ?, 0)"),
                      {++jun, p.FieldName, p.Name, p.Format, p.PTanni, p.Visible ? 1 : 0, p.eqNpCol, p.ForEnergy,
                       p.DGType});
        central = std::make_unique<TZezozida>(in.fx.dir() + "/zezozida", in.fx.dir(), in.fx.dir(), QString());
        Zezozida = central.get();
        ASSERT_TRUE(Zezozida->CreateConnection());
        NutritionPropertys = new TNutritionPropertys(*Zezozida->RWCon());
        IBNutritionPropertys = new TIBNutritionPropertys(*Zezozida->RWCon());
        ASSERT_EQ(IBNutritionPropertys->Count(), int(IntakeFixture::Count));
        editor.setWindowTitle(QStringLiteral("個人ダイアリー"));
    }
    void TearDown() override
    {
        delete IBNutritionPropertys;
        IBNutritionPropertys = nullptr;
        delete NutritionPropertys;
        NutritionPropertys = nullptr;
        Zezozida->CloseConnection();
        Zezozida = nullptr;
        central.reset();
        DishPrintTestBase::TearDown();
    }

    // Energy 1,800 (up to nothing), fat 25 %E up to 30, calcium 600 up to 2,500; the hidden one has a target too.
    static void fillIS(TISNutrition& is)
    {
        const double values[][2] = {{1800, 0}, {0, 0}, {25, 30}, {0, 0}, {600, 2500}, {0, 0}, {100, 0}};
        for (const auto& v : values)
            IntakeFixture::addIS(is, v[0], v[1]);
    }

    TKTCalc* show(TIBNutrition& ib, TISNutrition& is)
    {
        TKTCalc* w = TKTCalc::ShowResult(in.flags(), &editor, Zezozida->ROCon(), &in.person, &ib, &is,
                                         zz::test::windowContext());
        if (w) {
            w->resize(900, 620);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    // 2,000 kcal of the mixed food against the fixture's reference intakes and targets.
    TKTCalc* showMixedDay()
    {
        in.eat(intakefx::kMix, 200);
        IntakeFixture::fillIB(m_ib);
        fillIS(m_is);
        return show(m_ib, m_is);
    }
    // Clicks the inner page's tab as a user does.
    static void choosePage(TKTCalc* w, int page)
    {
        QTabBar* bar = w->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        ASSERT_EQ(w->PageControl1->currentIndex(), page);
    }
    static QString copied(TKTCalc* w)
    {
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }

    IntakeFixture in;
    std::unique_ptr<TZezozida> central;
    QWidget editor;
    TIBNutrition m_ib;
    TISNutrition m_is;
};

} // namespace

TEST_F(PersonTabTest, ThePersonTabComesFirstAndEachPageCopiesWhatItShows)
{
    // 2,000 kcal; 4 %E protein, 27 %E fat, 20 %E carbohydrate; 90 mg calcium
    QPointer<TKTCalc> w = showMixedDay();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TabCaptions(), (QStringList{"栄養摂取状況", "群別集計表", "糖尿病交換表", "腎臓病交換表"}));
    EXPECT_EQ(w->CurrentPanel(), w->JuPanel);
    EXPECT_EQ(w->lblName->text(), QStringLiteral("氏名：山田 花子"));
    EXPECT_EQ(w->lblBMI->text(), QStringLiteral("BMI：20.8"));
    EXPECT_FALSE(w->LblIBpercent->isVisible()); // a full day
    EXPECT_TRUE(w->BitBtn9->isVisible());
    EXPECT_TRUE(w->BitBtn9->isEnabled());
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    // On pages behind the first: shown once their page is chosen.
    EXPECT_FALSE(w->ISGraph->isHidden());
    EXPECT_FALSE(w->BitBtn2->isHidden());
    EXPECT_TRUE(w->PanelN63->isHidden()); // filled and copied, not shown

    // The gauges: hidden nutrient left out; the goal ranges and the salt limit as the gauges write them.
    ASSERT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_EQ(copied(w),
              QStringLiteral("栄養素\t摂取量\t推定平均必要量\t推奨量\t目安量\t目標量\t耐容上限量\t\r\n"
                             "ｴﾈﾙｷﾞｰkcal\t2000\t2000\t-\t-\t-\t-\r\n"
                             "たんぱく質%E\t4.0\t-\t-\t-\t13.0 ～ 20.0\t-\r\n"
                             "脂質%E\t27.0\t-\t-\t-\t20.0 ～ 30.0\t-\r\n"
                             "炭水化物%E\t20.0\t-\t-\t-\t50.0 ～ 65.0\t-\r\n"
                             "カルシウムmg\t90\t550\t650\t-\t-\t2500\r\n"
                             "食塩相当量g\t0.0\t-\t-\t-\t6.5 未満\t-\r\n"));
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-gauges.png"))));

    // The targets: rows with a target of a shown nutrient, achievement in "0.00".
    choosePage(w, 1);
    EXPECT_EQ(copied(w), QStringLiteral("  栄養素\t摂取量 \t摂取目標\t到達度 \t耐容上限\t\r\n"
                                        "ｴﾈﾙｷﾞｰ\t2000\t1800\t111.11\t0\t\r\n"
                                        "脂質\t27.0\t25.0\t108.00\t30.0\t\r\n"
                                        "カルシウム\t90\t600\t15.00\t2500\t\r\n"));
    ASSERT_EQ(w->ISGraph->Item().size(), 3u);
    EXPECT_EQ(w->ISGraph->Item()[2].Name, QStringLiteral("カルシウム"));
    EXPECT_EQ(w->ISGraph->Item()[2].Percent, 15);
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-targets.png"))));

    // The balance and the ratios of the saved queries; the n-6 : n-3 line although hidden.
    choosePage(w, 2);
    EXPECT_EQ(copied(w), QStringLiteral("タンパク質（P ）\t4.0 %\r\n"
                                        "脂質（F ）\t27.0 %\r\n"
                                        "炭水化物（C ）\t20.0 %\r\n"
                                        "穀類エネルギー比\t0.0%\r\n"
                                        "動物性タンパク質比　（50％)\t100.0%\r\n"
                                        "飽和：一価不飽和：多価不飽和 （３：４：３）\t2:3:4\r\n"
                                        "n-6系脂肪酸 ： n-3系脂肪酸　（４：１）\t4:1\r\n"));
    // Targets from the goal middles 16.5, 25 and 57.5, made to sum to 100.
    EXPECT_DOUBLE_EQ(w->PFCValue.ProRecom, 16.5 + 1.0 / 3);
    EXPECT_EQ(w->PFCValue.ProRecom + w->PFCValue.LipRecom + w->PFCValue.CarRecom, 100.0);
    // The sheet gets the texts the panels show.
    ASSERT_TRUE(w->ASPrint());
    EXPECT_EQ(w->ASPrint()->SMP, QStringLiteral("2:3:4"));
    EXPECT_EQ(w->ASPrint()->N63, QStringLiteral("4:1"));
    EXPECT_EQ(w->ASPrint()->DouTan, QStringLiteral("100.0%"));
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-ratios.png"))));

    // Another tab copies its own page whatever inner page is chosen.
    QTest::mouseClick(w->TabControl1, Qt::LeftButton, {}, w->TabControl1->tabRect(1).center());
    EXPECT_EQ(w->CurrentPanel(), w->GunPanel);
    EXPECT_TRUE(copied(w).startsWith(QStringLiteral("\t\t正味量\t")));
    delete w;
}

TEST_F(PersonTabTest, WithoutGaugesOrTargetsTheirPrintsAreOff)
{
    in.eat(intakefx::kMix, 200);
    TIBNutrition ib;     // no reference values at all
    for (int i = 0; i < IntakeFixture::Count; ++i)
        IntakeFixture::addIB(ib, 0, 0, 0, 0, 0, 0);
    TISNutrition is;     // a target only for the hidden nutrient
    for (int i = 0; i < IntakeFixture::Count; ++i)
        IntakeFixture::addIS(is, i == IntakeFixture::Hidden ? 100 : 0, 0);
    in.person.IBPercent = 80;
    QPointer<TKTCalc> w = show(ib, is);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LblIBpercent->text(), QStringLiteral("一日あたりの80％の食事摂取基準"));
    EXPECT_TRUE(w->LblIBpercent->isVisible());
    EXPECT_TRUE(w->BitBtn9->isVisible());
    EXPECT_FALSE(w->BitBtn9->isEnabled());
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    // Only the title line to copy.
    EXPECT_EQ(copied(w), QStringLiteral("栄養素\t摂取量\t推定平均必要量\t推奨量\t目安量\t目標量\t耐容上限量\t\r\n"));
    choosePage(w, 1);
    EXPECT_FALSE(w->ISGraph->isVisible());
    EXPECT_FALSE(w->BitBtn2->isVisible());
    EXPECT_EQ(copied(w), QStringLiteral("  栄養素\t摂取量 \t摂取目標\t到達度 \t耐容上限\t\r\n\t\t\t\t\t\r\n"));
    delete w;
}

TEST_F(PersonTabTest, AFailedRatioQueryKeepsTheDesignTextsAndIsLogged)
{
    in.eat(intakefx::kMix, 200);
    in.fx.db().execute(QStringLiteral("DELETE FROM zz_SavedQueries WHERE Name = 'W_EasyCalc'"));
    TIBNutrition ib;
    IntakeFixture::fillIB(ib);
    TISNutrition is;
    QPointer<TKTCalc> w = show(ib, is);
    ASSERT_TRUE(w);
    choosePage(w, 2);
    EXPECT_EQ(copied(w), QStringLiteral("タンパク質（P ）\t4.0 %\r\n"
                                        "脂質（F ）\t27.0 %\r\n"
                                        "炭水化物（C ）\t20.0 %\r\n"
                                        "穀類エネルギー比\t0.0%\r\n"
                                        "動物性タンパク質比　（50％)\t0.0%\r\n"
                                        "飽和：一価不飽和：多価不飽和 （３：４：３）\t0 : 0 : 0\r\n"
                                        "n-6系脂肪酸 ： n-3系脂肪酸　（４：１）\t0 : 0\r\n"));
    EXPECT_TRUE(logText().contains(QStringLiteral("TCalc.SetNutritionRate-ProRateOpenErr!!")));
    // Targets given as an empty list: nothing to reach, nothing to print.
    EXPECT_FALSE(w->BitBtn2->isVisible());
    delete w;
}

TEST_F(PersonTabTest, ThePrintButtonsWriteTheirReports)
{
    QPointer<TKTCalc> w = showMixedDay();
    ASSERT_TRUE(w);
    struct Case { QPushButton* button; int page; const char* size; const char* text; const char* png; };
    const Case cases[] = {
        {w->BitBtn1, 0, "842 x 1192", "カルシウム", "result-print-intakes"},
        {w->BitBtn2, 1, "1192 x 842", "栄養摂取目標到達度", "result-print-targets"},
        {w->BitBtn9, 0, "1192 x 842", "山田 花子", "result-print-assessment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        choosePage(w, c.page);
        QTest::mouseClick(c.button, Qt::LeftButton);
        const QString path = viewer->next(10000);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(qpdfCheck(path));
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.size))) << info.toStdString();
        EXPECT_TRUE(pdfText(path).contains(QString::fromUtf8(c.text)));
        int code = -1;
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), path, shotPath(QString::fromLatin1(c.png))},
                &code);
        EXPECT_EQ(code, 0);
    }
    delete w;
}

namespace {

// The texts of a chart: each whole inside the chart, as wide as the text it holds.
void expectWholeLabels(const TPolarGraph* g, const char* what)
{
    const QFontMetrics fm(g->LabelFont());
    ASSERT_FALSE(g->Labels().empty()) << what;
    for (const PolarLabel& l : g->Labels()) {
        EXPECT_TRUE(g->rect().contains(l.Box)) << what << " " << l.Text.toStdString();
        EXPECT_LE(fm.horizontalAdvance(l.Text), l.Box.width()) << what << " " << l.Text.toStdString();
    }
    // Written no smaller than can be read.
    EXPECT_GE(g->LabelFont().pointSizeF(), 6.0) << what;
}

// A title of the gauges' strip: the text, wrapped in its label, within the label.
void expectWholeTitles(QWidget* strip)
{
    const QList<QLabel*> titles = strip->findChildren<QLabel*>();
    ASSERT_GE(titles.size(), 7);
    for (QLabel* t : titles) {
        if (t->text().isEmpty())
            continue;
        const QRect room = t->contentsRect();
        const QRect need = QFontMetrics(t->font()).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, t->text());
        EXPECT_TRUE(room.contains(need)) << t->text().toStdString() << " needs " << need.width() << "x"
                                         << need.height() << " in " << room.width() << "x" << room.height();
    }
}

// Edges of a closed polygon drawn in a colour: along each edge, most sampled points have
// a pixel of the colour within one pixel (a name or a crossing line may cover a little).
int edgesInColour(const QImage& image, const QPolygon& ring, QRgb colour)
{
    int edges = 0;
    for (int i = 0; i < ring.size(); ++i) {
        const QPointF a = ring[i];
        const QPointF b = ring[(i + 1) % ring.size()];
        int hits = 0;
        constexpr int samples = 9;
        for (int k = 1; k <= samples; ++k) {
            const QPoint p = (a + (b - a) * (k / double(samples + 1))).toPoint();
            bool hit = false;
            for (int dy = -1; dy <= 1 && !hit; ++dy)
                for (int dx = -1; dx <= 1 && !hit; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    hit = image.rect().contains(q) && (image.pixel(q) & 0xFFFFFF) == (colour & 0xFFFFFF);
                }
            hits += hit;
        }
        edges += hits * 2 > samples;
    }
    return edges;
}

} // namespace

// The targets of the shipped tables' longest names, at the window's default size and at the
// smallest it allows: every chart text and gauge title whole, the radar's value line blue and
// its 100 % ring red, and no line over the PFC chart's figures.
TEST_F(PersonTabTest, ChartsAndTitlesAreWholeAndColouredAtTheDefaultAndTheSmallestSize)
{
    // The longest composition name of the shipped tables heads a column of the group table.
    delete NutritionPropertys;
    in.fx.db().execute(QStringLiteral("UPDATE NutritionPropertys SET Name = 'コレステロール' WHERE Col = 'Cal'"));
    NutritionPropertys = new TNutritionPropertys(*Zezozida->RWCon());
    QPointer<TKTCalc> w = showMixedDay();
    ASSERT_TRUE(w);
    // The radar as the window fills it for a person with targets for these nutrients.
    const std::pair<const char*, double> targets[] = {
        {"ｴﾈﾙｷﾞｰ", 98},          {"たんぱく質ｴﾈﾙｷﾞｰ比", 104}, {"脂質ｴﾈﾙｷﾞｰ比", 120},
        {"炭水化物ｴﾈﾙｷﾞｰ比", 92}, {"ビタミンB1", 80},           {"ビタミンC", 130},
        {"カルシウム", 70},      {"炭水化物", 95},             {"食塩相当量", 140}};
    w->ISGraph->Item().clear();
    for (const auto& [name, percent] : targets)
        w->ISGraph->AddItem(QString::fromUtf8(name), percent, true);
    // The PFC chart's line in a colour of its own, to be told from the figures' text.
    w->PFCGraph1->setGraphLineColor(Qt::blue);

    const QSize smallest = w->minimumSizeHint().expandedTo(w->minimumSize());
    struct Size { QSize size; const char* name; };
    for (const Size& s : {Size{QSize(780, 497), "default"}, Size{smallest, "smallest"}}) {
        SCOPED_TRACE(s.name);
        w->resize(s.size);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->size(), s.size);

        choosePage(w, 0);
        expectWholeTitles(w->GridPanel1);
        // Each gauge's texts whole and apart from one another.
        for (TIBGraph* g : w->IBObj) {
            if (g->isHidden())
                continue;
            QList<QLabel*> texts = g->findChildren<QLabel*>();
            texts.removeAll(g->PBox());
            for (QLabel* t : texts) {
                EXPECT_LE(t->fontMetrics().horizontalAdvance(t->text()), t->contentsRect().width())
                    << g->ValName().toStdString() << " " << t->text().toStdString();
                for (QLabel* u : texts) {
                    if (u != t && !t->text().trimmed().isEmpty() && !u->text().trimmed().isEmpty()) {
                        EXPECT_FALSE(t->geometry().intersects(u->geometry()))
                            << t->text().toStdString() << " / " << u->text().toStdString();
                    }
                }
            }
        }
        EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-gauges-%1.png").arg(s.name))));

        choosePage(w, 1);
        w->ISGraph->Repaint();
        expectWholeLabels(w->ISGraph, "radar");
        const PolarLayout& l = w->ISGraph->Layout();
        EXPECT_EQ(l.Items.size(), std::size(targets));
        // The edges of the 100 % ring red, those of the value line blue (the line, drawn
        // later, may cover a ring edge it runs along, the ring figures may cover a line
        // edge); the plain rings stay black.
        EXPECT_GE(edgesInColour(w->ISGraph->Picture(), l.MaxRing, qRgb(255, 0, 0)), 6);
        EXPECT_GE(edgesInColour(w->ISGraph->Picture(), l.ValueLine, qRgb(0, 0, 255)), l.ValueLine.size() - 2);
        EXPECT_EQ(edgesInColour(w->ISGraph->Picture(), l.HrfRing, qRgb(255, 0, 0)), 0);
        EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-targets-%1.png").arg(s.name))));

        choosePage(w, 2);
        expectWholeLabels(w->PFCGraph1, "PFC");
        // No pixel of the value line inside a recommended share's figure.
        const QImage& pfc = w->PFCGraph1->Picture();
        for (const PolarLabel& label : w->PFCGraph1->Labels()) {
            if (!label.OverLine)
                continue;
            int blue = 0;
            for (int y = label.Box.top(); y <= label.Box.bottom(); ++y)
                for (int x = label.Box.left(); x <= label.Box.right(); ++x)
                    blue += (pfc.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
            EXPECT_EQ(blue, 0) << label.Text.toStdString();
        }
        EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-person-ratios-%1.png").arg(s.name))));

        // The group table's titles within their columns.
        QTest::mouseClick(w->TabControl1, Qt::LeftButton, {}, w->TabControl1->tabRect(1).center());
        ASSERT_EQ(w->CurrentPanel(), w->GunPanel);
        bool named = false;
        for (int c = 2; c < w->GunGrid->columnCount(); ++c) {
            const QString title = w->GunGrid->item(0, c)->text();
            named = named || title == QStringLiteral("コレステロール");
            EXPECT_LE(w->GunGrid->fontMetrics().horizontalAdvance(title) + 4, w->GunGrid->columnWidth(c))
                << title.toStdString();
        }
        EXPECT_TRUE(named);
        EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("result-groups-%1.png").arg(s.name))));
        QTest::mouseClick(w->TabControl1, Qt::LeftButton, {}, w->TabControl1->tabRect(0).center());
    }
    delete w;
}

// The radar on its own at the sizes where names were cut before.
TEST(TargetRadar, NamesStayWholeInSmallCharts)
{
    for (const QSize size : {QSize(300, 300), QSize(360, 420), QSize(420, 300)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        TISGraph g;
        g.setGraphSize(60);
        g.setLimitValue(150);
        for (const char* name : {"ｴﾈﾙｷﾞｰ", "たんぱく質ｴﾈﾙｷﾞｰ比", "脂質ｴﾈﾙｷﾞｰ比", "炭水化物ｴﾈﾙｷﾞｰ比", "ビタミンB1",
                                 "ビタミンC", "炭水化物", "食塩相当量"})
            g.AddItem(QString::fromUtf8(name), 100, true);
        g.resize(size);
        g.Repaint();
        expectWholeLabels(&g, "radar");
    }
}
