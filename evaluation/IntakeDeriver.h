#pragma once
// A person's reference intakes and intake targets derived from the person's
// basic data over the reference tables: the three operations the person
// editor runs, always in this order (energy, nutrients, targets), for a new
// person and when the user accepts the recalculation.
//
// Failures are written to the error log with the person editor's lines and
// reported to the caller, which warns the user.

#include <QString>

class TIBNutrition;
class TIBNutritionPropertys;
class TISNutrition;
struct PData;
namespace zz::db { class Connection; }

namespace zz {

class IntakeDeriver {
public:
    // The energy row: EAR from table Ene (base row + the stage's addition
    // rows), rounded at the digits of "Ene"; its other values 0. When no row
    // matches, the row keeps its values and the call fails.
    static bool CalcIBEnergy(db::Connection& db, const PData& person,
                             TIBNutritionPropertys& props, TIBNutrition& ibn);

    // Every other row, from the second property on. A nutrient with no
    // matching row keeps its values and the derivation goes on. A table that
    // cannot be read, or a value that sums to nothing next to an EAR, stops
    // the derivation there (later nutrients keep their values) and the call
    // fails with failedNutrient set. After a complete run UserOriginal is cleared.
    static bool CalcIBNutrition(db::Connection& db, PData& person, TIBNutritionPropertys& props,
                                TIBNutrition& ibn, QString* failedNutrient = nullptr);

    // Every target from the reference intake at the same position.
    static void SetISFromIB(TIBNutrition& ibn, TISNutrition& isn);
};

} // namespace zz
