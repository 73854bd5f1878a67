// The bounds of values from outside: each bound takes and refuses the same
// numbers in C++ and in SQL, edges included; a NULL passes only as an empty
// value; the first field out of its bound is named with its value.

#include "core/database/ForeignValues.h"
#include "platform/db/Database.h"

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
    const Probe probes[] = {
        {"nutrient", kNutrient, 0, true},          {"nutrient", kNutrient, 230000, true},
        {"nutrient", kNutrient, -500, false},      {"nutrient", kNutrient, inf, false},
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
    EXPECT_FALSE(kNutrient.contains(std::nan("")));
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

TEST(ForeignValues, TheFirstFieldOutOfItsBoundIsNamedWithItsValue)
{
    EXPECT_EQ(firstOut({{QStringLiteral("ref"), 10, kRefuseRate}, {QStringLiteral("wca"), 80, kWeightChange}}), QString());
    EXPECT_EQ(firstOut({{QStringLiteral("ref"), 10, kRefuseRate}, {QStringLiteral("wca"), -80, kWeightChange},
                        {QStringLiteral("Ene"), -1, kNutrient}}),
              QStringLiteral("wca = -80"));
    EXPECT_EQ(firstOut({{QStringLiteral("tall"), INFINITY, kHeight}}), QStringLiteral("tall = inf"));
    EXPECT_EQ(firstOut({{QStringLiteral("jyuuryou"), std::nan(""), kUnitWeight}}), QStringLiteral("jyuuryou = nan"));
}

} // namespace
