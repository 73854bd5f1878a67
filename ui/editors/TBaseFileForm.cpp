/*
 * Implements the shared library window: a folder tree on the left and, on the right, a list of the
 * selected folder's documents, with search, clipboard, rename, delete, export and drag and drop.
 * Each row stores its TKTFile through a QPointer in an item data role, so a destroyed document
 * reads back as null. Choosing a tree node drives MakeList, which asks LibraryWindowLogic for the
 * rows. After a library change, DataChange rebuilds tree and list and restores the selected folder
 * and the search. The m_building flag mutes selection and edit signals while the views are
 * refilled, and m_lastFocusTree decides whether delete and rename act on the tree or the list.
 */
#include "ui/editors/TBaseFileForm.h"
#include "core/format/FormatFloat.h"
#include "documents/TRyouriFile.h"
#include "core/nutrients/TNutritionPropertys.h"

#include "core/Common.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "platform/Files.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/TCustomDragObject.h"
#include "ui/shell/WindowHost.h"
#include "ui/shell/WindowPlace.h"
#include "editing/LibraryWindowLogic.h"
#include "core/app/ProgramServices.h"
#include "documents/DocumentEnvironment.h"
#include "documents/FileImport.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QUrl>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// kDocRole holds a QPointer to the row's document and kDateRole the raw update time that ListRow
// sorts by. MoveNode copies Qt::UserRole + 1 by number, which is this same kDocRole.
constexpr int kDocRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;

// Gives null for a null item or for a row whose document has been destroyed, since DocumentOf
// reads through a QPointer.
TKTFile* docOf(const QTreeWidgetItem* item)
{
    return TBaseFileForm::DocumentOf(item);
}

// A row of the list: update times sort by time, numbers by value, names
// without regard to case.
class ListRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Two rows are compared as times only when both have a date in the sort column; otherwise
    // CompareCells compares the cell texts. Example: sorting the date column, a row whose FileDate
    // was invalid has no kDateRole, so any pair that includes it falls back to text. With no tree
    // the column is 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(col, kDateRole);
        const QVariant b = other.data(col, kDateRole);
        if (a.isValid() && b.isValid())
            return a.toDateTime() < b.toDateTime();
        return zz::LibraryWindowLogic::CompareCells(col, text(col), other.text(col)) < 0;
    }
};
} // namespace

// Collects documents either from this window's own drag data, skipping entries whose document has
// since been destroyed, or from a single document carried by TCustomDragObject. Anything else
// yields an empty list, which callers read as not a library drag.
QList<TKTFile*> zz::LibraryDragMime::ItemsOf(const QMimeData* data)
{
    QList<TKTFile*> out;
    if (auto* m = qobject_cast<const LibraryDragMime*>(data)) {
        for (const auto& p : m->items)
            if (p)
                out << p.data();
    } else if (auto* f = qobject_cast<TKTFile*>(TCustomDragObject::DocumentOf(data))) {
        out << f;
    }
    return out;
}

// Tree and list with the window's drag and drop.
class LibraryTreeWidget : public QTreeWidget {
public:
    // One class serves both views; isTree picks the rules. The tree drags only a draggable folder
    // and refuses drops with no target, while the list also takes files from outside the program.
    LibraryTreeWidget(TBaseFileForm* form, bool isTree) : m_form(form), m_isTree(isTree)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(false);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    // The proposed actions are ignored: the drag offers move or copy with move as the default. The
    // payload comes from the form, so tree and list drags carry the same mime class.
    void startDrag(Qt::DropActions) override
    {
        if (m_isTree && !zz::LibraryWindowLogic::CanDrag(m_form->SelectedFolder()))
            return;
        QMimeData* payload = m_form->DragPayload(m_isTree);
        if (!payload)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(payload);
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }
    // On the list, a drop over blank space targets the tree's selected folder. A drop over a plain
    // document keeps that document as the target, and AcceptsDrop then decides. On the tree the
    // target is the node's document or null.
    TKTFile* targetAt(const QPoint& pos) const
    {
        TKTFile* t = docOf(itemAt(pos));
        if (!m_isTree && (!t || !t->IsContainer()))
            t = t ? t : m_form->SelectedFolder();
        return t;
    }
    // Outside files count only on the list, and only when the data is not already a library drag,
    // since DroppedFiles returns nothing then.
    bool filesDropped(const QMimeData* mime) const
    {
        return !m_isTree && !TBaseFileForm::DroppedFiles(mime).isEmpty();
    }
    // Entry accepts any library drag or file drop; whether the spot under the cursor takes it is
    // decided on each move.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (!zz::LibraryDragMime::ItemsOf(e->mimeData()).isEmpty() || filesDropped(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    // File drops are accepted anywhere on the list, because DropFiles does not use the drop
    // position.
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (filesDropped(e->mimeData())) {
            e->acceptProposedAction();
            return;
        }
        if (zz::LibraryWindowLogic::AcceptsDrop(targetAt(e->position().toPoint()))
            && !zz::LibraryDragMime::ItemsOf(e->mimeData()).isEmpty())
            e->acceptProposedAction();
        else
            e->ignore();
    }
    // A tree drop on blank space is refused. A list drop with no target passes null to DropOn,
    // which falls back to the selected folder.
    void dropEvent(QDropEvent* e) override
    {
        if (filesDropped(e->mimeData())) {
            m_form->DropFiles(e->mimeData());
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return;
        }
        TKTFile* target = targetAt(e->position().toPoint());
        if (!target && m_isTree) {
            e->ignore();
            return;
        }
        m_form->DropOn(target, e->mimeData());
        e->setDropAction(Qt::CopyAction); // the source keeps its rows; the drop did the work
        e->accept();
    }

private:
    TBaseFileForm* m_form;
    bool m_isTree;
};

// Widgets, actions and menus are built before the library is loaded, so the tree signals that
// SetFiles and MakeTree cause reach handlers that are fully set up. An owner-less window is sized
// and handed to the host, and the program, when present, is told of the new window.
TBaseFileForm::TBaseFileForm(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib, TKTFileType kind,
                             const QString& caption)
    : QWidget(owner), m_ctx(context), m_kind(kind)
{
    // Closing destroys the form; the destructor then detaches it from its library.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setObjectName(QStringLiteral("TBaseFileForm"));

    EditFilter = new QLineEdit(this);
    // The search box is capped at the same length as a file name.
    EditFilter->setMaxLength(zz::LibraryWindowLogic::kNameLength);
    FindBtn = new QPushButton(QStringLiteral("検 索"), this);
    FindAll = new QRadioButton(QStringLiteral("全てのフォルダを検索"), this);
    FindFolder = new QRadioButton(QStringLiteral("選択フォルダ内のみ検索"), this);
    // Searching within the selected folder is the default. MakeList reads this radio button on
    // each rebuild.
    FindFolder->setChecked(true);

    // The tree allows one current node, since the list shows the contents of a single folder.
    auto* tree = new LibraryTreeWidget(this, true);
    TreeView1 = tree;
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* list = new LibraryTreeWidget(this, false);
    ListView1 = list;
    ListView1->setRootIsDecorated(false);
    // Several rows can be selected; copy, cut, delete, export and drag act on all selected rows.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAlternatingRowColors(true);
    {
        QPalette p = ListView1->palette();
        p.setColor(QPalette::AlternateBase, QColor(217, 235, 255));
        ListView1->setPalette(p);
    }

    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(EditFilter);
    findRow->addWidget(FindBtn);
    lv->addLayout(findRow);
    lv->addWidget(FindAll);
    lv->addWidget(FindFolder);
    lv->addWidget(TreeView1, 1);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(ListView1);
    split->setStretchFactor(1, 1);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(split);

    // Each action is owned by the form and registered in m_actions so action() can find it by
    // object name. Its shortcut fires only while focus is inside this form, so several library
    // windows do not compete for the same keys.
    auto add = [this](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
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
    add(QStringLiteral("KTCopy"), QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C), &TBaseFileForm::KTCopyExecute);
    add(QStringLiteral("Cut"), QStringLiteral("切り取り"), QKeySequence(Qt::CTRL | Qt::Key_X), &TBaseFileForm::CutExecute);
    // Paste starts disabled. Activation, copy and cut enable it when the clipboard holds something
    // this kind accepts; export waits for a selection that allows it.
    add(QStringLiteral("Past"), QStringLiteral("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V), &TBaseFileForm::PastExecute)
        ->setEnabled(false);
    add(QStringLiteral("FileDelete"), QStringLiteral("削除"), QKeySequence(Qt::Key_Delete),
        &TBaseFileForm::FileDeleteExecute);
    add(QStringLiteral("ReName"), QStringLiteral("名前の変更"), QKeySequence(Qt::Key_F2), &TBaseFileForm::ReNameExecute);
    add(QStringLiteral("Open"), QStringLiteral("開く"), QKeySequence(), &TBaseFileForm::OpenFile);
    add(QStringLiteral("AllSelect"), QStringLiteral("全て選択"), QKeySequence(Qt::CTRL | Qt::Key_A),
        &TBaseFileForm::AllSelectExecute);
    add(QStringLiteral("FileCreate"), QStringLiteral("ファイル"), QKeySequence(), &TBaseFileForm::FileCreateExecute);
    add(QStringLiteral("FolderCreate"), QStringLiteral("フォルダ"), QKeySequence(), &TBaseFileForm::FolderCreateExecute);
    add(QStringLiteral("ExpFile"), QStringLiteral("エクスポート"), QKeySequence(Qt::Key_E), &TBaseFileForm::ExpFileExecute)
        ->setEnabled(false);
    // The shortcuts work in either control.
    for (const char* n : {"Open", "KTCopy", "Cut", "FileDelete", "ReName", "Past"})
        TreeView1->addAction(action(QString::fromLatin1(n)));
    // The list gets every action registered so far, including create and select all, which the
    // tree does not get.
    for (QAction* a : m_actions)
        ListView1->addAction(a);
    // Menus are built after the actions because they look them up by name.
    buildMenus();
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { contextMenu(true, p); });
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { contextMenu(false, p); });

    // Typed search words pass the name key filter, like names themselves.
    connect(EditFilter, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only textEdited is handled, and setText does not emit it, so writing the cleaned text
        // back does not re-enter this handler.
        const QString clean = zz::LibraryWindowLogic::CleanName(text);
        if (clean != text)
            EditFilter->setText(clean);
    });
    connect(FindBtn, &QPushButton::clicked, this, &TBaseFileForm::FindExecute);
    connect(EditFilter, &QLineEdit::returnPressed, this, &TBaseFileForm::FindExecute);
    // Muted during rebuilds; MakeTree calls treeChanged itself once the tree is complete.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            treeChanged();
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_building)
            listSelectionChanged();
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFile(); });
    // itemChanged also fires while rows are being filled, hence the m_building check. In the list,
    // only column 0 holds the name.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it) {
        if (!m_building)
            RenameItem(docOf(it), it->text(0));
    });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
        if (!m_building && col == 0)
            RenameItem(docOf(it), it->text(0));
    });
    // Clicking the same header again flips the order, and a new column starts ascending. m_sortCol
    // and m_sortUp are shared with the arrange commands.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        m_sortUp = col == m_sortCol ? !m_sortUp : true;
        m_sortCol = col;
        ListView1->sortItems(col, m_sortUp ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // The view that had focus last decides whether delete and rename act on the tree or the list.
    // Focus in the search box disables the delete action, so the Delete key is not taken as a
    // delete command there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == TreeView1)
            m_lastFocusTree = true;
        else if (now == ListView1)
            m_lastFocusTree = false;
        if (now == EditFilter)
            action(QStringLiteral("FileDelete"))->setEnabled(false);
    });

    // Without a library the views stay empty until SetFiles is called.
    if (lib)
        SetFiles(lib);
    // Only a window with no owner becomes a child of the host.
    if (m_ctx.host && !owner) {
        // Room for the tree and a few list columns; the main window shrinks it to its area.
        resize(820, 520);
        m_ctx.host->AddChild(this);
    }
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, caption);
}

// Null when the context has no environment.
zz::db::Connection* TBaseFileForm::connection() const
{
    return m_ctx.env ? m_ctx.env->SharedConnection() : nullptr;
}

// FilesMenu acts on an item clicked in either view. ListMenu appears over blank list space and
// offers creating, view style, arrangement and paste.
void TBaseFileForm::buildMenus()
{
    FilesMenu = new QMenu(this);
    FilesMenu->setObjectName(QStringLiteral("FilesMenu"));
    for (const char* n : {"Open", "Cut", "KTCopy", "FileDelete", "ReName", "ExpFile"})
        FilesMenu->addAction(action(QString::fromLatin1(n)));

    ListMenu = new QMenu(this);
    ListMenu->setObjectName(QStringLiteral("ListMenu"));
    QMenu* create = ListMenu->addMenu(QStringLiteral("新規作成"));
    create->addAction(action(QStringLiteral("FileCreate")));
    create->addAction(action(QStringLiteral("FolderCreate")));
    QMenu* view = ListMenu->addMenu(QStringLiteral("表示"));
    auto* styles = new QActionGroup(this);
    // The three view styles form an exclusive group, and the one matching m_viewStyle starts
    // checked.
    const std::pair<const char*, ViewStyle> views[] = {
        {"アイコン", ViewStyle::Icon}, {"一覧", ViewStyle::List}, {"詳細", ViewStyle::Report}};
    for (const auto& [caption, style] : views) {
        QAction* a = view->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        a->setChecked(style == m_viewStyle);
        styles->addAction(a);
        // Copied into a plain local because a lambda cannot capture a structured binding before
        // C++20.
        const ViewStyle chosen = style;
        connect(a, &QAction::triggered, this, [this, chosen] { SetViewStyle(chosen); });
    }
    QMenu* arrange = ListMenu->addMenu(QStringLiteral("アイコンの整列"));
    connect(arrange->addAction(QStringLiteral("名前順")), &QAction::triggered, this, &TBaseFileForm::ArrangeByName);
    connect(arrange->addAction(QStringLiteral("更新日時")), &QAction::triggered, this, &TBaseFileForm::ArrangeByDate);
    ListMenu->addSeparator();
    ListMenu->addAction(action(QStringLiteral("Past")));
}

// A right-click first makes the clicked item the target, as a left click would, so the menu's
// actions see the right selection and the right focus side.
void TBaseFileForm::contextMenu(bool onTree, const QPoint& pos)
{
    QTreeWidget* view = onTree ? TreeView1 : ListView1;
    QTreeWidgetItem* item = view->itemAt(pos);
    QMenu* menu = nullptr;
    if (onTree) {
        // A node: its folder becomes the selected one, as a click would.
        if (!item)
            return;
        if (TreeView1->currentItem() != item)
            TreeView1->setCurrentItem(item);
        m_lastFocusTree = true;
        menu = FilesMenu;
    } else if (item) {
        // A right-click inside an existing multi-selection keeps it. On an unselected row the
        // selection becomes that row alone, and the current item moves without changing the
        // selection again.
        if (!item->isSelected()) {
            ListView1->clearSelection();
            item->setSelected(true);
            ListView1->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
        m_lastFocusTree = false;
        menu = FilesMenu;
    } else {
        menu = ListMenu;
    }
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// Only the report style shows the header and the extra columns, and a column with stored width 0
// stays hidden even there. Icon style uses 32-pixel icons, the others 16. Example: with widths
// {300, 140} in report style, column 1 shows and column 0 is set to 300.
void TBaseFileForm::SetViewStyle(ViewStyle style)
{
    m_viewStyle = style;
    const bool report = style == ViewStyle::Report;
    ListView1->setHeaderHidden(!report);
    for (int c = 1; c < ListView1->columnCount(); ++c)
        ListView1->setColumnHidden(c, !report || m_columnWidths.value(c, 100) == 0);
    const int icon = style == ViewStyle::Icon ? 32 : 16;
    ListView1->setIconSize(QSize(icon, icon));
    if (!report)
        ListView1->resizeColumnToContents(0);
    else
        ListView1->setColumnWidth(0, m_columnWidths.value(0, 300));
}

// Resets the header-click state, so a following click on column 0 sees m_sortCol 0 and m_sortUp
// true and sorts descending.
void TBaseFileForm::ArrangeByName()
{
    m_sortUp = true;
    m_sortCol = 0;
    ListView1->sortItems(0, Qt::AscendingOrder);
}

// Stores the column as m_sortCol, so a following header click on it reverses the order.
void TBaseFileForm::ArrangeByDate()
{
    m_sortUp = true;
    m_sortCol = dateColumn();
    ListView1->sortItems(m_sortCol, Qt::AscendingOrder);
}

// Columns for dish lists: the name, then one right-aligned column per non-null nutrition property,
// then the update time. A property that is not visible gets width 0, which setColumns hides.
// Example: three properties with the second invisible give widths {200, 80, 0, 80, 200}.
void TBaseFileForm::setDishColumns(TNutritionPropertys* props)
{
    QStringList captions{QStringLiteral("ﾌｧｲﾙ名")};
    QList<int> widths{200};
    QList<bool> right{false};
    for (int i = 0; props && i < props->Count(); ++i) {
        const NutritionProperty* p = props->Get(i);
        if (!p)
            continue;
        captions << p->Name;
        widths << (p->Visible ? 80 : 0);
        right << true;
    }
    captions << QStringLiteral("更新日時");
    widths << 200;
    right << true;
    setColumns(captions, widths, right);
}

// Yields one cell per non-null property, in the same order as setDishColumns, so the cells line up
// with the columns. A non-dish document or a field the dish lacks gives an empty cell.
QStringList TBaseFileForm::dishNutrientCells(TNutritionPropertys* props, TKTFile* f)
{
    QStringList cells;
    auto* dish = qobject_cast<TRyouriFile*>(f);
    for (int i = 0; props && i < props->Count(); ++i) {
        const NutritionProperty* p = props->Get(i);
        if (!p)
            continue;
        const int at = dish ? dish->Nutrition().IndexOf(p->FieldName) : -1;
        cells << (at < 0 ? QString() : FormatFloat(p->Format, dish->Nutrition().Value(at)));
    }
    return cells;
}

// Re-creates node under parentNode with its text, icon and both data roles, then deletes the old
// node and returns the copy; null input gives null. Children are always taken at index 0 because
// each recursive call deletes the child it has just moved.
QTreeWidgetItem* TBaseFileForm::MoveNode(QTreeWidgetItem* parentNode, QTreeWidgetItem* node)
{
    if (!parentNode || !node)
        return nullptr;
    auto* moved = new QTreeWidgetItem(parentNode);
    moved->setText(0, node->text(0));
    moved->setIcon(0, node->icon(0));
    moved->setData(0, Qt::UserRole, node->data(0, Qt::UserRole));
    moved->setData(0, Qt::UserRole + 1, node->data(0, Qt::UserRole + 1));
    while (node->childCount() > 0)
        MoveNode(moved, node->child(0));
    delete node;
    return moved;
}

TBaseFileForm::~TBaseFileForm()
{
    // The child widgets outlive this part of the object: no signal of theirs
    // (or the application's focus change) may reach it any more.
    disconnect(qApp, nullptr, this, nullptr);
    TreeView1->disconnect(this);
    ListView1->disconnect(this);
    ListView1->header()->disconnect(this);
    // The program is told of the close, then the library drops this form and clears it as active
    // form if it was.
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    if (KTFs) {
        KTFs->FormDelete(this);
        if (KTFs->ActiveForm() == this)
            KTFs->SetActiveForm(nullptr);
    }
}

// Unregisters from any previous library before registering with the new one, then resets the
// columns and rebuilds the views. Null leaves both views empty.
void TBaseFileForm::SetFiles(TKTFiles* lib)
{
    if (KTFs)
        KTFs->FormDelete(this);
    KTFs = lib;
    if (KTFs)
        KTFs->FormAdd(this);
    InitList();
    MakeTree();
}

// The QPointer turns a destroyed document into null instead of a dangling pointer.
TKTFile* TBaseFileForm::DocumentOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kDocRole).value<QPointer<TKTFile>>().data() : nullptr;
}

void TBaseFileForm::SetDocument(QTreeWidgetItem* item, TKTFile* doc)
{
    item->setData(0, kDocRole, QVariant::fromValue(QPointer<TKTFile>(doc)));
}

// Linear search by object name, null for an unknown name. Callers here use the result directly, so
// every name asked for must be one registered in m_actions.
QAction* TBaseFileForm::action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Clears the rows first, since the column layout changes. A missing width defaults to 100, and
// width 0 hides the column. Right alignment is set on the header only; MakeList copies it to each
// row. Reapplying the view style at the end makes the new columns follow it.
void TBaseFileForm::setColumns(const QStringList& captions, const QList<int>& widths, const QList<bool>& right)
{
    ListView1->clear();
    ListView1->setColumnCount(int(captions.size()));
    ListView1->setHeaderLabels(captions);
    m_columnWidths.clear();
    for (int i = 0; i < captions.size(); ++i) {
        const int w = widths.value(i, 100);
        m_columnWidths << w;
        ListView1->setColumnWidth(i, w);
        ListView1->setColumnHidden(i, w == 0);
        if (right.value(i))
            ListView1->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    SetViewStyle(m_viewStyle);
}

// Default layout: name and update date, both left-aligned.
void TBaseFileForm::InitList()
{
    setColumns({QStringLiteral("ﾌｧｲﾙ名"), QStringLiteral("更新日")}, {300, 140}, {false, false});
}

// Walks the whole tree comparing stored documents. Null when the folder has no node.
QTreeWidgetItem* TBaseFileForm::nodeOf(const TKTFile* f) const
{
    if (!f)
        return nullptr;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (docOf(*it) == f)
            return *it;
    return nullptr;
}

// Builds the tree breadth-first from FolderTree's map of each folder to its child folders,
// starting at the library root. The queue grows as nodes are added, so a folder's children are
// attached when its own node is reached. After unmuting, the root is selected and treeChanged is
// also called directly, so the list is rebuilt even if setCurrentItem emits no change.
void TBaseFileForm::MakeTree()
{
    m_building = true;
    TreeView1->clear();
    if (!KTFs || !KTFs->Root()) {
        m_building = false;
        return;
    }
    // The root shows the library's caption, or the root file's name when the caption is empty.
    auto* root = new QTreeWidgetItem(TreeView1, {KTFs->RootCaption().isEmpty() ? KTFs->Root()->FileName()
                                                                               : KTFs->RootCaption()});
    SetDocument(root, KTFs->Root());
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    root->setIcon(0, folderIcon);
    const QHash<const TKTFile*, QList<TKTFile*>> folders = zz::LibraryWindowLogic::FolderTree(*KTFs);
    QList<QTreeWidgetItem*> queue{root};
    for (int i = 0; i < queue.size(); ++i) {
        TKTFile* f = docOf(queue[i]);
        for (TKTFile* child : folders.value(f)) {
            auto* node = new QTreeWidgetItem(queue[i], {child->FileName()});
            SetDocument(node, child);
            node->setIcon(0, folderIcon);
            // Only folders that LibraryWindowLogic allows get in-place editing; the root never
            // gets the flag here.
            if (zz::LibraryWindowLogic::CanRenameInTree(child))
                node->setFlags(node->flags() | Qt::ItemIsEditable);
            queue << node;
        }
    }
    TreeView1->sortItems(0, Qt::AscendingOrder);
    root->setExpanded(true);
    m_building = false;
    TreeView1->setCurrentItem(root);
    treeChanged();
}

// Rebuilds the list for one folder code, 0 when no folder is selected, using the current search
// state. Each row is the name, then ExtraColumns, then the formatted date, so ExtraColumns must
// fill exactly the middle columns set up by setColumns.
void TBaseFileForm::MakeList(qint32 rootCode)
{
    m_building = true;
    ListView1->clear();
    if (KTFs) {
        zz::ListQuery q;
        q.folderCode = rootCode;
        q.filtering = m_filtering;
        q.findAll = FindAll->isChecked();
        q.filter = EditFilter->text();
        q.kind = m_kind;
        const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
        for (TKTFile* f : zz::LibraryWindowLogic::ListRows(*KTFs, q)) {
            QStringList cells{f->FileName()};
            cells << ExtraColumns(f);
            // The program's own date format, whatever the locale.
            cells << DateTimeToStr(f->FileDate());
            auto* item = new ListRow(ListView1, cells);
            SetDocument(item, f);
            item->setIcon(0, fileIcon);
            // The raw time goes on the last cell only when valid. ListRow then sorts that column
            // by time, falling back to text for rows without one.
            if (f->FileDate().isValid())
                item->setData(int(cells.size()) - 1, kDateRole, f->FileDate());
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            // Row cells take the alignment stored on the header item by setColumns.
            for (int c = 1; c < cells.size(); ++c)
                item->setTextAlignment(c, Qt::Alignment(QFlag(ListView1->headerItem()->textAlignment(c))));
        }
    }
    m_building = false;
    if (m_viewStyle != ViewStyle::Report)
        ListView1->resizeColumnToContents(0);
    // Called directly because selection signals were muted; the freshly filled list has no
    // selection.
    listSelectionChanged();
}

// Copies the computed enable states onto six actions. Paste is left to the clipboard checks.
void TBaseFileForm::applyStates(const zz::SelectionActions& a)
{
    action(QStringLiteral("Open"))->setEnabled(a.open);
    action(QStringLiteral("ReName"))->setEnabled(a.rename);
    action(QStringLiteral("FileDelete"))->setEnabled(a.fileDelete);
    action(QStringLiteral("KTCopy"))->setEnabled(a.copy);
    action(QStringLiteral("Cut"))->setEnabled(a.cut);
    action(QStringLiteral("ExpFile"))->setEnabled(a.exportFiles);
}

// Documents are held by QPointer, so one destroyed before its turn is skipped. The folder dialog
// starts at the first removable drive, or else at the home folder. An empty result from the dialog
// exports nothing.
void TBaseFileForm::ExpFileExecute()
{
    zz::guarded(this, [this] {
        QList<QPointer<TKTFile>> docs;
        for (TKTFile* f : SelectedDocuments())
            docs << f;
        if (docs.isEmpty() || !action(QStringLiteral("ExpFile"))->isEnabled())
            return;
        QString start = zz::firstRemovableDrive();
        if (start.isEmpty())
            start = QDir::homePath();
        const QString folder = zz::chooseFolder(this, QStringLiteral("ファイルエクスポート"), start);
        if (folder.isEmpty())
            return;
        // Every document is tried; each failure left no file and logged its line.
        bool failed = false;
        for (const QPointer<TKTFile>& doc : docs)
            if (doc && !doc->FileExport(folder))
                failed = true;
        if (failed)
            MsgWarning(QStringLiteral("エクスポート中にエラーが発生しました。"));
    });
}

// Reads back the states that applyStates set, field for field.
zz::SelectionActions TBaseFileForm::SelectionState() const
{
    zz::SelectionActions a;
    a.open = action(QStringLiteral("Open"))->isEnabled();
    a.rename = action(QStringLiteral("ReName"))->isEnabled();
    a.fileDelete = action(QStringLiteral("FileDelete"))->isEnabled();
    a.copy = action(QStringLiteral("KTCopy"))->isEnabled();
    a.cut = action(QStringLiteral("Cut"))->isEnabled();
    a.exportFiles = action(QStringLiteral("ExpFile"))->isEnabled();
    return a;
}

// Choosing a folder leaves search mode, lists that folder and sets the actions from the folder's
// own rules.
void TBaseFileForm::treeChanged()
{
    m_filtering = false;
    TKTFile* f = SelectedFolder();
    MakeList(f ? f->FileCode() : 0);
    m_lastFocusTree = true;
    applyStates(zz::LibraryWindowLogic::TreeSelection(f));
}

void TBaseFileForm::listSelectionChanged()
{
    m_lastFocusTree = false;
    applyStates(zz::LibraryWindowLogic::ListSelection(int(SelectedDocuments().size()), m_kind));
}

TKTFile* TBaseFileForm::SelectedFolder() const
{
    return docOf(TreeView1->currentItem());
}

// The list holds only top-level rows, so this scan covers every row. Rows whose document has been
// destroyed are left out.
QList<TKTFile*> TBaseFileForm::SelectedDocuments() const
{
    QList<TKTFile*> out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1->topLevelItem(i);
        if (it->isSelected())
            if (TKTFile* f = docOf(it))
                out << f;
    }
    return out;
}

TKTFile* TBaseFileForm::FocusedDocument() const
{
    return docOf(ListView1->currentItem());
}

QList<TKTFile*> TBaseFileForm::ListedDocuments() const
{
    QList<TKTFile*> out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (TKTFile* f = docOf(ListView1->topLevelItem(i)))
            out << f;
    return out;
}

// Flattens the tree in iterator order with two spaces of indent per level. Example: the root as
// "Name", a child as "  Name", a grandchild as "    Name".
QStringList TBaseFileForm::TreeCaptions() const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return out;
}

// Re-selecting the current node emits no change, so treeChanged is called directly to refresh. A
// folder with no node is ignored.
void TBaseFileForm::SelectFolder(TKTFile* folder)
{
    if (QTreeWidgetItem* n = nodeOf(folder)) {
        if (TreeView1->currentItem() == n)
            treeChanged();
        else
            TreeView1->setCurrentItem(n);
    }
}

// Signals are muted while rows are picked, then the state is refreshed once. The current item ends
// on the last matching row.
void TBaseFileForm::SelectDocuments(const QList<TKTFile*>& docs)
{
    m_building = true;
    ListView1->clearSelection();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1->topLevelItem(i);
        if (docs.contains(docOf(it))) {
            it->setSelected(true);
            ListView1->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        }
    }
    m_building = false;
    listSelectionChanged();
}

// Sets the search inputs only; nothing is listed until FindExecute runs.
void TBaseFileForm::SetFilter(const QString& text, bool findAll)
{
    EditFilter->setText(text);
    FindAll->setChecked(findAll);
    FindFolder->setChecked(!findAll);
}

// Search mode stays on until a folder is chosen in the tree, and DataChange repeats the search
// while it is on.
void TBaseFileForm::FindExecute()
{
    m_filtering = true;
    TKTFile* f = SelectedFolder();
    MakeList(f ? f->FileCode() : 0);
}

// The argument is unused; the whole tree is rebuilt. The selected folder is held by QPointer
// because the rebuild may follow its deletion. MakeTree selects the root and leaves search mode,
// so both are restored afterwards.
void TBaseFileForm::DataChange(TKTFile*)
{
    QPointer<TKTFile> keep = SelectedFolder();
    const bool filtering = m_filtering;
    MakeTree();
    if (keep && nodeOf(keep))
        SelectFolder(keep);
    if (filtering)
        FindExecute();
}

void TBaseFileForm::FormActivate()
{
    if (!KTFs)
        return;
    KTFs->SetActiveForm(this);
    action(QStringLiteral("Past"))->setEnabled(zz::LibraryWindowLogic::CanPaste(KTFs->Env().ClipBoard(), m_kind));
}

// Activation makes this the library's active form and rechecks paste against the current
// clipboard.
bool TBaseFileForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

// The close is always accepted; WA_DeleteOnClose then destroys the form.
void TBaseFileForm::closeEvent(QCloseEvent* e)
{
    e->accept();
}

// Acts only on a current list row that is also selected. A container is shown as a folder in the
// tree; anything else goes to its Open.
void TBaseFileForm::OpenFile()
{
    QTreeWidgetItem* it = ListView1->currentItem();
    TKTFile* f = it && it->isSelected() ? docOf(it) : nullptr;
    if (!f) {
        // From the tree: the selected folder is listed already.
        return;
    }
    if (f->IsContainer()) {
        SelectFolder(f);
        return;
    }
    f->Open(qApp);
}

// Puts the selection on the environment's clipboard, then rechecks paste, which now depends on
// what was just copied. The same holds for cut.
void TBaseFileForm::KTCopyExecute()
{
    if (!KTFs || !KTFs->Env().ClipBoard())
        return;
    zz::LibraryWindowLogic::ToClipboard(*KTFs->Env().ClipBoard(), SelectedDocuments(), ccCopy);
    action(QStringLiteral("Past"))->setEnabled(zz::LibraryWindowLogic::CanPaste(KTFs->Env().ClipBoard(), m_kind));
}

void TBaseFileForm::CutExecute()
{
    if (!KTFs || !KTFs->Env().ClipBoard())
        return;
    zz::LibraryWindowLogic::ToClipboard(*KTFs->Env().ClipBoard(), SelectedDocuments(), ccCut);
    action(QStringLiteral("Past"))->setEnabled(zz::LibraryWindowLogic::CanPaste(KTFs->Env().ClipBoard(), m_kind));
}

// Pastes only into a selected folder that is a container. Any failures counted by Paste bring one
// warning, and the views are rebuilt either way.
void TBaseFileForm::PastExecute()
{
    TKTClipBord* cb = KTFs ? KTFs->Env().ClipBoard() : nullptr;
    TKTFile* folder = SelectedFolder();
    if (!cb || !folder || !folder->IsContainer())
        return;
    KTFs->SetActiveForm(this);
    if (KTFs->Paste(*cb, folder).failed > 0)
        MsgWarning(zz::saveErrorText());
    action(QStringLiteral("Past"))->setEnabled(zz::LibraryWindowLogic::CanPaste(cb, m_kind));
    DataChange(folder);
}

// The side acted on follows m_lastFocusTree. The list deletes all selected documents after one
// confirmation; the tree deletes the selected folder, never the root. No is the default answer.
void TBaseFileForm::FileDeleteExecute()
{
    if (!KTFs)
        return;
    if (!m_lastFocusTree) {
        const QList<TKTFile*> docs = SelectedDocuments();
        if (docs.isEmpty())
            return;
        if (MsgConfirm(zz::LibraryWindowLogic::ListDeleteQuestion(docs), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
            return;
        // Held by QPointer, so a document destroyed during an earlier delete in this loop is
        // skipped rather than dereferenced.
        QList<QPointer<TKTFile>> keep;
        for (TKTFile* f : docs)
            keep << f;
        // The folder to refresh is taken from the first document.
        QPointer<TKTFile> parent = docs.first()->Folder();
        std::unique_ptr<zz::StepProgress> bar;
        // The progress bar is shown only for more than one document.
        if (keep.size() > 1)
            bar = KTFs->Env().Progress(QStringLiteral("ファイル削除中"), QString(), int(keep.size()));
        for (const auto& f : keep) {
            if (f)
                KTFs->Delete(f.data());
            if (bar)
                bar->step();
        }
        // The bar closes before the refresh. The library refreshes its forms with the active form
        // cleared, and this form then rebuilds itself through DataChange.
        bar.reset();
        KTFs->SetActiveForm(nullptr);
        KTFs->RefreshForm(parent);
        KTFs->SetActiveForm(this);
        DataChange(parent);
        return;
    }
    TKTFile* node = SelectedFolder();
    if (!node || node->FileType() == ftRoot)
        return;
    if (MsgConfirm(zz::LibraryWindowLogic::TreeDeleteQuestion(node), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return;
    QPointer<TKTFile> parent = node->Folder();
    KTFs->SetActiveForm(this);
    KTFs->Delete(node);
    KTFs->SetActiveForm(nullptr);
    KTFs->RefreshForm(parent);
    KTFs->SetActiveForm(this);
    DataChange(parent);
    // The rebuild leaves the root selected because the deleted folder is gone, so the parent is
    // selected again while it still exists.
    if (parent)
        SelectFolder(parent);
}

// RenameText reduces the typed text, and an empty result or an unchanged name writes nothing.
// DataChange runs in every case, which also puts the stored name back into the edited row.
void TBaseFileForm::RenameItem(TKTFile* item, const QString& typed)
{
    if (!item)
        return;
    const QString name = zz::LibraryWindowLogic::RenameText(typed);
    // A refused rename says why; the list then shows the stored name again.
    if (!name.isEmpty() && name != item->FileName() && !item->SetFileName(name))
        MsgWarning(zz::saveErrorText());
    DataChange(item);
}

// The tree edits only folders the logic allows to be renamed. List rows are editable because
// MakeList sets the flag. The edit ends in itemChanged, which calls RenameItem.
void TBaseFileForm::ReNameExecute()
{
    if (m_lastFocusTree) {
        QTreeWidgetItem* n = TreeView1->currentItem();
        if (n && zz::LibraryWindowLogic::CanRenameInTree(docOf(n)))
            TreeView1->editItem(n, 0);
    } else if (QTreeWidgetItem* it = ListView1->currentItem()) {
        ListView1->editItem(it, 0);
    }
}

// A new document is opened right after the views show it. A null result from CreateNewItem changes
// nothing.
void TBaseFileForm::FileCreateExecute()
{
    TKTFile* folder = SelectedFolder();
    if (!KTFs || !folder)
        return;
    KTFs->SetActiveForm(this);
    if (TKTFile* f = KTFs->CreateNewItem(folder)) {
        DataChange(folder);
        f->Open(qApp);
    }
}

// After the rebuild, the new folder's node is made visible and selected. When the window is
// visible, the node is also put into name editing.
void TBaseFileForm::FolderCreateExecute()
{
    TKTFile* parent = SelectedFolder();
    if (!KTFs || !parent)
        return;
    KTFs->SetActiveForm(this);
    TKTFile* f = KTFs->CreateNewFolder(parent);
    if (!f) {
        MsgWarning(zz::saveErrorText()); // its row could not be written
        return;
    }
    DataChange(parent);
    if (QTreeWidgetItem* n = nodeOf(f)) {
        if (n->parent())
            n->parent()->setExpanded(true);
        TreeView1->setCurrentItem(n);
        if (isVisible())
            TreeView1->editItem(n, 0);
    }
}

void TBaseFileForm::AllSelectExecute()
{
    ListView1->selectAll();
}

// A tree drag carries the selected folder only if CanDrag allows it; a list drag carries every
// selected document. An empty payload is deleted and null returned, which cancels the drag. The
// empty entry in kFormat marks the data as this window's own.
QMimeData* TBaseFileForm::DragPayload(bool fromTree) const
{
    auto* m = new zz::LibraryDragMime;
    m->fromTree = fromTree;
    if (fromTree) {
        if (TKTFile* f = SelectedFolder(); zz::LibraryWindowLogic::CanDrag(f))
            m->items << f;
    } else {
        for (TKTFile* f : SelectedDocuments())
            m->items << f;
    }
    if (m->items.isEmpty()) {
        delete m;
        return nullptr;
    }
    m->setData(QString::fromLatin1(zz::LibraryDragMime::kFormat), QByteArray());
    return m;
}

// Only local file URLs count. Library drags give nothing, so their URLs are not also treated as a
// file drop. Null data gives an empty list.
QStringList TBaseFileForm::DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls() || !zz::LibraryDragMime::ItemsOf(data).isEmpty())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Returns how many files LoadFile accepted. A std::exception from one file is reported, and the
// loop goes on.
int TBaseFileForm::DropFiles(const QMimeData* mime)
{
    int done = 0;
    for (const QString& file : DroppedFiles(mime)) {
        try {
            if (LoadFile(file))
                ++done;
        } catch (const std::exception& ex) {
            zz::handleException(this, ex); // one failed file must not stop the others
        }
    }
    return done;
}

// Shows the reader's notice as an error or a warning; an empty text shows nothing.
void TBaseFileForm::ShowImportNotice(const zz::FileImport& reader)
{
    const zz::FileImport::Message& m = reader.Notice();
    if (m.text.isEmpty())
        return;
    if (m.kind == zz::MsgKind::Error)
        MsgError(m.text, zz::mbOK);
    else
        MsgWarning(m.text, zz::mbOK);
}

// A null target means the selected folder. The drop is refused unless the target belongs to this
// window's library and accepts drops. Only a nonzero count from Drop refreshes the library's forms
// and rebuilds this one.
int TBaseFileForm::DropOn(TKTFile* target, const QMimeData* mime)
{
    if (!target)
        target = SelectedFolder();
    if (!KTFs || !target || target->FileSystem() != KTFs || !zz::LibraryWindowLogic::AcceptsDrop(target))
        return 0;
    const QList<TKTFile*> items = zz::LibraryDragMime::ItemsOf(mime);
    QList<TKTFiles*> sources;
    for (TKTFile* f : items)
        if (f->FileSystem() && f->FileSystem() != KTFs && !sources.contains(f->FileSystem()))
            sources << f->FileSystem();
    KTFs->SetActiveForm(this);
    const int done = zz::LibraryWindowLogic::Drop(target, items);
    if (done > 0) {
        KTFs->SetActiveForm(nullptr);
        KTFs->RefreshForm(target);
        KTFs->SetActiveForm(this);
        DataChange(target);
    }
    return done;
}

// Turns the form into a tool window with a button row under the splitter. One button triggers the
// given action, which joins m_actions so action() finds it; the other closes the window.
void TBaseFileForm::MakeFinder(QAction* add)
{
    setWindowFlag(Qt::Tool);
    m_actions << add;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* addBtn = new QPushButton(add->text(), this);
    addBtn->setObjectName(QStringLiteral("Btn") + add->objectName());
    connect(addBtn, &QPushButton::clicked, add, &QAction::trigger);
    row->addWidget(addBtn);
    // Without a window manager there is no title bar to close it by.
    auto* closeBtn = new QPushButton(QStringLiteral("閉じる"), this);
    closeBtn->setObjectName(QStringLiteral("BtnClose"));
    connect(closeBtn, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(closeBtn);
    if (auto* lay = qobject_cast<QBoxLayout*>(layout()))
        lay->addLayout(row);
    zz::makeWindowHandy(this);
}

void TBaseFileForm::PlaceFinder(const QRect& served, const QRect& read)
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The wished corner: right of the owner and above it, kept inside the
    // frame's width; the placement moves it when it would cover the field.
    QWidget* ownerFrame = owner;
    // When the owner sits in an MDI subwindow, the position is worked out in the MDI viewport's
    // coordinates and then mapped to global. Otherwise it is measured within the area windowRoom
    // returns.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget()); sub && sub->mdiArea())
        ownerFrame = sub;
    QPoint preferred;
    const int width = zz::frameRect(this).width();
    if (ownerFrame != owner) {
        QWidget* viewport = ownerFrame->parentWidget();
        const auto p = zz::LibraryWindowLogic::FinderPlacement(ownerFrame->x(), ownerFrame->y(), width,
                                                               viewport->width());
        preferred = viewport->mapToGlobal(QPoint(p.left, p.top));
    } else {
        const QRect outer = owner->frameGeometry();
        const QRect room = zz::windowRoom(owner);
        const auto p = zz::LibraryWindowLogic::FinderPlacement(outer.left() - room.left(), outer.top() - room.top(),
                                                               width, room.width());
        preferred = room.topLeft() + QPoint(p.left, p.top);
    }
    // A top-level owner is kept clear of with the frame its window manager
    // drew around it (title bar and border), once drawn.
    const bool framed = owner->isWindow() && zz::framed(owner);
    // The field to keep clear is the given rectangle when valid, otherwise the owner's frame when
    // framed, otherwise its global rectangle.
    const QRect field = served.isValid() ? served : framed ? owner->frameGeometry() : zz::globalRect(owner);
    zz::placeWindowBeside(this, field, preferred, read);
}
