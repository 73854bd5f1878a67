#include "evaluation/IntakeCalc.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"

namespace zz {

namespace {

// SQL SUM over the selected rows: null when every value is null.
struct Sum {
    bool any = false;
    double total = 0;
    void add(const std::optional<double>& v)
    {
        if (v) {
            any = true;
            total += *v;
        }
    }
    std::optional<double> value() const { return any ? std::optional<double>(total) : std::nullopt; }
};

} // namespace

double IntakeCalc::lookupAge(double age)
{
    // The lookups write the age as text with two decimals and compare the
    // tables' bands with that number.
    return FormatFloat(QStringLiteral("0.00"), age).toDouble();
}

double IntakeCalc::applyPercent(double sum, int ibPercent, int digits, bool scale)
{
    const double v = scale ? sum * ibPercent / 100.0 : sum;
    return RoundOff(v, digits);
}

bool IntakeCalc::inBand(double age, double olderMin, double olderMax)
{
    return olderMin <= age && olderMax >= age;
}

std::optional<double> IntakeCalc::energy(const IntakePerson& person,
                                         const std::vector<EnergyTableRow>& rows, int digits)
{
    const double age = lookupAge(person.age);
    Sum ene;
    for (const EnergyTableRow& r : rows) {
        const bool base = inBand(age, r.olderMin, r.olderMax) && r.sex == person.sex
            && r.activityLevel == person.activityLevel && r.preg == 0;
        const bool addition = r.preg == person.preg && r.preg > 0;
        if (base || addition)
            ene.add(r.ene);
    }
    if (!ene.value())
        return std::nullopt;
    return applyPercent(*ene.value(), person.ibPercent, digits);
}

NutrientDerivation IntakeCalc::nutrient(const IntakePerson& person, int pregCalc, int digits,
                                        bool scaleByPercent,
                                        const std::vector<IntakeTableRow>& rows)
{
    const double age = lookupAge(person.age);
    Sum ear, rda, ai, ul, dg, gul, baseUl;
    for (const IntakeTableRow& r : rows) {
        if (!inBand(age, r.olderMin, r.olderMax) || r.sex != person.sex)
            continue;
        bool take;
        if (pregCalc != 0) {
            // The stage's own row replaces the base row.
            take = !r.mens && r.preg == person.preg;
        } else {
            // Base row + the stage's addition + the menstruation addition.
            take = (!r.mens && r.preg == 0) || (!r.mens && r.preg == person.preg)
                || (r.mens == person.mens && r.preg == 5);
        }
        if (take) {
            ear.add(r.ear);
            rda.add(r.rda);
            ai.add(r.ai);
            ul.add(r.ul);
            dg.add(r.dg);
            gul.add(r.goalUL);
        }
        if (!r.mens && r.preg == 0)
            baseUl.add(r.ul);
    }

    NutrientDerivation out;
    if (!ear.value()) {
        out.status = NutrientDerivation::Status::NoRow;
        return out;
    }
    if (!rda.value() || !ai.value() || !ul.value() || !dg.value() || !gul.value()) {
        out.status = NutrientDerivation::Status::Incomplete;
        return out;
    }
    auto fix = [&](double v) { return applyPercent(v, person.ibPercent, digits, scaleByPercent); };
    out.status = NutrientDerivation::Status::Derived;
    out.values.ear = fix(*ear.value());
    out.values.rda = fix(*rda.value());
    out.values.ai = fix(*ai.value());
    out.values.ul = fix(*ul.value());
    out.values.dg = fix(*dg.value());
    out.values.gul = fix(*gul.value());
    // These nutrients take their upper limit from the band's base row: the
    // stage row carries none, and adding every stage row's limit would
    // multiply it.
    if (pregCalc == 1 && baseUl.value())
        out.values.ul = fix(*baseUl.value());
    return out;
}

IntakeTarget IntakeCalc::target(const IntakeValues& ib)
{
    IntakeTarget t;
    if (ib.rda > 0)
        t.is = ib.rda;
    else if (ib.ai > 0)
        t.is = ib.ai;
    else if (ib.dg > 0)
        t.is = ib.gul > 0 ? (ib.dg + ib.gul) / 2 : ib.dg;
    else if (ib.gul > 0)
        t.is = ib.gul;
    else
        t.is = ib.ear;
    t.ul = ib.ul;
    return t;
}

} // namespace zz
