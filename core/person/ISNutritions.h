#pragma once
// One person's intake target for one nutrient.

#include <QString>

struct ISNutritions {
    QString FieldName;
    double ISValue = 0; // the intake target
    double ULValue = 0; // the upper limit
};
