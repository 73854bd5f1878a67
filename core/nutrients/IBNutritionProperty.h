#pragma once
// One nutrient of the dietary reference intakes: its key (also the name of its
// reference-intake table), the composition nutrient it is compared with, the
// kinds of its reference values and how pregnancy enters its derivation.

#include <QString>

struct IBNutritionProperty {
    QString FieldName;     // key and reference-intake table name (Ene first)
    QString eqNpCol;       // FieldName of the matching composition nutrient
    double ForEnergy = 0;  // kcal per unit; > 0 makes the value a share of energy
    QString Name;
    QString Format;
    QString PName1, PName2, PName3;
    QString PTanni;
    qint32 Digit = 0;
    bool Visible = false;
    qint32 EARType = 0, RDAType = 0, AIType = 0, ULType = 0, GULType = 0, DGType = 0;
    qint32 Index = 0;
    qint32 PregCalc = 0;   // 0: stage rows add to the base row; else the stage row replaces it
};
