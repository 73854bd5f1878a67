// The diary window's rules: drops of library menus across a month's end,
// range copy, cut and paste (overwrite and add, overlapping), days open in
// an editor, a day onto its own date, deletes and the period request.

#include "editing/DiaryController.h"

#include "core/messages/Messages.h"
#include "common/DiaryFixture.h"

using namespace diarytest;
using zz::DiaryController;

namespace {

// These dates straddle the end of January, so three consecutive drops from the 30th reach 1
// February.
const QDate kJan30(2026, 1, 30), kJan31(2026, 1, 31), kFeb1(2026, 2, 1);

class DiaryControllerTest : public DiaryTest {
protected:
    // Menus 21, 22 and 23 are, in this order, the dishes 朝A, 昼B and 夕C seen on consecutive days
    // after a drop.
    QList<TKTFile*> libraryMenus() { return {menus->GetMenu(21), menus->GetMenu(22), menus->GetMenu(23)}; }
};

TEST_F(DiaryControllerTest, ThreeMenusOnThe30thFillTheMonthsEndAndAskOnlyWhenADayIsTaken)
{
    struct Case {
        QDate busy;          // a stored day in the target range, or none
        int choices;         // questions asked
        QString jan31;       // 31st afterwards (overwrite chosen)
    };
    // The first case has no stored day. The second has 31 January taken, inside the target range.
    // The third has 2 February taken, just past the range, which must not cause a question.
    const Case cases[] = {
        {QDate(), 0, "昼B(1)"},
        {kJan31, 1, "昼B(1)"},
        {QDate(2026, 2, 2), 0, "昼B(1)"}, // the day after the range does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy.toString().toStdString());
        con->execute("DELETE FROM D_Ko");
        con->execute("DELETE FROM D_Ry");
        con->execute("DELETE FROM D_Ry_s");
        if (c.busy.isValid())
            addDay(30, c.busy, 15, "古い");
        reloadDays();
        DiaryController ctl(diary(), *days);
        Prompts p;
        // Three menus land on 30 January, 31 January and 1 February, and the count of filled days
        // is 3.
        EXPECT_EQ(ctl.DropMenus(libraryMenus(), kJan30), 3);
        EXPECT_EQ(p.choices, c.choices);
        EXPECT_EQ(dishesOf(kJan30), "朝A(1)");
        EXPECT_EQ(dishesOf(kJan31), c.jan31);
        EXPECT_EQ(dishesOf(kFeb1), "夕C(1)");
        EXPECT_TRUE(ctl.Edit());
        // Each drop shows one progress window, and its last label counts the copied days as 3 / 3.
        ASSERT_EQ(env->progress.size(), 1u);
        EXPECT_EQ(env->progress[0]->caption, "ファイルコピー中");
        EXPECT_EQ(env->progress[0]->labels.last(), "3 / 3");
        // Cleared so the next case checks its own progress window.
        env->progress.clear();
    }
}

TEST_F(DiaryControllerTest, CancelAndAddOnADropLeaveOrKeepTheTakenDay)
{
    addDay(30, kJan31, 15, "古い");
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    p.choice = 2; // Cancel
    // Choosing Cancel at the question about the taken 31st abandons the whole drop. Even the free
    // 30th stays empty, and nothing is marked as edited.
    EXPECT_EQ(ctl.DropMenus(libraryMenus(), kJan30), 0);
    EXPECT_EQ(dishesOf(kJan30), "");
    EXPECT_FALSE(ctl.Edit());
    p.choice = 0; // Add: the 31st keeps its dish and gets the menu's after it
    EXPECT_EQ(ctl.DropMenus(libraryMenus(), kJan30), 3);
    EXPECT_EQ(dishesOf(kJan31), "古い(1) 昼B(1)");
    // Stored with the diary's save, under distinct dish codes.
    ASSERT_TRUE(diary()->Save(days.get()));
    // After the save, the added dish and the old one are stored under two different dish codes on
    // the same day.
    EXPECT_EQ(con->scalar("SELECT COUNT(DISTINCT Code) FROM D_Ry WHERE Diary = 30 AND Ko = 15").toInt(), 2);
    reloadDays();
    EXPECT_EQ(dishesOf(kJan31), "古い(1) 昼B(1)");
}

TEST_F(DiaryControllerTest, ASevenDayCopyKeepsEmptyDaysAndOverwritesBusyTargets)
{
    addDay(30, mar(1), 15, "一日");
    addDay(30, mar(5), 16, "五日");
    for (int d = 11; d <= 13; ++d)
        addDay(30, mar(d), 20 + d, "上書きされる");
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    TKTClipBord& cb = env->clipboard;
    // The clipboard holds all seven days, including the five empty ones, so a paste keeps the
    // gaps.
    ASSERT_TRUE(ctl.CopyRange(mar(1), mar(7), ccCopy, cb));
    EXPECT_EQ(cb.Count(), 7);
    EXPECT_EQ(DiaryController::RangeLength(cb), 7);

    // The busy targets 11 to 13 March bring a single question for the whole paste. With the
    // default answer they are overwritten by the empty source days 2 to 4.
    ASSERT_TRUE(ctl.PasteRange(cb, mar(10)));
    EXPECT_EQ(p.choices, 1);
    const QStringList expected = {"一日(1)", "", "", "", "五日(1)", "", ""};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(dishesOf(mar(10 + k)), expected[k]) << "day " << 10 + k;
    EXPECT_EQ(dishesOf(mar(1)), "一日(1)") << "a copy keeps its sources";
    // A copy stays on the clipboard for further pastes. The cut cases below empty it instead.
    EXPECT_EQ(cb.Count(), 7) << "a copy stays for further pastes";
    EXPECT_TRUE(ctl.Edit());

    // A deleted source leaves its place empty instead of shifting the rest.
    ASSERT_TRUE(ctl.DeleteDay(mar(1)));
    EXPECT_EQ(p.texts.last(), "2026年3月1日 を削除します。よろしいですか？");
    // After the delete the range still spans seven days, so 5 March still lands four days after
    // the paste's start.
    EXPECT_EQ(DiaryController::RangeLength(cb), 7);
    ASSERT_TRUE(ctl.PasteRange(cb, mar(20)));
    EXPECT_EQ(dishesOf(mar(20)), "");
    EXPECT_EQ(dishesOf(mar(24)), "五日(1)");

    ASSERT_TRUE(diary()->Save(days.get()));
    reloadDays();
    // The overwrite is stored: 14 March holds the copy of 5 March, and 12 March is saved empty.
    EXPECT_EQ(dishesOf(mar(14)), "五日(1)");
    EXPECT_EQ(dishesOf(mar(12)), "");
}

TEST_F(DiaryControllerTest, ACutMovesWithOverwriteAndCopiesWithAdd)
{
    struct Case {
        int choice;
        QString source, target;
    };
    // Choice 1 (overwrite) moves the cut day and empties its source. Choice 0 (add) keeps the
    // source and appends its dish after the target's existing one.
    const Case cases[] = {{1, "", "一日(1)"}, {0, "一日(1)", "既存(1) 一日(1)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        con->execute("DELETE FROM D_Ko");
        con->execute("DELETE FROM D_Ry");
        con->execute("DELETE FROM D_Ry_s");
        addDay(30, mar(1), 15, "一日");
        addDay(30, mar(10), 16, "既存");
        reloadDays();
        DiaryController ctl(diary(), *days);
        Prompts p;
        p.choice = c.choice;
        ASSERT_TRUE(ctl.CopyRange(mar(1), mar(2), ccCut, env->clipboard));
        ASSERT_TRUE(ctl.PasteRange(env->clipboard, mar(10)));
        EXPECT_EQ(dishesOf(mar(1)), c.source);
        EXPECT_EQ(dishesOf(mar(10)), c.target);
        // A cut leaves the clipboard after a single paste, whichever choice was made.
        EXPECT_EQ(env->clipboard.Count(), 0) << "a cut is pasted once";
        ASSERT_TRUE(diary()->Save(days.get()));
        reloadDays();
        EXPECT_EQ(dishesOf(mar(1)), c.source);
        EXPECT_EQ(dishesOf(mar(10)), c.target);
    }
}

TEST_F(DiaryControllerTest, AnOverlappingCutKeepsAllContent)
{
    addDay(30, mar(1), 15, "A");
    addDay(30, mar(2), 16, "B");
    addDay(30, mar(3), 17, "C");
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    ASSERT_TRUE(ctl.CopyRange(mar(1), mar(3), ccCut, env->clipboard));
    // The cut 1 to 3 March is pasted one day later, so its targets overlap its sources. Each day
    // still arrives shifted by one, and no day's dishes are lost.
    ASSERT_TRUE(ctl.PasteRange(env->clipboard, mar(2)));
    EXPECT_EQ(dishesOf(mar(1)), "");
    EXPECT_EQ(dishesOf(mar(2)), "A(1)");
    EXPECT_EQ(dishesOf(mar(3)), "B(1)");
    EXPECT_EQ(dishesOf(mar(4)), "C(1)");
    ASSERT_TRUE(diary()->Save(days.get()));
    reloadDays();
    EXPECT_EQ(dishesOf(mar(2)) + "|" + dishesOf(mar(3)) + "|" + dishesOf(mar(4)), "A(1)|B(1)|C(1)");
    // Only days 2 to 4 remain stored. The emptied 1 March is removed rather than kept as an empty
    // row.
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM D_Ko WHERE Diary = 30").toInt(), 3);
}

TEST_F(DiaryControllerTest, ADayOpenInAnEditorIsSkippedOnEveryPathAndADayOntoItselfDoesNothing)
{
    addDay(30, mar(1), 15, "一日");
    addDay(30, mar(2), 16, "開いている");
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    TDiKoFile* open = days->SerchDateItem(mar(2));
    open->Open(nullptr);
    ASSERT_TRUE(open->Editing());
    // This message is expected once from each of the three paste paths below.
    const QString inUse = "\"2026年3月2日\"は現在編集中のため貼り付けできません。";

    // Both the add answer and the overwrite answer must skip the open day.
    for (int choice : {0, 1}) {
        p.choice = choice;
        p.texts.clear();
        // A single drop, a multi-drop and a range paste.
        EXPECT_EQ(ctl.DropMenus({menus->GetMenu(21)}, mar(2)), 0);
        // Three menus from 1 March would cover 1 to 3 March. The open 2 March is left out, so 2
        // days are filled.
        EXPECT_EQ(ctl.DropMenus(libraryMenus(), mar(1)), 2) << "the open day is left out";
        ASSERT_TRUE(ctl.CopyRange(mar(1), mar(1), ccCopy, env->clipboard));
        ctl.PasteRange(env->clipboard, mar(2));
        EXPECT_EQ(p.texts.count(inUse), 3);
        EXPECT_EQ(dishesOf(mar(2)), "開いている(1)");
        // The open day keeps the very same object, not a new copy.
        EXPECT_EQ(days->SerchDateItem(mar(2)), open);
    }
    open->Close();

    // A day dropped onto its own date: no question, nothing changes.
    DiaryController fresh(diary(), *days);
    p.texts.clear();
    const int asked = p.choices;
    const QString before = dishesOf(mar(1));
    TDiKoFile* self = days->SerchDateItem(mar(1));
    EXPECT_EQ(fresh.DropMenus({self}, mar(1)), 0);
    // The day counts as taken and is asked about. Since it would be copied onto itself, nothing is
    // dropped and Edit stays false.
    EXPECT_EQ(p.choices, asked + 1) << "the taken day is asked about";
    EXPECT_EQ(days->SerchDateItem(mar(1)), self);
    EXPECT_EQ(dishesOf(mar(1)), before);
    EXPECT_FALSE(fresh.Edit());

    // A range delete over only the open day: it is named and stays; nothing to save.
    open->Open(nullptr);
    const QString inUseBatch = "2026年3月2日は編集中のため、一括編集操作が出来ません。";
    p.texts.clear();
    // The range delete still returns true after the confirmation, although it only names the open
    // day and deletes nothing.
    EXPECT_TRUE(fresh.DeleteRange(mar(2), mar(2)));
    EXPECT_EQ(p.texts, QStringList({"2026年3月2日～2026年3月2日の献立を削除します。よろしいですか？", inUseBatch}));
    EXPECT_EQ(dishesOf(mar(2)), "開いている(1)");
    EXPECT_FALSE(fresh.Edit());
    // Over both days: the open day is named and stays, the other goes.
    p.texts.clear();
    // Over both days, the open day is named in the second prompt after the confirmation and kept,
    // while 1 March is deleted.
    EXPECT_TRUE(fresh.DeleteRange(mar(1), mar(2)));
    EXPECT_EQ(p.texts.value(1), inUseBatch);
    EXPECT_EQ(dishesOf(mar(1)) + "|" + dishesOf(mar(2)), "|開いている(1)");
    EXPECT_EQ(days->SerchDateItem(mar(2)), open);
    EXPECT_TRUE(fresh.Edit());
    open->Close();
}

TEST_F(DiaryControllerTest, RangesWithoutDataAndPeriodsTellTheUser)
{
    addDay(30, mar(5), 15, "五日");
    reloadDays();
    DiaryController ctl(diary(), *days);
    Prompts p;
    // With no menu in 1 to 4 March, both the copy and the calculation fail, and each shows message
    // 37.
    EXPECT_FALSE(ctl.CopyRange(mar(1), mar(4), ccCopy, env->clipboard));
    EXPECT_FALSE(ctl.PeriodCalculation(mar(1), mar(4)));
    EXPECT_EQ(p.texts, QStringList({zz::messageText(37), zz::messageText(37)}));

    const auto calc = ctl.PeriodCalculation(mar(1), mar(7));
    ASSERT_TRUE(calc);
    // An ordinary diary's titles carry no prefix, unlike the person diary's titles in the batch
    // test.
    EXPECT_EQ(calc->Title1, "山田");
    EXPECT_EQ(calc->Title2, "2026年3月1日 ～ 2026年3月7日");
    EXPECT_EQ(calc->FileType, ftCallender);
    EXPECT_EQ(calc->DCode, 30);
    // The calculation fills w_CalcData for the result window.
    EXPECT_GT(con->scalar("SELECT COUNT(*) FROM w_CalcData").toInt(), 0);
    const auto listing = ctl.PeriodListing(mar(1), mar(7));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->MainTitle, "献立明細表");
    EXPECT_TRUE(listing->Title2.isEmpty());

    // The range delete asks with both dates and keeps everything on No.
    p.answer = zz::mrNo;
    EXPECT_FALSE(ctl.DeleteRange(mar(1), mar(7)));
    EXPECT_EQ(p.texts.last(), "2026年3月1日～2026年3月7日の献立を削除します。よろしいですか？");
    EXPECT_EQ(dishesOf(mar(5)), "五日(1)");
    p.answer = zz::mrYes;
    EXPECT_TRUE(ctl.DeleteRange(mar(1), mar(7)));
    EXPECT_EQ(dishesOf(mar(5)), "");
    EXPECT_TRUE(ctl.Edit());
}

} // namespace
