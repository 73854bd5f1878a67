/*
 * Shows a calculation's results in a window with one tab per available view: the person's
 * evaluation, the food-group totals and the two exchange tables. Which tabs appear depends on the
 * file type and on whether person values were given. ShowResult keeps at most one open window per
 * editor in a static map of guarded pointers and replaces a still-open one; the destructor and the
 * editor's destroyed signal remove entries. FormShow sets up the tabs, checks that the calculation
 * data has rows, and only then builds the food-group grid from a TGunPrint that also serves the
 * print button.
 */
#include "evaluation/TKTCalc.h"

#include "core/AppHooks.h"
#include "core/FormatFloat.h"
#include "core/KTErr.h"
#include "core/Messages.h"
#include "core/MsgDialogs.h"
#include "core/TMainFrm.h"
#include "core/TZezozida.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/TGunPrint.h"
#include "platform/db/Database.h"

#include <QBrush>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// panelOf also matches on these captions, so each tab is tied to its panel by its text.
const QString kTabPerson = QStringLiteral("栄養摂取状況");
const QString kTabGroups = QStringLiteral("群別集計表");
const QString kTabDiabetes = QStringLiteral("糖尿病交換表");
const QString kTabKidney = QStringLiteral("腎臓病交換表");

// Each editor's result window.
QHash<QWidget*, QPointer<TKTCalc>>& resultWindows()
{
    // A function-local static keyed by editor; the guarded pointer turns null once a window is
    // deleted, so a stale entry never hands out a freed window.
    static QHash<QWidget*, QPointer<TKTCalc>> map;
    return map;
}

QTableWidget* makeGrid(QWidget* parent)
{
    // Read-only grids without headers: the title rows are ordinary rows that headerItem draws in
    // the button colour.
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
    // A cell counts as a number when its trimmed text parses as a double: 12.50 goes right, while
    // a name or an empty text goes left.
    text.trimmed().toDouble(&isNumber);
    it->setTextAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    it->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    return it;
}

} // namespace

// The window has no Qt parent: the editor serves only for the title and as the map key, and the
// window ends on close through WA_DeleteOnClose.
TKTCalc::TKTCalc(QWidget* AOwner, const TCalcFlags& Flags)
    : QWidget(nullptr), Ftype(Flags.FileType), Flags(Flags), m_owner(AOwner)
{
    buildForm();
}

TKTCalc::TKTCalc(QWidget* AOwner, const TCalcFlags& Flags, PPData PData, TIBNutrition* IBVal, TISNutrition* ISVal)
    : QWidget(nullptr), Ftype(Flags.FileType), Flags(Flags), m_owner(AOwner), FPData(PData), IBValues(IBVal),
      ISValues(ISVal)
{
    buildForm();
}

TKTCalc::~TKTCalc()
{
    // Drops this window's entries and any entries whose window is already gone.
    auto& map = resultWindows();
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == this || it.value().isNull())
            it = map.erase(it);
        else
            ++it;
    }
}

void TKTCalc::buildForm()
{
    // Closing deletes the window, which runs the destructor's clean-up of the map.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("集計表"));
    resize(780, 497);

    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("クリップボードへコピー"), this);
    BitBtn7 = new QPushButton(QStringLiteral("閉じる"), this);
    // The clipboard texts come with their own feature; until then the button does nothing.
    BitBtn3->setEnabled(false);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn7);
    top->addLayout(buttons);

    TabControl1 = new QTabBar(this);
    top->addWidget(TabControl1);
    Panels = new QStackedWidget(this);
    top->addWidget(Panels, 1);

    // Each grid panel gets its print button above its grid; the panels enter the stack as groups,
    // diabetes, kidney and then the person's panel.
    auto panelWith = [this](QTableWidget*& grid, QPushButton*& print) {
        auto* panel = new QWidget(Panels);
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        print = new QPushButton(QStringLiteral("印刷"), panel);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(print);
        l->addLayout(row);
        grid = makeGrid(panel);
        l->addWidget(grid, 1);
        Panels->addWidget(panel);
        return panel;
    };
    GunPanel = panelWith(GunGrid, BitBtn8);
    TouPanel = panelWith(TouGrid, BitBtn4);
    ZinPanel = panelWith(ZinGrid, BitBtn5);
    // The exchange tables are printed by their own reports.
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    JuPanel = new QWidget(Panels);
    Panels->addWidget(JuPanel);

    connect(BitBtn7, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn7Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { BitBtn8Click(); }); });
    connect(TabControl1, &QTabBar::currentChanged, this,
            [this](int i) { zz::guarded(this, [this, i] { TabControl1Change(i); }); });
}

TKTCalc* TKTCalc::ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor)
{
    return ShowResult(Flags, ownerEditor, nullptr, nullptr, nullptr);
}

TKTCalc* TKTCalc::ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor, PPData PData, TIBNutrition* IBVal,
                             TISNutrition* ISVal)
{
    // An editor keeps one result window: a still-open earlier one goes first.
    if (TKTCalc* old = ResultOf(ownerEditor)) {
        // ResultOf skips closed windows, so only a window that is still open is replaced here.
        resultWindows().remove(ownerEditor);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(old->parentWidget()))
            delete frame; // frees the window with its frame
        else
            delete old;
    }
    TKTCalc* w = IBVal ? new TKTCalc(ownerEditor, Flags, PData, IBVal, ISVal) : new TKTCalc(ownerEditor, Flags);
    // A window whose data check fails is deleted at once and never registered.
    if (!w->FormShow()) {
        delete w;
        return nullptr;
    }
    if (ownerEditor) {
        resultWindows().insert(ownerEditor, w);
        // The window is the connection's context, so the removal lambda is dropped if the window
        // dies before the editor.
        QObject::connect(ownerEditor, &QObject::destroyed, w,
                         [ownerEditor] { resultWindows().remove(ownerEditor); });
    }
    if (MainFrm && MainFrm->mdiArea())
        MainFrm->AddChild(w)->show();
    w->show();
    return w;
}

TKTCalc* TKTCalc::ResultOf(QWidget* ownerEditor)
{
    const auto it = resultWindows().constFind(ownerEditor);
    // Null for an unknown editor, a deleted window, or a window already closed but not yet
    // deleted.
    if (it == resultWindows().constEnd() || it.value().isNull() || it.value()->Closed)
        return nullptr;
    return it.value().data();
}

bool TKTCalc::FormShow()
{
    Closed = false;
    setWindowTitle((m_owner ? m_owner->windowTitle() : QString()) + QStringLiteral(" > 栄養価集計"));
    SetupTabs();
    // On failure Closed is set, so ResultOf never returns this window while ShowResult deletes it.
    if (!CheckData()) {
        Closed = true;
        return false;
    }
    // m_gun exists only for file types with a group table; the print handler checks it before use.
    if (zz::calc::hasGroupTable(Ftype)) {
        m_gun = std::make_unique<TGunPrint>(Flags);
        InitGunGrid();
        ShowGunData();
    }
    // The exchange tables and the person's evaluation are filled by their own reports.
    TabControl1Change(TabControl1->currentIndex());
    return true;
}

void TKTCalc::SetupTabs()
{
    // Starts from an empty bar, so a repeated FormShow does not add the tabs twice.
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    if (IBValues) {
        TabControl1->addTab(kTabPerson);
        Panels->setCurrentWidget(JuPanel);
    }
    if (zz::calc::hasGroupTable(Ftype)) {
        TabControl1->addTab(kTabGroups);
        // The groups panel is shown directly only when it is the first tab, that is when there is
        // no person tab.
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
    // The check reads through the read-only connection; without a connection it logs and fails.
    zz::db::Connection* c = Zezozida ? Zezozida->ROCon() : nullptr;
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
        // Message entry 48 supplies the text and its buttons; without an entry a plain OK dialog
        // is used.
        MsgInfo(zz::messageText(48), m ? m->buttons : zz::mbOK, m ? m->defaultButton : zz::mbOK);
        return false;
    }
    return true;
}

void TKTCalc::InitGunGrid()
{
    const QPalette pal = palette();
    const auto& props = m_gun->Properties();
    // Column count is name, detail and net weight plus one per visible property; 8 properties with
    // 5 visible give 8 columns.
    int visible = 0;
    for (const NutritionProperty& p : props)
        visible += p.Visible ? 1 : 0;
    GunGrid->clear();
    GunGrid->setColumnCount(3 + visible);
    GunGrid->setRowCount(3);
    GunGrid->setItem(1, 0, headerItem(QStringLiteral("食品群"), pal, Qt::AlignCenter));
    GunGrid->setItem(1, 1, headerItem(QStringLiteral("詳細"), pal, Qt::AlignCenter));
    // Both header rows get items before the spans are set; after spanning, the top item carries
    // the text across the two rows.
    GunGrid->setItem(0, 0, headerItem(QString(), pal, Qt::AlignCenter));
    GunGrid->setItem(0, 1, headerItem(QString(), pal, Qt::AlignCenter));
    // The two header rows of the name columns read as one cell.
    GunGrid->setSpan(0, 0, 2, 1);
    GunGrid->setSpan(0, 1, 2, 1);
    GunGrid->item(0, 0)->setText(QStringLiteral("食品群"));
    GunGrid->item(0, 1)->setText(QStringLiteral("詳細"));
    GunGrid->setColumnWidth(0, 140);
    GunGrid->setColumnWidth(1, 140);
    GunGrid->setItem(0, 2, headerItem(QStringLiteral("正味量"), pal, Qt::AlignLeft));
    GunGrid->setItem(1, 2, headerItem(QStringLiteral("(g)"), pal, Qt::AlignRight));
    int c = 3;
    for (const NutritionProperty& p : props) {
        if (!p.Visible)
            continue;
        GunGrid->setItem(0, c, headerItem(p.Name, pal, Qt::AlignLeft));
        GunGrid->setItem(1, c, headerItem(p.PTanni, pal, Qt::AlignRight));
        ++c;
    }
}

void TKTCalc::ShowGunData()
{
    // Rows: two title rows, one per food-group line, and a total row last.
    const auto& props = m_gun->Properties();
    const auto& lines = m_gun->GunData;
    GunGrid->setRowCount(2 + int(lines.size()) + 1);
    int r = 2;
    // runStart marks the first row of the current major group, and the run is spanned when the
    // next line changes group or the lines end. Lines A, A, B on rows 2 to 4 give a span over rows
    // 2 and 3 for A and none for the single B.
    int runStart = 2;
    // Values go by property index and skip hidden properties; a line with fewer values than
    // properties shows 0 for the rest.
    auto fillNumbers = [&](int row, double weight, const std::vector<double>& values) {
        GunGrid->setItem(row, 2, dataItem(FormatFloat(QStringLiteral("0.00"), weight), true));
        int c = 3;
        for (size_t i = 0; i < props.size(); ++i) {
            if (!props[i].Visible)
                continue;
            GunGrid->setItem(row, c++, dataItem(FormatFloat(props[i].Format, i < values.size() ? values[i] : 0.0), true));
        }
    };
    for (size_t i = 0; i < lines.size(); ++i, ++r) {
        const GunDataRec& rec = lines[i];
        GunGrid->setItem(r, 0, dataItem(rec.Dai_Name, false));
        GunGrid->setItem(r, 1, dataItem(rec.Syou_Name, true));
        fillNumbers(r, rec.Syoumi, rec.Nutrition);
        // A run of one major group shows its name once over the run.
        if (i > 0 && rec.Dai_Name != lines[i - 1].Dai_Name)
            runStart = r;
        if (i + 1 == lines.size() || lines[i + 1].Dai_Name != rec.Dai_Name) {
            if (r > runStart) {
                GunGrid->setSpan(runStart, 0, r - runStart + 1, 1);
                GunGrid->item(runStart, 0)->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    GunGrid->setItem(r, 0, dataItem(QString(), false));
    GunGrid->setItem(r, 1, dataItem(QStringLiteral("合計"), true));
    const auto& sum = m_gun->SumRec;
    // The total row's weight is the last element of SumRec, and its nutrient values are the
    // leading elements by property index.
    fillNumbers(r, sum.empty() ? 0.0 : sum.back(), sum);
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

// Maps a caption back to its panel; an unknown caption gives null, which keeps the current panel.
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
    // The bar reports −1 while it has no current tab, as when SetupTabs clears it.
    if (index < 0)
        return;
    if (QWidget* p = panelOf(TabControl1->tabText(index)))
        Panels->setCurrentWidget(p);
}

// Prints the group totals on A3 portrait.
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
    // Marks the window closed before its deletion, so ResultOf stops returning it.
    Closed = true;
    event->accept();
    QWidget::closeEvent(event);
}
