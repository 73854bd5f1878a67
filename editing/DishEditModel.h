#pragma once
// The ingredient rows of the dish editor and what happens to them when a
// cell's editing ends: choosing a food, net and gross quantities, units,
// deleting and moving rows, and the totals. The window shows what this holds.
#include "documents/RyDataRecord.h"
#include "editing/DishEditLogic.h"
#include "editing/ZaiLookupQuery.h"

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
    // False when the food master is empty, or when the food's rates would take
    // the row's gross weight past its bound (TakeRefusal then says so).
    bool SetZaiCode(int index, qint32 pecNo);
    // A typed food number: the food found for it (as the lookup's search
    // finds it), else the food `current` the lookup stands on, goes into the
    // row. The serial number taken, 0 when none; the lookup then stands on it.
    qint32 SetTypedZaiCode(int index, const QString& code, qint32 current);
    bool SyoumiChanged(int index, const QString& text);
    bool JunbiChanged(int index, const QString& text);
    // The unit at position `unitIndex` of the row's unit list; quantities stay.
    bool SetTanni(int index, const TanniRecord& unit);
    bool DeleteRow(int index);
    bool MoveRow(int from, int to);

    // Why the last food was not taken, in the user's words, once; empty when
    // it was (or the food was not found).
    QString TakeRefusal();

    // Grams of all rows (quantity × grams per unit).
    double totalNet() const;
    double totalGross() const;

private:
    // The food as read (its units are read only when the row's food changes).
    bool SetFood(int index, const LookupFood& food);

    ZaiLookupQuery m_query;
    RyDataList& m_rows;
    QString m_refusal;
};

} // namespace zz
