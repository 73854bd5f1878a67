#pragma once
// Reference-intake and intake-target derivation as pure computation over rows
// already read from the reference tables. The row selection mirrors the
// lookup statements of the person editor: each row is counted once even when
// several of the OR-ed row groups select it, and a column's sum is null only
// when every selected row holds null there (SQL SUM).

#include <optional>
#include <vector>

namespace zz {

struct IntakePerson {
    double age = 0;          // years; infants as months/100
    int sex = 0;             // 0 male, 1 female
    bool mens = false;
    int preg = 0;            // 0 none, 1..3 pregnancy, 4 lactation
    int activityLevel = 1;
    int ibPercent = 100;     // share of a full day's reference intakes
};

// One row of a nutrient's reference-intake table.
struct IntakeTableRow {
    double olderMin = 0, olderMax = 0;
    int sex = 0;
    bool mens = false;
    int preg = 0; // 0 base, 1..4 pregnancy/lactation, 5 menstruation
    std::optional<double> ear, rda, ai, ul, dg, goalUL;
};

// One row of the energy table Ene.
struct EnergyTableRow {
    double olderMin = 0, olderMax = 0;
    int sex = 0;
    int activityLevel = 0;
    int preg = 0;
    std::optional<double> ene;
};

struct IntakeValues {
    double ear = 0, rda = 0, ai = 0, dg = 0, gul = 0, ul = 0;
};

struct NutrientDerivation {
    enum class Status {
        Derived,    // values hold the derived figures
        NoRow,      // no row matched: the nutrient keeps its earlier values
        Incomplete  // a row matched but a value column summed to null: a reading failure
    };
    Status status = Status::NoRow;
    IntakeValues values;
};

struct IntakeTarget {
    double is = 0; // the intake target
    double ul = 0; // the upper limit
};

class IntakeCalc {
public:
    // The age as the lookups compare it: written with two decimals.
    static double lookupAge(double age);

    // RoundOff(sum x percent / 100, digits); scale false leaves out the percentage.
    static double applyPercent(double sum, int ibPercent, int digits, bool scale = true);

    // Sum of ene over the person's base row and every addition row of the
    // person's stage (whatever their band, sex or level); nullopt when no
    // row matched (or every matched ene is null). Rounded and scaled.
    static std::optional<double> energy(const IntakePerson& person,
                                        const std::vector<EnergyTableRow>& rows, int digits);

    // Sums of one nutrient's table for the person, by the pregnancy rule
    // pregCalc. scaleByPercent false leaves the values unscaled (shares of energy).
    static NutrientDerivation nutrient(const IntakePerson& person, int pregCalc, int digits,
                                       bool scaleByPercent,
                                       const std::vector<IntakeTableRow>& rows);

    // The intake target and upper limit from one nutrient's reference intakes.
    static IntakeTarget target(const IntakeValues& ib);

private:
    static bool inBand(double age, double olderMin, double olderMax);
};

} // namespace zz
