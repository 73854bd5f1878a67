#include "ui/results/TKTCalc.h"

#include "ui/shell/Guarded.h"
#include "core/FormatFloat.h"
#include "core/KTErr.h"
#include "core/Messages.h"
#include "core/MsgDialogs.h"
#include "ui/shell/WindowHost.h"
#include "core/TZezozida.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
#include "platform/db/Database.h"

#include <QBrush>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTabPerson = QStringLiteral("栄養摂取状況");
const QString kTabGroups = QStringLiteral("群別集計表");
const QString kTabDiabetes = QStringLiteral("糖尿病交換表");
const QString kTabKidney = QStringLiteral("腎臓病交換表");

// Each editor's result window.
QHash<QWidget*, QPointer<TKTCalc>>& resultWindows()
{
    static QHash<QWidget*, QPointer<TKTCalc>> map;
    return map;
}

QTableWidget* makeGrid(QWidget* parent)
{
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
    text.trimmed().toDouble(&isNumber);
    it->setTextAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    it->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    return it;
}

// The day selector of an exchange table: shows the day's position from 1.
class DaySelector : public QSpinBox {
public:
    explicit DaySelector(QWidget* parent) : QSpinBox(parent)
    {
        setRange(0, 0);
        setWrapping(false);
        setKeyboardTracking(false);
    }

protected:
    QString textFromValue(int value) const override
    {
        return QStringLiteral("%1 / %2").arg(value + 1).arg(maximum() + 1);
    }
    int valueFromText(const QString& text) const override
    {
        return text.section(QLatin1Char('/'), 0, 0).trimmed().toInt() - 1;
    }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

} // namespace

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
        resultWindows().remove(ownerEditor);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(old->parentWidget()))
            delete frame; // frees the window with its frame
        else
            delete old;
    }
    TKTCalc* w = IBVal ? new TKTCalc(ownerEditor, Flags, PData, IBVal, ISVal) : new TKTCalc(ownerEditor, Flags);
    if (!w->FormShow()) {
        delete w;
        return nullptr;
    }
    if (ownerEditor) {
        resultWindows().insert(ownerEditor, w);
        QObject::connect(ownerEditor, &QObject::destroyed, w,
                         [ownerEditor] { resultWindows().remove(ownerEditor); });
    }
    if (zz::windowHost() && zz::windowHost()->mdiArea()) {
        const QSize client = w->size();
        QMdiSubWindow* frame = zz::windowHost()->AddChild(w);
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
    if (it == resultWindows().constEnd() || it.value().isNull() || it.value()->Closed)
        return nullptr;
    return it.value().data();
}

bool TKTCalc::FormShow()
{
    Closed = false;
    setWindowTitle((m_owner ? m_owner->windowTitle() : QString()) + QStringLiteral(" > 栄養価集計"));
    SetupTabs();
    if (!CheckData()) {
        Closed = true;
        return false;
    }
    if (zz::calc::hasGroupTable(Ftype)) {
        m_gun = std::make_unique<TGunPrint>(Flags);
        InitGunGrid();
        ShowGunData();
    }
    if (zz::calc::hasExchangeTables(Ftype)) {
        m_tou = std::make_unique<TTouPrint>(Flags);
        InitTouGrid();
        ShowTouData(0);
        m_zin = std::make_unique<TZinPrint>(Flags);
        InitZinGrid();
        ShowZinData(0);
        const QSignalBlocker block(CmbSctType);
        CmbSctType->clear();
        CmbSctType->addItems({TZinPrint::BasisText(0), TZinPrint::BasisText(1)});
        CmbSctType->setCurrentIndex(0);
        BitBtn4->setEnabled(true);
        BitBtn5->setEnabled(true);
    }
    // The person's evaluation is filled by its own reports.
    TabControl1Change(TabControl1->currentIndex());
    return true;
}

void TKTCalc::SetupTabs()
{
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    if (IBValues) {
        TabControl1->addTab(kTabPerson);
        Panels->setCurrentWidget(JuPanel);
    }
    if (zz::calc::hasGroupTable(Ftype)) {
        TabControl1->addTab(kTabGroups);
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
        MsgInfo(zz::messageText(48), m ? m->buttons : zz::mbOK, m ? m->defaultButton : zz::mbOK);
        return false;
    }
    return true;
}

void TKTCalc::fillGrid(QTableWidget* grid, const zz::calc::GridCells& cells, int mergedColumns)
{
    const QPalette pal = palette();
    int cols = 0;
    for (const QStringList& r : cells)
        cols = qMax(cols, int(r.size()));
    grid->clearSpans();
    grid->clear();
    grid->setColumnCount(cols);
    grid->setRowCount(int(cells.size()));
    const bool groupTable = grid == GunGrid;
    for (int r = 0; r < int(cells.size()); ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString text = c < cells[size_t(r)].size() ? cells[size_t(r)][c] : QString();
            if (r < 2) {
                const Qt::Alignment align = (r == 1 && c >= 2 && groupTable) ? Qt::AlignRight : Qt::AlignLeft;
                grid->setItem(r, c, headerItem(text, pal, c < 2 ? Qt::AlignCenter : align));
            } else {
                grid->setItem(r, c, dataItem(text, c != 0));
            }
        }
    }
    // The name columns' titles stand across both header rows.
    for (int c = 0; c < qMin(2, cols) && cells.size() >= 2; ++c) {
        grid->setSpan(0, c, 2, 1);
        grid->item(0, c)->setText(cells[1][c]);
    }
    // Runs of one name in the leading data columns read as one cell (not the total row).
    const int last = int(cells.size()) - 1;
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
    const TExchangePrint* report = zin ? static_cast<const TExchangePrint*>(m_zin.get()) : m_tou.get();
    const bool diary = zz::calc::isDiaryKind(Ftype);
    // One day only for a menu: no selector, no date.
    label->setVisible(diary);
    selector->setVisible(diary);
    label->setText(diary && report && day >= 0 && day < int(report->Days.size())
                       ? TCalcFlags::DateText(report->Days[size_t(day)])
                       : QString());
}

void TKTCalc::InitTouGrid()
{
    const QSignalBlocker block(TouDayChg);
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
    m_touCells = zz::calc::exchangeGridCells(*m_tou, Day);
    fillGrid(TouGrid, m_touCells, 2);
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
    m_zin->DataTypeChg(index);
    // The day shown stays; the days are read again, so keep it in range.
    const QSignalBlocker block(ZinDayChg);
    const int day = ZinDayChg->value();
    ZinDayChg->setRange(0, qMax(0, m_zin->DaysCnt - 1));
    ZinDayChg->setValue(qMin(day, ZinDayChg->maximum()));
    ShowZinData(ZinDayChg->value());
    showDayDate(ZinDate, ZinDayChg, ZinDayChg->value(), true);
}

int TKTCalc::JuPageIndex() const
{
    // The person tab's pages are not built yet: its first page is the one in front.
    return 0;
}

namespace {
void toClipboard(const QString& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}
} // namespace

void TKTCalc::CopyGunGrid() { toClipboard(zz::calc::gridClipText(m_gunCells)); }
void TKTCalc::CopyTouGrid() { toClipboard(zz::calc::gridClipText(m_touCells)); }
void TKTCalc::CopyZinGrid() { toClipboard(zz::calc::gridClipText(m_zinCells)); }
void TKTCalc::CopyISGrid() { toClipboard(zz::calc::gridClipText(m_isCells)); }
void TKTCalc::CopyIBList() { toClipboard(zz::calc::ibListClipText(m_ibRows)); }
void TKTCalc::CopyPFC() { toClipboard(zz::calc::pfcClipText(m_pfcTexts)); }

void TKTCalc::BitBtn3Click()
{
    const int tab = TabControl1->currentIndex();
    if (tab < 0)
        return;
    // Chosen by the tab's caption, never by its position.
    switch (zz::calc::clipPageFor(TabControl1->tabText(tab), JuPageIndex())) {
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
    Closed = true;
    event->accept();
    QWidget::closeEvent(event);
}
