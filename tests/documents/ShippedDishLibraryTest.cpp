// The dish library, paste and the food routines on the shipped databases,
// opened the way the program opens them (links attached, saved queries).

#include "core/database/FoodSerialCounter.h"
#include "common/ShippedCopy.h"
#include "core/database/GrossWeightRecalc.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/DishTotals.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

using namespace doctest;
using namespace zz::db;

namespace {

class ShippedDishLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
        con = ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        TNutritionPropertys props(*con);
        env->columns.clear();
        for (int i = 0; i < props.Count(); ++i)
            env->columns << props.Get(i)->FieldName;
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
};

} // namespace

// The library starts empty, so the folder takes code 15, the dish 16 and the pasted copy 17, as
// the later checks on codes 15, 16 and 17 expect.
TEST_F(ShippedDishLibrary, SavePasteRecalculateAndSerialNumbers)
{
    // The fixture filled the column list from the property table, so 60 here is that table's row
    // count on the shipped data.
    ASSERT_EQ(env->columns.size(), 60);
    // Two foods with energy, a refuse rate under 100 and a unit of code 1, taken in PecNo order so
    // each run picks the same pair.
    const RowSet foods = con->query("SELECT z.PecNo, z.Code, z.Ene FROM zmst z JOIN tan_m t ON t.PecNo = z.PecNo "
                                    "AND t.tan_cd = 1 WHERE z.Ene > 0 AND z.Ref < 100 ORDER BY z.PecNo LIMIT 2");
    ASSERT_EQ(foods.count(), 2);

    // Built on the same folder and environment the fixture opened.
    TRyouriFiles lib(*env, dir.path());
    EXPECT_EQ(lib.GetNewCode(), 15);
    TKTFile* folder = lib.CreateNewFolder(lib.Root());
    ASSERT_TRUE(folder);
    auto* dish = qobject_cast<TRyouriFile*>(lib.CreateNewItem(folder));
    ASSERT_TRUE(dish);
    ASSERT_TRUE(dish->SetFileName("肉じゃが"));
    dish->SetRymemo("二人分");
    RyDataList rows;
    for (int i = 0; i < 2; ++i) {
        RyDataRecord r;
        r.PecNo = qint32(foods.toInt(i, "PecNo"));
        r.ZaiCode = foods.toText(i, "Code");
        r.Syoumi = 100.0 * (i + 1);
        r.Junbi = r.Syoumi;
        r.Tanni = 1;
        rows << r;
    }
    // The dish is saved for 2 servings.
    ASSERT_TRUE(dish->SaveRows(2, rows));
    // Expected per-serving energy: each food's Ene is per 100 g, so with Ene 300 and 150 this
    // gives (100·300 + 200·150) / 100 / 2 = 300.
    const double ene = (100.0 * foods.toDouble(0, "Ene") + 200.0 * foods.toDouble(1, "Ene")) / 100.0 / 2;
    EXPECT_NEAR(dish->Get("Ene"), ene, 1e-9);

    // The clipboard is marked as a copy before the dish's data is added, and pasting into the root
    // creates one new dish.
    env->clipboard.SetCCFlag(ccCopy);
    env->clipboard.AddItem(dish->GetSendData());
    const auto result = lib.Paste(env->clipboard, lib.Root());
    ASSERT_EQ(result.created.size(), 1);
    auto* copy = qobject_cast<TRyouriFile*>(result.created[0]);
    EXPECT_EQ(copy->FileCode(), 17);
    EXPECT_EQ(copy->FileName(), "肉じゃが");
    EXPECT_EQ(copy->Rymemo(), "二人分");
    EXPECT_EQ(copy->RyNinzu(), 2);
    // Every nutrient column of the copy must equal the original's exactly, not only energy.
    for (const QString& col : env->columns)
        EXPECT_DOUBLE_EQ(copy->Get(col), dish->Get(col)) << col.toStdString();

    // A reloaded library sees both dishes with their totals.
    TRyouriFiles again(*env, dir.path());
    // A second library read from the same connection must find the copy without the first
    // library's objects.
    ASSERT_TRUE(again.GetDish(17));
    EXPECT_NEAR(again.GetDish(17)->Get("Ene"), ene, 1e-9);
    // The first dish (16) stays inside the folder (15) after the reload.
    EXPECT_EQ(again.GetDish(16)->Folder(), again.GetItem(15));

    // The first food changes its refuse rate: both dishes' gross weights follow.
    con->execute("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) VALUES (?, ?, 20, 0)",
                 {foods.toText(0, "Code"), foods.toInt(0, "PecNo")});
    ASSERT_TRUE(zz::GrossWeightRecalc::Reculc(*con, {}, [this](const QString& l) { env->Log(l); }));
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM Ry_Lib_s WHERE PecNo = ? AND abs(Junbi - 125.0) < 1e-9",
                          {foods.toInt(0, "PecNo")})
                  .toInt(),
              2);
    // The change queue must be emptied once the recalculation has applied it.
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_chg_zai").toInt(), 0);

    zz::FoodSerialCounter counter;
    const qint64 maxPecNo = con->scalar("SELECT MAX(PecNo) FROM zmst").toLongLong();
    // The next PecNo is one past the master's current maximum.
    EXPECT_EQ(counter.NewPecNo(*con), maxPecNo + 1);
    ASSERT_TRUE(counter.GetMaxPecNoFromFile(dir.path()));
    EXPECT_EQ(counter.MaxPecNo(), maxPecNo);
    // None of the steps above may have logged anything.
    EXPECT_TRUE(env->logs.isEmpty()) << env->logs.join("\n").toStdString();
}

namespace {

// The statements a connection runs, while it is watched.
class StatementLog {
public:
    // Registers a statement trace on the connection's raw handle; while the object lives, each
    // statement's text is collected.
    explicit StatementLog(Connection& c) : m_db(c.handle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::onStatement, this);
    }
    // Turning the trace off here keeps the callback from using a destroyed object after the log
    // goes out of scope.
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    // True when any logged statement contains the name, ignoring case.
    bool named(const QString& name) const
    {
        return std::any_of(m_sql.begin(), m_sql.end(),
                           [&](const QString& s) { return s.contains(name, Qt::CaseInsensitive); });
    }

private:
    // Called for each statement that starts; sqlite3_sql gives the statement's text as it was
    // prepared.
    static int onStatement(unsigned, void* self, void* stmt, void*)
    {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))
            static_cast<StatementLog*>(self)->m_sql << QString::fromUtf8(sql);
        return 0;
    }
    sqlite3* m_db;
    QStringList m_sql;
};

} // namespace

// Every dish's totals in the library are the read view's to the bit: foods
// missing from the master, foods with refuse and weight change, units the
// food lacks, 0 and negative servings, ties in the sort numbers written out
// of order, empty dishes and folders. Summed without the view while the rows
// hold plain numbers; a quantity stored as text leaves the totals to the view.
TEST_F(ShippedDishLibrary, LibraryTotalsAreTheViewsToTheBit)
{
    // Six foods with refuse and a weight change, six without; each with its
    // heaviest unit.
    const RowSet foods = con->query(
        "SELECT * FROM (SELECT z.PecNo, (SELECT t.tan_cd FROM tan_m t WHERE t.PecNo = z.PecNo "
        "ORDER BY t.jyuuryou DESC LIMIT 1) AS unit FROM zmst z WHERE z.Ene > 0 AND z.Ref > 0 AND z.Wca <> 0 "
        "AND EXISTS (SELECT 1 FROM tan_m t WHERE t.PecNo = z.PecNo AND t.jyuuryou NOT IN (0, 1)) ORDER BY z.PecNo LIMIT 6) "
        "UNION ALL "
        "SELECT * FROM (SELECT z.PecNo, (SELECT t.tan_cd FROM tan_m t WHERE t.PecNo = z.PecNo "
        "ORDER BY t.jyuuryou DESC LIMIT 1) AS unit FROM zmst z WHERE z.Ene > 0 AND z.Ref = 0 AND z.Wca = 0 "
        "AND EXISTS (SELECT 1 FROM tan_m t WHERE t.PecNo = z.PecNo AND t.jyuuryou NOT IN (0, 1)) ORDER BY z.PecNo LIMIT 6)");
    // Six foods with refuse and a weight change, then six with neither, each owning a unit whose
    // weight is neither 0 nor 1; unit is the code of its heaviest unit.
    ASSERT_EQ(foods.count(), 12);
    // 1000 past the highest PecNo, so no row in zmst matches it.
    const qint64 missingFood = con->scalar("SELECT MAX(PecNo) + 1000 FROM zmst").toLongLong();
    con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                 "VALUES (100, 'フォルダ', 1, '2025-01-01 09:00:00', 1, 0, NULL)");
    // Servings for dishes 101–108, including 0 and a negative count.
    const int servings[] = {1, 3, 0, -2, 7, 2, 1, 4};
    for (int d = 0; d < 8; ++d) {
        // Odd-numbered dishes go into folder 100, even ones stay at the root.
        const int code = 101 + d;
        con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                     "VALUES (?, ?, ?, '2025-01-01 12:00:00', 4, ?, 'メモ')",
                     {code, QString("料理%1").arg(d), servings[d], d % 2 ? 100 : 0});
        if (d == 7)
            continue; // a dish without ingredients
        // Written last first; sort numbers with ties, so that only the
        // view's order gives its sums.
        for (int k = 9; k >= 0; --k) {
            // Spreads the 12 foods over rows and dishes, e.g. d = 1, k = 9 gives (5 + 63) % 12 =
            // 8.
            const int f = (d * 5 + k * 7) % foods.count();
            qint64 food = foods.toInt(f, "PecNo");
            QVariant unit = foods.value(f, "unit");
            // k = 4 uses the missing food; k = 6 the unknown unit; k = 0, 3 and 9 use unit 1,
            // because 6 is caught by the earlier branch first.
            if (k == 4)
                food = missingFood;
            else if (k == 6)
                unit = 9999; // a unit the food lacks
            else if (k % 3 == 0)
                unit = 1;
            // sort_no (k·7) % 4 runs 0,3,2,1,0,3,2,1,0,3 over k = 0…9, so numbers repeat; the
            // quantities are deliberately not round.
            con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                         "VALUES (?, '00000', ?, ?, ?, ?, ?)",
                         {code, food, (k * 7) % 4, 0.1 * (k + 1) + d / 7.0 + k * 13.37, 1.3 * (k + 1), unit});
        }
    }
    // Nine rows: the folder and the eight dishes.
    const RowSet dishes = con->query("SELECT Code FROM Ry_Lib");

    // summedHere is whether DishTotals::Read gives totals; when it does not, the library is
    // expected to query Ry_LibTree instead.
    struct Step {
        const char* what;
        const char* change;
        bool summedHere;
    };
    const Step steps[] = {
        {"plain rows", nullptr, true},
        {"servings stored as text", "UPDATE Ry_Lib SET Ninzu = '2.5人' WHERE Code = 104", true},
        // A text of no number divides by 0: each row's share is NULL, which
        // the view's TOTAL() passes over.
        {"servings stored as a text of no number", "UPDATE Ry_Lib SET Ninzu = '人数' WHERE Code = 105", true},
        {"a quantity stored as text", "UPDATE Ry_Lib_s SET Syoumi = '12.5g' WHERE Ry = 102 AND sort_no = 1", false},
    };
    // Changes are never undone, so each step also carries every earlier step's changes.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.change)
            con->execute(step.change);
        EXPECT_EQ(zz::DishTotals::Read(*con, env->columns).has_value(), step.summedHere);
        std::unique_ptr<TRyouriFiles> lib;
        {
            // The log covers only the building of the library, so later queries against the view
            // don't count.
            StatementLog log(*con);
            lib = std::make_unique<TRyouriFiles>(*env, dir.path());
            EXPECT_EQ(log.named("Ry_LibTree"), !step.summedHere);
        }
        const RowSet view = con->query("SELECT * FROM Ry_LibTree");
        ASSERT_EQ(view.count(), dishes.count());
        // One item more than rows, for the root.
        ASSERT_EQ(lib->Items().Count(), dishes.count() + 1);
        int nonZero = 0;
        for (int r = 0; r < view.count(); ++r) {
            TRyouriFile* dish = lib->GetDish(qint32(view.toInt(r, "Code")));
            ASSERT_TRUE(dish) << view.toInt(r, "Code");
            ASSERT_EQ(dish->Nutrition().Count(), env->columns.size());
            for (int i = 0; i < env->columns.size(); ++i) {
                const double expected = view.toDouble(r, env->columns[i]);
                // Exact equality: the totals must match the view's to the bit, not only within a
                // tolerance.
                EXPECT_EQ(dish->Nutrition().Get(i).Value, expected)
                    << "dish " << dish->FileCode() << " " << env->columns[i].toStdString();
                nonZero += expected != 0.0;
            }
        }
        // Guards against a match where both sides are all zeros.
        EXPECT_GT(nonZero, 100);
        EXPECT_TRUE(env->logs.isEmpty()) << env->logs.join("\n").toStdString();
    }
}

// A library larger than one part of the read (1,024 rows): every dish once,
// in the rows' order, with its name, servings, memo, totals and folder, by
// the summed read and by the view's.
TEST_F(ShippedDishLibrary, ALibraryOfManyPartsReadsEveryDishInOrder)
{
    // 2500 rows need at least three parts of 1,024.
    constexpr int kDishes = 2500;
    const qint64 food = con->scalar("SELECT MIN(PecNo) FROM zmst WHERE Ene > 0").toLongLong();
    // All inserts run in one transaction.
    con->begin();
    for (int f = 0; f < 3; ++f)
        con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                     "VALUES (?, ?, 1, '2025-01-01 09:00:00', 1, 0, NULL)",
                     {100 + f, QString("棚%1").arg(f)});
    for (int d = 0; d < kDishes; ++d) {
        // 7919 shares no factor with 100000, so the 2500 codes are distinct, and all stay above
        // the folders' codes; d = 13 gives 3947, below d = 1's 8919, so code order differs from
        // row order.
        const int code = 1000 + (d * 7919) % 100000; // codes out of the rows' order
        con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                     "VALUES (?, ?, ?, '2025-01-01 12:00:00', 4, ?, ?)",
                     {code, QString("料理%1").arg(d), 1 + d % 5, d % 4 ? 100 + d % 3 : 0, QString("メモ%1").arg(d)});
        // Every tenth dish gets one ingredient of a food with energy, so 250 dishes have non-zero
        // energy.
        if (d % 10 == 0)
            con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                         "VALUES (?, '00000', ?, 0, ?, 0, 1)",
                         {code, food, 10.0 + d});
    }
    con->commit();
    // The library's items are expected in this insertion (rowid) order.
    const RowSet rows = con->query("SELECT Code, Name, Ninzu, Parent, Rymemo FROM Ry_Lib ORDER BY rowid");
    ASSERT_EQ(rows.count(), kDishes + 3);
    for (const bool summed : {true, false}) {
        SCOPED_TRACE(summed ? "summed" : "through the view");
        // The summed run comes first; this change stays in place for the view run.
        if (!summed) // a quantity as text leaves the totals to the view
            con->execute("UPDATE Ry_Lib_s SET Syoumi = '12.5g' WHERE rowid = (SELECT MIN(rowid) FROM Ry_Lib_s)");
        const auto lib = std::make_unique<TRyouriFiles>(*env, dir.path());
        const RowSet view = con->query("SELECT Code, Ene FROM Ry_LibTree");
        QHash<qint64, double> energy;
        for (int r = 0; r < view.count(); ++r)
            energy.insert(view.toInt(r, "Code"), view.toDouble(r, "Ene"));
        const int ene = int(env->columns.indexOf("Ene"));
        ASSERT_GE(ene, 0);
        ASSERT_EQ(lib->Items().Count(), rows.count() + 1); // and the root
        int withEnergy = 0;
        for (int r = 0; r < rows.count(); ++r) {
            // Index 0 is the root, so row r is item r + 1.
            const TKTFile* item = lib->Items().Get(r + 1);
            ASSERT_TRUE(item);
            ASSERT_EQ(item->FileCode(), rows.toInt(r, "Code")) << r;
            EXPECT_EQ(item->FileName(), rows.toText(r, "Name"));
            EXPECT_EQ(item->FolderCode(), rows.toInt(r, "Parent"));
            const qint32 parent = qint32(rows.toInt(r, "Parent"));
            if (parent) {
                EXPECT_TRUE(item->Folder() && item->Folder()->FileCode() == parent) << item->FileCode();
            }
            // Folders are skipped; only cooking items carry servings, memo and totals.
            if (const auto* dish = dynamic_cast<const TRyouriFile*>(item); dish && dish->FileType() == ftCook) {
                EXPECT_EQ(dish->RyNinzu(), rows.toInt(r, "Ninzu"));
                EXPECT_EQ(dish->Rymemo(), rows.toText(r, "Rymemo"));
                EXPECT_EQ(dish->Nutrition().Value(ene), energy.value(dish->FileCode()));
                withEnergy += dish->Nutrition().Value(ene) != 0.0;
            }
        }
        EXPECT_EQ(withEnergy, kDishes / 10);
        EXPECT_TRUE(env->logs.isEmpty()) << env->logs.join("\n").toStdString();
    }
}
