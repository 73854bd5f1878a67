#pragma once
// One person's data, as the person document loads and saves it and the
// person editor and the reference-intake derivation use it.

#include <QString>

struct PData {
    qint32 FileCode = 0;        // the person's code
    QString FileName;           // the person's name
    bool UserOriginal = false;  // reference intakes changed by hand

    double Age = 0;             // years; below one year months/100 (6 months = 0.06)
    qint32 Sex = 0;             // 0 male, 1 female
    bool mens = false;          // menstruation
    qint32 Preg = 0;            // 0 none, 1..3 early/mid/late pregnancy, 4 lactation

    double Tall = 0;            // cm
    double Weight = 0;          // kg
    qint32 ActivityLevel = 1;   // physical activity level category
    QString memo;

    bool SetConst = false;      // energy requirement from constants rather than the table
    double GoalWeight = 0;      // kg, used in place of Weight when set
    bool SetBMS = false;        // basal metabolism given by hand
    double BMS = 0;
    double IncWeight = 0;       // weight increase, kg/year
    bool SetStoreUp = false;    // energy storage given by hand
    double StoreUp = 0;
    double Activity = 0;        // physical activity level value

    qint32 IBPercent = 100;     // share of the daily reference intakes applied (100 = a full day)

    // The share as the person editor can hold it, 1 to 100: a stored 0 or
    // less (not given) reads as 100, more than 100 as 100, as the
    // recalculation prompt's box limits itself.
    qint32 DayShare() const { return IBPercent <= 0 || IBPercent > 100 ? 100 : IBPercent; }
    qint32 NutritionType = 0;   // infant feeding type
    qint32 CalcType = 0;        // basal-metabolism method 0..4

    // Texts printed in report headers.
    QString prtSex, prtAge, prtTall, prtWeight, prtBMI, prtActivity, prtPreg;
};

using PPData = PData*;
