/*
 * Tests the result window's static ShowResult entry point against a work table filled through
 * CalcFixture rows. SetUp builds the central object on the fixture's folder, opens its connection
 * and loads the nutrient properties into the globals Zezozida and NutritionPropertys. It then
 * installs a message hook that records each text and answers OK, and TearDown undoes these steps
 * in reverse order. The tests check the window title built from the editor's title, the tab
 * captions chosen for each kind of calculation, and the food-group grid's cells and spans. They
 * also check the empty-table message and the one-window-per-editor record that ResultOf exposes.
 */
#include "CalcFixture.h"

#include "core/MsgDialogs.h"
#include "core/TNutritionPropertys.h"
#include "core/TZezozida.h"
#include "evaluation/TGunPrint.h"
#include "evaluation/TKTCalc.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

#include <gtest/gtest.h>

using zztest::CalcFixture;

namespace {

// The program's globals on the fixture: the central object with its shared
// connection and the loaded nutrient properties; message boxes recorded.
class ResultWindowTest : public ::testing::Test {
protected:
    // Order matters: the connection has to be open before the properties read through its
    // read-write connection. The hook has to be in place before any test calls ShowResult, so that
    // no real dialog blocks the run.
    void SetUp() override
    {
        central = std::make_unique<TZezozida>(fx.dir() + "/zezozida", fx.dir(), fx.dir(), QString());
        Zezozida = central.get();
        ASSERT_TRUE(Zezozida->CreateConnection());
        NutritionPropertys = new TNutritionPropertys(*Zezozida->RWCon());
        // The previous hook is kept so TearDown can restore it; returning mrOk makes every message
        // look confirmed.
        oldHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            messages << r.text;
            return int(zz::mrOk);
        });
        // This title is the first half of the expected result window title, which adds its own
        // part after the separator.
        editor.setWindowTitle(QStringLiteral("料理編集"));
    }
    void TearDown() override
    {
        // The hook goes first. The properties are then freed before the connection they read
        // through is closed, and both global pointers are cleared so no later code reaches a
        // deleted object.
        zz::setMsgDialogHook(oldHook);
        delete NutritionPropertys;
        NutritionPropertys = nullptr;
        Zezozida->CloseConnection();
        Zezozida = nullptr;
        central.reset();
    }

    // Declared first, so it is destroyed last, after central and the editor.
    CalcFixture fx;
    std::unique_ptr<TZezozida> central;
    zz::MsgDialogHook oldHook;
    QStringList messages;
    // The parent editor whose title the result window extends and under which ResultOf finds that
    // window.
    QWidget editor;
};

} // namespace

TEST_F(ResultWindowTest, AFilledWorkTableShowsTheFoodGroupTable)
{
    // Both rows are in one meal and one dish. Weights show with two decimals, so 30.005 reads
    // 30.01 and the total 180.005 reads 180.01.
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCarrot, 30.005);
    // QPointer becomes null if the window is deleted, so the later checks never touch a freed
    // window.
    QPointer<TKTCalc> w = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "肉じゃが"), &editor);
    ASSERT_TRUE(w);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("料理編集 > 栄養価集計"));
    // A dish gets the food-group table only.
    EXPECT_EQ(w->TabCaptions(), QStringList{QStringLiteral("群別集計表")});
    EXPECT_EQ(w->CurrentPanel(), w->GunPanel);

    QTableWidget* g = w->GunGrid;
    // Headers, three shown nutrients; five groups and the total row.
    ASSERT_EQ(g->columnCount(), 3 + 3);
    // Two header rows (name over unit), five group lines and the total row; the columns are three
    // fixed ones plus one per shown nutrient.
    ASSERT_EQ(g->rowCount(), 2 + 5 + 1);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("食品群"));
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("kcal"));
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("穀類"));
    EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("150.00"));
    EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("252"));
    EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral("緑黄色野菜"));
    EXPECT_EQ(g->item(3, 2)->text(), QStringLiteral("30.01"));
    EXPECT_EQ(g->rowSpan(3, 0), 2); // 野菜類 once over its two lines
    EXPECT_EQ(g->item(6, 2)->text(), QStringLiteral("0.00")); // 肉類: no food, listed with 0
    EXPECT_EQ(g->item(6, 5)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(g->item(7, 1)->text(), QStringLiteral("合計"));
    EXPECT_EQ(g->item(7, 2)->text(), QStringLiteral("180.01"));
    // The energy total is rice 252 plus 12 from the carrot.
    EXPECT_EQ(g->item(7, 3)->text(), QStringLiteral("264"));
    // The total row leaves the group column blank and puts its caption in the sub-group column.
    EXPECT_TRUE(g->item(7, 0)->text().isEmpty());
    delete w;
}

TEST_F(ResultWindowTest, AnEmptyWorkTableShowsTheMessageAndNoWindow)
{
    // Nothing was added, so the work table is empty: ShowResult reports through the hook and
    // returns null.
    TKTCalc* w = TKTCalc::ShowResult(TCalcFlags::MenuCalculation(21, "昼食"), &editor);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("集計対象のデータが入力されていません。")});
    // No window was recorded for the editor either.
    EXPECT_EQ(TKTCalc::ResultOf(&editor), nullptr);
}

TEST_F(ResultWindowTest, AMenuGetsTheGroupAndExchangeTabsChosenByCaption)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    TCalcFlags f = TCalcFlags::MenuCalculation(21, "昼食");
    f.DCode = 16; // no person tab without reference intakes, even with a diary
    QPointer<TKTCalc> w = TKTCalc::ShowResult(f, &editor);
    ASSERT_TRUE(w);
    // A menu adds the diabetes and kidney exchange tabs after the food-group tab.
    EXPECT_EQ(w->TabCaptions(), (QStringList{"群別集計表", "糖尿病交換表", "腎臓病交換表"}));
    // The indexes are visited in reverse order, so each tab must bring up its own panel whichever
    // tab was shown before.
    w->TabControl1->setCurrentIndex(2);
    EXPECT_EQ(w->CurrentPanel(), w->ZinPanel);
    w->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(w->CurrentPanel(), w->TouPanel);
    w->TabControl1->setCurrentIndex(0);
    EXPECT_EQ(w->CurrentPanel(), w->GunPanel);
    delete w;
}

TEST_F(ResultWindowTest, AnEditorKeepsOneResultWindow)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    QPointer<TKTCalc> first = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "a"), &editor);
    ASSERT_TRUE(first);
    EXPECT_EQ(TKTCalc::ResultOf(&editor), first.data());
    // A second ShowResult for the same editor frees the first window and records the new one, so
    // each editor keeps at most one window.
    QPointer<TKTCalc> second = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "a"), &editor);
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull()); // the still-open earlier window was freed
    EXPECT_EQ(TKTCalc::ResultOf(&editor), second.data());

    // Another editor's window is its own.
    QWidget other;
    // A different editor gets a window of its own and leaves the first editor's window open.
    QPointer<TKTCalc> third = TKTCalc::ShowResult(TCalcFlags::DishCalculation(41, "b"), &other);
    ASSERT_TRUE(third);
    EXPECT_FALSE(second.isNull());

    // A closed window is no longer the editor's.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(TKTCalc::ResultOf(&editor), nullptr);
    delete third;
}
