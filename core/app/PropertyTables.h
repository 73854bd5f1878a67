#pragma once
// The start-up step that loads the nutrient property tables and the three
// classification lists into their global references, in the main window's
// order, and the matching release at exit.

#include <functional>

namespace zz::db { class Connection; }

namespace zz {

// Creates TNutritionPropertys (then step), TIBNutritionPropertys (then step),
// TGunList, TTouList and TZinList. Each logs its own failures and is created
// even when its table could not be read, so later code never meets a null list.
void LoadPropertyTables(db::Connection& db, const std::function<void()>& step = {});

// Frees the five and clears their references.
void FreePropertyTables();

} // namespace zz
