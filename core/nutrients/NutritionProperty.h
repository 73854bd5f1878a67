#pragma once
// One nutrient of the composition table: its column in the food master and
// every nutrient table, and how it is shown.

#include <QString>

struct NutritionProperty {
    QString FieldName;  // column name (Ene, Pro, ...)
    QString Name;       // display name
    QString Format;     // display format, e.g. "0.0"
    QString PName1, PName2, PName3; // print header lines, empty when not given
    QString PTanni;     // unit text, empty when not given
    qint32 Digit = 0;   // number of decimals
    bool Visible = false;
    qint32 Index = 0;   // own position in the list
};
