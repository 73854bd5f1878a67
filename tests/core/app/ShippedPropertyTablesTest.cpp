// The property tables and classification lists over the shipped databases.

#include "core/app/PropertyTables.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "platform/CodePage.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(ShippedPropertyTables, LoadInDisplayOrderWithEveryList)
{
    zztest::LogCapture log;
    // A copy, so that the settings change below leaves the build's files alone.
    auto db = zztest::openShippedCopy(log.scratch({}));
    if (!db)
        GTEST_SKIP() << "shipped databases not generated";

    int steps = 0;
    zz::LoadPropertyTables(*db, [&steps] { ++steps; });
    EXPECT_EQ(steps, 2);
    ASSERT_NE(NutritionPropertys, nullptr);

    // The composition properties are the food master's 60 nutrient columns, in its order.
    ASSERT_EQ(NutritionPropertys->Count(), 60);
    EXPECT_EQ(NutritionPropertys->Get(0)->FieldName, "Ene");
    EXPECT_EQ(NutritionPropertys->Get(2)->FieldName, "Pro");
    EXPECT_EQ(NutritionPropertys->Get(59)->FieldName, "Vlm");
    int visible = 0;
    for (int i = 0; i < NutritionPropertys->Count(); ++i) {
        EXPECT_EQ(NutritionPropertys->Get(i)->Index, i);
        visible += NutritionPropertys->Get(i)->Visible ? 1 : 0;
    }
    EXPECT_EQ(NutritionPropertys->VisibleItem(), visible);

    ASSERT_GT(IBNutritionPropertys->Count(), 1);
    EXPECT_EQ(IBNutritionPropertys->Get(0)->FieldName, "Ene");
    for (int i = 0; i < IBNutritionPropertys->Count(); ++i) {
        const IBNutritionProperty* p = IBNutritionPropertys->Get(i);
        EXPECT_NE(NutritionPropertys->NameGet(p->eqNpCol), nullptr) << p->FieldName.toStdString();
        EXPECT_TRUE(db->tableExists(p->FieldName)) << p->FieldName.toStdString();
    }

    EXPECT_GT(GunList->Count(), 0);
    EXPECT_EQ(TouList->Count(), 9);
    EXPECT_EQ(ZinList->Count(), 12);
    EXPECT_FALSE(log.lines().contains("ERR!"));

    // Every text the reports print survives their code page (a micro sign, for
    // one, would print as its escape).
    const auto printable = [](const QString& text, const QString& prop) {
        bool all = false;
        zz::codepage::fromUnicode(text, '?', &all);
        EXPECT_TRUE(all) << prop.toStdString() << ": " << text.toStdString();
    };
    for (int i = 0; i < NutritionPropertys->Count(); ++i) {
        const NutritionProperty* p = NutritionPropertys->Get(i);
        for (const QString& t : {p->Name, p->PName1, p->PName2, p->PName3, p->PTanni})
            printable(t, p->FieldName);
    }
    for (int i = 0; i < IBNutritionPropertys->Count(); ++i) {
        const IBNutritionProperty* p = IBNutritionPropertys->Get(i);
        for (const QString& t : {p->Name, p->PName1, p->PName2, p->PName3, p->PTanni})
            printable(t, p->FieldName);
    }

    // A choice stored by the settings window holds at the next start.
    const bool wasVisible = NutritionPropertys->NameGet("Wat")->Visible;
    db->execute("UPDATE ColName SET Visible = ? WHERE Col = 'Wat'", {wasVisible ? 0 : 1});
    zz::LoadPropertyTables(*db);
    EXPECT_EQ(NutritionPropertys->NameGet("Wat")->Visible, !wasVisible);

    zz::FreePropertyTables();
    EXPECT_EQ(NutritionPropertys, nullptr);
    EXPECT_EQ(ZinList, nullptr);
}

} // namespace
