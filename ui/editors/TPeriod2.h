#pragma once
// "貼付範囲設定": where a copied range of days goes. Only the first day is
// entered; the last (first + Days) follows it in a label. "貼り付け" gives
// mrYes with the request's CStart and CEnd set; anything else mrCancel.

#include "ui/editors/TPeriod.h"

class TPeriod2 : public TPeriod {
    Q_OBJECT
public:
    TPeriod2(QWidget* owner, TCalcFlags* flags);

    int Days = 0;
    QLabel* EndLabel = nullptr;

    // The end date's text: "ggg ee 年 mm 月 dd 日" when an era other than
    // "西暦" is shown, else "yyyy 年 mm 月 dd 日".
    static QString EndText(const QDate& end, const QString& era);

protected:
    void fillIn() override;
    bool StoreDates() override;

private:
    void showEnd();
};
