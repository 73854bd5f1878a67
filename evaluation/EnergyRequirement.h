#pragma once
// The estimated energy requirement in the constants mode of the energy
// dialog: basal metabolic rate by one of five methods, times the physical
// activity level, plus energy storage and the pregnancy addition; infants by
// their own formulas. Pure computation; the dialog reads the table values.

namespace zz {

class EnergyRequirement {
public:
    // Basal metabolic rate (kcal/day) by method 0..4 for sex (0 male, 1
    // female), weight (kg), height (cm) and age (years). bmBase is the
    // table's basal metabolic standard value (kcal/kg) for method 0. Under 18
    // the methods 2 to 4 fall back to 1; any other case gives 0.
    static double calcBMS(int method, int sex, double weight, double height, double age, double bmBase);

    // Energy storage from the weight gain (kg/year) and the energy density of
    // the gain (kcal/g).
    static double storageFromGain(double deEnergy, double incWeight);

    // The requirement in the constants mode. feeding 0 = breast-fed infant,
    // 1 = formula-fed; pregAddition is used only for a woman whose stage is
    // 1 or more. Never below 0 (the infant formulas go negative for tiny weights).
    static double constantsMode(double age, int sex, int preg, double weight, double bms,
                                double activity, double storage, double pregAddition, int feeding);

    // The value handed back to the person editor: the requirement scaled once
    // by the share of the day, rounded to whole kcal.
    static double confirmValue(int ibPercent, double eer);
};

} // namespace zz
