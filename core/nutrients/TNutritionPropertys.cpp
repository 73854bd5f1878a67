/*
 * Loads the composition property list from the shared columns alone, with no extra columns and no
 * callback.
 */
#include "core/nutrients/TNutritionPropertys.h"

TNutritionPropertys* NutritionPropertys = nullptr;

TNutritionPropertys::TNutritionPropertys(zz::db::Connection& db)
{
    Load(db, QStringLiteral("TNutritionPropertys"), QStringLiteral("NutritionPropertys"), QStringLiteral("ColName"),
         {}, {});
}
