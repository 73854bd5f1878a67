// The calculation road through the whole program as it is wired at start-up:
// the main menu opens the libraries, dishes are filled in their editor and
// saved, a menu is built from them, the calculations open the result window
// and the prints make PDF files.

#include "ui/controls/InplaceEdit.h"
#include "common/ViewerCatcher.h"
#include "ui/controls/TStringGridEx.h"
#include "ui/controls/TplButton.h"
#include "ui/shell/Guarded.h"
#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/main/TMainFrm.h"
#include "ui/main/TfrmMainMenu.h"
#include "ui/exchange/TConvFrm.h"
#include "documents/TKTFiles.h"
#include "documents/TKoFile.h"
#include "documents/TRyouriFile.h"
#include "documents/Libraries.h"
#include "exchange/ImportDriver.h"
#include "exchange/Materialiser.h"
#include "editing/MenuEditModel.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEdit_Ko.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TFindZaiLite.h"
#include "ui/editors/TInputName.h"
#include "ui/shell/WindowHost.h"
#include "documents/ExportRecords.h"
#include "TestSupport.h"
#include "DocFixture.h"
#include "common/ShippedCopy.h"
#include "documents/TRyouriFiles.h"
#include "ui/results/TKTCalc.h"
#include "ImportStandIns.h"
#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"

#include "StartedProgram.h"
#include "common/DishTyping.h"

#include <QListWidget>
#include <QLineEdit>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The row of a result grid whose first or second column reads text; -1 when none.
int rowOf(const QTableWidget* g, const QString& text)
{
    // Scans rows top down and checks only the first two columns, where the group names and the
    // total label sit; values are read from column 2. The first match wins, and empty cells (null
    // items) are skipped.
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (g->item(r, c) && g->item(r, c)->text() == text)
                return r;
    // Callers ASSERT_GE on the result, so a missing label stops the test before item(-1, 2) could
    // be read.
    return -1;
}

// The started program with the roads through it.
class ProgramRoad : public StartedProgram {
protected:
    // Clicks a main menu button and returns the library window it opened.
    TBaseFileForm* openLibrary(const char* button, TKTFileType kind)
    {
        // qobject_cast yields null both for an unknown button name and for a widget of another
        // class, and either way the helper returns null.
        auto* b = qobject_cast<TplButton*>(frmMainMenu->button(QString::fromLatin1(button)));
        if (!b)
            return nullptr;
        // Click runs the button's handler directly, without a mouse event, so it works even when
        // the button is hidden; clickMenuButton is the mouse route.
        b->Click();
        // The window is looked up by kind rather than taken from the click, so a library window
        // that was already open and only brought forward is returned too.
        return qobject_cast<TBaseFileForm*>(frm->LibraryWindow(kind));
    }

    // A new document in the root of a library, made through its window.
    TKTFile* createInLibrary(const char* button, TKTFileType kind)
    {
        TBaseFileForm* libWindow = openLibrary(button, kind);
        TKTFiles* lib = zz::Libraries::Library(kind);
        if (!libWindow || !lib)
            return nullptr;
        // The root folder is selected first so that the create below puts the new document in the
        // library's top folder.
        libWindow->SelectFolder(lib->Root());
        libWindow->FileCreateExecute();
        // Unsaved, the new document is held apart from the library's items.
        if (lib->NewItems().Count() != 1)
            return nullptr;
        // Exactly one unsaved item is required. A second one, left over from an earlier create
        // that was never saved, would make the count 2, and the helper then returns null instead
        // of picking one.
        return lib->NewItems().Get(0);
    }

    // A new dish of the dish library, filled in its editor and saved; the
    // editor stays open.
    TEditRyouri* newDish(const QString& name, int servings, const QList<std::pair<QString, QString>>& foods)
    {
        // The cast gives null when the created document is not a TRyouriFile, and the null then
        // short-circuits the Form() call below.
        auto* dish = dynamic_cast<TRyouriFile*>(createInLibrary("plButton3", ftCook));
        auto* editor = dish ? dynamic_cast<TEditRyouri*>(dish->Form()) : nullptr;
        if (!editor)
            return nullptr;
        editor->nameBox()->setText(name);
        editor->servingsBox()->setText(QString::number(servings));
        // Food rows are filled from row 1 upward, one per pair, in the order given.
        int row = 1;
        for (const auto& [number, grams] : foods) {
            zztest::addFood(editor, row++, number, grams);
            // addFood reports with fatal assertions, which only leave addFood itself. Checking
            // HasFatalFailure stops the filling and returns null, so the caller's ASSERT_NE ends
            // the test.
            if (::testing::Test::HasFatalFailure())
                return nullptr;
        }
        // A failed save also gives null. On success the editor is returned still open, and the
        // first test checks that it then reports no edits.
        if (!editor->SaveFile())
            return nullptr;
        return editor;
    }

    // Waits for the print's viewer call and checks the file with qpdf.
    void expectOnePdf()
    {
        QElapsedTimer wait;
        wait.start();
        // The PDF reaches the viewer after the print call returns. The loop therefore polls for at
        // most 10 seconds, letting events run for up to 50 ms per pass, and ends as soon as one
        // path is recorded.
        while (viewer->opened.isEmpty() && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Exactly one opened file is required, so a second viewer call fails as well. The messages
        // shown so far are printed with the failure. An ASSERT here only leaves this helper, so
        // callers go on afterwards.
        ASSERT_EQ(viewer->opened.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(QFile::exists(viewer->opened.first()));
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        // findExecutable searches the PATH; an empty result means qpdf is not installed.
        ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is one of the project's test packages";
        QProcess p;
        p.start(qpdf, {QStringLiteral("--check"), viewer->opened.first()});
        // waitForFinished gives false after a 30 s timeout. An exit code of 0 from qpdf --check
        // means the file passed, and qpdf's output is attached otherwise.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }

    // Clicks a main menu button with the mouse.
    void clickMenuButton(const char* button)
    {
        // The main menu pointer turns null once the menu is closed, as later tests check, so this
        // guard stops a click on a menu that is gone.
        ASSERT_NE(frmMainMenu, nullptr);
        QWidget* b = frmMainMenu->button(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        // A click on a hidden button would do nothing, so its visibility is asserted first.
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        // Runs the events that the click's handler queued, such as window activation, before the
        // caller inspects the windows.
        QCoreApplication::processEvents();
    }

    // The frame of a window, and the part of the window area the user sees.
    static QMdiSubWindow* frameOf(const QWidget* form)
    {
        // A form inside the main window's MDI area has its QMdiSubWindow as parent; a null form,
        // or one with another parent, gives null.
        return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    }
    // The rectangle starts at (0,0) because subwindow geometry is measured in the viewport's
    // coordinates, the same system frame->geometry() uses.
    QRect visibleArea() const { return QRect(QPoint(), frm->mdiArea()->viewport()->size()); }

    // The window is shown in its frame and the frame lies inside the visible area.
    ::testing::AssertionResult shownInside(const QWidget* form) const
    {
        // Returns an AssertionResult rather than a bool so that a failure prints the class and the
        // geometry. The whole frame must fit: an 800x600 frame at 500,300 in a 1000x700 area
        // fails, because 500+800 exceeds 1000.
        QMdiSubWindow* frame = frameOf(form);
        if (!frame)
            return ::testing::AssertionFailure() << "not a window of the main window";
        if (!form->isVisible() || !frame->isVisible())
            return ::testing::AssertionFailure() << form->metaObject()->className() << " is not shown";
        if (!visibleArea().contains(frame->geometry()))
            return ::testing::AssertionFailure()
                   << form->metaObject()->className() << " at " << frame->x() << "," << frame->y() << " "
                   << frame->width() << "x" << frame->height() << " leaves the area " << visibleArea().width()
                   << "x" << visibleArea().height();
        return ::testing::AssertionSuccess();
    }

    void screenshot(const char* name)
    {
        // The short wait lets pending paints run so that the grab shows the current state.
        QTest::qWait(20);
        // Images land in the build directory that ZZ_BINARY_DIR names; a failed save is only an
        // EXPECT, so the test goes on.
        const QString shot = QStringLiteral(ZZ_BINARY_DIR) + QLatin1Char('/') + QString::fromLatin1(name);
        EXPECT_TRUE(frm->grab().toImage().save(shot));
    }

};

} // namespace

TEST_F(ProgramRoad, NewLibraryDishIsCalculatedShownByFoodGroupAndPrinted)
{
    // Each test first requires the program to have started, so nothing below runs against a main
    // window that is not there.
    ASSERT_TRUE(started);
    // Rice and a potato for two.
    TEditRyouri* editor = newDish(QStringLiteral("ごはんとじゃがいも"), 2,
                                  {{QStringLiteral("01088"), QStringLiteral("300")},
                                   {QStringLiteral("02017"), QStringLiteral("101")}});
    ASSERT_NE(editor, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // Saved by newDish, the editor must report no unsaved edits.
    EXPECT_FALSE(editor->isEdited());
    EXPECT_EQ(zz::Libraries::Library(ftCook)->Items().Count(), 2) << "the top folder and the dish";

    // What the group table's total must show: each row per serving, rounded
    // as shown, then summed.
    double grams = 0;
    // Example: with Syoumi 300 and 101 for two servings, grams = RoundOff(150, 2) + RoundOff(50.5,
    // 2) = 200.5.
    for (const auto& r : editor->Rows())
        grams += RoundOff(r.Syoumi / 2, 2);

    // CalcExecute opens the result window, and ResultOf finds it from the editor that asked for
    // it.
    editor->CalcExecute();
    TKTCalc* result = TKTCalc::ResultOf(editor);
    ASSERT_NE(result, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(result->TabCaptions().contains(QStringLiteral("群別集計表")));
    // The group table must be the panel shown first, before any tab is chosen.
    ASSERT_EQ(result->CurrentPanel(), result->GunPanel);
    QTableWidget* g = result->GunGrid;
    const int total = rowOf(g, QStringLiteral("合計"));
    ASSERT_GE(total, 0) << "no total row";
    ASSERT_NE(g->item(total, 2), nullptr);
    // Uses the same "0.00" pattern, so 200.5 must read "200.50". Comparing text checks the
    // rounding as well as the sum.
    EXPECT_EQ(g->item(total, 2)->text(), FormatFloat(QStringLiteral("0.00"), grams));
    // The rice is a cereal, the potato in its own group; per serving.
    const int cereals = rowOf(g, QStringLiteral("穀類"));
    ASSERT_GE(cereals, 0);
    // 300 g of rice for two servings gives 150.00 per serving.
    EXPECT_EQ(g->item(cereals, 2)->text(), QStringLiteral("150.00"));
    // The potato's group is expected in the row right after the cereals, with 101 g for two giving
    // 50.50.
    EXPECT_EQ(g->item(cereals + 1, 2)->text(), QStringLiteral("50.50"));
    screenshot("program-road-result.png");

    // BitBtn8 prints the result; its PDF path is recorded in viewer->opened, which expectOnePdf
    // reads.
    result->BitBtn8Click();
    expectOnePdf();
    result->close();
}

TEST_F(ProgramRoad, MenuOfTwoMealsFromLibraryDishesIsCalculatedAndItsListingPrinted)
{
    ASSERT_TRUE(started);
    // One serving of 150 g of rice.
    TEditRyouri* rice = newDish(QStringLiteral("ごはん"), 1, {{QStringLiteral("01088"), QStringLiteral("150")}});
    ASSERT_NE(rice, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // 200 g of potato for two, so 100 g per person.
    TEditRyouri* potato = newDish(QStringLiteral("粉ふきいも"), 2, {{QStringLiteral("02017"), QStringLiteral("200")}});
    ASSERT_NE(potato, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // Closed, the editors take their frames with them.
    QPointer<QWidget> riceFrame = rice->parentWidget();
    QPointer<TEditRyouri> riceEditor = rice;
    EXPECT_TRUE(rice->close());
    EXPECT_TRUE(potato->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editors
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // their frames
    EXPECT_TRUE(riceEditor.isNull());
    EXPECT_TRUE(riceFrame.isNull());
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    QList<TKTFile*> libraryDishes;
    // Only documents of type ftCook are collected, so the library's folders are left out; the two
    // new dishes must be its only dishes.
    for (int i = 0; i < dishes->Items().Count(); ++i)
        if (dishes->Items().Get(i)->FileType() == ftCook)
            libraryDishes << dishes->Items().Get(i);
    ASSERT_EQ(libraryDishes.size(), 2);

    // A new menu from the menu library opens in the menu editor.
    TBaseFileForm* menus = openLibrary("plButton2", ftMenu);
    ASSERT_NE(menus, nullptr);
    TKTFiles* menuLib = zz::Libraries::Library(ftMenu);
    ASSERT_NE(menuLib, nullptr);
    menus->SelectFolder(menuLib->Root());
    menus->FileCreateExecute();
    // As in createInLibrary, exactly one unsaved new menu must exist.
    ASSERT_EQ(menuLib->NewItems().Count(), 1);
    auto* menu = dynamic_cast<TKoFile*>(menuLib->NewItems().Get(0));
    ASSERT_NE(menu, nullptr);
    // The new menu opens straight in its editor, reached through Form().
    auto* ed = dynamic_cast<TEdit_Ko*>(menu->Form());
    ASSERT_NE(ed, nullptr);

    // Breakfast: both dishes; lunch: the rice again. Dragged from the library.
    zz::LibraryDragMime both;
    for (TKTFile* d : libraryDishes)
        both.items << d;
    // Meal 1 takes both dishes: 150 g of rice and 100 g of potato per person.
    ASSERT_EQ(ed->DropDishes(ed->Model().MealFolder(1), &both), 2);
    zz::LibraryDragMime one;
    one.items << libraryDishes.first();
    // Meal 2 takes the rice again, a second 150 g.
    ASSERT_EQ(ed->DropDishes(ed->Model().MealFolder(2), &one), 1);

    // Queues a yes for message 3, the question the save asks, so the save goes on without a real
    // dialog.
    yesTo << zz::messageText(3);
    // The name dialog is replaced by a function that returns the name as if it had been typed and
    // confirmed.
    ed->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("二食の献立")); };
    // BitBtn11 is the editor's save button, which asks the question and the name queued above.
    ed->BitBtn11Click();
    EXPECT_FALSE(ed->Edited()) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(menu->FileName(), QStringLiteral("二食の献立"));

    // Per person: rice 150 g twice, potato 100 g.
    ed->CalcExecute();
    TKTCalc* result = TKTCalc::ResultOf(ed);
    ASSERT_NE(result, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    QTableWidget* g = result->GunGrid;
    const int total = rowOf(g, QStringLiteral("合計"));
    ASSERT_GE(total, 0);
    // Per person 150 + 100 + 150 = 400, shown as 400.00.
    EXPECT_EQ(g->item(total, 2)->text(), QStringLiteral("400.00"));
    const int cereals = rowOf(g, QStringLiteral("穀類"));
    ASSERT_GE(cereals, 0);
    // The cereals are the two rice portions: 150 + 150 = 300.
    EXPECT_EQ(g->item(cereals, 2)->text(), QStringLiteral("300.00"));
    screenshot("program-road-menu.png");
    result->close();

    // The detail listing of the menu.
    ed->BitBtn12Click();
    expectOnePdf();
    // The text check runs only when exactly one PDF exists, because expectOnePdf's assertion does
    // not stop this test.
    if (viewer->opened.size() == 1) {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // pdftotext is optional; without it the listing is checked only by qpdf.
        if (!pdftotext.isEmpty()) {
            QProcess p;
            // The "-" argument makes pdftotext write to standard output, which is read back as
            // UTF-8.
            p.start(pdftotext, {viewer->opened.first(), QStringLiteral("-")});
            ASSERT_TRUE(p.waitForFinished(30000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            // The listing must carry its title, both meals and the second dish's name.
            EXPECT_TRUE(text.contains(QStringLiteral("献立明細表")));
            EXPECT_TRUE(text.contains(QStringLiteral("朝食")));
            EXPECT_TRUE(text.contains(QStringLiteral("昼食")));
            EXPECT_TRUE(text.contains(QStringLiteral("粉ふきいも")));
        }
    }
}

// A new menu saved through its editor as a user: 保存, はい to the question, the
// name typed into the name dialog and confirmed with Enter twice. The window
// menu then lists the editor under its new caption, in its place; likewise a
// new dish saved in its editor.
TEST_F(ProgramRoad, ANewMenuSavedUnderANameIsListedByItInTheWindowMenu)
{
    ASSERT_TRUE(started);
    TBaseFileForm* menus = openLibrary("plButton2", ftMenu);
    ASSERT_NE(menus, nullptr);
    TKTFiles* menuLib = zz::Libraries::Library(ftMenu);
    ASSERT_NE(menuLib, nullptr);
    menus->SelectFolder(menuLib->Root());
    menus->FileCreateExecute();
    ASSERT_EQ(menuLib->NewItems().Count(), 1);
    auto* menu = dynamic_cast<TKoFile*>(menuLib->NewItems().Get(0));
    ASSERT_NE(menu, nullptr);
    auto* ed = dynamic_cast<TEdit_Ko*>(menu->Form());
    ASSERT_NE(ed, nullptr);
    // The window menu is captured before saving so that the state afterwards can be compared entry
    // by entry.
    const QStringList before = windowMenu();
    // An unsaved new menu is listed under the library with a placeholder name.
    const QString unnamed = QStringLiteral("献立ライブラリ > 献立作成:新規献立");
    ASSERT_TRUE(before.contains(unnamed)) << before.join(QLatin1Char('|')).toStdString();

    yesTo << zz::messageText(3);
    const QString name = QStringLiteral("朝の献立");
    bool asked = false;
    // A zero timer fires from the first event loop that runs, which is the modal name dialog's
    // loop started inside the click below. The lambda therefore works the dialog while the click
    // is still blocked.
    QTimer::singleShot(0, ed, [&] {
        auto* dlg = qobject_cast<TInputName*>(QApplication::activeModalWidget());
        // An ASSERT here only leaves the lambda; asked then stays false, and the check after the
        // click fails.
        ASSERT_NE(dlg, nullptr);
        asked = true;
        // Offscreen, the main window keeps the activation that a window
        // system gives a modal dialog when it shows; the dialog takes it here.
        QApplication::setActiveWindow(dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        QWidget* focus = QApplication::focusWidget();
        // The name field must have focus when the dialog opens. Otherwise the dialog is rejected
        // so that its modal loop ends and the test does not hang.
        EXPECT_EQ(focus, dlg->FileName);
        if (focus != dlg->FileName) {
            dlg->reject();
            return;
        }
        // Ctrl+A selects the offered text so that the typed name replaces it.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        // The name is committed through an input method event, the way composed text arrives,
        // since key clicks cannot produce these characters.
        QInputMethodEvent typed;
        typed.setCommitString(name);
        QCoreApplication::sendEvent(focus, &typed);
        // The first Return must move focus to the OK button rather than close the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), dlg->BtOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A dialog still visible after the second Return means OK did not accept; rejecting it
        // ends the modal loop.
        if (dlg->isVisible()) {
            ADD_FAILURE() << "Enter on OK did not answer";
            dlg->reject();
        }
    });
    // The click blocks until the dialog closes, and the timer's lambda runs meanwhile.
    QTest::mouseClick(ed->BitBtn11, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(menu->FileName(), name) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(ed->Edited());

    QStringList expected = before;
    // The renamed editor must keep its place: only the entry at the old index changes, and any
    // other change to the list fails the equality.
    expected.replace(int(before.indexOf(unnamed)), QStringLiteral("献立ライブラリ > 献立作成:") + name);
    EXPECT_EQ(windowMenu(), expected);
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("献立ライブラリ > 献立作成:") + name);

    // A new dish saved under its name: its editor and the list name it too.
    TEditRyouri* rice = newDish(QStringLiteral("ごはん"), 1, {{QStringLiteral("01088"), QStringLiteral("150")}});
    ASSERT_NE(rice, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(rice->windowTitle(), QStringLiteral("料理ライブラリ > 料理作成:ごはん"));
    const QStringList after = windowMenu();
    EXPECT_TRUE(after.contains(QStringLiteral("料理ライブラリ > 料理作成:ごはん"))) << after.join(QLatin1Char('|')).toStdString();
    // The saved dish must no longer be listed under the placeholder name.
    EXPECT_FALSE(after.contains(QStringLiteral("料理ライブラリ > 料理作成:新規料理")));
}

// A dish, a menu and a diary renamed in their libraries (F2, the new name,
// Enter) while their editors are open: the captions (a day of the diary's
// too), the dish's name box and the window menu take the new name; moved to
// a folder as well, saving in the editor keeps both.
TEST_F(ProgramRoad, ADocumentRenamedInItsLibraryWhileOpenKeepsTheNewNameWhenSaved)
{
    ASSERT_TRUE(started);
    TEditRyouri* dishEd = newDish(QStringLiteral("卵はん"), 1, {{QStringLiteral("01088"), QStringLiteral("150")}});
    ASSERT_NE(dishEd, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    TKTFile* dish = nullptr;
    // The library is searched by name, and the last match wins.
    for (int i = 0; i < dishes->Items().Count(); ++i)
        if (dishes->Items().Get(i)->FileName() == QStringLiteral("卵はん"))
            dish = dishes->Items().Get(i);
    ASSERT_NE(dish, nullptr);
    // Queues a yes for message 3 so that the saves below go through.
    yesTo << zz::messageText(3);

    TKTFile* menu = createInLibrary("plButton2", ftMenu);
    ASSERT_NE(menu, nullptr);
    auto* menuEd = dynamic_cast<TEdit_Ko*>(menu->Form());
    ASSERT_NE(menuEd, nullptr);
    zz::LibraryDragMime one;
    one.items << dish;
    ASSERT_EQ(menuEd->DropDishes(menuEd->Model().MealFolder(1), &one), 1);
    // The menu is first saved under a fixed name. After that the dialog only confirms what it
    // offers, so later saves keep whatever name the document has.
    menuEd->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("朝の献立")); };
    menuEd->BitBtn11Click();
    ASSERT_FALSE(menuEd->Edited()) << shown.join(QStringLiteral(" | ")).toStdString();
    // From now on the name dialogs are confirmed as they are offered.
    menuEd->nameDialog = [](const QString& offered) { return std::optional<QString>(offered); };

    // plButton1 opens the diary library.
    TKTFile* diary = createInLibrary("plButton1", ftCallender);
    ASSERT_NE(diary, nullptr);
    auto* diaryEd = dynamic_cast<TEditDiary*>(diary->Form());
    ASSERT_NE(diaryEd, nullptr);
    diaryEd->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("三月の記録")); };
    // The diary is saved once under a name so that it has a stored row before it is renamed.
    diaryEd->SaveClick();
    ASSERT_FALSE(diaryEd->Edit()) << shown.join(QStringLiteral(" | ")).toStdString();
    diaryEd->nameDialog = [](const QString& offered) { return std::optional<QString>(offered); };
    diaryEd->SelectDate(QDate(2026, 3, 10));
    // CreateClick makes the menu for the selected day and opens its editor, which becomes the
    // diary's child window.
    diaryEd->CreateClick();
    TKTFile* day = diaryEd->KoFiles()->SerchDateItem(QDate(2026, 3, 10));
    ASSERT_NE(day, nullptr);
    QPointer<QWidget> dayEd = dynamic_cast<QWidget*>(day->Form());
    ASSERT_TRUE(dayEd) << "献立作成 opens the day";

    struct Case {
        const char* button;
        TKTFileType kind;
        TKTFile* document;
        QWidget* editor;
        QString renamed;
        QString caption;
        QString table;
        std::function<void()> save;
        QWidget* child; // an open editor under it, whose caption begins with its
    };
    // Clicks at the centre of the button with the mouse, as a user would save.
    const auto click = [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); };
    // Each case gives the library button, the document and its editor, the new name, the caption
    // expected afterwards, the table that stores it, how its editor saves, and any child editor.
    const Case cases[] = {
        {"plButton3", ftCook, dish, dishEd, QStringLiteral("卵丼"), QStringLiteral("料理ライブラリ > 料理作成:卵丼"),
         QStringLiteral("Ry_Lib"), [&] { click(dishEd->button(QStringLiteral("BtnSave"))); }, nullptr},
        {"plButton2", ftMenu, menu, menuEd, QStringLiteral("昼の献立"),
         QStringLiteral("献立ライブラリ > 献立作成:昼の献立"), QStringLiteral("Ko_Lib"), [&] { click(menuEd->BitBtn11); },
         nullptr},
        {"plButton1", ftCallender, diary, diaryEd, QStringLiteral("四月の記録"),
         QStringLiteral("ダイアリー > ダイアリー作成：四月の記録ダイアリー"), QStringLiteral("Diary"),
         [&] { click(diaryEd->BtnSave); }, dayEd.data()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // A QPointer, so that a rename which deleted the editor shows as null rather than leaving
        // a dangling pointer.
        QPointer<QWidget> editor(k.editor);
        // The old caption is kept so the test can check that it leaves the window menu.
        const QString oldCaption = editor->windowTitle();
        // renameInLibrary renames the document in the library window that the button opens,
        // finding it by its current name.
        ASSERT_TRUE(renameInLibrary(openLibrary(k.button, k.kind), k.kind, k.document->FileName(), k.renamed));
        EXPECT_EQ(k.document->FileName(), k.renamed);

        // The editor follows the library.
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->windowTitle(), k.caption);
        if (QMdiSubWindow* frame = frameOf(editor)) {
            EXPECT_EQ(frame->windowTitle(), k.caption);
        }
        // Only the dish editor has a name box that must follow the rename.
        if (editor == dishEd) {
            EXPECT_EQ(dishEd->nameBox()->text(), k.renamed);
        }
        // Only the diary has a child, the day editor, whose caption must begin with the diary's
        // new caption and " > ".
        if (k.child) {
            EXPECT_TRUE(k.child->windowTitle().startsWith(k.caption + QStringLiteral(" > ")))
                << k.child->windowTitle().toStdString();
        }
        EXPECT_TRUE(windowMenu().contains(k.caption)) << windowMenu().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(windowMenu().contains(oldCaption));

        // Moved into a new folder, as a drop in the library moves it.
        TKTFiles* library = zz::Libraries::Library(k.kind);
        // CreateNewFolder makes a folder under the root; SetFolder then moves the document into
        // it, as a drop in the library would.
        TKTFile* folder = library->CreateNewFolder(library->Root());
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(k.document->SetFolder(folder));

        // Saved in the editor: the new name and the new folder stay.
        k.save();
        // Parent and Name are read straight from the table by the document's Code, so the check
        // sees what was written, not what the object holds; Parent must be the new folder's code.
        EXPECT_EQ(Zezozida->RWCon()
                      ->scalar(QStringLiteral("SELECT Parent FROM %1 WHERE Code = ?").arg(k.table),
                               {k.document->FileCode()})
                      .toInt(),
                  folder->FileCode());
        const QString stored = Zezozida->RWCon()
                                   ->scalar(QStringLiteral("SELECT Name FROM %1 WHERE Code = ?").arg(k.table),
                                            {k.document->FileCode()})
                                   .toString();
        EXPECT_EQ(stored, k.renamed) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(k.document->FileName(), k.renamed);
        // After the save, the caption and the window menu still show the new name, so saving did
        // not bring back the old one.
        EXPECT_EQ(editor->windowTitle(), k.caption);
        EXPECT_TRUE(windowMenu().contains(k.caption));
    }
}

TEST_F(ProgramRoad, EveryMainMenuButtonOpensItsWindowInsideTheFrame)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(shownInside(frmMainMenu));
    struct Case { const char* button; TKTFileType kind; const char* windowClass; };
    // The three libraries opened with the mouse, each with the window class it must produce.
    const Case libraries[] = {{"plButton2", ftMenu, "TListKo"},
                              {"plButton3", ftCook, "TListRy"},
                              {"plButton4", ftParson, "TListParsonal"}};
    for (const Case& c : libraries) {
        clickMenuButton(c.button);
        QWidget* w = frm->LibraryWindow(c.kind);
        ASSERT_NE(w, nullptr) << c.button;
        // inherits compares the class name as a string through the meta-object system.
        EXPECT_TRUE(w->inherits(c.windowClass)) << c.button;
        EXPECT_TRUE(shownInside(w)) << c.button;
        // The window just opened must be the active subwindow.
        EXPECT_EQ(frm->mdiArea()->activeSubWindow(), frameOf(w)) << c.button;
    }
    EXPECT_TRUE(shownInside(frmMainMenu));

    // "材料データ": the question, every other window closed, the food master filling the area.
    yesTo << zz::messageText(39);
    clickMenuButton("plButton5");
    // shown records every message displayed, answered ones included, so this proves that the
    // question was asked.
    EXPECT_TRUE(shown.contains(zz::messageText(39)));
    // Closed windows are deleted only when the posted deferred deletes run, so these are flushed
    // before the library windows are looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const Case& c : libraries)
        EXPECT_EQ(frm->LibraryWindow(c.kind), nullptr) << c.windowClass << " stays open";
    QWidget* food = frm->FoodMasterWindow();
    ASSERT_NE(food, nullptr);
    EXPECT_TRUE(shownInside(food));
    // The food master's frame covers exactly the visible area.
    EXPECT_EQ(frameOf(food)->geometry(), visibleArea());
    EXPECT_EQ(frm->mdiArea()->activeSubWindow(), frameOf(food));
    // While the food master is open the system menu is disabled; closing it enables the menu again
    // below.
    EXPECT_FALSE(frm->SystemMenu()->menuAction()->isEnabled());
    screenshot("main-food-master.png");

    // Its "閉じる" brings the main menu back at its own size.
    QPushButton* close = nullptr;
    // The close button is found by its caption; the last match wins.
    for (QPushButton* b : food->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("閉じる"))
            close = b;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->FoodMasterWindow(), nullptr);
    ASSERT_NE(frmMainMenu, nullptr);
    EXPECT_TRUE(shownInside(frmMainMenu));
    // Not maximized: the main menu returns at its own size, not at the food master's.
    EXPECT_FALSE(frameOf(frmMainMenu)->isMaximized());
    EXPECT_TRUE(frm->SystemMenu()->menuAction()->isEnabled());

    // "バックアップ": the backup window; the main menu closes.
    clickMenuButton("plButton6");
    // Flushes the deferred deletes so that the closed main menu reads as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* backup = frm->BackUpWindow();
    ASSERT_NE(backup, nullptr);
    EXPECT_TRUE(shownInside(backup));
    EXPECT_EQ(frmMainMenu, nullptr);
}

TEST_F(ProgramRoad, WindowsOpenCascadedInsideTheFrameAndShrunkToASmallOne)
{
    ASSERT_TRUE(started);
    // The frame of the program's 1280x800 screen.
    frm->resize(1280, 780);
    QCoreApplication::processEvents();
    // QPointers keep the order of opening and turn null if a window is deleted, which the loop
    // below asserts against.
    QList<QPointer<QWidget>> opened;
    opened << frmMainMenu;
    clickMenuButton("plButton2");
    opened << frm->LibraryWindow(ftMenu);
    clickMenuButton("plButton4");
    opened << frm->LibraryWindow(ftParson);

    TEditRyouri* first = newDish(QStringLiteral("ごはん"), 1, {{QStringLiteral("01088"), QStringLiteral("150")}});
    ASSERT_NE(first, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // newDish opened the dish library, so it follows the persons library in the order.
    opened << frm->LibraryWindow(ftCook);
    EXPECT_TRUE(first->close());
    // Two rounds of deferred deletes, the editor first and then its frame, as in the menu test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clickMenuButton("plButton3"); // the dish library forward again, with the new dish
    screenshot("main-dish-library.png");

    TEditRyouri* second = newDish(QStringLiteral("粉ふきいも"), 2, {{QStringLiteral("02017"), QStringLiteral("200")}});
    ASSERT_NE(second, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // The second dish editor is the last window opened.
    opened << second;
    screenshot("main-cascaded-windows.png");
    for (const QPointer<QWidget>& w : opened) {
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(shownInside(w)) << w->metaObject()->className();
    }
    // Each window a step down and to the right of the one before, or back at
    // the top left when the next step would leave the area.
    for (int i = 1; i < opened.size(); ++i) {
        const QPoint before = frameOf(opened[i - 1])->pos();
        const QPoint now = frameOf(opened[i])->pos();
        EXPECT_TRUE((now.x() > before.x() && now.y() > before.y()) || now == QPoint())
            << opened[i]->metaObject()->className() << " at " << now.x() << "," << now.y() << " after "
            << before.x() << "," << before.y();
    }

    // In a frame smaller than the result window's designed size, the result
    // window is shrunk to the area.
    frm->resize(760, 520);
    QCoreApplication::processEvents();
    second->CalcExecute();
    TKTCalc* result = TKTCalc::ResultOf(second);
    ASSERT_NE(result, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownInside(result));
    // The frame must equal the visible area exactly, not just fit inside it.
    EXPECT_EQ(frameOf(result)->geometry(), visibleArea());
    screenshot("main-result-in-small-frame.png");
    result->close();
}

TEST_F(ProgramRoad, ImportButtonClosesTheOtherWindowsAndOpensTheImportWindow)
{
    ASSERT_TRUE(started);
    clickMenuButton("plButton3");
    ASSERT_NE(frm->LibraryWindow(ftCook), nullptr);

    // The button is hidden on the menu; its handler is what it would run.
    yesTo << zz::messageText(39);
    frmMainMenu->plButton7Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.contains(zz::messageText(39)));
    // Both the dish library and the main menu are closed by the handler.
    EXPECT_EQ(frm->LibraryWindow(ftCook), nullptr);
    EXPECT_EQ(frmMainMenu, nullptr);
    auto* import = qobject_cast<TConvFrm*>(frm->ImportWindow());
    ASSERT_NE(import, nullptr);
    // The window that ImportWindow returns is the same one ConvFrm points to.
    EXPECT_EQ(import, ConvFrm);
    EXPECT_TRUE(shownInside(import));
    // At the centre of the area.
    EXPECT_LE((frameOf(import)->geometry().center() - visibleArea().center()).manhattanLength(), 2);
    EXPECT_TRUE(import->DropPanel->isVisible());
    EXPECT_FALSE(frm->SystemMenu()->menuAction()->isEnabled());
    screenshot("main-import-window.png");

    // While an import runs, closing every window stops at it.
    import->Converting = true;
    // AllWindowClose refuses and the import window stays. The flag is cleared afterwards so that
    // the window can be closed below.
    EXPECT_FALSE(frm->AllWindowClose(QString()));
    EXPECT_EQ(frm->ImportWindow(), import);
    import->Converting = false;

    // "中　止" on a chosen source closes it and brings the main menu back.
    const QString onyx = tmp.filePath(QStringLiteral("onyx.mdb"));
    ASSERT_TRUE(zztest::writeFile(onyx, "x"));
    import->WMDropFiles({onyx});
    // Dropping the .mdb file switches the window to its SelectPanelOnyx panel.
    ASSERT_TRUE(import->SelectPanelOnyx->isVisible());
    // Button4 acts as the cancel button here; after a finished import the same button reads 閉じる,
    // as ImportRoad checks.
    QTest::mouseClick(import->Button4, Qt::LeftButton, {}, import->Button4->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->ImportWindow(), nullptr);
    // After deletion ConvFrm is null as well as the window lookup.
    EXPECT_EQ(ConvFrm, nullptr);
    ASSERT_NE(frmMainMenu, nullptr);
    EXPECT_TRUE(shownInside(frmMainMenu));
    EXPECT_TRUE(frm->SystemMenu()->menuAction()->isEnabled());
}

TEST_F(ProgramRoad, DishFromTheLibraryIsExportedAndItsFileDecodesToIt)
{
    ASSERT_TRUE(started);
    TEditRyouri* editor = newDish(QStringLiteral("芋ごはん"), 3,
                                  {{QStringLiteral("01088"), QStringLiteral("300")},
                                   {QStringLiteral("02017"), QStringLiteral("101")}});
    ASSERT_NE(editor, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    // The rows are copied before the editor closes, to compare with the file later.
    const auto rows = editor->Rows();
    editor->close();
    QCoreApplication::processEvents();

    QTemporaryDir target;
    QStringList asked;
    // The folder dialog is replaced by a function that records the title and returns the temporary
    // directory; the old chooser is kept and put back after the click.
    const zz::FolderChooser previous =
        zz::setFolderChooser([&](QWidget*, const QString& title, const QString&) {
            asked << title;
            return target.path();
        });
    TBaseFileForm* libWindow = openLibrary("plButton3", ftCook);
    ASSERT_NE(libWindow, nullptr);
    TKTFiles* lib = zz::Libraries::Library(ftCook);
    libWindow->SelectFolder(lib->Root());
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < libWindow->ListView1->topLevelItemCount(); ++i)
        if (libWindow->ListView1->topLevelItem(i)->text(0) == QStringLiteral("芋ごはん"))
            row = libWindow->ListView1->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    // The main window is made active, and the library's frame the active subwindow, before the
    // pop-up is requested.
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    frm->mdiArea()->setActiveSubWindow(frameOf(libWindow));
    // The row's pop-up menu, and its "エクスポート" entry.
    const QPoint at = libWindow->ListView1->visualItemRect(row).center();
    // The event carries the row centre in viewport coordinates and the same point mapped to the
    // screen.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, libWindow->ListView1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(libWindow->ListView1->viewport(), &ev);
    QApplication::processEvents();
    // The menu opened by the event is the active popup widget.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* exportEntry = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("エクスポート"))
            exportEntry = a;
    ASSERT_NE(exportEntry, nullptr);
    ASSERT_TRUE(exportEntry->isEnabled());
    // Moving the mouse first makes the entry the active action before it is clicked.
    QTest::mouseMove(menu, menu->actionGeometry(exportEntry).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exportEntry).center());
    QApplication::processEvents();
    zz::setFolderChooser(previous);

    // The folder was asked for exactly once, under the export title.
    EXPECT_EQ(asked, QStringList{QStringLiteral("ファイルエクスポート")});
    EXPECT_FALSE(shown.contains(QStringLiteral("エクスポート中にエラーが発生しました。")));
    // The file is named after the dish with the .KTR suffix.
    const QByteArray file = zztest::readFile(QDir(target.path()).filePath(QStringLiteral("芋ごはん.KTR")));
    ASSERT_FALSE(file.isEmpty());

    namespace ef = zz::exportfile;
    ef::TKTHeader header;
    // The first 7 bytes are the header, which carries Edition and Type.
    ef::decode(file.left(7), header);
    EXPECT_EQ(header.Edition, QStringLiteral("KTA"));
    EXPECT_EQ(header.Type, ftCook);
    ef::TRInfoRecord head;
    QList<ef::TRDataRecord> data;
    QList<qint32> foods;
    // Records follow as a one-byte tag and a body whose size recordSize gives for that tag. A tag
    // at 7 with a 40-byte body puts the next tag at 48.
    for (int pos = 7; pos < file.size();) {
        const quint8 tag = quint8(file.at(pos));
        const int size = ef::recordSize(ftCook, tag);
        // A tag without a size is an unknown record; stopping here keeps the loop from reading the
        // rest at wrong offsets.
        ASSERT_GT(size, 0) << "tag " << int(tag) << " at " << pos;
        const QByteArray rec = file.mid(pos + 1, size);
        // Info holds the dish head, Data one food row each and Zai the foods; other tags are
        // skipped by their size.
        if (tag == ef::dishTag::Info) {
            ef::decode(rec, head);
        } else if (tag == ef::dishTag::Data) {
            data << ef::TRDataRecord{};
            ef::decode(rec, data.last());
        } else if (tag == ef::dishTag::Zai) {
            ef::TZaiRecord z;
            ef::decode(rec, z);
            foods << z.PecNo;
        }
        pos += 1 + size;
    }
    EXPECT_EQ(head.Name, QStringLiteral("芋ごはん"));
    EXPECT_EQ(head.Ninzu, 3);
    ASSERT_EQ(data.size(), rows.size());
    for (int i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].ZCode, rows[i].ZaiCode) << i;
        EXPECT_EQ(data[i].PecNo, rows[i].PecNo) << i;
        // The file stores Syoumi and Junbi multiplied by the row's Juuryou, so the rows are
        // compared by that product.
        EXPECT_DOUBLE_EQ(data[i].Syoumi, rows[i].Syoumi * rows[i].Juuryou) << i;
        EXPECT_DOUBLE_EQ(data[i].Junbi, rows[i].Junbi * rows[i].Juuryou) << i;
        // Each row's PecNo must appear among the Zai records, so the file carries the foods it
        // uses.
        EXPECT_TRUE(foods.contains(data[i].PecNo)) << i;
    }
    // The first row's 300 must come out as 300 in the file.
    EXPECT_DOUBLE_EQ(data[0].Syoumi, 300.0);
}

// A dish exported by another installation, with a food of its own, dropped on
// the dish library: it shows in the list and calculates with both foods.
TEST_F(ProgramRoad, DishFileOfAnotherInstallationDroppedOnTheDishLibraryIsCalculated)
{
    ASSERT_TRUE(started);
    QTemporaryDir other, files;
    QString why;
    // The other installation gets its own copy of the shipped data in its directory; why carries
    // the reason on failure.
    ASSERT_TRUE(zztest::linkShippedCopy(other.path(), &why)) << why.toStdString();
    QString exported;
    {
        // The block scope closes the other database before the drop below.
        auto con = zz::db::ConnectionFactory::open(other.filePath("Kaltri.mdb"));
        doctest::TestEnv env(*con);
        env.columns = zz::defaultNutrientColumns();
        // Adds a food of its own (U0001, PecNo 99001) and dish 9001 for one person: 150 of the
        // food found by code 01088 and 20 of the new food.
        con->executeScript(R"SQL(
INSERT INTO zmst (Code, PecNo, Name, Ene) VALUES ('U0001', 99001, 'よその自家製みそ', 200);
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES ('U0001', 99001, 1, 'g', 1, 1);
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (9001, 'よその料理', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni)
  SELECT 9001, Code, PecNo, 0, 150, 150, 1 FROM zmst WHERE Code = '01088';
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (9001, 'U0001', 99001, 1, 20, 20, 1);
)SQL");
        TRyouriFiles lib(env, QString());
        ASSERT_TRUE(lib.GetDish(9001));
        // FileExport writes the dish into files as a .KTR named after it; the environment's logs
        // are printed on failure.
        ASSERT_TRUE(lib.GetDish(9001)->FileExport(files.path())) << env.logs.join("\n").toStdString();
        exported = QDir(files.path()).filePath(QStringLiteral("よその料理.KTR"));
    }
    ASSERT_TRUE(QFile::exists(exported));

    TBaseFileForm* libWindow = openLibrary("plButton3", ftCook);
    ASSERT_NE(libWindow, nullptr);
    TKTFiles* lib = zz::Libraries::Library(ftCook);
    libWindow->SelectFolder(lib->Root());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(exported)});
    QWidget* viewport = libWindow->ListView1->viewport();
    // The drop point is the middle of the viewport, 5 pixels above its bottom edge.
    const QPoint at(viewport->width() / 2, viewport->height() - 5);
    // The enter event precedes the drop, as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // No message may be shown during the drop.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();

    TKTFile* dish = nullptr;
    for (TKTFile* f : libWindow->ListedDocuments())
        if (f->FileName() == QStringLiteral("よその料理"))
            dish = f;
    ASSERT_NE(dish, nullptr) << "the dropped dish is listed";
    // The other installation's food is added to this master exactly once.
    EXPECT_EQ(Zezozida->RWCon()->scalar(QStringLiteral("SELECT COUNT(*) FROM zmst WHERE Name = 'よその自家製みそ'")).toInt(), 1);

    // Open creates the editor that Form() then returns.
    dish->Open(qApp);
    auto* editor = dynamic_cast<TEditRyouri*>(dish->Form());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Rows().size(), 2);
    editor->CalcExecute();
    TKTCalc* result = TKTCalc::ResultOf(editor);
    ASSERT_NE(result, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
    QTableWidget* g = result->GunGrid;
    const int total = rowOf(g, QStringLiteral("合計"));
    ASSERT_GE(total, 0);
    ASSERT_NE(g->item(total, 2), nullptr);
    // For one person, 150 + 20 = 170, shown as 170.00.
    EXPECT_EQ(g->item(total, 2)->text(), QStringLiteral("170.00")) << "the rice and the other installation's food";
    result->close();
    editor->close();
}

namespace {

// The master's first two named foods (code, name).
std::pair<QStringList, QStringList> twoFoods()
{
    // Takes the two named foods with the lowest PecNo.
    const zz::db::RowSet r = Zezozida->RWCon()->query(
        QStringLiteral("SELECT Code, Name FROM Zmst WHERE Name <> '' ORDER BY PecNo LIMIT 2"));
    // Callers read the first list as the codes and the second as the names.
    return {{r.value(0, 0).toString(), r.value(1, 0).toString()}, {r.value(0, 1).toString(), r.value(1, 1).toString()}};
}

} // namespace

// From the main menu through the import window to the dish library: the
// imported root folder shows and one of its dishes calculates.
class ImportRoad : public ProgramRoad {
protected:
    TConvFrm* openImport()
    {
        // As in the import test: a yes to message 39, the handler, then the deferred deletes
        // flushed before the import window is looked up.
        yesTo << zz::messageText(39);
        frmMainMenu->plButton7Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<TConvFrm*>(frm->ImportWindow());
    }
    void start(TConvFrm* import, QPushButton* button, QPushButton* close)
    {
        // The checks follow the click at once, so the import must finish inside the click.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_TRUE(shown.contains(QStringLiteral("データの取り込みが完了しました。")))
            << shown.join(QStringLiteral(" | ")).toStdString();
        // After the import, the close button must read 閉じる.
        EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
        // The screenshot's name follows the start button: Button1 for the old backup, any other
        // for the catering database.
        screenshot(button == import->Button1 ? "import-road-old-finished.png" : "import-road-catering-finished.png");
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        // The flush lets the main menu return before clickMenuButton is used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Opens the dish library, walks into the imported root and the folder,
    // double-clicks the dish and calculates it.
    void calculateImportedDish(const QString& folderName, const QString& dishName, const char* shot)
    {
        clickMenuButton("plButton3");
        auto* libWindow = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCook));
        ASSERT_NE(libWindow, nullptr);
        TKTFiles* lib = zz::Libraries::Library(ftCook);
        ASSERT_NE(lib, nullptr);
        TKTFile* root = nullptr;
        TKTFile* folder = nullptr;
        for (int i = 0; i < lib->Items().Count(); ++i) {
            TKTFile* f = lib->Items().Get(i);
            // The imported root is a container whose name begins with "inport"; the last match
            // wins.
            if (f && f->IsContainer() && f->FileName().startsWith(QStringLiteral("inport")))
                root = f;
        }
        ASSERT_NE(root, nullptr) << "the imported root folder is in the library";
        for (int i = 0; i < lib->Items().Count(); ++i) {
            TKTFile* f = lib->Items().Get(i);
            // The folder must be a direct child of that root with the given name.
            if (f && f->Folder() == root && f->FileName() == folderName)
                folder = f;
        }
        ASSERT_NE(folder, nullptr);
        // The root is shown for the screenshot before the folder is selected.
        libWindow->SelectFolder(root);
        QCoreApplication::processEvents();
        screenshot(shot);
        libWindow->SelectFolder(folder);
        QCoreApplication::processEvents();
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < libWindow->ListView1->topLevelItemCount(); ++i)
            if (libWindow->ListView1->topLevelItem(i)->text(0) == dishName)
                item = libWindow->ListView1->topLevelItem(i);
        ASSERT_NE(item, nullptr) << dishName.toStdString();
        // Scrolled into view so that the row's rectangle lies inside the viewport before the
        // clicks.
        libWindow->ListView1->scrollToItem(item);
        QTest::qWait(20);
        QWidget* vp = libWindow->ListView1->viewport();
        const QRect row = libWindow->ListView1->visualItemRect(item);
        const QPoint at(row.left() + 30, row.center().y());  // on the name
        // A point outside the viewport would click nothing, so it is checked first.
        ASSERT_TRUE(vp->rect().contains(at)) << at.x() << "," << at.y() << " in " << vp->width() << "x" << vp->height();
        // A double-click as the mouse sends it: press, release, double-click, release.
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        TKTFile* dish = nullptr;
        // The dish is looked up in the library, not taken from the list item.
        for (int i = 0; i < lib->Items().Count(); ++i)
            if (lib->Items().Get(i)->Folder() == folder && lib->Items().Get(i)->FileName() == dishName)
                dish = lib->Items().Get(i);
        ASSERT_NE(dish, nullptr);
        // Form() is non-null only if the double-click opened the editor; the failure prints the
        // messages and whether the row was selected.
        auto* editor = dynamic_cast<TEditRyouri*>(dish->Form());
        ASSERT_NE(editor, nullptr) << "the dish opened in its editor: " << shown.join(QStringLiteral(" | ")).toStdString()
                                   << " selected " << item->isSelected();
        editor->CalcExecute();
        TKTCalc* result = TKTCalc::ResultOf(editor);
        ASSERT_NE(result, nullptr) << shown.join(QStringLiteral(" | ")).toStdString();
        result->close();
    }
};

TEST_F(ImportRoad, OldVersionsBackupDroppedAndImportedShowsInTheDishLibrary)
{
    ASSERT_TRUE(started);
    TConvFrm* import = openImport();
    ASSERT_NE(import, nullptr);
    const auto [codes, names] = twoFoods();
    // Writes an old backup split into 2 volumes that use the two food codes; both volumes are
    // dropped in turn.
    const QStringList vols = zztest::writeOldVersionVolumes(tmp.filePath(QStringLiteral("old")), codes[0], codes[1], 2);
    import->WMDropFiles({vols[0]});
    import->WMDropFiles({vols[1]});
    ASSERT_TRUE(import->SelectPanel->isVisible());
    // Button1 starts the old backup import, and Button2 closes the window afterwards.
    start(import, import->Button1, import->Button2);
    calculateImportedDish(QStringLiteral("主食"), QStringLiteral("ご飯と名前がとても長い料理の名前です二十"),
                          "import-road-old-dish-library.png");
}

TEST_F(ImportRoad, CateringDatabaseDroppedAndImportedShowsInTheDishLibrary)
{
    ASSERT_TRUE(started);
    TConvFrm* import = openImport();
    ASSERT_NE(import, nullptr);
    const auto [codes, names] = twoFoods();
    // The catering database refers to both foods by code and name.
    const QString onyx = zztest::writeCatering(tmp.filePath(QStringLiteral("catering")), codes[0], names[0], codes[1],
                                               names[1]);
    import->WMDropFiles({onyx});
    ASSERT_TRUE(import->SelectPanelOnyx->isVisible());
    // Button3 starts the import; Button4, the cancel button before, closes the window after.
    start(import, import->Button3, import->Button4);
    calculateImportedDish(QStringLiteral("洋食"), QStringLiteral("パン"), "import-road-catering-dish-library.png");
}

TEST_F(ImportRoad, AnOpenDishLibraryWindowFollowsTheLibraryReadAnew)
{
    ASSERT_TRUE(started);
    // The dish library is opened before the import, so this window must follow the library that is
    // read anew.
    clickMenuButton("plButton3");
    auto* libWindow = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCook));
    ASSERT_NE(libWindow, nullptr);
    // The import's writes, as the window's driver runs them.
    const auto [codes, names] = twoFoods();
    const QString dir = tmp.filePath(QStringLiteral("old"));
    zztest::writeOldVersion(dir, codes[0], codes[1]);
    // The materialiser works under the temporary directory and is discarded at the end.
    zz::Materialiser m(tmp.path());
    zz::ImportDriver::Env env;
    env.con = Zezozida->RWCon();
    // New food numbers come from the program's NewPecNo.
    env.newPecNo = [] { return Zezozida->NewPecNo(); };
    // Runs the old data conversion straight through the driver with the given choice, without the
    // import window.
    ASSERT_TRUE(zz::ImportDriver::ConvOldData(env, m, dir, zz::OldDataImport::Choice{true, false, false}));
    // Rebuild reads the dish library anew and returns the new object.
    TKTFiles* fresh = zz::Libraries::Rebuild(ftCook);
    ASSERT_NE(fresh, nullptr);
    // The open window must now hold the new library, the same object that Libraries hands out.
    EXPECT_EQ(libWindow->GetFiles(), fresh);
    EXPECT_EQ(zz::Libraries::Library(ftCook), fresh);
    const QList<QTreeWidgetItem*> shownFolders =
        libWindow->TreeView1->findItems(QStringLiteral("inport"), Qt::MatchStartsWith | Qt::MatchRecursive);
    EXPECT_EQ(shownFolders.size(), 1);
    // A new dish takes a code after the imported ones.
    EXPECT_GT(fresh->GetNewCode(), Zezozida->RWCon()->scalar(QStringLiteral("SELECT Max(Code) FROM Ry_Lib")).toInt());
    m.Discard();
}
