#pragma once
// The reference-grams dialog of the nutrient list ("栄養価一覧表"): the user enters the
// reference quantity "基準量" in grams (2 decimals) that the list's second column is
// computed per. "O K" writes the value through the caller's pointer; closing the
// dialog any other way leaves the caller's value as it was.
//
// The dish editor's use:
//   double parGram = 100;
//   TFrmParGram dlg(this, &parGram);
//   zz::execModal(dlg);
//   TREiyouPrint().PrintMain(TCalcFlags::DishNutrientList(code, name), parGram);

#include <QDialog>

class QPushButton;
class TDecEdit;

class TFrmParGram : public QDialog {
    Q_OBJECT
public:
    // Remembers the pointer and the value it points to (null: 100).
    TFrmParGram(QWidget* owner, double* parGram);
    // Only the form; OK writes nowhere.
    explicit TFrmParGram(QWidget* owner);

    TDecEdit* EditParGram = nullptr;
    QPushButton* Button1 = nullptr;

    // Puts the remembered value into the edit.
    void FormShow();
    // Leaving the edit: a value of 1 or less becomes 100.
    void EditParGramExit();
    // Writes the edit's value through the pointer and closes with the OK result.
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    double* pParGram = nullptr;
    double fParGram = 100;
};
