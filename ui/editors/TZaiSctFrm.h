#pragma once
// The food master browser ("材料選択"): classification trees on the left
// (food group, diabetes and kidney exchange groups), the foods of the
// selected class with their nutrients on the right; search by name or food
// number, delete unused foods, reclassify foods by dragging them onto a
// tree node. Open, all other windows are closed and the "システム" menu is
// disabled; closing it recalculates the gross weights of changed foods.
//
// The food editor it opens comes as its own window (TFrmZaiEdit), created
// by the hook OpenFoodEditor.

#include "editing/FoodMasterBrowser.h"
#include "ui/shell/WindowContext.h"
#include "ui/shell/WindowHost.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TTextEdit;

class TZaiSctFrm : public QWidget {
    Q_OBJECT
public:
    // The browser registers with the context's host and switches its menu.
    TZaiSctFrm(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns,
               std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
               const zz::WindowContext& context, QWidget* parent = nullptr);
    ~TZaiSctFrm() override;

    // The browser on the program's property table and classification lists.
    static TZaiSctFrm* FromGlobals(zz::db::Connection* connection, const zz::WindowContext& context,
                                   QWidget* parent = nullptr);
    // What the main menu calls: shows the one browser, creating it after the
    // user agreed to close every other window (null when he did not, or a
    // window refused to close).
    static TZaiSctFrm* Open(zz::db::Connection* connection, const zz::WindowContext& context,
                            QWidget* parent = nullptr);

    // Reloads the list with the condition in force (the food editor calls it after a save).
    void Refresh();

    // --- handlers
    void BitBtn1Click();   // 閉じる
    void BitBtn2Click();   // 材料作成
    void BitBtn3Click();   // 検 索
    void CatTabChange(int index);
    void TreeChange(QTreeWidget* tree, QTreeWidgetItem* node);
    void ZaiListChange();
    void ZaiListColumnClick(int column);
    void OpenExecute();
    void DeleteExecute();
    // Drop of the selected foods on a tree node.
    void TreeDragDrop(QTreeWidget* tree, QTreeWidgetItem* node);

    // --- state, for the owner and tests
    const zz::FoodCondition& FilterStr() const { return m_filter; }
    bool Filtered() const { return m_filtered; }
    QTreeWidget* GunTree() const { return m_gunTree; }
    QTreeWidget* TouTree() const { return m_touTree; }
    QTreeWidget* ZinTree() const { return m_zinTree; }
    QTreeWidget* ZaiList() const { return m_zaiList; }
    TTextEdit* EditFilter() const { return m_editFilter; }
    QLabel* Label1() const { return m_label1; }
    QAction* OpenAction() const { return m_open; }
    QAction* DeleteAction() const { return m_delete; }
    QTabBar* CatTab() const { return m_catTab; }

protected:
    // menuHost: the host this window registers with and whose menu and other
    // windows it manages (null: none); the context's host still takes the
    // food editors it opens.
    TZaiSctFrm(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns,
               std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
               const zz::WindowContext& context, zz::WindowHost* menuHost, QWidget* parent);
    // Opens a food editor for a food (serial number as text) or, with an
    // empty text, for a new food. Windows derived from the browser may open
    // something else.
    virtual void OpenFoodEditor(const QString& pecNoText);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTrees();
    void createList(const zz::FoodCondition& condition);
    std::vector<qint64> selectedPecNos(std::vector<QTreeWidgetItem*>* items = nullptr) const;
    QTreeWidget* treeOfViewport(QObject* viewport) const;
    void handleException(const char* where) const;

    zz::db::Connection* m_con;
    zz::WindowContext m_ctx;
    zz::WindowHost* m_host;
    std::unique_ptr<zz::FoodMasterBrowser> m_browser;
    std::vector<GunRecord> m_gun;
    std::vector<TouRecord> m_tou;
    std::vector<ZinRecord> m_zin;

    zz::FoodCondition m_filter;
    bool m_filtered = false;
    bool m_isUpperSort = true;
    int m_sortedCol = -1;

    QPushButton* m_bitBtn1 = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
    QPushButton* m_bitBtn3 = nullptr;
    TTextEdit* m_editFilter = nullptr;
    QTabBar* m_catTab = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTreeWidget* m_gunTree = nullptr;
    QTreeWidget* m_touTree = nullptr;
    QTreeWidget* m_zinTree = nullptr;
    QTreeWidget* m_zaiList = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDel = nullptr;
    QAction* m_open = nullptr;
    QAction* m_delete = nullptr;
};

// The one browser while it is open.
extern TZaiSctFrm* ZaiSctFrm;
