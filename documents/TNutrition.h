#pragma once
// A dish's nutrient totals: one value per nutrient property, in property order,
// beside the column names. The names are one list shared by every dish of a
// read (a dish's own copy is made only when a name is added to it).

#include "core/nutrients/Nutritions.h"

#include <QString>
#include <QStringList>

#include <vector>

class TNutrition {
public:
    TNutrition() = default;
    // One zero total per column name, in this order.
    explicit TNutrition(const QStringList& columns);
    // These totals (one per column name, in this order), kept without a copy.
    TNutrition(const QStringList& columns, std::vector<double>&& values);

    int Count() const { return int(m_values.size()); }
    // The name and total at index, as one record.
    Nutritions Get(int index) const { return {m_names.at(index), m_values.at(size_t(index))}; }
    const QString& FieldName(int index) const { return m_names.at(index); }
    const QStringList& FieldNames() const { return m_names; }
    double Value(int index) const { return m_values.at(size_t(index)); }
    void SetValue(int index, double value) { m_values.at(size_t(index)) = value; }
    int IndexOf(const QString& field) const; // case-insensitive; -1 when absent
    void Add(const Nutritions& n);
    void Clear();

private:
    QStringList m_names;
    std::vector<double> m_values;
};
