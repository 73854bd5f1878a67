/*
 * Turns cell texts typed in the dish editor into an ingredient row's net and gross quantities,
 * checks the editor's input, and fills w_CalcData for a calculation. A quantity edit is first
 * tried on a copy of the row by AmountRefusal, which runs the same takeNet or takeGross and bounds
 * both weights through foreign::boxRefusal. Only when that check returns empty is the real row
 * changed, so a refused text never alters it. grossToNet is the reverse of
 * GrossWeightRecalc::netToGross and is shared with takeGross.
 */
#include "editing/DishEditLogic.h"

#include "core/Common.h"
#include "core/database/ForeignValues.h"
#include "core/database/GrossWeightRecalc.h"
#include "core/format/FormatFloat.h"
#include "documents/CalcDataFeed.h"
#include "platform/db/Database.h"

#include <optional>

namespace zz {

namespace {

// The cell as a number: empty is 0, anything else must convert.
bool cellValue(const QString& text, double& value)
{
    // Whitespace-only text counts as empty, so clearing a cell sets the quantity to 0 instead of
    // being refused.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0.0;
        return true;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

} // namespace

QString DishEditLogic::quantityText(double v)
{
    // Two decimals, the precision RoundOff(…, 2) keeps the quantities at.
    return FormatFloat(QStringLiteral("0.00"), v);
}

double DishEditLogic::grossToNet(double gross, double ref, double wca)
{
    // Example: gross 100 with refuse 10 gives 100 − 10 = 90; Wca 80 then gives 72, while Wca 0 or
    // less leaves 90.
    double n = RoundOff(gross - ref / 100.0 * gross, 2);
    if (wca > 0.0)
        n = wca / 100.0 * n;
    return RoundOff(n, 2);
}

namespace {

bool takeNet(RyDataRecord& row, const QString& cellText);
bool takeGross(RyDataRecord& row, const QString& cellText);

} // namespace

QString DishEditLogic::AmountRefusal(const RyDataRecord& row, const QString& cellText, bool gross)
{
    // The copy lets the bounds see the quantities the row would take without changing it. When the
    // text would not be taken (no number, or the same value), the result is empty and the caller's
    // own take also returns false.
    RyDataRecord taken = row;
    if (!(gross ? takeGross(taken, cellText) : takeNet(taken, cellText)))
        return {};
    // The box typed in first, then the one that follows from it.
    const QString net = foreign::boxRefusal(QStringLiteral("正味量"), foreign::kGrams, taken.Syoumi);
    const QString grossText = foreign::boxRefusal(QStringLiteral("準備量"), foreign::kGrams, taken.Junbi);
    if (gross)
        return grossText.isEmpty() ? net : grossText;
    return net.isEmpty() ? grossText : net;
}

QString DishEditLogic::FoodRefusal(const RyDataRecord& row, double ref, double wca)
{
    // At a refuse rate of 100 or more the gross weight is never recomputed, here or in takeNet and
    // SetFood, so there is nothing to refuse.
    if (ref >= 100.0)
        return {};
    const double gross = RoundOff(GrossWeightRecalc::netToGross(row.Syoumi, ref, wca, row.Junbi), 2);
    return foreign::boxRefusal(QStringLiteral("準備量"), foreign::kGrams, gross);
}

bool DishEditLogic::SyoumiChanged(RyDataRecord& row, const QString& cellText)
{
    // The real row is touched only after the check on the copy passes.
    return AmountRefusal(row, cellText, false).isEmpty() && takeNet(row, cellText);
}

bool DishEditLogic::JunbiChanged(RyDataRecord& row, const QString& cellText)
{
    return AmountRefusal(row, cellText, true).isEmpty() && takeGross(row, cellText);
}

namespace {

bool takeNet(RyDataRecord& row, const QString& cellText)
{
    double value = 0.0;
    // The unrounded value is compared, and an equal one reports no change.
    if (!cellValue(cellText, value) || value == row.Syoumi)
        return false;
    const double net = RoundOff(value, 2);
    // At 100 or more, Junbi keeps its old value and only Syoumi changes.
    if (row.Haiki < 100.0)
        row.Junbi = RoundOff(GrossWeightRecalc::netToGross(net, row.Haiki, row.Wca, row.Junbi), 2);
    row.Syoumi = net;
    return true;
}

bool takeGross(RyDataRecord& row, const QString& cellText)
{
    double value = 0.0;
    if (!cellValue(cellText, value) || value == row.Junbi)
        return false;
    const double gross = RoundOff(value, 2);
    // A refuse rate above 100 would give a negative net quantity.
    row.Syoumi = row.Haiki >= 100.0 ? 0.0 : DishEditLogic::grossToNet(gross, row.Haiki, row.Wca);
    row.Junbi = gross;
    return true;
}

} // namespace

int DishEditLogic::servingsOf(const QString& servings)
{
    bool ok = false;
    // Example: " 3 " gives 3, while "abc" or "2.5" gives 0.
    const int n = servings.trimmed().toInt(&ok);
    return ok ? n : 0;
}

DishInputProblem DishEditLogic::CheckInput(const QString& name, const QString& servings, int rowCount)
{
    // The first failure wins, in this order: name 16, empty servings 30, not a whole number 31,
    // zero or below 32, no rows 36.
    if (name.isEmpty())
        return {16, DishField::Name};
    if (servings.isEmpty())
        return {30, DishField::Servings};
    // A whole number only: "1." passes the numeric test but is no count of persons.
    bool whole = false;
    const int persons = servings.trimmed().toInt(&whole);
    if (!IsNumeric(servings) || !whole)
        return {31, DishField::Servings};
    // "0" and "00" alike: no dish is calculated per zero persons.
    if (persons <= 0)
        return {32, DishField::Servings};
    if (rowCount <= 0)
        return {36, DishField::Grid};
    return {};
}

bool DishEditLogic::WriteCalcData(db::Connection& c, const RyDataList& rows, int servings, const QDateTime& now,
                                  const LogWriter& log)
{
    std::optional<db::Transaction> tx;
    // Rollback only happens once the transaction exists; every failure after the servings check
    // logs its step's line.
    auto fail = [&](const char* line) {
        if (tx)
            tx->rollback();
        if (log)
            log(QString::fromUtf8(line));
        return false;
    };
    // A count of zero or less returns false without logging and leaves the table untouched.
    if (servings <= 0)
        return false;
    try {
        tx.emplace(c);
    } catch (const db::DbError&) {
        return fail(kDeleteFailed);
    }
    try {
        // Clearing runs inside the transaction, so a rollback after a later failure brings back
        // the rows that were there.
        CalcDataFeed::Clear(c);
    } catch (const db::DbError&) {
        return fail(kDeleteFailed);
    }
    // A missing table is found only after the clear and is logged as kOpenFailed.
    if (!c.tableExists(QStringLiteral("w_CalcData")))
        return fail(kOpenFailed);
    try {
        CalcDataFeed::AppendDish(c, rows, servings, now);
    } catch (const db::DbError&) {
        return fail(kWriteFailed);
    }
    try {
        tx->commit();
    } catch (const db::DbError&) {
        return fail(kWriteFailed);
    }
    return true;
}

} // namespace zz
