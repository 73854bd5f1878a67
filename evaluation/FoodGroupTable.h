#pragma once
// The food-group table: one line per minor food group of bun_m, in its jun
// order, with the net weight and every nutrient as per-day values, and the
// grand total as the sum of those rounded lines. A group no food of the
// calculation belongs to is still listed, with zeros. Rows whose group bun_m
// does not hold (or whose food is missing from the master) are never dropped:
// they make one more line, "不明", after the groups, so the total is always
// the sum of the lines.

#include "evaluation/CalcTotals.h"

#include <QString>

#include <map>
#include <vector>

// One line of the food-group table (a minor group).
struct GunDataRec {
    qint32 jun = 0;        // display order (bun_m.jun)
    qint32 Dai_CD = 0;     // major group
    QString Dai_Name;
    qint32 Syou_CD = 0;    // minor group
    QString Syou_Name;
    double SyokuSu = 0;    // not filled
    double Syoumi = 0;     // net grams (per day for diaries)
    double Syoumi_Sum = 0; // not filled
    std::vector<double> Nutrition; // one per nutrient property, plus one that stays 0
};

namespace zz::calc {

// One row of bun_m.
struct FoodGroupDef {
    qint32 jun = 0;
    qint32 daiCd = 0;
    QString daiName;
    qint32 syouCd = 0;
    QString syouName;
};

// The name (major and minor) of the line of rows without a known group.
inline const QString kUnknownGroupName = QStringLiteral("不明");
// Its group codes: below every code of bun_m.
constexpr qint32 kUnknownGroupCode = -1;

// A group code of the rows that bun_m does not hold.
struct UnknownGroup {
    int syouCd = 0;    // kNoFoodGroup: foods missing from the master
    int rows = 0;
    double weight = 0; // sum of the rounded rows, not divided by the days
};

struct FoodGroupTable {
    std::vector<GunDataRec> lines;
    // One element per nutrient column, then the total net weight.
    std::vector<double> sumRec;
    // The codes that went into the "不明" line, in code order; empty when
    // there is no such line.
    std::vector<UnknownGroup> unknown;
};

// groupTotals: per minor group, the sums of the rounded rows (CalcTotals::byGroup).
// Each line value is divided by daysCnt (below 1 counts as 1), rounded to its
// format ("0.00" for the weight) and added to the total. Groups that are not
// in `groups` are summed into the last line, "不明" (jun after the last
// group, major and minor code kUnknownGroupCode), present only when such rows
// exist.
FoodGroupTable buildFoodGroupTable(const std::vector<FoodGroupDef>& groups,
                                   const std::map<int, Totals>& groupTotals,
                                   const std::vector<QString>& formats, int daysCnt);

} // namespace zz::calc
