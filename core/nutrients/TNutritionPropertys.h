#pragma once
// The nutrient properties of the composition table, in display order: the
// column order of every nutrient vector on screens, prints, clipboard texts
// and export records. Loaded once at start-up; the list owns its records.

#include "core/nutrients/NutritionProperty.h"
#include "core/nutrients/TPropertyList.h"

namespace zz::db { class Connection; }

class TNutritionPropertys : public TPropertyList<NutritionProperty> {
public:
    // Loads table NutritionPropertys, with Visible from the settings table
    // ColName where it holds the nutrient. A failure is logged and leaves the
    // rows read so far.
    explicit TNutritionPropertys(zz::db::Connection& db);
};

// The program's one composition property table (created and freed at start-up and exit).
extern TNutritionPropertys* NutritionPropertys;
