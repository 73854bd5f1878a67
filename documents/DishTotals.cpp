#include "documents/DishTotals.h"

#include "platform/db/SqlStepper.h"

#include <sqlite3.h>

#include <QSet>

#include <limits>
#include <utility>

namespace zz {

namespace {

using db::SqlStepper;

// SQLite turns the NaN of an operation into NULL and NULL stays NULL through
// every later one; TOTAL() skips NULL. A NaN here stands for that NULL: it
// stays NaN through every later operation and is skipped the same way.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

bool isPlainNumber(int type)
{
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

struct UnitKey {
    qint64 food = 0, unit = 0;
    bool operator==(const UnitKey& o) const { return food == o.food && unit == o.unit; }
};

struct UnitKeyHash {
    size_t operator()(const UnitKey& k) const
    {
        return std::hash<qint64>()(k.food) ^ (std::hash<qint64>()(k.unit) * 0x9e3779b97f4a7c15ULL);
    }
};

} // namespace

std::optional<DishTotals> DishTotals::Read(db::Connection& c, const QStringList& columns)
{
    QSet<QString> seen;
    for (const QString& name : columns) {
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            return std::nullopt;
        seen.insert(key);
    }
    const size_t n = size_t(columns.size());
    DishTotals out;
    out.m_columnCount = int(n);
    // Each column of a row is fetched once (one call under the connection's
    // mutex) and looked at through its value.
    using Cell = SqlStepper::Cell;
    try {
        // The foods' values, a NULL one as NaN. A value takes part as SQLite
        // reads it as a number (a text one the same way).
        std::unordered_map<qint64, size_t> foodRow;
        std::vector<double> foodValues;
        {
            QString sql = QStringLiteral("SELECT PecNo");
            for (const QString& col : columns)
                sql += QStringLiteral(", ") + db::quoteIdent(col);
            SqlStepper st(c, sql + QStringLiteral(" FROM zmst"));
            while (st.next()) {
                const Cell food = st.cell(0);
                if (food.type() != SQLITE_INTEGER || !foodRow.emplace(food.integer(), foodRow.size()).second)
                    return std::nullopt;
                for (int i = 1; i <= int(n); ++i) {
                    const Cell v = st.cell(i);
                    foodValues.push_back(v.isNull() ? kNull : v.real());
                }
            }
        }
        // The grams of one unit of a food; a row whose keys are NULL never joins.
        std::unordered_map<UnitKey, double, UnitKeyHash> unitWeight;
        {
            SqlStepper st(c, QStringLiteral("SELECT PecNo, tan_cd, jyuuryou FROM tan_m"));
            while (st.next()) {
                const Cell food = st.cell(0), unit = st.cell(1), weight = st.cell(2);
                if (food.isNull() || unit.isNull())
                    continue;
                if (food.type() != SQLITE_INTEGER || unit.type() != SQLITE_INTEGER)
                    return std::nullopt;
                // IFNULL(weight, 0)
                double grams = 0.0;
                if (!weight.isNull()) {
                    if (!isPlainNumber(weight.type()))
                        return std::nullopt;
                    grams = weight.real();
                }
                if (!unitWeight.emplace(UnitKey{food.integer(), unit.integer()}, grams).second)
                    return std::nullopt;
            }
        }
        // The dishes in the view's order, each with what its grams are divided by.
        std::vector<double> divisor;
        {
            SqlStepper st(c, QStringLiteral("SELECT Code, Ninzu FROM Ry_Lib ORDER BY rowid"));
            while (st.next()) {
                const Cell code = st.cell(0), servings = st.cell(1);
                if (code.type() != SQLITE_INTEGER || !out.m_rowOf.emplace(code.integer(), divisor.size()).second)
                    return std::nullopt;
                // CASE WHEN Ninzu > 0 THEN Ninzu ELSE 1 END: a text is greater
                // than any number, and a division by zero is NULL.
                double d = 1.0;
                if (servings.type() == SQLITE_INTEGER) {
                    if (servings.integer() > 0)
                        d = double(servings.integer());
                } else if (servings.type() == SQLITE_FLOAT) {
                    if (servings.real() > 0.0)
                        d = servings.real();
                } else if (!servings.isNull()) {
                    d = servings.real();
                    if (d == 0.0)
                        d = kNull;
                }
                divisor.push_back(d);
            }
        }
        // One block per dish, each handed to its dish as it is read.
        out.m_values.resize(divisor.size());
        for (std::vector<double>& sums : out.m_values)
            sums.assign(n, 0.0);
        // The ingredient rows of each dish in the order the view sums them:
        // its index on (Ry, sort_no), ties in row order.
        SqlStepper st(c, QStringLiteral("SELECT Ry, PecNo, Tanni, Syoumi FROM Ry_Lib_s ORDER BY Ry, sort_no, rowid"));
        qint64 lastDish = 0;
        size_t dishRow = 0;
        bool haveDish = false, dishKnown = false;
        while (st.next()) {
            const Cell dish = st.cell(0), food = st.cell(1), unit = st.cell(2), quantity = st.cell(3);
            // A row of no dish, or of no food of the master, adds nothing.
            if (dish.type() != SQLITE_INTEGER)
                continue;
            if (!haveDish || dish.integer() != lastDish) {
                lastDish = dish.integer();
                haveDish = true;
                const auto it = out.m_rowOf.find(lastDish);
                dishKnown = it != out.m_rowOf.end();
                dishRow = dishKnown ? it->second : 0;
            }
            if (!dishKnown)
                continue;
            if ((!quantity.isNull() && !isPlainNumber(quantity.type())) || (!unit.isNull() && unit.type() != SQLITE_INTEGER))
                return std::nullopt;
            if (food.type() != SQLITE_INTEGER || quantity.isNull())
                continue;
            const auto values = foodRow.find(food.integer());
            if (values == foodRow.end())
                continue;
            double grams = 0.0;
            if (!unit.isNull())
                if (const auto u = unitWeight.find(UnitKey{food.integer(), unit.integer()}); u != unitWeight.end())
                    grams = u->second;
            // In the view's order of operations, one rounding each.
            double perServing = quantity.real() * grams;
            perServing = perServing / divisor[dishRow];
            const double* __restrict value = foodValues.data() + values->second * n;
            double* __restrict sums = out.m_values[dishRow].data();
            // A NaN adds +0, which leaves every sum as it was (a sum that
            // starts at +0 is never -0); without a branch the loop runs two
            // columns at a time.
            for (size_t i = 0; i < n; ++i) {
                double t = perServing * value[i];
                t = t / 100.0;
                sums[i] += t == t ? t : 0.0;
            }
        }
    } catch (const db::DbError&) {
        return std::nullopt;
    }
    return out;
}

std::vector<double> DishTotals::Take(qint64 code)
{
    const size_t row = rowOf(code);
    return row == kNone ? std::vector<double>{} : std::exchange(m_values[row], {});
}

size_t DishTotals::rowOf(qint64 code) const
{
    const auto it = m_rowOf.find(code);
    if (it == m_rowOf.end() || m_values[it->second].size() != size_t(m_columnCount))
        return kNone; // no such dish, or taken
    return it->second;
}

} // namespace zz
