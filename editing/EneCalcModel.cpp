/*
 * Drives the energy-requirement dialog's state without a window. The constructor builds the
 * control state in a fixed order: defaults, then the person's stored settings, then table mode
 * when the record is not in constants mode, and it ends with a recalculation. Each control rule
 * edits EneCalcState and the exact kcal figures m_bms, m_storeUp and m_energy, then calls ReCulc.
 * ReCulc takes the requirement either from the reference tables (table mode) or from
 * EnergyRequirement::constantsMode. Reference values come from age-and-sex bands through
 * readValue, and only Confirm writes back into a PData.
 */
#include "editing/EneCalcModel.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/person/PhysiqueIndex.h"
#include "evaluation/EnergyRequirement.h"
#include "evaluation/IntakeCalc.h"
#include "platform/db/Database.h"

namespace zz {

namespace {

// Weights and levels are kept as their edits show them, so that tabbing
// through an edit (which re-reads its text) changes nothing. The kcal figures
// are kept in full beside what their edits show: rounding a basal rate before
// it is multiplied, or a requirement before the day's share, loses a kcal.
constexpr int weightDigits = 1;
constexpr int activityDigits = 2;
constexpr int kcalDigits = 0;

// Rounds to what an edit displays; for example, 62.34 kg with weightDigits gives 62.3.
double shown(double value, int digits)
{
    return RoundOff(value, digits);
}

// The band condition every age-and-sex read shares.
const char* const bandBySex = " WHERE older_min <= ?1 AND older_max >= ?1 AND Sex = ?2;";

} // namespace

EneCalcModel::EneCalcModel(db::Connection* db, const PData& person, double energy)
    : m_db(db), m_person(person), m_age(IntakeCalc::lookupAge(person.Age))
{
    // The energy digits come from the "Ene" nutrient property when the property list exists.
    // Otherwise m_energyDigits stays 0 and LoadEnergy rounds to whole kcal.
    if (IBNutritionPropertys) {
        if (const IBNutritionProperty* ene = IBNutritionPropertys->NameGet(QStringLiteral("Ene")))
            m_energyDigits = ene->Digit;
    }
    // Order matters. applyDefaults fixes the method list and the enabled flags by age, and
    // loadFromPerson then overrides them with the stored settings. clearForTableMode runs only for
    // a record outside constants mode and zeroes and disables them all.
    applyDefaults();
    loadFromPerson();
    if (!m_person.SetConst)
        clearForTableMode();
    setKcal(m_energy, m_s.energy, energy);
    // The day's share as text; for example, 100 gives "100％".
    m_s.percentText = QString::number(percent()) + QStringLiteral("％");
    // The value passed in is already scaled by the day's share; showing the
    // unscaled requirement keeps a direct confirmation from scaling it twice.
    ReCulc();
}

int EneCalcModel::percent() const
{
    return m_person.DayShare();
}

QStringList EneCalcModel::methodNames(bool adult)
{
    // Everyone gets three methods, and adults get two more, so indexes 3 and 4 exist only when
    // adult is true.
    QStringList names{QStringLiteral("基礎代謝基準値(表6)×設定体重"), QStringLiteral("国立健康・栄養研究所の式"),
                      QStringLiteral("Harris-Benedictの式")};
    if (adult)
        names << QStringLiteral("Schofieldの式") << QStringLiteral("FAO/WHO/UNUの式");
    return names;
}

void EneCalcModel::applyDefaults()
{
    m_s.setConst = true;
    m_s.methods = methodNames(!underEighteen());
    // Under 18 the formulas 2 to 4 fall back to the institute's formula anyway.
    m_s.calcType = underEighteen() ? 1 : 0;
    m_s.calcTypeEnabled = true;
    m_s.goalWeightEnabled = true;
    m_s.activityEnabled = true;
    m_s.setBMS = true;
    m_s.setBMSEnabled = true;
    m_s.bmsEnabled = true;
    // The storage and weight-gain controls start usable only under 18.
    m_s.setStoreUp = underEighteen();
    m_s.setStoreUpEnabled = underEighteen();
    m_s.incWeightEnabled = underEighteen();
    m_s.nutritionTypeVisible = infant();
    m_s.nutritionTypeEnabled = infant();
    // An infant's basal rate is never set by hand or by method, and activity is not used, so those
    // controls start off. Only the nutrition type is offered.
    if (infant()) {
        m_s.calcTypeEnabled = false;
        m_s.setBMS = false;
        m_s.setBMSEnabled = false;
        m_s.bmsEnabled = false;
        m_s.activityEnabled = false;
    }
    updateStoreUpEnabled();
}

void EneCalcModel::loadFromPerson()
{
    const PData& p = m_person;
    // A stored goal weight of 0 or less falls back to the present weight, kept at one decimal.
    m_s.goalWeight = shown(p.GoalWeight > 0 ? p.GoalWeight : p.Weight, weightDigits);
    if (!infant()) {
        m_s.setBMS = p.SetBMS;
        m_s.calcTypeEnabled = m_s.bmsEnabled = p.SetBMS;
        // count is 3 under 18 and 5 otherwise. A negative stored method keeps the default chosen
        // by applyDefaults.
        const int count = int(m_s.methods.size());
        if (p.CalcType >= count)
            m_s.calcType = 1; // a stored adult formula for a person now under 18
        else if (p.CalcType >= 0)
            m_s.calcType = p.CalcType;
        // For the basal rate, the band's table value is used when the rate is not set by hand, and
        // the stored figure when it is set and nonzero. Otherwise it is computed by the method for
        // the goal weight, or taken from the table when no weight at all is known.
        if (!m_s.setBMS) {
            setKcal(m_bms, m_s.bms, LoadBMS());
        } else if (p.BMS != 0) {
            setKcal(m_bms, m_s.bms, p.BMS);
        } else {
            const double w = weightOrPerson(m_s.goalWeight);
            setKcal(m_bms, m_s.bms, w > 0 ? CalcBMS(m_s.calcType, w) : LoadBMS());
        }
    }
    // Stored zeros for weight gain, storage and activity are replaced by the band's table values,
    // so a never-saved person starts from reference figures.
    m_s.incWeight = shown(p.IncWeight != 0 ? p.IncWeight : LoadIncWeight(), weightDigits);
    // The storage setting belongs to growing persons; a tick kept from an
    // earlier age would add growth energy to an adult with no way to clear it.
    m_s.setStoreUp = underEighteen() && p.SetStoreUp;
    setKcal(m_storeUp, m_s.storeUp, p.StoreUp != 0 ? p.StoreUp : LoadStoreUp());
    // Any stored type other than 1 reads as breast-fed (0).
    m_s.nutritionType = p.NutritionType == 1 ? 1 : 0;
    m_s.activity = shown(p.Activity != 0 ? p.Activity : LoadActivityLevel(), activityDigits);
    updateStoreUpEnabled();
    renewBmi();
}

void EneCalcModel::constantsOnWithDefaults()
{
    // A record coming from table mode has no settings of its own, so the present weight and the
    // table values are used. The basal rate and activity are refilled only for an age above 0, and
    // the growth figures only under 18.
    m_s.goalWeight = shown(m_person.Weight, weightDigits);
    m_s.nutritionType = 0;
    if (m_age > 0) {
        setKcal(m_bms, m_s.bms, m_s.setBMS ? CalcBMS(m_s.calcType, m_s.goalWeight) : LoadBMS());
        m_s.activity = shown(LoadActivityLevel(), activityDigits);
    }
    if (underEighteen()) {
        m_s.incWeight = shown(LoadIncWeight(), weightDigits);
        setKcal(m_storeUp, m_s.storeUp, LoadStoreUp());
    }
    renewBmi();
}

void EneCalcModel::clearForTableMode()
{
    // In table mode every setting is zeroed and every control disabled, so Confirm then writes
    // zeros, and ReCulc takes the energy from LoadEnergy.
    m_s.setConst = false;
    m_s.goalWeight = 0;
    m_s.activity = 0;
    m_s.nutritionType = 0;
    m_s.calcType = 0;
    m_s.setBMS = false;
    setKcal(m_bms, m_s.bms, 0);
    m_s.incWeight = 0;
    m_s.setStoreUp = false;
    setKcal(m_storeUp, m_s.storeUp, 0);
    m_s.goalWeightEnabled = m_s.activityEnabled = m_s.nutritionTypeEnabled = m_s.calcTypeEnabled = false;
    m_s.setBMSEnabled = m_s.bmsEnabled = m_s.incWeightEnabled = false;
    m_s.setStoreUpEnabled = m_s.storeUpEnabled = false;
    renewBmi();
}

void EneCalcModel::updateStoreUpEnabled()
{
    // A storage typed by hand is used only while ticked; otherwise the edit
    // shows the storage computed from the weight gain.
    m_s.storeUpEnabled = m_s.setConst && m_s.setStoreUpEnabled && m_s.setStoreUp;
}

void EneCalcModel::renewBmi()
{
    // The BMI follows the goal weight, or the present weight when there is none.
    const double w = weightOrPerson(m_s.goalWeight);
    if (m_db) {
        m_s.bmiText = GetPhysiqueIndex(*m_db, m_person.Sex, m_person.Preg, w, m_person.Tall, m_person.Age).text;
    } else {
        // Without a connection no base-weight coefficients can be read, so this lookup always
        // answers none.
        m_s.bmiText = computePhysiqueIndex(m_person.Sex, m_person.Preg, w, m_person.Tall, m_person.Age,
                                           [](int, double) { return std::optional<BaseWeightCoefficients>(); })
                          .text;
    }
}

// --- control rules ---

void EneCalcModel::setSetConst(bool on)
{
    // Setting the mode it already has does nothing, so stored figures are not reloaded.
    if (on == m_s.setConst)
        return;
    if (!on) {
        clearForTableMode();
    } else {
        applyDefaults();
        // Turning constants on restores the stored settings only when the record itself was in
        // constants mode. Otherwise it uses defaults built from the present weight.
        if (m_person.SetConst)
            loadFromPerson();
        else
            constantsOnWithDefaults();
    }
    ReCulc();
}

void EneCalcModel::setSetBMS(bool on)
{
    // The rule is ignored in table mode and for infants, for whom setBMSEnabled is false.
    if (!m_s.setConst || !m_s.setBMSEnabled)
        return;
    m_s.setBMS = on;
    m_s.calcTypeEnabled = m_s.bmsEnabled = on;
    if (on) {
        // A figure already held, typed or computed, is kept when the box is ticked again; only 0
        // is recomputed.
        if (m_bms == 0)
            setKcal(m_bms, m_s.bms, CalcBMS(m_s.calcType, m_s.goalWeight));
    } else {
        // Unticking replaces whatever was typed with the band's table rate.
        setKcal(m_bms, m_s.bms, LoadBMS());
    }
    ReCulc();
}

void EneCalcModel::setSetStoreUp(bool on)
{
    if (!m_s.setConst || !m_s.setStoreUpEnabled)
        return;
    m_s.setStoreUp = on;
    // Ticking with no storage yet fills it from the typed gain, or from the band's gain when that
    // is 0.
    if (on && m_storeUp == 0) {
        const double gain = m_s.incWeight != 0 ? m_s.incWeight : LoadIncWeight();
        setKcal(m_storeUp, m_s.storeUp, EnergyRequirement::storageFromGain(LoadStoreUpDe(), gain));
    }
    updateStoreUpEnabled();
    ReCulc();
}

void EneCalcModel::setCalcType(int method)
{
    // Changing the method always recomputes the basal rate from the goal weight, replacing a typed
    // figure.
    if (!m_s.calcTypeEnabled || method < 0 || method >= m_s.methods.size())
        return;
    m_s.calcType = method;
    setKcal(m_bms, m_s.bms, CalcBMS(method, m_s.goalWeight));
    ReCulc();
}

void EneCalcModel::setNutritionType(int type)
{
    // Only 0 and 1 exist, and the control is enabled for infants only.
    if (!m_s.nutritionTypeEnabled || type < 0 || type > 1)
        return;
    m_s.nutritionType = type;
    ReCulc();
}

void EneCalcModel::leaveGoalWeight(double kg)
{
    // Entering 0 or less restores the present weight.
    m_s.goalWeight = shown(kg > 0 ? kg : m_person.Weight, weightDigits);
    renewBmi();
    ReCulc();
}

void EneCalcModel::leaveActivity(double level)
{
    // Entering 0 restores the band's activity level. The value is kept at two decimals, as the
    // edit shows it.
    m_s.activity = shown(level != 0 ? level : LoadActivityLevel(), activityDigits);
    ReCulc();
}

void EneCalcModel::leaveIncWeight(double kgPerYear)
{
    // Entering 0 restores the band's yearly weight gain.
    m_s.incWeight = shown(kgPerYear != 0 ? kgPerYear : LoadIncWeight(), weightDigits);
    ReCulc();
}

void EneCalcModel::leaveBMS(double kcal)
{
    leaveKcal(m_bms, m_s.bms, kcal);
    ReCulc();
}

void EneCalcModel::leaveStoreUp(double kcal)
{
    leaveKcal(m_storeUp, m_s.storeUp, kcal);
    ReCulc();
}

void EneCalcModel::leaveEnergy(double kcal)
{
    // The typed figure is not recalculated, so Confirm returns it scaled by the share. The next
    // rule that runs ReCulc replaces it.
    leaveKcal(m_energy, m_s.energy, kcal);
}

void EneCalcModel::setKcal(double& exact, double& shownValue, double value)
{
    exact = value;
    shownValue = shown(value, kcalDigits);
}

// For example, an exact 1523.6 shows as 1524. Leaving the edit at 1524 keeps 1523.6, while typing
// 1530 replaces it.
void EneCalcModel::leaveKcal(double& exact, double& shownValue, double typed)
{
    // The edit hands back its rounded text: an unchanged text keeps the full figure.
    if (shown(typed, kcalDigits) != shownValue)
        setKcal(exact, shownValue, typed);
}

void EneCalcModel::ReCulc()
{
    // In table mode there is no addition text, and the requirement is the table sum for the band,
    // sex, level and stage.
    if (!m_s.setConst) {
        m_s.energyAddText.clear();
        setKcal(m_energy, m_s.energy, LoadEnergy());
        return;
    }
    // A goal weight of 0 or less would give the formula no weight, so the present weight is put
    // into the edit and the BMI is refreshed.
    if (m_s.goalWeight <= 0) {
        m_s.goalWeight = shown(m_person.Weight, weightDigits);
        renewBmi();
    }
    // The typed or computed rate is used only while ticked. Otherwise the band's table rate is
    // used, and m_bms is left unchanged so that ticking again restores it.
    const double bmr = m_s.setBMS ? m_bms : LoadBMS();
    double storage;
    // While ticked and enabled, the hand-set storage is used. Otherwise the storage is computed
    // from the weight gain and shown, so the edit displays what went into the sum.
    if (m_s.setStoreUp && m_s.setStoreUpEnabled) {
        storage = m_storeUp;
    } else {
        storage = EnergyRequirement::storageFromGain(LoadStoreUpDe(), m_s.incWeight);
        setKcal(m_storeUp, m_s.storeUp, storage);
    }
    // The energy addition applies only to sex 1 with stage 1 or above, and is read from the Ene
    // row for that stage.
    const double addition = m_person.Sex == 1 && m_person.Preg >= 1 ? LoadPregEne() : 0;
    m_s.energyAddText = addition > 0
        ? QStringLiteral("エネルギー付加:") + FormatFloat(QStringLiteral("0"), addition) + QStringLiteral("(kcal/日)")
        : QString();
    // All kcal figures are passed in full; only the result is rounded for display.
    const double eer = EnergyRequirement::constantsMode(m_age, m_person.Sex, m_person.Preg, m_s.goalWeight, bmr,
                                                       m_s.activity, storage, addition, m_s.nutritionType);
    setKcal(m_energy, m_s.energy, eer);
}

double EneCalcModel::Confirm(PData& person) const
{
    // The settings are written as held, and BMS and StoreUp are written exact rather than as their
    // edits show them.
    person.SetConst = m_s.setConst;
    person.GoalWeight = m_s.goalWeight;
    person.SetBMS = m_s.setBMS;
    person.BMS = m_bms;
    person.IncWeight = m_s.incWeight;
    person.SetStoreUp = m_s.setStoreUp;
    person.StoreUp = m_storeUp;
    person.Activity = m_s.activity;
    person.NutritionType = m_s.nutritionType;
    person.CalcType = m_s.calcType;
    // The share and the exact requirement go to EnergyRequirement::confirmValue together, so
    // nothing is rounded before the scaling.
    return EnergyRequirement::confirmValue(percent(), m_energy);
}

double EneCalcModel::CalcBMS(int method, double weight) const
{
    // Only method 0 gets the band's BMBase value; every other method receives 0 for it.
    return EnergyRequirement::calcBMS(method, m_person.Sex, weightOrPerson(weight), m_person.Tall, m_age,
                                      method == 0 ? LoadBMBase() : 0);
}

// --- table reads ---

double EneCalcModel::readValue(const char* read, const char* table, const QString& sql,
                               const QVariantList& params) const
{
    // Log lines name the read; for example, "TEneCalcDlg.LoadBMS-DBConnection ERR!".
    const QString where = QStringLiteral("TEneCalcDlg.") + QString::fromLatin1(read);
    if (!m_db) {
        KTErr_Write(where + QStringLiteral("-DBConnection ERR!"));
        return 0;
    }
    try {
        const QVariant v = m_db->scalar(sql, params);
        // A statement with no row gives an invalid QVariant, which reads as 0.
        return v.isValid() ? v.toDouble() : 0;
    } catch (const std::exception&) {
        // The table name goes into the log line. The result is 0 as for a missing row, so callers
        // cannot tell the two apart.
        KTErr_Write(where + QStringLiteral("-ADODataSet[") + QString::fromLatin1(table) + QStringLiteral("]Open ERR!"));
        return 0;
    }
}

double EneCalcModel::LoadActivityLevel() const
{
    return readValue("LoadActivityLevel", "ActivityLevel",
                     QStringLiteral("SELECT Val FROM ActivityLevel WHERE older_min <= ?1 AND older_max >= ?1 "
                                    "AND activityLevel = ?2;"),
                     {m_age, m_person.ActivityLevel});
}

double EneCalcModel::LoadBMBase() const
{
    // ?1 appears twice in bandBySex, so the age is bound once for both ends of the band.
    return readValue("LoadBMBase", "BMStandardVal",
                     QStringLiteral("SELECT BMBase FROM BMStandardVal") + QLatin1String(bandBySex),
                     {m_age, m_person.Sex});
}

double EneCalcModel::LoadBMS() const
{
    return readValue("LoadBMS", "BMStandardVal",
                     QStringLiteral("SELECT Val FROM BMStandardVal") + QLatin1String(bandBySex),
                     {m_age, m_person.Sex});
}

double EneCalcModel::LoadIncWeight() const
{
    return readValue("LoadIncWeight", "IncWeight",
                     QStringLiteral("SELECT Val FROM IncWeight") + QLatin1String(bandBySex), {m_age, m_person.Sex});
}

double EneCalcModel::LoadStoreUp() const
{
    return readValue("LoadStoreUp", "StoreUpEnergy",
                     QStringLiteral("SELECT UpEnergy FROM StoreUpEnergy") + QLatin1String(bandBySex),
                     {m_age, m_person.Sex});
}

double EneCalcModel::LoadStoreUpDe() const
{
    return readValue("LoadStoreUpDe", "StoreUpEnergy",
                     QStringLiteral("SELECT DeEnergy FROM StoreUpEnergy") + QLatin1String(bandBySex),
                     {m_age, m_person.Sex});
}

double EneCalcModel::LoadPregEne() const
{
    // Only the stage selects the row, whatever the age or sex.
    return readValue("LoadPregEne", "Ene", QStringLiteral("SELECT ene FROM Ene WHERE Preg = ?1;"), {m_person.Preg});
}

double EneCalcModel::LoadEnergy() const
{
    // The base row of the band, sex and level plus every addition row of the stage.
    const double sum = readValue("LoadEnergy", "Ene",
                                 QStringLiteral("SELECT SUM(ene) AS EneSum FROM Ene "
                                                "WHERE (older_min <= ?1 AND older_max >= ?1 AND Sex = ?2 "
                                                "AND activityLevel = ?3 AND Preg = 0) "
                                                "OR (Preg = ?4 AND Preg > 0);"),
                                 {m_age, m_person.Sex, m_person.ActivityLevel, m_person.Preg});
    // The sum is rounded to the Ene nutrient's digits, which are 0 unless the property list sets
    // them.
    return RoundOff(sum, m_energyDigits);
}

} // namespace zz
