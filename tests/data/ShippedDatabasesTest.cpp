// Data check of the shipped databases: the generated files are installed as
// the program installs them (main and work database copied from their
// pristine copies, every catalogue row linked), then opened as the program
// opens them.

#include "platform/Settings.h"
#include "platform/db/Database.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace zz::db;

namespace {

const QStringList kShippedFiles{"Kaltri2.mdb",  "KTWorks2.mdb", "KTTables.mdb", "KTC.mdb",         "KTR.mdb",
                                "KTK.mdb",      "ZMSTF.mdb",    "KTP.mdb",      "KTIntakeBase.mdb"};
const QStringList kDataFiles{"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb", "KTP.mdb", "KTIntakeBase.mdb"};

// The catalogue names the work file by the name the program works on.
QString shippedNameOf(const QString& dbName)
{
    // Only the work file is renamed; for example "KTWorks.mdb" becomes "KTWorks2.mdb" while
    // "KTC.mdb" is returned unchanged. The table-list check therefore reads the pristine work
    // file, not the copy SetUp made from it.
    return dbName == QLatin1String("KTWorks.mdb") ? QStringLiteral("KTWorks2.mdb") : dbName;
}

// Each test gets its own temporary directory holding installed and linked databases, so writes
// made by one test never reach another. catalogue keeps the rows SetUp read from KTTables.mdb, and
// later tests compare against them.
class ShippedDatabases : public ::testing::Test {
protected:
    // The order matters. SetUp checks that every generated file exists, copies them, makes the
    // working main and work databases, makes all copies writable, and only then links. An ASSERT
    // failure here ends the test before its body runs.
    void SetUp() override
    {
        const QString shipped = zztest::shippedDir();
        // Existence is checked before any copy, so a file that was never generated is reported by
        // name rather than as an anonymous failed copy.
        for (const QString& f : kShippedFiles)
            ASSERT_TRUE(QFileInfo::exists(shipped + "/" + f)) << "not generated: " << f.toStdString();
        // The temporary directory must exist before path() builds file names inside it.
        ASSERT_TRUE(dir.isValid());
        // QFile::copy refuses to overwrite an existing target; the directory is new for each test,
        // so every copy must succeed.
        for (const QString& f : kShippedFiles)
            ASSERT_TRUE(QFile::copy(shipped + "/" + f, path(f)));
        // What the program does at every start: fresh main and work databases...
        ASSERT_TRUE(QFile::copy(path("Kaltri2.mdb"), path("Kaltri.mdb")));
        // The working work database starts as a copy of its pristine KTWorks2.mdb, just as the
        // main database starts as a copy of Kaltri2.mdb.
        ASSERT_TRUE(QFile::copy(path("KTWorks2.mdb"), path("KTWorks.mdb")));
        // Owner read and write are set on every copy, including the two working files, so
        // connections can write to them whatever permissions the copies arrived with.
        for (const QString& f : kShippedFiles + QStringList{"Kaltri.mdb", "KTWorks.mdb"})
            QFile(path(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // ...then one link per catalogue row.
        auto cat = ConnectionFactory::openPlain(path("KTTables.mdb"), true);
        // Rows are read in rowid order, so links are created in the order the catalogue lists
        // them.
        catalogue = cat->query("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid");
        // The catalogue connection is released before the main database is opened; the RowSet
        // already read stays usable and is kept in catalogue.
        cat.reset();
        // Each catalogue row becomes one link in the working main database, named by LinkName and
        // pointing at TableName inside DBName. The pristine Kaltri2.mdb is never linked, which
        // MainDatabaseHasTheLayersOwnTables checks.
        auto main = ConnectionFactory::openPlain(path("Kaltri.mdb"));
        for (int i = 0; i < catalogue.count(); ++i)
            main->createLink({catalogue.toText(i, "LinkName"), catalogue.toText(i, "DBName"),
                              catalogue.toText(i, "TableName"), true});
    }

    // Resolves a bare file name inside this test's temporary directory.
    QString path(const QString& file) const { return dir.filePath(file); }

    // A connection as the program opens it: links attached, saved queries created.
    std::unique_ptr<Connection> open() { return ConnectionFactory::open(path("Kaltri.mdb")); }

    // Returns the Col values of NutritionPropertys in the order the query yields them. The tests
    // treat that order as property order: 60 names from Ene to Vlm.
    QStringList nutrientColumns(Connection& c)
    {
        QStringList out;
        const RowSet r = c.query("SELECT Col FROM NutritionPropertys");
        for (int i = 0; i < r.count(); ++i)
            out << r.toText(i, "Col");
        return out;
    }

    // The directory and every database in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    RowSet catalogue;
};

TEST_F(ShippedDatabases, CatalogueNamesEveryTableOfEachFileAndNothingElse)
{
    // The lower bound stops an empty or truncated catalogue from letting the loops below pass
    // without checking anything.
    ASSERT_GT(catalogue.count(), 100);
    // Names are stored lower-case because table names compare without case, so "Zmst" and "zmst"
    // count as the same table.
    std::map<QString, QSet<QString>> listed; // file -> lower-case tables
    QSet<QString> linkNames;
    for (int i = 0; i < catalogue.count(); ++i) {
        const QString table = catalogue.toText(i, "TableName");
        const QString file = catalogue.toText(i, "DBName");
        // Each link must carry exactly the name of the table it points at.
        EXPECT_EQ(catalogue.toText(i, "LinkName"), table);
        // DBName may only be one of the six data files or the work file; any other name is flagged
        // with that name.
        EXPECT_TRUE(kDataFiles.contains(file) || file == "KTWorks.mdb") << file.toStdString();
        // The duplicate check is case-insensitive: a second row for "ZMST" fails even if the first
        // row spelled it "zmst".
        EXPECT_FALSE(linkNames.contains(table.toLower())) << "listed twice: " << table.toStdString();
        linkNames.insert(table.toLower());
        listed[file].insert(table.toLower());
    }
    for (const auto& [file, tables] : listed) {
        // Each file the catalogue names is opened through shippedNameOf, so the rows for
        // KTWorks.mdb are compared with the tables of KTWorks2.mdb.
        auto c = ConnectionFactory::openPlain(path(shippedNameOf(file)), true);
        QSet<QString> actual;
        // SQLite's own bookkeeping tables, such as sqlite_sequence, are left out of the
        // comparison.
        const RowSet r = c->query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
        for (int i = 0; i < r.count(); ++i)
            actual.insert(r.toText(i, "name").toLower());
        // Every file must hold a Dummy table that the catalogue does not list. It is removed
        // before the comparison, so the two sets must then match exactly: a table missing on
        // either side fails.
        EXPECT_TRUE(actual.contains("dummy")) << file.toStdString() << " has no Dummy table";
        actual.remove("dummy");
        EXPECT_EQ(actual, tables) << file.toStdString();
    }
    // Every data file of the edition, and the work file, are in the catalogue.
    for (const QString& f : kDataFiles + QStringList{"KTWorks.mdb"})
        EXPECT_TRUE(listed.count(f)) << f.toStdString();
    // The tables the program names are where its Parts expect them.
    EXPECT_TRUE(listed["ZMSTF.mdb"].contains("zmst"));
    // These two tables must sit in the files where the program looks for them, not merely
    // somewhere in the catalogue.
    EXPECT_TRUE(listed["KTWorks.mdb"].contains("w_calcdata"));
}

TEST_F(ShippedDatabases, MainDatabaseHasTheLayersOwnTables)
{
    // Collects the type, name and SQL text of every object whose name starts with zz, sorted by
    // name, so two schemas can be compared line for line.
    auto schemaOf = [](Connection& c) {
        QStringList out;
        const RowSet r = c.query("SELECT type, name, sql FROM sqlite_master WHERE name LIKE 'zz%' ORDER BY name");
        for (int i = 0; i < r.count(); ++i)
            out << r.toText(i, "type") + " " + r.toText(i, "name") + " " + r.toText(i, "sql");
        return out;
    };
    // A scratch database is built from mainDatabaseDdl() with links and saved queries switched
    // off, so it holds only what the script itself creates.
    ConnectionOptions o;
    o.path = path("layer.mdb");
    o.create = true;
    o.applyLinksAndQueries = false;
    auto fresh = ConnectionFactory::open(o);
    fresh->executeScript(mainDatabaseDdl());
    auto shipped = ConnectionFactory::openPlain(path("Kaltri2.mdb"), true);
    // The shipped main database must carry exactly the layer objects the DDL script produces, with
    // the same SQL text; any drift between the two shows up as a differing line.
    EXPECT_EQ(schemaOf(*shipped), schemaOf(*fresh));
    // The pristine main database carries no links: the program links at every start.
    EXPECT_EQ(shipped->scalar("SELECT count(*) FROM zz_Links").toInt(), 0);
}

TEST_F(ShippedDatabases, EverySavedQueryRunsOnAFreshConnection)
{
    std::unique_ptr<Connection> c;
    // Opening is wrapped so that a DbError becomes a test failure carrying its message instead of
    // an uncaught exception.
    try {
        c = open();
    } catch (const DbError& e) {
        FAIL() << e.message().toStdString();
    }
    // All names are read first, in Ord order, before any of them is run.
    const RowSet q = c->query("SELECT Name FROM main.zz_SavedQueries ORDER BY Ord");
    QStringList names;
    for (int i = 0; i < q.count(); ++i)
        names << q.toText(i, "Name");
    // Each saved query is run through SELECT * on its quoted name. A failure is recorded and the
    // loop carries on, so one broken query does not hide the others.
    for (const QString& n : names) {
        try {
            c->query(QStringLiteral("SELECT * FROM %1").arg(quoteIdent(n)));
        } catch (const DbError& e) {
            ADD_FAILURE() << n.toStdString() << ": " << e.message().toStdString();
        }
    }
    // An absent query could not fail the loop above, so these names must be present as well as
    // runnable.
    for (const char* expected :
         {"NutritionPropertys", "IBNutritionPropertys", "Ry_LibTree", "Ko_LibTree", "CallenderTree", "w_Ko_Lib_RyTree",
          "w_D_RyTree", "ComboZmst", "QZmst", "Load_Ry_Lib_s", "Load_w_Ko_Lib_Ry_s", "Load_w_D_Ry_s",
          "Load_NutritionIB", "Load_NutritionIS", "prtParsonalData", "w_CalcData_Nutrition", "P_Tounyou", "P_zinzou",
          "P_zinzou_pro", "P_ko_meisai", "P_ry_meisai", "EneRate", "W_EasyCalc", "W_CalcPFC", "SMPP63", "D_Ry_Grid",
          "w_D_Ry_Grid"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
}

TEST_F(ShippedDatabases, ViewsCarryOneColumnPerNutrientInPropertyOrder)
{
    auto c = open();
    const QStringList cols = nutrientColumns(*c);
    // ASSERT stops the test here, because comparisons against a short or empty list would say
    // nothing.
    ASSERT_EQ(cols.size(), 60);
    EXPECT_EQ(cols.first(), "Ene");
    EXPECT_EQ(cols.last(), "Vlm");
    // For each view, LIMIT 0 fetches no rows but still yields the column names.
    for (const char* view : {"Ry_LibTree", "w_Ko_Lib_RyTree", "w_D_RyTree", "w_CalcData_Nutrition", "P_ko_meisai",
                             "P_ry_meisai", "D_Ry_Grid", "w_D_Ry_Grid"}) {
        const QStringList have = c->query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(view)).columns();
        QStringList nutrients;
        // Only the nutrient columns are kept, in the view's own order. Equality with cols then
        // demands that each nutrient appears exactly once and in property order; other columns may
        // sit anywhere.
        for (const QString& h : have)
            if (cols.contains(h))
                nutrients << h;
        EXPECT_EQ(nutrients, cols) << view;
    }
}

TEST_F(ShippedDatabases, EveryFoodIsClassifiedAndHasNoNullNutrient)
{
    auto c = open();
    // The food count is the reference for the cross-checks that follow.
    const qint64 foods = c->scalar("SELECT count(*) FROM zmst").toLongLong();
    EXPECT_GT(foods, 2500);
    // Zmst2 must hold as many rows as zmst, and the join must match every food on PecNo, Code, Ene
    // and Name. Because PecNo is distinct, this means every food has an agreeing row.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM Zmst2").toLongLong(), foods);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst z JOIN Zmst2 s ON s.PecNo = z.PecNo AND s.Code = z.Code "
                        "AND s.Ene = z.Ene AND s.Name = z.Name")
                  .toLongLong(),
              foods);
    // The food's classification codes must each exist in their master tables.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE syou_cd NOT IN (SELECT syou_cd FROM bun_m)").toLongLong(), 0);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE tou_cd NOT IN (SELECT tou_cd FROM tounyou_m)").toLongLong(), 0);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE zin_cd NOT IN (SELECT zin_cd FROM zin_m)").toLongLong(), 0);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE D_S NOT IN (1, 2)").toLongLong(), 0);
    // Code must be exactly five digits: "01088" passes, while "1088" or "0108A" is counted.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE length(Code) <> 5 OR Code GLOB '*[^0-9]*'").toLongLong(), 0);
    // PecNo identifies each food: the number of distinct values equals the number of rows.
    EXPECT_EQ(c->scalar("SELECT count(DISTINCT PecNo) FROM zmst").toLongLong(), foods);
    QStringList cols = nutrientColumns(*c);
    // Beyond the nutrients, refuse, Wca, Pn3 and Pn6 are also checked.
    cols << "Ref" << "Wca" << "Pn3" << "Pn6";
    for (const QString& col : cols) {
        // Each value must be stored as real, so even a 0 stored as an integer is counted. Rates
        // then divide as real numbers, as RatesDivideAsRealNumbers also checks.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM zmst WHERE %1 IS NULL OR typeof(%1) <> 'real'").arg(col))
                      .toLongLong(),
                  0)
            << col.toStdString();
    }
    // The fatty acids of the supplementary table arrived (n-3/n-6 feed a report ratio).
    EXPECT_GT(c->scalar("SELECT count(*) FROM zmst WHERE Pn3 > 0 AND Pn6 > 0").toLongLong(), 1000);
    // Every food has g (1 g) and kg (1000 g); no unit weighs nothing.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zmst z WHERE NOT EXISTS (SELECT 1 FROM tan_m t WHERE t.PecNo = z.PecNo "
                        "AND t.tan_cd = 1 AND t.tan = 'g' AND t.jyuuryou = 1 AND t.jun = 1) "
                        "OR NOT EXISTS (SELECT 1 FROM tan_m t WHERE t.PecNo = z.PecNo AND t.tan_cd = 2 "
                        "AND t.tan = 'kg' AND t.jyuuryou = 1000 AND t.jun = 2)")
                  .toLongLong(),
              0);
    // Every unit must have a positive weight and a name of at most five characters.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM tan_m WHERE jyuuryou <= 0 OR length(tan) > 5").toLongLong(), 0);
    // The codes the imports assign when they know no better exist.
    EXPECT_TRUE(c->scalar("SELECT 1 FROM bun_m WHERE syou_cd = 190").isValid());
    EXPECT_TRUE(c->scalar("SELECT 1 FROM tounyou_m WHERE tou_cd = 9").isValid());
    EXPECT_TRUE(c->scalar("SELECT 1 FROM zin_m WHERE zin_cd = 10").isValid());
    // Exact counts catch master rows that were lost or duplicated.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM tounyou_m").toLongLong(), 9);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM zin_m").toLongLong(), 12);
}

// The source's reading rules: "Tr", "-" and "(0)" are 0, "(n)" is n.
double sourceValue(QString text)
{
    // Surrounding whitespace, ASCII and full-width parentheses, and the dagger are stripped. So
    // "(0)" reads as 0, "(12.3)" as 12.3, and "Tr", "-", "*" or an empty cell as 0.0.
    text = text.trimmed().remove(QRegularExpression("[()（）†]")).trimmed();
    if (text.isEmpty() || text == "-" || text == "Tr" || text == "*")
        return 0.0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

TEST_F(ShippedDatabases, FoodLookedUpByNumberHasTheSourceEnergyProteinAndSalt)
{
    // A few lines of the composition table, as published.
    QFile f(QStringLiteral(ZZ_TEST_SOURCE_DIR) + "/source-foods.tsv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextStream in(&f);
    // Columns are located by header name, so the TSV's column order does not matter.
    const QStringList header = in.readLine().split('\t');
    const int fn = header.indexOf("FN"), name = header.indexOf("Tagnames"), ene = header.indexOf("ENERC_KCAL"),
              pro = header.indexOf("PROT"), salt = header.indexOf("NACL_EQ"), refuse = header.indexOf("REFUSE");
    // indexOf returns -1 for a missing header, so this requires all six columns.
    ASSERT_GE(std::min({fn, name, ene, pro, salt, refuse}), 0);
    auto c = open();
    int checked = 0;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split('\t');
        // Lines with fewer cells than the header, such as a trailing empty line, are skipped.
        if (cells.size() < header.size())
            continue;
        // The food is looked up by its published number as a bound parameter, and exactly one food
        // must match.
        const RowSet r = c->query("SELECT Name, Ene, Pro, ESa, Ref FROM Zmst WHERE Code = ?", {cells[fn]});
        ASSERT_EQ(r.count(), 1) << cells[fn].toStdString();
        EXPECT_EQ(r.toText(0, "Name"), cells[name].trimmed());
        EXPECT_DOUBLE_EQ(r.toDouble(0, "Ene"), sourceValue(cells[ene])) << cells[fn].toStdString();
        EXPECT_DOUBLE_EQ(r.toDouble(0, "Pro"), sourceValue(cells[pro])) << cells[fn].toStdString();
        EXPECT_DOUBLE_EQ(r.toDouble(0, "ESa"), sourceValue(cells[salt])) << cells[fn].toStdString();
        EXPECT_DOUBLE_EQ(r.toDouble(0, "Ref"), sourceValue(cells[refuse])) << cells[fn].toStdString();
        ++checked;
    }
    // At least eight compared rows are required, so a file whose lines were all skipped cannot
    // pass.
    EXPECT_GE(checked, 8);
}

// Base rows of one sex must tile the ages: from 0, each band starting 0.01
// after the previous one ends (an infant's last month 0.11 is followed by
// one year), up to the open last band.
void expectBandsTile(const RowSet& bands, const QString& what)
{
    // The caller supplies bands ordered by older_min, and at least one band must exist.
    ASSERT_GT(bands.count(), 0) << what.toStdString();
    double expectedStart = 0.0;
    for (int i = 0; i < bands.count(); ++i) {
        const double lo = bands.toDouble(i, "older_min"), hi = bands.toDouble(i, "older_max");
        // Each band must start where the previous one leaves off; a gap or an overlap shifts lo
        // away from expectedStart.
        EXPECT_NEAR(lo, expectedStart, 1e-9) << what.toStdString() << " band " << i << " (gap or overlap)";
        EXPECT_LE(lo, hi) << what.toStdString();
        // Example: hi 11.99 gives round(1200.0)/100 = 12.0. Rounding removes the binary error of
        // 11.99 + 0.01, so the next lo compares within 1e-9.
        expectedStart = std::round((hi + 0.01) * 100.0) / 100.0;
        // After an infant band ending at 0.11, the next band must start at 1.0 rather than 0.12.
        if (std::abs(hi - 0.11) < 1e-9)
            expectedStart = 1.0;
    }
    // The last band must reach at least age 120.
    EXPECT_GE(bands.toDouble(bands.count() - 1, "older_max"), 120.0) << what.toStdString();
}

TEST_F(ShippedDatabases, EachReferenceIntakeTableCoversBothSexesAndEveryAgeBand)
{
    auto c = open();
    // Each row names a reference table in Col and, in eqNpCol, the nutrient column it is compared
    // against.
    const RowSet props = c->query("SELECT Col, eqNpCol, Name, PregCalc FROM IBNutritionPropertys");
    ASSERT_GT(props.count(), 20);
    // Row 0 is energy. Its table has another layout (activityLevel, Preg), so it skips the
    // per-table checks below and is tested separately after the loop.
    EXPECT_EQ(props.toText(0, "Col"), "Ene");
    EXPECT_EQ(props.toText(0, "Name"), QStringLiteral("ｴﾈﾙｷﾞｰ"));
    const QStringList nutrients = nutrientColumns(*c);
    for (int p = 0; p < props.count(); ++p) {
        const QString t = props.toText(p, "Col");
        // Each table must map onto an existing nutrient column.
        EXPECT_TRUE(nutrients.contains(props.toText(p, "eqNpCol"))) << t.toStdString();
        // The person file keeps 5 characters of a key; only the names the program fixes are longer.
        if (t != "ProEne") {
            EXPECT_LE(t.size(), 5) << t.toStdString();
        }
        if (p == 0)
            continue;
        // ASSERT ends the test here, because the queries below would otherwise fail on a missing
        // table.
        ASSERT_TRUE(c->tableExists(t)) << t.toStdString();
        // For each sex, the base rows (preg 0, mens 0) must tile the ages on their own.
        for (int sex : {0, 1}) {
            const RowSet bands = c->query(
                QStringLiteral("SELECT older_min, older_max FROM %1 WHERE Sex = ? AND preg = 0 AND mens = 0 "
                               "ORDER BY older_min")
                    .arg(t),
                {sex});
            expectBandsTile(bands, QStringLiteral("%1 sex %2").arg(t).arg(sex));
        }
        // None of the six value columns may be NULL in any row, stage rows included.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE EAR IS NULL OR RDA IS NULL OR AI IS NULL "
                                           "OR UL IS NULL OR DG IS NULL OR GoalUL IS NULL")
                                .arg(t))
                      .toLongLong(),
                  0)
            << t.toStdString();
        // Stage and menstruation rows: women only, each on a base band, menstruation flagged.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM %1 s WHERE preg > 0 AND (Sex <> 1 OR NOT EXISTS "
                                           "(SELECT 1 FROM %1 b WHERE b.preg = 0 AND b.Sex = 1 AND "
                                           "b.older_min = s.older_min AND b.older_max = s.older_max))")
                                .arg(t))
                      .toLongLong(),
                  0)
            << t.toStdString();
        // preg must lie between 0 and 5, and mens is non-zero exactly when preg is 5. So preg 5
        // with mens 1 passes, while preg 5 with mens 0, or preg 2 with mens 1, is counted.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE (preg = 5) <> (mens <> 0) OR preg NOT "
                                           "BETWEEN 0 AND 5")
                                .arg(t))
                      .toLongLong(),
                  0)
            << t.toStdString();
    }
    // Energy: every band offers level II to both sexes; one addition row per stage.
    for (int sex : {0, 1})
        expectBandsTile(c->query("SELECT older_min, older_max FROM Ene WHERE Sex = ? AND Preg = 0 AND "
                                 "activityLevel = 1 ORDER BY older_min",
                                 {sex}),
                        QStringLiteral("Ene sex %1").arg(sex));
    // Each pregnancy or lactation stage, 1 to 4, has exactly one energy row.
    for (int stage = 1; stage <= 4; ++stage)
        EXPECT_EQ(c->scalar("SELECT count(*) FROM Ene WHERE Preg = ?", {stage}).toLongLong(), 1) << stage;
    // Every level the person editor offers for an age has an energy row and a PAL value.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM ActLevel a WHERE a.Oldermin >= 1 AND (NOT EXISTS (SELECT 1 FROM Ene e "
                        "WHERE e.Preg = 0 AND e.activityLevel = a.ActivityLevel AND e.older_min = a.Oldermin) OR NOT "
                        "EXISTS (SELECT 1 FROM ActivityLevel v WHERE v.activityLevel = a.ActivityLevel AND "
                        "v.older_min = a.Oldermin))")
                  .toLongLong(),
              0);
}

// The derivation's query shapes, written as the person editor writes them.
QString nutrientQuery(const QString& t, const QString& age, int sex, int stage, bool mens)
{
    // The age text is pasted in unquoted, as in "30.00", and matches a band when older_min <= age
    // <= older_max for the given Sex.
    const QString band = QStringLiteral("((%1.older_min)<=%2) AND ((%1.older_max)>=%2) AND ((%1.Sex)=%3)")
                             .arg(t, age)
                             .arg(sex);
    // One aggregate row sums the base band, the stage row (preg equal to stage) and the
    // menstruation row (preg 5, mens equal to the flag). With stage 0 the first two branches pick
    // the same rows, and OR counts each only once. With mens false, the third branch asks for preg
    // 5 with mens 0, which the coverage test excludes, so nothing is added.
    return QStringLiteral("SELECT Sum(%1.EAR) AS EARsum, Sum(%1.RDA) AS RDAsum, Sum(%1.AI) AS AIsum, "
                          "Sum(%1.UL) AS ULsum, Sum(%1.DG) AS DGsum, Sum(%1.GoalUL) AS GoalULsum FROM %1 "
                          "WHERE ((%2 AND ((%1.mens)=0) AND ((%1.preg)=0)) "
                          "OR (%2 AND ((%1.mens)=0) AND ((%1.preg)=%3)) "
                          "OR (%2 AND ((%1.mens)=%4) AND ((%1.preg)=5)));")
        .arg(t, band)
        .arg(stage)
        .arg(mens ? 1 : 0);
}

TEST_F(ShippedDatabases, DerivationSumsGiveThePublishedValues)
{
    auto c = open();
    struct Case {
        const char* table;
        const char* age;
        int sex, stage;
        bool mens;
        double ear, rda;
    };
    // Iron of a 30-year-old woman: 5.5/6.5 without menstruation, 9.0/10.5 with it;
    // in mid pregnancy the addition +8.0/+9.5; protein of a lactating woman 40/50 + 15/20;
    // an infant of six months is looked up as 0.06.
    const Case cases[] = {
        {"Iro", "30.00", 1, 0, false, 5.5, 6.5}, {"Iro", "30.00", 1, 0, true, 9.0, 10.5},
        {"Iro", "30.00", 1, 2, false, 13.5, 16.0}, {"Pro", "30.00", 1, 4, false, 55.0, 70.0},
        {"Iro", "0.06", 0, 0, false, 3.5, 5.0},   {"Iro", "75.00", 0, 0, false, 6.0, 7.0},
    };
    // An aggregate without GROUP BY always returns one row; its sums are NULL when no band
    // matched, which the isNull check catches.
    for (const Case& k : cases) {
        // Worked from the cases: the iron base of 5.5/6.5 plus the menstruation row must give
        // 9.0/10.5, so that row must carry 3.5/4.0. Stage 2 gives 5.5 + 8.0 = 13.5 and 6.5 + 9.5 =
        // 16.0; protein at stage 4 gives 40 + 15 = 55 and 50 + 20 = 70.
        const RowSet r = c->query(nutrientQuery(k.table, k.age, k.sex, k.stage, k.mens));
        ASSERT_EQ(r.count(), 1);
        EXPECT_FALSE(r.isNull(0, "EARsum")) << k.table << " " << k.age;
        EXPECT_NEAR(r.toDouble(0, "EARsum"), k.ear, 1e-9) << k.table << " " << k.age << " stage " << k.stage;
        EXPECT_NEAR(r.toDouble(0, "RDAsum"), k.rda, 1e-9) << k.table << " " << k.age << " stage " << k.stage;
        for (const char* col : {"AIsum", "ULsum", "DGsum", "GoalULsum"})
            EXPECT_FALSE(r.isNull(0, col)) << col;
    }
    // Energy of a lactating woman of 30, level II: 2050 + 350.
    const RowSet e = c->query("SELECT SUM(Ene.ene) AS EneSum FROM Ene WHERE ((((Ene.older_min)<=30.00) "
                              "AND ((Ene.older_max)>=30.00) AND ((Ene.Sex)=1) AND ((Ene.activityLevel)=1)) "
                              "AND (Ene.Preg=0))OR  ((Ene.Preg=4) AND (Ene.Preg > 0));");
    // 2050 from the level-II base band plus 350 from the stage 4 row must add up to 2400.
    EXPECT_DOUBLE_EQ(e.toDouble(0, "EneSum"), 2400.0);
    // Standard-weight coefficients for a 10-year-old boy.
    const RowSet w = c->query("SELECT BaseWeightC.a, BaseWeightC.b FROM BaseWeightC WHERE (((BaseWeightC.older_min)"
                              "<=10.00) AND ((BaseWeightC.older_max)>=10.00) AND ((BaseWeightC.Sex)=0));");
    // Exactly one coefficient band must contain age 10 for boys.
    ASSERT_EQ(w.count(), 1);
    EXPECT_DOUBLE_EQ(w.toDouble(0, "a"), 0.752);
}

// Women's upper limits of vitamin A and phosphorus as the 2020 tables give them;
// pregnancy and lactation add nothing to them.
TEST_F(ShippedDatabases, WomenHaveThePublishedUpperLimitsOfVitaminAAndPhosphorus)
{
    auto c = open();
    struct Case {
        const char* table;
        const char* age;
        double ul;
    };
    const Case cases[] = {
        {"ERe", "0.00", 600},    {"ERe", "0.06", 600},    {"ERe", "1.00", 600},    {"ERe", "3.00", 850},
        {"ERe", "6.00", 1200},   {"ERe", "8.00", 1500},   {"ERe", "10.00", 1900},  {"ERe", "12.00", 2500},
        {"ERe", "15.00", 2800},  {"ERe", "18.00", 2700},  {"ERe", "45.00", 2700},  {"ERe", "64.99", 2700},
        {"ERe", "70.00", 2700},  {"ERe", "80.00", 2700},  {"Pho", "18.00", 3000}, {"Pho", "45.00", 3000},
        {"Pho", "55.00", 3000}, {"Pho", "70.00", 3000}, {"Pho", "90.00", 3000},
    };
    // Ages are parsed from the same text that is passed to the query.
    for (const Case& k : cases) {
        const double age = QString::fromLatin1(k.age).toDouble();
        // Stages 1 to 4 are checked only for 10 <= age < 70. For example, 64.99 is checked at all
        // five stages while 70.00 is checked only at stage 0.
        const bool canBePregnant = age >= 10.0 && age < 70.0;
        for (int stage : {0, 1, 2, 3, 4}) {
            if (stage > 0 && !canBePregnant)
                continue;
            const RowSet r = c->query(nutrientQuery(k.table, k.age, 1, stage, false));
            ASSERT_EQ(r.count(), 1);
            // ULsum must equal the listed figure at every stage, so any stage row must add 0 to
            // the upper limit.
            EXPECT_DOUBLE_EQ(r.toDouble(0, "ULsum"), k.ul) << k.table << " " << k.age << " stage " << stage;
        }
    }
    // Phosphorus has no upper limit below 18, for either sex.
    EXPECT_DOUBLE_EQ(c->query(nutrientQuery("Pho", "17.00", 1, 0, false)).toDouble(0, "ULsum"), 0.0);
}

// Cells the public conversion of the 2020 tables had wrong, as published: each is
// read at both ends of its bands, as the person editor and the energy dialog read
// them. A late-pregnancy figure given as "+n" is what the stage adds to the band.
TEST_F(ShippedDatabases, CellsTheConversionHadWrongHoldThePublishedFigures)
{
    auto c = open();
    using Bands = std::vector<std::pair<double, double>>;
    // Seven late-pregnancy bands, from 10 up to 74.99, each checked at both of its ends.
    const Bands latePregnancy{{10, 11.99}, {12, 14.99}, {15, 17.99}, {18, 29.99},
                              {30, 49.99}, {50, 64.99}, {65, 74.99}};
    enum { Men = 0, Women = 1 };
    // With addition true, the published figure is compared with the stage sum minus the base sum;
    // otherwise it is compared with the stage sum itself.
    struct Cell {
        const char* table;
        int sex;
        Bands bands;
        int stage;
        const char* column;
        double published;
        bool addition;
    };
    const Cell cells[] = {
        {"Cal", Men, {{75, 110}}, 0, "RDA", 700, false},
        {"VB1", Women, {{75, 110}}, 0, "RDA", 0.9, false},
        {"Pro", Women, latePregnancy, 3, "EAR", 20, true},
        {"Pro", Women, latePregnancy, 3, "RDA", 25, true},
        {"ProEne", Women, latePregnancy, 3, "DG", 15, false},
        {"ProEne", Women, latePregnancy, 3, "GoalUL", 20, false},
        {"BMStandardVal", Men, {{10, 11.99}}, 0, "Val", 1330, false},
        {"BMStandardVal", Women, {{3, 5.99}}, 0, "Val", 840, false},
    };
    for (const Cell& k : cells) {
        for (const auto& [from, to] : k.bands) {
            // Both ends of each band are read. For example, {18, 29.99} is checked at "18.00" and
            // at "29.99".
            for (double age : {from, to}) {
                // Ages are formatted with two decimals, the form the query text expects.
                const QString ageText = QString::number(age, 'f', 2);
                SCOPED_TRACE(testing::Message() << k.table << " " << k.column << " sex " << k.sex << " age "
                                                << ageText.toStdString() << " stage " << k.stage);
                // BMStandardVal has no EAR/RDA layout, so it is read directly with numbered
                // parameters ?1 and ?2, and exactly one band must match.
                if (QLatin1String(k.table) == QLatin1String("BMStandardVal")) {
                    const RowSet r = c->query(QStringLiteral("SELECT %1 FROM BMStandardVal WHERE older_min <= ?1 AND "
                                                             "older_max >= ?1 AND Sex = ?2")
                                                  .arg(QLatin1String(k.column)),
                                              {age, k.sex});
                    ASSERT_EQ(r.count(), 1);
                    EXPECT_DOUBLE_EQ(r.toDouble(0, k.column), k.published);
                    continue;
                }
                const QString sum = QLatin1String(k.column) + QStringLiteral("sum");
                const double withStage =
                    c->query(nutrientQuery(k.table, ageText, k.sex, k.stage, false)).toDouble(0, sum);
                const double base = c->query(nutrientQuery(k.table, ageText, k.sex, 0, false)).toDouble(0, sum);
                // Example: for protein EAR at stage 3, withStage minus base must be 20. For ProEne
                // DG, addition is false, so the stage sum itself must be 15.
                EXPECT_NEAR(k.addition ? withStage - base : withStage, k.published, 1e-9);
            }
        }
    }
}

// A figure the tables give one sex in an age band they give the other sex as well:
// a cell filled for men and empty for women (or the reverse) is a gap in the data.
TEST_F(ShippedDatabases, NoReferenceFigureIsGivenToOneSexOnly)
{
    auto c = open();
    // Energy is left out; the count guards against an empty property list.
    const RowSet props = c->query("SELECT Col FROM IBNutritionPropertys WHERE Col <> 'Ene'");
    ASSERT_GT(props.count(), 20);
    for (int p = 0; p < props.count(); ++p) {
        const QString t = props.toText(p, "Col");
        // Bands present for one sex only.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM %1 a WHERE a.preg = 0 AND a.mens = 0 AND NOT EXISTS "
                                           "(SELECT 1 FROM %1 b WHERE b.preg = 0 AND b.mens = 0 AND b.Sex <> a.Sex "
                                           "AND b.older_min = a.older_min AND b.older_max = a.older_max)")
                                .arg(t))
                      .toLongLong(),
                  0)
            << t.toStdString();
        // For each value column, men's and women's rows on the same band are joined, and a row is
        // kept when exactly one side is non-zero. For example, men 700 with women 0 is kept, while
        // 0 and 0, or two non-zero values, are not.
        for (const char* col : {"EAR", "RDA", "AI", "UL", "DG", "GoalUL"}) {
            const RowSet gaps = c->query(
                QStringLiteral("SELECT m.older_min AS lo, m.%2 AS male, f.%2 AS female FROM %1 m JOIN %1 f ON "
                               "f.older_min = m.older_min AND f.older_max = m.older_max AND f.Sex = 1 AND "
                               "f.preg = 0 AND f.mens = 0 WHERE m.Sex = 0 AND m.preg = 0 AND m.mens = 0 AND "
                               "(m.%2 <> 0) <> (f.%2 <> 0)")
                    .arg(t, QLatin1String(col)));
            // Each gap is reported on its own, with the band start and both values, so all gaps
            // show at once.
            for (int i = 0; i < gaps.count(); ++i)
                ADD_FAILURE() << t.toStdString() << " " << col << " from " << gaps.toDouble(i, "lo")
                              << ": men " << gaps.toDouble(i, "male") << ", women " << gaps.toDouble(i, "female");
        }
    }
}

TEST_F(ShippedDatabases, LoadersKeepIngredientsWhoseUnitOrFoodIsGone)
{
    auto c = open();
    const qint64 rice = c->scalar("SELECT PecNo FROM zmst WHERE Code = '01088'").toLongLong();
    // Dish 15 serves two, so totals per serving are halved.
    c->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Type, Parent) VALUES (15, 'dish', 2, 4, 0)");
    // Three ingredients are inserted in reverse sort_no order: an unknown food, rice with the
    // unknown unit 99, and 300 g of rice. The view must return them ordered by sort_no, so row 0
    // is the 300 g, row 1 the unit 99 and row 2 the unknown food.
    c->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES "
               "(15, '99999', 999999, 2, 5, 5, 1), (15, '01088', ?1, 1, 1, 1, 99), (15, '01088', ?1, 0, 300, 300, 1)",
               {rice});
    // Read as the editor reads it, filtered only: the query gives the rows in their order.
    const RowSet rows = c->query("SELECT * FROM Load_Ry_Lib_s WHERE (Code = 15)");
    // All three ingredients must survive the loader, none dropped by a failed join.
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.toText(0, "tan"), "g");
    EXPECT_DOUBLE_EQ(rows.toDouble(1, "Jyuuryou"), 0.0); // unit 99 does not exist
    EXPECT_EQ(rows.toText(2, "Name"), "");                // food gone
    // Totals per serving: 300 g for two servings = 150 g of rice.
    const double perServing = c->scalar("SELECT Ene FROM Ry_LibTree WHERE Code = 15").toDouble();
    const double ricePer100 = c->scalar("SELECT Ene FROM zmst WHERE PecNo = ?", {rice}).toDouble();
    EXPECT_NEAR(perServing, 1.5 * ricePer100, 1e-9);
    // A dish of no servings counts as one; a dish without ingredients totals 0, not NULL.
    c->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Type, Parent) VALUES (16, 'empty', 0, 4, 0)");
    const RowSet empty = c->query("SELECT * FROM Ry_LibTree WHERE Code = 16");
    ASSERT_EQ(empty.count(), 1);
    EXPECT_FALSE(empty.isNull(0, "Ene"));
    EXPECT_DOUBLE_EQ(empty.toDouble(0, "Ene"), 0.0);
}

TEST_F(ShippedDatabases, ReportQueriesComputeExchangeUnitsSharesAndSums)
{
    auto c = open();
    auto food = [&](const char* code) {
        return c->query("SELECT PecNo, Ene, Pro, Lip, Car, Sat, Pn3, tou_cd, zin_cd, D_S FROM zmst WHERE Code = ?",
                        {QString::fromLatin1(code)});
    };
    const RowSet rice = food("01088"), egg = food("12004");
    ASSERT_EQ(rice.count(), 1);
    ASSERT_EQ(egg.count(), 1);
    // The exchange column follows tou_cd: rice, with code 1, lands in H1 and egg, with code 3,
    // lands in H3.
    EXPECT_EQ(rice.toInt(0, "tou_cd"), 1);
    EXPECT_EQ(egg.toInt(0, "tou_cd"), 3);
    EXPECT_EQ(egg.toInt(0, "D_S"), 1);
    // A day of one diary: 150 g of rice at breakfast, 50 g of egg at lunch.
    const QString insert = "INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, "
                           "RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi) VALUES (1, 'd', 2, ' ', '2026-01-05', ?, "
                           "?, 1, 15, 'dish', ?, ?, ?, ?)";
    // Egg at lunch is inserted before rice at breakfast, so the ordering checks prove the views
    // sort by meal, not by insertion.
    c->execute(insert, {2, QStringLiteral("昼食"), 1, "12004", egg.toInt(0, "PecNo"), 50.0});
    c->execute(insert, {1, QStringLiteral("朝食"), 1, "01088", rice.toInt(0, "PecNo"), 150.0});

    const RowSet t = c->query("SELECT * FROM P_Tounyou WHERE DCode = 1 AND KDay = '2026-01-05'");
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.toText(0, "Z_Code"), "01088"); // breakfast first
    // H1 is grams × Ene / 100 / 80. For 150 g of rice that is 1.5 × Ene / 80.
    EXPECT_NEAR(t.toDouble(0, "H1"), 150.0 * rice.toDouble(0, "Ene") / 100.0 / 80.0, 1e-9);
    EXPECT_DOUBLE_EQ(t.toDouble(0, "H3"), 0.0);
    EXPECT_NEAR(t.toDouble(1, "H3"), 50.0 * egg.toDouble(0, "Ene") / 100.0 / 80.0, 1e-9);

    // Rice's protein lands in pp and egg's in ap; egg's H3 there is a third of its protein.
    const RowSet k = c->query("SELECT * FROM P_zinzou_pro WHERE KCode = 2"); // breakfast first
    ASSERT_EQ(k.count(), 2);
    const double eggPro = 50.0 * egg.toDouble(0, "Pro") / 100.0, ricePro = 150.0 * rice.toDouble(0, "Pro") / 100.0;
    EXPECT_NEAR(k.toDouble(0, "ap"), 0.0, 1e-9);
    EXPECT_NEAR(k.toDouble(0, "pp"), ricePro, 1e-9);
    EXPECT_NEAR(k.toDouble(1, "ap"), eggPro, 1e-9);
    EXPECT_NEAR(k.toDouble(1, "H3"), eggPro / 3.0, 1e-9);

    // Total energy is 1.5 times rice's Ene plus 0.5 times egg's Ene.
    const double ene = 150.0 * rice.toDouble(0, "Ene") / 100.0 + 50.0 * egg.toDouble(0, "Ene") / 100.0;
    // EneRate is rice's share of that total energy, in percent.
    EXPECT_NEAR(c->scalar("SELECT EneRate FROM EneRate").toDouble(), 100.0 * 1.5 * rice.toDouble(0, "Ene") / ene, 1e-9);
    EXPECT_NEAR(c->scalar(QStringLiteral("SELECT \"Eneの合計\" FROM W_CalcPFC")).toDouble(), ene, 1e-9);
    const RowSet pfc = c->query("SELECT P, F, C, ProRate FROM W_EasyCalc");
    // P is 4 × protein as a percentage of energy; ProRate is egg's share of all protein.
    EXPECT_NEAR(pfc.toDouble(0, "P"), 100.0 * 4.0 * (eggPro + ricePro) / ene, 1e-9);
    EXPECT_NEAR(pfc.toDouble(0, "ProRate"), 100.0 * eggPro / (eggPro + ricePro), 1e-9);
    // Each food adds grams / 100 times its per-100 g value.
    EXPECT_NEAR(c->scalar("SELECT Pn3 FROM SMPP63").toDouble(),
                1.5 * rice.toDouble(0, "Pn3") + 0.5 * egg.toDouble(0, "Pn3"), 1e-9);
    const RowSet m = c->query("SELECT date_Txt, meal_Name FROM P_ko_meisai");
    ASSERT_EQ(m.count(), 2);
    EXPECT_EQ(m.toText(0, "date_Txt"), QStringLiteral("2026年1月5日"));
    EXPECT_EQ(m.toText(0, "meal_Name"), QStringLiteral("朝食"));

    // Nothing calculated: the ratio queries give no figure instead of a division by zero.
    c->execute("DELETE FROM w_CalcData");
    // With no rows the ratio query returns no row, so scalar gives an invalid value.
    EXPECT_FALSE(c->scalar("SELECT EneRate FROM EneRate").isValid());
}

// An ingredient whose food is gone from the master stays in every per-row
// report query with its weight, nutrients and units 0 and no NULL a report
// would read; the row of a known food is unchanged beside it.
TEST_F(ShippedDatabases, ReportQueriesKeepRowsWhoseFoodIsGone)
{
    auto c = open();
    const RowSet rice = c->query("SELECT PecNo, Ene FROM zmst WHERE Code = '01088'");
    ASSERT_EQ(rice.count(), 1);
    // PecNo 999999 must be absent from the master for this test to mean anything.
    ASSERT_EQ(c->scalar("SELECT count(*) FROM zmst WHERE PecNo = 999999").toInt(), 0);
    const QString insert = "INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, "
                           "RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi) VALUES (1, 'd', 2, ' ', '2026-01-05', 1, "
                           "'朝食', 1, 15, 'dish', ?, ?, ?, ?)";
    c->execute(insert, {1, "01088", rice.toInt(0, "PecNo"), 150.0});
    c->execute(insert, {2, "99999", 999999, 20.0});
    const QStringList nutrients = nutrientColumns(*c);
    struct View {
        const char* name;
        const char* weight;
        const char* code;
        QStringList zeros;
    };
    const QStringList exchange{"H1", "H2", "H3", "ene", "ESa"};
    // For each view the entry gives the column holding the weight, the column holding the food
    // code (none for w_CalcData_Nutrition), and the columns that must read 0 for the unknown food.
    const View views[] = {
        {"w_CalcData_Nutrition", "Syoumi", nullptr, nutrients},
        {"P_ry_meisai", "syoumi", "Z_Code", nutrients},
        {"P_ko_meisai", "syoumi", "Z_Code", nutrients},
        {"P_Tounyou", "Syoumi", "Z_Code", {"H1", "H2", "H3", "F4", "ene", "Esa"}},
        {"P_zinzou", "Syoumi", "Z_Code", exchange + QStringList{"H12", "ap", "pp", "Kal", "Pho", "ViC", "Fol"}},
        {"P_zinzou_pro", "Syoumi", "Z_Code", exchange + QStringList{"H12", "ap", "pp", "Kal"}},
    };
    for (const View& v : views) {
        const RowSet r = c->query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(v.name)));
        ASSERT_EQ(r.count(), 2) << v.name;
        int gone = -1;
        for (int i = 0; i < r.count(); ++i)
            if (qFuzzyCompare(r.toDouble(i, v.weight), 20.0))
                gone = i;
        ASSERT_GE(gone, 0) << v.name;
        // With exactly two rows, the known food's row is the other index.
        const int kept = 1 - gone;
        if (v.code) {
            EXPECT_EQ(r.toText(gone, v.code), "99999") << v.name;
        }
        for (const QString& col : r.columns()) {
            // syou_cd is the only column allowed to be NULL for the unknown food.
            if (col != QLatin1String("syou_cd")) {
                EXPECT_FALSE(r.isNull(gone, col)) << v.name << " " << col.toStdString();
            }
        }
        for (const QString& z : v.zeros)
            EXPECT_EQ(r.toDouble(gone, z), 0.0) << v.name << " " << z.toStdString();
        // Views differ in how they capitalise energy, so whichever spelling exists is used.
        const QString ene = r.columnIndex("Ene") >= 0 ? "Ene" : "ene";
        EXPECT_NEAR(r.toDouble(kept, ene), 150.0 * rice.toDouble(0, "Ene") / 100.0, 1e-9) << v.name;
    }
    // The sums add nutrients only: the gone food adds nothing to them.
    EXPECT_NEAR(c->scalar(QStringLiteral("SELECT \"Eneの合計\" FROM W_CalcPFC")).toDouble(),
                1.5 * rice.toDouble(0, "Ene"), 1e-9);
}

TEST_F(ShippedDatabases, MenuTreeListsMealFoldersFirstThenDishesWithTotals)
{
    auto c = open();
    const qint64 rice = c->scalar("SELECT PecNo FROM zmst WHERE Code = '01088'").toLongLong();
    // Dish 15 sits in menu 20 at meal 1 and serves one.
    c->execute("INSERT INTO w_Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu) VALUES (20, 1, 15, 1, 'a', 1)");
    // One of unit 3 is expected by the checks below to weigh 150 g, giving 1.5 times rice's Ene.
    c->execute("INSERT INTO w_Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
               "VALUES (20, 1, 15, 0, '01088', ?, 1, 1, 3)", {rice}); // one bowl of 150 g
    // Rows with Ko 0 are the meal folders shared by every menu.
    const RowSet t = c->query("SELECT * FROM w_Ko_Lib_RyTree WHERE Ko = 0 or Ko = 20");
    const int meals = c->scalar("SELECT count(*) FROM Meal").toInt();
    // The view must return exactly one folder per Meal row plus the one dish.
    ASSERT_EQ(t.count(), meals + 1);
    // The folders come first, each with Meal 0 and codes 1 to n in order.
    for (int i = 0; i < meals; ++i) {
        EXPECT_EQ(t.toInt(i, "Meal"), 0);
        EXPECT_EQ(t.toInt(i, "Code"), i + 1);
    }
    EXPECT_EQ(t.toInt(meals, "Code"), 15);
    EXPECT_NEAR(t.toDouble(meals, "Ene"), 1.5 * c->scalar("SELECT Ene FROM zmst WHERE PecNo = ?", {rice}).toDouble(),
                1e-9);
    const RowSet l = c->query("SELECT * FROM Load_w_Ko_Lib_Ry_s WHERE Code = 20 and KoRyCode = 15 and Meal = 1");
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.toText(0, "tan"), QStringLiteral("茶碗1杯"));
    EXPECT_DOUBLE_EQ(l.toDouble(0, "Jyuuryou"), 150.0);
}

TEST_F(ShippedDatabases, MenuLibraryViewWritesThrough)
{
    auto c = open();
    // Insert, update and delete on the tree view must each reach the Ko_Lib table beneath it.
    c->execute("INSERT INTO Ko_LibTree (Code, Parent, Type, Mk_date, Name) VALUES (15, 0, 3, '2026-01-02 03:04:05', 'm')");
    c->execute("UPDATE Ko_LibTree SET Name = 'renamed', Parent = 15 WHERE Code = 15");
    EXPECT_EQ(c->scalar("SELECT Name FROM Ko_Lib WHERE Code = 15").toString(), "renamed");
    EXPECT_EQ(c->scalar("SELECT Parent FROM Ko_Lib WHERE Code = 15").toInt(), 15);
    c->execute("DELETE FROM Ko_LibTree WHERE Code = 15");
    // A count of 0 also requires that the test database starts with no Ko_Lib rows.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM Ko_Lib").toInt(), 0);
}

TEST_F(ShippedDatabases, VisibilityChoiceSurvivesANewConnection)
{
    {
        // The block scope closes this connection before the next open, so the choice must be
        // stored in the database, not held by the connection.
        auto c = open();
        EXPECT_TRUE(c->scalar("SELECT Visible FROM NutritionPropertys WHERE Col = 'Ene'").toBool());
        c->execute("UPDATE ColName SET Visible = 0 WHERE Col = 'ene'"); // keys compare without case
        c->execute("UPDATE IBColName SET Visible = 0 WHERE Col = 'Pro'");
    }
    auto c = open();
    EXPECT_FALSE(c->scalar("SELECT Visible FROM NutritionPropertys WHERE Col = 'Ene'").toBool());
    EXPECT_FALSE(c->scalar("SELECT Visible FROM IBNutritionPropertys WHERE Col = 'Pro'").toBool());
    // The update must not add rows: ColName keeps one row per nutrient, and IBColName one per
    // reference property.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM ColName").toInt(), 60);
    EXPECT_EQ(c->scalar("SELECT count(*) FROM IBColName").toInt(),
              c->scalar("SELECT count(*) FROM IBNutritionPropertys").toInt());
}

TEST_F(ShippedDatabases, SettingsAndPersonDefaultsAreSound)
{
    auto c = open();
    // Exactly one settings row must exist.
    EXPECT_EQ(c->query("SELECT SyoumiBase FROM CalcBaseSeting").count(), 1);
    EXPECT_TRUE(c->scalar("SELECT SyoumiBase FROM CalcBaseSeting").toBool());
    const RowSet meals = c->query("SELECT Code, Sort_No FROM Meal ORDER BY Sort_No");
    ASSERT_GT(meals.count(), 2);
    // Meal codes must equal their list position plus one.
    for (int i = 0; i < meals.count(); ++i)
        EXPECT_EQ(meals.toInt(i, "Code"), i + 1); // editors use list position and code alike
    // An import that leaves these columns out (or writes NULL) still gives a person that loads.
    c->execute("INSERT INTO ParsonalData (Parson, age, sex, mens, preg, tall, weight, ActivityLevel, NutritionType) "
               "VALUES (15, 30, 1, 1, 2, 158, 50, 1, NULL)");
    const RowSet p = c->query("Select * From prtParsonalData Where Parson = 15;");
    ASSERT_EQ(p.count(), 1);
    // The omitted IBPercent must read as 100.
    EXPECT_EQ(p.toInt(0, "IBPercent"), 100);
    EXPECT_FALSE(p.isNull(0, "NutritionType"));
    EXPECT_EQ(p.toText(0, "prtAge"), QStringLiteral("年齢：30歳"));
    EXPECT_EQ(p.toText(0, "prtSex"), QStringLiteral("性別：女性"));
    EXPECT_EQ(p.toText(0, "prtTall"), QStringLiteral("身長：158.0cm"));
    EXPECT_EQ(p.toText(0, "prtPreg"), QStringLiteral("妊娠中期（16～27週）"));
    EXPECT_EQ(p.toText(0, "prtMens"), QStringLiteral("(月経あり)"));
    EXPECT_EQ(p.toText(0, "prtCaption"), QStringLiteral("身体活動区分：Ⅱ普通"));
}

TEST_F(ShippedDatabases, RatesDivideAsRealNumbers)
{
    auto c = open();
    // Integer-looking rates written by an import still divide as real numbers.
    c->execute("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) VALUES ('01001', 1, 10, 50)");
    // With Ref 10, (100 - 10) / 100 must give 0.9 rather than integer division's 0.
    EXPECT_DOUBLE_EQ(c->scalar("SELECT (100 - Ref) / 100 FROM w_chg_zai").toDouble(), 0.9);
    // 100 / 50 must give 2.0 as a real number.
    EXPECT_DOUBLE_EQ(c->scalar("SELECT 100 / Wca FROM w_chg_zai").toDouble(), 2.0);
}

// The repository root lies two levels above the test source directory; canonicalPath resolves the
// "..".
QString repoRoot() { return QDir(QStringLiteral(ZZ_TEST_SOURCE_DIR "/../..")).canonicalPath(); }

// Runs the install script through bash with the given arguments and waits up to 60 s. stdout and
// stderr are merged so output captures both. Returns the exit code, or -1 when the process did not
// exit normally.
int runInstall(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", QStringList{repoRoot() + "/scripts/install-data.sh"} + args);
    p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(InstallData, CopiesIntoAnEmptyDirectoryAndWritesTheSettingsTheProgramReads)
{
    QTemporaryDir tmp;
    // The data directory name contains a space, and the settings file sits in a subdirectory that
    // does not exist yet.
    const QString data = tmp.filePath("data dir"), conf = tmp.filePath("etc/zezozida.ini");
    QString out;
    // Arguments: the source directory, the data directory, the settings file path and the program
    // path.
    ASSERT_EQ(runInstall({zztest::shippedDir(), data, conf, "/opt/zz/bin/zezozida"}, &out), 0) << out.toStdString();
    for (const QString& f : kShippedFiles)
        EXPECT_TRUE(QFileInfo(data + "/" + f).size() > 0) << f.toStdString();
    // An empty error log must be created alongside the databases.
    EXPECT_TRUE(QFileInfo::exists(data + "/KTErrLog.txt"));
    EXPECT_EQ(QFileInfo(data + "/KTErrLog.txt").size(), 0);

    // With ZEZOZIDA_CONF naming the written file, the settings reader must return the data
    // directory with a trailing slash and the program path. The variable is unset afterwards so
    // later tests do not see it.
    qputenv("ZEZOZIDA_CONF", conf.toUtf8());
    EXPECT_EQ(zz::InstallSettings::dataDir(), QDir(data).absolutePath() + "/");
    EXPECT_EQ(zz::InstallSettings::exePath(), "/opt/zz/bin/zezozida");
    qunsetenv("ZEZOZIDA_CONF");
}

TEST(InstallData, NeverOverwritesUserData)
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data"), conf = tmp.filePath("z.ini");
    // A first run into a new directory must succeed.
    ASSERT_EQ(runInstall({zztest::shippedDir(), data, conf}), 0);
    // The user's data and log changed since.
    ASSERT_TRUE(zztest::writeFile(data + "/KTErrLog.txt", "Start 2026/01/01\r\n"));
    {
        auto c = ConnectionFactory::openPlain(data + "/KTR.mdb");
        c->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Type, Parent) VALUES (15, 'mine', 1, 4, 0)");
    }
    // Rerunning into a complete directory must succeed and leave the changed log and the new dish
    // untouched.
    ASSERT_EQ(runInstall({zztest::shippedDir(), data, conf}), 0);
    EXPECT_EQ(zztest::readFile(data + "/KTErrLog.txt"), QByteArray("Start 2026/01/01\r\n"));
    auto c = ConnectionFactory::openPlain(data + "/KTR.mdb", true);
    EXPECT_EQ(c->scalar("SELECT Name FROM Ry_Lib WHERE Code = 15").toString(), "mine");

    // A directory holding only some of the files is reported, and nothing is copied into it.
    QFile::remove(data + "/KTP.mdb");
    QString out;
    EXPECT_NE(runInstall({zztest::shippedDir(), data, conf}, &out), 0);
    EXPECT_TRUE(out.contains("KTP.mdb")) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data + "/KTP.mdb"));
}

} // namespace
