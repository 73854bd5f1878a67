/*
 * Pure arithmetic for the energy dialog. calcBMS gives the basal rate and storageFromGain the
 * daily storage; constantsMode combines them into the requirement, and confirmValue scales that to
 * a share of the day.
 */
#include "evaluation/EnergyRequirement.h"

#include "core/Common.h"

namespace zz {

double EnergyRequirement::calcBMS(int method, int sex, double w, double h, double a, double bmBase)
{
    if (a < 18 && method >= 2 && method <= 4)
        method = 1;
    const bool male = sex == 0;
    switch (method) {
    case 0:
        return bmBase * w;
    case 1:
        // Gives megajoules a day, and times 1000 / 4.186 gives kcal: a 60 kg, 170 cm, 30-year-old
        // male comes to about 6.03 MJ, about 1440 kcal.
        return (0.0481 * w + 0.0234 * h - 0.0138 * a - (male ? 0.4235 : 0.9708)) * 1000 / 4.186;
    case 2:
        return male ? 66.473 + 13.7516 * w + 5.0033 * h - 6.755 * a
                    : 655.0955 + 9.5634 * w + 1.8496 * h - 4.6756 * a;
    case 3:
        if (a >= 18 && a <= 29)
            return (male ? 0.063 * w + 2.896 : 0.062 * w + 2.036) * 1000 / 4.186;
        if (a >= 30 && a <= 59)
            return (male ? 0.048 * w + 3.653 : 0.034 * w + 3.538) * 1000 / 4.186;
        if (a >= 60)
            return (male ? 0.049 * w + 2.459 : 0.038 * w + 2.755) * 1000 / 4.186;
        return 0;
    case 4:
        if (a >= 18 && a <= 29)
            return (male ? 64.4 * w - 113.0 * h / 100 + 3000 : 55.6 * w + 1397.4 * h / 100 + 148) / 4.186;
        if (a >= 30 && a <= 59)
            return (male ? 47.2 * w + 66.9 * h / 100 + 3769 : 36.4 * w - 104.6 * h / 100 + 3619) / 4.186;
        if (a >= 60)
            return (male ? 36.8 * w + 4719.5 * h / 100 - 4481 : 38.5 * w + 2665.2 * h / 100 - 1264) / 4.186;
        return 0;
    default:
        return 0;
    }
}

double EnergyRequirement::storageFromGain(double deEnergy, double incWeight)
{
    // Kilograms a year times 1000 / 365 is grams a day: 3.65 kg a year is 10 g a day, which at 2
    // kcal/g is 20 kcal.
    return deEnergy * (incWeight * 1000 / 365);
}

double EnergyRequirement::constantsMode(double age, int sex, int preg, double weight, double bms,
                                        double activity, double storage, double pregAddition,
                                        int feeding)
{
    double eer;
    if (age < 1)
        eer = (feeding == 0 ? 92.8 * weight - 152 : 82.6 * weight - 29) + storage;
    else
        eer = bms * activity + storage + (sex == 1 && preg >= 1 ? pregAddition : 0);
    return eer < 0 ? 0 : eer;
}

double EnergyRequirement::confirmValue(int ibPercent, double eer)
{
    // For example, 80 percent of 2000 kcal gives 1600.
    return RoundOff(ibPercent * eer / 100, 0);
}

} // namespace zz
