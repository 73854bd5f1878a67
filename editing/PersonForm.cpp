/*
 * Holds the person editor's state without widgets. That state is the person data, the age box as a
 * number plus a unit, the activity rows loaded from ActLevel with the subset offered at the
 * current age, and the intake tables m_ib and m_is. LoadActItems must run before Show or any age
 * change, because rebuildActivity filters its rows. Each edit handler updates m_data, sets which
 * menstruation and pregnancy choices are enabled, marks Edited and BDataEdited through markBasic,
 * and refreshes the BMI and print texts. Derive recomputes m_ib from the database and then m_is
 * from m_ib; the row handlers let the user overwrite single values.
 */
#include "editing/PersonForm.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/person/PhysiqueIndex.h"
#include "evaluation/IntakeCalc.h"
#include "evaluation/IntakeDeriver.h"
#include "platform/db/Database.h"

#include <cmath>

namespace zz {

namespace {

// The field name of the energy row in both intake tables. Derive also reports it as the failure
// when energy could not be derived.
const QString kEnergy = QStringLiteral("Ene");

// Menstruation is possible from 10 to 65 and a pregnancy from 13 to 65 when
// the age box is left; a sex change and the opening enable both from 10 to 69.
constexpr double kMensMin = 10, kPregMin = 13, kLeaveMax = 65, kOpenMax = 69;

bool isPregnancy(int stage)
{
    // Stages 1–3 are the three pregnancy terms of pregTexts. Stage 4 (lactation) is not a
    // pregnancy here, so it may coexist with menstruation.
    return stage >= 1 && stage <= 3;
}

} // namespace

const QStringList& PersonForm::unitTexts()
{
    // Indexed by m_unit in printTexts.
    static const QStringList t = {QStringLiteral("歳"), QStringLiteral("ヶ月")};
    return t;
}

const QStringList& PersonForm::sexTexts()
{
    static const QStringList t = {QStringLiteral("男性"), QStringLiteral("女性")};
    return t;
}

const QStringList& PersonForm::pregTexts()
{
    // Indexed by the Preg stage; PregChanged maps a stage outside this list to 0.
    static const QStringList t = {QStringLiteral("なし"), QStringLiteral("妊娠初期（16週未満）"),
                                  QStringLiteral("妊娠中期（16～27週）"), QStringLiteral("妊娠末期（28週以降）"),
                                  QStringLiteral("授乳婦")};
    return t;
}

const QString& PersonForm::ibTitle()
{
    static const QString t = QStringLiteral("日本人の食事摂取基準（２０２０年版）");
    return t;
}

PersonForm::PersonForm(db::Connection& db) : m_db(db) {}

bool PersonForm::LoadActItems()
{
    // The list is cleared first, so a failed query leaves it empty. A read error midway keeps the
    // rows read so far and returns false.
    m_actItems.clear();
    db::RowSet rows;
    try {
        rows = m_db.query(QStringLiteral("SELECT ActLevel.* FROM ActLevel ORDER BY ActivityLevel;"));
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TEditParsonal.LoadActComboItem-ADODataSet[ParsonalData]Open ERR!"));
        return false;
    }
    try {
        for (int r = 0; r < rows.count(); ++r) {
            ActItem it;
            it.ActivityLevel = int(rows.toInt(r, QStringLiteral("ActivityLevel")));
            it.OlderMin = rows.toDouble(r, QStringLiteral("Oldermin"));
            it.OlderMax = rows.toDouble(r, QStringLiteral("Oldermax"));
            it.AVmin = rows.toDouble(r, QStringLiteral("AVmin"));
            it.AVmax = rows.toDouble(r, QStringLiteral("AVmax"));
            it.Combo = rows.toText(r, QStringLiteral("Combo"));
            it.Caption = rows.toText(r, QStringLiteral("caption"));
            m_actItems.push_back(it);
        }
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TEditParsonal.LoadActComboItem-ADODataLoad[ActLevel]Reading ERR!"));
        return false;
    }
    return true;
}

double PersonForm::ageInYears() const
{
    // Months are always below one year, whatever the box holds.
    return m_unit == Months ? 0.0 : m_ageNumber;
}

bool PersonForm::ageWithin(double lo, double hi) const
{
    const double a = ageInYears();
    return a >= lo && a <= hi;
}

void PersonForm::Show()
{
    if (m_data.Age >= 1) {
        m_unit = Years;
        m_ageNumber = m_data.Age;
    } else {
        m_unit = Months;
        // Ages below one year are stored as months/100. For example, a stored 0.06 gives
        // RoundOff(0.06, 3) × 100 = 6 months in the box.
        m_ageNumber = std::round(RoundOff(m_data.Age, 3) * 100);
    }
    // Anyone not a woman loses menstruation and any pregnancy stage.
    if (m_data.Sex != 1) {
        m_data.mens = false;
        m_data.Preg = 0;
    }
    // Menstruation and a pregnancy exclude each other: the stage wins.
    if (m_data.mens && isPregnancy(m_data.Preg))
        m_data.mens = false;
    // Opening the form uses the wider 10–69 range for both choices, unlike leaving the age box.
    const bool open = m_data.Sex == 1 && ageWithin(kMensMin, kOpenMax);
    m_mensEnabled = open;
    m_pregEnabled = open;
    m_data.IBPercent = m_data.DayShare();
    physique();
    // The choose flag is false here, so the stored level is selected without reloading its value
    // or marking the form edited.
    rebuildActivity(m_data.ActivityLevel, false);
    printTexts();
}

QString PersonForm::ActivityCaption() const
{
    return m_listIndex >= 0 ? m_list[size_t(m_listIndex)].Caption : QString();
}

QString PersonForm::IBHeader() const
{
    // A hand-made change blanks the header: the values are no longer the tables'.
    return m_data.UserOriginal ? QStringLiteral("   ") : ibTitle();
}

void PersonForm::NameChanged()
{
    Edited = true;
}

// Unlike NameChanged, leaving the box stores the name without marking the form edited.
void PersonForm::NameLeft(const QString& name)
{
    m_data.FileName = name;
}

void PersonForm::MemoChanged(const QString& memo)
{
    m_data.memo = memo;
    Edited = true;
}

void PersonForm::applyLeaveLimits()
{
    // For example, a woman of 66 loses both choices. A girl of 12 keeps menstruation, but her
    // pregnancy stage is cleared and that choice is disabled.
    const bool woman = m_data.Sex == 1;
    const bool mensAge = ageWithin(kMensMin, kLeaveMax);
    const bool pregAge = ageWithin(kPregMin, kLeaveMax);
    if (!mensAge)
        m_data.mens = false;
    if (!pregAge)
        m_data.Preg = 0;
    // A woman who comes within the limits gets the choices back.
    m_mensEnabled = woman && mensAge;
    m_pregEnabled = woman && pregAge;
}

void PersonForm::storeAge()
{
    // Months are stored as hundredths of the number: 6 months becomes 0.06, and 0 months becomes
    // 0. Years are stored as typed.
    m_data.Age = (m_unit == Months && m_ageNumber > 0) ? m_ageNumber / 100.0
                 : m_unit == Months                     ? 0.0
                                                        : m_ageNumber;
}

void PersonForm::AgeLeft(double number)
{
    number = std::max(0.0, number);
    // Twelve months or more are read as years.
    const Unit unit = (m_unit == Months && number > 11) ? Years : m_unit;
    // Passing through the box changes nothing but what the age's limits
    // forbid (choices the sex offered beyond the age of leaving the box).
    if (number == m_ageNumber && unit == m_unit) {
        const bool mens = m_data.mens;
        const auto preg = m_data.Preg;
        applyLeaveLimits();
        // Only when the limits actually cleared a choice is the form marked edited and reprinted.
        if (mens != m_data.mens || preg != m_data.Preg) {
            markBasic();
            printTexts();
        }
        return;
    }
    m_ageNumber = number;
    m_unit = unit;
    applyLeaveLimits();
    storeAge();
    markBasic();
    // The level chosen stays where the new age band offers it.
    rebuildActivity(m_data.ActivityLevel, true);
    physique();
    printTexts();
}

void PersonForm::UnitChanged(Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    // Switching to months caps the number at 11; for example, 30 years becomes 11 months.
    if (unit == Months && m_ageNumber > 11)
        m_ageNumber = 11;
    storeAge();
    // Months are below the ages of menstruation and pregnancy.
    applyLeaveLimits();
    markBasic();
    rebuildActivity(m_data.ActivityLevel, true);
    physique();
    printTexts();
}

void PersonForm::SexChanged(int sex)
{
    // Any value other than 1 is stored as 0.
    m_data.Sex = sex == 1 ? 1 : 0;
    if (m_data.Sex == 1) {
        // A woman outside 10–69 keeps the enabled flags exactly as they were.
        if (ageWithin(kMensMin, kOpenMax)) {
            m_mensEnabled = true;
            m_pregEnabled = true;
        }
    } else {
        m_data.Preg = 0;
        m_data.mens = false;
        m_mensEnabled = false;
        m_pregEnabled = false;
    }
    markBasic();
    physique();
    printTexts();
}

void PersonForm::MensChanged(bool yes)
{
    m_data.mens = yes;
    // Menstruation clears a pregnancy stage but leaves lactation (stage 4).
    if (yes && isPregnancy(m_data.Preg))
        m_data.Preg = 0;
    markBasic();
    physique();
    printTexts();
}

void PersonForm::PregChanged(int stage)
{
    if (stage < 0 || stage >= pregTexts().size())
        stage = 0;
    // Here menstruation wins: a pregnancy stage chosen while menstruation is set is stored as 0.
    // In Show, the stage wins instead.
    m_data.Preg = (m_data.mens && isPregnancy(stage)) ? 0 : stage;
    markBasic();
    physique();
    printTexts();
}

void PersonForm::rebuildActivity(int level, bool choose)
{
    m_list.clear();
    m_listIndex = -1;
    // Rows are filtered by the lookup age derived from the stored age, not by the box's number.
    // When no row fits, the level falls back to 1 with activity 0 and no print text.
    const double age = IntakeCalc::lookupAge(m_data.Age);
    for (const ActItem& it : m_actItems)
        if (it.OlderMin <= age && age <= it.OlderMax)
            m_list.push_back(it);
    if (m_list.empty()) {
        m_data.ActivityLevel = 1;
        m_data.Activity = 0;
        m_data.prtActivity.clear();
        return;
    }
    // By level value: the bands of small children hold level 1 only. A
    // level the band does not offer falls back to level 1.
    const auto at = [this](int wanted) {
        for (size_t i = 0; i < m_list.size(); ++i)
            if (m_list[i].ActivityLevel == wanted)
                return int(i);
        return -1;
    };
    int pick = at(level);
    // If the band lacks level 1 as well, max(0, -1) picks the first row.
    if (pick < 0)
        pick = std::max(0, at(1));
    if (choose) {
        ActivityChosen(pick);
        return;
    }
    m_listIndex = pick;
    m_data.ActivityLevel = m_list[size_t(pick)].ActivityLevel;
    m_data.prtActivity = QStringLiteral("身体活動区分：") + m_list[size_t(pick)].Combo.left(3);
}

double PersonForm::loadActValue(int level)
{
    // A failed query, no matching row or a failed read each keep the current Activity value.
    db::RowSet rows;
    try {
        rows = m_db.query(QStringLiteral("SELECT ActivityLevel.Val FROM ActivityLevel "
                                         "WHERE ActivityLevel.older_min <= ?1 AND ActivityLevel.older_max >= ?1 "
                                         "AND ActivityLevel.activityLevel = ?2;"),
                          {IntakeCalc::lookupAge(m_data.Age), level});
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TEditParsonal.LoadActValue-ADODataSet[ActivityLevel]Open ERR!"));
        return m_data.Activity;
    }
    if (rows.count() == 0)
        return m_data.Activity;
    try {
        return rows.toDouble(0, QStringLiteral("Val"));
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TEditParsonal.LoadActValue-ADODataLoad[ActivityLevel]Reading ERR!"));
        return m_data.Activity;
    }
}

void PersonForm::ActivityChosen(int index)
{
    if (index < 0 || index >= int(m_list.size()))
        return;
    m_listIndex = index;
    const ActItem& it = m_list[size_t(index)];
    m_data.ActivityLevel = it.ActivityLevel;
    m_data.prtActivity = QStringLiteral("身体活動区分：") + it.Combo.left(3);
    m_data.Activity = loadActValue(it.ActivityLevel);
    markBasic();
}

void PersonForm::HeightChanged()
{
    // Typing only marks the form edited; the value is stored and the texts refreshed when the box
    // is left.
    markBasic();
}

void PersonForm::HeightLeft(double cm)
{
    m_data.Tall = cm;
    physique();
    printTexts();
}

void PersonForm::WeightChanged()
{
    markBasic();
}

void PersonForm::WeightLeft(double kg)
{
    m_data.Weight = kg;
    physique();
    printTexts();
}

void PersonForm::markBasic()
{
    Edited = true;
    BDataEdited = true;
}

void PersonForm::physique()
{
    // The BMI text depends on sex, stage, weight, height and age, so every handler that changes
    // one of them calls this.
    m_data.prtBMI = GetPhysiqueIndex(m_db, m_data.Sex, m_data.Preg, m_data.Weight, m_data.Tall, m_data.Age).text;
}

void PersonForm::printTexts()
{
    m_data.prtSex = QStringLiteral("性別：") + sexTexts().value(m_data.Sex);
    m_data.prtAge = QStringLiteral("年齢：") + FormatFloat(QStringLiteral("0"), m_ageNumber) + unitTexts().value(m_unit);
    m_data.prtTall = QStringLiteral("身長：") + FormatFloat(QStringLiteral("0.0"), m_data.Tall) + QStringLiteral("cm");
    m_data.prtWeight =
        QStringLiteral("体重：") + FormatFloat(QStringLiteral("0.0"), m_data.Weight) + QStringLiteral("kg");
    // Empty when there is neither a stage nor menstruation; lactation shows its own text.
    m_data.prtPreg = (m_data.Preg > 0 ? pregTexts().value(m_data.Preg) : QString()) +
                     (m_data.mens ? QStringLiteral("(月経あり)") : QString());
}

int PersonForm::CheckBasicData() const
{
    // Returns the message number of the first missing item, checked in the order name, height,
    // weight; 0 means all are present.
    if (m_data.FileName.trimmed().isEmpty())
        return 43;
    if (m_data.Tall == 0)
        return 27;
    if (m_data.Weight == 0)
        return 28;
    return 0;
}

PersonForm::Derivation PersonForm::Derive(TIBNutritionPropertys& props)
{
    Derivation out;
    m_data.IBPercent = m_data.DayShare();
    // Energy is derived first. If it fails, energy is the reported failure; otherwise the first
    // field CalcIBNutrition reports is used.
    if (!IntakeDeriver::CalcIBEnergy(m_db, m_data, props, m_ib)) {
        out.complete = false;
        out.failed = kEnergy;
    }
    QString failed;
    if (!IntakeDeriver::CalcIBNutrition(m_db, m_data, props, m_ib, &failed)) {
        if (out.complete)
            out.failed = failed;
        out.complete = false;
    }
    // What was derived stands, but the values are not the tables' as a whole.
    if (!out.complete)
        m_data.UserOriginal = true;
    // m_is is rebuilt from m_ib even after a partial failure, so both tables hold whatever was
    // derived.
    IntakeDeriver::SetISFromIB(m_ib, m_is);
    // The reported field name is replaced by the property's display name when it has one.
    if (const IBNutritionProperty* p = props.NameGet(out.failed); p && !p->Name.isEmpty())
        out.failed = p->Name;
    IBEmpty = false;
    ISEmpty = false;
    return out;
}

double PersonForm::Energy() const
{
    const IBNutritions* e = m_ib.NameGet(kEnergy);
    // Returns 0 when the table has no energy row.
    return e ? e->EARValue : 0;
}

void PersonForm::SetEnergy(double kcal)
{
    // Writes the same value into the IB energy EAR and the IS energy value, without marking the
    // form edited or setting UserOriginal.
    if (IBNutritions* e = m_ib.NameGet(kEnergy))
        e->EARValue = kcal;
    if (ISNutritions* t = m_is.NameGet(kEnergy))
        t->ISValue = kcal;
}

void PersonForm::IBRowChanged(const QString& field, double ear, double rda, double ai, double dg, double gul, double ul)
{
    IBNutritions* r = m_ib.NameGet(field);
    // An unknown field is ignored. Any accepted change sets UserOriginal, which blanks IBHeader.
    if (!r)
        return;
    r->EARValue = ear;
    r->RDAValue = rda;
    r->AIValue = ai;
    r->DGValue = dg;
    r->GULValue = gul;
    r->ULValue = ul;
    m_data.UserOriginal = true;
    Edited = true;
    IBEmpty = false;
}

void PersonForm::ISRowChanged(const QString& field, double is, double ul)
{
    ISNutritions* r = m_is.NameGet(field);
    // Unlike IBRowChanged, this leaves UserOriginal untouched.
    if (!r)
        return;
    r->ISValue = is;
    r->ULValue = ul;
    Edited = true;
    ISEmpty = false;
}

} // namespace zz
