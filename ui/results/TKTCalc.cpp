/*
 * Builds and drives an editor's nutrient result window. Its tabs cover the person's intake, the
 * group totals and the two exchange tables, and each tab is mapped to a stacked panel by its
 * caption. ShowResult replaces an editor's earlier window, builds a new one, and keeps it only
 * when FormShow finds rows. FormShow makes the report objects over one shared reading and fills
 * the grids; for a person it also builds the gauges, targets and ratios. Two file-wide registries
 * let editors find, refresh and close their windows: one is keyed by editor, the other lists
 * windows that assess a person. The destructor and closeEvent keep both current.
 */
#include "ui/results/TKTCalc.h"

#include "ui/shell/Guarded.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/shell/WindowHost.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcReading.h"
#include "evaluation/NutrientRatios.h"
#include "evaluation/TAssessmentPrint.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TIBIntakePrint.h"
#include "evaluation/TISIntakePrint.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
#include "platform/db/Database.h"
#include "ui/controls/TBevelPanel.h"
#include "ui/controls/TIBGraph.h"
#include "ui/controls/TISGraph.h"
#include "ui/controls/TPFCGraph.h"

#include <QBrush>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

// Tab captions are compared against these constants by panelOf and clip-page choice. Renaming one
// here renames the tab and keeps it mapped to its panel.
const QString kTabPerson = QStringLiteral("栄養摂取状況");
const QString kTabGroups = QStringLiteral("群別集計表");
const QString kTabDiabetes = QStringLiteral("糖尿病交換表");
const QString kTabKidney = QStringLiteral("腎臓病交換表");

// The result window's caption under its editor's.
QString captionUnder(const QString& editorCaption)
{
    // For example, an editor titled "献立A" gives "献立A > 栄養価集計".
    return editorCaption + QStringLiteral(" > 栄養価集計");
}

// Each editor's result window.
QHash<QWidget*, QPointer<TKTCalc>>& resultWindows()
{
    // Function-local statics, so the registries exist before the first window is built. Entries
    // hold QPointers, so a deleted window reads as null instead of dangling.
    static QHash<QWidget*, QPointer<TKTCalc>> map;
    return map;
}

// Every open window that assesses a person (whoever opened it).
QList<QPointer<TKTCalc>>& personResults()
{
    static QList<QPointer<TKTCalc>> list;
    return list;
}

QTableWidget* makeGrid(QWidget* parent)
{
    // Both header bars are hidden and editing is off. Column titles are ordinary cells in the
    // first row or rows, styled by headerItem.
    auto* g = new QTableWidget(parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    return g;
}

// A header cell of the two fixed rows: button face, not selectable.
QTableWidgetItem* headerItem(const QString& text, const QPalette& pal, Qt::Alignment align)
{
    auto* it = new QTableWidgetItem(text);
    // With only the enabled flag set, the cell cannot be selected, so selection stays inside the
    // data rows.
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(pal.button());
    it->setTextAlignment(align | Qt::AlignVCenter);
    return it;
}

// A data cell: numbers right-aligned, text left-aligned.
QTableWidgetItem* dataItem(const QString& text, bool selectable)
{
    auto* it = new QTableWidgetItem(text);
    bool isNumber = false;
    // The text is trimmed before the number test. " 12.5" aligns right, while "白米" or an empty
    // cell aligns left.
    text.trimmed().toDouble(&isNumber);
    it->setTextAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    it->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    return it;
}

// A grid with one title row and data rows (the target grid).
void fillTitledGrid(QTableWidget* grid, const zz::calc::GridCells& cells, const QPalette& pal)
{
    // The column count comes from the first (title) row. A shorter data row is padded with empty
    // cells, and a longer one is cut to that width.
    const int cols = cells.empty() ? 0 : int(cells.front().size());
    grid->clear();
    grid->setColumnCount(cols);
    grid->setRowCount(int(cells.size()));
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < cols; ++c) {
            const QString text = c < cells[size_t(r)].size() ? cells[size_t(r)][c] : QString();
            // Row 0 gets centred title cells. Every later row gets selectable data cells.
            grid->setItem(r, c, r == 0 ? headerItem(text, pal, Qt::AlignCenter) : dataItem(text, true));
        }
}

// The day selector of an exchange table: shows the day's position from 1.
class DaySelector : public QSpinBox {
public:
    explicit DaySelector(QWidget* parent) : QSpinBox(parent)
    {
        // Starts with the single value 0. The Init*Grid methods widen the range to the report's
        // days.
        setRange(0, 0);
        setWrapping(false);
        setKeyboardTracking(false);
    }

protected:
    QString textFromValue(int value) const override
    {
        // The value is 0-based and is shown 1-based against the count. Value 2 with maximum 6
        // shows "3 / 7".
        return QStringLiteral("%1 / %2").arg(value + 1).arg(maximum() + 1);
    }
    int valueFromText(const QString& text) const override
    {
        // Reverses the display. "3 / 7" gives 3 − 1 = 2. Text with no number gives 0 − 1 = −1,
        // which the spin box bounds to its minimum.
        return text.section(QLatin1Char('/'), 0, 0).trimmed().toInt() - 1;
    }
    // Accepts any typing, so the text is interpreted only on commit. Keyboard tracking is off, so
    // a half-typed day is not shown.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

// The gauges' column titles, each centred over its gauge column (the gauge's
// own column widths in percent of its width).
class ColumnStrip : public QWidget {
public:
    ColumnStrip(const QStringList& titles, std::vector<int> percents, QWidget* parent)
        : QWidget(parent), m_percents(std::move(percents))
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        for (const QString& t : titles) {
            auto* l = new QLabel(t, this);
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            m_labels.push_back(l);
        }
        // Two lines of text plus a small margin, enough for one wrapped title line pair.
        setFixedHeight(2 * fontMetrics().height() + 6);
    }
    // Room on the right that the gauges do not use (the scroll bar).
    void setRightMargin(int margin)
    {
        m_right = margin;
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        // Column widths are shares of the width without the right margin. At width 800 with a 20
        // margin, W is 780; the 21% name column gets 163 and the 12% intake column gets 93.
        const int W = width() - m_right;
        // Starts 2 pixels in. The gauge rows below are assumed to start at the same offset.
        int x = 2;
        for (size_t i = 0; i < m_labels.size() && i < m_percents.size(); ++i) {
            const int w = W * m_percents[i] / 100;
            m_labels[i]->setGeometry(x, 0, w, height());
            fitText(m_labels[i]);
            x += w;
        }
    }
    // A title wraps within its column; one that still does not fit is written
    // smaller, so that it is never cut.
    void fitText(QLabel* label) const
    {
        QFont f = font();
        const QRect room = label->contentsRect();
        // Steps the font down by half a point from the strip's own size and stops at the first
        // size whose wrapped text fits. If none fits, the smallest size tried, no lower than 6, is
        // kept.
        for (double points = f.pointSizeF(); points >= 6.0; points -= 0.5) {
            f.setPointSizeF(points);
            const QRect need = QFontMetrics(f).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, label->text());
            if (room.contains(need))
                break;
        }
        label->setFont(f);
    }
    std::vector<int> m_percents;
    std::vector<QLabel*> m_labels;
    int m_right = 0;
};

// Holds a chart at the top of its room, never higher than 9/10 of its width,
// so that the names at the chart's side corners stay inside it.
class WideChartHost : public QWidget {
public:
    explicit WideChartHost(QWidget* parent) : QWidget(parent) {}
    void setChart(QWidget* chart)
    {
        m_chart = chart;
        chart->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_chart)
            m_chart->setGeometry(0, 0, width(), qMin(height(), width() * 9 / 10));
    }

private:
    QWidget* m_chart = nullptr;
};

TBevelPanel* captionPanel(const QString& caption, QWidget* parent, bool value)
{
    auto* p = new TBevelPanel(parent);
    p->setCaption(caption);
    // Value panels are lowered and white. Caption panels are raised with the default colour.
    p->setBevelOuter(value ? TBevelPanel::bvLowered : TBevelPanel::bvRaised);
    p->setMinimumHeight(26);
    if (value)
        p->setColor(Qt::white);
    return p;
}

} // namespace

// The window has no parent yet. ShowResult later hands it to the host's work area, where a frame
// becomes its parent.
TKTCalc::TKTCalc(QWidget* AOwner, const TCalcFlags& flags, zz::db::Connection* con)
    : QWidget(nullptr), Ftype(flags.FileType), Flags(flags), m_owner(AOwner), m_con(con)
{
    buildForm();
}

TKTCalc::TKTCalc(QWidget* AOwner, const TCalcFlags& flags, zz::db::Connection* con, PPData PData,
                 TIBNutrition* IBVal, TISNutrition* ISVal)
    : QWidget(nullptr), Ftype(flags.FileType), Flags(flags), m_owner(AOwner), m_con(con), FPData(PData),
      IBValues(IBVal), ISValues(ISVal)
{
    buildForm();
    // buildForm must run first because it creates BitBtn9. Only this person constructor shows the
    // summary button and joins the person registry.
    BitBtn9->setVisible(true);
    personResults().append(this);
}

TKTCalc::~TKTCalc()
{
    // Removes every editor entry that points here or has gone null. The editor map is keyed by
    // editor, so this window cannot be found by its own key.
    auto& map = resultWindows();
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == this || it.value().isNull())
            it = map.erase(it);
        else
            ++it;
    }
    // Also drops entries already null, so the person list does not grow with deleted windows.
    personResults().removeIf([this](const QPointer<TKTCalc>& w) { return w.isNull() || w == this; });
}

void TKTCalc::buildForm()
{
    // Closing frees the window. Registries holding it by QPointer then read null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("集計表"));
    resize(780, 497);

    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("クリップボードへコピー"), this);
    BitBtn7 = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn7);
    top->addLayout(buttons);

    TabControl1 = new QTabBar(this);
    top->addWidget(TabControl1);
    Panels = new QStackedWidget(this);
    top->addWidget(Panels, 1);

    // Adds a panel to the stack holding an optional bar, a print button and a grid. It hands back
    // the grid and the button through the reference parameters. Stack order is group, diabetes,
    // kidney, person; tabs never use that order, because they are matched by caption.
    auto panelWith = [this](QTableWidget*& grid, QPushButton*& print, QWidget* extras = nullptr) {
        auto* panel = new QWidget(Panels);
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        print = new QPushButton(QStringLiteral("印刷"), panel);
        auto* row = new QHBoxLayout;
        if (extras) {
            extras->setParent(panel);
            row->addWidget(extras);
        }
        row->addStretch(1);
        row->addWidget(print);
        l->addLayout(row);
        grid = makeGrid(panel);
        l->addWidget(grid, 1);
        Panels->addWidget(panel);
        return panel;
    };
    // The bar is made without a parent. panelWith reparents it into its panel. The basis combo is
    // made only when a slot is passed, so only the kidney bar has one.
    auto dayBar = [](QSpinBox*& selector, QLabel*& date, QComboBox** basis) {
        auto* bar = new QWidget;
        auto* l = new QHBoxLayout(bar);
        l->setContentsMargins(0, 0, 0, 0);
        selector = new DaySelector(bar);
        date = new QLabel(bar);
        l->addWidget(selector);
        l->addWidget(date);
        if (basis) {
            *basis = new QComboBox(bar);
            l->addSpacing(16);
            l->addWidget(*basis);
        }
        return bar;
    };
    GunPanel = panelWith(GunGrid, BitBtn8);
    TouPanel = panelWith(TouGrid, BitBtn4, dayBar(TouDayChg, TouDate, nullptr));
    ZinPanel = panelWith(ZinGrid, BitBtn5, dayBar(ZinDayChg, ZinDate, &CmbSctType));
    // Until their reports exist there is nothing to print.
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    JuPanel = new QWidget(Panels);
    Panels->addWidget(JuPanel);
    // Must come before the connects below, because it creates BitBtn1, BitBtn2 and BitBtn9.
    buildPersonTab();

    // Each handler is wrapped in zz::guarded with this window, so every button, selector and tab
    // change goes through the same wrapper.
    connect(BitBtn7, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn7Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn8Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn5Click(); }); });
    connect(TouDayChg, &QSpinBox::valueChanged, this,
            [this](int d) { zz::guarded(this, [this, d] { TouDayChgChanging(d); }); });
    connect(ZinDayChg, &QSpinBox::valueChanged, this,
            [this](int d) { zz::guarded(this, [this, d] { ZinDayChgChanging(d); }); });
    connect(CmbSctType, &QComboBox::currentIndexChanged, this,
            [this](int i) { zz::guarded(this, [this, i] { CmbSctTypeChange(i); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn2Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn9Click(); }); });
    connect(TabControl1, &QTabBar::currentChanged, this,
            [this](int i) { zz::guarded(this, [this, i] { TabControl1Change(i); }); });
}

TKTCalc* TKTCalc::ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor, zz::db::Connection* con,
                             const zz::WindowContext& context)
{
    return ShowResult(Flags, ownerEditor, con, nullptr, nullptr, nullptr, context);
}

TKTCalc* TKTCalc::ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor, zz::db::Connection* con, PPData PData,
                             TIBNutrition* IBVal, TISNutrition* ISVal, const zz::WindowContext& context,
                             std::function<bool()> settlePerson)
{
    // An editor keeps one result window: a still-open earlier one goes first.
    if (TKTCalc* old = ResultOf(ownerEditor)) {
        // The old entry is removed first, so the new window takes the editor's slot. Deleting the
        // frame deletes the window it holds; a window never placed in a frame is deleted directly.
        resultWindows().remove(ownerEditor);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(old->parentWidget()))
            delete frame; // frees the window with its frame
        else
            delete old;
    }
    // The person constructor is chosen by the presence of intake values only. PData and ISVal are
    // passed through even when null.
    TKTCalc* w = IBVal ? new TKTCalc(ownerEditor, Flags, con, PData, IBVal, ISVal) : new TKTCalc(ownerEditor, Flags, con);
    // Stored before FormShow, which builds the reports; the copy and print paths consult it later.
    w->m_settlePerson = std::move(settlePerson);
    // FormShow fails when there is no connection, reading fails, or there are no rows. The window
    // is then freed and nullptr returned, so the editor keeps no entry.
    if (!w->FormShow()) {
        delete w;
        return nullptr;
    }
    if (ownerEditor) {
        resultWindows().insert(ownerEditor, w);
        // If the editor is deleted, its entry goes with it. The window itself is not closed by
        // this.
        QObject::connect(ownerEditor, &QObject::destroyed, w,
                         [ownerEditor] { resultWindows().remove(ownerEditor); });
        // The caption names the document: a rename reaches it too.
        QObject::connect(ownerEditor, &QWidget::windowTitleChanged, w,
                         [w](const QString& title) { w->setWindowTitle(captionUnder(title)); });
    }
    // Without a host work area, the window is shown as its own top-level window.
    if (context.host && context.host->mdiArea()) {
        const QSize client = w->size();
        QMdiSubWindow* frame = context.host->AddChild(w);
        // The frame would otherwise shrink the window to its smallest layout.
        frame->resize(client + frame->size() - frame->contentsRect().size());
        frame->show();
    }
    w->show();
    return w;
}

TKTCalc* TKTCalc::ResultOf(QWidget* ownerEditor)
{
    const auto it = resultWindows().constFind(ownerEditor);
    // An entry counts as open only while its window exists and has not run closeEvent. A closed
    // window still awaiting deletion returns null.
    if (it == resultWindows().constEnd() || it.value().isNull() || it.value()->Closed)
        return nullptr;
    return it.value().data();
}

// Matches by the person pointer's identity, not by content. A null person yields an empty list.
QList<TKTCalc*> TKTCalc::ResultsOf(const PData* person)
{
    QList<TKTCalc*> out;
    if (!person)
        return out;
    for (const QPointer<TKTCalc>& w : personResults())
        if (w && !w->Closed && w->FPData == person)
            out << w.data();
    return out;
}

void TKTCalc::PersonValuesChanged(const PData* person)
{
    for (TKTCalc* w : ResultsOf(person))
        w->RefreshPerson();
}

void TKTCalc::ClosePersonResults(const PData* person)
{
    if (!person)
        return;
    // Walks a copy, because each deletion runs the destructor, and the destructor removes entries
    // from the live list.
    for (const QPointer<TKTCalc>& w : QList<QPointer<TKTCalc>>(personResults())) {
        if (!w || w->FPData != person)
            continue;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            delete frame; // frees the window with its frame
        else
            delete w.data();
    }
}

void TKTCalc::RefreshPerson()
{
    // Does nothing until FormShow has built the group totals and the person's reports. A window
    // opened without intake values never refreshes.
    if (!m_ib || !m_gun || !IBValues)
        return;
    // Rebuilding replaces the gauges, targets, balance and summary report. The ratio captions on
    // the panels are reused as they stand, because the rows are not read again here.
    buildPersonReports();
    // The summary stays usable only when its report exists and some gauge is shown (BitBtn1 is
    // enabled by InitIBGraphs).
    BitBtn9->setEnabled(m_as && BitBtn1->isEnabled());
}

bool TKTCalc::personSettled()
{
    // With no callback, the person counts as settled. Otherwise the callback's answer decides
    // whether a person page may be copied or printed.
    return !m_settlePerson || m_settlePerson();
}

void TKTCalc::buildPersonReports()
{
    // Built from the group totals, so m_gun must exist. The target report is built only for the
    // personal diary kind.
    m_ib = std::make_unique<TIBIntakePrint>(*m_gun, Flags, *IBValues, FPData);
    InitIBGraphs();
    ShowIBData();
    if (ISValues && Ftype == ftPsnlCallender) {
        m_is = std::make_unique<TISIntakePrint>(*m_gun, Flags, *ISValues, FPData);
        ShowISGrid();
    }
    ShowPFC();
    m_as = std::make_unique<TAssessmentPrint>(*m_gun, Flags, *IBValues, FPData);
    // The summary report copies the ratio panels' captions at this moment. SetNutritionRate must
    // therefore fill them before this runs.
    m_as->KokuEne = PanelKoku->Caption();
    m_as->DouTan = PanelDoutan->Caption();
    m_as->SMP = PanelShibou->Caption();
    m_as->N63 = PanelN63->Caption();
}

bool TKTCalc::FormShow()
{
    // Cleared first, so a window reshown through FormShow counts as open again in the registries.
    Closed = false;
    setWindowTitle(captionUnder(m_owner ? m_owner->windowTitle() : QString()));
    SetupTabs();
    if (!CheckData()) {
        Closed = true;
        return false;
    }
    // Every report and the ratio page on one connection and one reading of the rows.
    const std::vector<NutritionProperty> props = zz::calc::ReportSource::loadedNutritionProperties();
    // All report objects built below read from this shared source until it is reset after the
    // person reports.
    m_reports = zz::calc::resultWindowSource(zz::calc::ReportSource::program(), Flags, props);
    if (zz::calc::hasGroupTable(Ftype)) {
        m_gun = std::make_unique<TGunPrint>(Flags, m_reports, props);
        InitGunGrid();
        ShowGunData();
    }
    if (zz::calc::hasExchangeTables(Ftype)) {
        m_tou = std::make_unique<TTouPrint>(Flags, m_reports, props, zz::calc::loadedTouGroups());
        InitTouGrid();
        ShowTouData(0);
        m_zin = std::make_unique<TZinPrint>(Flags, m_reports, props, zz::calc::loadedZinGroups());
        InitZinGrid();
        ShowZinData(0);
        // Blocks the combo's signal while it is refilled, so CmbSctTypeChange does not re-read the
        // kidney report with an index from the cleared list.
        const QSignalBlocker block(CmbSctType);
        CmbSctType->clear();
        CmbSctType->addItems({TZinPrint::BasisText(0), TZinPrint::BasisText(1)});
        CmbSctType->setCurrentIndex(0);
        BitBtn4->setEnabled(true);
        BitBtn5->setEnabled(true);
    }
    // A menu has no person's evaluation; the reports need the group totals.
    if (Ftype != ftMenu && Flags.DCode > 0 && IBValues && m_gun) {
        // The ratios read the rows; the rest is built from the group totals
        // and the person's values, again whenever these change.
        SetNutritionRate();
        buildPersonReports();
    }
    // Must come after SetNutritionRate and buildPersonReports. Both read through the shared
    // source, and later refreshes read the rows as they stand then.
    m_reports = zz::calc::ReportSource::program(); // the reading is freed; later reads see the rows as they are
    // The summary sheet needs gauges to show and its report.
    BitBtn9->setEnabled(m_as && BitBtn1->isEnabled());
    // Called directly because the tab bar's current index may not change during FormShow. Without
    // this call, the stack could still show a panel chosen by SetupTabs.
    TabControl1Change(TabControl1->currentIndex());
    return true;
}

void TKTCalc::SetupTabs()
{
    // Rebuilt on each show, so a kind with fewer tables loses the extra tabs.
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    if (IBValues) {
        TabControl1->addTab(kTabPerson);
        Panels->setCurrentWidget(JuPanel);
    }
    if (zz::calc::hasGroupTable(Ftype)) {
        TabControl1->addTab(kTabGroups);
        // When there is no person tab, the group panel is the first tab's panel.
        if (TabControl1->count() == 1)
            Panels->setCurrentWidget(GunPanel);
    }
    if (zz::calc::hasExchangeTables(Ftype)) {
        TabControl1->addTab(kTabDiabetes);
        TabControl1->addTab(kTabKidney);
    }
    if (TabControl1->count() > 0)
        TabControl1->setCurrentIndex(0);
}

bool TKTCalc::CheckData()
{
    zz::db::Connection* c = m_con;
    // A missing connection or a failed read writes a log line and shows nothing. Only the empty
    // case tells the user, with message 48.
    if (!c) {
        KTErr_Write(QStringLiteral("TCalc.Checkdata-DBConnectionErr!!"));
        return false;
    }
    bool any = false;
    try {
        any = zz::calc::calcDataHasRows(*c);
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.CheckData-DBOpenErr!!"));
        return false;
    }
    if (!any) {
        const zz::MessageEntry* m = zz::messageEntry(48);
        // Uses message 48's own buttons and default when the table has them, otherwise OK.
        MsgInfo(zz::messageText(48), m ? m->buttons : zz::mbOK, m ? m->defaultButton : zz::mbOK);
        return false;
    }
    return true;
}

void TKTCalc::fillGrid(QTableWidget* grid, const zz::calc::GridCells& cells, int mergedColumns)
{
    const QPalette pal = palette();
    int cols = 0;
    // The width is the longest row, so a short row leaves empty cells rather than shifting
    // columns.
    for (const QStringList& r : cells)
        cols = qMax(cols, int(r.size()));
    grid->clearSpans();
    grid->clear();
    grid->setColumnCount(cols);
    grid->setRowCount(int(cells.size()));
    // In the group table only, the second title row is right-aligned from column 2, so numbers
    // line up under their titles.
    const bool groupTable = grid == GunGrid;
    for (int r = 0; r < int(cells.size()); ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString text = c < cells[size_t(r)].size() ? cells[size_t(r)][c] : QString();
            if (r < 2) {
                const Qt::Alignment align = (r == 1 && c >= 2 && groupTable) ? Qt::AlignRight : Qt::AlignLeft;
                grid->setItem(r, c, headerItem(text, pal, c < 2 ? Qt::AlignCenter : align));
            } else {
                // The first column's data cells cannot be selected. Selection begins at the second
                // column.
                grid->setItem(r, c, dataItem(text, c != 0));
            }
        }
    }
    // A column is never narrower than its titles: no nutrient name is cut.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    for (int c = 0; c < cols; ++c) {
        int need = 0;
        // Measures only the two title rows. Data wider than its titles relies on the width the
        // callers set afterwards.
        for (int r = 0; r < qMin(2, int(cells.size())); ++r)
            need = qMax(need, grid->itemDelegate()->sizeHint(option, grid->model()->index(r, c)).width());
        if (need > grid->columnWidth(c))
            grid->setColumnWidth(c, need);
    }
    // The name columns' titles stand across both header rows.
    for (int c = 0; c < qMin(2, cols) && cells.size() >= 2; ++c) {
        grid->setSpan(0, c, 2, 1);
        grid->item(0, c)->setText(cells[1][c]);
    }
    // Runs of one name in the leading data columns read as one cell (not the total row).
    const int last = int(cells.size()) - 1;
    // Merges runs from row 2 (the first data row). The last row is never part of a run, because at
    // r == last, same is always false. Example: rows 2–4 read A, A, B and last is 5. At r = 4 rows
    // 2–3 merge; at r = 5 row 4 alone stays as is.
    for (int c = 0; c < mergedColumns && c < cols; ++c) {
        int start = 2;
        for (int r = 3; r <= last; ++r) {
            const bool same = r < last && grid->item(r, c)->text() == grid->item(r - 1, c)->text();
            if (same)
                continue;
            if (r - start > 1) {
                grid->setSpan(start, c, r - start, 1);
                grid->item(start, c)->setTextAlignment(Qt::AlignCenter);
            }
            start = r;
        }
    }
}

void TKTCalc::InitGunGrid()
{
    // The name columns get fixed widths. ShowGunData sets them again after filling, because
    // fillGrid may widen them to fit their titles.
    GunGrid->setColumnWidth(0, 140);
    GunGrid->setColumnWidth(1, 140);
}

void TKTCalc::ShowGunData()
{
    m_gunCells = zz::calc::gunGridCells(*m_gun);
    fillGrid(GunGrid, m_gunCells, 1);
    GunGrid->setColumnWidth(0, 140);
    GunGrid->setColumnWidth(1, 140);
}

void TKTCalc::showDayDate(QLabel* label, QSpinBox* selector, int day, bool zin)
{
    // Both exchange reports share the TExchangePrint base, so one path reads the day list of
    // either.
    const TExchangePrint* report = zin ? static_cast<const TExchangePrint*>(m_zin.get()) : m_tou.get();
    const bool diary = zz::calc::isDiaryKind(Ftype);
    // One day only for a menu: no selector, no date.
    label->setVisible(diary);
    selector->setVisible(diary);
    // Shows the date only for a diary with a day inside the report's list. Otherwise the label is
    // blank.
    label->setText(diary && report && day >= 0 && day < int(report->Days.size())
                       ? TCalcFlags::DateText(report->Days[size_t(day)])
                       : QString());
}

void TKTCalc::InitTouGrid()
{
    // Blocks the selector while its range is set, so no valueChanged redraws the grid in between.
    // FormShow draws day 0 itself.
    const QSignalBlocker block(TouDayChg);
    // Floored at 0. A report with 0 days still gives the range 0..0 rather than an empty range.
    TouDayChg->setRange(0, qMax(0, m_tou->DaysCnt - 1));
    TouDayChg->setValue(0);
    showDayDate(TouDate, TouDayChg, 0, false);
}

void TKTCalc::InitZinGrid()
{
    const QSignalBlocker block(ZinDayChg);
    ZinDayChg->setRange(0, qMax(0, m_zin->DaysCnt - 1));
    ZinDayChg->setValue(0);
    showDayDate(ZinDate, ZinDayChg, 0, true);
}

void TKTCalc::ShowTouData(int Day)
{
    if (!m_tou)
        return;
    // The cells are kept, so the copy button copies exactly what was drawn. The first two columns
    // merge runs of equal names.
    m_touCells = zz::calc::exchangeGridCells(*m_tou, Day);
    fillGrid(TouGrid, m_touCells, 2);
    // Sets the first four widths after filling, overriding any widening for titles. Columns from 4
    // on keep what fillGrid gave them.
    const int widths[] = {80, 140, 180, 80};
    for (int c = 0; c < 4; ++c)
        TouGrid->setColumnWidth(c, widths[c]);
}

void TKTCalc::ShowZinData(int Day)
{
    if (!m_zin)
        return;
    m_zinCells = zz::calc::exchangeGridCells(*m_zin, Day);
    fillGrid(ZinGrid, m_zinCells, 2);
    const int widths[] = {80, 140, 180, 80};
    for (int c = 0; c < 4; ++c)
        ZinGrid->setColumnWidth(c, widths[c]);
}

void TKTCalc::TouDayChgChanging(int day)
{
    ShowTouData(day);
    showDayDate(TouDate, TouDayChg, day, false);
}

void TKTCalc::ZinDayChgChanging(int day)
{
    ShowZinData(day);
    showDayDate(ZinDate, ZinDayChg, day, true);
}

void TKTCalc::CmbSctTypeChange(int index)
{
    if (!m_zin || index < 0)
        return;
    // Switching the basis re-reads the kidney report, which may change its day count.
    m_zin->DataTypeChg(index);
    // The day shown stays; the days are read again, so keep it in range.
    const QSignalBlocker block(ZinDayChg);
    const int day = ZinDayChg->value();
    ZinDayChg->setRange(0, qMax(0, m_zin->DaysCnt - 1));
    // Clamps the day. On day index 5 ("6 / 7") with a new count of 4, the maximum becomes 3 and
    // day index 3 is shown.
    ZinDayChg->setValue(qMin(day, ZinDayChg->maximum()));
    ShowZinData(ZinDayChg->value());
    showDayDate(ZinDate, ZinDayChg, ZinDayChg->value(), true);
}

int TKTCalc::JuPageIndex() const
{
    // Page 0 shows the gauges, page 1 the targets, page 2 the ratios, in the order buildPersonTab
    // adds them.
    return PageControl1->currentIndex();
}

namespace {
void toClipboard(const QString& text)
{
    // Without a clipboard, the copy does nothing.
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}
} // namespace

// Each copy uses the cells last drawn into its grid.
void TKTCalc::CopyGunGrid() { toClipboard(zz::calc::gridClipText(m_gunCells)); }
void TKTCalc::CopyTouGrid() { toClipboard(zz::calc::gridClipText(m_touCells)); }
void TKTCalc::CopyZinGrid() { toClipboard(zz::calc::gridClipText(m_zinCells)); }
void TKTCalc::CopyISGrid() { toClipboard(zz::calc::gridClipText(m_isCells)); }
void TKTCalc::CopyIBList()
{
    // What the gauges' labels show, in their order.
    std::vector<zz::calc::IBClipRow> rows;
    for (TIBGraph* g : IBObj) {
        zz::calc::IBClipRow r;
        // Hidden gauges are included with their visibility flag, so the clip-text builder decides
        // what to leave out.
        r.Visible = !g->isHidden();
        r.Name = g->NameLabel()->text();
        r.Unit = g->TanniLabel()->text();
        r.Intake = g->IntakeLbl()->text();
        r.EAR = g->RefLabel(0)->text();
        r.RDA = g->RefLabel(1)->text();
        r.AI = g->RefLabel(2)->text();
        r.DG = g->RefLabel(3)->text();
        r.UL = g->RefLabel(4)->text();
        rows.push_back(r);
    }
    toClipboard(zz::calc::ibListClipText(rows));
}

void TKTCalc::CopyPFC()
{
    // Includes the n-6 : n-3 pair even though it is hidden on screen.
    const std::pair<TBevelPanel*, TBevelPanel*> lines[] = {
        {Panel1, PanelP},      {Panel2, PanelF},       {Panel3, PanelC},    {Panel4, PanelKoku},
        {Panel6, PanelDoutan}, {Panel9, PanelShibou}, {Panel12, PanelN63}};
    std::vector<zz::calc::PanelTexts> texts;
    for (const auto& [label, value] : lines)
        texts.push_back({label->Caption(), value->Caption()});
    toClipboard(zz::calc::pfcClipText(texts));
}

void TKTCalc::BitBtn3Click()
{
    const int tab = TabControl1->currentIndex();
    if (tab < 0)
        return;
    // Chosen by the tab's caption, never by its position.
    const zz::calc::ClipPage page = zz::calc::clipPageFor(TabControl1->tabText(tab), JuPageIndex());
    const bool personPage = page == zz::calc::ClipPage::ISGrid || page == zz::calc::ClipPage::IBList ||
                            page == zz::calc::ClipPage::PFC;
    // Copying a person page first lets the editor settle the person. A refusal cancels the copy.
    if (personPage && !personSettled())
        return;
    switch (page) {
    case zz::calc::ClipPage::GunGrid: CopyGunGrid(); break;
    case zz::calc::ClipPage::TouGrid: CopyTouGrid(); break;
    case zz::calc::ClipPage::ZinGrid: CopyZinGrid(); break;
    case zz::calc::ClipPage::ISGrid: CopyISGrid(); break;
    case zz::calc::ClipPage::IBList: CopyIBList(); break;
    case zz::calc::ClipPage::PFC: CopyPFC(); break;
    case zz::calc::ClipPage::None: break;
    }
}

void TKTCalc::BitBtn4Click()
{
    // Prints only once the diabetes report exists. Its button is disabled until then.
    if (m_tou)
        m_tou->PrintMain(psA3tate);
}

void TKTCalc::BitBtn5Click()
{
    if (m_zin)
        m_zin->PrintMain(psA3yoko);
}

QStringList TKTCalc::TabCaptions() const
{
    QStringList out;
    for (int i = 0; i < TabControl1->count(); ++i)
        out << TabControl1->tabText(i);
    return out;
}

QWidget* TKTCalc::CurrentPanel() const
{
    return Panels->currentWidget();
}

// Unknown captions map to no panel, and the stack is left as it is.
QWidget* TKTCalc::panelOf(const QString& caption) const
{
    if (caption == kTabPerson)
        return JuPanel;
    if (caption == kTabGroups)
        return GunPanel;
    if (caption == kTabDiabetes)
        return TouPanel;
    if (caption == kTabKidney)
        return ZinPanel;
    return nullptr;
}

void TKTCalc::TabControl1Change(int index)
{
    if (index < 0)
        return;
    if (QWidget* p = panelOf(TabControl1->tabText(index)))
        Panels->setCurrentWidget(p);
}

void TKTCalc::BitBtn8Click()
{
    // A failed print writes its log line (the message table has no text for it).
    if (m_gun)
        m_gun->PrintMain(psA3tate);
}

void TKTCalc::BitBtn7Click()
{
    close();
}

void TKTCalc::closeEvent(QCloseEvent* event)
{
    // Marked closed before deletion, so ResultOf and ResultsOf skip the window while it is being
    // freed.
    Closed = true;
    event->accept();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------
// The person tab

void TKTCalc::buildPersonTab()
{
    auto* l = new QVBoxLayout(JuPanel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* person = new QGridLayout;
    person->setHorizontalSpacing(16);
    QLabel** labels[] = {&lblName, &lblAge, &lblSex, &lblActivity, &lblTall, &lblWeight, &lblBMI, &lblPreg};
    // Eight labels in two rows of four. Index i goes to row i/4, column i%4, so lblTall (4) starts
    // the second row.
    for (int i = 0; i < 8; ++i) {
        *labels[i] = new QLabel(JuPanel);
        person->addWidget(*labels[i], i / 4, i % 4);
    }
    head->addLayout(person, 1);
    auto* right = new QVBoxLayout;
    BitBtn9 = new QPushButton(QStringLiteral("栄養摂取状況(総括)"), JuPanel);
    // Hidden and disabled here. The person constructor shows it, and FormShow or RefreshPerson
    // enable it.
    BitBtn9->setVisible(false);
    BitBtn9->setEnabled(false);
    LblIBpercent = new QLabel(JuPanel);
    LblIBpercent->setVisible(false);
    right->addWidget(BitBtn9, 0, Qt::AlignRight);
    right->addWidget(LblIBpercent, 0, Qt::AlignRight);
    head->addLayout(right);
    l->addLayout(head);

    PageControl1 = new QTabWidget(JuPanel);
    PageControl1->addTab(buildGaugePage(), QStringLiteral("　食事摂取量・摂取基準量　"));
    PageControl1->addTab(buildTargetPage(), QStringLiteral("　摂取目標到達度　"));
    PageControl1->addTab(buildRatioPage(), QStringLiteral(" 栄養摂取比率 "));
    l->addWidget(PageControl1, 1);
}

QWidget* TKTCalc::buildGaugePage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(0);
    // The last (bar) column has no title.
    auto* strip = new ColumnStrip({QStringLiteral("栄養素"), QStringLiteral("摂取量"), QStringLiteral("推定平均必要量"),
                                   QStringLiteral("推奨量"), QStringLiteral("目安量"), QStringLiteral("目標量"),
                                   QStringLiteral("耐容上限量"), QString()},
                                  {21, 12, 6, 6, 6, 13, 6, 30}, page);
    // The percents add up to 100. The last 30% spans the gauges' bar column, which has no title.
    GridPanel1 = strip;
    l->addWidget(GridPanel1);

    IBScroll = new QScrollArea(page);
    IBScroll->setFrameShape(QFrame::NoFrame);
    IBScroll->setWidgetResizable(true);
    IBScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IBScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The gauges sit in a layout with a trailing stretch. InitIBGraphs inserts each gauge before
    // it, which keeps them packed at the top.
    IBPanel = new QWidget;
    auto* gauges = new QVBoxLayout(IBPanel);
    gauges->setContentsMargins(0, 0, 0, 0);
    gauges->setSpacing(0);
    gauges->addStretch(1);
    IBScroll->setWidget(IBPanel);
    // The scroll bar is always on, so the strip leaves exactly its width free on the right and the
    // titles stay over the gauge columns.
    strip->setRightMargin(IBScroll->verticalScrollBar()->sizeHint().width());
    l->addWidget(IBScroll, 1);

    // The legend: marks per reference kind, squares per evaluation class.
    auto* bottom = new QHBoxLayout;
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(10);
    legend->setVerticalSpacing(0);
    struct Entry { const char* glyph; const char* text; QRgb colour; };
    const Entry entries[] = {
        {"▲", "推定平均必要量", qRgb(255, 158, 158)},     {"▲", "推奨量", qRgb(54, 94, 255)},
        {"▲", "目安量", qRgb(55, 245, 159)},             {"▲", "目標量", qRgb(24, 209, 234)},
        {"▲", "耐容上限量", qRgb(255, 37, 41)},          {"■", "不足の心配ややあり", qRgb(255, 158, 158)},
        {"■", "不足の心配ほぼ無し", qRgb(54, 94, 255)},  {"■", "標準的摂取量", qRgb(55, 245, 159)},
        {"■", "健康維持に好適", qRgb(24, 209, 234)},     {"■", "摂取過多", qRgb(255, 37, 41)},
        {"■", "摂取基準外", qRgb(166, 166, 166)}};
    int col = 0;
    for (const Entry& e : entries) {
        const bool mark = QString::fromUtf8(e.glyph) == QStringLiteral("▲");
        auto* item = new QLabel(QStringLiteral("<span style=\"color:%1\">%2</span>%3")
                                    .arg(QColor(e.colour).name(), QString::fromUtf8(e.glyph),
                                         QString::fromUtf8(e.text)),
                                page);
        item->setObjectName(QString::fromUtf8(e.text));
        // The five ▲ marks fill row 0, columns 0–4. The six ■ squares fill row 1 from column 0:
        // entry 5 goes to column 5 − 5 = 0.
        legend->addWidget(item, mark ? 0 : 1, mark ? col : col - 5);
        ++col;
    }
    bottom->addLayout(legend);
    bottom->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("印刷"), page);
    BitBtn1->setEnabled(false);
    bottom->addWidget(BitBtn1, 0, Qt::AlignBottom);
    l->addSpacing(4);
    l->addLayout(bottom);
    return page;
}

QWidget* TKTCalc::buildTargetPage()
{
    auto* page = new QWidget;
    auto* l = new QHBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    ISGrid = makeGrid(page);
    const QStringList titles{QStringLiteral("  栄養素"), QStringLiteral("摂取量 "), QStringLiteral("摂取目標"),
                             QStringLiteral("到達度 "), QStringLiteral("耐容上限")};
    // The title row and one empty data row until the targets are shown.
    m_isCells = {titles, QStringList(titles.size(), QString())};
    fillTitledGrid(ISGrid, m_isCells, palette());
    ISGrid->verticalHeader()->setDefaultSectionSize(20);
    const int widths[] = {130, 70, 70, 60, 70};
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        ISGrid->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    // The grid is fixed to its 400 pixels of columns plus scroll bar and frame. Any extra width
    // goes to the chart.
    ISGrid->setFixedWidth(total + ISGrid->verticalScrollBar()->sizeHint().width() + 2 * ISGrid->frameWidth());
    l->addWidget(ISGrid);
    auto* right = new QVBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("印刷"), page);
    right->addWidget(BitBtn2, 0, Qt::AlignRight);
    ISGraph = new TISGraph(page);
    ISGraph->setGraphSize(60);
    ISGraph->setLimitValue(150);
    ISGraph->setGraphLineColor(Qt::blue);
    ISGraph->setMaxPercentColor(Qt::red);
    // Room for the chart and its names beside the grid, however small the window.
    ISGraph->setMinimumSize(260, 240);
    right->addWidget(ISGraph, 1);
    l->addLayout(right, 1);
    // Shown once there are targets to show.
    ISGraph->setVisible(false);
    BitBtn2->setVisible(false);
    return page;
}

QWidget* TKTCalc::buildRatioPage()
{
    auto* page = new QWidget;
    auto* l = new QHBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* left = new QGridLayout;
    left->setSpacing(2);
    int row = 0;
    // Captions span both columns. row counts the grid rows as they are used.
    auto heading = [&](const QString& text) {
        TBevelPanel* h = captionPanel(text, page, false);
        h->setColor(palette().color(QPalette::Button));
        left->addWidget(h, row++, 0, 1, 2);
    };
    auto pair = [&](TBevelPanel*& label, TBevelPanel*& value, const QString& caption, const QString& design) {
        label = captionPanel(caption, page, false);
        value = captionPanel(design, page, true);
        left->addWidget(label, row, 0);
        left->addWidget(value, row++, 1);
    };
    heading(QStringLiteral("エネルギー摂取比"));
    pair(Panel1, PanelP, QStringLiteral("タンパク質（P ）"), QStringLiteral("0.0%"));
    pair(Panel2, PanelF, QStringLiteral("脂質（F ）"), QStringLiteral("0.0%"));
    pair(Panel3, PanelC, QStringLiteral("炭水化物（C ）"), QStringLiteral("0.0%"));
    pair(Panel4, PanelKoku, QStringLiteral("穀類エネルギー比"), QStringLiteral("0.0%"));
    // Leaves an empty row between the two groups.
    row++;
    heading(QStringLiteral("栄養素摂取比"));
    pair(Panel6, PanelDoutan, QStringLiteral("動物性タンパク質比　（50％)"), QStringLiteral("0.0%"));
    pair(Panel9, PanelShibou, QStringLiteral("飽和：一価不飽和：多価不飽和 （３：４：３）"),
         QStringLiteral("0 : 0 : 0"));
    pair(Panel12, PanelN63, QStringLiteral("n-6系脂肪酸 ： n-3系脂肪酸　（４：１）"), QStringLiteral("0 : 0"));
    // Filled, copied and printed, but not shown.
    Panel12->setVisible(false);
    PanelN63->setVisible(false);
    left->setColumnMinimumWidth(0, 300);
    left->setColumnMinimumWidth(1, 110);
    // The row after the last pair takes the spare height, so the panels stay packed at the top.
    left->setRowStretch(row, 1);
    l->addLayout(left);
    auto* host = new WideChartHost(page);
    PFCGraph1 = new TPFCGraph(host);
    PFCGraph1->setGraphSize(95);
    PFCGraph1->setLimitValue(150);
    host->setChart(PFCGraph1);
    l->addWidget(host, 1);
    return page;
}

void TKTCalc::InitIBGraphs()
{
    // Removes the previous gauges before building new ones, because RefreshPerson calls this
    // again.
    for (TIBGraph* g : IBObj)
        delete g;
    IBObj.clear();
    auto* layout = static_cast<QVBoxLayout*>(IBPanel->layout());
    bool anyVisible = false;
    // One gauge per report row, in the row's order. ShowIBData pairs gauges and rows by that
    // index.
    for (int i = 0; i < m_ib->GetCount(); ++i) {
        const TIBIntakeRec& row = m_ib->IBIRec[size_t(i)];
        auto* g = new TIBGraph(IBPanel);
        g->setFixedHeight(44);
        if (row.IBP) {
            g->setValName(row.IBP->Name);
            g->setValTanni(row.IBP->PTanni);
            g->setValFormat(row.IBP->Format);
            g->setULValType(ValTypeFromCode(row.IBP->DGType));
        }
        // The row index is stored on the gauge as its Tag property.
        g->setProperty("Tag", i);
        // Only a shown nutrient with reference values gets a gauge on screen.
        const bool visible = TIBIntakePrint::Printed(row);
        g->setVisible(visible);
        anyVisible = anyVisible || visible;
        layout->insertWidget(layout->count() - 1, g);
        IBObj.push_back(g);
    }
    // Printing and the summary need at least one gauge on screen. The summary is switched off
    // here; FormShow and RefreshPerson decide whether it comes back.
    BitBtn1->setEnabled(anyVisible);
    if (!anyVisible)
        BitBtn9->setEnabled(false);
    // One step scrolls one 44-pixel gauge, and a page scrolls five (220).
    IBScroll->verticalScrollBar()->setSingleStep(44);
    IBScroll->verticalScrollBar()->setPageStep(5 * 44);
}

void TKTCalc::ShowIBData()
{
    if (FPData) {
        lblName->setText(QStringLiteral("氏名：") + FPData->FileName);
        lblAge->setText(FPData->prtAge);
        lblSex->setText(FPData->prtSex);
        lblTall->setText(FPData->prtTall);
        lblWeight->setText(FPData->prtWeight);
        lblBMI->setText(FPData->prtBMI);
        lblActivity->setText(FPData->prtActivity);
        lblPreg->setText(FPData->prtPreg);
        // A share of 0 or below is taken as a full day, as in the derivation.
        const bool part = FPData->DayShare() < 100;
        // A share below 100 shows the note. A share of 40 reads "一日あたりの40％の食事摂取基準". At 100 or
        // above, the label is hidden.
        LblIBpercent->setText(part ? QStringLiteral("一日あたりの%1％の食事摂取基準").arg(FPData->DayShare())
                                   : QString());
        LblIBpercent->setVisible(part);
    }
    // Stops at the shorter of the gauge list and the report rows.
    for (size_t i = 0; i < IBObj.size() && m_ib && i < m_ib->IBIRec.size(); ++i) {
        const TIBIntakeRec& row = m_ib->IBIRec[i];
        TIBGraph* g = IBObj[i];
        g->setIntake(row.Intake);
        g->setEAR(row.EAR);
        g->setRDA(row.RDA);
        g->setAI(row.AI);
        g->setGUL(row.GUL);
        g->setDG(row.DG);
        g->setUL(row.UL);
    }
}

void TKTCalc::ShowISGrid()
{
    if (!m_is)
        return;
    // Reuses the titles from the current first row, so the title row survives each refill.
    const QStringList titles = m_isCells.front();
    zz::calc::GridCells cells{titles};
    ISGraph->Item().clear();
    for (const TISIntakeRec& r : m_is->ISIRec) {
        // Only visible nutrients with a target above 0 get a row and a point on the chart.
        if (!r.IBP || !r.IBP->Visible || r.ISVal <= 0)
            continue;
        const QString& f = r.IBP->Format;
        cells.push_back({r.IBP->Name, FormatFloat(f, r.Intake), FormatFloat(f, r.ISVal),
                         FormatFloat(QStringLiteral("0.00"), r.Parcent), FormatFloat(f, r.ULVal)});
        ISGraph->AddItem(r.IBP->Name, r.Parcent, true);
    }
    const bool any = cells.size() > 1;
    if (!any)
        cells.push_back(QStringList(titles.size(), QString())); // the empty data row stays
    m_isCells = cells;
    fillTitledGrid(ISGrid, m_isCells, palette());
    ISGraph->setVisible(any);
    BitBtn2->setVisible(any);
    // The chart is redrawn only when it is shown.
    if (any)
        ISGraph->Repaint();
}

void TKTCalc::ShowPFC()
{
    if (!m_ib)
        return;
    // The energy shares and their recommended values come from the intake rows. The chart gets
    // each share with its recommendation.
    PFCValue = zz::calc::pfcBalance(m_ib->IBIRec);
    const QString fmt = QStringLiteral("0.0");
    PanelP->setCaption(FormatFloat(fmt, PFCValue.ProRate) + QStringLiteral(" %"));
    PanelF->setCaption(FormatFloat(fmt, PFCValue.LipRate) + QStringLiteral(" %"));
    PanelC->setCaption(FormatFloat(fmt, PFCValue.CarRate) + QStringLiteral(" %"));
    PFCGraph1->SetP(PFCValue.ProRate, PFCValue.ProRecom);
    PFCGraph1->SetF(PFCValue.LipRate, PFCValue.LipRecom);
    PFCGraph1->SetC(PFCValue.CarRate, PFCValue.CarRecom);
    PFCGraph1->Repaint();
}

void TKTCalc::SetNutritionRate()
{
    // A text not read (NULL, or a failed step with its log line) keeps what the panel shows.
    const zz::calc::NutrientRatioTexts t = zz::calc::readNutrientRatios(m_reports);
    if (t.grainEnergy)
        PanelKoku->setCaption(*t.grainEnergy);
    if (t.animalProtein)
        PanelDoutan->setCaption(*t.animalProtein);
    if (t.smp)
        PanelShibou->setCaption(*t.smp);
    if (t.n63)
        PanelN63->setCaption(*t.n63);
}

void TKTCalc::BitBtn1Click()
{
    // Every person-page print first lets the editor settle the person. A refusal cancels the
    // print.
    if (!personSettled())
        return;
    if (m_ib)
        m_ib->PrintMain(psA3tate);
}

void TKTCalc::BitBtn2Click()
{
    if (!personSettled())
        return;
    if (m_is)
        m_is->PrintMain(psA3yoko);
}

void TKTCalc::BitBtn9Click()
{
    if (!personSettled())
        return;
    // The sheet lays itself out on A3 landscape whatever size it is given.
    if (m_as)
        m_as->PrintMain(psA3tate);
}
