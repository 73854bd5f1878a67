#pragma once
// The dish editor window: name, servings, memo and the ingredient grid with
// the pop-up food lookup beside the food-number cell, the food finder, row
// moves, the calculation and the dish's prints. The rules live in
// DishEditModel and DishEditLogic; this window shows them and routes input.
#include "documents/DocumentEditor.h"
#include "editing/DishEditModel.h"
#include "editing/FoodPickTarget.h"
#include "ui/shell/WindowContext.h"
#include "evaluation/TCalcFlags.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFindZaiLite;
class TRyouriFile;
class TStringGridEx;
class TZaiFinder;

namespace zz {
struct TTaniRec;
}

class TEditRyouri : public QWidget, public zz::DishEditor, public zz::FoodPickTarget {
    Q_OBJECT
public:
    // file may be null (a dish not yet bound to a document cannot be saved).
    TEditRyouri(const zz::WindowContext& context, QWidget* owner, TRyouriFile* file, zz::db::Connection& c);
    ~TEditRyouri() override;

    // zz::DishEditor
    void ShowEditor() override;
    void RequestClose() override;
    void DocumentRenamed() override;
    int Servings() const override;
    RyDataList& Rows() override { return Data; }
    void LoadFileData() override;

    // zz::FoodPickTarget: the pop-up lookup and the finder hand foods here.
    void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) override;
    void ZaiFinderClose() override;
    int PickRow() const override;
    int PickRowCount() const override;
    void SetPickRow(int row) override;
    void PickRowMoved(int fromIndex, int toIndex) override { ZaiGridRowMoved(fromIndex, toIndex); }

    // Ends the editing of the current cell: food, net or gross by column.
    void EndCellEdit();
    bool CheckInput();
    bool SaveFile();
    void CalcExecute();

    // Row commands: swap with the row above or below; a grid row (and its
    // ingredient) moved from one grid row to another, kept above the input row.
    void UpExecute();
    void DownExecute();
    void ZaiGridRowMoved(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    void BtnDeleteClick();
    // The dish's prints, each after the input check: the ingredient sheet
    // "料理材料表" from the rows on screen, the dish listing "料理明細表" from
    // one serving written to the calculation work table.
    void BitBtn1Click();
    void BtnPrintClick();
    // The nutrient list "栄養価一覧表": one serving into w_CalcData, the
    // reference grams asked (100 to start), then the list.
    void btnEiyouClick();
    // The food finder (F3): opened beside the editor, or shown again.
    void ZFindExecute();

    // The calculation request goes here (the result window by default).
    std::function<void(const TCalcFlags&, QWidget*)> calcRequest;
    // The dish listing's print of the request (the program's listing by default).
    std::function<bool(const TCalcFlags&)> listingPrint;
    // The reference-grams dialog (modal; leaves the value when cancelled) and
    // the nutrient list's print; the program's by default.
    std::function<void(double& grams)> referenceGramsDialog;
    std::function<bool(const TCalcFlags&, double grams)> nutrientListPrint;
    // The portion-unit dialog for a new unit of the row's food; true when a
    // unit was added (rec then holds it). The dialog by default.
    std::function<bool(zz::TTaniRec& rec)> newUnitDialog;

    bool isEdited() const { return Edit; }
    bool isLibraryDish() const;
    TStringGridEx* grid() const { return ZaiGrid; }
    TFindZaiLite* lookUp() const { return ZaiLookUp; }
    TZaiFinder* zaiFinder() const;
    QLineEdit* nameBox() const { return TxtName; }
    QLineEdit* servingsBox() const { return TxtNinzu; }
    QPlainTextEdit* memoBox() const { return RyMemo; }
    QTabWidget* pages() const { return PageControl1; }
    QComboBox* unitCombo() const { return TanCombo; }
    QLabel* totalsLabel() const { return m_totals; }
    QAction* action(const QString& name) const;
    QPushButton* button(const QString& name) const;
    const zz::DishEditModel& model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void redrawRows();
    void showTotals();
    void selectCell(int col, int row, bool& canSelect);
    // The current cell takes typing: editing on for its column, the row
    // marked, the lookup or the unit list shown for it.
    void cellEntered(int col, int row);
    void setEditText(int col, int row, const QString& value);
    void showUnitCombo(int row);
    void unitChosen(int index);
    void unitComboExit();
    void showLookUpAt(int row);
    void followLookUp();
    QRect cellGlobal(int col, int row) const;
    // Makes a cell current without ending the edit of the cell left (the
    // rows under it were just redrawn).
    void focusCellQuietly(int col, int row);
    void gridKeyPress(QChar& key);
    bool gridKeyDown(int key, Qt::KeyboardModifiers mods);
    void enterKey();
    bool escapeKey();
    void gridMousePress(const QPoint& pos);
    void gridMouseRelease(const QPoint& pos);
    void focusChanged(QWidget* old, QWidget* now);
    bool inGrid(const QWidget* w) const;
    void FormActivate();
    void FormDeactivate();
    void SetMemoCaption();
    void handleException(const char* where);
    // One serving of every row into w_CalcData; false (logged) on a failure.
    bool writeCalcData();

    RyDataList Data;
    zz::WindowContext m_ctx;
    zz::db::Connection& m_con;
    zz::DishEditModel m_model;
    TRyouriFile* RyFile = nullptr;
    QString BCode;
    bool Edit = false;
    bool m_loading = false;
    bool m_quiet = false;        // a cell change that ends no edit
    bool m_redirecting = false;  // back to the food number of a row without a food
    bool m_inUnitDialog = false;
    int DragingRow = 0;          // row where a press in the first column began
    QString m_editText;          // the current cell's editor text as last seen
    QList<zz::TanniRecord> TanList;
    QPointer<QWidget> m_frame;   // the MDI frame whose moves the lookup follows

    QLineEdit* TxtName = nullptr;
    QLineEdit* TxtNinzu = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TStringGridEx* ZaiGrid = nullptr;
    QComboBox* TanCombo = nullptr;
    QPlainTextEdit* RyMemo = nullptr;
    QLabel* m_totals = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSave2 = nullptr;
    TFindZaiLite* ZaiLookUp = nullptr;
    QPointer<TZaiFinder> ZaiFinder;
};
