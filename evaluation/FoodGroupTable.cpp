#include "evaluation/FoodGroupTable.h"

namespace zz::calc {

FoodGroupTable buildFoodGroupTable(const std::vector<FoodGroupDef>& groups,
                                   const std::map<int, Totals>& groupTotals,
                                   const std::vector<QString>& formats, int daysCnt)
{
    const double days = daysCnt < 1 ? 1.0 : double(daysCnt);
    const size_t n = formats.size();
    std::vector<Rounder> round;
    round.reserve(n);
    for (const QString& f : formats)
        round.emplace_back(f);

    FoodGroupTable t;
    t.sumRec.assign(n + 1, 0.0);
    t.lines.reserve(groups.size());
    for (const FoodGroupDef& g : groups) {
        GunDataRec rec;
        rec.jun = g.jun;
        rec.Dai_CD = g.daiCd;
        rec.Dai_Name = g.daiName;
        rec.Syou_CD = g.syouCd;
        rec.Syou_Name = g.syouName;
        rec.Nutrition.assign(n + 1, 0.0);
        const auto it = groupTotals.find(g.syouCd);
        if (it != groupTotals.end()) {
            const Totals& s = it->second;
            rec.Syoumi = roundToDecimals(s.weight / days, 2);
            for (size_t i = 0; i < n && i < s.values.size(); ++i)
                rec.Nutrition[i] = round[i](s.values[i] / days);
        }
        t.sumRec[n] += rec.Syoumi;
        for (size_t i = 0; i < n; ++i)
            t.sumRec[i] += rec.Nutrition[i];
        t.lines.push_back(std::move(rec));
    }
    return t;
}

} // namespace zz::calc
