// Batch edits of a diary period: a dish added to a meal on every day (empty
// days get a menu), a meal scaled on every day that holds one, a day open in
// its editor reported and skipped; and a person diary's period requests.

#include "editing/DiaryController.h"

#include "core/messages/Messages.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "common/DiaryFixture.h"

#include <utility>

using namespace diarytest;
using zz::DiaryController;

namespace {

// Adds to the diary fixture a library dish of two foods under code 50, plus refuse rates on foods
// 1 to 4. The scaling tests trace their gross weights through those rates.
class DiaryBatchTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        // Ref is the refuse rate, and a nonzero Wca adds a further factor: food 3 (Ref 20, Wca 80)
        // turns 40 g net into 40 / 0.8 * 100 / 80 = 62.5 g gross. Food 4 (Ref 100) has no gross
        // weight to derive.
        con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (50, 'みそ汁', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (50, '01001', 1, 0, 12, 12, 1), (50, '01002', 2, 1, 5, 6, 1);
UPDATE zmst SET Ref = 0, Wca = 0 WHERE PecNo = 1;
UPDATE zmst SET Ref = 20, Wca = 0 WHERE PecNo = 2;
UPDATE zmst SET Ref = 20, Wca = 80 WHERE PecNo = 3;
UPDATE zmst SET Ref = 100, Wca = 0 WHERE PecNo = 4;
)SQL");
        // The library the injection tests take dish 50 from.
        dishes = std::make_unique<TRyouriFiles>(*env, QString());
    }
    // A stored day whose breakfast holds foods 1..4 at 80 g net (gross 7 g
    // for food 4) and whose lunch holds food 1 at 80 g.
    void addScaledDay(const QDate& d, qint32 ko)
    {
        addDay(30, d, ko, "朝", 1);
        // Drops the food rows addDay wrote for this day, so the breakfast holds only the four
        // foods inserted below.
        con->execute("DELETE FROM D_Ry_s WHERE Diary = 30 AND Ko = ?1", {ko});
        con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
                     "(30, ?1, 1, 2, 2, '昼', 1, '2026-01-01 00:00:00', '')",
                     {ko});
        // Each gross weight agrees with its food's refuse rate: food 2 has 80 / 0.8 = 100, and
        // food 3 has 80 / 0.8 * 100 / 80 = 125. Food 4 gets an arbitrary 7 g that the scaling must
        // keep.
        con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
                     "(30, ?1, 1, 1, 0, '01001', 1, 80, 80, 1), (30, ?1, 1, 1, 1, '01002', 2, 80, 100, 1), "
                     "(30, ?1, 1, 1, 2, '01003', 3, 80, 125, 1), (30, ?1, 1, 1, 3, '01004', 4, 80, 7, 1), "
                     "(30, ?1, 2, 2, 0, '01001', 1, 80, 80, 1)",
                     {ko});
    }
    std::unique_ptr<TRyouriFiles> dishes;
};

TEST_F(DiaryBatchTest, ADishAddedToThreeEmptyDaysMakesThreeMenusHoldingJustThatDish)
{
    DiaryController ctl(diary(), *days);
    Prompts p;
    // Meal 2 over 1 to 3 March. None of the days holds a menu, so each one gets a new menu, and
    // the returned count of changed days is 3.
    EXPECT_EQ(ctl.BatchInjection(mar(1), mar(3), 2, dishes->GetDish(50)), 3);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(dishesOf(mar(d)), "みそ汁(2)") << d;
        // One distinct meal per day shows the new menu holds nothing but the injected dish.
        const auto meals = con->query("SELECT DISTINCT Meal FROM w_D_Ry WHERE Diary = 30 AND Ko = ?1",
                                      {days->SerchDateItem(mar(d))->FileCode()});
        ASSERT_EQ(meals.count(), 1);
        EXPECT_EQ(meals.toInt(0, "Meal"), 2) << "the meal's code";
    }
    // The day after the period stays untouched.
    EXPECT_EQ(dishesOf(mar(4)), "");
    // Edit reports true once a batch has changed a day, and false when nothing changed, as the
    // later tests show.
    EXPECT_TRUE(ctl.Edit());
    EXPECT_TRUE(p.texts.isEmpty());
}

TEST_F(DiaryBatchTest, ADayOpenInItsEditorIsReportedAndSkippedWhileTheOthersChange)
{
    addDay(30, mar(2), 15, "ごはん", 1);
    reloadDays();
    TDiKoFile* open = days->SerchDateItem(mar(2));
    // Putting the day into its editor is what makes every batch over it skip that day.
    open->Open(nullptr);
    ASSERT_TRUE(open->Editing());
    DiaryController ctl(diary(), *days);
    Prompts p;
    // Only 1 and 3 March change, so the result is 2. The open day is named once, with its date
    // before message 57.
    EXPECT_EQ(ctl.BatchInjection(mar(1), mar(3), 1, dishes->GetDish(50)), 2);
    EXPECT_EQ(p.texts, QStringList({"2026年3月2日" + zz::messageText(57)}));
    EXPECT_EQ(dishesOf(mar(1)), "みそ汁(2)");
    EXPECT_EQ(dishesOf(mar(2)), "ごはん(1)");
    EXPECT_EQ(dishesOf(mar(3)), "みそ汁(2)");

    p.texts.clear();
    // Days 1 and 3 now hold menus from the injection above, so the scaling changes two days. The
    // open day is reported with the same message.
    EXPECT_EQ(ctl.BatchChangeTheQuantity(mar(1), mar(3), 1, 50), 2);
    EXPECT_EQ(p.texts, QStringList({"2026年3月2日" + zz::messageText(57)}));
    // Takes the day out of the editing state.
    open->Close();
}

TEST_F(DiaryBatchTest, NothingToAddOrAnInvertedPeriodChangesNothing)
{
    DiaryController ctl(diary(), *days);
    Prompts p;
    // A null dish, an end before the start, and a month with no menu to scale each return 0.
    // Afterwards Edit stays false.
    EXPECT_EQ(ctl.BatchInjection(mar(1), mar(3), 1, nullptr), 0);
    EXPECT_EQ(ctl.BatchInjection(mar(3), mar(1), 1, dishes->GetDish(50)), 0);
    EXPECT_EQ(ctl.BatchChangeTheQuantity(mar(1), mar(31), 1, 50), 0) << "no day holds a menu";
    EXPECT_EQ(dishesOf(mar(1)), "");
    EXPECT_FALSE(ctl.Edit());
}

TEST_F(DiaryBatchTest, ScalingByFiftyHalvesTheMealsNetAndRecomputesItsGross)
{
    addScaledDay(mar(5), 15);
    addScaledDay(mar(7), 16);
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    // Only 5 and 7 March hold menus in 4 to 8 March, so 2 days change. 6 March gets no menu made
    // for it.
    EXPECT_EQ(ctl.BatchChangeTheQuantity(mar(4), mar(8), 1, 50), 2) << "days without a menu are passed over";
    EXPECT_EQ(dishesOf(mar(6)), "");
    // Breakfast is meal 1 and is scaled from 80 g to 80 * 50 / 100 = 40 g net. Each gross weight
    // is derived again from the food's refuse rate.
    const struct { int meal; int pecNo; double net; double gross; } expected[] = {
        {1, 1, 40, 40},    // no refuse
        {1, 2, 40, 50},    // 40 / 0.8
        {1, 3, 40, 62.5},  // 40 / 0.8 * 100 / 80
        {1, 4, 40, 7},     // refuse 100: the gross weight stays
        {2, 1, 80, 80},    // lunch untouched
    };
    for (qint32 ko : {15, 16})
        for (const auto& e : expected) {
            const auto r = con->query("SELECT Syoumi, Junbi FROM w_D_Ry_s WHERE Diary = 30 AND Ko = ?1 AND Meal = ?2 "
                                      "AND PecNo = ?3",
                                      {ko, e.meal, e.pecNo});
            ASSERT_EQ(r.count(), 1);
            EXPECT_DOUBLE_EQ(r.toDouble(0, "Syoumi"), e.net) << ko << "/" << e.meal << "/" << e.pecNo;
            EXPECT_DOUBLE_EQ(r.toDouble(0, "Junbi"), e.gross) << ko << "/" << e.meal << "/" << e.pecNo;
        }
    // The scaled day is marked as edited and not yet saved.
    EXPECT_TRUE(days->SerchDateItem(mar(5))->Edited());
}

// A weight past what the boxes take would make every later backup of the
// folder unrestorable: the whole period is refused, naming the day and the box.
TEST_F(DiaryBatchTest, ScalingPastWhatTheWeightBoxesTakeIsRefusedForThePeriodNamingTheDayAndTheBox)
{
    addScaledDay(mar(5), 15);
    addScaledDay(mar(7), 16);
    // Food 2 has a refuse rate of 20: its gross weight reaches the bound first.
    con->execute("UPDATE D_Ry_s SET Syoumi = 2000000, Junbi = 2500000 "
                 "WHERE Diary = 30 AND Ko = 16 AND Meal = 1 AND PecNo = 2");
    reloadDays();
    DiaryController ctl(diary(), *days);
    // Yields (-1, -1) unless exactly one row matches, so a missing or duplicated row fails the
    // comparisons below.
    const auto weights = [&](qint32 ko, int pecNo) {
        const auto r = con->query("SELECT Syoumi, Junbi FROM w_D_Ry_s WHERE Diary = 30 AND Ko = ?1 AND Meal = 1 "
                                  "AND PecNo = ?2",
                                  {ko, pecNo});
        return r.count() == 1 ? std::pair(r.toDouble(0, "Syoumi"), r.toDouble(0, "Junbi")) : std::pair(-1.0, -1.0);
    };
    // Day 7's food 2 holds 2,000,000 g net. At 401 % its net is 8,020,000 g, within the bound, but
    // its gross is 8,020,000 / 0.8 = 10,025,000 g, past it. At 501 % the net itself reaches
    // 10,020,000 g.
    const struct { int percent; const char* refusal; } cases[] = {
        {401, "準備量は10000000以下で入力してください。"},  // net 8,020,000 g, gross past the bound
        {501, "正味量は10000000以下で入力してください。"},  // the net weight is named first
    };
    for (const auto& c : cases) {
        Prompts p;
        // One day past the bound refuses the whole period. The message names that day (7 March)
        // and the box that overflows.
        EXPECT_EQ(ctl.BatchChangeTheQuantity(mar(1), mar(31), 1, c.percent), 0) << c.percent;
        EXPECT_EQ(p.texts, QStringList({QStringLiteral("2026年3月7日") + QString::fromUtf8(c.refusal)})) << c.percent;
        EXPECT_EQ(weights(16, 2), std::pair(2000000.0, 2500000.0)) << c.percent;
        // Day 5 would fit, yet it keeps 80 g, so no part of the period is applied.
        EXPECT_EQ(weights(15, 1), std::pair(80.0, 80.0)) << "the day within the bounds is not changed either";
        EXPECT_FALSE(ctl.Edit());
    }
    Prompts p;
    // At 400 % the gross is exactly 8,000,000 / 0.8 = 10,000,000 g, the bound itself, so the
    // request is accepted. Day 5's food 1 becomes 80 * 4 = 320 g.
    EXPECT_EQ(ctl.BatchChangeTheQuantity(mar(1), mar(31), 1, 400), 2) << "at the bound";
    EXPECT_TRUE(p.texts.isEmpty());
    EXPECT_EQ(weights(16, 2), std::pair(8000000.0, 10000000.0));
    EXPECT_EQ(weights(15, 1), std::pair(320.0, 320.0));
}

// The person goes to the result window beside the request (see the person
// diary window's test); the request carries the person's titles.
TEST_F(DiaryBatchTest, APersonDiarysPeriodRequestsCarryItsTitles)
{
    con->execute("UPDATE Diary SET Type = ?1 WHERE Code = 30", {int(ftPsnlCallender)});
    // The diaries are built again after the type change, so diary() reports the person type, as
    // checked below.
    diaries = std::make_unique<TDiFiles>(*env, QString());
    reloadDays();
    addDay(30, mar(5), 15, "ごはん", 1);
    reloadDays();
    ASSERT_EQ(diary()->FileType(), ftPsnlCallender);
    DiaryController ctl(diary(), *days);
    Prompts p;
    // No day in 1 to 4 March holds a menu, so the request fails and gives message 37.
    EXPECT_FALSE(ctl.PeriodCalculation(mar(1), mar(4)));
    EXPECT_EQ(p.texts, QStringList({zz::messageText(37)}));
    const auto calc = ctl.PeriodCalculation(mar(1), mar(7));
    ASSERT_TRUE(calc);
    // The person diary's titles carry a prefix, with a full-width colon here. The listing below
    // uses " : " instead.
    EXPECT_EQ(calc->Title1, "分析対象：山田");
    EXPECT_EQ(calc->Title2, "集計期間：2026年3月1日 ～ 2026年3月7日");
    EXPECT_EQ(calc->FileType, ftPsnlCallender);
    // The person diary's requests use page size 3 for both the calculation and the listing.
    EXPECT_EQ(calc->PageSize, 3);
    const auto listing = ctl.PeriodListing(mar(1), mar(7));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Title1, "分析対象 : 山田");
    EXPECT_EQ(listing->PageSize, 3);
    // A person diary's listing has no main title, unlike the ordinary diary's listing, whose main
    // title is 献立明細表.
    EXPECT_TRUE(listing->MainTitle.isEmpty());
}

} // namespace
