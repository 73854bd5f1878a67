#pragma once
// A person's diary inside the person editor: the diary window without its
// own close and save (the person editor saves and closes it), showing the
// person's name. The person editor owns the person record, reference intakes
// and targets and sets them right after the diary opens; this window and the
// day-menu editors it opens only read them.

#include "core/person/PData.h"
#include "ui/editors/TEditDiary.h"

#include <QPointer>

#include <functional>

class QLabel;
class TIBNutrition;
class TISNutrition;

class TPDiary : public TEditDiary {
    Q_OBJECT
public:
    // host: the person editor's diary panel (the window fills it).
    TPDiary(const zz::WindowContext& context, QWidget* host, TDiFile* diary);
    ~TPDiary() override;

    // Also when the person's name changed: the diary and the windows under
    // it are shown under the new name at once.
    void SetPerson(PPData person, TIBNutrition* ib, TISNutrition* is);
    // Keeps the person's caption (the day editors take the diary's).
    void DocumentRenamed() override;
    // Set by the person editor: run before anything evaluates against the
    // person (this window's calculation, its day editors' calculations and
    // the prints and copies of their results); false stops the action.
    std::function<bool()> settlePerson;

    PPData FPData = nullptr;
    TIBNutrition* FIBN = nullptr;
    TISNutrition* FISN = nullptr;
    QLabel* lblPName = nullptr;

protected:
    void DayOpened(TDiKoFile* day) override;

private:
    bool personSettled();
    QPointer<TDiFile> m_document;
    void deleteKey();
};
