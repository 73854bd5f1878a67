#pragma once
// One person's reference intakes, one record per nutrient in property order. The list
// owns its records: whoever holds the list frees only the list.

#include "core/lists/TQRVList.h"
#include "core/person/IBNutritions.h"

class TIBNutrition : public TQRVList {
public:
    TIBNutrition() = default;
    ~TIBNutrition() override;
    TIBNutrition(const TIBNutrition&) = delete;
    TIBNutrition& operator=(const TIBNutrition&) = delete;

    int Add(IBNutritions* item);                     // takes ownership; returns the new index
    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    IBNutritions* Get(int index);              // nullptr beyond the count
    void Put(int index, IBNutritions* item);         // takes ownership; appends beyond the count
    IBNutritions* NameGet(const QString& fieldName) const; // first match, case-insensitive
    void Clear();                                  // frees every record
};
