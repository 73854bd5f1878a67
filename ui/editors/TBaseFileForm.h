#pragma once
// The explorer-style window over one document library: folder tree on the
// left, document list on the right, a name search above the tree, the
// clipboard actions, rename, delete, new document and folder, and drag and
// drop inside and between library windows through the program's own drag
// payload, and export of the selected documents. The rules live in
// zz::LibraryWindowLogic; this class only wires widgets to them. Local files
// dropped on the document list go one by one through LoadFile.

#include "core/clipboard/TKTFileType.h"
#include "documents/TRefForms.h"
#include "editing/LibraryWindowLogic.h"
#include "ui/shell/WindowContext.h"

#include <QMimeData>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNutritionPropertys;
class TKTFile;
class TKTFiles;
namespace zz { class FileImport; }
namespace zz::db { class Connection; }

namespace zz {
// The payload of a drag started in a library window: the dragged documents
// or folder. Drops in this process read it back; other programs see nothing.
class LibraryDragMime : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "application/x-zezozida-library";
    QList<QPointer<TKTFile>> items;
    bool fromTree = false;
    // The documents a drop carries (library drag or a finder's program drag).
    static QList<TKTFile*> ItemsOf(const QMimeData* data);
};
} // namespace zz

class TBaseFileForm : public QWidget, public zz::LibraryView {
    Q_OBJECT
public:
    // Registers with lib; the caller keeps lib alive longer than the window.
    TBaseFileForm(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib, TKTFileType kind,
                  const QString& caption);
    ~TBaseFileForm() override;
    // Moves a folder's tree node (with its children) under parentNode and returns the new node.
    static QTreeWidgetItem* MoveNode(QTreeWidgetItem* parentNode, QTreeWidgetItem* node);
    // The document a tree or list row shows. A row holds a guarded pointer:
    // a delete frees documents before the rows are rebuilt, and a row of a
    // freed document then answers null instead of a dangling address.
    static TKTFile* DocumentOf(const QTreeWidgetItem* item);
    static void SetDocument(QTreeWidgetItem* item, TKTFile* doc);

    // --- library view ---
    void DataChange(TKTFile* chgRoot) override;
    void LibraryReplaced(TKTFiles* fresh) override { SetFiles(fresh); }

    virtual void SetFiles(TKTFiles* lib);
    TKTFiles* GetFiles() const { return KTFs; }
    TKTFileType UsingKTFileType() const { return m_kind; }

    virtual void InitList();
    virtual void MakeTree();
    virtual void MakeList(qint32 rootCode);
    virtual void OpenFile();
    virtual void FormActivate();

    // --- actions (also the menu and key handlers) ---
    void KTCopyExecute();
    void CutExecute();
    void PastExecute();
    virtual void FileDeleteExecute();
    virtual void ReNameExecute();
    virtual void FolderCreateExecute();
    virtual void FileCreateExecute();
    void AllSelectExecute();
    void FindExecute();
    // Asks for a folder (starting at the first removable volume, else the
    // home folder) and writes every selected document's export file there;
    // after all were tried, one message tells when any failed.
    void ExpFileExecute();

    // The list's view styles ("アイコン", "一覧", "詳細") and orders
    // ("名前順", "更新日時") of the empty-space menu.
    enum class ViewStyle { Icon, List, Report };
    void SetViewStyle(ViewStyle style);
    ViewStyle CurrentViewStyle() const { return m_viewStyle; }
    void ArrangeByName();
    void ArrangeByDate();

    // --- state, for the menus and for tests ---
    QAction* action(const QString& name) const;
    zz::SelectionActions SelectionState() const;
    TKTFile* SelectedFolder() const;
    QList<TKTFile*> SelectedDocuments() const;
    TKTFile* FocusedDocument() const; // the list's current row, null when none
    QList<TKTFile*> ListedDocuments() const;
    QStringList TreeCaptions() const; // depth-first, indented by two blanks per level
    void SelectFolder(TKTFile* folder);
    void SelectDocuments(const QList<TKTFile*>& docs);
    void SetFilter(const QString& text, bool findAll);
    bool Filtering() const { return m_filtering; }
    // Renames through the same path as an in-place edit.
    void RenameItem(TKTFile* item, const QString& typed);
    // The drop of a payload on target (null: the selected folder); returns how many moved or copied.
    int DropOn(TKTFile* target, const QMimeData* data);
    // A payload for the current selection (tree: the folder; list: the rows).
    QMimeData* DragPayload(bool fromTree) const;
    // The local files of a drop from the desktop, in the order given.
    static QStringList DroppedFiles(const QMimeData* data);
    // Imports each dropped file in order through LoadFile; a refused file
    // does not stop the next. Returns how many were imported.
    int DropFiles(const QMimeData* data);
    // Imports one export file into the selected folder; the base imports nothing.
    virtual bool LoadFile(const QString& /*fileName*/) { return false; }
    // Shows what an import of a dropped file had to tell, if anything.
    static void ShowImportNotice(const zz::FileImport& reader);

    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLineEdit* EditFilter = nullptr;
    QPushButton* FindBtn = nullptr;
    QRadioButton* FindAll = nullptr;
    QRadioButton* FindFolder = nullptr;
    // Pop-up menus: on documents and folders, and on the list's empty space.
    QMenu* FilesMenu = nullptr;
    QMenu* ListMenu = nullptr;

protected:
    // Extra columns of a kind's list (after the name, before the date).
    virtual QStringList ExtraColumns(TKTFile*) const { return {}; }
    void setColumns(const QStringList& captions, const QList<int>& widths, const QList<bool>& rightAligned);
    // A list of dishes: name, one column per nutrient (hidden ones zero wide), update time.
    void setDishColumns(TNutritionPropertys* props);
    // A dish's nutrient cells in the list's column order; blanks for anything else.
    static QStringList dishNutrientCells(TNutritionPropertys* props, TKTFile* f);
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void applyStates(const zz::SelectionActions& a);
    void treeChanged();
    void listSelectionChanged();
    QTreeWidgetItem* nodeOf(const TKTFile* f) const;
    void buildMenus();
    void contextMenu(bool onTree, const QPoint& pos);
    int dateColumn() const { return ListView1->columnCount() - 1; }
    // Makes this window a finder of its owner: a top-level tool window with
    // the command `add` and "閉じる" as buttons; Esc closes it and a drag on
    // its background moves it.
    void MakeFinder(QAction* add);
    // Places the finder beside its owner, clear of the field it serves
    // (global rectangle; the owner itself when empty) and, should it have to
    // cover the field, of the column the user reads there (`read`).
    void PlaceFinder(const QRect& served, const QRect& read = QRect());
    // The shared connection of the window's context; null without one.
    zz::db::Connection* connection() const;

    zz::WindowContext m_ctx;
    TKTFiles* KTFs = nullptr;
    TKTFileType m_kind;
    bool m_filtering = false;
    bool m_building = false;
    bool m_lastFocusTree = false;
    bool m_sortUp = true;
    int m_sortCol = 0;
    QList<QAction*> m_actions;
    QList<int> m_columnWidths;
    ViewStyle m_viewStyle = ViewStyle::Report;

    friend class LibraryTreeWidget;
};
