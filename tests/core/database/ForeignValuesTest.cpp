// The bounds of values from outside: each bound takes and refuses the same
// numbers in C++ and in SQL, edges included; a NULL passes only as an empty
// value; every food of the shipped food master keeps the nutrient bounds of
// its units; the compiled lists the bounds come from are the shipped tables.

#include "core/database/ForeignValues.h"
#include "core/nutrients/CompiledNutrients.h"
#include "platform/db/Database.h"

#include "ShippedCopy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zz::foreign;

namespace {

struct Probe {
    const char* bound;
    Bound b;
    double v;
    bool in;
};

TEST(ForeignValues, EachBoundTakesTheSameNumbersInCppAndInSql)
{
    const double inf = INFINITY;
    const Bound kcal = nutrientBound(QStringLiteral("kcal")), kj = nutrientBound(QStringLiteral("kJ"));
    const Bound g = nutrientBound(QStringLiteral("g")), mg = nutrientBound(QStringLiteral("mg"));
    const Bound ug = nutrientBound(QStringLiteral("\u03bcg")), microSign = nutrientBound(QStringLiteral("\u00b5g"));
    const Bound ml = nutrientBound(QStringLiteral("mL")), unknown = nutrientBound(QStringLiteral("IU"));
    const auto above = [](double b) { return std::nextafter(b, 2 * b); };
    const Probe probes[] = {
        {"kcal", kcal, 0, true},                   {"kcal", kcal, 899, true},
        {"kcal", kcal, 1000, true},                {"kcal", kcal, above(1000), false},
        {"kcal", kcal, 1e308, false},              {"kcal", kcal, -500, false},
        {"kcal", kcal, inf, false},                {"kJ", kj, 4200, true},
        {"kJ", kj, above(4200), false},            {"g", g, 100, true},
        {"g", g, above(100), false},               {"g", g, 1e308, false},
        {"mg", mg, 1e5, true},                     {"mg", mg, above(1e5), false},
        {"ug", ug, 230000, true},                  {"ug", ug, 1e8, true},
        {"ug", ug, above(1e8), false},             {"micro sign", microSign, 1e8, true},
        {"micro sign", microSign, above(1e8), false}, {"mL", ml, 621, true},
        {"mL", ml, 1e5, true},                     {"mL", ml, above(1e5), false},
        {"unknown unit", unknown, 1e8, true},      {"unknown unit", unknown, above(1e8), false},
        {"unknown unit", unknown, 1.7e308, false}, {"unknown unit", unknown, -1, false},
        {"sex", kSex, 0, true},                    {"sex", kSex, 1, true},
        {"sex", kSex, 2, false},                   {"sex", kSex, -1, false},
        {"sex", kSex, 0.5, false},                 {"stage", kPregnancy, 4, true},
        {"stage", kPregnancy, 5, false},           {"stage", kPregnancy, -1, false},
        {"feeding", kFeeding, 2, false},           {"method", kBmsMethod, 4, true},
        {"method", kBmsMethod, 5, false},          {"day share", kDayShare, 0, true},
        {"day share", kDayShare, 1, true},         {"day share", kDayShare, 100, true},
        {"day share", kDayShare, 101, false},      {"day share", kDayShare, -1, false},
        {"day share", kDayShare, 50.5, false},     {"day share", kDayShare, -2147483648.0, false},
        {"day share", kDayShare, 1e6, false},
        {"refuse", kRefuseRate, 0, true},          {"refuse", kRefuseRate, 99.9, true},
        {"refuse", kRefuseRate, 100, false},       {"refuse", kRefuseRate, 150, false},
        {"refuse", kRefuseRate, -1, false},        {"weight change", kWeightChange, 0, true},
        {"weight change", kWeightChange, 18, true}, {"weight change", kWeightChange, 1500, true},
        {"weight change", kWeightChange, 5, false}, {"weight change", kWeightChange, -80, false},
        {"weight change", kWeightChange, 2001, false}, {"unit weight", kUnitWeight, 0, false},
        {"unit weight", kUnitWeight, -2, false},   {"unit weight", kUnitWeight, 0.5, true},
        {"grams", kGrams, 0, true},                {"grams", kGrams, kMaxGrams, true},
        {"grams", kGrams, 2e7, false},             {"grams", kGrams, -100, false},
        {"servings", kServings, 1, true},          {"servings", kServings, 99, true},
        {"servings", kServings, 0, false},         {"servings", kServings, 100, false},
        {"servings", kServings, 2147483647, false}, {"age", kAge, 0.06, true},
        {"age", kAge, 120, true},                  {"age", kAge, -3, false},
        {"height", kHeight, 250, true},            {"height", kHeight, inf, false},
        {"weight", kWeight, -60, false},           {"weight", kWeight, 52.25, true},
        {"code", kCode, -2147483648.0, true},      {"code", kCode, 2147483648.0, false},
        {"number", kNumber, -1e300, true},         {"number", kNumber, -inf, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto con = zz::db::ConnectionFactory::createNew(dir.filePath(QStringLiteral("probe.db")));
    con->execute(QStringLiteral("CREATE TABLE t (v REAL)"));
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.bound) + " " + std::to_string(p.v));
        EXPECT_EQ(p.b.contains(p.v), p.in);
        con->execute(QStringLiteral("DELETE FROM t"));
        con->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {p.v});
        EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM t WHERE %1").arg(p.b.sql(QStringLiteral("v"))))
                      .toInt(),
                  p.in ? 1 : 0);
    }
    // NaN is out; stored it turns into NULL, which passes only as an empty value.
    EXPECT_FALSE(g.contains(std::nan("")));
    con->execute(QStringLiteral("DELETE FROM t"));
    con->execute(QStringLiteral("INSERT INTO t (v) VALUES (NULL)"));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM t WHERE %1").arg(kGrams.sql(QStringLiteral("v")))).toInt(), 1);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM t WHERE %1").arg(kGrams.sql(QStringLiteral("v"), false)))
                  .toInt(),
              0);
    // A text in a number column is no number.
    con->execute(QStringLiteral("CREATE TABLE s (v)"));
    con->execute(QStringLiteral("INSERT INTO s (v) VALUES ('12')"));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM s WHERE %1").arg(kGrams.sql(QStringLiteral("v")))).toInt(), 0);
}

// As SQLite reads a number in a total, whatever the storage class: a text or
// a blob by the number at its start, bounded as that number; one with no
// number at its start is out; NULL passes.
TEST(ForeignValues, AValueIsBoundedAsSqliteReadsItWhateverItsStorageClass)
{
    const struct {
        const char* value; // an SQL literal
        bool in;           // within kcal's bound (0 to 1000)
    } cases[] = {
        {"500", true},           {"500.5", true},          {"1e308", false},         {"-1", false},
        {"'500'", true},         {"'5000 kcal'", false},   {"'500 kcal'", true},     {"'1e308x'", false},
        {"'5e307x'", false},     {"'1e999'", false},       {"' \t\n12'", true},   {"'+.5'", true},
        {"'-3'", false},         {"'.'", false},           {"'kcal'", false},        {"''", false},
        {"' '", false},          {"'-'", false},           {"'e5'", false},          {"'0x10'", true},
        {"x'35303030'", false},  {"x'313030'", true},      {"x'00'", false},         {"x''", false},
        {"NULL", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto con = zz::db::ConnectionFactory::createNew(dir.filePath(QStringLiteral("probe.db")));
    // No affinity: each value keeps the class it is written in.
    con->execute(QStringLiteral("CREATE TABLE t (v)"));
    const Bound kcal = nutrientBound(QStringLiteral("kcal"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        con->execute(QStringLiteral("DELETE FROM t"));
        con->execute(QStringLiteral("INSERT INTO t (v) VALUES (%1)").arg(QString::fromLatin1(c.value)));
        EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM t WHERE %1").arg(kcal.sqlAsRead(QStringLiteral("v"))))
                      .toInt(),
                  c.in ? 1 : 0);
    }
    // An open end and 0 as "not given" read a text's number as well; a whole
    // bound (a code) takes no text at all, whatever number it starts with.
    const struct {
        const char* bound;
        Bound b;
        const char* values; // SQL literals
        const char* in;     // those within, as SQLite prints them
    } kinds[] = {
        {"meal", kMeal, "('4 meals'), ('2.5'), ('3'), ('40e-1x'), (x'33'), (5), (2.5), (0), (3), (4.0)", "3|4.0"},
        {"unit weight", kUnitWeight, "('0.5 g'), ('0 g'), (0), (0.25), ('1e8')", "0.5 g|0.25"},
        {"weight change", kWeightChange, "('0 %'), (0), ('5'), (5), (10), ('2001')", "0 %|0|10"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.bound);
        con->execute(QStringLiteral("DELETE FROM t"));
        con->execute(QStringLiteral("INSERT INTO t (v) VALUES %1").arg(QString::fromLatin1(k.values)));
        EXPECT_EQ(con->scalar(QStringLiteral("SELECT group_concat(v, '|') FROM t WHERE %1")
                                  .arg(k.b.sqlAsRead(QStringLiteral("v"))))
                      .toString(),
                  QString::fromLatin1(k.in));
    }
}

// Each column takes the bound of the unit its property gives it, whatever the
// letter case of the column's name; a column the table does not list, or a
// unit the program does not know, gets the largest bound.
TEST(ForeignValues, EachNutrientColumnTakesTheBoundOfItsUnit)
{
    const NutrientBounds b({{QStringLiteral("Ene"), QStringLiteral("kcal")},
                            {QStringLiteral("Pro"), QStringLiteral("g")},
                            {QStringLiteral("Nat"), QStringLiteral("mg")},
                            {QStringLiteral("Fol"), QStringLiteral("\u03bcg")},
                            {QStringLiteral("Odd"), QStringLiteral("IU")}});
    EXPECT_EQ(b.of(QStringLiteral("ENE")).hi, kMaxKcal);
    EXPECT_EQ(b.of(QStringLiteral("pro")).hi, 100);
    EXPECT_EQ(b.of(QStringLiteral("Nat")).hi, 1e5);
    EXPECT_EQ(b.of(QStringLiteral("Fol")).hi, 1e8);
    EXPECT_EQ(b.of(QStringLiteral("Odd")).hi, 1e8);
    EXPECT_EQ(b.of(QStringLiteral("Pn3")).hi, 1e8);
    EXPECT_EQ(b.of(QStringLiteral("Pro")).lo, 0);
    EXPECT_EQ(b.unknownUnits(), QStringList{QStringLiteral("odd")});
}

// The official tables all keep the bounds: every food of the shipped food
// master (and of its pristine copy), every nutrient, with the units of the
// shipped property table, each of which the program knows.
TEST(ForeignValues, EveryFoodOfTheShippedMasterKeepsTheBounds)
{
    QTemporaryDir dir;
    QString why;
    const std::unique_ptr<zz::db::Connection> con = zztest::openShippedCopy(dir.path(), &why);
    if (!con)
        GTEST_SKIP() << why.toStdString();
    const NutrientBounds& bounds = NutrientBounds::Compiled();
    EXPECT_TRUE(bounds.unknownUnits().isEmpty()) << bounds.unknownUnits().join(' ').toStdString();
    const zz::db::RowSet props = con->query(QStringLiteral("SELECT Col, PTanni FROM NutritionPropertys ORDER BY Jun"));
    ASSERT_EQ(props.count(), 60);
    ASSERT_GT(con->scalar(QStringLiteral("SELECT COUNT(*) FROM zmst")).toInt(), 2000);
    for (const char* table : {"zmst", "Zmst2"}) {
        for (int i = 0; i < props.count(); ++i) {
            const QString col = props.toText(i, QStringLiteral("Col"));
            SCOPED_TRACE(std::string(table) + "." + col.toStdString() + " in " + props.toText(i, QStringLiteral("PTanni")).toStdString());
            const Bound b = bounds.of(col);
            const zz::db::RowSet out = con->query(QStringLiteral("SELECT Name, %1 FROM %2 WHERE NOT %3 LIMIT 3")
                                                      .arg(col, QLatin1String(table), b.sql(col, false)));
            EXPECT_EQ(out.count(), 0) << (out.count() ? out.toText(0, QStringLiteral("Name")).toStdString() + " = "
                                                            + out.value(0, 1).toString().toStdString()
                                                      : std::string());
        }
    }
}

// The bounds come from the program's compiled lists, never from the tables a
// backup or an import can change; the compiled lists are those the shipped
// databases hold: the nutrients with their units in property order, the
// activity levels of ActLevel and the meals of Meal.
TEST(ForeignValues, TheCompiledListsAreTheShippedTables)
{
    QTemporaryDir dir;
    QString why;
    const std::unique_ptr<zz::db::Connection> con = zztest::openShippedCopy(dir.path(), &why);
    if (!con)
        GTEST_SKIP() << why.toStdString();
    QStringList shipped, compiled;
    const zz::db::RowSet props = con->query(QStringLiteral("SELECT Col, PTanni FROM NutritionPropertys ORDER BY Jun"));
    for (int i = 0; i < props.count(); ++i)
        shipped << props.toText(i, QStringLiteral("Col")) + QLatin1Char(' ') + props.toText(i, QStringLiteral("PTanni"));
    for (const zz::CompiledNutrient& n : zz::compiledNutrients())
        compiled << n.column + QLatin1Char(' ') + n.unit;
    EXPECT_EQ(compiled, shipped);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT group_concat(ActivityLevel, ' ') FROM "
                                         "(SELECT DISTINCT ActivityLevel FROM ActLevel ORDER BY 1)"))
                  .toString(),
              QStringLiteral("0 1 2"));
    EXPECT_EQ(kActivityLevel.lo, 0);
    EXPECT_EQ(kActivityLevel.hi, kActivityLevels - 1);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT group_concat(Code, ' ') FROM (SELECT Code FROM Meal ORDER BY Code)"))
                  .toString(),
              QStringLiteral("1 2 3 4"));
    EXPECT_EQ(kMeal.lo, 1);
    EXPECT_EQ(kMeal.hi, kMeals);

    // A property table changed (as a restore or an import may change it) changes no bound.
    con->execute(QStringLiteral("UPDATE NutritionPropertysBase SET PTanni = 'kcal?' WHERE Col = 'Ene'"));
    con->execute(QStringLiteral("UPDATE NutritionPropertysBase SET PTanni = 'G' WHERE Col = 'Pro'"));
    con->execute(QStringLiteral("INSERT INTO ActLevel (ActivityLevel, Oldermin, Oldermax, AVmin, AVmax, Combo, caption) "
                                "VALUES (127, 0, 1, 0, 0, 'x', 'x')"));
    EXPECT_EQ(NutrientBounds::Compiled().of(QStringLiteral("Ene")).hi, kMaxKcal);
    EXPECT_EQ(NutrientBounds::Compiled().of(QStringLiteral("Pro")).hi, 100);
    EXPECT_FALSE(kActivityLevel.contains(127));
}

} // namespace
