#pragma once
// A dish's nutrient totals: one record per nutrient property, in property order.

#include "core/nutrients/Nutritions.h"

#include <QString>
#include <QStringList>

#include <vector>

class TNutrition {
public:
    TNutrition() = default;
    // One zero record per column name, in this order.
    explicit TNutrition(const QStringList& columns);

    int Count() const { return int(m_items.size()); }
    const Nutritions& Get(int index) const { return m_items.at(size_t(index)); }
    Nutritions& Get(int index) { return m_items.at(size_t(index)); }
    int IndexOf(const QString& field) const; // case-insensitive; -1 when absent
    void Add(const Nutritions& n) { m_items.push_back(n); }
    void Clear() { m_items.clear(); }

private:
    std::vector<Nutritions> m_items;
};
