/*
 * Checks that each named constructor of TCalcFlags fills the fields for its origin: file type,
 * day-file, menu and dish codes, two title lines, page size and, only for period origins, a start
 * and end date. Every other field is left empty, false or invalid. A second test checks which file
 * kinds have a group table, exchange tables or count as a diary kind.
 */
#include "evaluation/TCalcFlags.h"

#include <gtest/gtest.h>

using namespace zz::calc;

TEST(TCalcFlags, EachOriginFillsItsFieldsAndLeavesTheRestZero)
{
    const QDate d1(2026, 4, 1), d2(2026, 4, 30);
    struct Case {
        const char* origin;
        TCalcFlags f;
        TKTFileType type;
        qint32 dcode, kcode, rcode;
        QString title1, title2;
        qint32 pageSize;
        bool period;
    };
    // Title formats differ by origin. Person origins prefix the name with an analysis label using
    // different colons, dish origins may add their own label, and day dates are written
    // slash-separated in one origin and in year/month/day kanji in the others. Listings mostly use
    // page size 3.
    const Case cases[] = {
        {"menu calc", TCalcFlags::MenuCalculation(21, "朝食A"), ftMenu, 0, 21, 0, "朝食A", "", 0, false},
        {"menu listing", TCalcFlags::MenuDetailListing(21, "朝食A"), ftMenu, 0, 21, 0, "ファイル名: 朝食A", "", 3, false},
        {"diary day calc", TCalcFlags::DiaryDayMenuCalculation(16, 30, "山田", d1), ftMenu, 16, 30, 0, "山田",
         "2026/04/01", 0, false},
        {"diary day listing", TCalcFlags::DiaryDayMenuListing(16, 30, "山田"), ftMenu, 16, 30, 0, "山田", "", 3, false},
        {"person day calc", TCalcFlags::PersonDayMenuCalculation(ftPsnlCallender, 16, 30, "山田", d1),
         ftPsnlCallender, 16, 30, 0, "分析対象：山田", "2026年4月1日", 0, false},
        {"person day listing", TCalcFlags::PersonDayMenuListing(16, 30, "山田", d1), ftMenu, 16, 30, 0,
         "分析対象:山田", "2026年4月1日", 3, false},
        {"diary period", TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", d1, d2), ftCallender, 16, 0, 0,
         "山田", "2026年4月1日 ～ 2026年4月30日", 0, true},
        {"person period", TCalcFlags::PersonPeriodCalculation(ftPsnlCallender, 16, "山田", d1, d2),
         ftPsnlCallender, 16, 0, 0, "分析対象：山田", "集計期間：2026年4月1日 ～ 2026年4月30日", 3, true},
        {"person listing", TCalcFlags::PersonPeriodListing(ftPsnlCallender, 16, "山田", d1, d2), ftPsnlCallender, 16, 0,
         0, "分析対象 : 山田", "", 3, true},
        {"dish calc", TCalcFlags::DishCalculation(40, "肉じゃが"), ftCook, 0, 0, 40, "肉じゃが", "", 0, false},
        {"dish sheet", TCalcFlags::DishIngredientSheet(40, "肉じゃが", 4), ftCook, 0, 0, 40, "肉じゃが",
         "分量:4人前", 0, false},
        {"dish nutrients", TCalcFlags::DishNutrientList(40, "肉じゃが"), ftCook, 0, 0, 40, "料理名 : 肉じゃが", "", 2,
         false},
        {"dish listing", TCalcFlags::DishListing(40, "肉じゃが"), ftCook, 0, 0, 40, "肉じゃが", "", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(c.f.FileType, c.type);
        EXPECT_EQ(c.f.DCode, c.dcode);
        EXPECT_EQ(c.f.KCode, c.kcode);
        EXPECT_EQ(c.f.RCode, c.rcode);
        EXPECT_EQ(c.f.Title1, c.title1);
        EXPECT_EQ(c.f.Title2, c.title2);
        EXPECT_EQ(c.f.PageSize, c.pageSize);
        EXPECT_TRUE(c.f.MainTitle.isEmpty()); // every report keeps its own title
        EXPECT_TRUE(c.f.Title3.isEmpty());
        EXPECT_TRUE(c.f.HeaderRight.isEmpty());
        EXPECT_FALSE(c.f.Flag1);
        EXPECT_FALSE(c.f.Flag2);
        // Only the period origins give CStart and CEnd valid dates; all other origins leave both
        // invalid.
        EXPECT_EQ(c.f.CStart.isValid(), c.period);
        EXPECT_EQ(c.f.CEnd.isValid(), c.period);
    }
    // The end date is carried over unchanged for the diary period origin.
    EXPECT_EQ(cases[6].f.CEnd, d2);
}

TEST(TCalcFlags, KindsDecideTheGroupAndExchangeTables)
{
    struct Case {
        TKTFileType t;
        bool group, exchange, diary;
    };
    // The dish kind has a group table but no exchange tables, the menu kind has both, and the
    // three calendar kinds have everything. The person and WQX menu kinds have none.
    const Case cases[] = {
        {ftCook, true, false, false},         {ftMenu, true, true, false},
        {ftCallender, true, true, true},      {ftPsnlCallender, true, true, true},
        {ftPMCallender, true, true, true},    {ftParson, false, false, false},
        {ftWQXMenu, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasGroupTable(c.t), c.group) << c.t;
        EXPECT_EQ(hasExchangeTables(c.t), c.exchange) << c.t;
        EXPECT_EQ(isDiaryKind(c.t), c.diary) << c.t;
    }
}
