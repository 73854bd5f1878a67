#pragma once
// The per-serving nutrient totals of every dish of the dish library, the same
// numbers to the bit as the library's read view (Ry_LibTree) gives, without
// its one TOTAL() per nutrient and ingredient row: the food master, the unit
// weights, the dishes and their ingredient rows are each read once with plain
// SELECTs and summed here, row by row in the view's order, with the view's
// arithmetic (grams per serving = quantity x unit weight / servings, a
// nutrient = grams x value / 100; an ingredient whose food is missing from the
// master adds nothing; a missing unit weighs 0; a dish of 0 servings counts
// as one).

#include "platform/db/Database.h"

#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

namespace zz {

class DishTotals {
public:
    // The totals of the nutrient columns (food master columns, in this order)
    // of every dish of Ry_Lib. None when the rows hold what the view would
    // total otherwise than as plain numbers (a quantity, weight or key stored
    // as text, two unit rows for one food and unit, a column the master
    // lacks, two columns alike but for case): the caller then reads the view.
    static std::optional<DishTotals> Read(db::Connection& c, const QStringList& columns);

    int ColumnCount() const { return m_columnCount; }
    int DishCount() const { return int(m_rowOf.size()); }
    // The totals of the dish with this code (ColumnCount() of them, in the
    // order asked for), handed over: the dish keeps them without a copy.
    // Empty when Ry_Lib holds no such dish or they were taken.
    std::vector<double> Take(qint64 code);

private:
    static constexpr size_t kNone = size_t(-1);
    size_t rowOf(qint64 code) const;

    int m_columnCount = 0;
    std::vector<std::vector<double>> m_values; // dish after dish, in Ry_Lib's order
    std::unordered_map<qint64, size_t> m_rowOf;
};

} // namespace zz
