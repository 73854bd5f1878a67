#pragma once
// "一括編集": adds one dish to a meal on every day of a period, or scales a
// meal's quantities on every day of a period, through the diary window's
// batch operations. The dish is kept as its code and resolved through the
// dish library at each run, so a dish deleted meanwhile changes nothing.
// The window stays open for further runs.

#include "ui/editors/TPeriod.h"
#include "ui/shell/WindowContext.h"

#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TEditDiary;
class TRyFinder;
class TRyouriFiles;
class TKTFile;

class TfrmBatch : public TPeriod {
    Q_OBJECT
public:
    // flags: the preset period; kept by the caller while this window lives.
    TfrmBatch(const zz::WindowContext& context, TEditDiary* owner, TCalcFlags* flags);
    ~TfrmBatch() override;

    // The selected meal's Meal.Code (0: none).
    qint32 MealCode() const;
    // Takes a dish (other kinds are refused); true when taken.
    bool TakeDish(TKTFile* doc);
    qint32 DishCode() const { return m_dishCode; }
    void RunClick();

    // The dish library the code is resolved in (the program's by default).
    std::function<TRyouriFiles*()> dishLibrary;

    QComboBox* cmbMeal = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QLineEdit* DecEdit1 = nullptr;
    QPushButton* RunBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QPointer<TRyFinder> RyFinder;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void limitPeriod();
    void limitPercent();
    void findDish();

    zz::WindowContext m_ctx;
    QPointer<TEditDiary> m_diary;
    qint32 m_dishCode = 0;
};
