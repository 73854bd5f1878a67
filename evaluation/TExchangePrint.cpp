/*
 * Builds the exchange report's day blocks and prints them. ReadData clears the old state, gets the
 * diary's days, then the line rows: either the window's shared reading or its own read, during
 * which a callback reads the saved queries' column lists and the foods on a free connection.
 * MakeBlocks then sorts the line indices by day into one store and adds up each day's rounded
 * values. ExchangeLines views a run of that store and works out each value on demand with the same
 * rounding. DayRows turns a block into headers, lines and sum rows; BuildDayTable lays them on the
 * grid and BuildReport prints one pass per day.
 */
#include "evaluation/TExchangePrint.h"

#include "evaluation/ReportSource.h"

#include "core/format/FormatFloat.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcCore.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcReading.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/CalcThreads.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace zz::calc {

// Empty when the list is not loaded; a null record is skipped, so the result can be shorter than
// Count().
std::vector<ExchangeGroupHeading> loadedTouGroups()
{
    std::vector<ExchangeGroupHeading> out;
    if (!TouList)
        return out;
    for (int i = 0; i < TouList->Count(); ++i)
        if (const TouRecord* r = TouList->Get(i))
            out.push_back({r->name, r->name2});
    return out;
}

// Same as the diabetes groups, but the line under the name is name3.
std::vector<ExchangeGroupHeading> loadedZinGroups()
{
    std::vector<ExchangeGroupHeading> out;
    if (!ZinList)
        return out;
    for (int i = 0; i < ZinList->Count(); ++i)
        if (const ZinRecord* r = ZinList->Get(i))
            out.push_back({r->name, r->name3});
    return out;
}

} // namespace zz::calc

namespace {

// Units show one decimal; the net weight (kWeightFormat) shows two.
const QString kUnitFormat = QStringLiteral("0.0");
const QString kWeightFormat = QStringLiteral("0.00");

} // namespace

// Two steps: m_first + i picks the line in the store, whose entry is the row's index in
// rows->lines. There is no bounds check, so i must be below m_count.
const zz::calc::CalcLine& ExchangeLines::Key(size_t i) const
{
    return m_store->rows->lines[size_t(m_store->row[m_first + i])];
}

// The line keeps an index into the pooled meal names, not the text.
const QString& ExchangeLines::MealName(size_t i) const
{
    return m_store->rows->mealNames[Key(i).mealName];
}

const QString& ExchangeLines::RName(size_t i) const
{
    return m_store->rows->rNames[Key(i).rName];
}

QString ExchangeLines::Name(size_t i) const
{
    const zz::calc::CalcLine& l = Key(i);
    const zz::calc::CalcLines& rows = *m_store->rows;
    // With no linked food (food < 0) this gives the code followed by a single trailing blank.
    return rows.zCodes[l.zCode] + QLatin1Char(' ') + (l.food >= 0 ? m_store->foods->name[size_t(l.food)] : QString());
}

QDateTime ExchangeLines::KDay(size_t i) const
{
    // The day is kept as its stored text and converted on each call.
    return zz::db::detail::toDateTime(QVariant(m_store->rows->days[Key(i).day]));
}

double ExchangeLines::Syoumi(size_t i) const
{
    return Key(i).weight;
}

// The food's group value is a 1-based rank in the kidney or diabetes table. With 6 unit columns,
// rank 3 gives column 2; 0 or 7 gives -1, so the line counts in no unit column.
int ExchangeLineStore::unitOf(const zz::calc::CalcLine& l) const
{
    if (l.food < 0)
        return -1;
    const int k = kidney ? foods->zinUnit[size_t(l.food)] : foods->touUnit[size_t(l.food)];
    return k >= 1 && k <= units ? k - 1 : -1;
}

// A line without a food shows each column's rounded zero.
double ExchangeLineStore::value(const zz::calc::CalcLine& l, int v) const
{
    if (l.food < 0)
        return zero[size_t(v)];
    const double* comp = foods->row(l.food);
    // Only the food's own unit column counts. Example: 120 g x 80 / 8000 = 1.2, which "0.0" keeps
    // as 1.2.
    if (v < units)
        return unitOf(l) == v ? round[size_t(v)](l.grams * comp[unitFood] / divisor) : zero[size_t(v)];
    // An origin of 1 needs an animal food and 2 needs one that is not; a mismatch gives the
    // column's zero.
    const qint8 of = origin[size_t(v - units)];
    if (of != 0 && (foods->animal[size_t(l.food)] != 0) != (of == 1))
        return zero[size_t(v)];
    // Other values are per 100 g. Example: 150 g x 12.0 / 100 = 18.0, then rounded by the column's
    // display format.
    return round[size_t(v)](l.grams * comp[firstValueFood + (v - units)] / 100.0);
}

// Builds every text of the line, so it costs more than the single-field getters; Nutrition follows
// column order.
ExchangeDataRec ExchangeLines::operator[](size_t i) const
{
    const zz::calc::CalcLine& l = Key(i);
    const zz::calc::CalcLines& rows = *m_store->rows;
    ExchangeDataRec rec;
    rec.DCode = l.dcode;
    rec.DName = rows.dNames[l.dName];
    rec.KCode = l.kcode;
    rec.KName = rows.kNames[l.kName];
    rec.KDay = KDay(i);
    rec.Sort_no = l.sortNo;
    rec.Meal = l.meal;
    rec.MealName = MealName(i);
    rec.RSort_no = l.rsortNo;
    rec.RCode = l.rcode;
    rec.RName = RName(i);
    rec.ZSort_no = l.zsortNo;
    rec.Z_Code = rows.zCodes[l.zCode];
    rec.Name = Name(i);
    rec.Syoumi = l.weight;
    rec.Nutrition.reserve(size_t(m_store->values));
    for (int v = 0; v < m_store->values; ++v)
        rec.Nutrition.push_back(Value(i, v));
    return rec;
}

// m_queryColumns starts with one empty entry per basis, which means "not read" until ReadQueries
// fills it.
TExchangePrint::TExchangePrint(const TCalcFlags& Flags, zz::calc::ReportSource source,
                               std::vector<NutritionProperty> properties, std::vector<ExchangeGroupHeading> groups,
                               QStringList unitColumns, std::vector<ExchangeValueColumn> valueColumns,
                               std::vector<ExchangeBasis> bases, QString className, QString defaultTitle)
    : CFlag(Flags), m_props(std::move(properties)), m_groups(std::move(groups)),
      m_unitColumns(std::move(unitColumns)), m_valueColumns(std::move(valueColumns)),
      m_className(std::move(className)), m_defaultTitle(std::move(defaultTitle)), m_source(std::move(source)),
      m_bases(std::move(bases)), m_queryColumns(m_bases.size())
{
    // The unit columns are fixed; the list's first entries head them.
    m_groups.resize(size_t(m_unitColumns.size()));
    // Formats line up with a line's values: one "0.0" per unit column, then each value column's
    // property format, or "0" when the property is not in the table. The group list was resized
    // first, so extra groups are dropped and missing ones get empty headings.
    for (int i = 0; i < m_unitColumns.size(); ++i)
        m_formats << kUnitFormat;
    for (const ExchangeValueColumn& v : m_valueColumns) {
        const NutritionProperty* p = Property(v.Property);
        m_formats << (p ? p->Format : QStringLiteral("0"));
    }
}

// Drops the blocks before the store they point into.
TExchangePrint::~TExchangePrint()
{
    FreeDays();
}

// The blocks' ExchangeLines hold pointers into m_lines, so the blocks go first and the store is
// replaced after.
void TExchangePrint::FreeDays()
{
    m_days.clear();
    m_lines = ExchangeLineStore();
}

// Matches case-insensitively and returns the first match; the pointer stays valid only while
// m_props is unchanged.
const NutritionProperty* TExchangePrint::Property(const QString& fieldName) const
{
    for (const NutritionProperty& p : m_props)
        if (p.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString TExchangePrint::Title() const
{
    return CFlag.MainTitle.isEmpty() ? m_defaultTitle : CFlag.MainTitle;
}

// A day outside the blocks gives an invalid date.
QDate TExchangePrint::DayDate(int day) const
{
    if (day < 0 || day >= int(m_days.size()))
        return {};
    const ExchangeDay& d = m_days[size_t(day)];
    if (d.Date.isValid())
        return d.Date;
    // A menu's day: the date its lines carry (a block without lines has none).
    return d.Lines.empty() ? QDate() : d.Lines.KDay(0).date();
}

// Dropping m_rows makes the next SwitchBasis read everything again.
void TExchangePrint::ClearData()
{
    FreeDays();
    Days.clear();
    DaysCnt = 1;
    m_daysFailed = false;
    m_rows.reset();
    m_foods.reset();
}

// Kinds other than diaries return with no connection opened, Days empty and DaysCnt 1. The
// connection opened here goes back through c, and ReadData reuses it.
void TExchangePrint::CheckDays(std::shared_ptr<zz::db::Connection>& c, bool shared,
                               std::optional<zz::calc::CalcLines>& rows,
                               const std::function<void(zz::db::Connection&)>& meanwhile)
{
    DaysCnt = 1;
    Days.clear();
    if (!zz::calc::isDiaryKind(CFlag.FileType))
        return;
    try {
        c = m_source.open();
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.CheckDays-DBConnectionErr!!"));
        m_daysFailed = true;
        return;
    }
    try {
        // The days come with the diary's rows, read once for the lines as well.
        QStringList days;
        // With a shared reading, the days come from it; otherwise this read fills rows as well,
        // and runs meanwhile on a spare connection.
        if (shared)
            days = m_source.reading()->sortedDays;
        else
            rows = zz::calc::readCalcLineRows(*c, true, CFlag.DCode, &days, m_source.opensNewConnections(), meanwhile);
        // The day texts come in sorted order, and only their first ten characters (the ISO date)
        // count. Consecutive texts with the same date make one day.
        for (const QString& d : std::as_const(days)) {
            const QDate date = QDate::fromString(d.left(10), Qt::ISODate);
            if (Days.empty() || Days.back() != date)
                Days.push_back(date);
        }
        // This can be 0, and ReadData treats a diary with no days as empty.
        DaysCnt = int(Days.size());
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.CheckDays-DBOpenErr!!"));
        m_daysFailed = true;
    }
}

namespace {

// The columns of a saved query, without running it: the report is defined by
// it, so a query that is gone fails the read as before.
QStringList queryColumns(zz::db::Connection& c, const QString& queryName)
{
    // The connection's lock is held from preparing the statement to finalizing it. With LIMIT 0
    // the statement is only prepared, never stepped, which is enough to read its column names.
    std::lock_guard<std::recursive_mutex> guard(c.lock());
    const QString text = QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(zz::db::quoteIdent(queryName));
    c.createSavedQueriesNamedIn(text);
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt* st = nullptr;
    // On failure, finalizing a null statement does nothing in SQLite; the DbError carries SQLite's
    // message.
    if (sqlite3_prepare_v2(c.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw zz::db::DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())));
    }
    QStringList out;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        out << QString::fromUtf8(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return out;
}

} // namespace

// The order matters: basis b's unit column is food column b and the value columns follow.
// MakeBlocks relies on this through unitFood and firstValueFood.
QStringList TExchangePrint::FoodColumns() const
{
    QStringList food;
    for (const ExchangeBasis& b : m_bases)
        food << b.Units.Food;
    for (const ExchangeValueColumn& v : m_valueColumns)
        food << v.Food;
    return food;
}

// An unreadable query of another basis leaves its entry empty; SwitchBasis reports it later.
void TExchangePrint::ReadQueries(zz::db::Connection& c, int basis)
{
    for (size_t b = 0; b < m_bases.size(); ++b) {
        m_queryColumns[b].reset();
        try {
            m_queryColumns[b] = queryColumns(c, m_bases[b].Query);
        } catch (const std::exception&) {
            if (int(b) == basis)
                throw; // another basis' query fails when the report turns to it
        }
    }
}

// After any failed step, DaysCnt is 0 with a log line and there are no blocks.
void TExchangePrint::ReadData(int basis)
{
    ClearData();
    // A long read on several connections leaves this one free for a while:
    // the queries and every food (a long period uses most) are read then.
    bool earlyRan = false;
    std::exception_ptr earlyError;
    std::optional<zz::calc::CalcFoods> foods;
    // The reader calls this on a connection it is not using. Every error is kept and rethrown only
    // after the rows are read, and earlyRan tells the later steps that the queries and foods are
    // already done.
    const auto meanwhile = [&](zz::db::Connection& conn) {
        earlyRan = true;
        try {
            ReadQueries(conn, basis);
            foods = zz::calc::readEveryCalcFood(conn, FoodColumns(), true);
        } catch (...) {
            earlyError = std::current_exception();
        }
    };
    std::shared_ptr<zz::db::Connection> c;
    std::optional<zz::calc::CalcLines> rows;
    const bool diary = zz::calc::isDiaryKind(CFlag.FileType);
    // The window's one reading of the rows, when it holds this request's lines and every column here.
    std::optional<zz::calc::CalcReading::SharedLines> sharedLines;
    // The shared reading is used only when it holds this diary or menu and every food column
    // needed here.
    if (const zz::calc::CalcReading* reading = m_source.reading())
        sharedLines = reading->linesWith(diary, diary ? CFlag.DCode : CFlag.KCode, FoodColumns());
    const bool shared = sharedLines.has_value();
    CheckDays(c, shared, rows, meanwhile);
    // A failed day read and a diary with no days both leave nothing to show.
    if (m_daysFailed) {
        DaysCnt = 0;
        return;
    }
    if (diary && Days.empty()) {
        DaysCnt = 0;
        return;
    }
    // For menus CheckDays opened no connection, so one is opened here.
    if (!c) {
        try {
            c = m_source.open();
        } catch (const std::exception&) {
            KTErr_Write(m_className + QStringLiteral(".GetData-DBConnectionErr!!"));
            DaysCnt = 0;
            return;
        }
    }
    // One read for all days and every basis, in the query's order (each
    // day's lines together); the values come per food, computed as the
    // query computes them.
    try {
        // Rows are still missing for a menu read here; a diary that is not shared already got them
        // in CheckDays.
        if (!rows && !shared)
            rows = zz::calc::readCalcLineRows(*c, diary, diary ? CFlag.DCode : CFlag.KCode, nullptr,
                                              m_source.opensNewConnections(), meanwhile);
        // An error from the meanwhile step surfaces here and takes the same log path as a read
        // error.
        if (earlyError)
            std::rethrow_exception(earlyError);
        // Three cases: a shared reading already carries its foods; foods read meanwhile are linked
        // now; otherwise the queries and foods are read on this connection.
        if (shared) {
            ReadQueries(*c, basis); // the foods came linked with the lines
        } else if (earlyRan) {
            zz::calc::linkLineFoods(*rows, std::move(*foods));
        } else {
            ReadQueries(*c, basis);
            zz::calc::attachLineFoods(*c, *rows, FoodColumns());
        }
    } catch (const std::exception&) {
        KTErr_Write(m_className + QStringLiteral(".GetData-DBOpenErr!!"));
        DaysCnt = 0;
        return;
    }
    // A shared reading's lines are kept by pointer, not copied. Our own rows give up their foods
    // to m_foods and then become const.
    if (shared) {
        m_rows = std::move(sharedLines->lines);
        m_foods = std::make_unique<zz::calc::CalcFoods>(std::move(sharedLines->foods));
    } else {
        m_foods = std::make_unique<zz::calc::CalcFoods>(std::move(rows->foods));
        rows->foods = zz::calc::CalcFoods();
        m_rows = std::make_shared<const zz::calc::CalcLines>(std::move(*rows));
    }
    MakeBlocks(basis);
}

// Reuses the rows already read. A basis whose query could not be read logs and leaves no blocks,
// with DaysCnt 0.
void TExchangePrint::SwitchBasis(int basis)
{
    if (!m_rows) {
        ReadData(basis);
        return;
    }
    FreeDays();
    if (!m_queryColumns[size_t(basis)]) {
        KTErr_Write(m_className + QStringLiteral(".GetData-DBOpenErr!!"));
        DaysCnt = 0;
        return;
    }
    MakeBlocks(basis);
}

// Each block's sums are the sums of its lines' rounded values in column order, with the net weight
// added unrounded.
void TExchangePrint::MakeBlocks(int basisIndex)
{
    FreeDays();
    const ExchangeUnitBasis& basis = m_bases[size_t(basisIndex)].Units;
    const bool diary = zz::calc::isDiaryKind(CFlag.FileType);
    const zz::calc::CalcLines& rows = *m_rows;
    const zz::calc::CalcFoods& foods = *m_foods;
    // A menu has one block with an invalid date, and every line belongs to it.
    const int dayCount = diary ? int(Days.size()) : 1;
    std::vector<ExchangeDay> blocks(static_cast<size_t>(dayCount));
    for (int d = 0; d < dayCount; ++d) {
        blocks[size_t(d)].Date = diary ? Days[size_t(d)] : QDate();
        blocks[size_t(d)].Sums.assign(size_t(ValueCount()), 0.0);
    }
    QHash<QString, int> dayIndex;
    for (int d = 0; diary && d < dayCount; ++d)
        dayIndex.insert(Days[size_t(d)].toString(Qt::ISODate), d);

    ExchangeLineStore store;
    store.rows = &rows;
    store.foods = &foods;
    store.units = UnitCount();
    store.values = ValueCount();
    store.unitFood = basisIndex;             // the basis' column among the foods' columns
    store.firstValueFood = int(m_bases.size()); // then the value columns'
    store.divisor = basis.Divisor;
    store.kidney = basis.Kidney;
    // Each column's zero is the rounder applied to 0.0, so an empty cell adds exactly what a shown
    // zero would.
    for (const QString& f : m_formats) {
        store.round.emplace_back(f);
        store.zero.push_back(store.round.back()(0.0));
    }
    // The origin codes are the ones value() tests: 1 animal, 2 plant, 0 any food.
    for (const ExchangeValueColumn& col : m_valueColumns)
        store.origin.push_back(col.Of == ExchangeValueColumn::Origin::Animal  ? 1
                               : col.Of == ExchangeValueColumn::Origin::Plant ? 2
                                                                              : 0);
    // Where each block's lines begin, and where the last ends.
    std::vector<size_t> first(size_t(dayCount) + 1, 0);

    try {
        // Every unit and value column must be among the basis query's columns, compared
        // case-insensitively. A missing one throws, is caught below, and leaves no blocks.
        QStringList needed = m_unitColumns;
        for (const ExchangeValueColumn& col : m_valueColumns)
            needed << col.Column;
        const QStringList& columns = *m_queryColumns[size_t(basisIndex)];
        for (const QString& name : std::as_const(needed)) {
            bool found = false;
            for (const QString& have : columns)
                found = found || have.compare(name, Qt::CaseInsensitive) == 0;
            if (!found)
                throw zz::db::DbError(QStringLiteral("Field not found: %1").arg(name));
        }
        // Per distinct KDay text: its block.
        std::vector<int> blockOf(size_t(rows.days.size()), 0);
        // For menus every day text maps to block 0. For diaries, a text whose date is not in Days
        // gets -1 and its lines are left out.
        for (int i = 0; diary && i < rows.days.size(); ++i)
            blockOf[size_t(i)] = dayIndex.value(rows.days[i].left(10), -1);
        // The blocks' lines one block after the other, each in the query's order.
        for (const zz::calc::CalcLine& l : rows.lines)
            if (const int d = blockOf[size_t(l.day)]; d >= 0)
                ++first[size_t(d) + 1];
        // This turns counts into start offsets. Example: counts 3, 0, 5 give first = 0, 3, 3, 8.
        for (size_t d = 0; d < size_t(dayCount); ++d)
            first[d + 1] += first[d];
        // Lines whose day maps to no block are not in total.
        const size_t total = first.back();
        store.row.resize(total);
        {
            std::vector<size_t> next(first.begin(), first.end() - 1);
            // A counting sort: walking the lines in query order keeps that order inside each
            // block.
            for (size_t i = 0; i < rows.lines.size(); ++i)
                if (const int d = blockOf[size_t(rows.lines[i].day)]; d >= 0)
                    store.row[next[size_t(d)]++] = qint32(i);
        }

        // The days are independent of each other: a long period makes its
        // blocks in parts, each block's sums still added in line order.
        const int parts = diary ? zz::calc::calcParts(total, 8000) : 1;
        // Each part writes only its own blocks, and each block adds its lines in order, so the
        // sums do not depend on how many parts run.
        zz::calc::runInParts(size_t(dayCount), parts, [&](size_t firstBlock, size_t endBlock) {
            const size_t units = size_t(store.units);
            for (size_t d = firstBlock; d < endBlock; ++d) {
                ExchangeDay& block = blocks[d];
                for (size_t n = first[d]; n < first[d + 1]; ++n) {
                    const zz::calc::CalcLine& l = rows.lines[size_t(store.row[n])];
                    // The line's values in column order, as the lines show them.
                    const int unit = store.unitOf(l);
                    // A line adds its value to its own unit column only; every other unit column
                    // gets the column's zero.
                    for (size_t v = 0; v < units; ++v)
                        block.Sums[v] += int(v) == unit ? store.value(l, int(v)) : store.zero[v];
                    for (size_t v = units; v < block.Sums.size(); ++v)
                        block.Sums[v] += store.value(l, int(v));
                    // The net weight is summed unrounded.
                    block.SyoumiSum += l.weight;
                }
            }
        });
    } catch (const std::exception&) {
        // FreeDays already emptied m_days, so a failed check or read shows no day.
        KTErr_Write(m_className + QStringLiteral(".GetData-DBReadErr!!"));
        DaysCnt = 0; // nothing half-read is shown as a day
        return;
    }
    // The store must be in m_lines before the blocks point to it; the pointers taken below are
    // &m_lines.
    m_lines = std::move(store);
    // Block d views lines first[d] to first[d+1] of the store.
    for (size_t d = 0; d < blocks.size(); ++d) {
        ExchangeDay& block = blocks[d];
        block.Lines.m_store = &m_lines;
        block.Lines.m_first = first[d];
        block.Lines.m_count = first[d + 1] - first[d];
        block.Count = qint32(block.Lines.m_count);
    }
    m_days = std::move(blocks);
    DaysCnt = qint32(m_days.size());
}

// Each sum row's Values hold the value columns, then the net weight at index n - 1; sumRow resets
// its accumulator after emitting it. An empty day gives only a zero day-sum row.
std::vector<ExchangeRow> TExchangePrint::DayRows(int day) const
{
    std::vector<ExchangeRow> out;
    if (day < 0 || day >= int(m_days.size()))
        return out;
    const ExchangeLines& lines = m_days[size_t(day)].Lines;
    const size_t n = size_t(ValueCount()) + 1;
    std::vector<double> ry(n, 0.0), meal(n, 0.0), total(n, 0.0);
    auto sumRow = [&](ExchangeRowKind kind, const QString& text, std::vector<double>& sum) {
        out.push_back({kind, -1, text, sum});
        sum.assign(n, 0.0);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const zz::calc::CalcLine& l = lines.Key(i);
        // At i == 0 the check stops before reading Key(i - 1).
        const bool newMeal = i == 0 || l.meal != lines.Key(i - 1).meal;
        if (newMeal)
            out.push_back({ExchangeRowKind::MealHeader, int(i), lines.MealName(i), {}});
        // A dish header follows every meal header, even when the dish code stays the same across
        // two meals.
        if (newMeal || l.rcode != lines.Key(i - 1).rcode)
            out.push_back({ExchangeRowKind::DishHeader, int(i), lines.RName(i), {}});
        out.push_back({ExchangeRowKind::Line, int(i), lines.Name(i), {}});
        // These are the same rounded values that MakeBlocks summed, so the printed sums match the
        // block sums.
        for (size_t v = 0; v + 1 < n; ++v) {
            const double x = lines.Value(i, int(v));
            ry[v] += x;
            meal[v] += x;
            total[v] += x;
        }
        ry[n - 1] += l.weight;
        meal[n - 1] += l.weight;
        total[n - 1] += l.weight;
        const bool last = i + 1 == lines.size();
        // At the last line the check stops before reading Key(i + 1).
        const bool mealEnds = last || lines.Key(i + 1).meal != l.meal;
        if (mealEnds || lines.Key(i + 1).rcode != l.rcode)
            sumRow(ExchangeRowKind::DishSum, QStringLiteral("料理計"), ry);
        if (mealEnds)
            sumRow(ExchangeRowKind::MealSum, QStringLiteral("食事計"), meal);
    }
    sumRow(ExchangeRowKind::DaySum, QStringLiteral("日計"), total);
    return out;
}

// Writes four header rows. Column 0 stacks meal, dish and ingredient headings, the last two
// indented; column 1 holds the weight with "(g)" in row 3. Unit columns show the group name in row
// 0 and the line under it in row 2.
void TExchangePrint::SetHeader(TQPGrid& grid)
{
    const int cols = 2 + ValueCount();
    auto cell = [&](int c, int r) -> TQPCell& { return *grid.GetCell(c, r); };
    cell(0, 0).Value = QStringLiteral("食事");
    cell(1, 0).Value = QStringLiteral("正味量");
    cell(0, 1).Value = QStringLiteral("料理名");
    cell(0, 1).Indent = 1;
    cell(0, 2).Value = QStringLiteral("材料名");
    cell(0, 2).Indent = 2;
    cell(1, 3).Value = QStringLiteral("(g)");
    for (int g = 0; g < UnitCount(); ++g) {
        cell(2 + g, 0).Value = m_groups[size_t(g)].Name;
        cell(2 + g, 2).Value = m_groups[size_t(g)].Name2;
    }
    for (size_t k = 0; k < m_valueColumns.size(); ++k) {
        const ExchangeValueColumn& v = m_valueColumns[k];
        const NutritionProperty* p = Property(v.Property);
        const int c = 2 + UnitCount() + int(k);
        // A fixed heading takes the first line and pushes PName3 out. A missing property leaves
        // blank lines, but the unit line always comes fourth.
        QStringList lines;
        if (!v.Heading.isEmpty())
            lines << v.Heading << (p ? p->PName1 : QString()) << (p ? p->PName2 : QString());
        else
            lines << (p ? p->PName1 : QString()) << (p ? p->PName2 : QString()) << (p ? p->PName3 : QString());
        lines << (p ? p->PTanni : QString());
        for (int r = 0; r < 4; ++r)
            cell(c, r).Value = lines[r];
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c < cols; ++c)
            cell(c, r).Align = alCenter;
    // The lines between the header rows are hidden so that the headings read as one block; row 3's
    // bottom line closes it.
    grid.GetRow(0)->SetBLineWrite(false);
    for (int r = 1; r < 4; ++r)
        grid.GetRow(r)->SetTLineWrite(false);
    // The name column's three headings stand in their own boxes.
    cell(0, 1).TopLine.Write = true;
    cell(0, 2).TopLine.Write = true;
    grid.GetRow(3)->SetBLineWrite(true);
    grid.GetColumn(cols - 1)->SetRLineWrite(true);
}

// Hides the inner left lines so that the meal name runs across the row; the next row gets no line
// above it either.
void TExchangePrint::AddMealHeader(TQPGrid& grid, int row, const ExchangeRow& header)
{
    TQPRow* r = grid.GetRow(row);
    r->SetAlign(alLeft);
    r->SetBLineWrite(false);
    grid.GetCell(0, row)->Value = header.Text;
    for (int c = 1; c < grid.ColCount(); ++c)
        grid.GetCell(c, row)->LeftLine.Write = false;
}

void TExchangePrint::AddRyHeader(TQPGrid& grid, int row, const ExchangeRow& header)
{
    AddMealHeader(grid, row, header);
    grid.GetCell(0, row)->Indent = 1;
}

// A unit cell is blank unless its value is above zero, while the other value columns always print,
// even 0.
void TExchangePrint::AddZaiRows(TQPGrid& grid, int row, const ExchangeRow& line, const ExchangeLines& lines)
{
    const size_t i = size_t(line.Line);
    TQPRow* r = grid.GetRow(row);
    r->SetAlign(alRight);
    r->SetTLineWrite(false);
    TQPCell& name = *grid.GetCell(0, row);
    name.Value = line.Text;
    name.Align = alLeft;
    name.Indent = 2;
    grid.GetCell(1, row)->Value = FormatFloat(kWeightFormat, lines.Syoumi(i));
    for (int v = 0; v < ValueCount(); ++v) {
        const double x = lines.Value(i, v);
        QString text;
        if (v >= UnitCount())
            text = FormatFloat(m_formats[v], x);
        else if (x > 0)
            text = FormatFloat(kUnitFormat, x); // no unit: an empty cell
        grid.GetCell(2 + v, row)->Value = text;
    }
}

// Dish sums are indented one level, and meal and day sums not at all. The weight sits after the
// values and prints 0 when it is absent.
void TExchangePrint::AddSumRow(TQPGrid& grid, int row, const ExchangeRow& sum)
{
    // The row above closes its run with a black line.
    if (row > 0) {
        grid.GetRow(row - 1)->SetBLineWrite(true);
        grid.GetRow(row - 1)->SetBLineColor(0);
    }
    TQPRow* r = grid.GetRow(row);
    r->SetAlign(alRight);
    r->SetFill(true);
    r->SetTLineWrite(false);
    r->SetBLineWrite(true);
    r->SetBLineColor(0);
    TQPCell& name = *grid.GetCell(0, row);
    name.Value = sum.Text;
    name.Align = alLeft;
    name.Indent = sum.Kind == ExchangeRowKind::DishSum ? 1 : 0;
    const int n = ValueCount();
    // Sum rows keep the weight after the n values.
    grid.GetCell(1, row)->Value = FormatFloat(kWeightFormat, sum.Values.size() > size_t(n) ? sum.Values[size_t(n)] : 0.0);
    for (int v = 0; v < n; ++v)
        grid.GetCell(2 + v, row)->Value = FormatFloat(m_formats[v], sum.Values[size_t(v)]);
}

// day must index m_days: the lines are read without a check.
void TExchangePrint::BuildDayTable(TQPGrid& grid, int day, TQPPageSize Size)
{
    const std::vector<ExchangeRow> rows = DayRows(day);
    const ExchangeLines& lines = m_days[size_t(day)].Lines;
    const int cols = 2 + ValueCount();
    const int titleRows = 4;
    const double fontSize = FontSizeFor(Size);
    // The table restarts from its title rows.
    grid.SetRowCount(0);
    grid.SetColCount(0);
    grid.SetColCount(cols);
    grid.SetRowCount(titleRows + int(rows.size()));
    grid.SetDefaultFontSize(fontSize);
    grid.TitleRows = titleRows;
    grid.TitleCols = 1;
    // A weight or unit too wide for its cell must not set it apart from the
    // figures above and below it.
    grid.OneFigureSizePerColumn = true;
    // Column 0 takes the name share, column 1 the weight share, and each value column the rest.
    for (int c = 0; c < cols; ++c)
        grid.GetColumn(c)->SetWidthOfSizeRatio(c == 0 ? FirstColumnShare() : c == 1 ? WeightColumnShare() : OtherColumnShare());
    SetHeader(grid);
    int r = titleRows;
    for (const ExchangeRow& row : rows) {
        switch (row.Kind) {
        case ExchangeRowKind::MealHeader: AddMealHeader(grid, r, row); break;
        case ExchangeRowKind::DishHeader: AddRyHeader(grid, r, row); break;
        case ExchangeRowKind::Line: AddZaiRows(grid, r, row, lines); break;
        // This branch takes all three sum kinds: dish, meal and day.
        default: AddSumRow(grid, r, row); break;
        }
        ++r;
    }
    grid.GetColumn(cols - 1)->SetRLineWrite(true);
}

// The subtitles, including how many rows they take, are set again for every day before its print
// pass.
void TExchangePrint::BuildReport(TQRVPdf& pdf, TQPPageSize Size, bool printDate)
{
    pdf.PrintDate = printDate;
    pdf.Title.Value = Title();
    for (int d = 0; d < int(m_days.size()); ++d) {
        const QStringList subs = DaySubTitles(d);
        pdf.SetSubTitleRows(int(subs.size()));
        for (int i = 0; i < subs.size(); ++i)
            pdf.SubTitle[i].Value = subs[i];
        for (int i = 0; i < subs.size(); ++i)
            if (RightAlignedSubTitle(i))
                pdf.SubTitle[i].Align = alRight;
        BuildDayTable(*pdf.Grid(), d, Size);
        pdf.Print();
    }
}

// Any exception while building or showing the document is logged with the class name and its
// message, and makes the result false.
bool TExchangePrint::PrintMain(TQPPageSize Size)
{
    try {
        TQRVPdf pdf(Size);
        BuildReport(pdf, Size, zz::calc::ReportSource::printDate());
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(m_className + QStringLiteral(".PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
