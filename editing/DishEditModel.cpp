/*
 * Holds the dish editor's ingredient rows in m_rows and applies edits to them: choosing a food by
 * number or typed code, quantity edits passed to DishEditLogic, units, deleting and moving rows,
 * and the weighted totals. Setting a food at the index equal to the row count appends a new row. A
 * refused food change leaves its message in m_refusal, which TakeRefusal hands out once.
 */
#include "editing/DishEditModel.h"

#include "core/Common.h"
#include "core/database/GrossWeightRecalc.h"

#include <utility>

namespace zz {

bool DishEditModel::SetZaiCode(int index, qint32 pecNo)
{
    // Index == size is allowed, meaning append; an unknown pecNo returns false.
    if (index < 0 || index > m_rows.size())
        return false;
    const auto food = m_query.food(pecNo);
    return food && SetFood(index, *food);
}

QString DishEditModel::TakeRefusal()
{
    // Returns the message and clears it, so a refusal is reported once.
    return std::exchange(m_refusal, QString());
}

qint32 DishEditModel::SetTypedZaiCode(int index, const QString& code, qint32 current)
{
    // A code that resolves to a food wins. Otherwise the row is set back to current, and 0 means
    // neither worked.
    if (const auto food = m_query.CodeZaiFood(code, 0))
        return SetFood(index, *food) ? food->PecNo : 0;
    return current > 0 && SetZaiCode(index, current) ? current : 0;
}

bool DishEditModel::SetFood(int index, const LookupFood& food)
{
    if (index < 0 || index > m_rows.size())
        return false;
    const bool added = index == m_rows.size();
    // A food whose rates would take the gross weight past what a restore
    // takes leaves the row as it was.
    if (!added && food.PecNo != m_rows[index].PecNo) {
        m_refusal = DishEditLogic::FoodRefusal(m_rows[index], food.Ref, food.Wca);
        if (!m_refusal.isEmpty())
            return false;
    }
    if (added) {
        RyDataRecord r;
        r.Code = dishCode;
        m_rows.append(r);
    }
    RyDataRecord& r = m_rows[index];
    // Units reload only when the food changes, so reselecting the same food keeps the chosen unit;
    // a new food takes the first unit LoadTanni lists.
    if (added || r.PecNo != food.PecNo) {
        const QList<TanniRecord> units = m_query.LoadTanni(food.PecNo);
        r.Tanni = units.first().Code;
        r.TanniName = units.first().Name;
        r.Juuryou = units.first().Juuryou;
    }
    r.ZaiCode = food.Code;
    r.PecNo = food.PecNo;
    r.Name = food.Name;
    r.Haiki = food.Ref;
    r.Wca = food.Wca;
    // The gross quantity follows the new food's rates even when the net
    // quantity stays the same.
    if (r.Haiki < 100.0)
        r.Junbi = RoundOff(GrossWeightRecalc::netToGross(r.Syoumi, r.Haiki, r.Wca, r.Junbi), 2);
    return true;
}

bool DishEditModel::SyoumiChanged(int index, const QString& text)
{
    return index >= 0 && index < m_rows.size() && DishEditLogic::SyoumiChanged(m_rows[index], text);
}

bool DishEditModel::JunbiChanged(int index, const QString& text)
{
    return index >= 0 && index < m_rows.size() && DishEditLogic::JunbiChanged(m_rows[index], text);
}

bool DishEditModel::SetTanni(int index, const TanniRecord& unit)
{
    // A unit with code 0 is refused.
    if (index < 0 || index >= m_rows.size() || unit.Code == 0)
        return false;
    RyDataRecord& r = m_rows[index];
    r.Tanni = unit.Code;
    r.TanniName = unit.Name;
    r.Juuryou = unit.Juuryou;
    return true;
}

bool DishEditModel::DeleteRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return false;
    m_rows.removeAt(index);
    return true;
}

bool DishEditModel::MoveRow(int from, int to)
{
    // from == to is refused, so false always means nothing moved.
    if (from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size() || from == to)
        return false;
    m_rows.move(from, to);
    return true;
}

double DishEditModel::totalNet() const
{
    double s = 0.0;
    // Each row adds its quantity times its unit weight; Syoumi 2 with Juuryou 50 adds 100.
    for (const auto& r : m_rows)
        s += r.Syoumi * r.Juuryou;
    return s;
}

double DishEditModel::totalGross() const
{
    double s = 0.0;
    for (const auto& r : m_rows)
        s += r.Junbi * r.Juuryou;
    return s;
}

} // namespace zz
