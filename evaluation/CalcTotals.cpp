/*
 * Rounds each ingredient row to its display formats and adds it into the grand total and into the
 * day, meal, dish, group and day-and-group sums.
 */
#include "evaluation/CalcTotals.h"

namespace zz::calc {

CalcTotals::CalcTotals(const std::vector<QString>& formats)
{
    m_round.reserve(formats.size());
    for (const QString& f : formats)
        m_round.emplace_back(f);
    m_total.values.assign(formats.size(), 0.0);
}

void CalcTotals::addTo(Totals& t, const CalcRow& row) const
{
    // A map entry made by operator[] starts with no values; it gets one zero per column on its
    // first row.
    if (t.values.size() != m_round.size())
        t.values.assign(m_round.size(), 0.0);
    t.weight += row.weight;
    for (size_t i = 0; i < m_round.size(); ++i)
        t.values[i] += row.values[i];
    ++t.rows;
}

void CalcTotals::add(CalcRow& row)
{
    // Pads missing columns with 0, or drops extra ones, so addTo can index every column.
    row.values.resize(m_round.size(), 0.0);
    row.weight = roundWeight(row.weight);
    for (size_t i = 0; i < m_round.size(); ++i)
        row.values[i] = m_round[i](row.values[i]);
    addTo(m_total, row);
    addTo(m_byDay[row.day], row);
    addTo(m_byMeal[{row.day, row.meal}], row);
    addTo(m_byDish[{row.day, row.meal, row.dish}], row);
    addTo(m_byGroup[row.group], row);
    addTo(m_byDayGroup[{row.day, row.group}], row);
}

} // namespace zz::calc
