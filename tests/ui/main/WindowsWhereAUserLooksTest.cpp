// The windows a user opens from an editor stand where the user looks: the
// finders, the food lookup and the batch edit beside the field they serve and
// wholly on the screen, closable with Esc; and closing working windows over a
// diary leaves the diary in front, not the main menu.

#include "core/app/TZezozida.h"
#include "core/messages/Messages.h"
#include "platform/db/Database.h"
#include "documents/Libraries.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKTFiles.h"
#include "ui/controls/TGridCalendar.h"
#include "ui/controls/TStringGridEx.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/editors/TFindZaiLite.h"
#include "ui/editors/TKoFinder.h"
#include "ui/editors/TRyFinder.h"
#include "ui/editors/TZaiFinder.h"
#include "ui/editors/TfrmBatch.h"
#include "ui/results/TKTCalc.h"
#include "ui/shell/WindowPlace.h"
#include "WindowsFixture.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace {

TEST_F(WindowsWhereAUserLooks, TheDishFinderOfADayMenuStandsBesideItsTabsAndListAndClosesWithEscape)
{
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    TEdit_DiKo* ed = newDay(diary, QDate(2026, 3, 10));
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->TabControl1->currentIndex(), 1);
    for (Edge edge : {Edge::Right, Edge::Bottom, Edge::BottomRight}) {
        SCOPED_TRACE(edgeName(edge));
        toEdge(ed, edge, QSize(420, 360));
        click(ed->BitBtn13);
        TRyFinder* finder = ed->Finder();
        ASSERT_NE(finder, nullptr);
        QApplication::processEvents();
        expectBeside(finder, zz::globalRect(ed->TabControl1).united(zz::globalRect(ed->Panels)));
        if (edge == Edge::BottomRight)
            shoot("dish-finder");
        // Its own close button is there for a screen without window manager.
        auto* close = finder->findChild<QPushButton*>(QStringLiteral("BtnClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        expectClosedByEscape(finder);
        EXPECT_EQ(ed->Finder(), nullptr);
    }
}

TEST_F(WindowsWhereAUserLooks, TheDiaryFindersAndBatchEditStandBesideTheirFieldsAndCloseWithEscape)
{
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    for (Edge edge : {Edge::Right, Edge::Bottom, Edge::BottomRight}) {
        SCOPED_TRACE(edgeName(edge));
        toEdge(diary, edge, QSize(560, 430));

        click(diary->BtnFind);
        auto* menus = diary->findChild<TKoFinder*>();
        ASSERT_NE(menus, nullptr);
        QApplication::processEvents();
        expectBeside(menus, zz::globalRect(diary->Calendar));
        expectClosedByEscape(menus);
        EXPECT_EQ(diary->findChild<TKoFinder*>(), nullptr);

        // The batch edit beside the calendar, its dish finder clear of it.
        click(diary->BtnBatch);
        QPointer<TfrmBatch> batch = diary->findChild<TfrmBatch*>();
        ASSERT_TRUE(batch);
        QApplication::processEvents();
        expectBeside(batch, zz::globalRect(diary->Calendar));
        click(batch->BitBtn13);
        auto* dishes = batch->findChild<TRyFinder*>();
        ASSERT_NE(dishes, nullptr);
        QApplication::processEvents();
        expectBeside(dishes, frameOnScreen(batch));
        if (edge == Edge::BottomRight)
            shoot("batch-edit");
        expectClosedByEscape(dishes);
        expectClosedByEscape(batch);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(batch.isNull() || !batch->isVisible());
        if (batch)
            delete batch.data();
    }
}

TEST_F(WindowsWhereAUserLooks, TheFoodFinderAndLookupOfADishEditorStandBesideItsGridAndCloseWithEscape)
{
    auto* dish = newDocument<TEditRyouri>("plButton3", ftCook);
    ASSERT_NE(dish, nullptr);
    for (Edge edge : {Edge::Right, Edge::Bottom, Edge::BottomRight}) {
        SCOPED_TRACE(edgeName(edge));
        toEdge(dish, edge, QSize(460, 420));

        // The lookup beside the food-number cell the user clicks.
        TStringGridEx* grid = dish->grid();
        const QRect cell = grid->cellRect(1, 1);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        TFindZaiLite* lookup = dish->lookUp();
        ASSERT_TRUE(lookup->isVisible());
        const QRect cellOnScreen(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        // Its balloon (the window less the cut-away rest) on the screen and clear of the cell.
        const QRect balloon(lookup->pos() + QPoint(lookup->mirrored() ? 28 : 0, 0), QSize(246, 346));
        EXPECT_TRUE(available().contains(balloon)) << balloon.x() << "," << balloon.y();
        EXPECT_LE(balloon.intersected(cellOnScreen).width(), 2) << "only the pointer's tip touches the cell";
        if (edge == Edge::Bottom)
            shoot("food-lookup");
        // Esc where the typing goes (the grid keeps the focus while the lookup shows).
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Escape);
        EXPECT_FALSE(lookup->isVisible());

        // The food finder beside the grid, inside the frame.
        dish->ZFindExecute();
        TZaiFinder* finder = dish->zaiFinder();
        ASSERT_NE(finder, nullptr);
        QApplication::processEvents();
        const QRect frame = frameOnScreen(finder);
        EXPECT_TRUE(available().contains(frame));
        EXPECT_TRUE(QRect(QPoint(0, 0), mdi()->viewport()->size()).contains(zz::windowFrame(finder)->geometry()));
        // The grid is most of the dish editor; the finder covers as little of it as the room allows.
        const QRect gridOnScreen = zz::globalRect(grid);
        const QRect covered = frame.intersected(gridOnScreen);
        const QRect room(mdi()->viewport()->mapToGlobal(QPoint(0, 0)), mdi()->viewport()->size());
        const int freeRight = room.right() - gridOnScreen.right();
        const int freeLeft = gridOnScreen.left() - room.left();
        const int freeBelow = room.bottom() - gridOnScreen.bottom();
        const int freeAbove = gridOnScreen.top() - room.top();
        if (std::max(freeRight, freeLeft) > frame.width() + 4 || std::max(freeAbove, freeBelow) > frame.height() + 4) {
            EXPECT_TRUE(covered.isEmpty());
        }
        if (edge == Edge::BottomRight)
            shoot("food-finder");
        expectClosedByEscape(finder);
        EXPECT_EQ(dish->zaiFinder(), nullptr);
    }
}

TEST_F(WindowsWhereAUserLooks, ClosingWorkingWindowsOverADiaryLeavesTheDiaryActiveAndOnTop)
{
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    QMdiSubWindow* diaryFrame = subOf(diary);
    ASSERT_NE(diaryFrame, nullptr);
    const auto front = [&]() -> QMdiSubWindow* {
        const QList<QMdiSubWindow*> stack = mdi()->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last();
    };

    // A day-menu editor and a dish editor opened from it.
    TEdit_DiKo* day = newDay(diary, QDate(2026, 3, 10));
    ASSERT_NE(day, nullptr);
    // A library dish on the day, saved into the diary, so that the period has data.
    Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (15, '01088', 82, 0, 150, 150, 1);
)SQL");
    zz::Libraries::SetLibrary(ftCook, nullptr);
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    ASSERT_NE(dishes, nullptr);
    zz::LibraryDragMime rice;
    for (int i = 0; i < dishes->Items().Count() && rice.items.isEmpty(); ++i)
        if (dishes->Items().Get(i)->FileType() == ftCook)
            rice.items << dishes->Items().Get(i);
    ASSERT_EQ(day->DropDishes(day->Model().MealFolder(1), &rice), 1);
    yesTo << zz::messageText(6);
    day->BitBtn11Click();
    day->FileCreateExecute();
    QApplication::processEvents();
    auto* dish = qobject_cast<TEditRyouri*>(mdi()->activeSubWindow() ? mdi()->activeSubWindow()->widget() : nullptr);
    ASSERT_NE(dish, nullptr) << "a new dish of the day opens its editor";

    // The dish editor closes by its frame: the day-menu editor is in front.
    subOf(dish)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(mdi()->activeSubWindow(), subOf(day));
    EXPECT_EQ(front(), subOf(day));

    // The day-menu editor closes: the diary is in front.
    QPointer<TEdit_DiKo> dayGuard = day;
    subOf(day)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(dayGuard.isNull() || !dayGuard->isVisible()) << shown.join(" | ").toStdString();
    EXPECT_EQ(mdi()->activeSubWindow(), diaryFrame);
    EXPECT_EQ(front(), diaryFrame);

    // The period's result window closes: the diary again.
    diary->rangeDialog = [](TCalcFlags& f, bool) {
        f.CStart = QDate(2026, 3, 1);
        f.CEnd = QDate(2026, 3, 31);
        return int(zz::mrOk);
    };
    diary->CalcClick();
    TKTCalc* result = TKTCalc::ResultOf(diary);
    ASSERT_NE(result, nullptr) << shown.join(" | ").toStdString();
    EXPECT_EQ(mdi()->activeSubWindow(), subOf(result));
    subOf(result)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(mdi()->activeSubWindow(), diaryFrame);
    EXPECT_EQ(front(), diaryFrame);

    // A modal dialog over the diary (the paste's period) comes and goes: the diary stays in front.
    QDialog period(diary);
    QTimer::singleShot(0, &period, &QDialog::accept);
    period.exec();
    QApplication::processEvents();
    EXPECT_EQ(mdi()->activeSubWindow(), diaryFrame);
    EXPECT_EQ(front(), diaryFrame);
    EXPECT_NE(front(), subOf(frmMainMenu));
    shoot("diary-in-front");
}

} // namespace
