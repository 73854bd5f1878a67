#include "core/PropertyTables.h"

#include "core/TGunList.h"
#include "core/TIBNutritionPropertys.h"
#include "core/TNutritionPropertys.h"
#include "core/TTouList.h"
#include "core/TZinList.h"

namespace zz {

// Builds the five global property tables from one connection and frees them in reverse order of
// creation.
void LoadPropertyTables(db::Connection& db, const std::function<void()>& step)
{
    // Freeing first lets a second call replace tables that are already loaded.
    FreePropertyTables();
    NutritionPropertys = new TNutritionPropertys(db);
    // step runs after each of the first two tables only, so it is called twice per load.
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
