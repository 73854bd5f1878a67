#pragma once
// The menu editor ("献立作成"): the dishes of one menu under meal folders,
// shown as a tree (tab "全て") or as the list of one meal (one tab per meal),
// the sums of the visible nutrients for the shown meal or the day, the PFC
// and animal-protein shares, and the buttons to create, find, order,
// calculate, print and save. It works on the menu's work tables only; the
// menu's own rows change when it is saved. The rules live in
// zz::MenuEditModel; this window wires widgets to them.

#include "documents/DocumentEditor.h"
#include "editing/MenuEditModel.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TRyFinder.h"
#include "evaluation/TCalcFlags.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TKoFile;
class TKo_RyouriFiles;
class TNutritionPropertys;
class TRyFinder;
class TRyouriFiles;

class TEdit_Ko : public TBaseFileForm, public zz::DocumentEditor {
    Q_OBJECT
public:
    // props: the composition properties (the program's table when null);
    // dishLib: the dish library the finder shows (the program's when null).
    // context.env is the menu library's environment.
    TEdit_Ko(const zz::WindowContext& context, QWidget* owner, TKoFile* ko, TNutritionPropertys* props = nullptr,
             TRyouriFiles* dishLib = nullptr);
    ~TEdit_Ko() override;

    // zz::DocumentEditor
    void ShowEditor() override;
    void RequestClose() override;
    void DocumentRenamed() override;

    // --- library view ---
    void DataChange(TKTFile* chgRoot) override;
    void InitList() override;
    void MakeTree() override;
    void MakeList(qint32 mealCode) override;
    void OpenFile() override;
    void FileDeleteExecute() override;
    void ReNameExecute() override;
    void FileCreateExecute() override;
    void FormActivate() override;

    // --- the editor's operations ---
    virtual void MakeMealTabs();
    virtual void InitSumList();
    virtual void RefreshSums(qint32 mealCode);
    virtual void EasyCalc();
    virtual bool SaveMenu();
    virtual void RenumberDishes();
    virtual void UpExecute();
    virtual void DownExecute();
    virtual void BitBtn11Click(); // save, after the question
    virtual void BitBtn12Click(); // detail listing print
    virtual void CalcExecute();
    virtual void FileFindExecute();
    virtual void TabControl1Change(int index);
    void CopyExecute(TCutCopyFlag flag);
    void PasteExecute();
    // The drop of a payload on target (a meal folder); returns how many.
    int DropDishes(TKTFile* target, const QMimeData* data);
    // The drag-over test for a target.
    bool AcceptsDrop(TKTFile* target, const QMimeData* data) const;
    // Imports a dish export file into a meal folder: the one the files were
    // dropped on, else the meal shown (list) or the selected node (tree).
    // Anything but a meal folder refuses the file.
    bool LoadFile(const QString& fileName) override;

    // The calculation and print requests go here (result window and detail
    // listing by default); tests record them.
    std::function<void(const TCalcFlags&, QWidget*)> calcRequest;
    std::function<bool(const TCalcFlags&)> printRequest;
    // The name dialog (TInputName by default).
    zz::MenuEditModel::NameDialog nameDialog;

    // --- state, for tests ---
    zz::MenuEditModel& Model() { return *m_model; }
    TKoFile* Menu() const { return Ko.data(); }
    TKo_RyouriFiles* KoRyFs() const { return m_koRyFs.get(); }
    bool Edited() const { return m_model->Edited(); }
    qint32 CurrentMeal() const;
    TRyFinder* Finder() const { return RyFinder.data(); }
    QTreeWidgetItem* NodeOf(const TKTFile* f) const { return nodeOf(f); }

    QTabBar* TabControl1 = nullptr;
    QStackedWidget* Panels = nullptr;
    QTreeWidget* NutritionSums = nullptr;
    QLabel* lblPRate = nullptr;
    QLabel* lblFRate = nullptr;
    QLabel* lblCrate = nullptr;
    QLabel* lblProRate = nullptr;
    QPushButton* BtnUp = nullptr;
    QPushButton* BtnDown = nullptr;
    QPushButton* BitBtn1 = nullptr;  // new dish (the FileCreate action)
    QPushButton* BitBtn11 = nullptr; // "保存"
    QPushButton* BitBtn12 = nullptr; // "明細表印刷"
    QPushButton* BitBtn13 = nullptr; // "料理検索"
    QPushButton* BitBtn14 = nullptr; // "栄養価集計"
    QList<qint32> TabMealCode;

protected:
    // dishes: the menu's dish library over its work rows (a day menu's own kind).
    TEdit_Ko(const zz::WindowContext& context, QWidget* owner, TKoFile* ko, std::unique_ptr<TKo_RyouriFiles> dishes,
             TNutritionPropertys* props, TRyouriFiles* dishLib);
    // The close query; true lets the window close.
    virtual bool QueryClose();
    // Asks every open dish editor of the menu to close; false when one stays open.
    bool CloseDishEditors();
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    QStringList ExtraColumns(TKTFile* f) const override;

private:
    void buildForm();
    void applyMenuStates();
    void reselect(const QList<TKTFile*>& docs);
    TKTFile* shownItem() const;
    TKoRyouriFile* selectedDish() const;
    std::optional<QString> askName(const QString& current);
    void closeDishEditor(TKoRyouriFile* dish);
    void refreshAfterChange();
    // After a new dish's editor went: the dish goes unless it was registered.
    void dropUnregistered(TKTFile* dish);

    QPointer<TKoFile> Ko;
    std::unique_ptr<TKo_RyouriFiles> m_koRyFs;
    std::unique_ptr<zz::MenuEditModel> m_model;
    TNutritionPropertys* m_props = nullptr;
    TRyouriFiles* m_dishLib = nullptr;
    QPointer<TRyFinder> RyFinder;
    QPointer<TKTFile> m_fileTarget; // the meal folder of a file drop in progress
    bool m_closing = false;
};
