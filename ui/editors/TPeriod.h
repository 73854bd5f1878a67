#pragma once
// "範囲設定": a first and a last day joined by "～". Both accepting buttons
// store the dates into the caller's request and refuse an end before the
// start. Results: mrOk after "O K", mrYes after "クリップボードへコピー"
// (shown only when asked for), mrCancel otherwise.

#include "evaluation/TCalcFlags.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TplDateEdit;

class TPeriod : public QDialog {
    Q_OBJECT
public:
    TPeriod(QWidget* owner, TCalcFlags* flags, bool forClip = false);

    TCalcFlags* CalcFlag = nullptr;
    bool ClipBtnOn = false;

    TplDateEdit* StartEdit = nullptr;
    TplDateEdit* EndEdit = nullptr;
    QLabel* Tilde = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* ClipBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void setVisible(bool visible) override;

protected:
    // Puts the request's dates into the fields.
    virtual void fillIn();
    // Reads and checks the dates into the request; false keeps the dialog open.
    virtual bool StoreDates();
    void acceptWith(int result);
};
