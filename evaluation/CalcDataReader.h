#pragma once
// Reads what the calculation reports aggregate: the rows of w_CalcData with
// their nutrient amounts (saved query w_CalcData_Nutrition), the days found
// in w_CalcData and the food groups of bun_m. NULL numbers read as 0.
// Every read throws zz::db::DbError; the report classes log it.

#include "evaluation/CalcTotals.h"
#include "evaluation/FoodGroupTable.h"

#include <QStringList>

#include <vector>

namespace zz::db { class Connection; }

namespace zz::calc {

// One row per w_CalcData row, in table order, nutrient columns in the order
// of fieldNames: the rows and amounts of the saved query w_CalcData_Nutrition
// (net grams x value per 100 g / 100). A row whose food is missing from the
// master keeps its weight, has nutrients 0 and group kNoFoodGroup.
std::vector<CalcRow> readCalcNutrition(db::Connection& c, const QStringList& fieldNames);

// A food of w_CalcData that the food master does not hold: its values cannot
// be known, so the reports count its weight with nutrients 0.
struct MissingFood {
    QString code;      // Z_Code as the row carries it
    QString pecNo;     // empty when the row has none
    int rows = 0;
    double weight = 0; // net grams over its rows
};
// The missing foods, in the order of their first row.
std::vector<MissingFood> readMissingFoods(db::Connection& c);
// One error-log line per missing food:
// "<routine>-zmst[<Z_Code>]NotFound!! PecNo <n>: <rows> rows, <g> g counted with nutrients 0".
void logMissingFoods(const QString& routine, const std::vector<MissingFood>& foods);

// The distinct KDay values of w_CalcData, in order.
QStringList readCalcDays(db::Connection& c);

// Whether w_CalcData holds at least one row.
bool calcDataHasRows(db::Connection& c);

// bun_m in jun order.
std::vector<FoodGroupDef> readFoodGroups(db::Connection& c);

} // namespace zz::calc
