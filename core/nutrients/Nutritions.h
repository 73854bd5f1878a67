#pragma once
// One nutrient value (the nutrient totals of a dish).

#include <QString>

struct Nutritions {
    QString FieldName;
    double Value = 0;
};
