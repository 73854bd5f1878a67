/*
 * Builds one shared reading of a request's rows and hands out per-report views of it.
 * readCalcReading keeps the asked columns that the food master has and reads rows and lines in one
 * pass. It gets the foods during that pass, or afterwards for just the PecNos used, and links each
 * row and line to its food's index. itemsWith and linesWith then project the foods to one report's
 * columns, or give nothing so that report reads alone.
 */
#include "evaluation/CalcReading.h"

#include "evaluation/NutrientRatios.h"
#include "platform/db/Database.h"

#include <unordered_set>

namespace zz::calc {

namespace {

// The reading's foods cut to the wanted columns; none when one was not read.
std::optional<CalcFoods> foodsWith(const CalcReading& r, const QStringList& wanted)
{
    // The first column not read ends the cut with no result, so a report never gets a partial
    // column set.
    std::vector<int> at;
    at.reserve(size_t(wanted.size()));
    for (const QString& col : wanted) {
        at.push_back(r.columnIndex(col));
        if (at.back() < 0)
            return std::nullopt;
    }
    return r.foods.project(at);
}

} // namespace

int CalcReading::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<CalcItems> CalcReading::itemsWith(const QStringList& wanted) const
{
    std::optional<CalcFoods> cut = foodsWith(*this, wanted);
    if (!cut)
        return std::nullopt;
    std::optional<CalcItems> out(items);
    out->foods = std::move(*cut);
    return out;
}

std::optional<CalcReading::SharedLines> CalcReading::linesWith(bool forDiary, qint64 forCode,
                                                               const QStringList& wanted) const
{
    // A reading serves only the request it was made for: the same number as a diary and as a menu
    // are two different requests.
    if (forDiary != diary || forCode != code || !lines)
        return std::nullopt;
    std::optional<CalcFoods> cut = foodsWith(*this, wanted);
    if (!cut)
        return std::nullopt;
    return SharedLines{lines, std::move(*cut)};
}

std::shared_ptr<const CalcReading> readCalcReading(db::Connection& c, bool diary, qint64 code,
                                                   const QStringList& columns, bool inParts)
{
    auto r = std::make_shared<CalcReading>();
    r->diary = diary;
    r->code = code;
    // Only the columns the master has: a report asking for another one
    // reads alone and fails as it always did.
    const QStringList master = c.columnNames(QStringLiteral("zmst"));
    // Keeps each asked column once, compared without case, and only when zmst has it.
    for (const QString& col : columns)
        if (r->columnIndex(col) < 0 && master.contains(col, Qt::CaseInsensitive))
            r->columns << col;

    // A long read on several connections leaves c free for a while: every
    // food (a long period uses most) is read then.
    std::optional<CalcFoods> foods;
    std::exception_ptr foodsError;
    // An exception is stored here rather than thrown inside readCalcLineRows, and is rethrown once
    // the line read has returned.
    const auto meanwhile = [&](db::Connection& conn) {
        try {
            foods = readEveryCalcFood(conn, r->columns, true);
        } catch (...) {
            foodsError = std::current_exception();
        }
    };
    CalcLines lines = readCalcLineRows(c, diary, code, &r->sortedDays, inParts, meanwhile, &r->items);
    if (foodsError)
        std::rethrow_exception(foodsError);
    // When the callback left foods unset, only the PecNos that a keyed row or line uses are read.
    if (!foods) {
        std::unordered_set<qint64> used;
        for (const CalcItem& it : r->items.items)
            if (it.keyed)
                used.insert(it.pecNo);
        for (const CalcLine& l : lines.lines)
            if (l.keyed)
                used.insert(l.pecNo);
        foods = readCalcFoods(c, r->columns, true, &used);
    }
    r->foods = std::move(*foods);
    // Reset first; an unkeyed row, or one whose PecNo is not among the foods, gets -1 and counts
    // as missing.
    r->items.missingRows = 0;
    for (CalcItem& it : r->items.items) {
        it.food = it.keyed ? r->foods.indexOf(it.pecNo) : -1;
        if (it.food < 0)
            ++r->items.missingRows;
    }
    for (CalcLine& l : lines.lines)
        l.food = l.keyed ? r->foods.indexOf(l.pecNo) : -1;
    r->lines = std::make_shared<const CalcLines>(std::move(lines));
    return r;
}

ReportSource resultWindowSource(const ReportSource& base, const TCalcFlags& flags,
                                const std::vector<NutritionProperty>& properties)
{
    QStringList columns;
    for (const NutritionProperty& p : properties)
        columns << p.FieldName;
    // The ratio page's columns join the properties' columns, so one reading serves both.
    columns << nutrientRatioColumns();
    const bool diary = isDiaryKind(flags.FileType);
    return base.withOneReading(diary, diary ? flags.DCode : flags.KCode, columns);
}

} // namespace zz::calc
