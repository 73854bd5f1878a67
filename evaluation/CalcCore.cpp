#include "evaluation/CalcCore.h"

#include "evaluation/CalcDataReader.h"
#include "evaluation/SqlStepper.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <string_view>

namespace zz::calc {

namespace {

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The texts of one column: rows repeating a text share one QString, so a
// year of rows makes a string per distinct text, not per row.
class TextPool {
public:
    // The shared text and its index (first appearance order).
    std::pair<const QString*, int> get(std::string_view bytes)
    {
        if (m_last >= 0 && !m_null[size_t(m_last)] && bytes == m_keys[size_t(m_last)])
            return {&m_texts[size_t(m_last)], m_last};
        auto it = m_index.find(bytes);
        if (it == m_index.end()) {
            m_keys.emplace_back(bytes);
            m_texts.push_back(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            m_null.push_back(false);
            it = m_index.emplace(m_keys.back(), int(m_texts.size()) - 1).first;
        }
        m_last = it->second;
        return {&m_texts[size_t(m_last)], m_last};
    }
    // NULL: one entry of its own, read as an empty text.
    int getNull()
    {
        if (m_nullIndex < 0) {
            m_keys.emplace_back();
            m_texts.emplace_back();
            m_null.push_back(true);
            m_nullIndex = int(m_texts.size()) - 1;
        }
        m_last = m_nullIndex;
        return m_nullIndex;
    }
    const std::deque<QString>& texts() const { return m_texts; }
    const std::deque<std::string>& keys() const { return m_keys; }
    int nullIndex() const { return m_nullIndex; }

private:
    std::deque<std::string> m_keys; // stable addresses for the index's keys
    std::deque<QString> m_texts;
    std::vector<bool> m_null;
    std::unordered_map<std::string_view, int, ViewHash, std::equal_to<>> m_index;
    int m_last = -1;
    int m_nullIndex = -1;
};

QStringList toList(const std::deque<QString>& texts)
{
    QStringList out;
    out.reserve(qsizetype(texts.size()));
    for (const QString& t : texts)
        out << t;
    return out;
}

// The key a w_CalcData.PecNo value finds zmst.PecNo by, as the queries'
// join compares them (an integer key; NULL and text find nothing).
bool pecKey(const SqlStepper& st, int column, qint64& key)
{
    switch (st.type(column)) {
    case SQLITE_INTEGER: key = st.integer(column); return true;
    case SQLITE_FLOAT: {
        const double d = st.real(column);
        key = qint64(d);
        return double(key) == d;
    }
    default: return false;
    }
}

// The rank of each exchange group code by (jun, code), as the exchange
// queries number their unit columns.
QString rankJoin(const QString& table, const QString& code, const QString& alias)
{
    return QStringLiteral(" LEFT JOIN (SELECT t.%2, (SELECT count(*) FROM %1 t2 WHERE t2.jun < t.jun OR "
                          "(t2.jun = t.jun AND t2.%2 <= t.%2)) AS k FROM %1 t) %3 ON %3.%2 = z.%2")
        .arg(table, code, alias);
}

// The same ranks counted here: with unique integer codes and integer jun,
// a code's count of rows at or before it is its place in (jun, code) order.
// False (nothing decided) for any other table content.
bool readRanks(db::Connection& c, const QString& table, const QString& code, std::unordered_map<qint64, int>& rank)
{
    SqlStepper st(c, QStringLiteral("SELECT jun, %2 FROM %1").arg(table, code));
    std::vector<std::pair<qint64, qint64>> keys;
    while (st.next()) {
        if (st.type(0) != SQLITE_INTEGER || st.type(1) != SQLITE_INTEGER)
            return false;
        keys.emplace_back(st.integer(0), st.integer(1));
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        if (!rank.emplace(keys[i].second, int(i) + 1).second)
            return false; // a code twice
    return true;
}

// The rank of a food's group code, as the queries' join finds it.
int rankOf(const SqlStepper& st, int column, const std::unordered_map<qint64, int>& rank)
{
    qint64 key = 0;
    if (!pecKey(st, column, key))
        return 0;
    const auto it = rank.find(key);
    return it == rank.end() ? 0 : it->second;
}

// GROUP BY KDay ORDER BY KDay over a pool of the day texts: NULL first,
// then the texts byte by byte (BINARY).
std::vector<int> keyOrder(const TextPool& days)
{
    std::vector<int> order(days.keys().size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const bool na = a == days.nullIndex(), nb = b == days.nullIndex();
        if (na || nb)
            return na && !nb;
        return days.keys()[size_t(a)] < days.keys()[size_t(b)];
    });
    return order;
}

} // namespace

CalcFoods readCalcFoods(db::Connection& c, const QStringList& columns, bool forExchange,
                        const std::unordered_set<qint64>* only)
{
    CalcFoods f;
    f.columns = int(columns.size());
    std::unordered_map<qint64, int> touRank, zinRank;
    const bool ranksHere = forExchange && readRanks(c, QStringLiteral("tounyou_m"), QStringLiteral("tou_cd"), touRank)
        && readRanks(c, QStringLiteral("zin_m"), QStringLiteral("zin_cd"), zinRank);
    QString sql;
    if (!forExchange)
        sql = QStringLiteral("SELECT z.PecNo, IFNULL(z.syou_cd, 0), 0, 0, 0, NULL");
    else if (ranksHere)
        sql = QStringLiteral("SELECT z.PecNo, IFNULL(z.syou_cd, 0), z.tou_cd, z.zin_cd, "
                             "CASE WHEN z.D_S = 1 THEN 1 ELSE 0 END, IFNULL(z.Name, '')");
    else
        sql = QStringLiteral("SELECT z.PecNo, IFNULL(z.syou_cd, 0), IFNULL(gt.k, 0), IFNULL(gz.k, 0), "
                             "CASE WHEN z.D_S = 1 THEN 1 ELSE 0 END, IFNULL(z.Name, '')");
    for (const QString& col : columns)
        sql += QStringLiteral(", z.") + db::quoteIdent(col);
    sql += QStringLiteral(" FROM zmst z");
    if (forExchange && !ranksHere)
        sql += rankJoin(QStringLiteral("tounyou_m"), QStringLiteral("tou_cd"), QStringLiteral("gt"))
            + rankJoin(QStringLiteral("zin_m"), QStringLiteral("zin_cd"), QStringLiteral("gz"));
    // Given the keys, one pass over the master skipping the foods not used
    // (their columns are never decoded) beats a lookup per row.
    if (!only)
        sql += QStringLiteral(" WHERE z.PecNo IN (SELECT PecNo FROM w_CalcData)");
    SqlStepper st(c, sql);
    const int n = f.columns;
    while (st.next()) {
        const qint64 pec = st.integer(0);
        if ((only && only->count(pec) == 0) || f.m_index.count(pec) != 0)
            continue;
        f.m_index.emplace(pec, f.count());
        f.pecNo.push_back(pec);
        f.group.push_back(qint32(st.integer(1)));
        f.touUnit.push_back(ranksHere ? rankOf(st, 2, touRank) : qint32(st.integer(2)));
        f.zinUnit.push_back(ranksHere ? rankOf(st, 3, zinRank) : qint32(st.integer(3)));
        f.animal.push_back(quint8(st.integer(4)));
        f.name.push_back(forExchange ? st.text(5) : QString());
        for (int i = 0; i < n; ++i)
            f.values.push_back(st.real(6 + i)); // NULL reads as 0, as the queries' IFNULL
    }
    return f;
}

QStringList readSortedDays(db::Connection& c)
{
    TextPool days;
    {
        SqlStepper st(c, QStringLiteral("SELECT KDay FROM w_CalcData"));
        while (st.next()) {
            if (st.isNull(0))
                days.getNull();
            else if (st.type(0) == SQLITE_TEXT)
                days.get(st.bytes(0));
            else
                return readCalcDays(c); // a number or blob: SQLite's own order
        }
    }
    QStringList out;
    for (int i : keyOrder(days))
        out << days.texts()[size_t(i)];
    return out;
}

CalcItems readCalcRows(db::Connection& c)
{
    CalcItems out;
    SqlStepper st(c, QStringLiteral("SELECT KDay, IFNULL(Meal, 0), RCode, Syoumi, PecNo FROM w_CalcData ORDER BY rowid"));
    TextPool days;
    while (st.next()) {
        CalcItem it;
        it.day = st.isNull(0) ? days.getNull() : days.get(st.bytes(0)).second;
        it.meal = qint32(st.integer(1));
        it.dish = st.integer(2);
        it.grams = st.real(3);
        it.keyed = pecKey(st, 4, it.pecNo);
        out.items.push_back(it);
    }
    out.days = toList(days.texts());
    for (int i : keyOrder(days))
        out.sortedDays << out.days[i];
    return out;
}

void attachFoods(db::Connection& c, CalcItems& rows, const QStringList& columns)
{
    std::unordered_set<qint64> used;
    for (const CalcItem& it : rows.items)
        if (it.keyed)
            used.insert(it.pecNo);
    rows.foods = readCalcFoods(c, columns, false, &used);
    rows.missingRows = 0;
    for (CalcItem& it : rows.items) {
        it.food = it.keyed ? rows.foods.indexOf(it.pecNo) : -1;
        if (it.food < 0)
            ++rows.missingRows;
    }
}

CalcItems readCalcItems(db::Connection& c, const QStringList& columns)
{
    CalcItems out = readCalcRows(c);
    attachFoods(c, out, columns);
    return out;
}

std::map<int, Totals> sumRoundedByGroup(const CalcItems& rows, const std::vector<QString>& formats)
{
    const size_t n = formats.size();
    std::vector<Rounder> round;
    round.reserve(n);
    for (const QString& f : formats)
        round.emplace_back(f);
    const size_t have = size_t(qMin(rows.foods.columns, int(n)));

    // One slot per group code, found once per food rather than once per row.
    std::map<int, int> slotOf;
    std::vector<int> foodSlot(size_t(rows.foods.count()));
    for (int f = 0; f < rows.foods.count(); ++f)
        foodSlot[size_t(f)] = slotOf.emplace(rows.foods.group[size_t(f)], int(slotOf.size())).first->second;
    const int missingSlot = slotOf.emplace(kNoFoodGroup, int(slotOf.size())).first->second;

    const size_t slotCount = slotOf.size();
    std::vector<double> sums(slotCount * n, 0.0);
    std::vector<double> weight(slotCount, 0.0);
    std::vector<int> count(slotCount, 0);
    const std::vector<double> scales = Rounder::fastScales(round);
    std::vector<double> rounded(have);
    for (const CalcItem& it : rows.items) {
        const int s = it.food < 0 ? missingSlot : foodSlot[size_t(it.food)];
        weight[size_t(s)] += CalcTotals::roundWeight(it.grams);
        ++count[size_t(s)];
        if (it.food < 0)
            continue; // nutrients 0: adding the rounded zeros changes no sum
        double* acc = sums.data() + size_t(s) * n;
        // The query's arithmetic (grams x value / 100), in its order.
        Rounder::roundProducts(round, scales.data(), have, it.grams, rows.foods.row(it.food), 100.0, rounded.data());
        for (size_t i = 0; i < have; ++i)
            acc[i] += rounded[i];
    }

    std::map<int, Totals> out;
    for (const auto& [code, s] : slotOf) {
        if (count[size_t(s)] == 0)
            continue;
        Totals& t = out[code];
        t.weight = weight[size_t(s)];
        t.rows = count[size_t(s)];
        t.values.assign(sums.begin() + qsizetype(size_t(s) * n), sums.begin() + qsizetype(size_t(s + 1) * n));
    }
    return out;
}

namespace {

// The exchange queries' order, by SQLite itself: the general case.
const char* const kLinesOrderedBySql =
    "SELECT w.PecNo, w.Syoumi, w.DCode, IFNULL(w.DName, ''), w.KCode, IFNULL(w.KName, ''), w.KDay, "
    "IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), IFNULL(w.MealName, ''), w.RSort_no, w.RCode, "
    "IFNULL(w.RName, ''), w.ZSort_no, w.Z_Code, w.rowid "
    "FROM w_CalcData w LEFT JOIN Meal m ON m.Code = w.Meal WHERE w.%1 = ? "
    "ORDER BY w.DCode, w.KDay, IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid";
// The same rows in table order, sorted here when every key is a plain
// integer (and the day a text or NULL), which compare as SQLite compares them.
const char* const kLinesInTableOrder =
    "SELECT w.PecNo, w.Syoumi, w.DCode, IFNULL(w.DName, ''), w.KCode, IFNULL(w.KName, ''), w.KDay, "
    "0, w.Meal, IFNULL(w.MealName, ''), w.RSort_no, w.RCode, "
    "IFNULL(w.RName, ''), w.ZSort_no, w.Z_Code, w.rowid "
    "FROM w_CalcData w WHERE w.%1 = ? ORDER BY w.rowid";

bool readLines(db::Connection& c, const char* sql, bool diary, qint64 code, bool sortHere, CalcLines& out)
{
    std::unordered_map<qint64, qint32> mealSort;
    if (sortHere) {
        SqlStepper m(c, QStringLiteral("SELECT Code, IFNULL(Sort_No, 0) FROM Meal"));
        while (m.next()) {
            if (m.type(0) != SQLITE_INTEGER || m.type(1) != SQLITE_INTEGER)
                return false;
            mealSort.emplace(m.integer(0), qint32(m.integer(1)));
        }
    }
    SqlStepper st(c, QString::fromLatin1(sql).arg(diary ? QStringLiteral("DCode") : QStringLiteral("KCode")));
    st.bind(1, code);
    TextPool days, dNames, kNames, mealNames, rNames, zCodes;
    std::vector<qint64> rowids;
    out.lines.clear();
    while (st.next()) {
        if (sortHere) {
            // Keys the lines hold as 32-bit integers, so that they compare here as there.
            auto plain = [&](int k) {
                return st.type(k) == SQLITE_INTEGER && qint64(qint32(st.integer(k))) == st.integer(k);
            };
            if (!plain(2) || !plain(10) || !plain(11) || !plain(13) || (!st.isNull(8) && !plain(8))
                || (st.type(6) != SQLITE_TEXT && !st.isNull(6)))
                return false;
        }
        CalcLine l;
        l.keyed = pecKey(st, 0, l.pecNo);
        l.grams = st.real(1);
        l.weight = st.realAsRead(1);
        l.dcode = qint32(st.integerAsRead(2));
        l.dName = *dNames.get(st.bytes(3)).first;
        l.kcode = qint32(st.integerAsRead(4));
        l.kName = *kNames.get(st.bytes(5)).first;
        l.day = st.isNull(6) ? days.getNull() : days.get(st.bytes(6)).second;
        l.meal = qint32(st.integerAsRead(8));
        if (sortHere) {
            const auto it = st.isNull(8) ? mealSort.end() : mealSort.find(st.integer(8));
            l.sortNo = it == mealSort.end() ? 0 : it->second;
        } else {
            l.sortNo = qint32(st.integerAsRead(7));
        }
        l.mealName = *mealNames.get(st.bytes(9)).first;
        l.rsortNo = qint32(st.integerAsRead(10));
        l.rcode = qint32(st.integerAsRead(11));
        l.rName = *rNames.get(st.bytes(12)).first;
        l.zsortNo = qint32(st.integerAsRead(13));
        l.zCode = *zCodes.get(st.bytes(14)).first;
        rowids.push_back(st.integer(15));
        out.lines.push_back(std::move(l));
    }
    out.days = toList(days.texts());
    if (!sortHere)
        return true;
    // KDay: NULL first, then the texts byte by byte (BINARY).
    std::vector<int> dayRank(days.keys().size());
    {
        const std::vector<int> order = keyOrder(days);
        for (size_t r = 0; r < order.size(); ++r)
            dayRank[size_t(order[r])] = int(r);
    }
    // A NULL meal reads and sorts as 0 (the query's IFNULL); rowid breaks ties.
    std::vector<size_t> order(out.lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const CalcLine& x = out.lines[a];
        const CalcLine& y = out.lines[b];
        return std::make_tuple(x.dcode, dayRank[size_t(x.day)], x.sortNo, x.meal, x.rsortNo, x.rcode, x.zsortNo, rowids[a])
            < std::make_tuple(y.dcode, dayRank[size_t(y.day)], y.sortNo, y.meal, y.rsortNo, y.rcode, y.zsortNo, rowids[b]);
    });
    std::vector<CalcLine> sorted;
    sorted.reserve(out.lines.size());
    for (size_t i : order)
        sorted.push_back(std::move(out.lines[i]));
    out.lines = std::move(sorted);
    return true;
}

} // namespace

CalcLines readCalcLines(db::Connection& c, bool diary, qint64 code, const QStringList& columns)
{
    CalcLines out;
    if (!readLines(c, kLinesInTableOrder, diary, code, true, out))
        readLines(c, kLinesOrderedBySql, diary, code, false, out);
    std::unordered_set<qint64> used;
    for (const CalcLine& l : out.lines)
        if (l.keyed)
            used.insert(l.pecNo);
    out.foods = readCalcFoods(c, columns, true, &used);
    for (CalcLine& l : out.lines)
        l.food = l.keyed ? out.foods.indexOf(l.pecNo) : -1;
    return out;
}

} // namespace zz::calc
