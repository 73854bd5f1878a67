#include "evaluation/CalcCore.h"

#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcThreads.h"
#include "platform/db/Database.h"
#include "platform/db/SqlStepper.h"

#include <algorithm>
#include <deque>
#include <future>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>

namespace zz::calc {

using db::SqlStepper;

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
        if (!bytes.data())
            bytes = std::string_view("", 0); // a NULL text reads as the empty one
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
    // The index here of entry i of another pool (the same text, or NULL).
    int take(const TextPool& other, int i)
    {
        return i == other.m_nullIndex ? getNull() : get(other.m_keys[size_t(i)]).second;
    }
    int size() const { return int(m_texts.size()); }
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
bool pecKey(const SqlStepper::Cell& v, qint64& key)
{
    switch (v.type()) {
    case SQLITE_INTEGER: key = v.integer(); return true;
    case SQLITE_FLOAT: {
        const double d = v.real();
        key = qint64(d);
        return double(key) == d;
    }
    default: return false;
    }
}

bool pecKey(const SqlStepper& st, int column, qint64& key)
{
    return pecKey(st.cell(column), key);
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

// The file that holds a table the main connection c reads (its link's
// file, or c's own) and the table's name there.
struct TableFile {
    QString file;
    QString table;
};

TableFile tableFile(db::Connection& c, const QString& name)
{
    for (const db::LinkInfo& l : c.links())
        if (l.linkName.compare(name, Qt::CaseInsensitive) == 0)
            return {c.linkFilePath(l), l.remoteTable};
    return {c.path(), name};
}

// A read-only connection on a file alone, without links: quick to open,
// for a read on a thread of its own.
std::shared_ptr<db::Connection> openFileAlone(const QString& file)
{
    db::ConnectionOptions o;
    o.path = file;
    o.readOnly = true;
    o.applyLinksAndQueries = false;
    o.sqliteMutex = false; // read under the connection's lock only
    return db::ConnectionFactory::open(o);
}

// The number of rowids from the first row of w_CalcData to its last (each
// end by the table's order: min() and max() would scan a linked table's view).
quint64 calcDataSpan(db::Connection& c, qint64& first, qint64& last)
{
    first = 0;
    last = -1;
    SqlStepper lo(c, QStringLiteral("SELECT rowid FROM w_CalcData ORDER BY rowid LIMIT 1"));
    SqlStepper hi(c, QStringLiteral("SELECT rowid FROM w_CalcData ORDER BY rowid DESC LIMIT 1"));
    if (lo.next() && hi.next()) {
        first = lo.integer(0);
        last = hi.integer(0);
    }
    return last >= first ? quint64(last - first) + 1 : 0;
}

} // namespace

CalcFoods readFoods(db::Connection& c, const QStringList& columns, bool forExchange,
                    const std::unordered_set<qint64>* only, bool every, const QString& master)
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
        sql = QStringLiteral("SELECT z.PecNo, z.syou_cd, z.tou_cd, z.zin_cd, "
                             "CASE WHEN z.D_S = 1 THEN 1 ELSE 0 END, IFNULL(z.Name, '')");
    else
        sql = QStringLiteral("SELECT z.PecNo, z.syou_cd, IFNULL(gt.k, 0), IFNULL(gz.k, 0), "
                             "CASE WHEN z.D_S = 1 THEN 1 ELSE 0 END, IFNULL(z.Name, '')");
    for (const QString& col : columns)
        sql += QStringLiteral(", z.") + db::quoteIdent(col);
    sql += QStringLiteral(" FROM %1 z").arg(db::quoteIdent(master));
    if (forExchange && !ranksHere)
        sql += rankJoin(QStringLiteral("tounyou_m"), QStringLiteral("tou_cd"), QStringLiteral("gt"))
            + rankJoin(QStringLiteral("zin_m"), QStringLiteral("zin_cd"), QStringLiteral("gz"));
    // Given the keys, one pass over the master skipping the foods not used
    // (their columns are never decoded) beats a lookup per row.
    if (!only && !every)
        sql += QStringLiteral(" WHERE z.PecNo IN (SELECT PecNo FROM w_CalcData)");
    SqlStepper st(c, sql);
    const int n = f.columns;
    if (only)
        f.values.reserve(only->size() * size_t(n));
    while (st.next()) {
        const qint64 pec = st.integer(0);
        if ((only && only->count(pec) == 0) || f.m_index.count(pec) != 0)
            continue;
        f.m_index.emplace(pec, f.count());
        f.pecNo.push_back(pec);
        f.group.push_back(qint32(st.integer(1))); // NULL reads as 0
        if (forExchange)
            f.groupKind.push_back(st.type(1) == SQLITE_INTEGER ? 1 : st.type(1) == SQLITE_NULL ? 0 : -1);
        f.touUnit.push_back(ranksHere ? rankOf(st, 2, touRank) : qint32(st.integer(2)));
        f.zinUnit.push_back(ranksHere ? rankOf(st, 3, zinRank) : qint32(st.integer(3)));
        f.animal.push_back(quint8(st.integer(4)));
        f.name.push_back(forExchange ? st.text(5) : QString());
        for (int i = 0; i < n; ++i)
            f.values.push_back(st.real(6 + i)); // NULL reads as 0, as the queries' IFNULL
    }
    return f;
}

CalcFoods CalcFoods::project(const std::vector<int>& columnIndices) const
{
    CalcFoods f;
    f.columns = int(columnIndices.size());
    f.pecNo = pecNo;
    f.group = group;
    f.touUnit = touUnit;
    f.zinUnit = zinUnit;
    f.animal = animal;
    f.name = name;
    f.groupKind = groupKind;
    f.m_index = m_index;
    f.values.resize(size_t(count()) * columnIndices.size());
    double* to = f.values.data();
    for (int food = 0; food < count(); ++food) {
        const double* from = row(food);
        for (const int i : columnIndices)
            *to++ = from[i];
    }
    return f;
}

CalcFoods readCalcFoods(db::Connection& c, const QStringList& columns, bool forExchange,
                        const std::unordered_set<qint64>* only)
{
    return readFoods(c, columns, forExchange, only, false, QStringLiteral("zmst"));
}

CalcFoods readEveryCalcFood(db::Connection& c, const QStringList& columns, bool forExchange)
{
    return readFoods(c, columns, forExchange, nullptr, true, QStringLiteral("zmst"));
}

std::future<CalcFoods> readEveryCalcFoodAside(db::Connection& c, const QStringList& columns)
{
    qint64 first = 0, last = 0;
    if (calcParts(size_t(calcDataSpan(c, first, last)), 8000) <= 1)
        return {};
    const TableFile master = tableFile(c, QStringLiteral("zmst"));
    try {
        return std::async(std::launch::async, [master, columns] {
            const std::shared_ptr<db::Connection> own = openFileAlone(master.file);
            return readFoods(*own, columns, false, nullptr, true, master.table);
        });
    } catch (const std::system_error&) {
        return {}; // no thread: read after the rows
    }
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
        const SqlStepper::Cell day = st.cell(0);
        it.day = day.isNull() ? days.getNull() : days.get(day.bytes()).second;
        it.meal = qint32(st.cell(1).integer());
        it.dish = st.cell(2).integer();
        it.grams = st.cell(3).real();
        it.keyed = pecKey(st.cell(4), it.pecNo);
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
    linkFoods(rows, readCalcFoods(c, columns, false, &used));
}

void linkFoods(CalcItems& rows, CalcFoods foods)
{
    rows.foods = std::move(foods);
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
    for (const CalcItem& it : rows.items) {
        const int s = it.food < 0 ? missingSlot : foodSlot[size_t(it.food)];
        weight[size_t(s)] += CalcTotals::roundWeight(it.grams);
        ++count[size_t(s)];
    }
    // Each nutrient column is summed over the rows in table order on its own,
    // so a long calculation splits its columns over threads.
    const std::vector<double> scales = Rounder::fastScales(round);
    const int parts = calcParts(rows.items.size() * have, 300000);
    runInParts(have, parts, [&](size_t first, size_t end) {
        const size_t width = end - first;
        std::vector<double> rounded(width);
        std::vector<double> part(slotCount * width, 0.0); // this part's own lines: no sharing while adding
        for (const CalcItem& it : rows.items) {
            if (it.food < 0)
                continue; // nutrients 0: adding the rounded zeros changes no sum
            double* acc = part.data() + size_t(foodSlot[size_t(it.food)]) * width;
            // The query's arithmetic (grams x value / 100), in its order.
            Rounder::roundProducts(round.data() + first, scales.data() + first, width, it.grams,
                                   rows.foods.row(it.food) + first, 100.0, rounded.data());
            for (size_t i = 0; i < width; ++i)
                acc[i] += rounded[i];
        }
        for (size_t s = 0; s < slotCount; ++s)
            std::copy_n(part.data() + s * width, width, sums.data() + s * n + first);
    });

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
    "IFNULL(w.RName, ''), w.ZSort_no, w.Z_Code "
    "FROM w_CalcData w LEFT JOIN Meal m ON m.Code = w.Meal WHERE w.%1 = ? "
    "ORDER BY w.DCode, w.KDay, IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid";
// The whole table in its order, the request's rows picked and sorted here
// when every key is a plain integer (and every day a text or NULL), which
// compare as SQLite compares them; the days of all rows come with it. A NULL
// text reads as the empty one, as the IFNULL above gives it.
const char* const kLinesInTableOrder =
    "SELECT w.PecNo, w.Syoumi, w.DCode, w.DName, w.KCode, w.KName, w.KDay, "
    "0, w.Meal, w.MealName, w.RSort_no, w.RCode, w.RName, w.ZSort_no, w.Z_Code "
    "FROM %1 w WHERE w.rowid BETWEEN ? AND ? ORDER BY w.rowid";

// A line's sort keys packed into unsigned words that compare as the keys
// do, in the query's order: two 32-bit keys a word, the table order last.
struct LineKey {
    quint64 k[4];
    bool operator<(const LineKey& o) const
    {
        return k[0] != o.k[0] ? k[0] < o.k[0] : k[1] != o.k[1] ? k[1] < o.k[1] : k[2] != o.k[2] ? k[2] < o.k[2] : k[3] < o.k[3];
    }
};

inline quint64 packKeys(qint32 hi, qint32 lo)
{
    return (quint64(quint32(hi) ^ 0x80000000u) << 32) | quint64(quint32(lo) ^ 0x80000000u);
}

// Sorts the keys: first into their days (request and day, the first word)
// keeping their order, then each day on its own, which is short.
void sortLineKeys(std::vector<LineKey>& keys)
{
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    std::vector<quint64> heads;
    for (size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || keys[i].k[0] != keys[i - 1].k[0])
            heads.push_back(keys[i].k[0]);
    std::sort(heads.begin(), heads.end());
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    std::vector<size_t> start(heads.size() + 1, 0);
    std::vector<quint32> bucket(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        bucket[i] = quint32(std::lower_bound(heads.begin(), heads.end(), keys[i].k[0]) - heads.begin());
        ++start[bucket[i] + 1];
    }
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<LineKey> grouped(keys.size());
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < keys.size(); ++i)
        grouped[next[bucket[i]]++] = keys[i];
    for (size_t b = 0; b + 1 < start.size(); ++b)
        std::sort(grouped.begin() + qsizetype(start[b]), grouped.begin() + qsizetype(start[b + 1]));
    keys = std::move(grouped);
}

// The columns of one row of either query into a line, the texts pooled.
class LineDecoder {
public:
    using Cell = SqlStepper::Cell;

    // The day alone (a row of another request, whose day still counts).
    int day(const Cell& kday) { return kday.isNull() ? m_days.getNull() : m_days.get(kday.bytes()).second; }

    CalcLine decode(const SqlStepper& st, const Cell& dcode, const Cell& kday, const Cell& meal, qint32 sortNo)
    {
        CalcLine l;
        l.keyed = pecKey(st, 0, l.pecNo);
        const Cell grams = st.cell(1);
        l.grams = grams.real();
        l.weight = grams.realAsRead();
        l.dcode = qint32(dcode.integerAsRead());
        l.dName = m_dNames.get(st.cell(3).bytes()).second;
        l.kcode = qint32(st.cell(4).integerAsRead());
        l.kName = m_kNames.get(st.cell(5).bytes()).second;
        l.day = day(kday);
        l.meal = qint32(meal.integerAsRead());
        l.sortNo = sortNo;
        l.mealName = m_mealNames.get(st.cell(9).bytes()).second;
        l.rsortNo = qint32(st.cell(10).integerAsRead());
        l.rcode = qint32(st.cell(11).integerAsRead());
        l.rName = m_rNames.get(st.cell(12).bytes()).second;
        l.zsortNo = qint32(st.cell(13).integerAsRead());
        l.zCode = m_zCodes.get(st.cell(14).bytes()).second;
        return l;
    }

    // Where each text of another decoder's pools is in these.
    struct TextMaps {
        std::vector<qint32> day, dName, kName, mealName, rName, zCode;
        void apply(CalcLine& l) const
        {
            l.day = day[size_t(l.day)];
            l.dName = dName[size_t(l.dName)];
            l.kName = kName[size_t(l.kName)];
            l.mealName = mealName[size_t(l.mealName)];
            l.rName = rName[size_t(l.rName)];
            l.zCode = zCode[size_t(l.zCode)];
        }
    };
    // Takes over the texts of a decoder that read later rows: first
    // appearances stay in table order.
    TextMaps merge(const LineDecoder& part)
    {
        auto map = [](TextPool& to, const TextPool& from) {
            std::vector<qint32> m(size_t(from.size()));
            for (int i = 0; i < from.size(); ++i)
                m[size_t(i)] = to.take(from, i);
            return m;
        };
        return {map(m_days, part.m_days),         map(m_dNames, part.m_dNames), map(m_kNames, part.m_kNames),
                map(m_mealNames, part.m_mealNames), map(m_rNames, part.m_rNames), map(m_zCodes, part.m_zCodes)};
    }

    void texts(CalcLines& out) const
    {
        out.days = toList(m_days.texts());
        out.dNames = toList(m_dNames.texts());
        out.kNames = toList(m_kNames.texts());
        out.mealNames = toList(m_mealNames.texts());
        out.rNames = toList(m_rNames.texts());
        out.zCodes = toList(m_zCodes.texts());
    }
    const TextPool& days() const { return m_days; }

private:
    TextPool m_days, m_dNames, m_kNames, m_mealNames, m_rNames, m_zCodes;
};

void readLinesOrderedBySql(db::Connection& c, bool diary, qint64 code, CalcLines& out)
{
    SqlStepper st(c, QString::fromLatin1(kLinesOrderedBySql).arg(diary ? QStringLiteral("DCode") : QStringLiteral("KCode")));
    st.bind(1, code);
    LineDecoder dec;
    out.lines.clear();
    while (st.next())
        out.lines.push_back(dec.decode(st, st.cell(2), st.cell(6), st.cell(8), qint32(st.cell(7).integerAsRead())));
    dec.texts(out);
}

constexpr size_t kLineChunk = 4096;

// The rows of a rowid range in table order, as one thread reads them.
struct LinePart {
    qint64 first = 0, last = 0; // rowids
    LineDecoder dec;
    std::vector<std::vector<CalcLine>> chunks; // blocks: a year's rows are never moved while read
    bool plain = true;                         // false: a key the fast path cannot compare
    bool read = false;
    std::vector<LineKey> keys;                 // the part's lines in the query's order
    std::vector<CalcItem> items;               // every row of the range, when asked for

    size_t count() const { return chunks.empty() ? 0 : (chunks.size() - 1) * kLineChunk + chunks.back().size(); }
    CalcLine& line(size_t i) { return chunks[i / kLineChunk][i % kLineChunk]; }
};

// The index a key was made for (the table order in its last word).
inline size_t keyIndex(const LineKey& key)
{
    return size_t(quint32(key.k[3]) ^ 0x80000000u);
}

// The rank of each day of a pool in KDay order: NULL first, then the texts
// byte by byte (BINARY).
std::vector<int> dayRanks(const TextPool& days)
{
    const std::vector<int> order = keyOrder(days);
    std::vector<int> rank(order.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[size_t(order[r])] = int(r);
    return rank;
}

// Sorts a part's lines by the query's keys, with the ranks of its own days:
// they order those days as the ranks among all days do. A NULL meal reads and
// sorts as 0 (the query's IFNULL); the table order breaks ties.
void sortPart(LinePart& p)
{
    const std::vector<int> rank = dayRanks(p.dec.days());
    p.keys.resize(p.count());
    for (size_t i = 0; i < p.keys.size(); ++i) {
        const CalcLine& x = p.line(i);
        p.keys[i] = {{packKeys(x.dcode, rank[size_t(x.day)]), packKeys(x.sortNo, x.meal), packKeys(x.rsortNo, x.rcode),
                      packKeys(x.zsortNo, qint32(i))}};
    }
    sortLineKeys(p.keys);
}

void readLinePart(db::Connection& c, const QString& table, bool diary, qint64 code, bool allDays, bool everyRow,
                  const std::unordered_map<qint64, qint32>& mealSort, LinePart& part)
{
    SqlStepper st(c, QString::fromLatin1(kLinesInTableOrder).arg(db::quoteIdent(table)));
    st.bind(1, part.first);
    st.bind(2, part.last);
    const int codeColumn = diary ? 2 : 4;
    using Cell = SqlStepper::Cell;
    // Keys the lines hold as 32-bit integers, so that they compare here as there.
    auto plain = [](const Cell& v) { return v.type() == SQLITE_INTEGER && qint64(qint32(v.integer())) == v.integer(); };
    part.read = true;
    // A row as readCalcRows reads it (a NULL meal as 0), on the part's days.
    const auto addItem = [&](int day) {
        CalcItem it;
        it.day = day;
        it.meal = qint32(st.cell(8).integer());
        it.dish = st.cell(11).integer();
        it.grams = st.cell(1).real();
        it.keyed = pecKey(st.cell(0), it.pecNo);
        part.items.push_back(it);
    };
    while (st.next()) {
        const Cell kday = st.cell(6);
        // The request's rows as "w.DCode = ?" (or KCode) finds them.
        const Cell key = st.cell(codeColumn);
        if ((kday.type() != SQLITE_TEXT && !kday.isNull()) || key.type() != SQLITE_INTEGER) {
            part.plain = false;
            return;
        }
        if (key.integer() != code) {
            if (allDays) {
                const int day = part.dec.day(kday);
                if (everyRow)
                    addItem(day);
            }
            continue;
        }
        const Cell dcode = st.cell(2), meal = st.cell(8);
        if (!plain(dcode) || !plain(st.cell(10)) || !plain(st.cell(11)) || !plain(st.cell(13))
            || (!meal.isNull() && !plain(meal))) {
            part.plain = false;
            return;
        }
        const auto it = meal.isNull() ? mealSort.end() : mealSort.find(meal.integer());
        if (part.chunks.empty() || part.chunks.back().size() == kLineChunk) {
            part.chunks.emplace_back();
            part.chunks.back().reserve(kLineChunk);
        }
        part.chunks.back().push_back(part.dec.decode(st, dcode, kday, meal, it == mealSort.end() ? 0 : it->second));
        if (everyRow)
            addItem(part.chunks.back().back().day);
    }
}

bool readLinesInTableOrder(db::Connection& c, bool diary, qint64 code, QStringList* sortedDays, bool inParts,
                           const std::function<void(db::Connection&)>& meanwhile, CalcLines& out, CalcItems* everyRow)
{
    std::unordered_map<qint64, qint32> mealSort;
    {
        SqlStepper m(c, QStringLiteral("SELECT Code, IFNULL(Sort_No, 0) FROM Meal"));
        while (m.next()) {
            if (m.type(0) != SQLITE_INTEGER || m.type(1) != SQLITE_INTEGER)
                return false;
            mealSort.emplace(m.integer(0), qint32(m.integer(1)));
        }
    }
    // A long table is read in rowid ranges of equal length, each but the
    // first on a connection of its own on the file that holds the table.
    qint64 first = 0, last = 0;
    const quint64 span = inParts ? calcDataSpan(c, first, last) : 0;
    const int count = inParts ? calcParts(size_t(span), 6000) : 1;
    const TableFile calcData = count > 1 ? tableFile(c, QStringLiteral("w_CalcData")) : TableFile();
    std::vector<LinePart> parts(static_cast<size_t>(count));
    auto start = [&](int k) { return qint64(quint64(first) + span * quint64(k) / quint64(count)); };
    const QString table = QStringLiteral("w_CalcData");
    const bool allDays = sortedDays != nullptr || everyRow != nullptr;
    const bool items = everyRow != nullptr;
    for (int k = 0; k < count; ++k) {
        parts[size_t(k)].first = k == 0 ? std::numeric_limits<qint64>::min() : start(k);
        parts[size_t(k)].last = k + 1 == count ? std::numeric_limits<qint64>::max() : start(k + 1) - 1;
        // A range's rows, without the growth's spare room (what a gap in the rowids leaves is never touched).
        if (items && count > 1)
            parts[size_t(k)].items.reserve(size_t(span / quint64(count)) + 1);
    }
    runInParts(size_t(count), count, [&](size_t k, size_t) {
        if (k == 0) {
            readLinePart(c, table, diary, code, allDays, items, mealSort, parts[0]);
            sortPart(parts[0]);
            if (count > 1 && meanwhile)
                meanwhile(c);
            return;
        }
        LinePart& p = parts[k];
        try {
            const std::shared_ptr<db::Connection> own = openFileAlone(calcData.file);
            readLinePart(*own, calcData.table, diary, code, allDays, items, mealSort, p);
        } catch (const std::exception&) {
            // The table is not to be read from its file alone: this part is
            // read below on the caller's connection.
            p.dec = LineDecoder();
            p.chunks.clear();
            p.items.clear();
            p.plain = true;
            p.read = false;
            return;
        }
        sortPart(p);
    });
    for (LinePart& p : parts) {
        if (!p.read) {
            readLinePart(c, table, diary, code, allDays, items, mealSort, p);
            sortPart(p);
        }
        if (!p.plain)
            return false;
    }
    // The texts of all parts in table order, and the ranks of all days.
    LineDecoder& dec = parts[0].dec;
    std::vector<LineDecoder::TextMaps> maps(parts.size());
    for (size_t k = 1; k < parts.size(); ++k)
        maps[k] = dec.merge(parts[k].dec);
    dec.texts(out);
    const std::vector<int> rank = dayRanks(dec.days());
    if (sortedDays) {
        sortedDays->clear();
        for (int i : keyOrder(dec.days()))
            *sortedDays << out.days[i];
    }
    if (everyRow) {
        CalcItems& all = *everyRow;
        all = CalcItems();
        size_t rows = 0;
        for (const LinePart& p : parts)
            rows += p.items.size();
        all.items.reserve(rows);
        for (size_t k = 0; k < parts.size(); ++k) {
            for (CalcItem it : parts[k].items) {
                if (k > 0)
                    it.day = maps[k].day[size_t(it.day)];
                all.items.push_back(it);
            }
            std::vector<CalcItem>().swap(parts[k].items); // a long period's rows are not held twice
        }
        all.days = out.days;
        for (int i : keyOrder(dec.days()))
            all.sortedDays << all.days[i];
    }
    // Each part's lines and keys on all parts' texts and days; their order
    // stays, as the part's own days ranked as all days do.
    std::vector<size_t> offset(parts.size(), 0);
    for (size_t k = 1; k < parts.size(); ++k)
        offset[k] = offset[k - 1] + parts[k - 1].count();
    runInParts(parts.size(), count, [&](size_t k, size_t) {
        LinePart& p = parts[k];
        for (LineKey& key : p.keys) {
            const size_t i = keyIndex(key);
            CalcLine& l = p.line(i);
            if (k > 0)
                maps[k].apply(l);
            key.k[0] = packKeys(l.dcode, rank[size_t(l.day)]);
            key.k[3] = packKeys(l.zsortNo, qint32(offset[k] + i));
        }
    });
    // The parts' sorted runs merged into one order: for each place, the
    // line (by its index over all parts in table order) that goes there.
    const size_t total = offset.back() + parts.back().count();
    std::vector<quint32> from(total);
    std::vector<size_t> head(parts.size(), 0);
    for (quint32& f : from) {
        size_t best = parts.size();
        for (size_t k = 0; k < parts.size(); ++k)
            if (head[k] < parts[k].keys.size()
                && (best == parts.size() || parts[k].keys[head[k]] < parts[best].keys[head[best]]))
                best = k;
        f = quint32(keyIndex(parts[best].keys[head[best]++]));
    }
    for (LinePart& p : parts)
        std::vector<LineKey>().swap(p.keys);
    // The lines in table order, each block let go once copied (a long
    // period's lines are never held twice), then put in place where they
    // stand, one cycle of the order at a time.
    out.lines.clear();
    out.lines.reserve(total);
    for (LinePart& p : parts) {
        for (std::vector<CalcLine>& chunk : p.chunks) {
            out.lines.insert(out.lines.end(), chunk.begin(), chunk.end());
            std::vector<CalcLine>().swap(chunk);
        }
        p.chunks.clear();
    }
    constexpr quint32 kPlaced = std::numeric_limits<quint32>::max();
    for (size_t i = 0; i < total; ++i) {
        if (from[i] == kPlaced || from[i] == i)
            continue;
        const CalcLine held = out.lines[i];
        size_t at = i;
        while (from[at] != i) {
            const size_t src = from[at];
            out.lines[at] = out.lines[src];
            from[at] = kPlaced;
            at = src;
        }
        out.lines[at] = held;
        from[at] = kPlaced;
    }
    return true;
}

} // namespace

CalcLines readCalcLineRows(db::Connection& c, bool diary, qint64 code, QStringList* sortedDays, bool inParts,
                           const std::function<void(db::Connection&)>& meanwhile, CalcItems* everyRow)
{
    CalcLines out;
    if (!readLinesInTableOrder(c, diary, code, sortedDays, inParts, meanwhile, out, everyRow)) {
        readLinesOrderedBySql(c, diary, code, out);
        if (sortedDays)
            *sortedDays = readSortedDays(c);
        if (everyRow)
            *everyRow = readCalcRows(c);
    }
    return out;
}

void attachLineFoods(db::Connection& c, CalcLines& rows, const QStringList& columns)
{
    std::unordered_set<qint64> used;
    for (const CalcLine& l : rows.lines)
        if (l.keyed)
            used.insert(l.pecNo);
    linkLineFoods(rows, readCalcFoods(c, columns, true, &used));
}

void linkLineFoods(CalcLines& rows, CalcFoods foods)
{
    rows.foods = std::move(foods);
    for (CalcLine& l : rows.lines)
        l.food = l.keyed ? rows.foods.indexOf(l.pecNo) : -1;
}

} // namespace zz::calc
