/*
 * Creates the five global property and classification lists in a fixed order, and frees them in
 * reverse.
 */
#include "core/app/PropertyTables.h"

#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"

namespace zz {

void LoadPropertyTables(db::Connection& db, const std::function<void()>& step)
{
    // Frees any earlier set first, so loading twice does not leak the lists.
    FreePropertyTables();
    NutritionPropertys = new TNutritionPropertys(db);
    // step runs once after each nutrient table, so twice per load, and not for the three
    // classification lists.
    if (step)
        step();
    IBNutritionPropertys = new TIBNutritionPropertys(db);
    if (step)
        step();
    GunList = new TGunList(db);
    TouList = new TTouList(db);
    ZinList = new TZinList(db);
}

void FreePropertyTables()
{
    // Each reference is set to null after its delete, so a repeated call deletes nothing twice.
    delete ZinList;
    ZinList = nullptr;
    delete TouList;
    TouList = nullptr;
    delete GunList;
    GunList = nullptr;
    delete IBNutritionPropertys;
    IBNutritionPropertys = nullptr;
    delete NutritionPropertys;
    NutritionPropertys = nullptr;
}

} // namespace zz
