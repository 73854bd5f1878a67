#pragma once
// The nutrient properties of the composition table, in display order: the
// column order of every nutrient vector on screens, prints, clipboard texts
// and export records. Loaded once at start-up; the list owns its records.

#include "core/NutritionProperty.h"
#include "core/TQRVList.h"

namespace zz::db { class Connection; }

class TNutritionPropertys : public TQRVList {
public:
    // Loads table NutritionPropertys, with Visible from the settings table
    // ColName where it holds the nutrient. A failure is logged and leaves the
    // rows read so far.
    explicit TNutritionPropertys(zz::db::Connection& db);
    ~TNutritionPropertys() override;
    TNutritionPropertys(const TNutritionPropertys&) = delete;
    TNutritionPropertys& operator=(const TNutritionPropertys&) = delete;

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    NutritionProperty* Get(int index);           // nullptr beyond the count
    void Put(int index, NutritionProperty* item);      // takes ownership; appends beyond the count
    NutritionProperty* NameGet(const QString& fieldName) const; // case-insensitive; nullptr when absent

    int VisibleItem() const { return Visibles; }

private:
    qint32 Visibles = 0;
};

// The program's one composition property table (created and freed at start-up and exit).
extern TNutritionPropertys* NutritionPropertys;
