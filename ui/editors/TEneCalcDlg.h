#pragma once
// "推定ｴﾈﾙｷﾞｰ必要量の計算": the person's estimated energy requirement from the
// reference table or from set constants. "設　定" writes the settings into the
// person record and hands back the requirement scaled by the person's share
// of the day (Accepted); "キャンセル" writes nothing (Rejected).

#include "core/person/PData.h"
#include "editing/EneCalcModel.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TDecEdit;
namespace zz::db { class Connection; }

class TEneCalcDlg : public QDialog {
    Q_OBJECT
public:
    // energy: in, the person's current energy value; out, the result on "設　定".
    // Reads the tables on db; without a connection the failure is logged and
    // the lists stay empty.
    TEneCalcDlg(QWidget* owner, PPData person, double* energy, zz::db::Connection* db);
    TEneCalcDlg(QWidget* owner, PPData person, double* energy, zz::db::Connection& db);

    const zz::EneCalcModel& model() const { return *m_model; }

    QCheckBox* chkSetConst = nullptr;
    TDecEdit* EditGoalWeight = nullptr;
    QLabel* lblBMI = nullptr;
    TDecEdit* EditActivity = nullptr;
    QLabel* lblNutritionType = nullptr;
    QComboBox* cmbNutritionType = nullptr;
    QLabel* lblCalcType = nullptr;
    QComboBox* cmbCalcType = nullptr;
    QCheckBox* ChkSetBMS = nullptr;
    TDecEdit* EditBMS = nullptr;
    TDecEdit* EditIncWeight = nullptr;
    QCheckBox* ChkSetStoreUp = nullptr;
    TDecEdit* EditStoreUp = nullptr;
    QLabel* lblEnergyAdd = nullptr;
    TDecEdit* EditEnergy = nullptr;
    QLabel* lblPercent = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    // Shows the model's state in the controls.
    void sync();
    // Runs the leave rule of an edit the user typed into without leaving it.
    void commitFocusedEdit();
    void leave(TDecEdit* edit);
    void confirm();

    PPData ParsonalData = nullptr;
    double* PEnergy = nullptr;
    std::unique_ptr<zz::EneCalcModel> m_model;
};
