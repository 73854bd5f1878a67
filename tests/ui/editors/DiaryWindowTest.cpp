// The diary window driven by the mouse: a day with a menu shows the loading
// panel until its grid is filled, a day without shows only the header; the
// grid always ends on the last selected day even when an earlier rebuild
// finishes late; closing while the worker is held up is clean. Writes
// <build>/diary-window.png.

#include "ui/editors/TEditDiary.h"

#include "core/nutrients/TNutritionPropertys.h"
#include "ui/controls/TGridCalendar.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TPeriod.h"
#include "common/DiaryFixture.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace diarytest;

namespace {

// Holds the worker inside beforeRebuild for the request whose day equals holdDay until release()
// is called, while the test thread can wait in waitHeld() until that happens.
struct Latch {
    std::mutex m;
    std::condition_variable cv;
    qint32 holdDay = -1;
    // Both flags are read and written only under m, and each wait uses them as its predicate, so a
    // notify before the wait or a spurious wake-up loses nothing.
    bool held = false, released = false;
    void at(const zz::GridRequest& r)
    {
        std::unique_lock<std::mutex> g(m);
        if (r.day != holdDay)
            return;
        // held is set and announced before waiting, so waitHeld() can return while this thread
        // still blocks.
        held = true;
        cv.notify_all();
        // The wait gives up m, which lets release() take it.
        cv.wait(g, [this] { return released; });
    }
    void waitHeld()
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [this] { return held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> g(m);
        released = true;
        cv.notify_all();
    }
};

// Every case has a shown diary window over diary 30 with 10 March (day 15, breakfast ごはん and 味噌汁,
// lunch うどん), an empty 11 March and 12 March (day 16, パン).
class DiaryWindowTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        props = std::make_unique<TNutritionPropertys>(*con);
        savedProps = NutritionPropertys;
        NutritionPropertys = props.get();
        // Two days in March 2026: breakfast with two dishes, lunch with one; and one dish.
        addDay(30, QDate(2026, 3, 10), 15, "ごはん", 1);
        con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
                     "(30, 15, 2, 2, 1, '味噌汁', 1, '2026-01-01 00:00:00', ''), "
                     "(30, 15, 1, 3, 2, 'うどん', 2, '2026-01-01 00:00:00', '')");
        con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
                     "(30, 15, 1, 2, 0, '01088', 82, 50, 50, 1), (30, 15, 2, 3, 0, '01088', 82, 300, 300, 1)");
        addDay(30, QDate(2026, 3, 12), 16, "パン", 1);
        win = new TEditDiary(zz::test::windowContext(&diary()->FileSystem()->Env()), nullptr, diary());
        windowDays = win->KoFiles();
        win->resize(980, 560);
        win->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete win.data();
        NutritionPropertys = savedProps;
        DiaryTest::TearDown();
    }
    // Clicks the calendar's cell of a day of the shown month.
    void clickDay(int day)
    {
        // Searches calendar rows 1 to 6 in all seven columns and clicks the first cell whose text
        // is the day's number.
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (win->Calendar->GetCellText(col, row) == QString::number(day)) {
                    QTest::mouseClick(win->Calendar, Qt::LeftButton, {}, win->Calendar->CellRect(col, row).center());
                    return;
                }
        ADD_FAILURE() << "no cell for day " << day;
    }
    // Polls every 10 ms while the window is loading, up to ms milliseconds; qWait runs the event
    // loop, which is how the worker's result reaches the window. Returns false when the limit ran
    // out with loading still on.
    bool settle(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (win->Loading() && t.elapsed() < ms)
            QTest::qWait(10);
        return !win->Loading();
    }
    QStringList column(int c)
    {
        QStringList out;
        // Rows 0 to 2 are the header, so dish rows start at 3; a cell without an item gives an
        // empty string so positions stay aligned.
        for (int r = 3; r < win->KoGrid->rowCount(); ++r)
            out << (win->KoGrid->item(r, c) ? win->KoGrid->item(r, c)->text() : QString());
        return out;
    }
    void showMarch()
    {
        // Shows March; settle waits out any loading the selection starts.
        win->SelectDate(QDate(2026, 3, 1));
        ASSERT_TRUE(settle());
    }
    std::unique_ptr<TNutritionPropertys> props;
    TNutritionPropertys* savedProps = nullptr;
    QPointer<TEditDiary> win;
};

TEST_F(DiaryWindowTest, ADaysGridComesFromTheWorkerWithMealSpansAndAnEmptyDayShowsTheHeader)
{
    showMarch();
    clickDay(10);
    EXPECT_TRUE(win->Loading()) << "the loading panel until the worker ends";
    ASSERT_TRUE(settle());
    EXPECT_EQ(column(1), QStringList({"ごはん", "味噌汁", "うどん"}));
    // The breakfast label comes from the Meal table, whatever its text.
    const QString breakfast = con->scalar("SELECT Name FROM Meal WHERE Code = 1").toString();
    EXPECT_EQ(column(0)[0], breakfast);
    EXPECT_EQ(win->KoGrid->rowSpan(3, 0), 2) << "one cell for breakfast's two dishes";
    EXPECT_EQ(win->InfFileName->text(), "  日付 ：2026年3月10日");
    EXPECT_TRUE(win->BtnDelete->isEnabled());
    ASSERT_TRUE(win->KoGrid->item(0, 0));
    EXPECT_EQ(win->KoGrid->item(0, 0)->text(), "食事");
    EXPECT_EQ(win->KoGrid->rowSpan(0, 0), 2) << "食事 spans both header rows";
    EXPECT_EQ(win->KoGrid->rowSpan(0, 1), 2);
    // Row 2 of the header is kept but hidden at zero height.
    EXPECT_EQ(win->KoGrid->rowHeight(2), 0);
    EXPECT_EQ(diary()->SelectedDay(), QDate(2026, 3, 10));

    // The 11th has no menu, so no loading starts and the grid is cut back to its three header
    // rows.
    clickDay(11);
    EXPECT_FALSE(win->Loading());
    EXPECT_EQ(win->KoGrid->rowCount(), 3) << "only the header";
    EXPECT_FALSE(win->BtnDelete->isEnabled());
    EXPECT_TRUE(win->BtnCreate->isEnabled());

    clickDay(10);
    ASSERT_TRUE(settle());
    win->resize(980, 520);
    QApplication::processEvents();
    const QImage shot = win->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(ZZ_BINARY_DIR "/diary-window.png")));
}

TEST_F(DiaryWindowTest, AnEarlierDaysLateRebuildNeverReplacesTheLastSelection)
{
    showMarch();
    Latch latch;
    // GridRequest.day is compared with the day code given in SetUp, not with a date.
    latch.holdDay = 15; // the 10th
    win->Worker().beforeRebuild = [&](const zz::GridRequest& r) { latch.at(r); };
    clickDay(10);
    // From here the 10th's rebuild is stuck in the worker, so the 12th is chosen while it is still
    // pending.
    latch.waitHeld();
    clickDay(12);
    // The release comes from another thread after 100 ms, because settle() keeps this thread in
    // the event loop; the 10th's rebuild thus finishes after the 12th was asked for.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        latch.release();
    });
    ASSERT_TRUE(settle());
    releaser.join();
    QTest::qWait(150); // anything still queued is delivered
    // Only the 12th's dish: the late result for the 10th was dropped.
    EXPECT_EQ(column(1), QStringList({"パン"}));
    EXPECT_EQ(win->InfFileName->text(), "  日付 ：2026年3月12日");
}

TEST_F(DiaryWindowTest, ClosingWithTheWorkerHeldUpIsClean)
{
    showMarch();
    Latch latch;
    latch.holdDay = 15;
    win->Worker().beforeRebuild = [&](const zz::GridRequest& r) { latch.at(r); };
    clickDay(10);
    // close() is called while the worker is still blocked on the 10th.
    latch.waitHeld();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Released 50 ms later from its own thread, so the close starts with the worker still
        // blocked.
        latch.release();
    });
    Prompts p;
    EXPECT_TRUE(win->close());
    releaser.join();
    QApplication::processEvents();
    // Runs pending deletes; the QPointer then shows whether the window deleted itself on close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    EXPECT_TRUE(p.texts.isEmpty()) << "nothing changed, nothing asked";
    EXPECT_FALSE(con->inTransaction());
    EXPECT_FALSE(diary()->Editing());
}

TEST_F(DiaryWindowTest, ClosingAsksToSaveAndStaysOpenWhenTheSaveDoesNotHappen)
{
    struct Case {
        int answer;
        bool nameGiven;
        bool saveFails;
        bool closes;
        bool stored;
    };
    // Cancel keeps the window; Yes with the name dialog cancelled, or with a failed save, keeps it
    // too; only Yes with a name and a working save closes and stores the 20th.
    const Case cases[] = {
        {zz::mrCancel, true, false, false, false},
        {zz::mrYes, false, false, false, false}, // the name dialog cancelled
        {zz::mrYes, true, true, false, false},   // the save failed
        {zz::mrYes, true, false, true, true},
    };
    showMarch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.nameGiven << c.saveFails);
        ASSERT_TRUE(win);
        if (c.saveFails)
            con->execute("CREATE TEMP TRIGGER zz_refuse BEFORE INSERT ON D_Ry BEGIN SELECT RAISE(ABORT, 'no'); END");
        else
            con->execute("DROP TRIGGER IF EXISTS temp.zz_refuse");
        // A deleted and a pasted day: changes the save must store.
        Prompts p;
        // The copy of the 10th pasted on the 20th is made only once, in the first case; the closes
        // that fail leave it unsaved for the following cases.
        if (!win->Edit()) {
            ASSERT_TRUE(win->Controller().CopyRange(QDate(2026, 3, 10), QDate(2026, 3, 10), ccCopy, env->clipboard));
            ASSERT_TRUE(win->Controller().PasteRange(env->clipboard, QDate(2026, 3, 20)));
        }
        ASSERT_TRUE(win->Edit());
        p.texts.clear();
        p.answer = c.answer;
        // Returning nullopt is how the name dialog is cancelled.
        win->nameDialog = [&](const QString& current) {
            return c.nameGiven ? std::optional<QString>(current) : std::nullopt;
        };
        const bool closed = win->close();
        // Runs the pending deletes, so win is null once the window closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(p.texts.value(0), zz::messageText(8));
        if (c.saveFails) {
            EXPECT_EQ(p.texts.value(1), "保存中にエラーが発生しました。");
        }
        EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM D_Ko WHERE Diary = 30 AND Day = '2026-03-20'").toInt(),
                  c.stored ? 1 : 0);
        if (win) {
            EXPECT_TRUE(win->Edit()) << "the changes stay to be saved";
            EXPECT_TRUE(win->KoFiles()->SerchDateItem(QDate(2026, 3, 20))->Edited());
        }
    }
    EXPECT_TRUE(win.isNull());
}

TEST_F(DiaryWindowTest, ADayEditorThatStaysOpenKeepsTheWindowOpen)
{
    showMarch();
    clickDay(12);
    ASSERT_TRUE(settle());
    QTest::mouseClick(win->BtnCreate, Qt::LeftButton);
    TDiKoFile* day = win->KoFiles()->SerchDateItem(QDate(2026, 3, 12));
    ASSERT_TRUE(day->Editing()) << "献立作成 opens the selected day";
    Prompts p;
    // The window's close fails while the open day editor does not close, and no question is shown.
    EXPECT_FALSE(win->close()) << "the stand-in editor does not close when asked";
    ASSERT_TRUE(win);
    EXPECT_TRUE(p.texts.isEmpty());
    day->Close();
    EXPECT_TRUE(win->close());
}

TEST_F(DiaryWindowTest, ButtonsCutAndPasteARangeAndAMenuDroppedOnACellFillsThatDay)
{
    showMarch();
    clickDay(10);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(win->BtnPaste->isEnabled());
    // The range dialog turns the selected 10th into 10 to 12 March; the paste dialog checks that
    // span, two days apart, and moves it to 24 to 26.
    win->rangeDialog = [](TCalcFlags& f, bool) {
        f.CEnd = f.CStart.addDays(2); // the 10th to the 12th
        return int(zz::mrOk);
    };
    win->pasteDialog = [](TCalcFlags& f) {
        EXPECT_EQ(f.CStart.daysTo(f.CEnd), 2) << "the range's length";
        f.CStart = QDate(2026, 3, 24);
        f.CEnd = f.CStart.addDays(2);
        return int(zz::mrYes);
    };
    Prompts p;
    // A cut enables Paste; pasting moves the days, so the 10th is emptied, the 24th gets its three
    // dishes and the 26th the 12th's dish.
    QTest::mouseClick(win->BtnCut, Qt::LeftButton);
    EXPECT_TRUE(win->BtnPaste->isEnabled());
    QTest::mouseClick(win->BtnPaste, Qt::LeftButton);
    EXPECT_FALSE(win->BtnPaste->isEnabled()) << "a cut is pasted once";
    EXPECT_TRUE(win->Edit()) << "the pasted days are offered for saving";
    EXPECT_EQ(dishesOf(QDate(2026, 3, 24)), "ごはん(1) 味噌汁(1) うどん(1)");
    EXPECT_EQ(dishesOf(QDate(2026, 3, 26)), "パン(1)");
    EXPECT_EQ(dishesOf(QDate(2026, 3, 10)), "");
    EXPECT_TRUE(win->Controller().HasData(QDate(2026, 3, 24)));

    // A library menu dropped on the 5th's cell.
    QPoint cell;
    // Finds the centre of the cell labelled 5; if more than one cell had that text, the last one
    // would win.
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (win->Calendar->GetCellText(col, row) == "5")
                cell = win->Calendar->CellRect(col, row).center();
    zz::LibraryDragMime mime;
    mime.items << menus->GetMenu(21);
    QDragEnterEvent enter(cell, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(win->Calendar, &enter);
    // The calendar accepts the drag of a library menu over a day.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(cell), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(win->Calendar, &drop);
    EXPECT_EQ(dishesOf(QDate(2026, 3, 5)), "朝A(1)");
    EXPECT_EQ(p.choices, 0) << "an empty day is not asked about";
}

// 明細表印刷, then クリップボードへコピー in the range dialog: the listing's text
// is on the clipboard when the window says so.
TEST_F(DiaryWindowTest, TheListingCopiedToTheClipboardIsSaidSo)
{
    showMarch();
    clickDay(10);
    ASSERT_TRUE(settle());
    // Set beforehand so a clipboard left over from earlier cannot pass the check.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList texts, clipboardAtMessage; // the fixture's tear-down removes the hook
    // The hook records each message's text together with the clipboard at that moment, so the
    // check proves the text was there when the message was shown.
    zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        texts << r.text;
        clipboardAtMessage << QGuiApplication::clipboard()->text();
        return int(zz::mrOk);
    });
    bool dialogSeen = false;
    // Posted before the click; it runs inside the range dialog's own event loop once the dialog is
    // open, and clicks ClipBtn there.
    QTimer::singleShot(0, win, [&] {
        auto* dlg = qobject_cast<TPeriod*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        dialogSeen = true;
        QTest::mouseClick(dlg->ClipBtn, Qt::LeftButton);
    });
    QTest::mouseClick(win->BtnPrint, Qt::LeftButton);
    ASSERT_TRUE(dialogSeen) << "the range dialog came";
    ASSERT_EQ(texts, QStringList{QStringLiteral("クリップボードへコピーされました。")});
    EXPECT_TRUE(clipboardAtMessage[0].startsWith(QStringLiteral("日付\t食事名\t料理名\t材料名\t正味量")))
        << clipboardAtMessage[0].toStdString();
}

} // namespace

// The window is disabled while it pastes, takes a drop or edits a period; the
// keys go afterwards where they went before.
TEST_F(DiaryWindowTest, APasteADropAndABatchEditLeaveTheFocusWhereItWas)
{
    showMarch();
    // The window must be active so focus changes are real and focusWidget() can be compared.
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    clickDay(10);
    ASSERT_TRUE(settle());
    // Accepts whatever range is proposed; the paste dialog puts a single day, the 24th.
    win->rangeDialog = [](TCalcFlags&, bool) { return int(zz::mrOk); };
    win->pasteDialog = [](TCalcFlags& f) {
        f.CStart = f.CEnd = QDate(2026, 3, 24);
        return int(zz::mrYes);
    };
    Prompts p;
    QTest::mouseClick(win->BtnCopy, Qt::LeftButton);
    ASSERT_TRUE(win->BtnPaste->isEnabled());
    // Same search as clickDay, giving the cell's centre, or a null point when the day is not
    // shown.
    const auto cellOf = [this](int day) {
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (win->Calendar->GetCellText(col, row) == QString::number(day))
                    return win->Calendar->CellRect(col, row).center();
        return QPoint();
    };
    struct Case {
        const char* what;
        std::function<QWidget*()> work; // returns the widget the user worked in
    };
    const Case cases[] = {
        {"貼り付け",
         [&] {
             // The buttons take the focus by Tab only: a click leaves it on the calendar.
             QTest::mouseClick(win->BtnPaste, Qt::LeftButton);
             return static_cast<QWidget*>(win->Calendar);
         }},
        {"a menu dropped on a day",
         [&] {
             // Selects the 5th first so the focus is on the calendar when the menu is dropped.
             clickDay(5);
             zz::LibraryDragMime mime;
             mime.items << menus->GetMenu(21);
             QDragEnterEvent enter(cellOf(5), Qt::CopyAction, &mime, Qt::LeftButton, {});
             QCoreApplication::sendEvent(win->Calendar, &enter);
             QDropEvent drop(QPointF(cellOf(5)), Qt::CopyAction, &mime, Qt::LeftButton, {});
             QCoreApplication::sendEvent(win->Calendar, &drop);
             return static_cast<QWidget*>(win->Calendar);
         }},
        {"a batch change of quantities",
         [&] {
             clickDay(12);
             // Called directly, with the 12th selected, over the whole of March.
             win->BatchChangeTheQuantity(QDate(2026, 3, 1), QDate(2026, 3, 31), 1, 50);
             return static_cast<QWidget*>(win->Calendar);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* worked = c.work();
        // Each piece of work may start a reload; the window's state and the focus are only
        // compared once it has ended.
        ASSERT_TRUE(settle());
        EXPECT_TRUE(win->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), worked);
    }
    EXPECT_EQ(dishesOf(QDate(2026, 3, 24)), "ごはん(1) 味噌汁(1) うどん(1)");
    EXPECT_EQ(dishesOf(QDate(2026, 3, 5)), "朝A(1)");
}
