#pragma once
// The day-menu editor of a person's diary: its calculation evaluates the day
// against the person's data, reference intakes and targets, which the window
// that opens it sets and keeps owning (this editor never changes them).

#include "core/person/PData.h"
#include "ui/editors/TEdit_DiKo.h"

#include <functional>

class TIBNutrition;
class TISNutrition;

class TEdit_ParsonalDiKo : public TEdit_DiKo {
    Q_OBJECT
public:
    TEdit_ParsonalDiKo(const zz::WindowContext& context, QWidget* owner, TDiKoFile* day,
                       TNutritionPropertys* props = nullptr, TRyouriFiles* dishLib = nullptr);

    void SetPerson(PPData person, TIBNutrition* ib, TISNutrition* is);
    // Set by the window that opens this editor: run before the calculation
    // and before the result's prints and copies; false stops them.
    std::function<bool()> settlePerson;

    PPData FPData = nullptr;
    TIBNutrition* FIBN = nullptr;
    TISNutrition* FISN = nullptr;

protected:
    TCalcFlags CalculationRequest() const override;
    TCalcFlags ListingRequest() const override;
};
