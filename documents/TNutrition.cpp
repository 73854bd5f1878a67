#include "documents/TNutrition.h"

TNutrition::TNutrition(const QStringList& columns)
{
    m_items.reserve(size_t(columns.size()));
    for (const QString& c : columns)
        m_items.push_back({c, 0.0});
}

int TNutrition::IndexOf(const QString& field) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
