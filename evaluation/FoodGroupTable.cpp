/*
 * Builds the food-group table for one calculation: each bun_m group becomes a line holding its
 * minor code's totals divided by the days and rounded. The addLine lambda adds every line's
 * rounded values into sumRec. Codes in groupTotals that no group definition covers are gathered
 * into one extra line after the last jun.
 */
#include "evaluation/FoodGroupTable.h"

#include <set>

namespace zz::calc {

FoodGroupTable buildFoodGroupTable(const std::vector<FoodGroupDef>& groups,
                                   const std::map<int, Totals>& groupTotals,
                                   const std::vector<QString>& formats, int daysCnt)
{
    // A day count of 0 or below divides by 1 instead of giving infinities.
    const double days = daysCnt < 1 ? 1.0 : double(daysCnt);
    const size_t n = formats.size();
    std::vector<Rounder> round;
    round.reserve(n);
    for (const QString& f : formats)
        round.emplace_back(f);

    FoodGroupTable t;
    // Slots 0..n-1 hold the nutrients and slot n holds the weight.
    t.sumRec.assign(n + 1, 0.0);
    t.lines.reserve(groups.size() + 1);
    auto addLine = [&](GunDataRec rec, const Totals* s) {
        // A group with no totals (s null) still gets a line of zeros.
        rec.Nutrition.assign(n + 1, 0.0);
        if (s) {
            rec.Syoumi = roundToDecimals(s->weight / days, 2);
            // A totals vector shorter than formats leaves the remaining columns at 0.
            for (size_t i = 0; i < n && i < s->values.size(); ++i)
                rec.Nutrition[i] = round[i](s->values[i] / days);
        }
        // The total adds the already rounded values, so lines of 1.23 and 2.34 give exactly 3.57.
        t.sumRec[n] += rec.Syoumi;
        for (size_t i = 0; i < n; ++i)
            t.sumRec[i] += rec.Nutrition[i];
        t.lines.push_back(std::move(rec));
    };

    std::set<int> known;
    qint32 lastJun = 0;
    for (const FoodGroupDef& g : groups) {
        GunDataRec rec;
        rec.jun = g.jun;
        rec.Dai_CD = g.daiCd;
        rec.Dai_Name = g.daiName;
        rec.Syou_CD = g.syouCd;
        rec.Syou_Name = g.syouName;
        const auto it = groupTotals.find(g.syouCd);
        addLine(std::move(rec), it != groupTotals.end() ? &it->second : nullptr);
        known.insert(g.syouCd);
        lastJun = qMax(lastJun, g.jun);
    }

    // Rows of groups bun_m does not hold: summed (still as rounded rows)
    // into one line rather than lost from the table and its total.
    Totals other;
    other.values.assign(n, 0.0);
    for (const auto& [code, s] : groupTotals) {
        // Codes that have no rows add nothing and are not listed.
        if (known.count(code) != 0 || s.rows == 0)
            continue;
        other.weight += s.weight;
        for (size_t i = 0; i < n && i < s.values.size(); ++i)
            other.values[i] += s.values[i];
        other.rows += s.rows;
        t.unknown.push_back(UnknownGroup{code, s.rows, s.weight});
    }
    if (!t.unknown.empty()) {
        GunDataRec rec;
        // lastJun starts at 0, so with no groups the line's jun is 1.
        rec.jun = lastJun + 1;
        rec.Dai_CD = kUnknownGroupCode;
        rec.Dai_Name = kUnknownGroupName;
        rec.Syou_CD = kUnknownGroupCode;
        rec.Syou_Name = kUnknownGroupName;
        // The raw sums are divided and rounded once here, not once per code.
        addLine(std::move(rec), &other);
    }
    return t;
}

} // namespace zz::calc
