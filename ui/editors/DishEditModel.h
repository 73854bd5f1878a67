#pragma once
// The ingredient rows of the dish editor and what happens to them when a
// cell's editing ends: choosing a food, net and gross quantities, units,
// deleting and moving rows, and the totals. The window shows what this holds.
#include "documents/RyDataRecord.h"
#include "ui/editors/DishEditLogic.h"
#include "ui/editors/ZaiLookupQuery.h"

namespace zz {

class DishEditModel {
public:
    DishEditModel(db::Connection& c, RyDataList& rows) : m_query(c), m_rows(rows) {}

    RyDataList& rows() { return m_rows; }
    const RyDataList& rows() const { return m_rows; }
    const ZaiLookupQuery& query() const { return m_query; }

    qint32 dishCode = 0;

    // Puts the food into row `index` (index == rows().size(): a new row is
    // appended). A changed food resets the unit to the food's first unit and
    // takes the food's rates; the gross quantity then follows the net one.
    // False when the food master is empty.
    bool SetZaiCode(int index, qint32 pecNo);
    bool SyoumiChanged(int index, const QString& text);
    bool JunbiChanged(int index, const QString& text);
    // The unit at position `unitIndex` of the row's unit list; quantities stay.
    bool SetTanni(int index, const TanniRecord& unit);
    bool DeleteRow(int index);
    bool MoveRow(int from, int to);

    // Grams of all rows (quantity × grams per unit).
    double totalNet() const;
    double totalGross() const;

private:
    ZaiLookupQuery m_query;
    RyDataList& m_rows;
};

} // namespace zz
