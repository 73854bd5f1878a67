/*
 * Builds and runs the single food-master browser window: three classification trees on tabs, a
 * food list with nutrient columns, and a search field, all backed by a FoodMasterBrowser that
 * loads, deletes and reclassifies foods. Selecting a tree node turns its kind and codes into a
 * condition, which is stored in m_filter and passed to createList to fill the list. Open creates
 * the window only after confirmation and after the host closes other windows, keeping the global
 * ZaiSctFrm pointing to it until destruction. Closing recalculates gross weights and re-enables
 * the host's menu. Handlers wired through buttons, actions and the event filter log exceptions
 * instead of passing them on.
 */
#include "ui/editors/TZaiSctFrm.h"

#include "ui/controls/TTextEdit.h"
#include "core/database/GrossWeightRecalc.h"
#include "core/messages/KTErr.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/shell/WindowHost.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "ui/editors/TFrmZaiEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// Set by Open and cleared by the destructor, so Open can tell whether a browser already exists;
// with WA_DeleteOnClose, closing the window resets it.
TZaiSctFrm* ZaiSctFrm = nullptr;

namespace {

// Item data roles on column 0 of each tree node: KindRole holds the FoodClassKind as int,
// CodesRole the list of class codes that TreeChange and TreeDragDrop read back.
constexpr int KindRole = Qt::UserRole;
constexpr int CodesRole = Qt::UserRole + 1;

// Stores the codes as a QVariantList because item data holds QVariants; leaves get one code, a
// food-group node the codes of all its leaves, a root none.
void setNode(QTreeWidgetItem* item, zz::FoodClassKind kind, const std::vector<int>& codes)
{
    item->setData(0, KindRole, int(kind));
    QVariantList list;
    for (int c : codes)
        list << c;
    item->setData(0, CodesRole, list);
}

// Waits with the hourglass while the list loads.
struct WaitCursor {
    // RAII pair: the cursor is restored on every way out of createList, including an exception
    // thrown by load.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TZaiSctFrm::TZaiSctFrm(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns,
                       std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
                       const zz::WindowContext& context, QWidget* parent)
    : TZaiSctFrm(connection, std::move(columns), std::move(gun), std::move(tou), std::move(zin), context,
                 context.host, parent)
{
}

TZaiSctFrm::TZaiSctFrm(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns,
                       std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
                       const zz::WindowContext& context, zz::WindowHost* menuHost, QWidget* parent)
    : QWidget(parent), m_con(connection), m_ctx(context), m_host(menuHost),
      m_gun(std::move(gun)), m_tou(std::move(tou)), m_zin(std::move(zin))
{
    setObjectName(QStringLiteral("ZaiSctFrm"));
    setWindowTitle(QStringLiteral("材料選択"));
    setAttribute(Qt::WA_DeleteOnClose);
    // With no connection there is no browser: the list then has only the name and hidden columns,
    // and loading, deleting and dragging do nothing.
    if (m_con)
        m_browser = std::make_unique<zz::FoodMasterBrowser>(*m_con, std::move(columns));

    // Top bar.
    m_bitBtn2 = new QPushButton(QStringLiteral("材料作成"), this);
    m_bitBtn1 = new QPushButton(QStringLiteral("閉じる"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_bitBtn2);
    top->addStretch();
    top->addWidget(m_bitBtn1);

    // Left: search and the three trees on tabs.
    m_editFilter = new TTextEdit(this);
    m_editFilter->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_editFilter->installEventFilter(this);
    m_bitBtn3 = new QPushButton(QStringLiteral("検 索"), this);
    auto* search = new QHBoxLayout;
    search->addWidget(m_editFilter, 1);
    search->addWidget(m_bitBtn3);
    m_catTab = new QTabBar(this);
    m_stack = new QStackedWidget(this);
    auto makeTree = [this](const char* name) {
        auto* t = new QTreeWidget(this);
        t->setObjectName(QLatin1String(name));
        t->setHeaderHidden(true);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setAcceptDrops(true);
        t->viewport()->setAcceptDrops(true);
        t->setDropIndicatorShown(true);
        // Drag and drop events arrive at the viewport, not the tree, so the filter is installed
        // there and treeOfViewport maps it back.
        t->viewport()->installEventFilter(this);
        connect(t, &QTreeWidget::currentItemChanged, this, [this, t](QTreeWidgetItem* cur) {
            TreeChange(t, cur);
        });
        m_stack->addWidget(t);
        return t;
    };
    // The stack order gun, tou, zin matches the tab order added below, so CatTabChange can use the
    // tab index directly as the stack index.
    m_gunTree = makeTree("GunTree");
    m_touTree = makeTree("TouTree");
    m_zinTree = makeTree("ZinTree");
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(m_catTab);
    left->addWidget(m_stack, 1);

    // Right: the food list and its commands.
    m_zaiList = new QTreeWidget(this);
    m_zaiList->setObjectName(QStringLiteral("ZaiList"));
    m_zaiList->setRootIsDecorated(false);
    m_zaiList->setUniformRowHeights(true);
    m_zaiList->setAllColumnsShowFocus(true);
    m_zaiList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_zaiList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_zaiList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_zaiList->setDragEnabled(true);
    m_zaiList->setDragDropMode(QAbstractItemView::DragOnly);
    m_zaiList->installEventFilter(this);
    QFont lf = m_zaiList->font();
    lf.setPixelSize(13);
    m_zaiList->setFont(lf);
    m_zaiList->header()->setSectionsClickable(true);
    m_zaiList->header()->setSortIndicatorShown(false);
    m_label1 = new QLabel(this);
    m_open = new QAction(QStringLiteral("編 集"), this);
    m_delete = new QAction(QStringLiteral("削 除"), this);
    m_btnEdit = new QPushButton(m_open->text(), this);
    m_btnDel = new QPushButton(m_delete->text(), this);
    // Each button fires its action and follows the action's enabled state, so ZaiListChange only
    // needs to enable or disable the actions.
    auto bind = [](QPushButton* b, QAction* a) {
        QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
        QObject::connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    };
    bind(m_btnEdit, m_open);
    bind(m_btnDel, m_delete);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_label1, 1);
    bottom->addWidget(m_btnEdit);
    bottom->addWidget(m_btnDel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_zaiList, 1);
    right->addLayout(bottom);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 0);
    body->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(body, 1);

    // Wraps a handler so that any exception is logged under the given name by handleException and
    // does not reach the event loop.
    auto guarded = [this](const char* where, auto fn) {
        return [this, where, fn] {
            try {
                fn();
            } catch (...) {
                handleException(where);
            }
        };
    };
    connect(m_bitBtn1, &QPushButton::clicked, this, guarded("TZaiSctFrm.BitBtn1Click", [this] { BitBtn1Click(); }));
    connect(m_bitBtn2, &QPushButton::clicked, this, guarded("TZaiSctFrm.BitBtn2Click", [this] { BitBtn2Click(); }));
    connect(m_bitBtn3, &QPushButton::clicked, this, guarded("TZaiSctFrm.BitBtn3Click", [this] { BitBtn3Click(); }));
    connect(m_open, &QAction::triggered, this, guarded("TZaiSctFrm.OpenExecute", [this] { OpenExecute(); }));
    connect(m_delete, &QAction::triggered, this, guarded("TZaiSctFrm.DeleteExecute", [this] { DeleteExecute(); }));
    connect(m_catTab, &QTabBar::currentChanged, this, [this](int i) { CatTabChange(i); });
    connect(m_zaiList, &QTreeWidget::itemSelectionChanged, this, [this] { ZaiListChange(); });
    connect(m_zaiList, &QTreeWidget::itemDoubleClicked, this,
            guarded("TZaiSctFrm.ZaiListDblClick", [this] { OpenExecute(); }));
    connect(m_zaiList->header(), &QHeaderView::sectionClicked, this, [this](int c) { ZaiListColumnClick(c); });

    // Showing: tabs, columns and trees, then the food-group tree's root
    // lists every food before the word condition is switched on.
    m_filtered = false;
    m_catTab->addTab(QStringLiteral("食品群"));
    m_catTab->addTab(QStringLiteral("糖尿交換"));
    m_catTab->addTab(QStringLiteral("腎臓交換"));
    QStringList headers{QStringLiteral("材料名")};
    // Without a browser an empty column list is used, giving headers of just the name and the
    // trailing hidden column.
    const auto& cols = m_browser ? m_browser->columns() : std::vector<zz::FoodColumn>{};
    for (const auto& c : cols)
        headers << c.caption;
    // The trailing empty header is the hidden last column; selectedPecNos and OpenExecute read a
    // food's serial number from it.
    headers << QString();
    m_zaiList->setColumnCount(int(headers.size()));
    m_zaiList->setHeaderLabels(headers);
    m_zaiList->setColumnWidth(0, 200);
    // Nutrient column i goes to list column i + 1, right-aligned, and is hidden when its
    // FoodColumn is not visible.
    for (int i = 0; i < int(cols.size()); ++i) {
        m_zaiList->headerItem()->setTextAlignment(i + 1, Qt::AlignRight | Qt::AlignVCenter);
        m_zaiList->setColumnWidth(i + 1, 80);
        m_zaiList->setColumnHidden(i + 1, !cols[size_t(i)].visible);
    }
    m_zaiList->setColumnHidden(int(headers.size()) - 1, true);
    buildTrees();
    // Disables the edit and delete actions and clears the label before any row exists.
    ZaiListChange();
    // Setting the root as current fires currentItemChanged, so TreeChange loads every food while
    // m_filtered is still false and no word is applied.
    m_gunTree->setCurrentItem(m_gunTree->topLevelItem(0));
    m_filtered = true;

    if (m_host)
        m_host->WndMenuAdd(this, windowTitle());
}

TZaiSctFrm::~TZaiSctFrm()
{
    if (ZaiSctFrm == this)
        ZaiSctFrm = nullptr;
    // Disables the window before it deregisters from the host.
    setEnabled(false);
    if (m_host)
        m_host->WndMenuDel(this);
}

TZaiSctFrm* TZaiSctFrm::FromGlobals(zz::db::Connection* connection, const zz::WindowContext& context,
                                     QWidget* parent)
{
    std::vector<zz::FoodColumn> cols;
    // NutritionPropertys may be null; the list then shows no nutrient columns.
    if (NutritionPropertys)
        cols = zz::FoodMasterBrowser::columnsOf(*NutritionPropertys);
    auto lists = zz::FoodMasterBrowser::loadedClassifications();
    return new TZaiSctFrm(connection, std::move(cols), std::move(lists.gun), std::move(lists.tou), std::move(lists.zin),
                          context, parent);
}

TZaiSctFrm* TZaiSctFrm::Open(zz::db::Connection* connection, const zz::WindowContext& context, QWidget* parent)
{
    zz::WindowHost* host = context.host;
    // Only one browser: a second Open just brings the existing one forward without asking again.
    if (ZaiSctFrm) {
        ZaiSctFrm->show();
        ZaiSctFrm->raise();
        return ZaiSctFrm;
    }
    if (MsgWarning(zz::messageText(39), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return nullptr;
    // A window that refuses to close aborts the opening; otherwise the menu is disabled until
    // closeEvent re-enables it.
    if (host && !host->AllWindowClose(QStringLiteral("ZaiSctFrm")))
        return nullptr;
    if (host)
        host->MenuItemDisable();
    ZaiSctFrm = FromGlobals(connection, context, parent);
    ZaiSctFrm->showMaximized();
    // Focus goes to the search field so the user can type a name right away.
    ZaiSctFrm->m_editFilter->setFocus();
    return ZaiSctFrm;
}

void TZaiSctFrm::handleException(const char* where) const
{
    // Nothing escapes into the event loop: the failure is logged.
    try {
        // Rethrows the exception currently being handled, so this may only be called from inside a
        // catch block; without an active exception std::terminate runs.
        throw;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("Exception :%1 %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
    } catch (...) {
        KTErr_Write(QStringLiteral("Exception :%1").arg(QLatin1String(where)));
    }
}

void TZaiSctFrm::buildTrees()
{
    using K = zz::FoodClassKind;
    // Diabetes, kidney and food group, in that order.
    auto* touRoot = new QTreeWidgetItem(m_touTree, {QStringLiteral("糖尿病交換表分類")});
    setNode(touRoot, K::Root, {});
    for (const TouRecord& r : m_tou)
        setNode(new QTreeWidgetItem(touRoot, {zz::FoodMasterBrowser::touText(r)}), K::DiabetesLeaf, {r.tou_cd});
    auto* zinRoot = new QTreeWidgetItem(m_zinTree, {QStringLiteral("腎臓病交換表分類")});
    setNode(zinRoot, K::Root, {});
    for (const ZinRecord& r : m_zin)
        setNode(new QTreeWidgetItem(zinRoot, {zz::FoodMasterBrowser::zinText(r)}), K::KidneyLeaf, {r.Zin_cd});
    auto* gunRoot = new QTreeWidgetItem(m_gunTree, {QStringLiteral("食品群")});
    setNode(gunRoot, K::Root, {});
    // Each food-group node collects the codes of its leaves, so selecting it lists the foods of
    // every one of its subgroups.
    for (const zz::FoodGroupNode& n : zz::FoodMasterBrowser::groupFoodGroups(m_gun)) {
        auto* node = new QTreeWidgetItem(gunRoot, {n.daiName});
        std::vector<int> codes;
        for (const GunRecord& r : n.leaves) {
            codes.push_back(r.syou_cd);
            setNode(new QTreeWidgetItem(node, {r.syou_name}), K::FoodGroupLeaf, {r.syou_cd});
        }
        setNode(node, K::FoodGroupNode, codes);
    }
    touRoot->setExpanded(true);
    zinRoot->setExpanded(true);
    gunRoot->setExpanded(true);
}

void TZaiSctFrm::createList(const zz::FoodCondition& condition)
{
    if (!m_browser) {
        KTErr_Write(QStringLiteral("TZaiSctFrm.CreateList-DBConnectionErr!!"));
        return;
    }
    WaitCursor wait;
    // A null result means loading failed and was logged; the list is left untouched instead of
    // being cleared.
    const auto items = m_browser->load(condition);
    if (!items)
        return; // logged; the list stays as it was
    // Painting is suspended and rows are added in one batch to avoid repainting for each food.
    m_zaiList->setUpdatesEnabled(false);
    m_zaiList->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(items->size()));
    for (const zz::FoodListItem& f : *items) {
        QStringList texts{f.caption};
        texts << f.subItems;
        auto* it = new QTreeWidgetItem(texts);
        // Column 0 (the name) stays left-aligned; all other cells, numbers included, are aligned
        // right.
        for (int c = 1; c < texts.size(); ++c)
            it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        rows << it;
    }
    m_zaiList->addTopLevelItems(rows);
    m_zaiList->setUpdatesEnabled(true);
    // clear dropped the selection, so the actions and label are updated to match.
    ZaiListChange();
}

void TZaiSctFrm::Refresh()
{
    // Reuses the last condition, so reclassified or edited foods show under the same node and word
    // as before.
    createList(m_filter);
}

void TZaiSctFrm::TreeChange(QTreeWidget*, QTreeWidgetItem* node)
{
    // A null current item happens when a tree loses its current item; nothing is reloaded.
    if (!node)
        return;
    try {
        const auto kind = zz::FoodClassKind(node->data(0, KindRole).toInt());
        std::vector<int> codes;
        for (const QVariant& v : node->data(0, CodesRole).toList())
            codes.push_back(v.toInt());
        // The word is added only after the constructor set m_filtered and while the field has
        // text; an empty field lists the whole class.
        const QString word = (m_filtered && !m_editFilter->text().isEmpty()) ? m_editFilter->text() : QString();
        // Stored before loading so Refresh and FilterStr see the condition in force.
        m_filter = zz::FoodMasterBrowser::classCondition(kind, codes, word);
        createList(m_filter);
    } catch (...) {
        handleException("TZaiSctFrm.TreeChange");
    }
}

void TZaiSctFrm::BitBtn1Click()
{
    close();
}

void TZaiSctFrm::BitBtn2Click()
{
    OpenFoodEditor(QString());
}

void TZaiSctFrm::BitBtn3Click()
{
    const QString word = m_editFilter->text();
    // An empty search only turns word filtering off; the list keeps its content until another node
    // is selected.
    if (word.isEmpty()) {
        m_filtered = false;
        return;
    }
    m_filtered = true;
    // The root of the current tab's tree lists the same foods as the word
    // alone, and becomes the selected node.
    QTreeWidget* tree = qobject_cast<QTreeWidget*>(m_stack->currentWidget());
    QTreeWidgetItem* root = tree ? tree->topLevelItem(0) : nullptr;
    if (tree && root) {
        // Signals are blocked so setCurrentItem does not trigger a second load; TreeChange is
        // called directly because currentItemChanged would not fire if the root is already
        // current.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(root);
        TreeChange(tree, root);
    } else {
        // Only reached when the current page is not a tree or has no root.
        m_filter = zz::FoodMasterBrowser::wordCondition(word);
        createList(m_filter);
    }
}

void TZaiSctFrm::CatTabChange(int index)
{
    // Out-of-range indexes, such as -1 when the tab bar is emptied, are ignored.
    if (index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(index);
}

void TZaiSctFrm::ZaiListChange()
{
    const QList<QTreeWidgetItem*> sel = m_zaiList->selectedItems();
    const int n = int(sel.size());
    // Editing needs exactly one food, deleting one or more. The label holds the food name or a
    // count (three rows give "3個の材料") and is reused in the delete prompt.
    m_open->setEnabled(n == 1);
    m_delete->setEnabled(n >= 1);
    if (n == 0) {
        m_label1->clear();
    } else if (n == 1) {
        m_label1->setText(sel.front()->text(0));
    } else {
        m_label1->setText(QString::number(n) + QStringLiteral("個の材料"));
    }
}

void TZaiSctFrm::ZaiListColumnClick(int column)
{
    // Clicking the same column toggles the direction, and a new column starts ascending: column 2
    // goes ascending, descending, then ascending again, and clicking column 3 next starts
    // ascending.
    if (column == m_sortedCol && m_isUpperSort)
        m_isUpperSort = false;
    else
        m_isUpperSort = true;
    m_sortedCol = column;
    QList<QTreeWidgetItem*> items;
    // Rows are taken out and reinserted rather than sorted through the widget's own sort, so
    // compareTexts decides the order; stable_sort keeps equal rows in their current order.
    while (m_zaiList->topLevelItemCount() > 0)
        items << m_zaiList->takeTopLevelItem(0);
    const bool up = m_isUpperSort;
    std::stable_sort(items.begin(), items.end(), [column, up](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int r = zz::FoodMasterBrowser::compareTexts(a->text(column), b->text(column));
        return up ? r < 0 : r > 0;
    });
    m_zaiList->addTopLevelItems(items);
}

std::vector<qint64> TZaiSctFrm::selectedPecNos(std::vector<QTreeWidgetItem*>* items) const
{
    std::vector<qint64> out;
    // The last column is the hidden serial-number column; its text is parsed as a 64-bit number.
    const int last = m_zaiList->columnCount() - 1;
    for (int i = 0; i < m_zaiList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = m_zaiList->topLevelItem(i);
        if (!it->isSelected())
            continue;
        // Numbers and items are pushed in the same loop, so index i of each refers to the same
        // row, which DeleteExecute and TreeDragDrop depend on.
        out.push_back(it->text(last).toLongLong());
        if (items)
            items->push_back(it);
    }
    return out;
}

void TZaiSctFrm::OpenExecute()
{
    const QList<QTreeWidgetItem*> sel = m_zaiList->selectedItems();
    if (sel.size() != 1)
        return;
    // The serial number comes from the hidden last column as text, and is passed unchanged to the
    // editor.
    OpenFoodEditor(sel.front()->text(m_zaiList->columnCount() - 1));
}

void TZaiSctFrm::OpenFoodEditor(const QString& pecNoText)
{
    if (!m_con)
        return;
    // One editor per open command; it refreshes this list after each save.
    // The editor registers where this window does; the host takes it all the same.
    const zz::WindowContext editorContext{m_ctx.env, m_host, m_ctx.program};
    auto* editor = TFrmZaiEdit::FromGlobals(this, pecNoText, *m_con, editorContext);
    if (m_ctx.host)
        m_ctx.host->AddChild(editor);
    editor->show();
    editor->raise();
}

void TZaiSctFrm::DeleteExecute()
{
    // The selection is checked before the prompt so the label text in the prompt describes at
    // least one food.
    if (!m_browser || m_zaiList->selectedItems().isEmpty())
        return;
    if (MsgConfirm(m_label1->text() + QLatin1Char(' ') + zz::messageText(14), zz::mbYes | zz::mbNo)
        != zz::mrYes)
        return;
    std::vector<QTreeWidgetItem*> items;
    const std::vector<qint64> pecNos = selectedPecNos(&items);
    // Returns one outcome per number, in order, or nothing when the transaction failed.
    const auto outcomes = m_browser->deleteFoods(pecNos);
    if (!outcomes) {
        // Rolled back: the list shows the foods as they are.
        Refresh();
        return;
    }
    // The messages come after the transaction, so that no dialog waits
    // while it is open.
    for (size_t i = 0; i < items.size(); ++i) {
        // Foods still in use stay in the list with a warning; the others are removed from the view
        // without reloading the list.
        if ((*outcomes)[i] == zz::DeleteOutcome::InUse) {
            MsgWarning(zz::messageText(1) + items[i]->text(0) + zz::messageText(1) + zz::messageText(18),
                       zz::mbOK, zz::mbOK);
        } else {
            delete items[i];
        }
    }
    ZaiListChange();
}

void TZaiSctFrm::TreeDragDrop(QTreeWidget* tree, QTreeWidgetItem* node)
{
    if (!m_browser || !tree || !node)
        return;
    const auto kind = zz::FoodClassKind(node->data(0, KindRole).toInt());
    zz::FoodClassColumn column;
    // A leaf is accepted only on its own tree; each leaf carries exactly one code, its class.
    if (kind == zz::FoodClassKind::FoodGroupLeaf && tree == m_gunTree)
        column = zz::FoodClassColumn::FoodGroup;
    else if (kind == zz::FoodClassKind::DiabetesLeaf && tree == m_touTree)
        column = zz::FoodClassColumn::Diabetes;
    else if (kind == zz::FoodClassKind::KidneyLeaf && tree == m_zinTree)
        column = zz::FoodClassColumn::Kidney;
    else
        return; // a root or a food-group node carries no class
    const QVariantList codes = node->data(0, CodesRole).toList();
    if (codes.isEmpty())
        return;
    std::vector<QTreeWidgetItem*> items;
    const std::vector<qint64> pecNos = selectedPecNos(&items);
    if (pecNos.empty())
        return;
    // changeCategory gets the leaf's code, such as the syou_cd of a food-group leaf, and moves
    // every selected food into that class; if it fails, the list is reloaded.
    if (!m_browser->changeCategory(column, codes.front().toInt(), pecNos)) {
        Refresh();
        return;
    }
    // The foods left this class: they leave the list (which is not reloaded).
    for (QTreeWidgetItem* it : items)
        delete it;
    ZaiListChange();
}

QTreeWidget* TZaiSctFrm::treeOfViewport(QObject* viewport) const
{
    // Maps a viewport back to its tree; null means the watched object is none of the three
    // viewports.
    for (QTreeWidget* t : {m_gunTree, m_touTree, m_zinTree})
        if (t && t->viewport() == viewport)
            return t;
    return nullptr;
}

bool TZaiSctFrm::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (watched == m_editFilter && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter in the search field runs the search instead of reaching the text edit.
                BitBtn3Click();
                return true; // swallowed
            }
        }
        if (watched == m_zaiList && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                OpenExecute();
                return true;
            }
            // Delete is swallowed even when the action is disabled, so the list never handles the
            // key itself.
            if (k->key() == Qt::Key_Delete) {
                if (m_delete->isEnabled())
                    DeleteExecute();
                return true;
            }
        }
        if (QTreeWidget* tree = treeOfViewport(watched)) {
            switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* d = static_cast<QDragMoveEvent*>(event);
                // Only foods from the list are accepted.
                if (d->source() == m_zaiList) {
                    // CopyAction keeps the drag source from removing rows; TreeDragDrop removes
                    // the moved foods itself.
                    d->setDropAction(Qt::CopyAction);
                    d->accept();
                } else {
                    d->ignore();
                }
                return true;
            }
            case QEvent::Drop: {
                auto* d = static_cast<QDropEvent*>(event);
                if (d->source() == m_zaiList) {
                    d->setDropAction(Qt::CopyAction);
                    d->accept();
                    // itemAt may return null for a drop on empty space, which TreeDragDrop
                    // ignores.
                    TreeDragDrop(tree, tree->itemAt(d->position().toPoint()));
                } else {
                    d->ignore();
                }
                return true;
            }
            default:
                break;
            }
        }
    } catch (...) {
        handleException("TZaiSctFrm.eventFilter");
        // After an exception the event counts as handled so it is not processed a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TZaiSctFrm::closeEvent(QCloseEvent* event)
{
    try {
        // The host closes the other windows first; if one refuses, the browser stays open.
        if (m_host && !m_host->AllWindowClose(objectName())) {
            event->ignore();
            return;
        }
        if (m_con)
            zz::GrossWeightRecalc::Reculc(*m_con, m_host ? m_host->progressFactory() : zz::StepProgressFactory{});
        if (m_host) {
            m_host->MenuItemEnable();
            m_host->MainMenuShow();
        }
        event->accept();
    } catch (...) {
        handleException("TZaiSctFrm.FormClose");
        // Accepts even after an exception, so a failure while closing never leaves the window
        // stuck open.
        event->accept();
    }
}
