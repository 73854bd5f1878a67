#pragma once
// One person's intake targets, one record per nutrient in property order. The list
// owns its records: whoever holds the list frees only the list.

#include "core/lists/TQRVList.h"
#include "core/person/ISNutritions.h"

class TISNutrition : public TQRVList {
public:
    TISNutrition() = default;
    ~TISNutrition() override;
    TISNutrition(const TISNutrition&) = delete;
    TISNutrition& operator=(const TISNutrition&) = delete;

    int Add(ISNutritions* item);                     // takes ownership; returns the new index
    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    ISNutritions* Get(int index);              // nullptr beyond the count
    void Put(int index, ISNutritions* item);         // takes ownership; appends beyond the count
    ISNutritions* NameGet(const QString& fieldName) const; // first match, case-insensitive
    void Clear();                                  // frees every record
};
