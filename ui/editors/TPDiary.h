#pragma once
// A person's diary inside the person editor: the diary window without its
// own close and save (the person editor saves and closes it), showing the
// person's name. The person editor owns the person record, reference intakes
// and targets and sets them right after the diary opens; this window and the
// day-menu editors it opens only read them.

#include "core/person/PData.h"
#include "ui/editors/TEditDiary.h"

class QLabel;
class TIBNutrition;
class TISNutrition;

class TPDiary : public TEditDiary {
    Q_OBJECT
public:
    // host: the person editor's diary panel (the window fills it).
    TPDiary(const zz::WindowContext& context, QWidget* host, TDiFile* diary);

    void SetPerson(PPData person, TIBNutrition* ib, TISNutrition* is);

    PPData FPData = nullptr;
    TIBNutrition* FIBN = nullptr;
    TISNutrition* FISN = nullptr;
    QLabel* lblPName = nullptr;

protected:
    void DayOpened(TDiKoFile* day) override;

private:
    void deleteKey();
};
