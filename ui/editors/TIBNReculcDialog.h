#pragma once
// "食事摂取基準の再計算": asked when the person's basic data have changed.
// "はい" writes the percentage of the day the reference intakes apply to and
// answers mrYes; "いいえ" leaves it and answers mrNo; closing answers mrCancel.

#include <QDialog>

class QLabel;
class QPushButton;
class TDecEdit;

class TIBNReculcDialog : public QDialog {
    Q_OBJECT
public:
    // percent: the person's share of the day, read now and written on "はい".
    TIBNReculcDialog(QWidget* owner, qint32* percent);

    TDecEdit* EditPercent = nullptr;
    QPushButton* BtnYes = nullptr;
    QPushButton* BtnNo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    // The box's leave rule: limited to 100, and 0 means a full day.
    void checkPercent();
    void yes();

    qint32* pCulcPercent = nullptr;
    qint32 CulcPercent = 100;
};
