// The calculation core against the saved queries it replaces in the reports:
// on rows over several days, meals, dishes and groups (with amounts at the
// rounding edges and a food gone from the master), every figure must be the
// very one the query gives, to the bit.
#include "CalcFixture.h"
#include "ExchangeFixture.h"
#include "ForcedParts.h"

#include "evaluation/CalcCore.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/CalcReading.h"
#include "evaluation/CalcTotals.h"
#include "evaluation/NutrientRatios.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"
#include "platform/Cpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

using zztest::CalcFixture;
using zztest::ExchangeFixture;
using zztest::ForcedParts;

namespace {

::testing::AssertionResult sameBits(double a, double b)
{
    // Compares the raw 64-bit patterns, which is stricter than ==. 0.0 and -0.0 differ, and two
    // NaNs match only when their bits do.
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b;
}

} // namespace

// The reference side reads the saved view w_CalcData_Nutrition row by row and sums with
// CalcTotals. The side under test reads with readCalcItems and sums with sumRoundedByGroup. Each
// group's row count, weight and values must agree bit for bit.
TEST(CalcCore, FoodGroupTotalsAreThoseOfTheSavedQueryRowByRow)
{
    CalcFixture fx;
    const int foods[] = {CalcFixture::kRice, CalcFixture::kCarrot, CalcFixture::kCabbage, CalcFixture::kSalmon, 999};
    // Weights at the edges of "0.00" and of the nutrient formats, over three
    // days, three meals and several dishes, in an order that mixes the groups.
    const double grams[] = {152.37, 30.005, 0.004, 0.005, 1.005, 2.675, 100, 0.125, 33.335, 7.5};
    // Sixty rows. Day is i%3, meal 1+(i/4)%3, dish 15+i%5, food (i*7)%5, and grams come from the
    // edge table scaled by 1+i/10. For example, i=13 gives the second day, meal 1, dish 18, food
    // index 1 (kCarrot) and 0.005 × 2 = 0.01 g.
    for (int i = 0; i < 60; ++i)
        fx.addRow(QStringLiteral("2026-05-0%1").arg(1 + i % 3), 1 + (i / 4) % 3, 15 + i % 5, foods[(i * 7) % 5],
                  grams[i % 10] * (1 + i / 10));
    // A row with no meal and no food: it counts as missing and must land in kNoFoodGroup.
    fx.db().execute("INSERT INTO w_CalcData (KDay, Meal, RCode, PecNo, Syoumi) VALUES ('2026-05-02', NULL, 15, NULL, 3)");
    // Days that sort apart from their first appearance: a time of day, no day at all.
    fx.addRow("2026-04-30 08:00:00", 1, 15, CalcFixture::kRice, 12.345);
    // A row with no day at all, which shows up as the empty day at the end of items.days.
    fx.db().execute("INSERT INTO w_CalcData (KDay, Meal, RCode, PecNo, Syoumi) VALUES (NULL, 2, 16, 2, 4.005)");

    const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
    std::vector<QString> formats;
    for (const NutritionProperty& p : fx.properties())
        formats.push_back(p.Format);
    // The fixture must have one property per column, in the same order; otherwise a format would
    // round the wrong nutrient.
    ASSERT_EQ(formats.size(), size_t(cols.size()));

    // What the report summed before: each row of the saved query rounded, in table order.
    const zz::db::RowSet view = fx.db().query("SELECT * FROM w_CalcData_Nutrition");
    std::vector<zz::calc::CalcRow> rows;
    for (int r = 0; r < view.count(); ++r) {
        zz::calc::CalcRow row;
        row.day = view.toText(r, "KDay");
        row.meal = int(view.toInt(r, "Meal"));
        row.dish = view.toInt(r, "RCode");
        // A food the master lacks has a NULL syou_cd. It is summed under kNoFoodGroup, so those
        // rows are kept rather than dropped.
        row.group = view.isNull(r, "syou_cd") ? zz::calc::kNoFoodGroup : int(view.toInt(r, "syou_cd"));
        row.weight = view.toDouble(r, "Syoumi");
        for (const QString& c : cols)
            row.values.push_back(view.toDouble(r, c));
        rows.push_back(row);
    }
    zz::calc::CalcTotals expected(formats);
    expected.addAll(rows.begin(), rows.end());

    const zz::calc::CalcItems items = zz::calc::readCalcItems(fx.db(), cols);
    EXPECT_EQ(items.items.size(), rows.size());
    // (i*7)%5 is 4 exactly when i%5 is 2, which picks out 12 of the 60 rows for food 999.
    EXPECT_EQ(items.missingRows, 13); // 12 rows of food 999 and the row without a food
    // items.days keeps the order of first appearance. The timed day keeps its time of day, and the
    // NULL day becomes the empty text last.
    EXPECT_EQ(items.days, (QStringList{"2026-05-01", "2026-05-02", "2026-05-03", "2026-04-30 08:00:00", ""}));
    // The days in the order of the query the reports counted them with.
    EXPECT_EQ(items.sortedDays, zz::calc::readCalcDays(fx.db()));
    EXPECT_EQ(zz::calc::readSortedDays(fx.db()), zz::calc::readCalcDays(fx.db()));
    EXPECT_EQ(items.sortedDays.size(), 5);
    // The result maps a group code to its totals. Foods missing from the master must appear as
    // exactly one kNoFoodGroup entry.
    const std::map<int, zz::calc::Totals> got = zz::calc::sumRoundedByGroup(items, formats);
    ASSERT_EQ(got.size(), expected.byGroup().size());
    ASSERT_EQ(got.count(zz::calc::kNoFoodGroup), 1u);
    for (const auto& [group, e] : expected.byGroup()) {
        ASSERT_EQ(got.count(group), 1u) << group;
        const zz::calc::Totals& g = got.at(group);
        EXPECT_EQ(g.rows, e.rows) << group;
        EXPECT_TRUE(sameBits(g.weight, e.weight)) << group;
        ASSERT_EQ(g.values.size(), e.values.size());
        for (size_t i = 0; i < e.values.size(); ++i)
            EXPECT_TRUE(sameBits(g.values[i], e.values[i])) << group << " " << cols[int(i)].toStdString();
    }
}

namespace {

// A day block as the exchange reports read it before: every column of the
// saved query, each value rounded to its format and summed per day.
struct ViewDay {
    // One day block: its rounded lines, the per-column sums of the rounded values, and the summed
    // weight.
    std::vector<ExchangeDataRec> lines;
    std::vector<double> sums;
    double weight = 0;
};

// Reads the whole view for one diary (DCode) or menu (KCode), with one Rounder per report format.
// Every value is rounded before it is stored and summed, so the sums are sums of rounded figures.
// The blocks follow the query's own row order.
std::vector<ViewDay> readView(zz::db::Connection& c, const QString& query, const TExchangePrint& report,
                              const QStringList& columns, bool diary, int code)
{
    const zz::db::RowSet rows = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(query, diary ? "DCode" : "KCode"), {code});
    std::vector<zz::calc::Rounder> round;
    for (const QString& f : report.Formats())
        round.emplace_back(f);
    std::vector<ViewDay> out;
    QString last;
    for (int r = 0; r < rows.count(); ++r) {
        // left(10) drops a time of day, so a timed row joins the block of its date.
        const QString day = rows.toText(r, "KDay").left(10);
        // A diary starts a new block only when the date changes from the row before, so a date
        // that comes back later opens a second block. A menu keeps every row in one block.
        if (out.empty() || (diary && day != last)) {
            out.emplace_back();
            out.back().sums.assign(size_t(columns.size()), 0.0);
        }
        last = day;
        ExchangeDataRec rec;
        rec.DCode = qint32(rows.toInt(r, "DCode"));
        rec.KDay = rows.toDateTime(r, "KDay");
        rec.Sort_no = qint32(rows.toInt(r, "Sort_no"));
        rec.Meal = qint32(rows.toInt(r, "Meal"));
        rec.MealName = rows.toText(r, "MealName");
        rec.RSort_no = qint32(rows.toInt(r, "RSort_No"));
        rec.RCode = qint32(rows.toInt(r, "RCode"));
        rec.RName = rows.toText(r, "RName");
        rec.ZSort_no = qint32(rows.toInt(r, "ZSort_no"));
        rec.Z_Code = rows.toText(r, "Z_Code");
        rec.Name = rec.Z_Code + ' ' + rows.toText(r, "Name");
        rec.Syoumi = rows.toDouble(r, "Syoumi");
        for (int v = 0; v < columns.size(); ++v)
            rec.Nutrition.push_back(round[size_t(v)](rows.toDouble(r, columns[v])));
        ViewDay& d = out.back();
        for (size_t v = 0; v < rec.Nutrition.size(); ++v)
            d.sums[v] += rec.Nutrition[v];
        d.weight += rec.Syoumi;
        d.lines.push_back(rec);
    }
    return out;
}

// Fatal assertions in this void helper return only from the helper. The test goes on, with the
// failure recorded.
void expectSameDays(const TExchangePrint& report, const std::vector<ViewDay>& view)
{
    ASSERT_EQ(report.DayBlocks().size(), view.size());
    for (size_t d = 0; d < view.size(); ++d) {
        const ExchangeDay& got = report.DayBlocks()[d];
        const ViewDay& want = view[d];
        ASSERT_EQ(got.Lines.size(), want.lines.size()) << d;
        EXPECT_TRUE(sameBits(got.SyoumiSum, want.weight)) << d;
        for (size_t v = 0; v < want.sums.size(); ++v)
            EXPECT_TRUE(sameBits(got.Sums[v], want.sums[v])) << d << " sum " << v;
        for (size_t i = 0; i < want.lines.size(); ++i) {
            const ExchangeDataRec& g = got.Lines[i];
            const ExchangeDataRec& w = want.lines[i];
            EXPECT_EQ(g.Name, w.Name) << d << " " << i;
            EXPECT_EQ(g.KDay, w.KDay);
            EXPECT_EQ(std::tie(g.DCode, g.Sort_no, g.Meal, g.RSort_no, g.RCode, g.ZSort_no),
                      std::tie(w.DCode, w.Sort_no, w.Meal, w.RSort_no, w.RCode, w.ZSort_no));
            EXPECT_EQ(g.MealName, w.MealName);
            EXPECT_EQ(g.RName, w.RName);
            EXPECT_TRUE(sameBits(g.Syoumi, w.Syoumi));
            ASSERT_EQ(g.Nutrition.size(), w.Nutrition.size());
            for (size_t v = 0; v < w.Nutrition.size(); ++v)
                EXPECT_TRUE(sameBits(g.Nutrition[v], w.Nutrition[v])) << d << " line " << i << " value " << v;
        }
    }
}

// Adds 48 rows for diary 16 (KCode 0). Day is (i*5)%3, meal 1+(i/3)%3, dish 15+i%4, food i%5
// (including the unknown 999), and grams[i%8] is scaled by 1+i/8. For example, i=10 gives the
// third day, meal 1, dish 17, rice and 0.004 × 2 = 0.008 g.
void addDiary(ExchangeFixture& fx)
{
    const int foods[] = {ExchangeFixture::kRice, ExchangeFixture::kSalmon, ExchangeFixture::kCabbage,
                         ExchangeFixture::kSoy, 999};
    const double grams[] = {150, 60.005, 0.004, 5.25, 33.335, 80, 0.05, 12.5};
    for (int i = 0; i < 48; ++i)
        fx.add({QStringLiteral("2026-05-0%1").arg(1 + (i * 5) % 3), 1 + (i / 3) % 3, 15 + i % 4, QString(),
                foods[i % 5], grams[i % 8] * (1 + i / 8), 16, 0, i % 3});
}

} // namespace

TEST(CalcCore, ExchangeLinesAndSumsAreThoseOfTheSavedQueries)
{
    ExchangeFixture fx;
    addDiary(fx);
    // A menu in the same table, and rows of another diary, that the reads leave out.
    fx.add({"2026-05-01 12:00:00", 2, 15, "昼の皿", ExchangeFixture::kSalmon, 70.125, 0, 21, 1});
    fx.add({"2026-05-01 12:00:00", 1, 16, "朝の皿", ExchangeFixture::kRice, 110.005, 0, 21, 2});
    fx.add({"2026-05-02", 1, 15, "", ExchangeFixture::kRice, 99, 17, 0, 0});

    const TCalcFlags diary =
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "x", QDate(2026, 5, 1), QDate(2026, 5, 3));
    const TCalcFlags menu = TCalcFlags::MenuCalculation(21, "x");
    const QStringList touCols{"H1", "H2", "H3", "H4", "H5", "H6", "F1", "F2", "F4", "ene", "Esa"};
    QStringList zinCols;
    for (int i = 1; i <= 12; ++i)
        zinCols << QStringLiteral("H%1").arg(i);
    zinCols << QStringList{"ap", "pp", "Kal", "Pho", "ViC", "Fol", "ESa"};

    // For each request, both exchange reports are built from the database and compared with the
    // views. TZinPrint is not const because DataTypeChg(1) switches it to the _pro view's basis.
    auto compareAll = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const TCalcFlags& f : {diary, menu}) {
            const bool isDiary = f.DCode != 0;
            const int code = isDiary ? 16 : 21;
            const TTouPrint tou(f, fx.mainDb(), fx.properties(), fx.touGroups());
            // The diary spans its three dates, while a menu always comes out as a single day.
            EXPECT_EQ(tou.DaysCnt, isDiary ? 3 : 1);
            expectSameDays(tou, readView(fx.db(), "P_Tounyou", tou, touCols, isDiary, code));
            TZinPrint zin(f, fx.mainDb(), fx.properties(), fx.zinGroups());
            expectSameDays(zin, readView(fx.db(), "P_zinzou", zin, zinCols, isDiary, code));
            zin.DataTypeChg(1);
            expectSameDays(zin, readView(fx.db(), "P_zinzou_pro", zin, zinCols, isDiary, code));
        }
    };
    compareAll("as entered");
    // Supper served first, and the groups' order turned around: the meals'
    // sort numbers and the group ranks decide, not their codes.
    fx.db().execute("UPDATE Meal SET Sort_No = 10 - Code");
    fx.db().execute("UPDATE tounyou_m SET jun = 100 - jun WHERE tou_cd <= 3");
    fx.db().execute("UPDATE zin_m SET jun = 100 - jun WHERE zin_cd IN (4, 7)");
    compareAll("reordered");
    // Keys that are no plain integers: the order and the ranks are SQLite's own.
    fx.db().execute("UPDATE w_CalcData SET RSort_no = 0.5 WHERE rowid IN (3, 17, 30)");
    fx.db().execute("UPDATE tounyou_m SET jun = 2.5 WHERE tou_cd = 1");
    fx.db().execute("UPDATE zin_m SET jun = 0.5 WHERE zin_cd = 12");
    compareAll("fractional keys");
}

// The same items are summed in one part and then split into 2, 3, 4 and 7 parts. Each split must
// reproduce the single-part totals bit for bit, so splitting may not change the order in which
// values are added.
TEST(CalcCore, FoodGroupTotalsSplitByColumnsAreThoseOfOnePass)
{
    CalcFixture fx;
    const int foods[] = {CalcFixture::kRice, CalcFixture::kCarrot, CalcFixture::kCabbage, CalcFixture::kSalmon, 999};
    const double grams[] = {152.37, 30.005, 0.004, 0.005, 1.005, 2.675, 100, 0.125, 33.335, 7.5};
    for (int i = 0; i < 60; ++i)
        fx.addRow(QStringLiteral("2026-05-0%1").arg(1 + i % 3), 1 + (i / 4) % 3, 15 + i % 5, foods[(i * 7) % 5],
                  grams[i % 10] * (1 + i / 10));
    const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
    std::vector<QString> formats;
    for (const NutritionProperty& p : fx.properties())
        formats.push_back(p.Format);
    const zz::calc::CalcItems items = zz::calc::readCalcItems(fx.db(), cols);

    // The single-part result is made in its own scope, so that forcing ends before the loop forces
    // its own counts.
    std::map<int, zz::calc::Totals> one;
    {
        ForcedParts single(1);
        one = zz::calc::sumRoundedByGroup(items, formats);
    }
    // More than two groups, so the splits have something to divide.
    ASSERT_GT(one.size(), 2u);
    // One column per part, columns split unevenly, and more parts than columns.
    for (int parts : {2, 3, 4, 7}) {
        ForcedParts split(parts);
        const std::map<int, zz::calc::Totals> got = zz::calc::sumRoundedByGroup(items, formats);
        ASSERT_EQ(got.size(), one.size()) << parts;
        for (const auto& [group, want] : one) {
            const zz::calc::Totals& g = got.at(group);
            EXPECT_EQ(g.rows, want.rows);
            EXPECT_TRUE(sameBits(g.weight, want.weight)) << parts << " " << group;
            ASSERT_EQ(g.values.size(), want.values.size());
            for (size_t i = 0; i < want.values.size(); ++i)
                EXPECT_TRUE(sameBits(g.values[i], want.values[i])) << parts << " " << group << " " << i;
        }
    }
}

// The fifth argument true lets readCalcLineRows read in parts. Every name list, the days, and each
// line's keys, texts and amounts must equal those of the one-pass read.
TEST(CalcCore, LinesReadInPartsOnSeveralConnectionsAreTheLinesReadAtOnce)
{
    ExchangeFixture fx;
    addDiary(fx);
    // Rows of another request between and after the diary's, one of them on a
    // day of its own (it still counts among the days), texts that first
    // appear late, and a row without a day.
    fx.add({"2026-04-28", 1, 15, "", ExchangeFixture::kRice, 99, 17, 0, 0});
    fx.add({"2026-05-03", 3, 18, "夕の皿", ExchangeFixture::kSoy, 4.5, 16, 0, 3});
    fx.add({"2026-05-01 12:00:00", 2, 15, "昼の皿", ExchangeFixture::kSalmon, 70.125, 0, 21, 1});
    fx.db().execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, PecNo, Syoumi) VALUES (16, 0, NULL, NULL, 15, 2, 4.005)");
    fx.add({"2026-05-02", 2, 19, "遅い皿", ExchangeFixture::kCabbage, 8, 16, 0, 1});

    for (const auto& [diary, code] : {std::pair{true, 16}, std::pair{false, 21}}) {
        QStringList wantDays;
        const zz::calc::CalcLines want = zz::calc::readCalcLineRows(fx.db(), diary, code, &wantDays);
        // The days come from the whole table, so a day used only by another request still counts.
        EXPECT_EQ(wantDays, zz::calc::readSortedDays(fx.db()));
        ASSERT_FALSE(want.lines.empty());
        for (int parts : {2, 3, 5}) {
            SCOPED_TRACE(parts);
            ForcedParts split(parts);
            QStringList days;
            const zz::calc::CalcLines got = zz::calc::readCalcLineRows(fx.db(), diary, code, &days, true);
            EXPECT_EQ(days, wantDays);
            EXPECT_EQ(got.days, want.days);
            EXPECT_EQ(got.dNames, want.dNames);
            EXPECT_EQ(got.kNames, want.kNames);
            EXPECT_EQ(got.mealNames, want.mealNames);
            EXPECT_EQ(got.rNames, want.rNames);
            EXPECT_EQ(got.zCodes, want.zCodes);
            ASSERT_EQ(got.lines.size(), want.lines.size());
            for (size_t i = 0; i < want.lines.size(); ++i) {
                const zz::calc::CalcLine& g = got.lines[i];
                const zz::calc::CalcLine& w = want.lines[i];
                // The whole line key is compared as one tuple, so any differing field fails with
                // the line index.
                EXPECT_EQ(std::tie(g.dcode, g.kcode, g.sortNo, g.meal, g.rsortNo, g.rcode, g.zsortNo, g.day, g.pecNo,
                                   g.keyed, g.dName, g.kName, g.mealName, g.rName, g.zCode),
                          std::tie(w.dcode, w.kcode, w.sortNo, w.meal, w.rsortNo, w.rcode, w.zsortNo, w.day, w.pecNo,
                                   w.keyed, w.dName, w.kName, w.mealName, w.rName, w.zCode))
                    << i;
                EXPECT_TRUE(sameBits(g.grams, w.grams)) << i;
                EXPECT_TRUE(sameBits(g.weight, w.weight)) << i;
            }
        }
    }
}

// Here the reports themselves read and build their days in parts. Switching TZinPrint to basis 1
// and back to 0 must reproduce both views from the rows it already holds.
TEST(CalcCore, ExchangeDaysReadAndMadeInPartsAreThoseOfTheSavedQueries)
{
    ExchangeFixture fx;
    addDiary(fx);
    fx.add({"2026-05-01 12:00:00", 2, 15, "昼の皿", ExchangeFixture::kSalmon, 70.125, 0, 21, 1});
    fx.add({"2026-05-02", 1, 15, "", ExchangeFixture::kRice, 99, 17, 0, 0});
    const TCalcFlags diary =
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "x", QDate(2026, 5, 1), QDate(2026, 5, 3));
    const QStringList touCols{"H1", "H2", "H3", "H4", "H5", "H6", "F1", "F2", "F4", "ene", "Esa"};
    QStringList zinCols;
    for (int i = 1; i <= 12; ++i)
        zinCols << QStringLiteral("H%1").arg(i);
    zinCols << QStringList{"ap", "pp", "Kal", "Pho", "ViC", "Fol", "ESa"};
    // Rows read on several connections, the days made on several threads;
    // the kidney report turned to the other basis and back on the rows it read.
    for (int parts : {2, 3}) {
        SCOPED_TRACE(parts);
        ForcedParts split(parts);
        const TTouPrint tou(diary, fx.mainDb(), fx.properties(), fx.touGroups());
        ASSERT_EQ(tou.DaysCnt, 3);
        expectSameDays(tou, readView(fx.db(), "P_Tounyou", tou, touCols, true, 16));
        TZinPrint zin(diary, fx.mainDb(), fx.properties(), fx.zinGroups());
        zin.DataTypeChg(1);
        expectSameDays(zin, readView(fx.db(), "P_zinzou_pro", zin, zinCols, true, 16));
        zin.DataTypeChg(0);
        expectSameDays(zin, readView(fx.db(), "P_zinzou", zin, zinCols, true, 16));
    }
}

namespace {

// Sets the worker pin for a scope and puts back what was there.
class PinnedWorkers {
public:
    // Records whether the variable was set and its old value before overwriting it. qgetenv alone
    // cannot tell an unset variable from one set to an empty value, hence m_had.
    explicit PinnedWorkers(const QByteArray& value)
        : m_had(qEnvironmentVariableIsSet(zz::calc::kWorkersVariable)), m_old(qgetenv(zz::calc::kWorkersVariable))
    {
        qputenv(zz::calc::kWorkersVariable, value);
    }
    // Restores the old value, or unsets the variable if it was unset; copying is deleted so this
    // happens exactly once.
    ~PinnedWorkers()
    {
        if (m_had)
            qputenv(zz::calc::kWorkersVariable, m_old);
        else
            qunsetenv(zz::calc::kWorkersVariable);
    }
    PinnedWorkers(const PinnedWorkers&) = delete;
    PinnedWorkers& operator=(const PinnedWorkers&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The second and third values are the item count and the items per part. For example, 20 items at
// 10 per part cap a pin of 6 at 2 parts, and 5 items at 10 per part still give 1 part.
TEST(CalcCore, TheWorkerPinCapsThePartsAndOnlyAWholeCountPins)
{
    // The empty pin sets no whole count, so this takes the machine's own count, which must lie
    // between 1 and 4. The pin is gone again before the cases start.
    const int unpinned = [] {
        PinnedWorkers none("");
        return zz::calc::calcParts(1'000'000, 1);
    }();
    ASSERT_GE(unpinned, 1);
    ASSERT_LE(unpinned, 4);
    struct Case { const char* value; size_t items, perPart; int parts; };
    const Case cases[] = {
        {"1", 1'000'000, 1, 1},      // one worker: every loop on the calling thread
        {"3", 1'000'000, 1, 3},      // above the machine's cap of four or not: the pinned count
        {"6", 1'000'000, 1, 6},
        {"6", 20, 10, 2},            // a small loop still takes no more parts than its size gives
        {"3", 5, 10, 1},
        {"0", 1'000'000, 1, unpinned}, // no whole count from 1 up: the machine decides
        {"-2", 1'000'000, 1, unpinned},
        {"two", 1'000'000, 1, unpinned},
        {"2x", 1'000'000, 1, unpinned},
    };
    for (const Case& c : cases) {
        PinnedWorkers pin(c.value);
        EXPECT_EQ(zz::calc::calcParts(c.items, c.perPart), c.parts) << c.value << " " << c.items;
    }
    // Tests that force a split still get it under a pin.
    PinnedWorkers pin("1");
    ForcedParts split(3);
    // ForcedParts outranks the pin of 1 and the size cap: 10 items at 100 per part still give 3.
    EXPECT_EQ(zz::calc::calcParts(10, 100), 3);
}

// Picks up to two CPUs the test thread may run on. A new thread then narrows its own affinity to
// one CPU and then two, and calcParts must follow, capped by the cgroup limit when that is
// positive.
TEST(CalcCore, UnpinnedPartsFollowTheCpusTheThreadMayRunOn)
{
    PinnedWorkers none("");
    cpu_set_t mine;
    // Pid 0 asks about the calling thread.
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE && int(cpus.size()) < 2; ++c)
        if (CPU_ISSET(c, &mine))
            cpus.push_back(c);
    const int limit = zz::cgroupCpuLimit();
    // As under taskset: one CPU, then two.
    for (size_t n = 1; n <= cpus.size(); ++n) {
        int parts = -1;
        // The affinity is changed on a separate thread so the test thread keeps its own CPUs. If
        // sched_setaffinity fails, parts stays -1 and the check fails.
        std::thread t([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < n; ++i)
                CPU_SET(cpus[i], &set);
            if (sched_setaffinity(0, sizeof set, &set) == 0)
                parts = zz::calc::calcParts(1'000'000, 1);
        });
        t.join();
        // For example, with two CPUs and a cgroup limit of 1, the expected count is 1; with no
        // limit it is 2.
        const int expected = limit > 0 ? std::min(int(n), limit) : int(n);
        EXPECT_EQ(parts, expected) << n << " CPUs";
    }
    // A pin still takes the place of the CPUs' cap.
    int pinned = -1;
    // Inside the thread pinned to one CPU, a pin of 3 still gives 3 parts. The variable is
    // process-wide and is put back when the thread ends.
    std::thread t([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpus[0], &set);
        PinnedWorkers three("3");
        if (sched_setaffinity(0, sizeof set, &set) == 0)
            pinned = zz::calc::calcParts(1'000'000, 1);
    });
    t.join();
    EXPECT_EQ(pinned, 3);
}

TEST(CalcCore, FoodGroupTotalsUnderAPinAreThoseOfOnePass)
{
    CalcFixture fx;
    const int foods[] = {CalcFixture::kRice, CalcFixture::kCarrot, CalcFixture::kCabbage, CalcFixture::kSalmon};
    // Amounts 0.005 + i × 3.335, such as 3.34 for i=1 and 10.01 for i=3.
    for (int i = 0; i < 40; ++i)
        fx.addRow(QStringLiteral("2026-05-0%1").arg(1 + i % 3), 1 + i % 3, 15 + i % 5, foods[i % 4], 0.005 + i * 3.335);
    std::vector<QString> formats;
    for (const NutritionProperty& p : fx.properties())
        formats.push_back(p.Format);
    const zz::calc::CalcItems items = zz::calc::readCalcItems(fx.db(), {"Ene", "Wat", "Pro", "Cal"});
    std::map<int, zz::calc::Totals> one;
    {
        ForcedParts single(1);
        one = zz::calc::sumRoundedByGroup(items, formats);
    }
    ASSERT_GT(one.size(), 2u);
    // Totals under a pin of 1 and of 4 must match the single-part totals bit for bit.
    for (const char* workers : {"1", "4"}) {
        PinnedWorkers pin(workers);
        const std::map<int, zz::calc::Totals> got = zz::calc::sumRoundedByGroup(items, formats);
        ASSERT_EQ(got.size(), one.size()) << workers;
        for (const auto& [group, want] : one) {
            const zz::calc::Totals& g = got.at(group);
            EXPECT_TRUE(sameBits(g.weight, want.weight)) << workers << " " << group;
            ASSERT_EQ(g.values.size(), want.values.size());
            for (size_t i = 0; i < want.values.size(); ++i)
                EXPECT_TRUE(sameBits(g.values[i], want.values[i])) << workers << " " << group << " " << i;
        }
    }
}

// The last argument of readCalcLineRows also fills a CalcItems. Those items must equal what
// readCalcRows reads alone, and the lines must stay those of a read without the items, for every
// part count.
TEST(CalcCore, EveryRowReadWithTheLinesIsTheRowReadAlone)
{
    ExchangeFixture fx;
    addDiary(fx);
    // Rows of another request (one on a day of its own), a row without a
    // day or meal, texts that first appear late.
    fx.add({"2026-04-28", 1, 15, "", ExchangeFixture::kRice, 99, 17, 0, 0});
    fx.add({"2026-05-01 12:00:00", 2, 15, "昼の皿", ExchangeFixture::kSalmon, 70.125, 0, 21, 1});
    fx.db().execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, PecNo, Syoumi) VALUES (16, 0, NULL, NULL, 15, 2, 4.005)");
    fx.add({"2026-05-02", 2, 19, "遅い皿", ExchangeFixture::kCabbage, 8, 16, 0, 1});

    auto compare = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const zz::calc::CalcItems want = zz::calc::readCalcRows(fx.db());
        for (const auto& [diary, code] : {std::pair{true, 16}, std::pair{false, 21}}) {
            QStringList wantDays;
            const zz::calc::CalcLines wantLines = zz::calc::readCalcLineRows(fx.db(), diary, code, &wantDays);
            for (int parts : {1, 2, 3, 5}) {
                SCOPED_TRACE(parts);
                ForcedParts split(parts);
                zz::calc::CalcItems got;
                QStringList days;
                const zz::calc::CalcLines lines =
                    zz::calc::readCalcLineRows(fx.db(), diary, code, &days, parts > 1, {}, &got);
                EXPECT_EQ(days, wantDays);
                EXPECT_EQ(got.days, want.days);
                EXPECT_EQ(got.sortedDays, want.sortedDays);
                ASSERT_EQ(got.items.size(), want.items.size());
                for (size_t i = 0; i < want.items.size(); ++i) {
                    const zz::calc::CalcItem& g = got.items[i];
                    const zz::calc::CalcItem& w = want.items[i];
                    EXPECT_EQ(std::tie(g.day, g.meal, g.dish, g.pecNo, g.keyed),
                              std::tie(w.day, w.meal, w.dish, w.pecNo, w.keyed))
                        << i;
                    EXPECT_TRUE(sameBits(g.grams, w.grams)) << i;
                }
                // The lines are those read without the rows.
                ASSERT_EQ(lines.lines.size(), wantLines.lines.size());
                for (size_t i = 0; i < lines.lines.size(); ++i) {
                    const zz::calc::CalcLine& g = lines.lines[i];
                    const zz::calc::CalcLine& w = wantLines.lines[i];
                    EXPECT_EQ(std::tie(g.rcode, g.zsortNo, g.pecNo), std::tie(w.rcode, w.zsortNo, w.pecNo)) << i;
                    // A line's day is an index into its own days list, so the day texts are
                    // compared rather than the indexes.
                    EXPECT_EQ(lines.days[g.day], wantLines.days[w.day]) << i;
                }
            }
        }
    };
    compare("plain keys");
    // A key the one pass cannot compare: the rows come from their own read.
    fx.db().execute("UPDATE w_CalcData SET RSort_no = 0.5 WHERE rowid IN (3, 17)");
    compare("fractional keys");
}

namespace {

// Two exchange reports' day blocks, figure for figure.
void expectSameBlocks(const TExchangePrint& got, const TExchangePrint& want)
{
    // Unlike expectSameDays, this compares two reports with each other, including the day count
    // and each block's date.
    EXPECT_EQ(got.DaysCnt, want.DaysCnt);
    ASSERT_EQ(got.DayBlocks().size(), want.DayBlocks().size());
    for (size_t d = 0; d < want.DayBlocks().size(); ++d) {
        const ExchangeDay& g = got.DayBlocks()[d];
        const ExchangeDay& w = want.DayBlocks()[d];
        EXPECT_EQ(g.Date, w.Date);
        EXPECT_TRUE(sameBits(g.SyoumiSum, w.SyoumiSum)) << d;
        ASSERT_EQ(g.Sums.size(), w.Sums.size());
        for (size_t v = 0; v < w.Sums.size(); ++v)
            EXPECT_TRUE(sameBits(g.Sums[v], w.Sums[v])) << d << " sum " << v;
        ASSERT_EQ(g.Lines.size(), w.Lines.size()) << d;
        for (size_t i = 0; i < w.Lines.size(); ++i) {
            const ExchangeDataRec& a = g.Lines[i];
            const ExchangeDataRec& b = w.Lines[i];
            EXPECT_EQ(a.Name, b.Name) << d << " " << i;
            EXPECT_EQ(a.KDay, b.KDay);
            EXPECT_EQ(std::tie(a.DCode, a.Sort_no, a.Meal, a.RSort_no, a.RCode, a.ZSort_no, a.MealName, a.RName),
                      std::tie(b.DCode, b.Sort_no, b.Meal, b.RSort_no, b.RCode, b.ZSort_no, b.MealName, b.RName));
            EXPECT_TRUE(sameBits(a.Syoumi, b.Syoumi));
            ASSERT_EQ(a.Nutrition.size(), b.Nutrition.size());
            for (size_t v = 0; v < b.Nutrition.size(); ++v)
                EXPECT_TRUE(sameBits(a.Nutrition[v], b.Nutrition[v])) << d << " line " << i << " value " << v;
        }
    }
}

// Compares the group report's overall sums and each group line's rank, codes, name, weight and
// values bit for bit.
void expectSameGroups(const TGunPrint& got, const TGunPrint& want)
{
    EXPECT_EQ(got.DaysCnt, want.DaysCnt);
    ASSERT_EQ(got.SumRec.size(), want.SumRec.size());
    for (size_t v = 0; v < want.SumRec.size(); ++v)
        EXPECT_TRUE(sameBits(got.SumRec[v], want.SumRec[v])) << "sum " << v;
    ASSERT_EQ(got.GunData.size(), want.GunData.size());
    for (size_t i = 0; i < want.GunData.size(); ++i) {
        const GunDataRec& a = got.GunData[i];
        const GunDataRec& b = want.GunData[i];
        EXPECT_EQ(std::tie(a.jun, a.Dai_CD, a.Syou_CD, a.Syou_Name), std::tie(b.jun, b.Dai_CD, b.Syou_CD, b.Syou_Name));
        EXPECT_TRUE(sameBits(a.Syoumi, b.Syoumi)) << i;
        ASSERT_EQ(a.Nutrition.size(), b.Nutrition.size());
        for (size_t v = 0; v < b.Nutrition.size(); ++v)
            EXPECT_TRUE(sameBits(a.Nutrition[v], b.Nutrition[v])) << i << " value " << v;
    }
}

} // namespace

// Each report is built once straight from the database and once from a single shared reading, for
// one part and for three parts. The fixture is rebuilt for every case because the rows get deleted
// below.
TEST(CalcCore, ReportsOnTheWindowsOneReadingAreThoseReadAlone)
{
    const TCalcFlags diary =
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "x", QDate(2026, 5, 1), QDate(2026, 5, 3));
    const TCalcFlags menu = TCalcFlags::MenuCalculation(21, "x");
    for (int parts : {1, 3}) {
        for (const TCalcFlags& f : {diary, menu}) {
            SCOPED_TRACE(testing::Message() << parts << (f.DCode ? " diary" : " menu"));
            ForcedParts split(parts);
            ExchangeFixture fx;
            addDiary(fx);
            fx.add({"2026-05-01 12:00:00", 2, 15, "昼の皿", ExchangeFixture::kSalmon, 70.125, 0, 21, 1});
            fx.add({"2026-05-01 12:00:00", 1, 16, "朝の皿", ExchangeFixture::kRice, 110.005, 0, 21, 2});
            const std::vector<NutritionProperty> props = fx.properties();
            const TGunPrint gun(f, fx.mainDb(), props);
            const TTouPrint tou(f, fx.mainDb(), props, fx.touGroups());
            TZinPrint zin(f, fx.mainDb(), props, fx.zinGroups());
            ASSERT_GT(tou.DaysCnt, 0);

            std::optional<zz::calc::ReportSource> one = zz::calc::resultWindowSource(fx.mainDb(), f, props);
            ASSERT_TRUE(one->reading());
            // The rows gone after the one reading: the reports show what it read.
            fx.db().execute("DELETE FROM w_CalcData");
            const TGunPrint sharedGun(f, *one, props);
            const TTouPrint sharedTou(f, *one, props, fx.touGroups());
            TZinPrint sharedZin(f, *one, props, fx.zinGroups());
            // The window lets the reading go once its reports are made; the
            // two exchange reports hold its lines once between them.
            one.reset();
            ASSERT_FALSE(sharedTou.DayBlocks().empty());
            ASSERT_FALSE(sharedTou.DayBlocks()[0].Lines.empty());
            EXPECT_EQ(&sharedTou.DayBlocks()[0].Lines.Key(0), &sharedZin.DayBlocks()[0].Lines.Key(0));
            expectSameGroups(sharedGun, gun);
            expectSameBlocks(sharedTou, tou);
            expectSameBlocks(sharedZin, zin);
            // The other basis is made on the lines the report took.
            zin.DataTypeChg(1);
            sharedZin.DataTypeChg(1);
            expectSameBlocks(sharedZin, zin);
        }
    }
}

namespace {

// A row of w_CalcData as the feed writes it, any PecNo (one the master lacks too).
void addRawRow(ExchangeFixture& fx, const QString& day, int pecNo, double grams)
{
    // Each raw row goes to diary 16 with KCode 0, meal 1 and dish 15; only day, food and grams
    // vary.
    fx.db().execute("INSERT INTO w_CalcData (DCode, KCode, KDay, Meal, RCode, PecNo, Syoumi) VALUES (16, 0, ?, 1, 15, ?, ?)",
                    {day, pecNo, grams});
}

::testing::AssertionResult sameValue(const std::optional<double>& a, const std::optional<double>& b)
{
    // Two unset values match. A set value never matches an unset one, and two set values are
    // compared bit for bit.
    if (a.has_value() != b.has_value())
        return ::testing::AssertionFailure() << (a ? "a value" : "NULL") << " differs from " << (b ? "a value" : "NULL");
    return a ? sameBits(*a, *b) : ::testing::AssertionSuccess();
}

} // namespace

TEST(CalcCore, RatiosFromTheOneReadingAreThoseOfTheSavedQueries)
{
    using Setup = std::function<void(ExchangeFixture&)>;
    struct Case {
        const char* name;
        Setup setup;
        // Marks the cases where the rows may be deleted before the ratios are read.
        bool fromRows; // the reading computes them (false: it leaves them to the queries)
    };
    const Case cases[] = {
        {"no rows", [](ExchangeFixture&) {}, true},
        {"a diary with a food the master lacks", [](ExchangeFixture& fx) {
             addDiary(fx);
             addRawRow(fx, "2026-05-02", 999, 50);
         }, true},
        {"only foods the master lacks", [](ExchangeFixture& fx) {
             addRawRow(fx, "2026-05-01", 999, 50);
             fx.db().execute("INSERT INTO w_CalcData (DCode, KDay, PecNo, Syoumi) VALUES (16, '2026-05-01', NULL, 20)");
         }, true},
        {"energy and protein cancelling to zero", [](ExchangeFixture& fx) {
             addRawRow(fx, "2026-05-01", ExchangeFixture::kSalmon, 100);
             // +100 g and −100 g of salmon cancel, so energy and protein sum to zero for the
             // ratios' divisions.
             addRawRow(fx, "2026-05-01", ExchangeFixture::kSalmon, -100);
         }, true},
        {"no energy at all", [](ExchangeFixture& fx) {
             fx.db().execute("UPDATE zmst SET Ene = 0, Pro = 0 WHERE PecNo = 4");
             addRawRow(fx, "2026-05-01", ExchangeFixture::kSoy, 12);
         }, true},
        {"NULL composition values", [](ExchangeFixture& fx) {
             fx.db().execute("UPDATE zmst SET Sat = NULL, Pn6 = NULL WHERE PecNo = 1");
             fx.db().execute("UPDATE zmst SET Mon = NULL, Pol = NULL, Pn3 = NULL WHERE PecNo = 2");
             addDiary(fx);
         }, true},
        {"a NULL group, one bun_m lacks, a NULL origin", [](ExchangeFixture& fx) {
             fx.db().execute("UPDATE zmst SET syou_cd = NULL, D_S = NULL WHERE PecNo = 2");
             fx.db().execute("UPDATE zmst SET syou_cd = 55 WHERE PecNo = 3");
             addDiary(fx);
         }, true},
        {"many amounts that do not add up exactly", [](ExchangeFixture& fx) {
             const int foods[] = {ExchangeFixture::kRice, ExchangeFixture::kSalmon, ExchangeFixture::kCabbage,
                                  ExchangeFixture::kSoy};
             // 700 rows in one transaction. Amounts such as 1/3 and 7.77 have no exact binary
             // form, so the result depends on the order of addition.
             zz::db::Transaction t(fx.db());
             for (int i = 0; i < 700; ++i)
                 addRawRow(fx, QStringLiteral("2026-05-0%1").arg(1 + i % 7), foods[(i * 3) % 4],
                           0.1 * i + 1.0 / 3 + (i % 11) * 7.77);
             t.commit();
         }, true},
        {"a group code that is not a plain integer", [](ExchangeFixture& fx) {
             // A group code of 10.5 leaves the ratios to the saved queries, so the rows are kept
             // for them.
             fx.db().execute("UPDATE zmst SET syou_cd = 10.5 WHERE PecNo = 3");
             addDiary(fx);
         }, false},
    };
    QStringList columns{"Ene", "Pro", "Kal", "Pho", "ViC", "Fol", "ESa"};
    // The listed nutrients plus the columns the ratios need, as the one reading must carry them.
    columns << zz::calc::nutrientRatioColumns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFixture fx;
        fx.addRatioQueries();
        c.setup(fx);
        const zz::calc::NutrientRatioValues want = zz::calc::readNutrientRatioValues(fx.mainDb());
        const zz::calc::NutrientRatioTexts wantTexts = zz::calc::readNutrientRatios(fx.mainDb());
        // The reference must have produced the five fatty-acid values before they are compared.
        ASSERT_TRUE(want.fattyAcids);
        const zz::calc::ReportSource one = zz::calc::ReportSource(fx.mainDb()).withOneReading(true, 16, columns);
        ASSERT_TRUE(one.reading());
        // The rows are deleted only when the reading computes the ratios itself.
        if (c.fromRows && zz::calc::ratiosFromRows())
            fx.db().execute("DELETE FROM w_CalcData"); // computed from the rows read, not read again
        const zz::calc::NutrientRatioValues got = zz::calc::readNutrientRatioValues(one);
        EXPECT_TRUE(sameValue(got.grainEnergy, want.grainEnergy));
        EXPECT_TRUE(sameValue(got.animalProtein, want.animalProtein));
        ASSERT_TRUE(got.fattyAcids);
        for (size_t k = 0; k < 5; ++k)
            EXPECT_TRUE(sameBits((*got.fattyAcids)[k], (*want.fattyAcids)[k])) << k;
        const zz::calc::NutrientRatioTexts texts = zz::calc::readNutrientRatios(one);
        EXPECT_EQ(texts.grainEnergy, wantTexts.grainEnergy);
        EXPECT_EQ(texts.animalProtein, wantTexts.animalProtein);
        EXPECT_EQ(texts.smp, wantTexts.smp);
        EXPECT_EQ(texts.n63, wantTexts.n63);
    }
}

// With the saved query W_EasyCalc removed, the one reading must still yield grain energy and leave
// animal protein and the fatty acids unset.
TEST(CalcCore, ARatioQueryThatCannotRunFailsItsStepWithTheOneReadingToo)
{
    ExchangeFixture fx;
    fx.addRatioQueries();
    addDiary(fx);
    fx.db().execute("DELETE FROM zz_SavedQueries WHERE Name = 'W_EasyCalc'");
    QStringList columns{"Ene", "Pro"};
    columns << zz::calc::nutrientRatioColumns();
    const zz::calc::ReportSource one = zz::calc::ReportSource(fx.mainDb()).withOneReading(true, 16, columns);
    ASSERT_TRUE(one.reading());
    const zz::calc::NutrientRatioValues got = zz::calc::readNutrientRatioValues(one);
    EXPECT_TRUE(got.grainEnergy);
    EXPECT_FALSE(got.animalProtein);
    EXPECT_FALSE(got.fattyAcids);
}
