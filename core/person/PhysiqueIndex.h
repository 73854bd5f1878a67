#pragma once
// The physique index shown with a person's body data: the obesity degree for
// school children, the Rohrer index for the ages around them, the Kaup index
// for small children and the BMI (with its target range) for adults.

#include <QString>

#include <functional>
#include <optional>

namespace zz::db { class Connection; }

namespace zz {

// Standard weight S = a x height(cm) - b.
struct BaseWeightCoefficients {
    double a = 0;
    double b = 0;
};

struct PhysiqueIndex {
    double value = 0;
    QString text; // empty when no index applies
};

using BaseWeightLookup = std::function<std::optional<BaseWeightCoefficients>(int sex, double age)>;

// The index from sex, pregnancy stage, weight (kg), height (cm) and age (years,
// infants as months/100). baseWeight is asked only for ages 6 to 15.
PhysiqueIndex computePhysiqueIndex(int sex, int preg, double weight, double height, double age,
                                   const BaseWeightLookup& baseWeight);

} // namespace zz

// Reads the standard-weight coefficients of table BaseWeightC for the sex and
// age; false (logged when the read fails) when there is no usable row.
bool GetBaseWeightC(zz::db::Connection& db, int sex, double age, double& a, double& b);

// The physique index, with the coefficients read from BaseWeightC.
zz::PhysiqueIndex GetPhysiqueIndex(zz::db::Connection& db, int sex, int preg, double weight,
                                   double height, double age);
