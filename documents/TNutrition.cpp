/*
 * Keeps nutrient names and totals as two parallel sequences, a name list and a value vector; each
 * member here leaves both the same length.
 */
#include "documents/TNutrition.h"

#include <utility>

TNutrition::TNutrition(const QStringList& columns)
    : m_names(columns), m_values(size_t(columns.size()), 0.0)
{
}

TNutrition::TNutrition(const QStringList& columns, std::vector<double>&& values)
    : m_names(columns), m_values(std::move(values))
{
    // A short values vector is padded with zeros and a long one is cut, so three names with five
    // values keep only the first three values.
    m_values.resize(size_t(columns.size()), 0.0);
}

int TNutrition::IndexOf(const QString& field) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TNutrition::Add(const Nutritions& n)
{
    m_names.append(n.FieldName);
    m_values.push_back(n.Value);
}

void TNutrition::Clear()
{
    m_names.clear();
    m_values.clear();
}
