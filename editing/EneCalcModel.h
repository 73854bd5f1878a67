#pragma once
// The energy-requirement dialog without its window: the reference-table reads,
// the state of every control and the rules that change it, the recalculation
// and the confirmation. The person record is only read until Confirm, which
// alone writes into it; cancelling means dropping the model.
//
// The table reads bind the age as a number with two decimals
// (IntakeCalc::lookupAge), sex, level and stage as integers. A missing row
// gives 0; a failing read is logged and gives 0.

#include "core/person/PData.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zz::db { class Connection; }

namespace zz {

// What every control of the dialog shows and whether it can be used.
struct EneCalcState {
    bool setConst = true;                // chkSetConst: constants mode

    double goalWeight = 0;               // EditGoalWeight (kg)
    bool goalWeightEnabled = true;
    QString bmiText;                     // lblBMI

    double activity = 0;                 // EditActivity
    bool activityEnabled = true;

    int nutritionType = 0;               // cmbNutritionType: 0 breast-fed, 1 formula-fed
    bool nutritionTypeVisible = false;   // infants only
    bool nutritionTypeEnabled = false;

    QStringList methods;                 // cmbCalcType's items
    int calcType = 0;
    bool calcTypeEnabled = true;

    bool setBMS = true;                  // ChkSetBMS
    bool setBMSEnabled = true;
    double bms = 0;                      // EditBMS (kcal/day)
    bool bmsEnabled = true;

    double incWeight = 0;                // EditIncWeight (kg/year)
    bool incWeightEnabled = false;

    bool setStoreUp = false;             // ChkSetStoreUp
    bool setStoreUpEnabled = false;
    double storeUp = 0;                  // EditStoreUp (kcal/day)
    bool storeUpEnabled = false;

    QString energyAddText;               // lblEnergyAdd
    double energy = 0;                   // EditEnergy: the requirement before the day's share
    QString percentText;                 // lblPercent
};

class EneCalcModel {
public:
    // db may be null (no connection): every read then logs and gives 0.
    // energy is the value the caller holds; the opening recalculation
    // replaces it by the unscaled requirement, so that confirming at once
    // hands the caller's value back.
    EneCalcModel(db::Connection* db, const PData& person, double energy);

    const EneCalcState& state() const { return m_s; }
    const PData& person() const { return m_person; }

    // The age as the tables compare it; below 1 an infant (months / 100).
    double age() const { return m_age; }
    bool infant() const { return m_age < 1; }
    bool underEighteen() const { return m_age < 18; }
    // The person's share of the day, 1 to 100 (PData::DayShare): a stored value
    // outside reads as 100.
    int percent() const;

    // --- control rules, each followed by the recalculation ---
    void setSetConst(bool on);
    void setSetBMS(bool on);
    void setSetStoreUp(bool on);
    void setCalcType(int method);
    void setNutritionType(int type);
    void leaveGoalWeight(double kg);
    void leaveActivity(double level);
    void leaveIncWeight(double kgPerYear);
    void leaveBMS(double kcal);
    void leaveStoreUp(double kcal);
    // The requirement typed by hand; kept as typed (no recalculation).
    void leaveEnergy(double kcal);

    void ReCulc();

    // Writes the ten settings into person (the kcal settings in full) and
    // returns the full requirement scaled by the day's share, rounded once to
    // whole kcal.
    double Confirm(PData& person) const;

    // --- the table reads for this person ---
    double LoadActivityLevel() const;
    double LoadBMBase() const;
    double LoadBMS() const;
    double LoadIncWeight() const;
    double LoadStoreUp() const;
    double LoadStoreUpDe() const;
    double LoadPregEne() const;
    double LoadEnergy() const;

    // Basal metabolic rate by the method for the weight (the person's weight when 0 or less).
    double CalcBMS(int method, double weight) const;

    static QStringList methodNames(bool adult);

private:
    // One number from the first row of a statement; 0 when there is none.
    double readValue(const char* read, const char* table, const QString& sql,
                     const QVariantList& params) const;
    void applyDefaults();             // opening step 1
    void loadFromPerson();            // opening step 2
    void constantsOnWithDefaults();   // constants mode ticked for a record in table mode
    void clearForTableMode();
    void updateStoreUpEnabled();
    double weightOrPerson(double kg) const { return kg > 0 ? kg : m_person.Weight; }
    void renewBmi();
    // A kcal figure in full and as its edit shows it (whole kcal).
    static void setKcal(double& exact, double& shownValue, double value);
    static void leaveKcal(double& exact, double& shownValue, double typed);

    db::Connection* m_db;
    PData m_person;
    double m_age;
    int m_energyDigits = 0;
    EneCalcState m_s;
    // The full figures behind m_s.bms, m_s.storeUp and m_s.energy.
    double m_bms = 0;
    double m_storeUp = 0;
    double m_energy = 0;
};

} // namespace zz
