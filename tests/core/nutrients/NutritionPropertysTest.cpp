// The nutrient property tables and a person's value lists.

#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

using zztest::LogCapture;
using zztest::scratchDb;

namespace {

// A schema with the Jun order column; the tests use it either copied as a table or read through a
// view.
const char* propertyTable = R"(
CREATE TABLE NutritionPropertysBase (Jun INTEGER, Col TEXT, Name TEXT, Format TEXT, PName1 TEXT,
  PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER);
)";

// Rows stored out of display order: the display order is Jun.
const char* propertyRows = R"(
INSERT INTO NutritionPropertysBase VALUES (3, 'Lip', '脂質', '0.0', '脂質', NULL, NULL, 'g', 1, 1);
INSERT INTO NutritionPropertysBase VALUES (1, 'Ene', 'ｴﾈﾙｷﾞｰ', '0', 'ｴﾈﾙ', 'ｷﾞｰ', NULL, 'kcal', 0, 1);
INSERT INTO NutritionPropertysBase VALUES (2, 'Pro', 'たんぱく質', '0.0', 'たんぱく', '質', NULL, NULL, 1, 0);
INSERT INTO NutritionPropertysBase VALUES (4, 'Vlm', '容量', '0', NULL, NULL, NULL, NULL, 0, 0);
)";

// Collects FieldName in list order, so the load order can be compared as one list.
QStringList fieldNames(TNutritionPropertys& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Get(i)->FieldName;
    return out;
}

TEST(TNutritionPropertys, TableWithOrderColumnLoadsInDisplayOrder)
{
    LogCapture log;
    auto db = scratchDb(log, QString::fromUtf8(propertyTable) + QString::fromUtf8(propertyRows)
                                 + "CREATE TABLE NutritionPropertys AS SELECT * FROM NutritionPropertysBase;");
    TNutritionPropertys list(*db);
    EXPECT_EQ(fieldNames(list), (QStringList{"Ene", "Pro", "Lip", "Vlm"}));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Get(i)->Index, i);
    // Only Ene and Lip have Visible set to 1 in the table.
    EXPECT_EQ(list.VisibleItem(), 2);

    const NutritionProperty* ene = list.Get(0);
    EXPECT_EQ(ene->Name, QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(ene->Format, "0");
    EXPECT_EQ(ene->PName1, QStringLiteral("ｴﾈﾙ"));
    EXPECT_EQ(ene->PName2, QStringLiteral("ｷﾞｰ"));
    EXPECT_EQ(ene->PName3, "");
    EXPECT_EQ(ene->PTanni, "kcal");
    EXPECT_EQ(ene->Digit, 0);
    EXPECT_TRUE(ene->Visible);

    // NULL texts read as empty.
    const NutritionProperty* pro = list.NameGet("Pro");
    ASSERT_NE(pro, nullptr);
    EXPECT_EQ(pro->PTanni, "");
    EXPECT_EQ(pro->Digit, 1);
    EXPECT_FALSE(pro->Visible);
    EXPECT_EQ(list.NameGet("Vlm")->PName1, "");

    // Past the last index Get gives null instead of failing.
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.NameGet("Xyz"), nullptr);
    EXPECT_EQ(list.NameGet("lip"), list.Get(2)); // column names are case-blind, as in SQL
    // A clean load writes nothing to the log.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(TNutritionPropertys, ViewOrderIsKeptAndSettingsDecideVisibility)
{
    LogCapture log;
    // The view has no Jun column but is ordered by it, and ColName holds a Visible setting for
    // Ene, Pro and Vlm only.
    auto db = scratchDb(log, QString::fromUtf8(propertyTable) + QString::fromUtf8(propertyRows) + R"(
CREATE TABLE ColName (Col TEXT, Visible INTEGER);
INSERT INTO ColName VALUES ('Ene', 0), ('Pro', 1), ('Vlm', 1);
CREATE VIEW NutritionPropertys AS SELECT Col, Name, Format, PName1, PName2, PName3, PTanni, Digit, Visible
  FROM NutritionPropertysBase ORDER BY Jun;
)");
    TNutritionPropertys list(*db);
    EXPECT_EQ(fieldNames(list), (QStringList{"Ene", "Pro", "Lip", "Vlm"}));
    EXPECT_FALSE(list.NameGet("Ene")->Visible); // the user's choice
    EXPECT_TRUE(list.NameGet("Pro")->Visible);
    EXPECT_TRUE(list.NameGet("Lip")->Visible);  // no setting: the table's own flag
    EXPECT_TRUE(list.NameGet("Vlm")->Visible);
    // Pro, Lip and Vlm count: Vlm's table flag of 0 gives way to its setting of 1, and Ene's flag
    // of 1 gives way to its setting of 0.
    EXPECT_EQ(list.VisibleItem(), 3);
}

TEST(TNutritionPropertys, WithoutOrderColumnTheTableOrderHolds)
{
    LogCapture log;
    // No Jun column and no view, so the rows keep insertion order: Wat, Ash, Ami.
    auto db = scratchDb(log, R"(
CREATE TABLE NutritionPropertys (Col TEXT, Name TEXT, Format TEXT, PName1 TEXT, PName2 TEXT,
  PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER);
INSERT INTO NutritionPropertys VALUES ('Wat', '水分', '0.0', NULL, NULL, NULL, 'g', 1, 1);
INSERT INTO NutritionPropertys VALUES ('Ash', '灰分', '0.0', NULL, NULL, NULL, 'g', 1, 0);
INSERT INTO NutritionPropertys VALUES ('Ami', 'ｱﾐﾉ酸', '0.0', NULL, NULL, NULL, 'g', 1, 1);
)");
    TNutritionPropertys list(*db);
    EXPECT_EQ(fieldNames(list), (QStringList{"Wat", "Ash", "Ami"}));
    // Wat and Ami are visible, Ash is not.
    EXPECT_EQ(list.VisibleItem(), 2);
}

TEST(TNutritionPropertys, MissingOrEmptyTableGivesEmptyListAndLogLine)
{
    {
        LogCapture log;
        // With no table at all, the load fails at open.
        auto db = scratchDb(log, {});
        TNutritionPropertys list(*db);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(log.has("TNutritionPropertys.Create-ADODataSet[NutritionPropertys]Open ERR!"));
    }
    {
        LogCapture log;
        // The right columns but no rows: the open succeeds, so the failure is logged as a reading
        // error instead.
        auto db = scratchDb(log, QString::fromUtf8(propertyTable)
                                     + "CREATE TABLE NutritionPropertys AS SELECT * FROM NutritionPropertysBase;");
        TNutritionPropertys list(*db);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.VisibleItem(), 0);
        EXPECT_TRUE(log.has("TNutritionPropertys.Create-ADODataSet[NutritionPropertys]Reading ERR!"));
    }
    {
        // A table without a column the records need cannot be used.
        LogCapture log;
        auto db = scratchDb(log, "CREATE TABLE NutritionPropertys (Col TEXT, Name TEXT);"
                                 "INSERT INTO NutritionPropertys VALUES ('Ene', 'x');");
        TNutritionPropertys list(*db);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(log.has("TNutritionPropertys.Create-ADODataSet[NutritionPropertys]Open ERR!"));
    }
}

TEST(TNutritionPropertys, PutReplacesAndAppends)
{
    LogCapture log;
    auto db = scratchDb(log, QString::fromUtf8(propertyTable) + QString::fromUtf8(propertyRows)
                                 + "CREATE TABLE NutritionPropertys AS SELECT * FROM NutritionPropertysBase;");
    TNutritionPropertys list(*db);
    // Records are made with new and handed to the list; the test never deletes them.
    auto* p = new NutritionProperty;
    p->FieldName = "Wat";
    // Index 1 is within the count, so the record there is replaced and the count stays 4.
    list.Put(1, p);
    EXPECT_EQ(list.Get(1)->FieldName, "Wat");
    list.Put(1, list.Get(1)); // putting a record back keeps it
    EXPECT_EQ(list.Get(1), p);
    auto* q = new NutritionProperty;
    q->FieldName = "Ash";
    // Index 9 is past the count, so q is appended at index 4 with no gap left.
    list.Put(9, q);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Get(4), q);
}

// The fourth row's Col differs from Iro only in case, and IBColName hides Lip, so this data
// exercises both first-match name lookup and the visibility override.
const char* ibScript = R"(
CREATE TABLE IBNutritionPropertysBase (Jun INTEGER, Col TEXT, eqNpCol TEXT, ForEnergy REAL, Name TEXT,
  Format TEXT, PName1 TEXT, PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER,
  EAR INTEGER, RDA INTEGER, AI INTEGER, UL INTEGER, GoalUL INTEGER, DG INTEGER, PregCalc INTEGER);
INSERT INTO IBNutritionPropertysBase VALUES
  (2, 'Lip', 'Lip', 9, '脂質ｴﾈﾙｷﾞｰ比', '0', '脂質', NULL, NULL, '%E', 0, 1, 0, 0, 1, 0, 2, 3, 0),
  (1, 'Ene', 'Ene', 0, 'ｴﾈﾙｷﾞｰ', '0', 'ｴﾈﾙｷﾞｰ', NULL, NULL, 'kcal', 0, 1, 0, 0, 0, 0, 0, 0, 0),
  (3, 'Iro', 'Iro', 0, '鉄', '0.0', '鉄', NULL, NULL, NULL, 1, 1, 1, 2, 3, 4, 5, 6, 1),
  (4, 'IRO', 'Zin', 0, 'second', '0', NULL, NULL, NULL, 'mg', 0, 0, 0, 0, 0, 0, 0, 0, 0);
CREATE TABLE IBColName (Col TEXT, Visible INTEGER);
INSERT INTO IBColName VALUES ('Lip', 0);
CREATE VIEW IBNutritionPropertys AS SELECT * FROM IBNutritionPropertysBase ORDER BY Jun;
)";

TEST(TIBNutritionPropertys, LoadsEveryFieldInDisplayOrder)
{
    LogCapture log;
    auto db = scratchDb(log, ibScript);
    TIBNutritionPropertys list(*db);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0)->FieldName, "Ene");
    EXPECT_EQ(list.Get(1)->FieldName, "Lip");

    const IBNutritionProperty* lip = list.Get(1);
    EXPECT_EQ(lip->eqNpCol, "Lip");
    EXPECT_DOUBLE_EQ(lip->ForEnergy, 9);
    EXPECT_EQ(lip->PTanni, "%E");
    EXPECT_FALSE(lip->Visible); // from IBColName
    EXPECT_EQ(lip->Index, 1);

    const IBNutritionProperty* iro = list.Get(2);
    EXPECT_EQ(iro->PTanni, "");
    EXPECT_EQ(iro->Digit, 1);
    EXPECT_EQ(iro->EARType, 1);
    EXPECT_EQ(iro->RDAType, 2);
    EXPECT_EQ(iro->AIType, 3);
    EXPECT_EQ(iro->ULType, 4);
    EXPECT_EQ(iro->GULType, 5); // from GoalUL
    EXPECT_EQ(iro->DGType, 6);  // from DG
    EXPECT_EQ(iro->PregCalc, 1);

    // Ene and Iro count: Lip is hidden by IBColName, and the last row has Visible 0.
    EXPECT_EQ(list.VisibleItem(), 2);
    // Iro at index 2 comes before IRO at index 3, so a case-blind lookup lands on Iro.
    EXPECT_EQ(list.NameGet("iro"), iro); // the first match
    EXPECT_EQ(list.NameGet("Car"), nullptr);
}

TEST(TIBNutritionPropertys, MissingTableIsLogged)
{
    LogCapture log;
    auto db = scratchDb(log, {});
    TIBNutritionPropertys list(*db);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(log.has("TIBNutritionPropertys.Create-ADODataSet[IBNutritionPropertys]Open ERR!"));
}

TEST(TIBNutrition, TypedListsFindByNameAndOwnTheirRecords)
{
    // Records go in through Add and belong to the list from then on.
    TIBNutrition ibn;
    for (const char* name : {"Ene", "Pro", "Iro"}) {
        auto* r = new IBNutritions;
        r->FieldName = name;
        ibn.Add(r);
    }
    // NameGet ignores case and returns the stored record itself, so writing through it changes
    // what Get(1) sees.
    ibn.NameGet("pro")->RDAValue = 65;
    EXPECT_DOUBLE_EQ(ibn.Get(1)->RDAValue, 65);
    EXPECT_EQ(ibn.NameGet("Zin"), nullptr);
    // Three records were added, so index 3 is out of range.
    EXPECT_EQ(ibn.Get(3), nullptr);

    auto* replacement = new IBNutritions;
    replacement->FieldName = "Cal";
    ibn.Put(2, replacement); // the replaced record is freed by the list
    EXPECT_EQ(ibn.NameGet("Iro"), nullptr);
    EXPECT_EQ(ibn.NameGet("Cal"), replacement);

    TISNutrition isn;
    auto* t = new ISNutritions;
    t->FieldName = "Ene";
    t->ISValue = 2000;
    isn.Put(0, t); // beyond the count: appended
    EXPECT_EQ(isn.Count(), 1);
    EXPECT_DOUBLE_EQ(isn.NameGet("ENE")->ISValue, 2000);
    // Clear empties the list, so Count then reads 0.
    isn.Clear();
    EXPECT_EQ(isn.Count(), 0);
}

} // namespace
