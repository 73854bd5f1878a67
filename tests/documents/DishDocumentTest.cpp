// The dish document and library: load, save, delete, totals, copy and paste.

#include "DocFixture.h"

#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

using namespace doctest;

namespace {

// A fixture on DocTest that uses its exec, count, con, env and dir directly. fill seeds one folder
// and two dishes. open builds a new dish library over the same tables on every call, so two
// libraries can stand for separate windows. Tests reach the editor through env's fake factory,
// copy and cut through env's clipboard, and force failures with triggers. rowsOf reads a dish's
// stored ingredients back in sort order for comparison.
class DishTest : public DocTest {
protected:
    // Folder 15; dish 16 "カレー" (4 servings, memo, three rows with sort
    // numbers out of order); dish 17 with no rows.
    void fill()
    {
        // Positional inserts. Ry_Lib rows are Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo,
        // with Type 1 a folder and 4 a dish. Dish 16's ingredient rows carry sort numbers 5, 2 and
        // 3 in insertion order, so loading must sort them.
        exec(R"SQL(
INSERT INTO Ry_Lib VALUES (15, 'folder', 0, NULL, 1, 0, NULL);
INSERT INTO Ry_Lib VALUES (16, 'カレー', 4, '2026-03-01 10:00:00', 4, 15, 'memo ''x''');
INSERT INTO Ry_Lib VALUES (17, 'empty', 2, NULL, 4, 0, '');
INSERT INTO Ry_Lib_s VALUES (16, '11123', 3, 5, 200, 200, 1);
INSERT INTO Ry_Lib_s VALUES (16, '01083', 1, 2, 400, 400, 1);
INSERT INTO Ry_Lib_s VALUES (16, '06153', 2, 3, 1, 1.06, 3);
)SQL");
    }
    std::unique_ptr<TRyouriFiles> open() { return std::make_unique<TRyouriFiles>(*env, dir.path()); }
    QList<QVariantList> rowsOf(int ry)
    {
        // Ordering by sort_no makes two dishes compare equal when they hold the same ingredients
        // in the same order, whatever their rowids.
        const auto rs = con->query("SELECT Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni FROM Ry_Lib_s WHERE Ry = ? "
                                   "ORDER BY sort_no",
                                   {ry});
        QList<QVariantList> out;
        for (int r = 0; r < rs.count(); ++r)
            out << QVariantList{rs.toText(r, "Z_Code"), rs.toInt(r, "PecNo"), rs.toInt(r, "sort_no"),
                                rs.toDouble(r, "Syoumi"), rs.toDouble(r, "Junbi"), rs.toInt(r, "Tanni")};
        return out;
    }
};

} // namespace

TEST_F(DishTest, LibraryReadsDishesWithServingsMemoAndTotals)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    ASSERT_TRUE(curry);
    EXPECT_EQ(curry->FileType(), ftCook);
    EXPECT_EQ(curry->Folder(), lib->GetItem(15));
    EXPECT_EQ(curry->RyNinzu(), 4);
    EXPECT_EQ(curry->Rymemo(), "memo 'x'");
    EXPECT_EQ(curry->Data_Tbl(), "Ry_Lib_s");
    EXPECT_EQ(curry->writeTbl(), "Ry_Lib");
    // Per serving: (200 g pork * 250 + 400 g rice * 350 + 1 onion of 200 g * 40) / 100 / 4.
    EXPECT_DOUBLE_EQ(curry->Get("Ene"), (200 * 250 + 400 * 350 + 200 * 40) / 100.0 / 4);
    // Protein follows the same rule: (4000 + 2400 + 200) / 100 / 4 = 16.5. The energy line above
    // comes to 198000 / 400 = 495.
    EXPECT_DOUBLE_EQ(curry->Get("pro"), (200 * 20 + 400 * 6 + 200 * 1) / 100.0 / 4);
    // An unknown column name reads 0.
    EXPECT_EQ(curry->Get("Nothing"), 0.0);
    // A dish without rows has NULL totals: every column reads 0.
    TRyouriFile* empty = lib->GetDish(17);
    ASSERT_TRUE(empty);
    for (int i = 0; i < empty->Nutrition().Count(); ++i)
        EXPECT_EQ(empty->Nutrition().Get(i).Value, 0.0);
    EXPECT_EQ(curry->GetEditWindowCaption(), "料理ライブラリ > 料理作成:カレー");
    EXPECT_EQ(lib->Root()->FileName(), "料理ライブラリ");
    EXPECT_EQ(lib->FileIcon(), 4);
    EXPECT_EQ(lib->FolderIcon(), 0);
    EXPECT_EQ(lib->OpenIcon(), 8);
}

TEST_F(DishTest, NullTotalDoesNotHideTheColumnsAfterIt)
{
    fill();
    // The view is replaced so Ry_LibTree returns fixed totals with Pro NULL between two numbers.
    // The NULL must read 0 while Lip, after it, still reads 3.25.
    exec("DROP VIEW Ry_LibTree;"
         "CREATE VIEW Ry_LibTree AS SELECT Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo, "
         "10.5 AS Ene, NULL AS Pro, 3.25 AS Lip FROM Ry_Lib;");
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    EXPECT_EQ(curry->Get("Ene"), 10.5);
    EXPECT_EQ(curry->Get("Pro"), 0.0);
    EXPECT_EQ(curry->Get("Lip"), 3.25);
}

TEST_F(DishTest, OpenLoadsTheRowsInSortOrderIntoTheEditor)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    // Open makes one editor through the fake factory, loads it once and shows it once.
    curry->Open(nullptr);
    ASSERT_EQ(env->factory.editors.size(), 1u);
    FakeDishEditor& ed = *env->factory.editors[0];
    EXPECT_TRUE(curry->Editing());
    EXPECT_EQ(ed.loaded, 1);
    EXPECT_EQ(ed.shown, 1);
    ASSERT_EQ(ed.rows.size(), 3);
    // Rows arrive in sort_no order 2, 3, 5, not insertion order. Each row also carries food data,
    // such as the onion row's TanniName, Juuryou and Haiki.
    EXPECT_EQ(ed.rows[0].ZaiCode, "01083");
    EXPECT_EQ(ed.rows[0].Name, "こめ");
    EXPECT_EQ(ed.rows[1].ZaiCode, "06153");
    EXPECT_EQ(ed.rows[1].TanniName, "個");
    EXPECT_EQ(ed.rows[1].Juuryou, 200.0);
    EXPECT_EQ(ed.rows[1].Haiki, 6.0);
    EXPECT_EQ(ed.rows[1].Junbi, 1.06);
    EXPECT_EQ(ed.rows[2].ZaiCode, "11123");
    EXPECT_EQ(ed.rows[2].Code, 16);
    // A second open shows the same editor.
    curry->Open(nullptr);
    EXPECT_EQ(env->factory.editors.size(), 1u);
    EXPECT_EQ(ed.shown, 2);
    // The editor's destruction closes the document.
    env->factory.editors.clear();
    EXPECT_FALSE(curry->Editing());
    EXPECT_EQ(curry->Form(), nullptr);
}

TEST_F(DishTest, SaveReplacesTheOldRowsWithSortNumbersInListOrder)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    curry->Open(nullptr);
    FakeDishEditor& ed = *env->factory.editors[0];
    // Removing the rice row leaves onion, then pork; moving pork to the front makes the order
    // pork, onion.
    ed.rows.removeAt(0);
    ed.rows.move(1, 0); // pork first, then onion
    ed.servings = 2;
    curry->SetRymemo("new memo");
    ASSERT_TRUE(curry->Save());
    // Save replaces the old rows with the list, numbering sort_no 0 and 1 in list order and
    // keeping each row's Syoumi and Junbi.
    EXPECT_EQ(rowsOf(16), (QList<QVariantList>{{"11123", 3, 0, 200.0, 200.0, 1}, {"06153", 2, 1, 1.0, 1.06, 3}}));
    const auto info = con->query("SELECT * FROM Ry_Lib WHERE Code = 16");
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.toInt(0, "Ninzu"), 2);
    EXPECT_EQ(info.toText(0, "Rymemo"), "new memo");
    // The info row keeps its folder and type while Ninzu and Rymemo change.
    EXPECT_EQ(info.toInt(0, "Parent"), 15);
    EXPECT_EQ(info.toInt(0, "Type"), 4);
    EXPECT_EQ(curry->RyNinzu(), 2);
    // Totals are recomputed from the saved rows: (50000 + 8000) / 100 / 2 = 290 per serving.
    EXPECT_DOUBLE_EQ(curry->Get("Ene"), (200 * 250 + 200 * 40) / 100.0 / 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s"), 2);
}

TEST_F(DishTest, AFailureInTheMiddleOfASaveLeavesTheOldRows)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    curry->Open(nullptr);
    FakeDishEditor& ed = *env->factory.editors[0];
    const auto before = rowsOf(16);
    // The trigger refuses only PecNo 999. The bad row is inserted after the first row, so the
    // failure lands in the middle of the row writes.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON Ry_Lib_s WHEN NEW.PecNo = 999 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    RyDataRecord bad;
    bad.PecNo = 999;
    bad.ZaiCode = "99999";
    ed.rows.insert(1, bad);
    ed.servings = 9;
    EXPECT_FALSE(curry->Save());
    // Rows, the stored Ninzu and the in-memory servings stay as before, the Ry_Lib_s error is
    // logged, and no transaction is left open.
    EXPECT_EQ(rowsOf(16), before);
    EXPECT_EQ(con->scalar("SELECT Ninzu FROM Ry_Lib WHERE Code = 16").toInt(), 4);
    EXPECT_EQ(curry->RyNinzu(), 4);
    EXPECT_TRUE(env->logs.contains("TRyouriFile.Save-[Ry_Lib_s]Write-Error"));
    EXPECT_FALSE(con->inTransaction());
}

TEST_F(DishTest, ANewDishReservesItsCodeUntilSavedAndThenJoinsTheLibrary)
{
    fill();
    auto lib = open();
    TKTFile* folder = lib->GetItem(15);
    auto* dish = qobject_cast<TRyouriFile*>(lib->CreateNewItem(folder));
    ASSERT_TRUE(dish);
    // The new dish takes code 18, one past the highest stored code 17. That code stays reserved,
    // so the library's next code is 19.
    EXPECT_EQ(dish->FileCode(), 18);
    EXPECT_EQ(lib->GetNewCode(), 19);
    // Until saved, the dish is held among the library's new items rather than in its list.
    EXPECT_FALSE(lib->SerchItem(dish));
    EXPECT_EQ(dish->GetEditWindowCaption(), "料理ライブラリ > 料理作成:新規料理");
    // An empty dish saves its info row only.
    EXPECT_TRUE(dish->SaveRows(1, {}));
    EXPECT_TRUE(lib->SerchItem(dish));
    EXPECT_FALSE(lib->NewItems().Contains(dish));
    // Saved under folder 15 as Type 4, with no ingredient rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code = 18 AND Parent = 15 AND Type = 4"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = 18"), 0);
}

TEST_F(DishTest, ASaveWithoutAnOpenEditorWritesNothing)
{
    fill();
    auto lib = open();
    // Without an open editor, Save returns false and the three stored rows stay.
    EXPECT_FALSE(lib->GetDish(16)->Save());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = 16"), 3);
}

TEST_F(DishTest, AFailedDeleteReportsFailureAndTheDishStaysListed)
{
    fill();
    auto lib = open();
    // The trigger blocks deleting dish 16's info row only.
    exec("CREATE TRIGGER keep BEFORE DELETE ON Ry_Lib WHEN OLD.Code = 16 BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // The QPointer becomes null if the object is destroyed; it must survive the failed delete.
    QPointer<TKTFile> curry = lib->GetDish(16);
    EXPECT_FALSE(curry->Delete());
    lib->Delete(curry.data());
    ASSERT_TRUE(curry);
    EXPECT_TRUE(lib->Items().Contains(curry));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = 16"), 3); // rolled back with the info row
    EXPECT_TRUE(env->logs.contains("TRyouriFile[カレー]-DeleteQueryExeCute-ADOCommandExecute ERR!"));
    // Deleting its folder keeps the folder too.
    lib->Delete(lib->GetItem(15));
    EXPECT_TRUE(lib->GetItem(15));
    EXPECT_TRUE(curry);
}

TEST_F(DishTest, CopyThenPasteDuplicatesWithTheNextFreeCode)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    // A copy clipboard holding one ftCook record sent by the dish itself.
    env->clipboard.SetCCFlag(ccCopy);
    env->clipboard.SetFileType(ftCook);
    env->clipboard.AddItem(curry->GetSendData());
    ASSERT_EQ(env->clipboard.Count(), 1);
    EXPECT_TRUE(env->clipboard.HasEntriesOf(ftCook));

    const auto result = lib->Paste(env->clipboard, lib->Root());
    EXPECT_EQ(result.pasted, 1);
    EXPECT_EQ(result.failed, 0);
    ASSERT_EQ(result.created.size(), 1);
    auto* copy = qobject_cast<TRyouriFile*>(result.created[0]);
    ASSERT_TRUE(copy);
    // The copy gets the next free code 18 and the source's name, servings and memo. It sits at the
    // root, whose folder code is 0.
    EXPECT_EQ(copy->FileCode(), 18);
    EXPECT_EQ(copy->FileName(), "カレー");
    EXPECT_EQ(copy->RyNinzu(), 4);
    EXPECT_EQ(copy->Rymemo(), "memo 'x'");
    EXPECT_EQ(copy->Folder(), lib->Root());
    EXPECT_EQ(copy->FolderCode(), 0);
    EXPECT_TRUE(lib->SerchItem(copy));
    // Same ingredient rows and the same total in every configured column.
    EXPECT_EQ(rowsOf(18), rowsOf(16));
    for (const QString& col : env->columns)
        EXPECT_DOUBLE_EQ(copy->Get(col), curry->Get(col)) << col.toStdString();
    // The source stays, and so does the clipboard entry.
    EXPECT_TRUE(lib->GetDish(16));
    EXPECT_EQ(env->clipboard.Count(), 1);
    // A copy shows no progress dialog and leaves no open transaction.
    EXPECT_TRUE(env->progress.empty());
    EXPECT_FALSE(con->inTransaction());
}

TEST_F(DishTest, CutThenPasteMovesBetweenLibraries)
{
    fill();
    auto source = open();
    // A second dish library on the same tables stands for another window's library.
    auto target = open();
    QPointer<TKTFile> curry = source->GetDish(16);
    env->clipboard.SetCCFlag(ccCut);
    env->clipboard.AddItem(source->GetDish(16)->GetSendData());
    env->clipboard.AddItem(source->GetDish(17)->GetSendData());

    // Pasting a cut into folder 15 of the other library stores both dishes as 18 and 19 and then
    // deletes the sources. This destroys the source objects and empties the clipboard.
    const auto result = target->Paste(env->clipboard, target->GetItem(15));
    EXPECT_EQ(result.pasted, 2);
    EXPECT_EQ(result.moved, 2);
    EXPECT_FALSE(curry);
    EXPECT_EQ(source->GetItem(16), nullptr);
    EXPECT_EQ(env->clipboard.Count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code IN (16, 17)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = 16"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code IN (18, 19) AND Parent = 15"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = 18"), 3);
    // One progress dialog for the move, its label counting up to 2 / 2.
    ASSERT_EQ(env->progress.size(), 1u);
    EXPECT_EQ(env->progress[0]->caption, "ファイル移動中");
    EXPECT_EQ(env->progress[0]->firstLabel, "ファイル移動中 0/2");
    EXPECT_EQ(env->progress[0]->labels.last(), "ファイル移動中2 / 2");
}

TEST_F(DishTest, ACutWhoseSourceCannotBeDeletedPastesNothing)
{
    fill();
    auto lib = open();
    // Every delete of ingredient rows aborts, so the cut's source cannot be removed.
    exec("CREATE TRIGGER keep BEFORE DELETE ON Ry_Lib_s BEGIN SELECT RAISE(ABORT, 'no'); END;");
    env->clipboard.SetCCFlag(ccCut);
    env->clipboard.AddItem(lib->GetDish(16)->GetSendData());
    const auto result = lib->Paste(env->clipboard, lib->Root());
    EXPECT_EQ(result.pasted, 0);
    EXPECT_EQ(result.failed, 1);
    // One transaction: the copy went with the failed delete.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s"), 3);
    // The source stays listed, and no item 18 is left in the library.
    EXPECT_TRUE(lib->GetDish(16));
    EXPECT_EQ(lib->GetItem(18), nullptr);
    EXPECT_EQ(lib->FileCnt(), 4);
    EXPECT_FALSE(con->inTransaction());
}

TEST_F(DishTest, ACutOfAnOpenDishLeavesTheCopyAndTheSource)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    // The open editor blocks the delete half of the cut. The copy stays, the source is kept, and
    // one error names the dish.
    curry->Open(nullptr);
    env->clipboard.SetCCFlag(ccCut);
    env->clipboard.AddItem(curry->GetSendData());
    const auto result = lib->Paste(env->clipboard, lib->Root());
    EXPECT_EQ(result.pasted, 1);
    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(lib->GetDish(16));
    EXPECT_TRUE(lib->GetDish(18));
    EXPECT_EQ(env->errors, QStringList{"\"カレー\"は現在編集中のため削除できません。"});
    // Both dishes hold three rows: 3 + 3 = 6.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry IN (16, 18)"), 6);
}

TEST_F(DishTest, PasteOfAVanishedSourceCreatesNothing)
{
    fill();
    auto lib = open();
    env->clipboard.AddItem(lib->GetDish(16)->GetSendData());
    // The clip record was made while the dish existed. Its stored rows are then removed, so the
    // paste has nothing to read.
    exec("DELETE FROM Ry_Lib WHERE Code = 16; DELETE FROM Ry_Lib_s WHERE Ry = 16;");
    const auto result = lib->Paste(env->clipboard, lib->Root());
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(lib->GetItem(18), nullptr);
    // The failed paste also leaves no reserved new item behind.
    EXPECT_EQ(lib->NewItems().Count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code = 18"), 0);
}

TEST_F(DishTest, FragmentsCarryNoUserText)
{
    fill();
    auto lib = open();
    TRyouriFile* curry = lib->GetDish(16);
    // The name holds SQL text, while the send record's Info and Data fragments refer to the dish
    // by code only.
    ASSERT_TRUE(curry->SetFileName("x'); DROP TABLE Ry_Lib_s; --"));
    auto rec = curry->GetSendData();
    EXPECT_EQ(rec->Code1, 16);
    EXPECT_EQ(rec->FileType, ftCook);
    EXPECT_EQ(rec->KTFile.data(), curry);
    EXPECT_EQ(rec->Info, " Ry_Lib.Name, Ry_Lib.Ninzu, Ry_Lib.Rymemo FROM Ry_Lib WHERE ((Ry_Lib.Code = 16))");
    EXPECT_EQ(rec->Data, " Ry_Lib_s.Z_Code, Ry_Lib_s.PecNo, Ry_Lib_s.sort_no, Ry_Lib_s.Syoumi, Ry_Lib_s.Junbi, "
                         "Ry_Lib_s.Tanni FROM Ry_Lib_s WHERE ((Ry_Lib_s.Ry = 16))");
    // The copy takes the name from the stored row, so it gets the same text. The ingredient table
    // survives with 3 + 3 = 6 rows.
    auto* copy = lib->Receive(lib->Root(), *rec);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->FileName(), "x'); DROP TABLE Ry_Lib_s; --");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib_s"), 6);
}

TEST_F(DishTest, NutrientColumnsAreMatchedByNameWhateverTheirCaseOrOrder)
{
    fill();
    // The view puts Lip first, takes it from a subquery, and has no Fib column. Dishes 16 and 17
    // both read the same constants.
    exec("DROP VIEW Ry_LibTree;"
         "CREATE VIEW Ry_LibTree AS SELECT Lip, Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo, "
         "10.5 AS Ene, 2.5 AS Pro FROM (SELECT *, 3.25 AS Lip FROM Ry_Lib);");
    struct Case {
        QStringList columns;
        QList<double> values; // of each nutrient record of a dish, in its order
    };
    const Case cases[] = {
        {{"Ene", "Pro", "Lip"}, {10.5, 2.5, 3.25}},
        {{"lip", "Fib", "ENE"}, {3.25, 0.0, 10.5}},  // other case, one column the rows lack
        {{"Ene", "ene", "Pro"}, {10.5, 0.0, 2.5}},   // twice alike but for case: the first takes the value
    };
    // env->columns sets the nutrient list of each new library. Matching is by name, ignoring case.
    // A missing column reads 0, and of two names that differ only in case, the first gets the
    // value and the second reads 0.
    for (const Case& c : cases) {
        env->columns = c.columns;
        auto lib = open();
        for (qint32 code : {16, 17}) {
            TRyouriFile* dish = lib->GetDish(code);
            ASSERT_TRUE(dish);
            ASSERT_EQ(dish->Nutrition().Count(), c.values.size());
            for (int i = 0; i < c.values.size(); ++i)
                EXPECT_EQ(dish->Nutrition().Get(i).Value, c.values[i]) << c.columns.join(',').toStdString() << " " << i;
        }
    }
}
