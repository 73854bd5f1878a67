#pragma once
// Reads what the calculation reports aggregate: the rows of w_CalcData with
// their nutrient amounts (saved query w_CalcData_Nutrition), the days found
// in w_CalcData and the food groups of bun_m. NULL numbers read as 0.
// Every function throws zz::db::DbError; the report classes log it.

#include "evaluation/CalcTotals.h"
#include "evaluation/FoodGroupTable.h"

#include <QStringList>

#include <vector>

namespace zz::db { class Connection; }

namespace zz::calc {

// One row per w_CalcData row whose food is in the master, in table order,
// nutrient columns in the order of fieldNames: the rows and amounts of the
// saved query w_CalcData_Nutrition (net grams x value per 100 g / 100).
std::vector<CalcRow> readCalcNutrition(db::Connection& c, const QStringList& fieldNames);

// The distinct KDay values of w_CalcData, in order.
QStringList readCalcDays(db::Connection& c);

// Whether w_CalcData holds at least one row.
bool calcDataHasRows(db::Connection& c);

// bun_m in jun order.
std::vector<FoodGroupDef> readFoodGroups(db::Connection& c);

} // namespace zz::calc
