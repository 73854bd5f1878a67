// Menus on the shipped databases: work tables, save, paste, calculation feed,
// and the dishes of an open menu by meal.

#include "core/nutrients/TNutritionPropertys.h"
#include "common/ShippedCopy.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"
#include "documents/TKoRyouriFile.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

using namespace doctest;
using namespace zz::db;

namespace {

// Fixture on linked copies of the shipped databases. Menu 20 has two dish rows and three
// ingredient rows; the row for dish 9 has no dish row, which lets the tests see which copies skip
// it.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
        // Tables of the other linked databases are reached through this one connection, which the
        // tests query directly.
        con = ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        env->columns = {"Ene", "Pro"};
        // Menu 20 "定食": rice (dish 1, breakfast, 2 servings) and a side dish
        // (dish 2, lunch); an ingredient row whose dish row is missing.
        con->executeScript(R"SQL(
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (10, '平日', '2026-01-01 00:00:00', 1, 0);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (20, '定食', '2026-01-02 00:00:00', 3, 10);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (20, 1, 1, 1, 'ごはん', 2, '2026-01-02 00:00:00', 'm1'),
  (20, 1, 2, 2, '副菜', 1, '2026-01-02 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (20, 1, 1, 0, '01001', 1, 3, 3, 1),
  (20, 2, 2, 0, '01002', 2, 1, 1, 2),
  (20, 3, 9, 0, '01003', 3, 5, 5, 1);
)SQL");
        lib = std::make_unique<TKoFiles>(*env, QString());
        menu = lib->GetMenu(20);
        ASSERT_TRUE(menu);
    }

    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    // The work tables hold the copy of a menu that its editor changes; only `Save` writes them
    // back to `Ko_Lib_Ry` and `Ko_Lib_Ry_s`.
    qint64 workRows() { return count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 20"); }
    qint64 workIngredients() { return count("SELECT COUNT(*) FROM w_Ko_Lib_Ry_s WHERE Ko = 20"); }

    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TKoFiles> lib;
    TKoFile* menu = nullptr;
};

// The first open copies two dish rows and two ingredient rows into the work tables. A second open
// only shows the same editor again, so the unsaved edit survives. Closing empties the work rows
// and clears Edited, so reopening copies the stored name back.
TEST_F(MenuTest, OpeningTwiceLeavesNoDuplicateWorkRowsAndKeepsEdits)
{
    menu->Open(nullptr);
    ASSERT_TRUE(menu->Editing());
    EXPECT_EQ(workRows(), 2);
    EXPECT_EQ(workIngredients(), 2) << "the ingredient row without its dish is not copied";

    con->execute("UPDATE w_Ko_Lib_Ry SET Name = 'おかゆ' WHERE Ko = 20 AND Code = 1");
    menu->SetEdited(true);
    menu->Open(nullptr); // already open: only shown again
    EXPECT_EQ(workRows(), 2);
    EXPECT_EQ(con->scalar("SELECT Name FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Code = 1").toString(), "おかゆ");
    EXPECT_EQ(env->factory.editors.size(), 1u);

    menu->Close();
    EXPECT_FALSE(menu->Editing());
    EXPECT_FALSE(menu->Edited());
    EXPECT_EQ(workRows(), 0);
    menu->Open(nullptr);
    EXPECT_EQ(workRows(), 2);
    EXPECT_EQ(workIngredients(), 2);
    EXPECT_EQ(con->scalar("SELECT Name FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Code = 1").toString(), "ごはん");
}

// Saving replaces the stored dish and ingredient rows with the work rows: one of each remains
// after dish 2 was deleted. The menu row keeps its Parent and Type, its date moves past the stored
// one, and the work rows stay.
TEST_F(MenuTest, SaveReplacesStoredRowsAndClearsEdited)
{
    menu->Open(nullptr);
    auto dishes = menu->GetRyourifiles();
    TKoRyouriFile* rice = dishes->GetDish(1);
    ASSERT_TRUE(rice);
    ASSERT_TRUE(rice->SetFileName("玄米ごはん"));
    EXPECT_TRUE(menu->Edited());
    ASSERT_TRUE(dishes->GetDish(2)->DeleteQueryExeCute());

    ASSERT_TRUE(menu->Save());
    EXPECT_FALSE(menu->Edited());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 20"), 1);
    EXPECT_EQ(con->scalar("SELECT Name FROM Ko_Lib_Ry WHERE Ko = 20").toString(), "玄米ごはん");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = 20"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Code = 20 AND Parent = 10 AND Type = 3"), 1);
    EXPECT_GT(menu->FileDate(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    EXPECT_EQ(workRows(), 1) << "the editor keeps working on the work rows";
}

// The temporary trigger aborts every insert into `Ko_Lib_Ry_s`, so the save fails after its
// deletes. The stored menu keeps its original two dish rows (original names) and three ingredient
// rows, Edited stays set, and a log line is written.
TEST_F(MenuTest, ForcedSaveFailureKeepsTheStoredMenu)
{
    menu->Open(nullptr);
    con->execute("UPDATE w_Ko_Lib_Ry SET Name = '変更' WHERE Ko = 20");
    menu->SetEdited(true);
    con->executeScript("CREATE TEMP TRIGGER fail_s BEFORE INSERT ON Ko_Lib_Ry_s "
                       "BEGIN SELECT RAISE(ABORT, 'forced'); END;");
    EXPECT_FALSE(menu->Save());
    EXPECT_TRUE(menu->Edited());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Code = 20"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 20 AND Name <> '変更'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = 20"), 3);
    EXPECT_FALSE(env->logs.isEmpty());
}

// A copy takes the stored rows, not the work rows, so the unsaved name is not copied. Dish codes,
// meals, sort numbers, servings and units are kept. The ingredient row of the missing dish is not
// copied, so two remain.
TEST_F(MenuTest, PastedMenuKeepsDishesMealsAndSortNumbersOfTheStoredSource)
{
    menu->Open(nullptr);
    con->execute("UPDATE w_Ko_Lib_Ry SET Name = '未保存' WHERE Ko = 20"); // unsaved edit: not copied
    env->clipboard.SetCCFlag(ccCopy);
    env->clipboard.SetFileType(ftMenu);
    env->clipboard.AddItem(menu->GetSendData());
    const auto result = lib->Paste(env->clipboard, lib->Root());
    ASSERT_EQ(result.pasted, 1);
    auto* copy = qobject_cast<TKoFile*>(result.created[0]);
    ASSERT_TRUE(copy);
    const QString k = QString::number(copy->FileCode());
    EXPECT_EQ(copy->FileName(), "定食");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Parent = 0 AND Code = " + k), 1);
    const RowSet rows = con->query("SELECT Code, Meal, sort_no, Name, Ninzu FROM Ko_Lib_Ry WHERE Ko = " + k +
                                   " ORDER BY Code");
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.toInt(0, "Code"), 1);
    EXPECT_EQ(rows.toInt(0, "Meal"), 1);
    EXPECT_EQ(rows.toInt(0, "sort_no"), 1);
    EXPECT_EQ(rows.toText(0, "Name"), "ごはん");
    EXPECT_EQ(rows.toInt(0, "Ninzu"), 2);
    EXPECT_EQ(rows.toInt(1, "Meal"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = " + k), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = " + k + " AND Meal = 2 AND Ry = 2 AND Tanni = 2"),
              1);
}

// `SaveRows` puts 1 kg on the rice as 3 servings, in the work rows only. The feed gives 1000 / 3 g
// per person for breakfast and 1000 g for the one-serving lunch dish in kg. The stored rice row
// keeps unit 1.
TEST_F(MenuTest, CalculationFeedOfAnOpenUnsavedMenuUsesItsWorkRows)
{
    menu->Open(nullptr);
    auto dishes = menu->GetRyourifiles();
    TKoRyouriFile* rice = dishes->GetDish(1);
    ASSERT_TRUE(rice);
    RyDataList rows;
    RyDataRecord r;
    r.ZaiCode = "01001";
    r.PecNo = 1;
    r.Syoumi = 1;
    r.Tanni = 2; // kg: 1000 g a unit
    rows << r;
    ASSERT_TRUE(rice->SaveRows(3, rows)); // unsaved in the menu
    EXPECT_TRUE(menu->Edited());

    ASSERT_TRUE(menu->InsertCalcTable());
    const RowSet calc = con->query("SELECT KCode, Meal, MealName, RCode, RSort_no, PecNo, Syoumi FROM w_CalcData "
                                   "ORDER BY Meal");
    ASSERT_EQ(calc.count(), 2);
    EXPECT_EQ(calc.toInt(0, "KCode"), 20);
    EXPECT_EQ(calc.toText(0, "MealName"), "朝食");
    EXPECT_EQ(calc.toInt(0, "RCode"), 1);
    EXPECT_NEAR(calc.toDouble(0, "Syoumi"), 1000.0 / 3.0, 1e-9); // grams per person, not truncated
    EXPECT_NEAR(calc.toDouble(1, "Syoumi"), 1000.0, 1e-9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = 20 AND Ry = 1 AND Tanni = 1"), 1);
}

// With the menu closed, the stored rows are read: rice at 3 g for 2 servings gives 1.5 g. The row
// of the missing dish is left out, leaving two rows.
TEST_F(MenuTest, CalculationFeedOfAClosedMenuReadsItsStoredRows)
{
    ASSERT_TRUE(menu->InsertCalcTable());
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_CalcData WHERE KCode = 20"), 2);
    EXPECT_NEAR(con->scalar("SELECT Syoumi FROM w_CalcData WHERE RCode = 1").toDouble(), 1.5, 1e-9);
}

// The dish tree has one folder per meal, whose code is the meal number. New dishes number after
// every dish of that meal, saved or not, and none can be made at the root. Edited is reset so the
// moves below can be seen to set it.
TEST_F(MenuTest, DishesByMealWithSortNumbersAndMoves)
{
    menu->Open(nullptr);
    auto dishes = menu->GetRyourifiles();
    EXPECT_EQ(dishes->RootCaption(), "食事");
    TKTFile* breakfast = dishes->GetItem(1);
    TKTFile* lunch = dishes->GetItem(2);
    ASSERT_TRUE(breakfast && lunch);
    EXPECT_EQ(breakfast->FileType(), ftMeal);
    TKoRyouriFile* rice = dishes->GetDish(1);
    TKoRyouriFile* side = dishes->GetDish(2);
    ASSERT_TRUE(rice && side);
    EXPECT_EQ(rice->Folder(), breakfast);
    EXPECT_EQ(side->Folder(), lunch);

    // A new dish counts the unsaved ones.
    auto* a = qobject_cast<TKoRyouriFile*>(dishes->CreateNewItem(breakfast));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->SortNo(), 2);
    auto* b = qobject_cast<TKoRyouriFile*>(dishes->CreateNewItem(breakfast));
    EXPECT_EQ(b->SortNo(), 3);
    EXPECT_EQ(dishes->CreateNewItem(dishes->Root()), nullptr);
    ASSERT_TRUE(a->SaveRows(1, {}));
    menu->SetEdited(false);

    // Moves past either end of a meal fail and leave Edited clear.
    EXPECT_FALSE(dishes->SortNoUp(rice)) << "first of its meal";
    EXPECT_FALSE(dishes->SortNoDown(side)) << "last of its meal";
    EXPECT_FALSE(menu->Edited());
    // Rice (1) swaps with the next dish of its meal (2), and the new number is written to the work
    // row.
    ASSERT_TRUE(dishes->SortNoDown(rice));
    EXPECT_EQ(rice->SortNo(), 2);
    EXPECT_EQ(a->SortNo(), 1);
    EXPECT_TRUE(menu->Edited());
    EXPECT_EQ(count("SELECT sort_no FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Code = 1"), 2);

    // Moving to lunch: next sort number there, ingredient rows follow.
    ASSERT_TRUE(rice->SetFolder(lunch));
    EXPECT_EQ(rice->SortNo(), 2);
    EXPECT_EQ(rice->FolderCode(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry WHERE Ko = 20 AND Code = 1 AND Meal = 2 AND sort_no = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry_s WHERE Ko = 20 AND Ry = 1 AND Meal = 2"), 1);
    const QList<TKoRyouriFile*> lunchDishes = dishes->DishesOf(lunch);
    ASSERT_EQ(lunchDishes.size(), 2);
    EXPECT_EQ(lunchDishes[0], side);
    EXPECT_EQ(lunchDishes[1], rice);
}

// A library dish pasted into dinner becomes that meal's first dish. Its ingredients go into the
// menu's work rows under meal 3, which marks the menu edited. A menu dish pasted into the dish
// library keeps its name and ingredient unit.
TEST_F(MenuTest, DishesPasteBetweenTheLibraryAndAMenu)
{
    con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (30, '味噌汁', 4, NULL, 4, 0, 'x');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (30, '01001', 1, 0, 8, 8, 1);
)SQL");
    TRyouriFiles dishLib(*env, QString());
    menu->Open(nullptr);
    auto dishes = menu->GetRyourifiles();
    TKTFile* dinner = dishes->GetItem(3);
    ASSERT_TRUE(dinner);

    env->clipboard.SetCCFlag(ccCopy);
    env->clipboard.SetFileType(ftCook);
    env->clipboard.AddItem(dishLib.GetDish(30)->GetSendData());
    auto in = dishes->Paste(env->clipboard, dinner);
    ASSERT_EQ(in.pasted, 1);
    auto* soup = qobject_cast<TKoRyouriFile*>(in.created[0]);
    ASSERT_TRUE(soup);
    EXPECT_EQ(soup->FileName(), "味噌汁");
    EXPECT_EQ(soup->SortNo(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_Ko_Lib_Ry_s WHERE Ko = 20 AND Meal = 3 AND Ry = " +
                    QString::number(soup->FileCode()) + " AND Syoumi = 8"),
              1);
    EXPECT_TRUE(menu->Edited());

    env->clipboard.Clear();
    env->clipboard.AddItem(dishes->GetDish(2)->GetSendData());
    auto out = dishLib.Paste(env->clipboard, dishLib.Root());
    ASSERT_EQ(out.pasted, 1);
    const QString c = QString::number(out.created[0]->FileCode());
    EXPECT_EQ(con->scalar("SELECT Name FROM Ry_Lib WHERE Code = " + c).toString(), "副菜");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = " + c + " AND Tanni = 2"), 1);
}

// Deleting a menu removes its row and every stored dish and ingredient row with its code.
TEST_F(MenuTest, DeletingAMenuRemovesItsStoredRows)
{
    lib->Delete(menu);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib WHERE Code = 20"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry WHERE Ko = 20"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ko_Lib_Ry_s WHERE Ko = 20"), 0);
}

} // namespace
