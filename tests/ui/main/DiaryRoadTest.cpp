// From the main menu to a stored diary: a new diary from the diary library,
// a day made of library dishes in the day-menu editor, the period's result
// window and its detail listing as a PDF, the save, and the diary reopened.

#include "common/ViewerCatcher.h"
#include "core/app/TZezozida.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "platform/db/Database.h"
#include "documents/Libraries.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKTFiles.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/main/TMainFrm.h"
#include "ui/main/TfrmMainMenu.h"
#include "ui/results/TKTCalc.h"
#include "StartedProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DiaryRoad : public StartedProgram {
protected:
    // Polls Loading() every 10 ms for at most 10 s and returns true only when loading has ended,
    // so a load that never finishes fails the caller's ASSERT instead of letting it read a
    // half-filled grid.
    static bool settle(TEditDiary* w)
    {
        QElapsedTimer t;
        t.start();
        while (w->Loading() && t.elapsed() < 10000)
            QTest::qWait(10);
        return !w->Loading();
    }
    // Collects column 1 of KoGrid from row 3 down; the loop skips rows 0 to 2, so only the rows
    // below them count. For the day built below, that gives three names: two at breakfast and one
    // at lunch.
    static QStringList dishNames(TEditDiary* w)
    {
        QStringList out;
        for (int r = 3; r < w->KoGrid->rowCount(); ++r)
            out << w->KoGrid->item(r, 1)->text();
        return out;
    }

};

// The fixture's dialog hook answers yes only to the texts added to yesTo and records every text in
// shown, which the failure messages print.
TEST_F(DiaryRoad, ADayOfLibraryDishesIsCalculatedListedSavedAndReopened)
{
    ASSERT_NE(frmMainMenu, nullptr);
    // plButton1 is the hidden "ダイアリー" button of the main menu; a click still opens the diary
    // library for ftCallender.
    QWidget* b = frmMainMenu->button(QStringLiteral("plButton1"));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCallender));
    ASSERT_NE(lib, nullptr);
    TKTFiles* diaries = zz::Libraries::Library(ftCallender);
    ASSERT_NE(diaries, nullptr);
    // Selecting the root first makes FileCreateExecute create the diary there. NewItems must then
    // hold exactly one entry.
    lib->SelectFolder(diaries->Root());
    lib->FileCreateExecute();
    ASSERT_EQ(diaries->NewItems().Count(), 1);
    // A QPointer, so the checks after the window closes can tell whether the diary object itself
    // survived.
    QPointer<TDiFile> diary = qobject_cast<TDiFile*>(diaries->NewItems().Get(0));
    ASSERT_TRUE(diary);
    auto* win = dynamic_cast<TEditDiary*>(diary->Form());
    ASSERT_NE(win, nullptr) << "a plain diary opens the diary window";

    // A day of two library dishes at breakfast and one at lunch.
    const QDate day(2026, 3, 10);
    // CreateClick makes a day menu for the selected date, which SerchDateItem then finds by that
    // date.
    win->SelectDate(day);
    win->CreateClick();
    TDiKoFile* dayMenu = win->KoFiles()->SerchDateItem(day);
    ASSERT_NE(dayMenu, nullptr);
    auto* ed = dynamic_cast<TEdit_DiKo*>(dayMenu->Form());
    ASSERT_NE(ed, nullptr) << "a day menu opens the day-menu editor";
    // Two dishes of the dish library (rice 150 g; potatoes 200 g for two),
    // read by the library as at a start.
    Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (16, '粉ふきいも', 2, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (15, '01088', 82, 0, 150, 150, 1),
  (16, '02017', (SELECT PecNo FROM zmst WHERE Code = '02017'), 0, 200, 200, 1);
)SQL");
    // Clearing the cached dish library makes the next Library(ftCook) build it anew, so it
    // includes the two Ry_Lib rows just inserted.
    zz::Libraries::SetLibrary(ftCook, nullptr);
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    QList<TKTFile*> libraryDishes;
    // Takes the first two items whose FileType is ftCook and passes over items of any other type.
    for (int i = 0; i < dishes->Items().Count() && libraryDishes.size() < 2; ++i)
        if (dishes->Items().Get(i)->FileType() == ftCook)
            libraryDishes << dishes->Items().Get(i);
    ASSERT_EQ(libraryDishes.size(), 2) << "the shipped dish library has dishes";
    zz::LibraryDragMime both;
    for (TKTFile* d : libraryDishes)
        both.items << d;
    // DropDishes returns how many dishes it placed: both dishes go into meal folder 1 and the
    // first again into folder 2, giving the three rows that dishNames counts later.
    ASSERT_EQ(ed->DropDishes(ed->Model().MealFolder(1), &both), 2);
    zz::LibraryDragMime one;
    one.items << libraryDishes.first();
    ASSERT_EQ(ed->DropDishes(ed->Model().MealFolder(2), &one), 1);
    // Message 6, asked by BitBtn11Click, is answered yes; afterwards the day menu must count as
    // edited.
    yesTo << zz::messageText(6);
    ed->BitBtn11Click();
    EXPECT_TRUE(dayMenu->Edited());
    EXPECT_TRUE(ed->close());
    // Runs pending deleteLater calls so the closed editor is really gone before the diary window
    // rereads the day.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    win->SelectDate(day);
    ASSERT_TRUE(settle(win));
    const QStringList names = dishNames(win);
    ASSERT_EQ(names.size(), 3) << shown.join(" | ").toStdString();
    EXPECT_TRUE(win->Edit());

    // The period's result window.
    win->rangeDialog = [](TCalcFlags& f, bool) {
        f.CStart = QDate(2026, 3, 1);
        f.CEnd = QDate(2026, 3, 31);
        return int(zz::mrOk);
    };
    win->CalcClick();
    // ResultOf finds the result window that belongs to this diary window; it is then closed and
    // deleted at once.
    TKTCalc* result = TKTCalc::ResultOf(win);
    ASSERT_NE(result, nullptr) << shown.join(" | ").toStdString();
    result->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Its detail listing.
    win->PrintClick();
    // Waits up to 10 s, handling events, until the fixture's viewer catcher records the path of
    // the PDF that PrintClick produced.
    QElapsedTimer wait;
    wait.start();
    while (viewer->opened.isEmpty() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(viewer->opened.size(), 1) << shown.join(" | ").toStdString();
    const QString pdf = viewer->opened.first();
    QProcess qpdf;
    // "qpdf --check" exits with 0 only for a structurally sound PDF. If the tool is not found the
    // process never starts and waitForFinished returns false.
    qpdf.start(QStandardPaths::findExecutable("qpdf"), {"--check", pdf});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0);
    QProcess text;
    // pdftotext with "-" writes the text to standard output. The listing is searched there for its
    // title, the date heading and the dish name.
    text.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString listing = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(listing.contains("献立明細表")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("2026年3月10日")) << "a table per day under its date";
    EXPECT_TRUE(listing.contains(libraryDishes.first()->FileName())) << listing.toStdString();
    QFile::copy(pdf, QStringLiteral(ZZ_BINARY_DIR "/diary-listing.pdf"));

    // Saved under a name, closed and reopened: the day is there.
    yesTo << zz::messageText(3);
    // Supplies the name without a dialog. Together with message 3 answered yes, SaveClick stores
    // the diary and clears its edited state.
    win->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("三月の記録")); };
    win->SaveClick();
    EXPECT_FALSE(win->Edit()) << shown.join(" | ").toStdString();
    // The guard turns null once the window is deleted; the second pass runs any deferred deletion
    // posted during the first.
    QPointer<TEditDiary> guard = win;
    win->RequestClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard.isNull());
    // The diary object must outlive its window; it is reopened under its saved name.
    ASSERT_TRUE(diary);
    EXPECT_EQ(diary->FileName(), "三月の記録");
    diary->Open(qApp);
    auto* again = dynamic_cast<TEditDiary*>(diary->Form());
    ASSERT_NE(again, nullptr);
    again->SelectDate(day);
    // The reopened window must show the same three dish names and start unedited.
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(dishNames(again), names);
    EXPECT_FALSE(again->Edit());
}

} // namespace
