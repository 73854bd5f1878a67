#pragma once
// One person's reference intakes for one nutrient.

#include <QString>

struct IBNutritions {
    QString FieldName;   // FieldName of the reference-intake property
    double EARValue = 0; // estimated average requirement
    double RDAValue = 0; // recommended dietary allowance
    double AIValue = 0;  // adequate intake
    double DGValue = 0;  // tentative dietary goal
    double GULValue = 0; // upper end of the dietary goal
    double ULValue = 0;  // tolerable upper intake level
};
