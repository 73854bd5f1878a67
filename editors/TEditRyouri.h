#pragma once
// The dish editor window: name, servings, memo and the ingredient grid with
// the pop-up food lookup beside the food-number cell. The rules live in
// DishEditModel and DishEditLogic; this window shows them and routes input.
#include "documents/DocumentEditor.h"
#include "editors/DishEditModel.h"
#include "evaluation/TCalcFlags.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFindZaiLite;
class TRyouriFile;
class TStringGridEx;

class TEditRyouri : public QWidget, public zz::DishEditor {
    Q_OBJECT
public:
    // file may be null (a dish not yet bound to a document cannot be saved).
    TEditRyouri(QWidget* owner, TRyouriFile* file, zz::db::Connection& c);
    ~TEditRyouri() override;

    // zz::DishEditor
    void ShowEditor() override;
    void RequestClose() override;
    int Servings() const override;
    RyDataList& Rows() override { return Data; }
    void LoadFileData() override;

    // Hands a chosen food to the current row (pop-up lookup and finder).
    void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName);
    // Ends the editing of the current cell: food, net or gross by column.
    void EndCellEdit();
    bool CheckInput();
    bool SaveFile();
    void CalcExecute();

    // The calculation request goes here (the result window by default).
    std::function<void(const TCalcFlags&, QWidget*)> calcRequest;

    bool isEdited() const { return Edit; }
    TStringGridEx* grid() const { return ZaiGrid; }
    TFindZaiLite* lookUp() const { return ZaiLookUp; }
    QLineEdit* nameBox() const { return TxtName; }
    QLineEdit* servingsBox() const { return TxtNinzu; }
    QLabel* totalsLabel() const { return m_totals; }
    const zz::DishEditModel& model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void redrawRows();
    void showTotals();
    void selectCell(int col, int row, bool& canSelect);
    void setEditText(int col, int row, const QString& value);
    void showUnitCombo(int row);
    void showLookUpAt(int row);

    RyDataList Data;
    zz::db::Connection& m_con;
    zz::DishEditModel m_model;
    TRyouriFile* RyFile = nullptr;
    QString BCode;
    bool Edit = false;
    bool m_loading = false;
    QList<zz::TanniRecord> TanList;

    QLineEdit* TxtName = nullptr;
    QLineEdit* TxtNinzu = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TStringGridEx* ZaiGrid = nullptr;
    QComboBox* TanCombo = nullptr;
    QPlainTextEdit* RyMemo = nullptr;
    QLabel* m_totals = nullptr;
    TFindZaiLite* ZaiLookUp = nullptr;
};
