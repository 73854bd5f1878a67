#pragma once
// The program's own list of the food master's nutrient columns, in property
// order, with the unit of each: compiled in, so that what a backup, a drop or
// an import writes into the nutrient property table can never change how a
// value is read or bounded. A test holds it equal to the shipped table.

#include <QList>
#include <QString>

namespace zz {

struct CompiledNutrient {
    QString column; // the food master's column ("Ene")
    QString unit;   // the unit of a value per 100 g of food ("kcal")
};

const QList<CompiledNutrient>& compiledNutrients();

} // namespace zz
