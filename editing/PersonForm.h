#pragma once
// The person editor's rules without its window: the basic-data controls as
// values (age and unit, sex, menstruation, pregnancy stage, height, weight,
// activity level, name, memo), which of them are enabled, the print texts,
// the edited flags, the basic-data check and the derivation of reference
// intakes and targets. The window binds its widgets to this and shows the
// messages; tests drive it directly.
//
// Every age limit compares the age in years; an age in months is below one
// year, whatever number the box holds.

#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"

#include <QString>
#include <QStringList>

#include <vector>

class TIBNutritionPropertys;
namespace zz::db { class Connection; }

namespace zz {

// One physical-activity level of one age band (table ActLevel).
struct ActItem {
    int ActivityLevel = 0;
    double ActiVal = 0; // not used
    double OlderMin = 0, OlderMax = 0; // age band, in the units of PData::Age
    double AVmin = 0, AVmax = 0;
    QString Combo;   // the list text
    QString Caption; // the explanation shown beside the list
};

class PersonForm {
public:
    enum Unit { Years = 0, Months = 1 };

    static const QStringList& unitTexts();  // "歳", "ヶ月"
    static const QStringList& sexTexts();   // "男性", "女性"
    static const QStringList& pregTexts();  // "なし" .. "授乳婦"
    static const QString& ibTitle();        // the reference-intake header's text

    explicit PersonForm(db::Connection& db);

    // The person record, reference intakes and targets the editor owns.
    PData& Data() { return m_data; }
    TIBNutrition& IB() { return m_ib; }
    TISNutrition& IS() { return m_is; }
    bool IBEmpty = false;
    bool ISEmpty = false;

    // Reads table ActLevel; a failure is logged and keeps the levels read so far.
    bool LoadActItems();
    const std::vector<ActItem>& ActItems() const { return m_actItems; }

    // Puts the loaded person into the controls (nothing is marked edited).
    void Show();

    // --- the controls' values and states ---
    double AgeNumber() const { return m_ageNumber; }
    Unit AgeUnit() const { return m_unit; }
    int Sex() const { return m_data.Sex; }
    bool Mens() const { return m_data.mens; }
    bool MensEnabled() const { return m_mensEnabled; }
    int Preg() const { return m_data.Preg; }
    bool PregEnabled() const { return m_pregEnabled; }
    // The levels listed for the age, and the selected position (-1: none).
    const std::vector<ActItem>& ActivityList() const { return m_list; }
    int ActivityIndex() const { return m_listIndex; }
    QString ActivityCaption() const;
    QString BMIText() const { return m_data.prtBMI; }
    QString IBHeader() const;

    bool Edited = false;
    bool BDataEdited = false;

    // --- control events ---
    void NameChanged();                      // marks the person edited
    void NameLeft(const QString& name);      // stores it
    void MemoChanged(const QString& memo);
    // The number in the age box when the focus leaves it.
    void AgeLeft(double number);
    void UnitChanged(Unit unit);
    void SexChanged(int sex);
    void MensChanged(bool yes);
    // A stage 1 to 3 with menstruation is refused: the stage stays 0.
    void PregChanged(int stage);
    void ActivityChosen(int index);
    void HeightChanged();
    void HeightLeft(double cm);
    void WeightChanged();
    void WeightLeft(double kg);

    // The basic-data check: the number of the message to show, 0 when sound.
    int CheckBasicData() const;

    // Energy, nutrients and targets derived from the basic data. failed
    // names the nutrient where the derivation stopped (empty when complete);
    // what was derived before it stays.
    struct Derivation {
        bool complete = true;
        QString failed;
    };
    Derivation Derive(TIBNutritionPropertys& props);

    double Energy() const;
    // The energy requirement chosen in the energy dialog: reference and target.
    void SetEnergy(double kcal);
    // A reference-intake row changed by hand.
    void IBRowChanged(const QString& field, double ear, double rda, double ai, double dg, double gul, double ul);
    // A target row changed by hand.
    void ISRowChanged(const QString& field, double is, double ul);

private:
    double ageInYears() const;
    bool ageWithin(double lo, double hi) const;
    void applyLeaveLimits();
    void storeAge();
    void rebuildActivity(int level, bool choose);
    double loadActValue(int level);
    void markBasic();
    void physique();
    void printTexts();

    db::Connection& m_db;
    PData m_data;
    TIBNutrition m_ib;
    TISNutrition m_is;
    std::vector<ActItem> m_actItems;
    std::vector<ActItem> m_list;
    int m_listIndex = -1;
    double m_ageNumber = 0;
    Unit m_unit = Years;
    bool m_mensEnabled = false;
    bool m_pregEnabled = false;
};

} // namespace zz
