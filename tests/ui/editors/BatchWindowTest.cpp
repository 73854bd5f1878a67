// The batch edit window of a diary window, driven by the mouse and keys: the
// period and percentage limits when their boxes are left, a dish dropped on
// its panel added to every day of the period, a dish deleted before the run
// adding nothing, a meal scaled and 100 % changing nothing; the window stays
// open. Writes <build>/batch-window.png.

#include "ui/editors/TfrmBatch.h"

#include "core/nutrients/TNutritionPropertys.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "ui/controls/TplDateEdit.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditDiary.h"
#include "common/DiaryFixture.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace diarytest;

namespace {

// Builds a day of March 2026, the month every case works in; mar(20) is 2026-03-20.
QDate mar(int d)
{
    return QDate(2026, 3, d);
}

// Each case starts from a shown diary window whose batch window was opened with BtnBatch while 1
// March was selected, with one stored day (20 March, diary 30, day 15) and a library holding dish
// 50.
class BatchWindowTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        props = std::make_unique<TNutritionPropertys>(*con);
        // The global NutritionPropertys is swapped for one built on the test connection, and the
        // old pointer is kept so TearDown can put it back after the window is gone.
        savedProps = NutritionPropertys;
        NutritionPropertys = props.get();
        con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (50, 'みそ汁', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (50, '01001', 1, 0, 12, 12, 1), (50, '01002', 2, 1, 5, 6, 1);
)SQL");
        // Built after the insert so it holds dish 50; the lambda given to the batch window reads
        // this member at each call.
        dishes = std::make_unique<TRyouriFiles>(*env, QString());
        addDay(30, mar(20), 15, "ごはん", 1);
        diaryWin = new TEditDiary(zz::test::windowContext(&diary()->FileSystem()->Env()), nullptr, diary());
        windowDays = diaryWin->KoFiles();
        diaryWin->resize(980, 560);
        diaryWin->show();
        // Selecting 1 March before the click is what makes both dates of the batch window start on
        // 1 March.
        diaryWin->SelectDate(mar(1));
        QTest::mouseClick(diaryWin->BtnBatch, Qt::LeftButton);
        // The batch window is a child of the diary window; if the click made none, the case stops
        // here.
        batch = diaryWin->findChild<TfrmBatch*>();
        ASSERT_TRUE(batch);
        batch->dishLibrary = [this] { return dishes.get(); };
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete diaryWin.data();
        NutritionPropertys = savedProps;
        DiaryTest::TearDown();
    }
    // Clicks into a part of a date edit (focus moves there).
    void clickInto(TplDateEdit* e)
    {
        // Moving the focus into the first line edit of the date edit takes it from whichever box
        // had it, which is when that box applies its limit.
        QWidget* part = e->findChildren<QLineEdit*>().value(0);
        ASSERT_TRUE(part);
        QTest::mouseClick(part, Qt::LeftButton, {}, part->rect().center());
    }
    void dropDish(TKTFile* doc)
    {
        // The document goes in items and the format's data is set so the panel can take it; the
        // mime is deleted only after both events, since sendEvent delivers them before it returns.
        auto* mime = new zz::LibraryDragMime;
        mime->items << doc;
        mime->setData(zz::LibraryDragMime::kFormat, QByteArray("1"));
        const QPoint at = batch->Panel1->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(batch->Panel1, &enter);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(batch->Panel1, &drop);
        delete mime;
    }
    void showScalePage()
    {
        QTabBar* bar = batch->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        ASSERT_EQ(batch->PageControl1->currentIndex(), 1);
    }
    void typePercent(const QString& text)
    {
        QTest::mouseClick(batch->DecEdit1, Qt::LeftButton, {}, batch->DecEdit1->rect().center());
        // Ctrl+A selects the old text so the typed text replaces it; the keys go to whatever
        // widget took the focus from the click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    std::unique_ptr<TNutritionPropertys> props;
    TNutritionPropertys* savedProps = nullptr;
    std::unique_ptr<TRyouriFiles> dishes;
    QPointer<TEditDiary> diaryWin;
    TfrmBatch* batch = nullptr;
};

TEST_F(BatchWindowTest, ThePeriodIsCutToThirtyTwoDaysAndThePercentageToThirtyToHundredTwenty)
{
    EXPECT_EQ(batch->windowTitle(), diaryWin->windowTitle() + " > 一括編集");
    EXPECT_EQ(batch->StartEdit->Date(), mar(1));
    EXPECT_EQ(batch->EndEdit->Date(), mar(1));
    // Starting on 1 March: +39 days (9 April) is cut to 1 April, 32 days counted inclusively; +31
    // days is already 1 April and stays; +10 days (11 March) stays.
    const struct { int days; QDate end; } periods[] = {{39, QDate(2026, 4, 1)}, {31, QDate(2026, 4, 1)}, {10, mar(11)}};
    for (const auto& c : periods) {
        batch->EndEdit->setDate(mar(1).addDays(c.days));
        clickInto(batch->EndEdit);
        clickInto(batch->StartEdit);
        EXPECT_EQ(batch->EndEdit->Date(), c.end) << c.days;
    }
    showScalePage();
    // Typed 10 rises to 30, 200 falls to 120, and 75 is kept.
    const struct { const char* typed; const char* kept; } percents[] = {{"10", "30"}, {"200", "120"}, {"75", "75"}};
    for (const auto& c : percents) {
        typePercent(c.typed);
        clickInto(batch->StartEdit);
        EXPECT_EQ(batch->DecEdit1->text(), c.kept) << c.typed;
    }
}

TEST_F(BatchWindowTest, ADroppedDishIsAddedToEveryDayAndTheWindowStaysOpen)
{
    Prompts p;
    // The diary is not a dish, so the drop is refused and no dish code is set.
    dropDish(diary()); // not a dish: refused
    EXPECT_EQ(batch->DishCode(), 0);
    dropDish(dishes->GetDish(50));
    EXPECT_EQ(batch->Panel1->text(), "みそ汁");
    batch->EndEdit->setDate(mar(3));
    QTest::mouseClick(batch->RunBtn, Qt::LeftButton);
    for (int d = 1; d <= 3; ++d)
        EXPECT_EQ(dishesOf(mar(d)), "みそ汁(2)") << d;
    EXPECT_EQ(dishesOf(mar(4)), "");
    EXPECT_TRUE(diaryWin->Edit());
    EXPECT_TRUE(batch->isVisible());
    batch->grab().save(QCoreApplication::applicationDirPath() + "/batch-window.png");

    // Deleted from the library before the next run: nothing is added.
    con->execute("DELETE FROM Ry_Lib WHERE Code = 50");
    // The lambda reads this member when the run asks, so the rebuilt library without dish 50 is
    // what the run sees; it must add nothing and show no message.
    dishes = std::make_unique<TRyouriFiles>(*env, QString());
    batch->StartEdit->setDate(mar(5));
    batch->EndEdit->setDate(mar(5));
    QTest::mouseClick(batch->RunBtn, Qt::LeftButton);
    EXPECT_EQ(dishesOf(mar(5)), "");
    EXPECT_TRUE(p.texts.isEmpty());
}

TEST_F(BatchWindowTest, AMealIsScaledOnlyByAPercentageOtherThanAHundred)
{
    Prompts p;
    // 19 to 21 March, where only the 20th has a meal.
    batch->StartEdit->setDate(mar(19));
    batch->EndEdit->setDate(mar(21));
    showScalePage();
    // Run in order on the same day: 100 % leaves the net at 100, then 50 % halves it to 50.
    const struct { const char* typed; double net; } cases[] = {{"100", 100}, {"50", 50}};
    for (const auto& c : cases) {
        typePercent(c.typed);
        QTest::mouseClick(batch->RunBtn, Qt::LeftButton);
        // Once the day has been edited its rows are read from the work table w_D_Ry_s, else from
        // the stored D_Ry_s.
        const QString table = diaryWin->KoFiles()->SerchDateItem(mar(20))->Edited() ? "w_D_Ry_s" : "D_Ry_s";
        EXPECT_DOUBLE_EQ(con->scalar("SELECT Syoumi FROM " + table + " WHERE Diary = 30 AND Ko = 15").toDouble(), c.net)
            << c.typed;
    }
    EXPECT_EQ(dishesOf(mar(19)), "") << "no menu is made for a scale";
    EXPECT_TRUE(p.texts.isEmpty());
}

} // namespace
