// The food-group, diabetes-group and kidney-group lists.

#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

using zztest::LogCapture;
using zztest::scratchDb;

namespace {

// Each list reads one table: TGunList reads bun_m, TTouList reads tounyou_m and TZinList reads
// zin_m, as their log lines show. Each table has a jun column for order and a code column as
// primary key.
const char* schema = R"(
CREATE TABLE bun_m (jun INTEGER, dai_cd INTEGER, syou_cd INTEGER PRIMARY KEY, dai_name TEXT, syou_name TEXT);
CREATE TABLE tounyou_m (jun INTEGER, tou_cd INTEGER PRIMARY KEY, name TEXT, name2 TEXT);
CREATE TABLE zin_m (jun INTEGER, zin_cd INTEGER PRIMARY KEY, name TEXT, name2 TEXT, name3 TEXT);
)";

// Codes deliberately out of step with the order column.
const char* rows = R"(
INSERT INTO bun_m VALUES (2, 1, 120, '穀類', 'パン'), (1, 1, 190, '穀類', '米'), (3, 2, 10, 'いも類', NULL);
INSERT INTO tounyou_m VALUES (3, 1, '表1', '穀物'), (1, 9, '調味料', NULL), (2, 4, '表4', '牛乳');
INSERT INTO zin_m VALUES (2, 10, '表10', NULL, '調味料'), (1, 3, '表3', 'いも', NULL);
)";

// Rows come back in jun order, not code order. In bun_m, jun 1 holds code 190, so Get(0) has code
// 190 and Get(1) has 120.
TEST(ClassificationLists, FollowTheOrderColumnNotTheCodes)
{
    LogCapture log;
    auto db = scratchDb(log, QString::fromUtf8(schema) + QString::fromUtf8(rows));

    TGunList gun(*db);
    ASSERT_EQ(gun.Count(), 3);
    EXPECT_EQ(gun.Get(0)->syou_cd, 190);
    EXPECT_EQ(gun.Get(0)->syou_name, QStringLiteral("米"));
    EXPECT_EQ(gun.Get(1)->syou_cd, 120);
    EXPECT_EQ(gun.Get(2)->dai_cd, 2);
    EXPECT_EQ(gun.Get(2)->dai_name, QStringLiteral("いも類"));
    // A NULL text column reads as an empty string, and Get past the end gives nullptr.
    EXPECT_EQ(gun.Get(2)->syou_name, ""); // NULL text
    EXPECT_EQ(gun.Get(3), nullptr);

    TTouList tou(*db);
    ASSERT_EQ(tou.Count(), 3);
    EXPECT_EQ(tou.Get(0)->tou_cd, 9);
    EXPECT_EQ(tou.Get(0)->name2, "");
    EXPECT_EQ(tou.Get(1)->tou_cd, 4);
    EXPECT_EQ(tou.Get(1)->name2, QStringLiteral("牛乳"));
    EXPECT_EQ(tou.Get(2)->name, QStringLiteral("表1"));

    TZinList zin(*db);
    ASSERT_EQ(zin.Count(), 2);
    EXPECT_EQ(zin.Get(0)->Zin_cd, 3);
    EXPECT_EQ(zin.Get(0)->name2, QStringLiteral("いも"));
    EXPECT_EQ(zin.Get(0)->name3, "");
    EXPECT_EQ(zin.Get(1)->Zin_cd, 10);
    EXPECT_EQ(zin.Get(1)->name3, QStringLiteral("調味料"));

    // A good read of all three tables writes no log line.
    EXPECT_TRUE(log.lines().isEmpty());
}

// The tables exist but hold no rows. Each list is still made empty and logs a "Reading ERR!" line
// that names its table.
TEST(ClassificationLists, EmptyTablesGiveEmptyListsAndALogLine)
{
    LogCapture log;
    auto db = scratchDb(log, schema);
    TGunList gun(*db);
    TTouList tou(*db);
    TZinList zin(*db);
    EXPECT_EQ(gun.Count(), 0);
    EXPECT_EQ(tou.Count(), 0);
    EXPECT_EQ(zin.Count(), 0);
    EXPECT_TRUE(log.has("TGunList.Create-ADODataSet[bun_m]Reading ERR!"));
    EXPECT_TRUE(log.has("TTouList.Create-ADODataSet[tounyou_m]Reading ERR!"));
    EXPECT_TRUE(log.has("TZinList.Create-ADODataSet[zin_m]Reading ERR!"));
}

// With no tables at all the open fails, and each list logs "Open ERR!" instead. This keeps a
// missing table apart from an empty one.
TEST(ClassificationLists, MissingTablesAreLogged)
{
    LogCapture log;
    auto db = scratchDb(log, {});
    TGunList gun(*db);
    TTouList tou(*db);
    TZinList zin(*db);
    EXPECT_EQ(gun.Count() + tou.Count() + zin.Count(), 0);
    EXPECT_TRUE(log.has("TGunList.Create-ADODataSet[bun_m]Open ERR!"));
    EXPECT_TRUE(log.has("TTouList.Create-ADODataSet[tounyou_m]Open ERR!"));
    EXPECT_TRUE(log.has("TZinList.Create-ADODataSet[zin_m]Open ERR!"));
}

// bun_m is made again without its primary key so that syou_cd may be NULL. Reading stops at the
// jun 2 row, which has no code. It keeps the jun 1 row, drops the valid jun 3 row after it, and
// logs "Reading ERR!".
TEST(ClassificationLists, ARowWithoutCodeStopsTheReadKeepingEarlierRows)
{
    LogCapture log;
    auto db = scratchDb(log, QString::fromUtf8(schema)
                                 + "CREATE TABLE t (x); DROP TABLE bun_m;"
                                   "CREATE TABLE bun_m (jun INTEGER, dai_cd INTEGER, syou_cd INTEGER, "
                                   "dai_name TEXT, syou_name TEXT);"
                                   "INSERT INTO bun_m VALUES (1, 1, 10, 'a', 'b'), (2, 1, NULL, 'c', 'd'),"
                                   " (3, 1, 30, 'e', 'f');");
    TGunList gun(*db);
    ASSERT_EQ(gun.Count(), 1);
    EXPECT_EQ(gun.Get(0)->syou_cd, 10);
    EXPECT_TRUE(log.has("TGunList.Create-ADODataSet[bun_m]Reading ERR!"));
}

} // namespace
