/*
 * Menu editor window built on the library file form. Tab 0 shows a tree of meal folders and
 * dishes, and each later tab lists one meal's dishes; beside them sit a nutrient-sum list and PFC
 * ratio labels. A MenuEditModel holds the dish set and does the moving, dropping, saving and close
 * questions. The window turns user actions into model calls, then rebuilds tree, list, sums and
 * ratios through refreshAfterChange. m_building mutes the tab and selection handlers while widgets
 * are refilled, and m_closing stops refreshes once teardown begins.
 */
#include "ui/editors/TEdit_Ko.h"

#include "ui/shell/WindowPlace.h"

#include "core/format/FormatFloat.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/DishFileImport.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TKTFiles.h"
#include "documents/TKoFile.h"
#include "documents/TKoRyouriFile.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TRyouriFiles.h"
#include "documents/Libraries.h"
#include "ui/editors/TInputName.h"
#include "ui/editors/TRyFinder.h"
#include "ui/results/TKTCalc.h"
#include "ui/shell/WindowHost.h"
#include "evaluation/TMeisaiPrint.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSumRowsShown = 12; // rows of the nutrient list shown at least
} // namespace

namespace {
// Builds the dish collection over the menu's work table under the tree name w_Ko_Lib_RyTree. A
// null menu, or one without a file system, gets no collection, and the model is then built over a
// null pointer.
std::unique_ptr<TKo_RyouriFiles> menuDishes(TKoFile* ko)
{
    if (!ko || !ko->FileSystem())
        return nullptr;
    return std::make_unique<TKo_RyouriFiles>(ko->FileSystem()->Env(), ko->useDB(), QStringLiteral("w_Ko_Lib_RyTree"),
                                             ko->WorkTbl(), ko);
}
} // namespace

// Delegates so a plain menu gets its own dish collection, while TEdit_DiKo passes the day's
// collection instead.
TEdit_Ko::TEdit_Ko(const zz::WindowContext& context, QWidget* owner, TKoFile* ko, TNutritionPropertys* props,
                   TRyouriFiles* dishLib)
    : TEdit_Ko(context, owner, ko, menuDishes(ko), props, dishLib)
{
}

// Falls back to a fixed caption when no menu is given.
TEdit_Ko::TEdit_Ko(const zz::WindowContext& context, QWidget* owner, TKoFile* ko,
                   std::unique_ptr<TKo_RyouriFiles> dishes, TNutritionPropertys* props, TRyouriFiles* dishLib)
    : TBaseFileForm(context, owner, nullptr, ftCook, ko ? ko->EditWindowCaption() : QStringLiteral("献立作成")),
      Ko(ko),
      m_koRyFs(std::move(dishes)),
      m_props(props ? props : NutritionPropertys),
      m_dishLib(dishLib)
{
    setObjectName(QStringLiteral("TEdit_Ko"));
    // Built before buildForm and the tab and sum setup, since MakeMealTabs and InitSumList read
    // the model's captions and sums.
    m_model = std::make_unique<zz::MenuEditModel>(ko, m_koRyFs.get(), m_props);
    // Calculation, printing and naming go through these members so they can be replaced. Each one
    // here forwards to the result window, the detail printer or the name dialog.
    calcRequest = [this](const TCalcFlags& flags, QWidget* editor) {
        TKTCalc::ShowResult(flags, editor, connection(), m_ctx);
    };
    printRequest = [](const TCalcFlags& flags) { return TMeisaiPrint::Print(flags); };
    nameDialog = [this](const QString& current) { return askName(current); };

    buildForm();
    TreeView1->setVisible(false);
    SetFiles(m_koRyFs.get());
    InitSumList();
    MakeMealTabs();
    TreeView1->setVisible(true);
    // Renumbering at opening only tidies the numbers; the order is the
    // stored one, so it is no change to ask about at close.
    const bool wasEdited = ko && ko->Edited();
    RenumberDishes();
    if (ko)
        ko->SetEdited(wasEdited);
    // MakeMealTabs selected tab 0 while m_building muted currentChanged, so the first panel,
    // action states and sums are applied here explicitly.
    TabControl1Change(0);
    // Opens big enough for the tree and the nutrient list side by side.
    resize(std::max(width(), 860), std::max(height(), 600));
    // The ratios come when the window is shown: until its document has
    // marked itself open, the menu would refill its work rows from storage.
}

TEdit_Ko::~TEdit_Ko()
{
    // Set first so dish editors closing below cause no refreshAfterChange or dropUnregistered on a
    // half-torn window.
    m_closing = true;
    if (RyFinder) {
        // Callbacks are cleared before deletion so the finder's close cannot call back into this
        // window while it is being destroyed.
        RyFinder->OnClose = nullptr;
        RyFinder->OnAdd = nullptr;
        delete RyFinder.data();
    }
    // A dish editor must not outlive the dish objects freed with this window.
    if (m_model)
        for (TKoRyouriFile* d : m_model->AllDishes())
            if (d->Editing())
                closeDishEditor(d);
    // Detaches this form from the collection before the model and the collection are freed.
    if (KTFs) {
        KTFs->FormDelete(this);
        KTFs = nullptr;
    }
    // Model reset before the collection, because the model was built with a raw pointer to it.
    m_model.reset();
    m_koRyFs.reset();
    if (Ko)
        Ko->Close();
}

// Rearranges the base form: its TreeView1 and ListView1 become the two pages of a stack, and it
// adds edit and order buttons, the nutrient list, the ratio labels and the Up, Down, Calc and
// FileFind actions. It requires the base form's top layout to be a QVBoxLayout, since top is used
// unchecked.
void TEdit_Ko::buildForm()
{
    auto* top = qobject_cast<QVBoxLayout*>(layout());
    QSplitter* oldSplit = findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setAcceptDrops(false);
    Panels = new QStackedWidget(this);
    // Page 0 is the tree and page 1 the list with its order buttons; TabControl1Change picks page
    // 1 for any tab index above 0.
    Panels->addWidget(TreeView1);
    auto* listPage = new QWidget(Panels);
    auto* lp = new QVBoxLayout(listPage);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(ListView1, 1);
    auto* order = new QHBoxLayout;
    BtnUp = new QPushButton(QStringLiteral("▲"), listPage);
    BtnDown = new QPushButton(QStringLiteral("▼"), listPage);
    order->addWidget(BtnUp);
    order->addWidget(BtnDown);
    order->addStretch(1);
    lp->addLayout(order);
    Panels->addWidget(listPage);

    auto* left = new QVBoxLayout;
    left->addWidget(TabControl1);
    left->addWidget(Panels, 1);
    auto* editRow = new QHBoxLayout;
    BitBtn1 = new QPushButton(action(QStringLiteral("FileCreate"))->text(), this);
    editRow->addWidget(BitBtn1);
    // Mirror buttons for existing actions: a click triggers the action, and the enabled state
    // follows the action's changed signal, starting from its current state.
    for (const char* n : {"KTCopy", "Cut", "Past", "FileDelete"}) {
        QAction* a = action(QString::fromLatin1(n));
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QStringLiteral("Btn") + a->objectName());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        b->setEnabled(a->isEnabled());
        editRow->addWidget(b);
    }
    editRow->addStretch(1);
    left->addLayout(editRow);

    NutritionSums = new QTreeWidget(this);
    NutritionSums->setObjectName(QStringLiteral("NutritionSums"));
    NutritionSums->setRootIsDecorated(false);
    NutritionSums->setSelectionMode(QAbstractItemView::NoSelection);
    auto* rates = new QGridLayout;
    rates->addWidget(new QLabel(QStringLiteral("●PFC比率"), this), 0, 0, 1, 2);
    // Adds a caption label and a right-aligned value label in one grid row and returns the value
    // label for later updates.
    const auto rateRow = [this, rates](int row, const QString& caption) {
        rates->addWidget(new QLabel(caption, this), row, 0);
        auto* value = new QLabel(QStringLiteral("0.0%"), this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rates->addWidget(value, row, 1);
        return value;
    };
    lblPRate = rateRow(1, QStringLiteral("タンパク質（P）"));
    lblFRate = rateRow(2, QStringLiteral("脂質　　　（F）"));
    lblCrate = rateRow(3, QStringLiteral("炭水化物（C）"));
    rates->addWidget(new QLabel(QStringLiteral("●動物性タンパク質比"), this), 4, 0, 1, 2);
    lblProRate = rateRow(5, QString());
    lblPRate->setObjectName(QStringLiteral("lblPRate"));
    lblFRate->setObjectName(QStringLiteral("lblFRate"));
    lblCrate->setObjectName(QStringLiteral("lblCrate"));
    lblProRate->setObjectName(QStringLiteral("lblProRate"));

    BitBtn11 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn12 = new QPushButton(QStringLiteral("明細表印刷"), this);
    BitBtn13 = new QPushButton(QStringLiteral("料理検索"), this);
    BitBtn14 = new QPushButton(QStringLiteral("栄養価集計"), this);
    auto* right = new QVBoxLayout;
    right->addWidget(NutritionSums, 1);
    right->addLayout(rates);
    for (QPushButton* b : {BitBtn13, BitBtn14, BitBtn12, BitBtn11})
        right->addWidget(b);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 1);
    if (oldSplit)
        oldSplit->hide(); // the search row of the library window has no use here
    top->addLayout(body, 1);

    // WidgetWithChildrenShortcut limits the Alt+arrow shortcuts to this window and its children.
    // Each action is also kept in m_actions.
    const auto add = [this](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        m_actions << a;
        return a;
    };
    QAction* up = add(QStringLiteral("Up"), QStringLiteral("▲"), QKeySequence(Qt::ALT | Qt::Key_Up), &TEdit_Ko::UpExecute);
    QAction* down =
        add(QStringLiteral("Down"), QStringLiteral("▼"), QKeySequence(Qt::ALT | Qt::Key_Down), &TEdit_Ko::DownExecute);
    QAction* calc = add(QStringLiteral("Calc"), QStringLiteral("計算"), QKeySequence(), &TEdit_Ko::CalcExecute);
    QAction* find =
        add(QStringLiteral("FileFind"), QStringLiteral("料理検索"), QKeySequence(), &TEdit_Ko::FileFindExecute);
    connect(BtnUp, &QPushButton::clicked, up, &QAction::trigger);
    connect(BtnDown, &QPushButton::clicked, down, &QAction::trigger);
    connect(BitBtn14, &QPushButton::clicked, calc, &QAction::trigger);
    connect(BitBtn13, &QPushButton::clicked, find, &QAction::trigger);
    connect(BitBtn1, &QPushButton::clicked, action(QStringLiteral("FileCreate")), &QAction::trigger);
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(); });
    // Folders are the shared meal rows: none are created here.
    action(QStringLiteral("FolderCreate"))->setEnabled(false);

    // Copy, cut and paste follow the menu's rules (meal folders only).
    for (const char* n : {"KTCopy", "Cut", "Past"})
        disconnect(action(QString::fromLatin1(n)), &QAction::triggered, nullptr, nullptr);
    // With the base form's triggered connections removed just above, these handlers alone run for
    // copy, cut and paste.
    connect(action(QStringLiteral("KTCopy")), &QAction::triggered, this, [this] { CopyExecute(ccCopy); });
    connect(action(QStringLiteral("Cut")), &QAction::triggered, this, [this] { CopyExecute(ccCut); });
    connect(action(QStringLiteral("Past")), &QAction::triggered, this, [this] { PasteExecute(); });

    // While m_building is set, tab changes and selection changes during a refill run no handlers.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_building)
            TabControl1Change(i);
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            applyMenuStates();
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_building)
            applyMenuStates();
    });
    // Only dishes open on a double click; the root and meal folders do nothing here.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        TKTFile* f = DocumentOf(it);
        if (f && f->FileType() == ftCook)
            f->Open(qApp);
    });
    // The viewport filters send drag and drop on both views to eventFilter.
    TreeView1->viewport()->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
}

// --- document editor ---

void TEdit_Ko::ShowEditor()
{
    zz::showEditorWindow(this);
}

void TEdit_Ko::RequestClose()
{
    zz::closeEditorWindow(this);
}

void TEdit_Ko::DocumentRenamed()
{
    if (!Ko)
        return;
    setWindowTitle(Ko->EditWindowCaption());
    // The captions of its open dishes begin with this one.
    if (m_model)
        for (TKoRyouriFile* d : m_model->AllDishes())
            if (d->Editing() && d->Form())
                d->Form()->DocumentRenamed();
}

// --- lists ---

qint32 TEdit_Ko::CurrentMeal() const
{
    // Meal code of the shown tab, or 0 when the index is outside TabMealCode or the tab bar does
    // not exist yet.
    return TabMealCode.value(TabControl1 ? TabControl1->currentIndex() : 0, 0);
}

void TEdit_Ko::InitList()
{
    setDishColumns(m_props);
}

QStringList TEdit_Ko::ExtraColumns(TKTFile* f) const
{
    return dishNutrientCells(m_props, f);
}

void TEdit_Ko::MakeTree()
{
    // The tree is cleared under m_building. If collection, root or model is missing, it stays
    // empty and no selection handlers run.
    m_building = true;
    TreeView1->clear();
    if (!KTFs || !KTFs->Root() || !m_model) {
        m_building = false;
        return;
    }
    auto* root = new QTreeWidgetItem(TreeView1, {KTFs->RootCaption()});
    SetDocument(root, KTFs->Root());
    for (TKTFile* meal : m_model->MealFolders()) {
        auto* node = new QTreeWidgetItem(root, {meal->FileName()});
        SetDocument(node, meal);
        for (TKoRyouriFile* d : m_model->DishesOf(meal->FileCode())) {
            auto* leaf = new QTreeWidgetItem(node, {d->FileName()});
            SetDocument(leaf, d);
        }
        node->setExpanded(true);
    }
    root->setExpanded(true);
    m_building = false;
    // Made current after m_building is cleared, so the selection handlers run once on the finished
    // tree.
    TreeView1->setCurrentItem(root);
    treeChanged();
    applyMenuStates();
}

// Fills the list only when the model knows a folder for mealCode; otherwise it is left empty.
void TEdit_Ko::MakeList(qint32 mealCode)
{
    m_building = true;
    ListView1->clear();
    if (m_model && m_model->MealFolder(mealCode)) {
        const QString fmt = QLocale::system().dateTimeFormat(QLocale::ShortFormat);
        for (TKoRyouriFile* d : m_model->DishesOf(mealCode)) {
            QStringList cells{d->FileName()};
            cells << ExtraColumns(d);
            // Columns: name, the nutrient cells from ExtraColumns, then the file date in the
            // system short format, or empty when the date is invalid.
            cells << (d->FileDate().isValid() ? QLocale::system().toString(d->FileDate(), fmt) : QString());
            auto* item = new QTreeWidgetItem(ListView1, cells);
            SetDocument(item, d);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            // Each non-name column takes its alignment from the header item.
            for (int c = 1; c < cells.size(); ++c)
                item->setTextAlignment(c, Qt::Alignment(QFlag(ListView1->headerItem()->textAlignment(c))));
        }
    }
    m_building = false;
    // Called after m_building is cleared so the selection is applied once to the filled list.
    listSelectionChanged();
}

void TEdit_Ko::MakeMealTabs()
{
    m_building = true;
    // Removing and adding tabs emits currentChanged. m_building stops TabControl1Change from
    // running before TabMealCode matches the new tabs.
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    for (const QString& caption : m_model->TabCaptions())
        TabControl1->addTab(caption);
    // TabMealCode maps tab index to meal code, in the order the model lists its tab captions.
    TabMealCode = m_model->TabMealCodes();
    TabControl1->setCurrentIndex(0);
    m_building = false;
}

void TEdit_Ko::InitSumList()
{
    NutritionSums->clear();
    NutritionSums->setColumnCount(2);
    NutritionSums->setHeaderLabels({QStringLiteral("栄養素"), QStringLiteral("一日計")});
    NutritionSums->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The columns as wide as the longest name and a large sum with its
    // caption; the list wide enough for both and tall enough for a dozen rows.
    const QFontMetrics fm(NutritionSums->font());
    constexpr int kPad = 14; // the view's margins around a cell's text
    int nameWidth = fm.horizontalAdvance(QStringLiteral("栄養素"));
    int sumWidth = fm.horizontalAdvance(QStringLiteral("99999.99"));
    for (const QString& caption : m_model->TabCaptions())
        sumWidth = std::max(sumWidth, fm.horizontalAdvance(caption + QStringLiteral("計")));
    sumWidth = std::max(sumWidth, fm.horizontalAdvance(m_model->SumCaption(0)));
    for (const zz::NutrientSum& s : m_model->Sums(0)) {
        auto* item = new QTreeWidgetItem(NutritionSums, {s.name, QString()});
        // The property index stored on each row is how RefreshSums matches sums to rows; position
        // is not used.
        item->setData(0, Qt::UserRole, s.propIndex);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(s.name));
    }
    NutritionSums->setColumnWidth(0, nameWidth + kPad);
    NutritionSums->setColumnWidth(1, sumWidth + kPad);
    const int frame = 2 * NutritionSums->frameWidth();
    // Both columns plus padding, frame and a vertical scrollbar. For example, names of 80 px and
    // sums of 60 px with a 1 px frame and a 15 px bar give 80 + 60 + 28 + 2 + 15 = 185.
    NutritionSums->setMinimumWidth(nameWidth + sumWidth + 2 * kPad + frame
                                   + NutritionSums->verticalScrollBar()->sizeHint().width());
    // Row height comes from the first row, or the font height plus 4 when the list is empty.
    const int row = NutritionSums->topLevelItemCount() > 0 ? NutritionSums->sizeHintForRow(0) : fm.height() + 4;
    NutritionSums->setMinimumHeight(NutritionSums->header()->sizeHint().height() + kSumRowsShown * row + frame);
}

void TEdit_Ko::RefreshSums(qint32 mealCode)
{
    // The header caption changes with the meal; the row set stays as InitSumList built it.
    NutritionSums->headerItem()->setText(1, m_model->SumCaption(mealCode));
    const QList<zz::NutrientSum> sums = m_model->Sums(mealCode);
    for (int i = 0; i < NutritionSums->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = NutritionSums->topLevelItem(i);
        const int prop = item->data(0, Qt::UserRole).toInt();
        // Rows with no matching sum keep their old text. If two sums share a propIndex, the last
        // one wins.
        for (const zz::NutrientSum& s : sums)
            if (s.propIndex == prop)
                item->setText(1, s.text);
    }
}

void TEdit_Ko::EasyCalc()
{
    // When the model returns no result, the labels keep their previous values.
    if (const auto r = m_model->EasyCalc()) {
        lblPRate->setText(r->P);
        lblFRate->setText(r->F);
        lblCrate->setText(r->C);
        lblProRate->setText(r->Pro);
    }
}

// --- selection ---

TKTFile* TEdit_Ko::shownItem() const
{
    // On a meal tab this returns the current list item if it is selected, else the meal folder
    // itself; on the tree tab it returns the tree selection.
    if (TabControl1->currentIndex() > 0) {
        QTreeWidgetItem* it = ListView1->currentItem();
        if (it && it->isSelected())
            return DocumentOf(it);
        return m_model->MealFolder(CurrentMeal());
    }
    return SelectedFolder();
}

TKoRyouriFile* TEdit_Ko::selectedDish() const
{
    if (TabControl1->currentIndex() > 0) {
        const QList<TKTFile*> docs = SelectedDocuments();
        // Only a single selection counts. Several documents, none, or a non-dish give null, which
        // disables Up and Down.
        return docs.size() == 1 ? qobject_cast<TKoRyouriFile*>(docs.first()) : nullptr;
    }
    return qobject_cast<TKoRyouriFile*>(SelectedFolder());
}

void TEdit_Ko::applyMenuStates()
{
    TKTClipBord* cb = KTFs ? KTFs->Env().ClipBoard() : nullptr;
    zz::MenuTreeState s;
    // On the list, the generic list rules decide the actions from the selection count and paste
    // targets the shown meal. On the tree, the model decides all states from the selected node.
    if (TabControl1->currentIndex() > 0) {
        const int n = int(SelectedDocuments().size());
        s.actions = zz::LibraryWindowLogic::ListSelection(n, ftCook);
        s.paste = zz::MenuEditModel::CanPasteInto(m_model->MealFolder(CurrentMeal()), cb);
        s.upDown = selectedDish() != nullptr;
    } else {
        s = zz::MenuEditModel::TreeSelection(SelectedFolder(), cb);
    }
    applyStates(s.actions);
    action(QStringLiteral("Past"))->setEnabled(s.paste);
    action(QStringLiteral("Up"))->setEnabled(s.upDown);
    action(QStringLiteral("Down"))->setEnabled(s.upDown);
    BtnUp->setEnabled(s.upDown);
    BtnDown->setEnabled(s.upDown);
}

void TEdit_Ko::reselect(const QList<TKTFile*>& docs)
{
    if (TabControl1->currentIndex() > 0) {
        SelectDocuments(docs);
    } else if (!docs.isEmpty()) {
        // On the tree only the first document is made current.
        if (QTreeWidgetItem* n = nodeOf(docs.first()))
            TreeView1->setCurrentItem(n);
    }
    applyMenuStates();
}

void TEdit_Ko::refreshAfterChange()
{
    if (m_closing || !m_model)
        return;
    // The selection is held as QPointers because the change that led here may have freed
    // documents; freed ones drop out before reselect.
    QList<QPointer<TKTFile>> keep;
    if (TabControl1->currentIndex() > 0) {
        for (TKTFile* f : SelectedDocuments())
            keep << f;
    } else if (TKTFile* f = SelectedFolder()) {
        keep << f;
    }
    MakeTree();
    // The tree was rebuilt, so on a meal tab the shown meal's folder is selected again in it.
    if (TabControl1->currentIndex() > 0)
        SelectFolder(m_model->MealFolder(CurrentMeal()));
    QList<TKTFile*> docs;
    for (const auto& p : keep)
        if (p)
            docs << p.data();
    reselect(docs);
    // Ratios and sums are recomputed last, after the views reflect the model.
    EasyCalc();
    RefreshSums(CurrentMeal());
}

void TEdit_Ko::DataChange(TKTFile*)
{
    if (m_closing || !m_model)
        return;
    // Every change reported for a document marks the menu edited before the views are rebuilt.
    m_model->SetEdit(true);
    refreshAfterChange();
}

void TEdit_Ko::TabControl1Change(int index)
{
    // Tab 0 is the tree. Creating and finding dishes work only inside a meal, so they are enabled
    // only on later tabs.
    const bool meal = index > 0;
    Panels->setCurrentIndex(meal ? 1 : 0);
    action(QStringLiteral("FileCreate"))->setEnabled(meal);
    action(QStringLiteral("FileFind"))->setEnabled(meal);
    BitBtn1->setEnabled(meal);
    BitBtn13->setEnabled(meal);
    if (meal)
        SelectFolder(m_model->MealFolder(TabMealCode.value(index)));
    applyMenuStates();
    RefreshSums(TabMealCode.value(index));
}

// --- operations ---

void TEdit_Ko::OpenFile()
{
    TKTFile* f = shownItem();
    if (!f)
        return;
    if (f->FileType() == ftMeal) {
        // A meal opens by switching to its tab. Index 0 and not found (-1) are both ignored.
        const int tab = int(TabMealCode.indexOf(f->FileCode()));
        if (tab > 0)
            TabControl1->setCurrentIndex(tab);
        return;
    }
    if (f->FileType() == ftCook)
        f->Open(qApp);
}

void TEdit_Ko::FileCreateExecute()
{
    TKTFile* meal = TabControl1->currentIndex() > 0 ? m_model->MealFolder(CurrentMeal()) : nullptr;
    if (!KTFs || !meal)
        return;
    KTFs->SetActiveForm(this);
    if (TKTFile* f = KTFs->CreateNewItem(meal)) {
        f->Open(qApp);
        // A new dish whose editor goes without registering it is no dish of
        // the menu: it goes as well, and its row with it.
        if (auto* ed = dynamic_cast<QObject*>(f->Form())) {
            // QPointer, so dropUnregistered receives null if the dish was freed before its editor
            // went.
            QPointer<TKTFile> dish = f;
            connect(ed, &QObject::destroyed, this, [this, dish] { dropUnregistered(dish); });
        }
        refreshAfterChange();
        reselect({f});
    }
}

void TEdit_Ko::dropUnregistered(TKTFile* dish)
{
    if (m_closing || !KTFs)
        return;
    // Frees the dish only when its editor is closed and SerchItem no longer finds it in the
    // collection. The views are refreshed either way.
    if (dish && !dish->Editing() && !KTFs->SerchItem(dish))
        KTFs->FreeItem(dish);
    refreshAfterChange();
}

void TEdit_Ko::FileDeleteExecute()
{
    const bool meal = TabControl1->currentIndex() > 0;
    // On the tree only a dish can be deleted; the root and meal folders are refused.
    if (!meal) {
        TKTFile* n = SelectedFolder();
        if (!n || n->FileType() != ftCook)
            return;
    }
    m_lastFocusTree = !meal;
    // The count of visible dishes before and after tells whether the base delete removed anything.
    // Only then are the dishes renumbered and the menu marked edited.
    const auto before = m_model->VisibleDishes().size();
    TBaseFileForm::FileDeleteExecute();
    if (m_model->VisibleDishes().size() != before) {
        RenumberDishes();
        m_model->SetEdit(true);
        refreshAfterChange();
    }
}

void TEdit_Ko::ReNameExecute()
{
    if (TabControl1->currentIndex() > 0) {
        if (QTreeWidgetItem* it = ListView1->currentItem())
            ListView1->editItem(it, 0);
        return;
    }
    QTreeWidgetItem* n = TreeView1->currentItem();
    // On the tree, only a dish node is renamed in place; the flag is set under m_building.
    if (n && DocumentOf(n) && DocumentOf(n)->FileType() == ftCook) {
        m_building = true;
        n->setFlags(n->flags() | Qt::ItemIsEditable);
        m_building = false;
        TreeView1->editItem(n, 0);
    }
}

void TEdit_Ko::RenumberDishes()
{
    m_model->RenumberDishes();
}

void TEdit_Ko::UpExecute()
{
    TKoRyouriFile* d = selectedDish();
    // MoveUp and MoveDown return false when the dish cannot move, and then nothing is refreshed.
    // Otherwise the moved dish is selected again after the rebuild.
    if (d && m_model->MoveUp(d)) {
        refreshAfterChange();
        reselect({d});
    }
}

void TEdit_Ko::DownExecute()
{
    TKoRyouriFile* d = selectedDish();
    if (d && m_model->MoveDown(d)) {
        refreshAfterChange();
        reselect({d});
    }
}

void TEdit_Ko::CopyExecute(TCutCopyFlag flag)
{
    TKTClipBord* cb = KTFs ? KTFs->Env().ClipBoard() : nullptr;
    if (!cb)
        return;
    QList<TKTFile*> docs;
    if (TabControl1->currentIndex() > 0) {
        // Only dishes go to the clipboard: meal folders in a selection are skipped, and an empty
        // list is still handed on.
        for (TKTFile* f : SelectedDocuments())
            if (f->FileType() == ftCook)
                docs << f;
    } else if (TKTFile* f = SelectedFolder(); f && f->FileType() == ftCook) {
        docs << f;
    }
    zz::LibraryWindowLogic::ToClipboard(*cb, docs, flag);
    applyMenuStates();
}

void TEdit_Ko::PasteExecute()
{
    TKTClipBord* cb = KTFs ? KTFs->Env().ClipBoard() : nullptr;
    TKTFile* target = TabControl1->currentIndex() > 0 ? m_model->MealFolder(CurrentMeal()) : SelectedFolder();
    if (!zz::MenuEditModel::CanPasteInto(target, cb))
        return;
    KTFs->SetActiveForm(this);
    const TKTFiles::PasteResult r = KTFs->Paste(*cb, target);
    // Only a paste that added something marks the menu edited, but the views are refreshed in
    // every case.
    if (r.pasted > 0)
        m_model->SetEdit(true);
    refreshAfterChange();
}

bool TEdit_Ko::AcceptsDrop(TKTFile* target, const QMimeData* mime) const
{
    return m_model->AcceptsDrop(target, zz::LibraryDragMime::ItemsOf(mime));
}

bool TEdit_Ko::LoadFile(const QString& fileName)
{
    // Target priority: the folder a file drop landed on, else the shown meal, else the tree
    // selection. Only a meal folder of this menu's own collection accepts files.
    TKTFile* target = m_fileTarget ? m_fileTarget.data()
                      : TabControl1->currentIndex() > 0 ? m_model->MealFolder(CurrentMeal())
                                                        : SelectedFolder();
    if (!KTFs || !target || target->FileType() != ftMeal || target->FileSystem() != KTFs)
        return false;
    KTFs->SetActiveForm(this);
    zz::DishFileImport reader(KTFs->Env());
    const bool loaded = reader.LoadFile(fileName, *KTFs, target);
    // The import notice is shown even when loading failed.
    ShowImportNotice(reader);
    if (!loaded)
        return false;
    m_model->SetEdit(true);
    refreshAfterChange();
    return true;
}

// Refreshes only when the model reports dishes dropped, and returns that count.
int TEdit_Ko::DropDishes(TKTFile* target, const QMimeData* mime)
{
    if (!KTFs)
        return 0;
    KTFs->SetActiveForm(this);
    const int done = m_model->Drop(target, zz::LibraryDragMime::ItemsOf(mime));
    if (done > 0)
        refreshAfterChange();
    return done;
}

bool TEdit_Ko::eventFilter(QObject* watched, QEvent* e)
{
    const bool tree = watched == TreeView1->viewport();
    if (!tree && watched != ListView1->viewport())
        return TBaseFileForm::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        // On the list the drop goes to the meal shown, wherever it lands.
        TKTFile* target = tree ? DocumentOf(TreeView1->itemAt(de->position().toPoint()))
                               : m_model->MealFolder(CurrentMeal());
        if (!DroppedFiles(de->mimeData()).isEmpty()) {
            const bool meal = target && target->FileType() == ftMeal && target->FileSystem() == KTFs;
            // File drags are always accepted on enter so a later move over a meal can still take
            // them. Moves and drops outside a meal folder of this collection are ignored.
            if (e->type() == QEvent::DragEnter) {
                de->acceptProposedAction();
            } else if (!meal) {
                de->ignore();
            } else if (e->type() == QEvent::DragMove) {
                de->acceptProposedAction();
            } else {
                // m_fileTarget makes LoadFile use the drop target while DropFiles runs, and it is
                // cleared right after.
                m_fileTarget = target;
                DropFiles(de->mimeData());
                m_fileTarget = nullptr;
                de->setDropAction(Qt::CopyAction);
                de->accept();
            }
            return true;
        }
        // Library items are accepted on enter if the mime data carries any. Moves and drops ask
        // the model whether this target takes them.
        if (e->type() == QEvent::DragEnter) {
            if (!zz::LibraryDragMime::ItemsOf(de->mimeData()).isEmpty())
                de->acceptProposedAction();
            else
                de->ignore();
        } else if (e->type() == QEvent::DragMove) {
            if (AcceptsDrop(target, de->mimeData()))
                de->acceptProposedAction();
            else
                de->ignore();
        } else {
            if (AcceptsDrop(target, de->mimeData())) {
                DropDishes(target, de->mimeData());
                de->setDropAction(Qt::CopyAction); // the drop did the work
                de->accept();
            } else {
                de->ignore();
            }
        }
        return true;
    }
    default:
        return TBaseFileForm::eventFilter(watched, e);
    }
}

void TEdit_Ko::FileFindExecute()
{
    // Only on a meal tab, since found dishes go to the shown meal.
    if (TabControl1->currentIndex() <= 0)
        return;
    // The finder is built once and reused. OnClose resets the pointer, so the next call after a
    // close builds a new one.
    if (!RyFinder) {
        // The given dish library takes precedence over the global one; without either, nothing
        // opens.
        TRyouriFiles* lib = m_dishLib ? m_dishLib : zz::Libraries::Dishes();
        if (!lib)
            return;
        RyFinder = new TRyFinder(m_ctx, this, lib, m_props);
        RyFinder->OnAdd = [this](const QList<TKTFile*>& docs) {
            if (m_model->Drop(m_model->MealFolder(CurrentMeal()), docs) > 0)
                refreshAfterChange();
        };
        RyFinder->OnClose = [this] { RyFinder = nullptr; };
        // The meal tabs and the dish list take the dishes: the finder keeps clear of them.
        RyFinder->ServedField = [this] { return zz::globalRect(TabControl1).united(zz::globalRect(Panels)); };
        // The dish names: never under the finder (which then stands below the tabs, at the list's top).
        RyFinder->ReadColumn = [this] {
            QHeaderView* head = ListView1->header();
            // Right edge of the name column in global coordinates, capped at the list's right edge
            // so the returned rectangle stays inside the list.
            const int nameRight =
                ListView1->viewport()->mapToGlobal(QPoint(head->sectionViewportPosition(0) + head->sectionSize(0), 0)).x();
            const QRect list = zz::globalRect(ListView1);
            return QRect(list.topLeft(), QPoint(std::min(nameRight, list.right()), list.bottom()));
        };
    }
    RyFinder->show();
    RyFinder->raise();
}

void TEdit_Ko::FormActivate()
{
    TBaseFileForm::FormActivate();
    applyMenuStates();
    if (RyFinder)
        RyFinder->raise();
}

void TEdit_Ko::CalcExecute()
{
    // Without this menu's rows in w_CalcData the window would show another's.
    if (!Ko || !Ko->InsertCalcTable())
        return;
    if (calcRequest)
        calcRequest(TCalcFlags::MenuCalculation(Ko->FileCode(), Ko->FileName()), this);
}

void TEdit_Ko::BitBtn12Click()
{
    if (!Ko || !Ko->InsertCalcTable())
        return;
    if (printRequest)
        printRequest(TCalcFlags::MenuDetailListing(Ko->FileCode(), Ko->FileName()));
}

std::optional<QString> TEdit_Ko::askName(const QString& current)
{
    // The dialog only asks; the name is stored with the menu.
    TInputName dlg(this, nullptr);
    dlg.FileName->setText(current);
    if (zz::execModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    // Cancel yields nullopt; an accepted name is passed through CleanName before it is returned.
    return zz::LibraryWindowLogic::CleanName(dlg.FileName->text());
}

bool TEdit_Ko::SaveMenu()
{
    zz::commitFocusedField(this);
    if (!m_model->SaveMenu(nameDialog))
        return false;
    // The caption is refreshed after a successful save, since the save may have named the menu
    // through nameDialog.
    if (Ko)
        setWindowTitle(Ko->EditWindowCaption());
    return true;
}

void TEdit_Ko::BitBtn11Click()
{
    zz::commitFocusedField(this);
    if (m_model->SaveWithQuestion(nameDialog) && Ko)
        setWindowTitle(Ko->EditWindowCaption());
}

void TEdit_Ko::closeDishEditor(TKoRyouriFile* dish)
{
    // The editor is held as a QPointer before FormClose, because closing may schedule its
    // deletion. Flushing the deferred deletes makes an editor that agreed to close disappear now,
    // so Editing() already reads false for the caller.
    QPointer<QObject> ed = dynamic_cast<QObject*>(dish->Form());
    dish->FormClose();
    // A dish editor that agreed to close is gone before the next question.
    if (ed)
        QCoreApplication::sendPostedEvents(ed, QEvent::DeferredDelete);
}

bool TEdit_Ko::QueryClose()
{
    // The model runs the close question and closes dish editors through closeDishEditor, asking
    // for a name through nameDialog when needed.
    return m_model->CanClose([this](TKoRyouriFile* d) { closeDishEditor(d); }, nameDialog);
}

bool TEdit_Ko::CloseDishEditors()
{
    // Stops at the first dish whose editor refused to close. Editors closed before it stay closed.
    for (TKoRyouriFile* d : m_model->AllDishes()) {
        if (!d->Editing())
            continue;
        closeDishEditor(d);
        if (d->Editing())
            return false;
    }
    return true;
}

void TEdit_Ko::closeEvent(QCloseEvent* e)
{
    // A dish name typed in the tree or the list counts before the question.
    zz::commitFocusedField(this);
    if (!QueryClose()) {
        e->ignore();
        return;
    }
    // Set only once the close is accepted, so a refused close leaves refreshes working.
    m_closing = true;
    e->accept();
}

void TEdit_Ko::showEvent(QShowEvent* e)
{
    TBaseFileForm::showEvent(e);
    // Ratios and sums are filled each time the window is shown, for the meal of the current tab.
    EasyCalc();
    RefreshSums(CurrentMeal());
}
