// Food master browser: listing the largest food group and a name search over
// every food, on the shipped food master with all nutrient columns, beside
// the anchor: the largest group's rows with every nutrient column read with
// one plain SELECT into plain structs.

#include "bench/AnchorRatio.h"
#include "editing/FoodMasterBrowser.h"
#include "platform/db/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// Loaded once through shipped(); con stays null when the food master file is absent, and every
// benchmark checks that and skips instead of running.
struct Shipped {
    std::unique_ptr<zz::db::Connection> con;
    std::vector<zz::FoodColumn> columns;
    int largestGroup = 0;
    Shipped()
    {
        const QString path = QStringLiteral(ZZ_BINARY_DIR "/shipped/ZMSTF.mdb");
        // A missing file leaves con null, columns empty and largestGroup 0.
        if (!QFile::exists(path))
            return;
        con = zz::db::ConnectionFactory::openPlain(path, true);
        // The LEFT JOIN keeps every base column; where ColName has a row for the column, its
        // Visible wins over the base one through COALESCE. Columns come in b.Jun order, which is
        // also the order the anchor's SELECT reads them in.
        const zz::db::RowSet p = con->query(QStringLiteral(
            "SELECT b.Col, b.Name, b.Format, COALESCE(c.Visible, b.Visible) AS Visible "
            "FROM NutritionPropertysBase b LEFT JOIN ColName c ON c.Col = b.Col ORDER BY b.Jun"));
        for (int i = 0; i < p.count(); ++i)
            columns.push_back({p.toText(i, "Col"), p.toText(i, "Name"), p.toText(i, "Format"), p.toBool(i, "Visible")});
        // The syou_cd with the most zmst rows; on a tie, whichever one SQLite returns first.
        largestGroup = con->scalar(QStringLiteral(
            "SELECT syou_cd FROM zmst GROUP BY syou_cd ORDER BY COUNT(*) DESC LIMIT 1")).toInt();
    }
};

Shipped& shipped()
{
    // A function-local static, so the connection and its queries run on first use, after main has
    // made the QCoreApplication.
    static Shipped s;
    return s;
}

void run(benchmark::State& state, const zz::FoodCondition& condition)
{
    Shipped& s = shipped();
    if (!s.con) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    // The browser is made once, outside the timed loop, so only load() is timed; the message
    // callback ignores its text.
    zz::FoodMasterBrowser browser(*s.con, s.columns, [](const QString&) {});
    size_t rows = 0;
    for (auto _ : state) {
        const auto items = browser.load(condition);
        // A null result counts as 0 rows; rows keeps only the last iteration's count for the
        // counter.
        rows = items ? items->size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

struct PlainFood {
    qint64 pecNo = 0;
    QString code, name;
    std::vector<double> values;
};

void BM_NaiveSqlAnchor(benchmark::State& state)
{
    Shipped& s = shipped();
    if (!s.con) {
        state.SkipWithError("shipped databases not generated");
        return;
    }
    // Three fixed columns, then one quoted column per FoodColumn in the browser's order, so column
    // c of the food is result index c + 3.
    QString sql = QStringLiteral("SELECT PecNo, Code, Name");
    for (const zz::FoodColumn& c : s.columns)
        sql += QStringLiteral(", ") + zz::db::quoteIdent(c.field);
    sql += QStringLiteral(" FROM zmst WHERE syou_cd = ? ORDER BY PecNo");
    size_t rows = 0;
    for (auto _ : state) {
        // The group is bound as a parameter; the same SQL text is sent on every iteration.
        const zz::db::RowSet r = s.con->query(sql, {s.largestGroup});
        std::vector<PlainFood> foods;
        foods.reserve(size_t(r.count()));
        for (int i = 0; i < r.count(); ++i) {
            PlainFood f;
            f.pecNo = r.value(i, 0).toLongLong();
            f.code = r.value(i, 1).toString();
            f.name = r.value(i, 2).toString();
            f.values.reserve(s.columns.size());
            for (size_t c = 0; c < s.columns.size(); ++c)
                f.values.push_back(r.value(i, int(c) + 3).toDouble());
            foods.push_back(std::move(f));
        }
        rows = foods.size();
        benchmark::DoNotOptimize(foods.data());
    }
    state.counters["rows"] = double(rows);
}
ZZ_BENCHMARK(BM_NaiveSqlAnchor)->Unit(benchmark::kMillisecond);

void BM_ListLargestFoodGroup(benchmark::State& state)
{
    run(state, zz::FoodMasterBrowser::classCondition(zz::FoodClassKind::FoodGroupLeaf,
                                                     {shipped().largestGroup}, {}));
}
ZZ_BENCHMARK(BM_ListLargestFoodGroup)->Unit(benchmark::kMillisecond);

void BM_NameSearchAllFoods(benchmark::State& state)
{
    run(state, zz::FoodMasterBrowser::wordCondition(QStringLiteral("果汁")));
}
ZZ_BENCHMARK(BM_NameSearchAllFoods)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zzbench::runWithAnchor(argc, argv);
}
