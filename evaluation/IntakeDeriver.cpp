/*
 * Bridges the person editor's records and IntakeCalc. personOf copies the person's basic data,
 * IntakeTableReader supplies the table rows, and the results go into IBNutritions records that
 * recordOf finds by field name or appends. CalcIBEnergy fills the energy record and
 * CalcIBNutrition fills the remaining properties. SetISFromIB then turns each reference-intake
 * record into a target and upper limit. Read failures and unmatched lookups are logged and
 * returned as false.
 */
#include "evaluation/IntakeDeriver.h"

#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "evaluation/IntakeCalc.h"
#include "evaluation/IntakeTableReader.h"

namespace zz {

namespace {

const QString energyKey = QStringLiteral("Ene");

IntakePerson personOf(const PData& p)
{
    IntakePerson out;
    out.age = p.Age;
    out.sex = p.Sex;
    out.mens = p.mens;
    out.preg = p.Preg;
    out.activityLevel = p.ActivityLevel;
    // applyPercent scales by this share, so 50 halves every scaled sum.
    out.ibPercent = p.DayShare();
    return out;
}

// The person's record of a nutrient; one is added when the list lacks it.
IBNutritions* recordOf(TIBNutrition& ibn, const QString& fieldName)
{
    if (IBNutritions* r = ibn.NameGet(fieldName))
        return r;
    auto* r = new IBNutritions;
    r->FieldName = fieldName;
    ibn.Add(r);
    return r;
}

} // namespace

bool IntakeDeriver::CalcIBEnergy(db::Connection& db, const PData& person,
                                 TIBNutritionPropertys& props, TIBNutrition& ibn)
{
    // Without an "Ene" property the first property is used, the same index that CalcIBNutrition
    // skips. With no properties at all the digits are 0 and the record is named "Ene".
    IBNutritionProperty* prop = props.NameGet(energyKey);
    if (!prop)
        prop = props.Get(0);
    const int digits = prop ? prop->Digit : 0;

    std::vector<EnergyTableRow> rows;
    if (!IntakeTableReader::readEnergy(db, rows)) {
        KTErr_Write(QStringLiteral("TEditParsonal.CalcIBEnergy-ADODataSet[Ene]Open ERR!"));
        return false;
    }
    const std::optional<double> ene = IntakeCalc::energy(personOf(person), rows, digits);
    if (!ene) {
        // No row for the person: an empty sum reads as a failure.
        KTErr_Write(QStringLiteral("TEditParsonal.CalcIBEnergy-ADODataLoad[Ene]Reading ERR!"));
        return false;
    }
    IBNutritions* r = recordOf(ibn, prop ? prop->FieldName : energyKey);
    r->EARValue = *ene;
    // With RDA, AI, DG and GUL all 0, IntakeCalc::target falls through to EAR, so the energy
    // target equals the derived energy.
    r->RDAValue = 0;
    r->AIValue = 0;
    r->DGValue = 0;
    r->GULValue = 0;
    r->ULValue = 0;
    return true;
}

bool IntakeDeriver::CalcIBNutrition(db::Connection& db, PData& person, TIBNutritionPropertys& props,
                                    TIBNutrition& ibn, QString* failedNutrient)
{
    const IntakePerson who = personOf(person);
    // Index 0 is left out because it holds the energy property.
    for (int i = 1; i < props.Count(); ++i) {
        const IBNutritionProperty* prop = props.Get(i);
        if (!prop)
            continue;
        const QString& t = prop->FieldName;
        std::vector<IntakeTableRow> rows;
        if (!IntakeTableReader::readNutrient(db, t, rows)) {
            KTErr_Write(QStringLiteral("TEditParsonal.CalcIBNutrition-ADODataSet[") + t
                        + QStringLiteral("]Open ERR!"));
            if (failedNutrient)
                *failedNutrient = t;
            return false;
        }
        // Shares of energy stay shares whatever part of the day applies.
        const bool scale = !(prop->ForEnergy > 0);
        const NutrientDerivation d = IntakeCalc::nutrient(who, prop->PregCalc, prop->Digit, scale, rows);
        // The record is not touched, so it keeps its earlier values.
        if (d.status == NutrientDerivation::Status::NoRow)
            continue;
        if (d.status == NutrientDerivation::Status::Incomplete) {
            KTErr_Write(QStringLiteral("TEditParsonal.CalcIBNutrition-ADODataLoad[") + t
                        + QStringLiteral("]Reading ERR!"));
            if (failedNutrient)
                *failedNutrient = t;
            return false;
        }
        IBNutritions* r = recordOf(ibn, t);
        r->EARValue = d.values.ear;
        r->RDAValue = d.values.rda;
        r->AIValue = d.values.ai;
        r->ULValue = d.values.ul;
        r->DGValue = d.values.dg;
        r->GULValue = d.values.gul;
    }
    // Only a run that reaches the end clears this flag; each early return leaves it as it was.
    person.UserOriginal = false;
    return true;
}

void IntakeDeriver::SetISFromIB(TIBNutrition& ibn, TISNutrition& isn)
{
    for (int i = 0; i < ibn.Count(); ++i) {
        const IBNutritions* ib = ibn.Get(i);
        if (!ib)
            continue;
        // Records are matched by field name, and a missing target record is appended.
        ISNutritions* target = isn.NameGet(ib->FieldName);
        if (!target) {
            target = new ISNutritions;
            target->FieldName = ib->FieldName;
            isn.Add(target);
        }
        IntakeValues v;
        v.ear = ib->EARValue;
        v.rda = ib->RDAValue;
        v.ai = ib->AIValue;
        v.dg = ib->DGValue;
        v.gul = ib->GULValue;
        v.ul = ib->ULValue;
        // For example, RDA 0, AI 0, DG 20 and GUL 30 give a target of 25.
        const IntakeTarget t = IntakeCalc::target(v);
        target->ISValue = t.is;
        target->ULValue = t.ul;
    }
}

} // namespace zz
