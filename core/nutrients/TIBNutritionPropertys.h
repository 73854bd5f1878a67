#pragma once
// The nutrient properties of the dietary reference intakes, in display order;
// the first is energy ("Ene"). Loaded once at start-up; the list owns its records.

#include "core/nutrients/IBNutritionProperty.h"
#include "core/nutrients/TPropertyList.h"

namespace zz::db { class Connection; }

class TIBNutritionPropertys : public TPropertyList<IBNutritionProperty> {
public:
    // Loads table IBNutritionPropertys, with Visible from the settings table
    // IBColName where it holds the nutrient. A failure is logged and leaves
    // the rows read so far.
    explicit TIBNutritionPropertys(zz::db::Connection& db);
};

extern TIBNutritionPropertys* IBNutritionPropertys;
