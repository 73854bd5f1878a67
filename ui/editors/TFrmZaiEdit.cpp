/*
 * A food editor window. It shows the code, the name, four classification combos and one label, box
 * and unit trio per nutrient field, followed by the refuse and weight-change rates; it loads a
 * food by number through FoodEditLogic and saves the collected state back. The constructor builds
 * only the fixed controls. The nutrient boxes, combo items and data come with the first show,
 * since their layout needs the sheet's size and font. One event filter handles key filtering
 * (chosen by a property on each edit), the leave rules on focus-out and the owner's Close. m_units
 * holds the unit list that showUnits draws, and m_edited drives the unsaved-changes question in
 * closeEvent.
 */
#include "ui/editors/TFrmZaiEdit.h"

#include "ui/controls/TTextEdit.h"
#include "ui/shell/Guarded.h"
#include "core/app/ProgramServices.h"
#include "core/database/FoodSerialCounter.h"
#include "core/database/ForeignValues.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/KTErr.h"
#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "ui/editors/TTanEdit.h"
#include "ui/editors/TZaiSctFrm.h"
#include "ui/shell/WindowHost.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Message numbers for zz::messageText, used by BtnSaveClick, closeEvent and ResetClick in that
// order.
constexpr int kMsgSaveConfirm = 3;
constexpr int kMsgCloseUnsaved = 8;
constexpr int kMsgResetConfirm = 24;
// The failed-save warning every editor shows.

constexpr const char* kKeysProperty = "zzEditKeys"; // 0 digits, 1 decimal
// Set on every nutrient and rate box to its position in m_boxes; eventFilter reads it on focus-out
// to choose the leave rule.
constexpr const char* kIndexProperty = "zzBoxIndex";

// Unit list columns.
enum { ColTan, ColWeight, ColCd, ColJun };

// The log sink passed to m_logic and to a local FoodSerialCounter.
void logLine(const QString& line)
{
    KTErr_Write(line);
}

} // namespace

TFrmZaiEdit::TFrmZaiEdit(TZaiSctFrm* owner, const QString& ZaiCode, zz::db::Connection& connection,
                         std::vector<zz::FoodNutrientField> fields, std::vector<GunRecord> gun,
                         std::vector<TouRecord> tou, std::vector<ZinRecord> zin, const zz::WindowContext& context)
    : QWidget(nullptr), m_con(connection),
      m_logic(connection, std::move(fields), std::move(gun), std::move(tou), std::move(zin), logLine),
      m_owner(owner), m_ctx(context), m_host(context.host)
{
    setObjectName(QStringLiteral("FrmZaiEdit"));
    setWindowTitle(QStringLiteral("材料編集"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(836, 596);
    // A code that is not a number, empty or blank gives PecNo 0, which LoadData treats as a new
    // food; " 123 " gives 123.
    bool ok = false;
    const int pec = ZaiCode.trimmed().toInt(&ok);
    m_logic.PecNo = ok ? pec : 0;

    m_btnSave = new QPushButton(QStringLiteral("保 存"), this);
    m_btnSave->setObjectName(QStringLiteral("BtnSave"));
    m_btnSave->setGeometry(8, 8, 100, 30);
    m_bitBtn1 = new QPushButton(QStringLiteral("閉じる"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setGeometry(728, 8, 100, 30);

    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, 21);
        return l;
    };
    label(QStringLiteral("食品番号"), 8, 50, 56);
    m_editZai = new QLineEdit(this);
    m_editZai->setObjectName(QStringLiteral("EditZai"));
    m_editZai->setGeometry(66, 50, 60, 21);
    m_editZai->setMaxLength(5);
    // With the input method off, typed characters arrive as key presses that eventFilter can
    // filter by the Digits property.
    m_editZai->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_editZai->setProperty(kKeysProperty, int(zz::EditKeys::Digits));
    label(QStringLiteral("食品名"), 140, 50, 44);
    m_editName = new TTextEdit(this);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setGeometry(186, 50, 420, 21);
    m_editName->setMaxLength(zz::foreign::kFoodNameChars);
    m_reset = new QPushButton(QStringLiteral("初期値に戻す"), this);
    m_reset->setObjectName(QStringLiteral("Reset"));
    m_reset->setGeometry(708, 48, 120, 25);
    // Click focus only: tabbing passes over the reset button.
    m_reset->setFocusPolicy(Qt::ClickFocus);

    auto combo = [this, &label](const char* name, const QString& caption, int x, int labelWidth, int width) {
        label(caption, x, 80, labelWidth);
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(x + labelWidth + 2, 80, width, 22);
        // Each combo is filtered so that Enter moves on to the next control.
        c->installEventFilter(this);
        return c;
    };
    m_cmbGun = combo("CmbGun", QStringLiteral("食品群"), 8, 56, 200);
    m_cmbTou = combo("CmbTou", QStringLiteral("糖尿病交換表"), 276, 84, 120);
    m_cmbZin = combo("CmbZin", QStringLiteral("腎臓病交換表"), 490, 84, 110);
    m_cmbKubun = combo("CmbKubun", QStringLiteral("区分"), 694, 30, 102);
    // The code edit gets its digit filter and leave rule through this filter; the name edit has no
    // keys property, so its keys pass through.
    for (QLineEdit* e : {m_editZai, m_editName})
        e->installEventFilter(this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(8, 112, 820, 476);
    const QStringList sheetNames{QStringLiteral("TabSheet1"), QStringLiteral("TabSheet2"), QStringLiteral("TabSheet3")};
    const QStringList captions{QStringLiteral("栄養値入力"), QStringLiteral("栄養値入力２"), QStringLiteral("その他")};
    // The tab index equals the index into m_sheets, which TrioPlace.page selects.
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(sheetNames[i]);
        m_pages->addTab(sheet, captions[i]);
        m_sheets.push_back(sheet);
    }

    // The units on the third page.
    auto* group = new QGroupBox(QStringLiteral("使用単位"), m_sheets[2]);
    group->setGeometry(10, 10, 260, 260);
    m_tanList = new QTreeWidget(group);
    m_tanList->setObjectName(QStringLiteral("TanList"));
    m_tanList->setGeometry(10, 22, 150, 226);
    m_tanList->setRootIsDecorated(false);
    m_tanList->setAllColumnsShowFocus(true);
    m_tanList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tanList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tanList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tanList->header()->setSectionsClickable(false);
    m_btnUp = new QPushButton(QStringLiteral("↑"), group);
    m_btnUp->setObjectName(QStringLiteral("btnUp"));
    m_btnUp->setGeometry(170, 22, 80, 28);
    m_btnDown = new QPushButton(QStringLiteral("↓"), group);
    m_btnDown->setObjectName(QStringLiteral("btnDown"));
    m_btnDown->setGeometry(170, 54, 80, 28);
    m_btnEdit = new QPushButton(QStringLiteral("追 加"), group);
    m_btnEdit->setObjectName(QStringLiteral("btnEdit"));
    m_btnEdit->setGeometry(170, 150, 80, 28);
    m_btmDelete = new QPushButton(QStringLiteral("削 除"), group);
    m_btmDelete->setObjectName(QStringLiteral("btmDelete"));
    m_btmDelete->setGeometry(170, 182, 80, 28);
    // Starts disabled; TanListChange enables it while a unit is selected.
    m_btmDelete->setEnabled(false);
    m_listUp = new QAction(QStringLiteral("ListUp"), this);
    m_listUp->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    // The shortcuts work while the focus is anywhere inside this window, and both go through the
    // same actions as the arrow buttons.
    m_listUp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_listDown = new QAction(QStringLiteral("ListDown"), this);
    m_listDown->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    m_listDown->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_listUp);
    addAction(m_listDown);

    // Every handler runs guarded: no exception crosses the event loop.
    auto on = [this](auto fn) { return [this, fn] { zz::guarded(this, fn); }; };
    connect(m_btnSave, &QPushButton::clicked, this, on([this] { BtnSaveClick(); }));
    connect(m_bitBtn1, &QPushButton::clicked, this, on([this] { BitBtn1Click(); }));
    connect(m_reset, &QPushButton::clicked, this, on([this] { ResetClick(); }));
    connect(m_btnEdit, &QPushButton::clicked, this, on([this] { btnEditClick(); }));
    connect(m_btmDelete, &QPushButton::clicked, this, on([this] { btmDeleteClick(); }));
    // The buttons trigger the actions, so a click and Alt+Up/Down share one handler and one
    // enabled state.
    connect(m_btnUp, &QPushButton::clicked, m_listUp, &QAction::trigger);
    connect(m_btnDown, &QPushButton::clicked, m_listDown, &QAction::trigger);
    connect(m_listUp, &QAction::triggered, this, on([this] { ListUpExecute(); }));
    connect(m_listDown, &QAction::triggered, this, on([this] { ListDownExecute(); }));
    connect(m_tanList, &QTreeWidget::itemSelectionChanged, this, on([this] { TanListChange(); }));
    connect(m_tanList, &QTreeWidget::itemDoubleClicked, this, on([this] { btnEditClick(); }));
    // Programmatic setText and setCurrentIndex fire these too, which is why FormShow clears
    // m_edited after loading.
    for (QLineEdit* e : {m_editZai, m_editName})
        connect(e, &QLineEdit::textChanged, this, [this] { setEdited(); });
    for (QComboBox* c : {m_cmbGun, m_cmbTou, m_cmbZin, m_cmbKubun})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { setEdited(); });

    // The window-menu entry added here is removed in the destructor.
    if (m_host)
        m_host->WndMenuAdd(this, windowTitle());
    // Closing the browser closes its editors first, each asking about unsaved changes.
    if (owner)
        owner->installEventFilter(this);
}

TFrmZaiEdit::~TFrmZaiEdit()
{
    // The owner may already be gone when this editor is destroyed; the check skips it then.
    if (m_owner)
        m_owner->removeEventFilter(this);
    if (m_host)
        m_host->WndMenuDel(this);
}

// Copies the global field, group and exchange-table lists into vectors for the logic. A missing
// global gives an empty vector, and null records are skipped.
TFrmZaiEdit* TFrmZaiEdit::FromGlobals(TZaiSctFrm* owner, const QString& ZaiCode, zz::db::Connection& connection,
                                      const zz::WindowContext& context)
{
    std::vector<zz::FoodNutrientField> fields;
    if (NutritionPropertys)
        fields = zz::FoodEditLogic::fieldsOf(*NutritionPropertys);
    std::vector<GunRecord> gun;
    std::vector<TouRecord> tou;
    std::vector<ZinRecord> zin;
    for (int i = 0; GunList && i < GunList->Count(); ++i)
        if (const GunRecord* r = GunList->Get(i))
            gun.push_back(*r);
    for (int i = 0; TouList && i < TouList->Count(); ++i)
        if (const TouRecord* r = TouList->Get(i))
            tou.push_back(*r);
    for (int i = 0; ZinList && i < ZinList->Count(); ++i)
        if (const ZinRecord* r = ZinList->Get(i))
            zin.push_back(*r);
    return new TFrmZaiEdit(owner, ZaiCode, connection, std::move(fields), std::move(gun), std::move(tou),
                           std::move(zin), context);
}

// Places trios top to bottom. With a 446-pixel page, a column takes rows at 10, 35, …, 410; the
// next y, 435, exceeds 416, so the 18th trio opens column 1. Only one page switch happens, so
// every column after the first that overflows goes on the second sheet.
std::vector<TFrmZaiEdit::TrioPlace> TFrmZaiEdit::TrioLayout(const std::vector<int>& nameWidths, int unitWidth,
                                                           const QSize& page)
{
    constexpr int kLeft = 5, kTop = 10, kStep = 25, kColumnGap = 12, kMinName = 90;
    const int count = int(nameWidths.size());
    // Column and row of each trio: down a column until the page's bottom;
    // the weight-change rate (the last) right below the refuse rate, whatever the room.
    std::vector<int> column(size_t(count), 0), top(size_t(count), kTop);
    int col = 0, y = kTop;
    for (int i = 0; i < count; ++i) {
        // Only the last of two or more trios is tied to its predecessor; a single trio is placed
        // normally.
        if (i == count - 1 && i > 0) {
            column[size_t(i)] = column[size_t(i - 1)];
            top[size_t(i)] = top[size_t(i - 1)] + kStep;
            break;
        }
        column[size_t(i)] = col;
        top[size_t(i)] = y;
        y += kStep;
        if (y > page.height() - 30) {
            y = kTop;
            ++col;
        }
    }
    // No trios gives no columns and an empty result.
    const int columns = count > 0 ? column.back() + 1 : 0;
    // A column's name width is the widest name in it, at least 90, so that the boxes of one column
    // line up.
    std::vector<int> nameWidth(size_t(columns), kMinName);
    for (int i = 0; i < count; ++i)
        nameWidth[size_t(column[size_t(i)])] = std::max(nameWidth[size_t(column[size_t(i)])], nameWidths[size_t(i)]);
    // Columns from left to right, on to the second page when one would not fit.
    std::vector<int> columnX(size_t(columns), kLeft), columnPage(size_t(columns), 0);
    int x = kLeft, sheet = 0;
    for (int c = 0; c < columns; ++c) {
        const int width = nameWidth[size_t(c)] + kTrioGap + kBoxWidth + kTrioGap + unitWidth;
        if (c > 0 && x + width > page.width() && sheet == 0) {
            sheet = 1;
            x = kLeft;
        }
        columnX[size_t(c)] = x;
        columnPage[size_t(c)] = sheet;
        x += width + kColumnGap;
    }
    std::vector<TrioPlace> out;
    for (int i = 0; i < count; ++i) {
        const int c = column[size_t(i)];
        out.push_back({columnPage[size_t(c)], QPoint(columnX[size_t(c)], top[size_t(i)]), nameWidth[size_t(c)]});
    }
    return out;
}

void TFrmZaiEdit::buildNutrientBoxes()
{
    const auto& fields = m_logic.fields();
    const int n = int(fields.size());
    QSize page = m_sheets[0]->size();
    // For example, a tab widget of 820×476 gives a 812×446 page.
    if (page.width() < 300 || page.height() < 100) // not laid out yet: the tab widget's inside
        page = m_pages->size() - QSize(8, 30);
    // Names, units and formats of the trios: the nutrients, then the two rates.
    struct Trio {
        QString name, format, unit;
        zz::EditKeys keys = zz::EditKeys::Digits;
    };
    std::vector<Trio> trios;
    for (int i = 0; i < n + 2; ++i) {
        Trio t;
        if (i < n) {
            const auto& f = fields[size_t(i)];
            t.name = f.label.isEmpty() ? f.field : f.label;
            t.format = f.format;
            t.unit = f.unit;
            // A field with decimals accepts a decimal point; the two rates keep the Digits
            // default.
            t.keys = f.digit != 0 ? zz::EditKeys::Decimal : zz::EditKeys::Digits;
        } else {
            t.name = i == n ? QStringLiteral("廃棄率") : QStringLiteral("重量変化率");
            t.format = QStringLiteral("0");
            t.unit = QStringLiteral("(%)");
        }
        trios.push_back(t);
    }
    // Every name and unit shown whole in the sheet's font.
    const QFontMetrics fm(m_sheets[0]->font());
    std::vector<int> nameWidths;
    int unitWidth = 44;
    for (const Trio& t : trios) {
        nameWidths.push_back(fm.horizontalAdvance(t.name) + 4);
        unitWidth = std::max(unitWidth, fm.horizontalAdvance(t.unit) + 4);
    }
    const std::vector<TrioPlace> places = TrioLayout(nameWidths, unitWidth, page);
    // Rows are at least 21 pixels high, taller when the font needs it.
    const int height = std::max(21, fm.height() + 2);
    // The tab order runs from the last combo through the boxes in index order, across pages.
    QWidget* previous = m_cmbKubun;
    for (int i = 0; i < n + 2; ++i) {
        const Trio& t = trios[size_t(i)];
        QWidget* sheet = m_sheets[size_t(places[size_t(i)].page)];
        const QPoint at = places[size_t(i)].pos;
        const int top = at.y() - 3;
        auto* l = new QLabel(t.name, sheet);
        l->setGeometry(at.x(), top, places[size_t(i)].nameWidth, height);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* box = new QLineEdit(t.format, sheet);
        box->setObjectName(QStringLiteral("NutEdit%1").arg(i));
        const int boxX = at.x() + places[size_t(i)].nameWidth + kTrioGap;
        box->setGeometry(boxX, top, kBoxWidth, height);
        box->setAlignment(Qt::AlignRight);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setProperty(kKeysProperty, int(t.keys));
        // NutEditExit and focusControl find the box's field and page by this index.
        box->setProperty(kIndexProperty, i);
        box->installEventFilter(this);
        auto* u = new QLabel(t.unit, sheet);
        u->setGeometry(boxX + kBoxWidth + kTrioGap, top, unitWidth, height);
        u->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Widgets created after their parent is visible are not shown automatically.
        for (QWidget* w : {static_cast<QWidget*>(l), static_cast<QWidget*>(box), static_cast<QWidget*>(u)})
            w->show();
        connect(box, &QLineEdit::textChanged, this, [this] { setEdited(); });
        QWidget::setTabOrder(previous, box);
        previous = box;
        m_boxes.push_back(box);
        // m_boxPage runs parallel to m_boxes: the sheet index of each box.
        m_boxPage.push_back(places[size_t(i)].page);
    }
}

QLineEdit* TFrmZaiEdit::NutEdit(int index) const
{
    // An index out of range gives null, so callers must check.
    return index >= 0 && index < int(m_boxes.size()) ? m_boxes[size_t(index)] : nullptr;
}

void TFrmZaiEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs once, so showing the window again after hiding it neither rebuilds the boxes
    // nor appends the combo items twice.
    if (!m_shown) {
        m_shown = true;
        zz::guarded(this, [this] { FormShow(); });
    }
}

void TFrmZaiEdit::FormShow()
{
    buildNutrientBoxes();
    m_cmbGun->addItems(m_logic.gunItems());
    m_cmbTou->addItems(m_logic.touItems());
    m_cmbZin->addItems(m_logic.zinItems());
    m_cmbKubun->addItems(zz::FoodEditLogic::kubunItems());
    // No entry is chosen until showState sets one; a new food keeps all four empty.
    for (QComboBox* c : {m_cmbGun, m_cmbTou, m_cmbZin, m_cmbKubun})
        c->setCurrentIndex(-1);
    InitTanList();
    LoadData();
    // Loading fires textChanged and currentIndexChanged, which set m_edited; a freshly opened food
    // must not count as changed.
    m_edited = false;
}

void TFrmZaiEdit::InitTanList()
{
    m_tanList->setColumnCount(4);
    m_tanList->setHeaderLabels({QStringLiteral("単位"), QStringLiteral("重量(g)"), QStringLiteral("cd"),
                                QStringLiteral("jun")});
    m_tanList->headerItem()->setTextAlignment(ColWeight, Qt::AlignRight | Qt::AlignVCenter);
    m_tanList->setColumnWidth(ColTan, 50);
    m_tanList->setColumnWidth(ColWeight, 65);
    // The hidden cd and jun columns keep each row's key values beside the visible unit and weight.
    m_tanList->setColumnHidden(ColCd, true);
    m_tanList->setColumnHidden(ColJun, true);
}

void TFrmZaiEdit::LoadData()
{
    // A new food starts with the default units of newState and the focus on the code.
    if (m_logic.PecNo == 0) {
        m_units = m_logic.newState().units;
        showUnits(-1);
        m_editZai->setFocus();
        return;
    }
    m_editName->setFocus();
    const std::optional<zz::FoodEditState> s = m_logic.load(m_logic.PecNo);
    // After a failed load the boxes stay as built and the unit list stays empty.
    if (!s)
        return; // logged; loading stops
    showState(*s);
    LoadTan();
}

void TFrmZaiEdit::LoadTan()
{
    zz::FoodEditState s;
    m_logic.loadUnits(s);
    // The units stay empty when the logic has no ZaiCode after loadUnits.
    if (m_logic.ZaiCode.isEmpty())
        return;
    m_units = s.units;
    showUnits(-1);
}

void TFrmZaiEdit::showState(const zz::FoodEditState& s)
{
    m_editZai->setText(s.code);
    m_editZai->setEnabled(s.codeEnabled);
    m_editName->setText(s.name);
    m_cmbGun->setCurrentIndex(s.gunIndex);
    m_cmbTou->setCurrentIndex(s.touIndex);
    m_cmbZin->setCurrentIndex(s.zinIndex);
    m_cmbKubun->setCurrentIndex(s.kubunIndex);
    const int n = int(m_logic.fields().size());
    // Copies only as many values as the fields, the boxes and the state all have.
    for (int i = 0; i < n && i < int(m_boxes.size()) && i < s.nutrients.size(); ++i)
        m_boxes[size_t(i)]->setText(s.nutrients[i]);
    // The rates are shown only when all n + 2 boxes exist, that is, after buildNutrientBoxes.
    if (int(m_boxes.size()) == n + 2) {
        m_boxes[size_t(n)]->setText(s.ref);
        m_boxes[size_t(n + 1)]->setText(s.wca);
    }
}

zz::FoodEditState TFrmZaiEdit::state() const
{
    zz::FoodEditState s;
    s.code = m_editZai->text();
    s.codeEnabled = m_editZai->isEnabled();
    s.name = m_editName->text();
    s.gunIndex = m_cmbGun->currentIndex();
    s.touIndex = m_cmbTou->currentIndex();
    s.zinIndex = m_cmbZin->currentIndex();
    s.kubunIndex = m_cmbKubun->currentIndex();
    const int n = int(m_logic.fields().size());
    for (int i = 0; i < n && i < int(m_boxes.size()); ++i)
        s.nutrients << m_boxes[size_t(i)]->text();
    if (int(m_boxes.size()) == n + 2) {
        s.ref = m_boxes[size_t(n)]->text();
        s.wca = m_boxes[size_t(n + 1)]->text();
    }
    // The units come from m_units, not from the tree, which only mirrors it.
    s.units = m_units;
    return s;
}

// ---------------------------------------------------------------- units

void TFrmZaiEdit::showUnits(int select)
{
    // With signals blocked, clearing and selecting do not call TanListChange at each step; it runs
    // once at the end.
    const QSignalBlocker block(m_tanList);
    m_tanList->clear();
    for (const zz::FoodUnit& u : m_units.items()) {
        auto* it = new QTreeWidgetItem(m_tanList, {u.tan, u.weight, QString::number(u.cd), QString::number(u.jun)});
        it->setTextAlignment(ColWeight, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (select >= 0 && select < m_tanList->topLevelItemCount()) {
        m_tanList->setCurrentItem(m_tanList->topLevelItem(select));
        m_tanList->topLevelItem(select)->setSelected(true);
    } else {
        m_tanList->setCurrentItem(nullptr);
        m_tanList->clearSelection();
    }
    TanListChange();
}

int TFrmZaiEdit::selectedUnit() const
{
    const QList<QTreeWidgetItem*> sel = m_tanList->selectedItems();
    // The tree allows a single selection, so the first selected row is the selected unit, or -1.
    return sel.isEmpty() ? -1 : m_tanList->indexOfTopLevelItem(sel.front());
}

void TFrmZaiEdit::TanListChange()
{
    const bool any = selectedUnit() >= 0;
    // The same button adds a unit when nothing is selected and edits the selected one otherwise.
    m_btnEdit->setText(any ? QStringLiteral("編 集") : QStringLiteral("追 加"));
    m_btmDelete->setEnabled(any);
    m_btnUp->setEnabled(any);
    m_btnDown->setEnabled(any);
    m_listUp->setEnabled(any);
    m_listDown->setEnabled(any);
}

int TFrmZaiEdit::ExecUnitDialog(TTanEdit& dialog)
{
    // Runs the unit dialog modally and returns its result code, Accepted or otherwise.
    return zz::execModal(dialog);
}

void TFrmZaiEdit::editUnit(int index, bool added)
{
    auto& items = m_units.items();
    // index must be valid here; u is a copy, so the record holds the values the dialog starts
    // from.
    const zz::FoodUnit u = items[size_t(index)];
    zz::TTaniRec rec{m_editZai->text(), m_logic.PecNo, u.cd, u.tan, u.weight.toDouble(), u.jun};
    int result = QDialog::Rejected;
    {
        TTanEdit dialog(this, &rec, m_con);
        result = ExecUnitDialog(dialog);
    }
    if (result == QDialog::Accepted) {
        zz::FoodUnit& target = m_units.items()[size_t(index)];
        target.tan = rec.tan;
        target.weight = zz::FoodEditLogic::weightText(rec.jyuuryou);
        target.cd = rec.cd;
        target.jun = rec.jun;
        setEdited();
    } else if (added) {
        m_units.items().erase(m_units.items().begin() + index);
    }
    showUnits(index < int(m_units.items().size()) ? index : -1);
}

void TFrmZaiEdit::btnEditClick()
{
    const int sel = selectedUnit();
    if (sel >= 0) {
        editUnit(sel, false);
        return;
    }
    // A new unit is appended first and edited as added, so a cancel removes it again.
    m_units.items().push_back(m_units.newUnit());
    editUnit(int(m_units.items().size()) - 1, true);
}

void TFrmZaiEdit::btmDeleteClick()
{
    const int sel = selectedUnit();
    // With no selection, sel is -1 and goes to remove as it is.
    if (!m_units.remove(sel))
        return; // g and kg stay, silently
    setEdited();
    showUnits(-1);
}

void TFrmZaiEdit::ListUpExecute()
{
    // moveUp gives the unit's new index, or a negative value when nothing moved; then m_edited is
    // left as it was.
    const int moved = m_units.moveUp(selectedUnit());
    if (moved < 0)
        return;
    setEdited();
    showUnits(moved);
}

void TFrmZaiEdit::ListDownExecute()
{
    const int moved = m_units.moveDown(selectedUnit());
    if (moved < 0)
        return;
    setEdited();
    showUnits(moved);
}

// ---------------------------------------------------------------- keys and leaving

bool TFrmZaiEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner.data()) {
        // When the owner closes, this editor tries to close first; if the user keeps it open, the
        // owner's close is refused. m_closing avoids asking again for an editor already closing.
        if (event->type() == QEvent::Close && !m_closing && !close()) {
            event->ignore();
            return true;
        }
        // Returning false lets the owner's other events, and its accepted close, go on as usual.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (auto* combo = qobject_cast<QComboBox*>(watched)) {
            // In a combo, Enter moves to the next control and is consumed; other keys pass
            // through.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                zz::focusNextControl(combo);
                return true;
            }
            return false;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const QVariant keys = edit ? edit->property(kKeysProperty) : QVariant();
        // The edit's keys property chooses digit or decimal filtering, which decides whether the
        // key is consumed.
        if (edit && keys.isValid())
            return zz::filterEditKey(edit, key, zz::EditKeys(keys.toInt()));
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_editZai) {
            // The leave rules run on focus-out, and the event still goes on to the base filter
            // below.
            zz::guarded(this, [this] { EditZaiExit(); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            const QVariant index = edit->property(kIndexProperty);
            if (index.isValid())
                zz::guarded(this, [this, &index] { NutEditExit(index.toInt()); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmZaiEdit::EditZaiExit()
{
    // setText runs only on a change, so leaving an unchanged code does not mark the food as
    // edited.
    const QString text = zz::FoodEditLogic::leaveCode(m_editZai->text());
    if (text != m_editZai->text())
        m_editZai->setText(text);
}

void TFrmZaiEdit::NutEditExit(int index)
{
    QLineEdit* box = NutEdit(index);
    if (!box)
        return;
    const int n = int(m_logic.fields().size());
    // Nutrient boxes are reformatted with their field's format, and the two rate boxes with the
    // rate rule.
    const QString text = index < n ? zz::FoodEditLogic::leaveNutrient(box->text(), m_logic.fields()[size_t(index)].format)
                                   : zz::FoodEditLogic::leaveRate(box->text());
    if (text != box->text())
        box->setText(text);
}

// ---------------------------------------------------------------- checks and saving

QWidget* TFrmZaiEdit::controlOf(const zz::FoodEditProblem& p) const
{
    using C = zz::FoodEditControl;
    // Nutrient, refuse-rate and weight-change problems carry the box index in p.index.
    switch (p.control) {
    case C::Code: return m_editZai;
    case C::Name: return m_editName;
    case C::Gun: return m_cmbGun;
    case C::Tou: return m_cmbTou;
    case C::Zin: return m_cmbZin;
    case C::Kubun: return m_cmbKubun;
    case C::Nutrient:
    case C::Ref:
    case C::Wca: return NutEdit(p.index);
    }
    return nullptr;
}

void TFrmZaiEdit::focusControl(QWidget* control)
{
    if (!control)
        return;
    // A box on another page: that page first, so the box can take the focus.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i] == control)
            m_pages->setCurrentIndex(m_boxPage[i]);
    control->setFocus();
}

bool TFrmZaiEdit::CheckInput()
{
    // The check works on the state collected from the controls; only the problem it returns is
    // reported.
    const std::optional<zz::FoodEditProblem> p = m_logic.checkInput(state());
    if (!p)
        return true;
    MsgWarning(p->message);
    focusControl(controlOf(*p));
    return false;
}

std::optional<qint32> TFrmZaiEdit::nextSerial()
{
    // An injected serial source comes first, then the program's shared counter, and a local
    // counter only without either.
    if (m_serial)
        return m_serial();
    if (m_ctx.program)
        return m_ctx.program->FoodSerials().NewPecNo(m_con); // the program's one counter
    zz::FoodSerialCounter counter(logLine);
    return counter.NewPecNo(m_con);
}

bool TFrmZaiEdit::Save()
{
    // The box typed in last gets its leave rule (the code's zeros, a value's
    // format) as when a button takes the focus; closing does not move it.
    zz::commitFocusedField(this);
    if (!CheckInput())
        return false;
    zz::FoodEditState s = state();
    bool saved = false;
    try {
        // The serial callback is passed so that the logic can ask for a new number during the
        // save; an exception is logged and counts as a failed save.
        saved = m_logic.save(s, [this] { return nextSerial(); });
    } catch (const std::exception&) {
        logLine(QStringLiteral("TFrmZaiEdit.Save-DBConnection-Error"));
        saved = false;
    }
    if (!saved) {
        MsgWarning(zz::saveErrorText());
        return false;
    }
    // After a save the food number can no longer be changed, and ResetClick takes the disabled
    // edit as a food that exists.
    m_editZai->setEnabled(false);
    m_edited = false;
    // The owning browser reloads its list to show the saved food.
    if (m_owner)
        m_owner->Refresh();
    return true;
}

void TFrmZaiEdit::BtnSaveClick()
{
    if (MsgConfirm(zz::messageText(kMsgSaveConfirm), zz::mbYes | zz::mbNo) == zz::mrYes)
        Save();
}

void TFrmZaiEdit::BitBtn1Click()
{
    close();
}

void TFrmZaiEdit::ResetClick()
{
    // No is the default answer, so Enter does not reset.
    if (MsgConfirm(zz::messageText(kMsgResetConfirm), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return;
    zz::FoodEditState s = state();
    // A disabled code marks a food with a fixed number, whose values the logic resets from its
    // stored data.
    if (!m_editZai->isEnabled()) {
        if (m_logic.reset(s))
            showState(s); // the unit list stays as it is
        return;
    }
    // A food not saved yet goes back to the empty boxes of a new food; its
    // units stay.
    zz::FoodEditState fresh = m_logic.newState();
    fresh.units = m_units;
    showState(fresh);
    m_editZai->setFocus();
}

// An unedited window closes at once. Yes closes only when the save succeeds, No closes without
// saving, and any other answer keeps the window open. An exception inside leaves accepted true.
void TFrmZaiEdit::closeEvent(QCloseEvent* event)
{
    bool accepted = true;
    zz::guarded(this, [&] {
        if (!m_edited)
            return;
        const int answer = zz::askSaveOnClose(zz::messageText(kMsgCloseUnsaved));
        if (answer == zz::mrYes)
            accepted = Save();
        else
            accepted = answer == zz::mrNo;
    });
    if (!accepted) {
        event->ignore();
        return;
    }
    // Set before accepting, so the owner's Close filter does not ask a second time.
    m_closing = true;
    event->accept();
}
