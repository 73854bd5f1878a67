#pragma once
// The calculation core the reports over w_CalcData share. A request's rows
// are read once into plain structs (food index, grams, day, meal, dish), the
// composition of each food they use once into a contiguous food x column
// array, and the reports total them in tight loops with their own rounding.
// The figures are those of the saved queries over the same rows (w_CalcData
// joined to zmst, amount = grams x value per 100 g / 100, NULL as 0), in the
// same arithmetic order, so the results are the same to the bit; a test pins
// that against the queries.
//
// Reads throw zz::db::DbError; the report classes log them.

#include "evaluation/CalcRounding.h"
#include "evaluation/CalcTotals.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zz::db { class Connection; }

namespace zz::calc {

// The foods of the master that a request's rows use, with the composition
// columns asked for (per 100 g, NULL read as 0).
struct CalcFoods {
    int columns = 0;
    std::vector<double> values; // food-major: values[food * columns + column]
    std::vector<qint64> pecNo;
    std::vector<qint32> group;  // syou_cd
    // Read for the exchange reports only (0 and empty otherwise):
    std::vector<qint32> touUnit; // diabetes unit column 1..n (rank of tou_cd in tounyou_m), 0: none
    std::vector<qint32> zinUnit; // kidney unit column 1..n (rank of zin_cd in zin_m), 0: none
    std::vector<quint8> animal;  // D_S = 1
    std::vector<QString> name;
    std::vector<qint8> groupKind; // syou_cd as stored: 1 an integer, 0 NULL, -1 another type (exchange reads)

    int count() const { return int(pecNo.size()); }
    const double* row(int food) const { return values.data() + size_t(food) * size_t(columns); }
    // The index of a food, -1 when the master does not hold it.
    int indexOf(qint64 pec) const
    {
        const auto it = m_index.find(pec);
        return it == m_index.end() ? -1 : it->second;
    }
    // The same foods in the same order with only the given columns (indices
    // into these), so that rows linked to these foods stay linked.
    CalcFoods project(const std::vector<int>& columnIndices) const;

private:
    friend CalcFoods readFoods(db::Connection&, const QStringList&, bool, const std::unordered_set<qint64>*, bool,
                               const QString&);
    std::unordered_map<qint64, int> m_index;
};

// The foods w_CalcData refers to (or those of `only`), with the given zmst
// columns and, for the exchange reports, names, exchange group ranks and origin.
CalcFoods readCalcFoods(db::Connection& c, const QStringList& columns, bool forExchange = false,
                        const std::unordered_set<qint64>* only = nullptr);
// Every food of the master the same way: for a long calculation, whose rows
// use most of them, read before (or while) the rows are.
CalcFoods readEveryCalcFood(db::Connection& c, const QStringList& columns, bool forExchange = false);
// For a long calculation on a main database read by path: every food of the
// master with the columns, read on a thread of its own on a read-only
// connection of the file that holds the master while c reads the rows. No
// future (valid() false) for a short one, whose foods are read after its rows.
std::future<CalcFoods> readEveryCalcFoodAside(db::Connection& c, const QStringList& columns);

// One w_CalcData row.
// A long period holds hundreds of thousands: the small fields first, so that
// none is padded.
struct CalcItem {
    qint32 food = -1;  // index in CalcFoods; -1: missing from the master (or not attached yet)
    qint32 day = 0;    // index in CalcItems::days
    qint32 meal = 0;
    bool keyed = false;
    qint64 dish = 0;   // RCode
    double grams = 0;  // Syoumi: net grams per person
    qint64 pecNo = 0;  // the food's key, when keyed
};
static_assert(sizeof(CalcItem) <= 40, "a row of a long period kept small");

struct CalcItems {
    CalcFoods foods;
    std::vector<CalcItem> items; // table order
    QStringList days;            // the KDay texts, in order of first appearance
    QStringList sortedDays;      // the same as GROUP BY KDay ORDER BY KDay gives them (NULL first, as "")
    int missingRows = 0;         // rows whose food the master does not hold
};

// The distinct KDay values of w_CalcData as GROUP BY KDay ORDER BY KDay
// gives them (readCalcDays), from one pass over the table.
QStringList readSortedDays(db::Connection& c);

// All rows of w_CalcData in table order (w_CalcData alone: no food yet).
CalcItems readCalcRows(db::Connection& c);
// Reads the composition of the foods the rows use and links each row to its food.
void attachFoods(db::Connection& c, CalcItems& rows, const QStringList& columns);
// Links each row to its food among foods read already (a superset of the rows' foods).
void linkFoods(CalcItems& rows, CalcFoods foods);
// Both.
CalcItems readCalcItems(db::Connection& c, const QStringList& columns);

// The totals of the food-group report: per minor group (kNoFoodGroup for
// foods missing from the master), the sums of the rows each rounded to its
// display format (weight "0.00"), added in table order. The same numbers as
// CalcTotals::byGroup over readCalcNutrition.
std::map<int, Totals> sumRoundedByGroup(const CalcItems& rows, const std::vector<QString>& formats);

// One row of an exchange listing: the row's keys as the exchange queries
// give them (numbers as a row set reads them), in their order (day, meal
// sort, meal, dish sort, dish, ingredient sort, table order). Plain values
// only: the texts are indices into the listing's tables, so that a year of
// lines is read, sorted and copied as one block.
struct CalcLine {
    qint32 food = -1;
    qint32 dcode = 0;
    double grams = 0;  // as the queries compute with it
    double weight = 0; // as a row set shows it (differs only for a text)
    qint32 kcode = 0;
    qint32 sortNo = 0; // the meal's Sort_No, 0 without one
    qint32 meal = 0;
    qint32 rsortNo = 0;
    qint32 rcode = 0;
    qint32 zsortNo = 0;
    qint32 day = 0; // index in CalcLines::days
    // Indices in CalcLines::dNames, kNames, mealNames, rNames, zCodes.
    qint32 dName = 0, kName = 0, mealName = 0, rName = 0, zCode = 0;
    bool keyed = false;
    qint64 pecNo = 0; // the food's key, when keyed
};

struct CalcLines {
    CalcFoods foods; // read for the exchange reports
    std::vector<CalcLine> lines;
    QStringList days; // the KDay texts, in order of first appearance
    // The distinct texts of each text column (NULL as empty), in order of first appearance.
    QStringList dNames, kNames, mealNames, rNames, zCodes;
};

// The rows of one diary (DCode) or menu (KCode), no food yet; with
// sortedDays, also the distinct KDay values of the whole table as
// readSortedDays gives them, from the same pass where the table allows.
// With inParts (c reads a main database by path, so that another
// connection sees the same rows), a long table is read in parts at once,
// the others on read-only connections of their own on the file that holds
// the table; `meanwhile` then runs on c while they are still being read
// (only then: a caller that needs its work done checks whether it ran).
// With everyRow, also every row of the table as readCalcRows gives it (the
// days of all rows then come in both), from the same pass where it can.
CalcLines readCalcLineRows(db::Connection& c, bool diary, qint64 code, QStringList* sortedDays = nullptr,
                           bool inParts = false, const std::function<void(db::Connection&)>& meanwhile = {},
                           CalcItems* everyRow = nullptr);
// Reads the foods the lines use (names, exchange group ranks, origin and the
// columns) and links each line to its food.
void attachLineFoods(db::Connection& c, CalcLines& rows, const QStringList& columns);
// Links each line to its food among foods read already (a superset of the lines' foods).
void linkLineFoods(CalcLines& rows, CalcFoods foods);

} // namespace zz::calc
