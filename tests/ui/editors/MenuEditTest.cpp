// The menu editor: sums and ratios of an empty and a filled menu, the meal
// tabs, renumbering, what closing asks in each state, the calculation and
// print requests, and drops and pastes restricted to meal folders.

#include "MenuEditFixture.h"
#include "UserDelete.h"

#include "documents/ExportRecords.h"
#include "ui/shell/WindowHost.h"

#include "core/format/FormatFloat.h"
#include "core/messages/Messages.h"
#include "evaluation/TMeisaiPrint.h"

#include <QPushButton>
#include <QLineEdit>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QTest>
#include <QUrl>

using namespace menutest;

namespace {

QString sumOf(const QList<zz::NutrientSum>& sums, const QString& name)
{
    for (const auto& s : sums)
        if (s.name == name)
            return s.text;
    return QStringLiteral("<missing>");
}

QStringList labels(TEdit_Ko* ed)
{
    return {ed->lblPRate->text(), ed->lblFRate->text(), ed->lblCrate->text(), ed->lblProRate->text()};
}

QList<qint32> sortNumbers(TEdit_Ko* ed, qint32 meal)
{
    QList<qint32> out;
    for (TKoRyouriFile* d : ed->Model().DishesOf(meal))
        out << d->SortNo();
    return out;
}

QStringList names(const QList<TKoRyouriFile*>& dishes)
{
    QStringList out;
    for (TKoRyouriFile* d : dishes)
        out << d->FileName();
    return out;
}

} // namespace

// The empty menu 20 has no dishes, so every ratio label and every visible nutrient sum must be
// zero, each formatted with its own property's format string.
TEST_F(MenuEditTest, EmptyMenuShowsZeroRatiosAndZeroSumsUnderMealTabs)
{
    TEdit_Ko* ed = open(20);
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->windowTitle(), "献立ライブラリ > 献立作成:空の献立");
    EXPECT_EQ(ed->Model().TabCaptions(), (QStringList{"全て", "朝食", "昼食", "夕食", "間食"}));
    // TabMealCode maps each tab index to a meal code; tab 0 (全て) carries code 0, which the model
    // treats as the whole day.
    EXPECT_EQ(ed->TabMealCode, (QList<qint32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(labels(ed), (QStringList{"0.0%", "0.0%", "0.0%", "0.0%"}));
    // Sums(0) is the day total; each entry must point at a property that exists and is visible.
    const QList<zz::NutrientSum> sums = ed->Model().Sums(0);
    ASSERT_FALSE(sums.isEmpty());
    for (const auto& s : sums) {
        NutritionProperty* p = props->Get(s.propIndex);
        ASSERT_TRUE(p && p->Visible);
        EXPECT_EQ(s.text, FormatFloat(p->Format, 0.0)) << s.name.toStdString();
    }
    // The tree holds one row per sum, and while tab 0 is current its value column is headed with
    // the day caption.
    EXPECT_EQ(ed->NutritionSums->topLevelItemCount(), sums.size());
    EXPECT_EQ(ed->NutritionSums->headerItem()->text(1), "一日計");
}

TEST_F(MenuEditTest, FilledMenuSumsPerMealAndDayAndRatiosOfTheDay)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    // Per serving: A rice 150 g, B egg 100 g, C nothing, D rice 600 g for two.
    const QString ene = props->Get(0)->Name;
    const QString eneFmt = props->Get(0)->Format;
    ASSERT_EQ(props->Get(0)->FieldName, "Ene");
    // Breakfast sums dish A's one rice row of 150 g and dish B's one egg row of 100 g; dish C has
    // no ingredient rows and adds nothing.
    EXPECT_EQ(sumOf(ed->Model().Sums(1), ene), FormatFloat(eneFmt, 150 * 1.56 + 134));
    // Lunch dish D stores 600 g with Ninzu 2, so one serving is 600 / 2 = 300 g of the same food
    // as A.
    EXPECT_EQ(sumOf(ed->Model().Sums(2), ene), FormatFloat(eneFmt, 300 * 1.56));
    // The day is 150 + 300 = 450 g of that food plus the egg term, so it equals breakfast plus
    // lunch.
    EXPECT_EQ(sumOf(ed->Model().Sums(0), ene), FormatFloat(eneFmt, 450 * 1.56 + 134));
    // Meal 3 holds no dishes, so its sum is zero formatted.
    EXPECT_EQ(sumOf(ed->Model().Sums(3), ene), FormatFloat(eneFmt, 0));
    EXPECT_EQ(ed->Model().SumCaption(1), "朝食計");

    // The day's shares from the foods' own values and the energy factors.
    const double eneDay = 450 * 1.56 + 134;
    // Each of the three amounts is the same 450 g of the rice food at its own per-gram value, plus
    // the egg row's value.
    const double pro = 450 * 0.025 + 12.5, lip = 450 * 0.003 + 10.4, car = 450 * 0.371 + 0.3;
    // The energy factors are read from the property table of this database copy, so the
    // expectation follows whatever factors that copy ships with.
    const auto factor = [this](const char* col) {
        return con->scalar(QStringLiteral("SELECT ForEnergy FROM IBNutritionPropertysBase WHERE Col = '%1'")
                               .arg(QString::fromLatin1(col)))
            .toDouble();
    };
    const auto pct = [](double v) { return FormatFloat("0.0", v) + "%"; };
    // The first three labels are 100 × amount × factor / day energy. The fourth is the egg's 12.5
    // over the day's protein. All are formatted "0.0" with a percent sign.
    EXPECT_EQ(labels(ed), (QStringList{pct(100 * pro * factor("ProEne") / eneDay),
                                      pct(100 * lip * factor("Lip") / eneDay),
                                      pct(100 * car * factor("Car") / eneDay), pct(100 * 12.5 / pro)}));

    // The meal tab lists that meal's dishes in sort order and sums it.
    ed->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(ed->NutritionSums->headerItem()->text(1), "朝食計");
    EXPECT_EQ(ed->ListedDocuments().size(), 3);
    EXPECT_EQ(ed->ListedDocuments().first()->FileName(), "A");
    EXPECT_TRUE(ed->action("FileCreate")->isEnabled());
    // Back on tab 0, which spans all meals, both creating and finding are disabled.
    ed->TabControl1->setCurrentIndex(0);
    EXPECT_FALSE(ed->action("FileCreate")->isEnabled());
    EXPECT_FALSE(ed->action("FileFind")->isEnabled());
}

TEST_F(MenuEditTest, RenumberingCompactsSeveralDishesAndKeepsASingleOne)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    // Opening renumbers: 2, 5, 9 become 1, 2, 3 in the same order; the lone
    // lunch dish keeps 3; the work rows carry the new numbers.
    EXPECT_EQ(sortNumbers(ed, 1), (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(names(ed->Model().DishesOf(1)), (QStringList{"A", "B", "C"}));
    // A meal holding a single dish keeps its old number 3 rather than being reset to 1.
    EXPECT_EQ(sortNumbers(ed, 2), (QList<qint32>{3}));
    // The work table must agree. Ordering by Code (1, 2, 3 for A, B, C) pairs each dish with its
    // new number.
    EXPECT_EQ(con->scalar("SELECT group_concat(sort_no, ',') FROM (SELECT sort_no FROM w_Ko_Lib_Ry "
                          "WHERE Ko = 21 AND Meal = 1 ORDER BY Code)")
                  .toString(),
              "1,2,3");
    EXPECT_FALSE(ed->Edited()) << "tidying the numbers at opening is no edit";

    // A move swaps with the neighbour and is an edit; renumbering keeps the new order.
    TKoRyouriFile* c = ed->Model().DishesOf(1).last();
    // MoveUp on the last dish, C, swaps it with its neighbour B and marks the menu edited.
    EXPECT_TRUE(ed->Model().MoveUp(c));
    EXPECT_EQ(names(ed->Model().DishesOf(1)), (QStringList{"A", "C", "B"}));
    EXPECT_TRUE(ed->Edited());
    // Renumbering after a move gives 1, 2, 3 again and keeps the moved order A, C, B.
    ASSERT_TRUE(ed->Model().RenumberDishes());
    EXPECT_EQ(sortNumbers(ed, 1), (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(names(ed->Model().DishesOf(1)), (QStringList{"A", "C", "B"}));
}

TEST_F(MenuEditTest, WhatClosingAsksInEachState)
{
    // messageText(8) is the question shown on closing an edited menu; failed is the exact text
    // expected when the save aborts.
    const QString question = zz::messageText(8);
    const QString failed = QStringLiteral("保存中にエラーが発生しました。");
    struct Case {
        const char* what;
        bool edit;
        int answer;
        bool nameOk;
        bool failSave;
        bool closes;
        QStringList texts;
        qint64 storedA; // stored rows named 'A' afterwards
    };
    // edit renames dish 1 to A2 in the work rows. answer is the button every box returns. nameOk
    // lets the name dialog confirm or cancel. failSave makes stored ingredient inserts abort.
    // storedA is 0 only where the save went through.
    const Case cases[] = {
        {"unchanged", false, zz::mrCancel, true, false, true, {}, 1},
        {"Cancel keeps the window and the edits", true, zz::mrCancel, true, false, false, {question}, 1},
        {"No drops the edits", true, zz::mrNo, true, false, true, {question}, 1},
        {"Yes saves, then closes", true, zz::mrYes, true, false, true, {question}, 0},
        {"Yes with the name dialog cancelled stays", true, zz::mrYes, false, false, false, {question}, 1},
        {"Yes with a failed save stays", true, zz::mrYes, true, true, false, {question, failed}, 1},
    };
    // All cases share one connection and one menu document, so each case ends by restoring the
    // stored name and the edited flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEdit_Ko* ed = open(21);
        ASSERT_TRUE(ed);
        QPointer<TEdit_Ko> keep = ed;
        if (c.edit) {
            // The rename reaches the work rows only; the stored Ko_Lib_Ry keeps A until a save.
            ASSERT_TRUE(ed->KoRyFs()->GetDish(1)->SetFileName("A2"));
        }
        ed->nameDialog = [&c](const QString& cur) {
            return c.nameOk ? std::optional<QString>(cur) : std::nullopt;
        };
        // The TEMP trigger aborts every insert into Ko_Lib_Ry_s. The save therefore fails after
        // the question, and the error box becomes the second text.
        if (c.failSave)
            con->executeScript("CREATE TEMP TRIGGER fail_s BEFORE INSERT ON Ko_Lib_Ry_s "
                               "BEGIN SELECT RAISE(ABORT, 'forced'); END;");
        Answers answers(c.answer);
        // closeWindow reports true only when close() was accepted and the deferred delete actually
        // destroyed the editor.
        EXPECT_EQ(closeWindow(ed), c.closes);
        EXPECT_EQ(answers.texts, c.texts);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 21 AND Name = 'A'"), c.storedA);
        // A window that stayed must still hold its edits in the work rows. The trigger is dropped
        // and the window is closed with No, so the next case opens a fresh editor.
        if (!c.closes) {
            ASSERT_TRUE(keep);
            EXPECT_TRUE(ed->Edited());
            EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 21 AND Name = 'A2'"), 1)
                << "the edits stay in the work rows";
            con->executeScript("DROP TRIGGER IF EXISTS temp.fail_s;");
            Answers no(zz::mrNo);
            EXPECT_TRUE(closeWindow(ed));
        }
        // Whichever way the window closed, the menu's work rows are gone afterwards.
        EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 21"), 0) << "closing drops the work rows";
        // Back to the stored state for the next case.
        con->executeScript("UPDATE Ko_Lib_Ry SET Name = 'A' WHERE Ko = 21 AND Code = 1;");
        menus->GetMenu(21)->SetEdited(false);
    }
}

TEST_F(MenuEditTest, AnOpenDishEditorIsClosedFirstAndOneThatRefusesKeepsTheMenuOpen)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    TKoRyouriFile* a = ed->KoRyFs()->GetDish(1);
    TKoRyouriFile* b = ed->KoRyFs()->GetDish(2);
    a->Open(nullptr);
    b->Open(nullptr);
    ASSERT_EQ(env->menuFactory.dishes.size(), 2u);
    env->menuFactory.dishes[1]->refuse = true;
    Answers answers(zz::mrNo);
    // Closing the menu first asks each dish editor. A closes, B refuses, so the menu stays and no
    // save question is shown.
    EXPECT_FALSE(closeWindow(ed));
    EXPECT_FALSE(a->Editing()) << "the first dish editor agreed and closed";
    EXPECT_TRUE(b->Editing());
    EXPECT_TRUE(answers.texts.isEmpty()) << "no save question while a dish editor stays open";

    // With the refusal lifted the same close goes through; the hook still answers No to any
    // question.
    env->menuFactory.dishes[1]->refuse = false;
    EXPECT_TRUE(closeWindow(ed));
}

TEST_F(MenuEditTest, CalculationAndPrintRequestsCarryTheMenuAndItsTitles)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    QList<TCalcFlags> calcs, prints;
    QList<QWidget*> owners;
    ed->calcRequest = [&](const TCalcFlags& f, QWidget* owner) {
        calcs << f;
        owners << owner;
    };
    ed->printRequest = [&](const TCalcFlags& f) {
        prints << f;
        return true;
    };
    // A stray row is planted beforehand. The counts below show that the request refills w_CalcData
    // with this menu's rows only.
    con->execute("INSERT INTO w_CalcData (DCode, RCode, PecNo, Syoumi) VALUES (99, 99, 1, 1)");
    // BitBtn14 sends the calculation request: menu type, KCode 21, other codes 0, the bare menu
    // name as Title1, and the editor as owner.
    ed->BitBtn14->click();
    ASSERT_EQ(calcs.size(), 1);
    const TCalcFlags& c = calcs.first();
    EXPECT_EQ(c.FileType, ftMenu);
    EXPECT_EQ(c.DCode, 0);
    EXPECT_EQ(c.KCode, 21);
    EXPECT_EQ(c.RCode, 0);
    EXPECT_EQ(c.Title1, "定食");
    EXPECT_TRUE(c.MainTitle.isEmpty()) << "the reports keep their own titles";
    EXPECT_TRUE(c.Title2.isEmpty() && c.Title3.isEmpty());
    EXPECT_EQ(c.PageSize, 0);
    EXPECT_EQ(owners.first(), ed);
    // w_CalcData holds exactly this menu's ingredient rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_CalcData"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_CalcData WHERE KCode = 21"), 3);

    // BitBtn12 sends the print request, whose Title1 carries the "ファイル名: " prefix and whose
    // PageSize is 3.
    ed->BitBtn12->click();
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints.first().FileType, ftMenu);
    EXPECT_EQ(prints.first().KCode, 21);
    EXPECT_EQ(prints.first().Title1, "ファイル名: 定食");
    EXPECT_TRUE(prints.first().MainTitle.isEmpty());
    EXPECT_EQ(prints.first().PageSize, 3);

    // When w_CalcData cannot be filled nothing is requested.
    con->executeScript("CREATE TEMP TRIGGER fail_c BEFORE INSERT ON w_CalcData "
                       "BEGIN SELECT RAISE(ABORT, 'forced'); END;");
    ed->BitBtn14->click();
    ed->BitBtn12->click();
    EXPECT_EQ(calcs.size(), 1);
    EXPECT_EQ(prints.size(), 1);
}

TEST_F(MenuEditTest, DropsAndPastesReachOnlyMealFoldersAndOnlyWithDishes)
{
    TEdit_Ko* ed = open(20);
    ASSERT_TRUE(ed);
    zz::MenuEditModel& m = ed->Model();
    // MealFolder(n) returns the tree node of meal code n in this menu's own library.
    TKTFile* breakfast = m.MealFolder(1);
    TKTFile* lunch = m.MealFolder(2);
    ASSERT_TRUE(breakfast && lunch);
    TKTFile* rice = dishLib->GetItem(15);
    TKTFile* menu = menus->GetMenu(21);
    TKTFile* folder = menus->GetItem(10);
    ASSERT_TRUE(rice && menu && folder);

    // A drop is accepted only onto a meal folder of this menu and only when every item is a dish;
    // the root, menus, folders, mixes and other libraries' nodes are refused.
    EXPECT_FALSE(m.AcceptsDrop(ed->KoRyFs()->Root(), {rice})) << "the root";
    EXPECT_FALSE(m.AcceptsDrop(breakfast, {menu})) << "a menu";
    EXPECT_FALSE(m.AcceptsDrop(breakfast, {folder})) << "a folder";
    EXPECT_FALSE(m.AcceptsDrop(breakfast, {rice, menu})) << "a mix";
    EXPECT_FALSE(m.AcceptsDrop(dishLib->Root(), {rice})) << "another library's folder";
    EXPECT_TRUE(m.AcceptsDrop(breakfast, {rice}));

    zz::LibraryDragMime payload;
    // DropDishes copies the library dish under its library name and returns how many it added. The
    // copy marks the menu edited and writes its one ingredient row under meal 1.
    payload.items << rice;
    EXPECT_EQ(ed->DropDishes(breakfast, &payload), 1);
    ASSERT_EQ(m.DishesOf(1).size(), 1);
    TKoRyouriFile* copied = m.DishesOf(1).first();
    EXPECT_EQ(copied->FileName(), "ごはん");
    EXPECT_TRUE(ed->Edited());
    // A dish node is no drop target, even for dishes.
    EXPECT_FALSE(m.AcceptsDrop(copied, {rice})) << "a dish node";
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry_s WHERE Ko = 20 AND Meal = 1"), 1);

    // Copy in the tree, paste: a meal folder only.
    ed->TreeView1->setCurrentItem(ed->NodeOf(copied));
    EXPECT_TRUE(ed->action("KTCopy")->isEnabled());
    EXPECT_FALSE(ed->action("Past")->isEnabled()) << "not onto a dish";
    ed->action("KTCopy")->trigger();
    // On the root both actions are disabled. Calling PasteExecute directly there still adds
    // nothing, leaving one visible dish.
    ed->TreeView1->setCurrentItem(ed->NodeOf(ed->KoRyFs()->Root()));
    EXPECT_FALSE(ed->action("Past")->isEnabled()) << "not onto the root";
    EXPECT_FALSE(ed->action("KTCopy")->isEnabled());
    ed->PasteExecute();
    EXPECT_EQ(m.VisibleDishes().size(), 1);
    // On the lunch folder paste is enabled and adds the copy to meal 2; no work row lands under
    // meal 0.
    ed->TreeView1->setCurrentItem(ed->NodeOf(lunch));
    EXPECT_TRUE(ed->action("Past")->isEnabled());
    ed->action("Past")->trigger();
    ASSERT_EQ(m.DishesOf(2).size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Meal = 0"), 0);

    // Moving a dish between meals by dropping it.
    zz::LibraryDragMime move;
    // Dropping a dish already in this menu onto another meal moves it. Lunch empties and breakfast
    // renumbers to 1, 2.
    move.items << m.DishesOf(2).first();
    EXPECT_EQ(ed->DropDishes(breakfast, &move), 1);
    EXPECT_EQ(m.DishesOf(1).size(), 2);
    EXPECT_TRUE(m.DishesOf(2).isEmpty());
    EXPECT_EQ(sortNumbers(ed, 1), (QList<qint32>{1, 2}));
}

// A dish export file dropped from the desktop lands only on a meal folder.
TEST_F(MenuEditTest, DroppedDishFileLandsOnlyInAMealFolder)
{
    QTemporaryDir out;
    // FileExport writes the dish into the folder as a file named after the dish with the KTR
    // extension.
    ASSERT_TRUE(dishLib->GetItem(16)->FileExport(out.path()));
    const QString file = QDir(out.path()).filePath(QStringLiteral("ゆで卵.KTR"));
    TEdit_Ko* ed = open(20);
    ASSERT_TRUE(ed);
    ed->resize(900, 600);
    ed->show();
    ed->TreeView1->expandAll();
    zz::MenuEditModel& m = ed->Model();
    // Any box would be answered OK and recorded; the test ends by expecting none.
    Answers answers(zz::mrOk);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The helper sends enter, move and drop to the tree's viewport at the node's centre; it counts
    // as accepted only when both move and drop were accepted.
    const auto dropAt = [&](TKTFile* node) {
        const QPoint at = ed->TreeView1->visualItemRect(ed->NodeOf(node)).center();
        // As the system delivers a drag: enter, move over the node, drop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ed->TreeView1->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ed->TreeView1->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ed->TreeView1->viewport(), &drop);
        return move.isAccepted() && drop.isAccepted();
    };

    // The root refuses: no work row is written and the menu stays unedited.
    EXPECT_FALSE(dropAt(ed->KoRyFs()->Root())) << "not onto the root";
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 20"), 0);
    EXPECT_FALSE(ed->Edited());

    // The lunch folder accepts. The imported dish keeps the file's Ninzu 2 and its one ingredient
    // row, with PecNo 1973 and 100 g.
    EXPECT_TRUE(dropAt(m.MealFolder(2)));
    ASSERT_EQ(m.DishesOf(2).size(), 1);
    TKoRyouriFile* egg = m.DishesOf(2).first();
    EXPECT_EQ(egg->FileName(), QStringLiteral("ゆで卵"));
    EXPECT_TRUE(ed->Edited());
    EXPECT_EQ(count("SELECT Ninzu FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Meal = 2"), 2);
    EXPECT_EQ(count("SELECT PecNo FROM w_Ko_Lib_Ry_s WHERE Ko = 20 AND Meal = 2"), 1973);
    EXPECT_EQ(count("SELECT Syoumi FROM w_Ko_Lib_Ry_s WHERE Ko = 20 AND Meal = 2"), 100);

    // A dish node refuses the file, and lunch still holds exactly one dish.
    EXPECT_FALSE(dropAt(egg)) << "not onto a dish";
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 20"), 1);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
}

// From the library's dishes to the listing: two meals built by drops and the
// finder, saved, calculated and listed.
TEST_F(MenuEditTest, MenuOfTwoMealsFromLibraryDishesIsCalculatedAndListed)
{
    TEdit_Ko* ed = open(20);
    ASSERT_TRUE(ed);
    ed->show();
    zz::LibraryDragMime rice;
    rice.items << dishLib->GetItem(15);
    // Breakfast gets rice by a drop; lunch is filled through the finder while tab 2 is current.
    ASSERT_EQ(ed->DropDishes(ed->Model().MealFolder(1), &rice), 1);
    ed->TabControl1->setCurrentIndex(2);
    ed->FileFindExecute();
    ASSERT_TRUE(ed->Finder());
    ASSERT_TRUE(ed->Finder()->OnAdd);
    // OnAdd appends the dishes in the given order, egg then rice, so lunch lists them that way.
    ed->Finder()->OnAdd({dishLib->GetItem(16), dishLib->GetItem(15)});
    EXPECT_EQ(names(ed->Model().DishesOf(2)), (QStringList{"ゆで卵", "ごはん"}));
    EXPECT_EQ(ed->ListedDocuments().size(), 2);

    {
        Answers yes(zz::mrYes);
        ed->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("二食")); };
        // Saving asks messageText(3), answered Yes. The name dialog's 二食 becomes the stored menu
        // name and the window title, and the edited flag clears.
        ed->BitBtn11Click();
        EXPECT_EQ(yes.texts, QStringList{zz::messageText(3)});
    }
    EXPECT_FALSE(ed->Edited());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Code = 20 AND Name = '二食'"), 1);
    // Three stored dishes: rice in breakfast, then egg and rice in lunch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 20"), 3);
    EXPECT_EQ(ed->windowTitle(), "献立ライブラリ > 献立作成:二食");

    TCalcFlags listed;
    ed->printRequest = [&listed](const TCalcFlags& f) {
        listed = f;
        return true;
    };
    // BitBtn12Click fills w_CalcData and hands the print request, with its prefixed title, to the
    // hook.
    ed->BitBtn12Click();
    EXPECT_EQ(listed.Title1, "ファイル名: 二食");

    // The listing reads what the print request left in w_CalcData.
    std::vector<NutritionProperty> list;
    for (int i = 0; i < props->Count(); ++i)
        list.push_back(*props->Get(i));
    // The listing opens the database file in the test's temporary folder; the shipped copy sits
    // there.
    TMeisaiPrint print(dir.filePath("Kaltri.mdb"), list);
    ASSERT_TRUE(print.GetData());
    EXPECT_EQ(print.RecCount, 3);
    QStringList meals, dishes;
    // Meal names are collected once each, in first-seen order, while every record's dish name is
    // kept.
    for (const auto& r : print.RecData) {
        if (!meals.contains(r.meal_Name))
            meals << r.meal_Name;
        dishes << r.Ry_Name;
    }
    EXPECT_EQ(meals, (QStringList{"朝食", "昼食"}));
    EXPECT_EQ(dishes, (QStringList{"ごはん", "ゆで卵", "ごはん"}));
    EXPECT_EQ(TMeisaiPrint::Title(listed), "献立明細表");
}

// A dish of the menu in the real dish editor: its save reaches the menu's
// work rows, the menu's sums follow, and closing the menu closes it first.
TEST_F(MenuEditTest, DishEditorOpenedFromTheMenuSavesIntoTheMenu)
{
    // With realDishes set, dish documents open in the real dish editor on this connection.
    env->menuFactory.realDishes = con.get();
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    ed->show();
    const QString ene = props->Get(0)->Name;
    const QString eneFmt = props->Get(0)->Format;
    EXPECT_EQ(sumOf(ed->Model().Sums(1), ene), FormatFloat(eneFmt, 150 * 1.56 + 134));

    TKoRyouriFile* a = ed->KoRyFs()->GetDish(1);
    ed->TabControl1->setCurrentIndex(1);
    ed->SelectDocuments({a});
    // OpenFile opens the dish selected under tab 1. The editor shows its name A and its single
    // rice row, PecNo 82.
    ed->OpenFile();
    ASSERT_EQ(env->menuFactory.dishEditors.size(), 1);
    TEditRyouri* dishEd = env->menuFactory.dishEditors.first();
    ASSERT_TRUE(dishEd);
    EXPECT_TRUE(a->Editing());
    EXPECT_EQ(dishEd->nameBox()->text(), "A");
    ASSERT_EQ(dishEd->Rows().size(), 1);
    EXPECT_EQ(dishEd->Rows().first().PecNo, 82);

    dishEd->nameBox()->setText("ごはん大");
    dishEd->servingsBox()->setText("2");
    // The dish save writes name and servings into the menu's work rows only. The stored row keeps
    // A until the menu itself is saved.
    ASSERT_TRUE(dishEd->SaveFile());
    EXPECT_EQ(con->scalar("SELECT Name || ':' || Ninzu FROM w_Ko_Lib_Ry WHERE Ko = 21 AND Code = 1").toString(),
              "ごはん大:2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry_s WHERE Ko = 21 AND Ry = 1 AND Meal = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 21 AND Name = 'A'"), 1) << "stored on menu save only";
    EXPECT_TRUE(ed->Edited());
    // With Ninzu 2 the rice row's 150 g becomes 150 / 2 = 75 g per serving; the egg term is
    // unchanged.
    EXPECT_EQ(sumOf(ed->Model().Sums(1), ene), FormatFloat(eneFmt, 75 * 1.56 + 134));
    EXPECT_EQ(ed->ListedDocuments().first()->FileName(), "ごはん大");

    Answers no(zz::mrNo);
    // Closing the menu first closes the open dish editor, then asks the save question once,
    // answered No.
    EXPECT_TRUE(closeWindow(ed));
    EXPECT_TRUE(env->menuFactory.dishEditors.first().isNull()) << "the dish editor went first";
    EXPECT_EQ(no.texts, QStringList{zz::messageText(8)});
}

// Renames reach the open editors: a dish renamed in the menu's list (F2, the
// name, Enter) puts the new name into its dish editor; the menu renamed in its
// library retitles the menu editor and the dish editor under it. A dish name
// still being typed in the list when the window closes counts: はい stores it.
TEST_F(MenuEditTest, RenamesReachTheOpenEditorsAndANameStillBeingTypedCountsWhenClosing)
{
    env->menuFactory.realDishes = con.get();
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    ed->show();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
    ed->TabControl1->setCurrentIndex(1);
    // The helper selects the dish, focuses the list and starts a rename. The focused widget is
    // then the inline name box, whose text is replaced by typing; it returns null when no box took
    // focus.
    const auto typeName = [ed](TKTFile* dish, const QString& name) -> QLineEdit* {
        ed->SelectDocuments({dish});
        ed->ListView1->setFocus();
        ed->ReNameExecute();
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!box)
            return nullptr;
        box->selectAll();
        QTest::keyClicks(box, name);
        return box;
    };

    TKoRyouriFile* a = ed->KoRyFs()->GetDish(1);
    ed->SelectDocuments({a});
    ed->OpenFile();
    ASSERT_EQ(env->menuFactory.dishEditors.size(), 1);
    QPointer<TEditRyouri> dishEd = env->menuFactory.dishEditors.first();
    ASSERT_TRUE(dishEd);
    // Opening the dish editor moved activation away, so the menu is reactivated before F2 can
    // focus its box.
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
    QLineEdit* box = typeName(a, QStringLiteral("A2"));
    ASSERT_NE(box, nullptr) << "F2 opens the dish's name";
    // Return commits the name; processEvents lets the list take it into the dish and its open
    // editor.
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents(); // the list takes the name after the key
    EXPECT_EQ(a->FileName(), "A2");
    EXPECT_EQ(dishEd->nameBox()->text(), "A2");
    EXPECT_EQ(dishEd->windowTitle(), "献立ライブラリ > 献立作成:定食 > 料理作成:A2");

    // Renaming the menu through its library retitles the menu editor and the dish editor under it,
    // without marking the dish edited.
    ASSERT_TRUE(menus->GetMenu(21)->SetFileName(QStringLiteral("定食2")));
    EXPECT_EQ(ed->windowTitle(), "献立ライブラリ > 献立作成:定食2");
    EXPECT_EQ(dishEd->windowTitle(), "献立ライブラリ > 献立作成:定食2 > 料理作成:A2");
    EXPECT_FALSE(dishEd->isEdited()) << "the new name is the dish's already";
    // The deferred delete must run before the dish stops counting as being edited.
    dishEd->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(a->Editing());

    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
    // B2 is typed but never committed. Closing with Yes still stores it, together with the library
    // rename to 定食2.
    ASSERT_NE(typeName(ed->KoRyFs()->GetDish(2), QStringLiteral("B2")), nullptr);
    Answers yes(zz::mrYes);
    EXPECT_TRUE(closeWindow(ed));
    EXPECT_EQ(yes.texts, QStringList{zz::messageText(8)});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 21 AND Code = 2 AND Name = 'B2'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Code = 21 AND Name = '定食2'"), 1);
}

// The nutrient list is tall enough to read a good part of the sums at the
// window's opening size; every label shows its whole text. Writes
// <build>/menu-editor.png.
TEST_F(MenuEditTest, NutrientListIsTallAndLabelsShowWhole)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    ed->show();
    QApplication::processEvents();
    auto* sums = ed->findChild<QTreeWidget*>(QStringLiteral("NutritionSums"));
    ASSERT_NE(sums, nullptr);
    // With more than 12 sums, at least 12 whole rows must fit the list's viewport.
    ASSERT_GT(sums->topLevelItemCount(), 12);
    const int rowHeight = sums->visualItemRect(sums->topLevelItem(0)).height();
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(sums->viewport()->height() / rowHeight, 12) << "rows shown";
    // Names and sums are not cut at the sides.
    for (int i = 0; i < sums->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = sums->topLevelItem(i);
        const QFontMetrics fm(sums->font());
        EXPECT_LE(fm.horizontalAdvance(item->text(0)) + 8, sums->columnWidth(0)) << item->text(0).toStdString();
    }
    EXPECT_LE(sums->columnWidth(0) + sums->columnWidth(1), sums->viewport()->width());
    // Every visible label with text must be at least as wide as its size hint.
    for (QLabel* l : ed->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        }
    EXPECT_TRUE(ed->grab().toImage().save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/menu-editor.png")));
}

// The dishes listed under a meal tab are exported from the menu's work rows,
// saved or not; a dish chosen in the tree is not offered for export.
TEST_F(MenuEditTest, ListedDishesAreExportedFromTheUnsavedWorkRows)
{
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    zz::MenuEditModel& m = ed->Model();
    // With a dish current in the tree, export stays disabled; only dishes listed under a meal tab
    // are offered.
    ed->TreeView1->setCurrentItem(ed->NodeOf(m.DishesOf(1).first()));
    EXPECT_FALSE(ed->action("ExpFile")->isEnabled());

    // Dish B's work ingredient row is changed to 120 without saving; the exported file must carry
    // 120, not the stored 100.
    con->execute("UPDATE w_Ko_Lib_Ry_s SET Syoumi = 120 WHERE Ko = 21 AND Ry = 2");
    ed->TabControl1->setCurrentIndex(1);
    TKoRyouriFile* b = nullptr;
    for (TKoRyouriFile* d : m.DishesOf(1))
        if (d->FileName() == QStringLiteral("B"))
            b = d;
    ASSERT_TRUE(b);
    ed->SelectDocuments({b});
    ASSERT_TRUE(ed->action("ExpFile")->isEnabled());

    QTemporaryDir target;
    // The folder chooser is replaced so the export writes into target, and it is restored right
    // after the trigger.
    const zz::FolderChooser previous =
        zz::setFolderChooser([&](QWidget*, const QString&, const QString&) { return target.path(); });
    Answers answers(zz::mrOk);
    ed->action("ExpFile")->trigger();
    zz::setFolderChooser(previous);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
    const QByteArray file = zztest::readFile(QDir(target.path()).filePath(QStringLiteral("B.KTR")));
    // The size is the 7-byte head plus four blocks, each one byte followed by its data: 65600,
    // 104, 824, and 56 twice.
    ASSERT_EQ(file.size(), 7 + (1 + 65600) + (1 + 104) + (1 + 824) + 2 * (1 + 56))
        << "the head, one row, the egg and its units g and kg";
    zz::exportfile::TRDataRecord row;
    // The row starts after the head, the first block's byte and data, and the row block's own
    // byte: 7 + 1 + 65600 + 1 = 65609; its 104 bytes are decoded.
    zz::exportfile::decode(file.mid(7 + 1 + 65600 + 1, 104), row);
    EXPECT_EQ(row.PecNo, 1973);
    EXPECT_EQ(row.Syoumi, 120.0);
}

// Deleting a dish as a user does (row, "削除", "はい" in the real box) from a
// meal of three, of two, and of a meal whose rows hold an unsaved rename;
// each time saved, closed and reopened. Writes <build>/menu-editor-delete.png.
TEST_F(MenuEditTest, ADishDeletedByTheUserIsGoneAfterSaveCloseAndReopen)
{
    // Two more lunch dishes, E and F, give lunch three dishes D, E, F.
    con->executeScript(R"SQL(
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (21, 4, 5, 2, 'E', 1, '2026-01-02 00:00:00', ''),
  (21, 5, 6, 2, 'F', 1, '2026-01-02 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (21, 2, 5, 0, '12005', 1973, 50, 50, 1),
  (21, 2, 6, 0, '01088', 82, 80, 80, 1);
)SQL");
    // Each step names the tab, an optional rename (E to E改 in the third), the dish removed, and
    // the listed names before and after.
    const usertest::DishDelete steps[] = {
        {1, {}, {}, "B", {"A", "B", "C"}, {"A", "C"}},
        {1, {}, {}, "A", {"A", "C"}, {"C"}},
        {2, "E", "E改", "F", {"D", "E", "F"}, {"D", "E改"}},
    };
    for (const usertest::DishDelete& s : steps) {
        SCOPED_TRACE(s.remove.toStdString());
        TEdit_Ko* ed = open(21);
        ASSERT_TRUE(ed);
        // Only the third step writes the screenshot.
        usertest::deleteDish(ed, s, &s == &steps[2] ? QStringLiteral(ZZ_BINARY_DIR "/menu-editor-delete.png") : QString());
        if (HasFatalFailure())
            return;
        // Saving must show exactly one box, the save question, and leave the menu unedited.
        EXPECT_EQ(usertest::clickAndAnswerYes(ed->BitBtn11).size(), 1) << "the save question";
        EXPECT_FALSE(ed->Edited());
        EXPECT_TRUE(closeWindow(ed));

        // Reopening reads the stored rows. The tab must list the expected names, and no stored row
        // may bear the removed name.
        TEdit_Ko* again = open(21);
        ASSERT_TRUE(again);
        again->TabControl1->setCurrentIndex(s.tab);
        EXPECT_EQ(usertest::rowNames(again->ListView1), s.after);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 21 AND Name = '%1'").arg(s.remove)),
                  0);
        EXPECT_TRUE(closeWindow(again));
    }
    // After all three steps C remains in breakfast, and D and E改 remain in lunch.
    EXPECT_EQ(con->scalar("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Ko_Lib_Ry WHERE Ko = 21 "
                          "ORDER BY Meal, sort_no)")
                  .toString(),
              "C,D,E改");
    // The ingredient rows of every removed dish went with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = 21 AND Ry NOT IN "
                    "(SELECT Code FROM Ko_Lib_Ry WHERE Ko = 21)"),
              0)
        << "no ingredient rows of a deleted dish";
}

// A dish made with "新規" whose editor is closed with "いいえ" to the
// registration question leaves nothing behind in the menu.
TEST_F(MenuEditTest, ANewDishClosedWithoutRegisteringLeavesNoEmptyDish)
{
    env->menuFactory.realDishes = con.get();
    TEdit_Ko* ed = open(21);
    ASSERT_TRUE(ed);
    ed->resize(900, 600);
    ed->show();
    ed->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    // The listed names and the work-row count are taken before, so the end can check that nothing
    // was added.
    const QStringList before = usertest::rowNames(ed->ListView1);
    const qint64 workRows = count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 21");
    // BitBtn1 creates a new dish in breakfast and opens it in a real dish editor.
    QTest::mouseClick(ed->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(env->menuFactory.dishEditors.size(), 1);
    QPointer<TEditRyouri> dishEd = env->menuFactory.dishEditors.first();
    ASSERT_TRUE(dishEd);
    dishEd->show();
    QTest::mouseClick(dishEd->nameBox(), Qt::LeftButton);
    QInputMethodEvent typed;
    // The name arrives as an input method commit, as typed text would.
    typed.setCommitString(QStringLiteral("試作"));
    QApplication::sendEvent(dishEd->nameBox(), &typed);
    QStringList asked;
    // The timer presses いいえ on the next box and records its text; it is deleted once the close has
    // run.
    QPointer<QTimer> watch = usertest::answerNextBox(QStringLiteral("いいえ"), &asked);
    QPushButton* close = nullptr;
    for (QPushButton* b : dishEd->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("閉じる"))
            close = b;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete watch.data();
    // The recorded text is messageText(9) with each carriage return turned into a newline.
    EXPECT_EQ(asked, QStringList{zz::messageText(9).replace('\r', '\n')});
    // The editor is gone, and the list, the dish count and the work rows are as before, with no
    // nameless row.
    EXPECT_TRUE(dishEd.isNull());
    EXPECT_EQ(usertest::rowNames(ed->ListView1), before);
    EXPECT_EQ(ed->Model().DishesOf(1).size(), before.size());
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 21"), workRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 21 AND (Name IS NULL OR Name = '')"), 0);
    Answers no(zz::mrNo);
    EXPECT_TRUE(closeWindow(ed));
}
