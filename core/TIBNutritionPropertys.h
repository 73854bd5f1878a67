#pragma once
// The nutrient properties of the dietary reference intakes, in display order;
// the first is energy ("Ene"). Loaded once at start-up; the list owns its records.

#include "core/IBNutritionProperty.h"
#include "core/TQRVList.h"

namespace zz::db { class Connection; }

class TIBNutritionPropertys : public TQRVList {
public:
    // Loads table IBNutritionPropertys, with Visible from the settings table
    // IBColName where it holds the nutrient. A failure is logged and leaves
    // the rows read so far.
    explicit TIBNutritionPropertys(zz::db::Connection& db);
    ~TIBNutritionPropertys() override;
    TIBNutritionPropertys(const TIBNutritionPropertys&) = delete;
    TIBNutritionPropertys& operator=(const TIBNutritionPropertys&) = delete;

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    IBNutritionProperty* Get(int index);
    void Put(int index, IBNutritionProperty* item);
    IBNutritionProperty* NameGet(const QString& fieldName) const; // first match, case-insensitive

    int VisibleItem() const { return Visibles; }

private:
    qint32 Visibles = 0;
};

extern TIBNutritionPropertys* IBNutritionPropertys;
