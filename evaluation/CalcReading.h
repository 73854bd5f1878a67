#pragma once
// One reading of the calculation rows for every report of a result window:
// the rows of w_CalcData once, in table order (the food-group report, the
// ratio page) and the request's lines in the exchange queries' order, from
// the same pass, with the composition of the foods they use once for all.
// Immutable once made; the food-group report takes a copy of the rows with
// the columns it uses, the exchange reports share the lines (which outlive
// the reading as long as a report shows them) with their own foods.
// A report that finds a column not read here reads alone, as without it.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/CalcCore.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace zz::db { class Connection; }

namespace zz::calc {

struct CalcReading {
    bool diary = false; // the lines are those of DCode = code (a diary) or KCode = code (a menu)
    qint64 code = 0;
    QStringList columns;    // the composition columns the foods hold, in their order
    CalcFoods foods;        // read as for the exchange reports (names, group ranks, origin)
    CalcItems items;        // every row in table order, linked to foods (items.foods stays empty)
    std::shared_ptr<const CalcLines> lines; // the request's lines, linked to foods (lines->foods stays empty)
    QStringList sortedDays; // the days as readCalcLineRows gives them for a diary

    // The index of a column in foods (case-insensitive), -1 when not read.
    int columnIndex(const QString& column) const;
    // The rows and their foods with just these columns, in this order;
    // none when one was not read.
    std::optional<CalcItems> itemsWith(const QStringList& columns) const;
    // The request's lines, shared, and their foods with just these columns;
    // none when one was not read, or for another request.
    struct SharedLines {
        std::shared_ptr<const CalcLines> lines; // their own foods empty
        CalcFoods foods;
    };
    std::optional<SharedLines> linesWith(bool diary, qint64 code, const QStringList& columns) const;
};

// Reads w_CalcData on c once, with those of the columns the food master
// has. With inParts (c reads a main database by path), a long table is read
// in parts on connections of their own, the foods meanwhile on c.
// Throws db::DbError.
std::shared_ptr<const CalcReading> readCalcReading(db::Connection& c, bool diary, qint64 code,
                                                   const QStringList& columns, bool inParts);

// Where a result window's reports and ratio page read: one connection of
// base and one reading of the request's rows, with the properties' columns
// and the ratio page's (base itself when that reading fails).
ReportSource resultWindowSource(const ReportSource& base, const TCalcFlags& flags,
                                const std::vector<NutritionProperty>& properties);

} // namespace zz::calc
