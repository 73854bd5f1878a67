#pragma once
// Totals of the calculation work table per dish, meal, day and food group,
// with the rule every report shares: each ingredient row is first rounded to
// what the screens show (weight "0.00", each nutrient at its property's
// display format), and only those rounded values are summed. So a total is
// always the sum of the figures printed above it: two rows of 0.004 g total
// 0.00 g, not 0.01 g.
//
// Pure computation: rows come from CalcDataReader (or a test), nothing here
// touches the database or a window.

#include "evaluation/CalcRounding.h"

#include <QString>

#include <limits>
#include <map>
#include <tuple>
#include <vector>

namespace zz::calc {

// The group of a row whose food is missing from the food master: no group
// code can be known for it (bun_m never holds this value).
constexpr int kNoFoodGroup = std::numeric_limits<int>::min();

// One ingredient occurrence of w_CalcData with its nutrient amounts.
struct CalcRow {
    QString day;       // KDay as stored ('YYYY-MM-DD' or with a time)
    int meal = 0;
    qint64 dish = 0;   // RCode
    int group = 0;     // minor food group (syou_cd), kNoFoodGroup for a missing food
    double weight = 0; // net grams per person
    std::vector<double> values; // one per nutrient column, in column order
};

// A running sum of rounded rows.
struct Totals {
    double weight = 0;
    std::vector<double> values;
    int rows = 0;
};

class CalcTotals {
public:
    // formats: the display format of each nutrient column, in column order.
    explicit CalcTotals(const std::vector<QString>& formats);

    // Rounds the row (weight and every value) in place, then adds it everywhere.
    void add(CalcRow& row);
    template <class It> void addAll(It first, It last)
    {
        for (; first != last; ++first)
            add(*first);
    }

    int columnCount() const { return int(m_round.size()); }
    const Totals& total() const { return m_total; }
    const std::map<QString, Totals>& byDay() const { return m_byDay; }
    const std::map<std::pair<QString, int>, Totals>& byMeal() const { return m_byMeal; }
    const std::map<std::tuple<QString, int, qint64>, Totals>& byDish() const { return m_byDish; }
    const std::map<int, Totals>& byGroup() const { return m_byGroup; }
    const std::map<std::pair<QString, int>, Totals>& byDayAndGroup() const { return m_byDayGroup; }

    // The rounding of column i (and of the weight).
    double roundValue(int column, double v) const { return m_round[size_t(column)](v); }
    static double roundWeight(double v) { return roundToDecimals(v, 2); }

private:
    void addTo(Totals& t, const CalcRow& row) const;
    std::vector<Rounder> m_round;
    Totals m_total;
    std::map<QString, Totals> m_byDay;
    std::map<std::pair<QString, int>, Totals> m_byMeal;
    std::map<std::tuple<QString, int, qint64>, Totals> m_byDish;
    std::map<int, Totals> m_byGroup;
    std::map<std::pair<QString, int>, Totals> m_byDayGroup;
};

} // namespace zz::calc
