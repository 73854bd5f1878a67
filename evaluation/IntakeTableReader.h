#pragma once
// Reads the rows of the reference-intake tables (one per nutrient, named by
// the property's key) and of the energy table Ene for the derivation.
// Rows whose band, sex or stage is missing are left out: no lookup could
// select them.

#include "evaluation/IntakeCalc.h"

#include <QString>

#include <vector>

namespace zz::db { class Connection; }

namespace zz {

class IntakeTableReader {
public:
    // false when the table cannot be read (missing, or lacking a column).
    static bool readEnergy(db::Connection& db, std::vector<EnergyTableRow>& rows);
    static bool readNutrient(db::Connection& db, const QString& table,
                             std::vector<IntakeTableRow>& rows);
};

} // namespace zz
