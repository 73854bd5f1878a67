#pragma once
// The day-menu editor: the menu editor on one day of a diary. Saving only
// registers the day with the diary (the diary's save stores it); the result
// window and the listing carry the diary's name and the date.
//
// The day's work rows are kept aside when the editor opens and at every
// registration: "No" at the close question puts them and the day's mark
// back, so changes registered before (pastes, batch edits, earlier
// registrations) survive, and an unregistered edit is what "No" drops.

#include "ui/editors/TEdit_Ko.h"

class TDiKoFile;

class TEdit_DiKo : public TEdit_Ko {
    Q_OBJECT
public:
    TEdit_DiKo(const zz::WindowContext& context, QWidget* owner, TDiKoFile* day, TNutritionPropertys* props = nullptr,
               TRyouriFiles* dishLib = nullptr);
    ~TEdit_DiKo() override;

    TDiKoFile* Day() const;
    // Registration with the diary: the day is marked, never named.
    bool SaveMenu() override;
    void BitBtn11Click() override;
    void CalcExecute() override;
    void BitBtn12Click() override;
    // Work rows differ from the last registration (or the opening).
    bool HasUnregisteredChanges() const;

protected:
    bool QueryClose() override;
    // The request of the calculation and of the listing.
    virtual TCalcFlags CalculationRequest() const;
    virtual TCalcFlags ListingRequest() const;
    QString DiaryName() const;

private:
    void keepRows();
    bool restoreRows();

    QString m_keptDishes, m_keptRows;
    bool m_keptMark = false;
    bool m_kept = false;
};
