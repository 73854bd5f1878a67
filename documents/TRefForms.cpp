/*
 * Keeps an ordered list of registered library views: Get returns null for any index outside
 * 0..Count()-1, Add ignores null, and Remove drops every copy of a view.
 */
#include "documents/TRefForms.h"

#include <algorithm>

zz::LibraryView* TRefForms::Get(int index) const
{
    return index >= 0 && index < Count() ? m_forms[size_t(index)] : nullptr;
}

void TRefForms::Add(zz::LibraryView* form)
{
    if (form)
        m_forms.push_back(form);
}

void TRefForms::Remove(zz::LibraryView* form)
{
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
}

bool TRefForms::Contains(const zz::LibraryView* form) const
{
    return std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end();
}
