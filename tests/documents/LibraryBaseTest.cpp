// The library base on a plain folder table: loading, linking, codes, folders,
// moves, renames and subtree deletion.

#include "DocFixture.h"

#include "documents/TKTFiles.h"


using namespace doctest;

namespace {

// Fixture over a bare `Lib` table. `fill` writes its columns in order: Code, Name, Mk_Date, Type,
// Parent. Type 1 rows act as folders and type 4 rows as documents, and Parent 0 is the root.
class LibraryBaseTest : public DocTest {
protected:
    // root
    //  +- 15 Folder A
    //  |   +- 17 doc a1
    //  |   +- 16 Folder B
    //  |       +- 18 doc b1
    //  |       +- 19 doc b2
    //  +- 20 doc top
    //  +- 21 doc whose folder 99 does not exist
    //  +- 22 doc "under" document 20 (not a container)
    void fill()
    {
        exec(R"SQL(
INSERT INTO Lib VALUES (15, 'A', '2026-01-02 03:04:05', 1, 0);
INSERT INTO Lib VALUES (16, 'B', NULL, 1, 15);
INSERT INTO Lib VALUES (17, 'a1', NULL, 4, 15);
INSERT INTO Lib VALUES (18, 'b1', NULL, 4, 16);
INSERT INTO Lib VALUES (19, 'b2', NULL, 4, 16);
INSERT INTO Lib VALUES (20, 'top', NULL, 4, 0);
INSERT INTO Lib VALUES (21, 'lost', NULL, 4, 99);
INSERT INTO Lib VALUES (22, 'odd', NULL, 4, 20);
)SQL");
    }
    // Each call builds a fresh library that reads every row as the table stands now. This is why a
    // test can insert rows and then open again.
    std::unique_ptr<TKTFiles> open()
    {
        auto lib = std::make_unique<TKTFiles>(*env, dir.path(), "Lib", "Lib");
        lib->ReadAll();
        return lib;
    }
    // Parent is compared as text, so the root reads as "0".
    QString parentOf(int code) { return con->scalar("SELECT Parent FROM Lib WHERE Code = ?", {code}).toString(); }
};

// Records the code of each changed item a library reports, or -1 when it reports none.
class RecordingView : public zz::LibraryView {
public:
    void DataChange(TKTFile* chgRoot) override { changes << (chgRoot ? chgRoot->FileCode() : -1); }
    QList<int> changes;
};

} // namespace

// Nine items: the eight rows plus the root, which sits at index 0 with code 0.
TEST_F(LibraryBaseTest, LoadingLinksEveryRowToItsFolder)
{
    fill();
    auto lib = open();
    ASSERT_EQ(lib->FileCnt(), 9);
    TKTFile* root = lib->Items().Get(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->FileType(), ftRoot);
    EXPECT_EQ(root->FileCode(), 0);
    EXPECT_EQ(lib->GetItem(15)->Folder(), root);
    EXPECT_EQ(lib->GetItem(16)->Folder(), lib->GetItem(15));
    EXPECT_EQ(lib->GetItem(17)->Folder(), lib->GetItem(15));
    EXPECT_EQ(lib->GetItem(18)->Folder(), lib->GetItem(16));
    EXPECT_EQ(lib->GetItem(20)->Folder(), root);
    // No container with that code: the row stays unlinked.
    EXPECT_EQ(lib->GetItem(21)->Folder(), nullptr);
    // Row 22 names document 20 as its folder; only a folder row can hold children, so it stays
    // unlinked.
    EXPECT_EQ(lib->GetItem(22)->Folder(), nullptr);
    EXPECT_EQ(lib->GetItem(15)->FileDate(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // A NULL `Mk_Date` loads as an invalid date rather than a default one.
    EXPECT_FALSE(lib->GetItem(16)->FileDate().isValid());
}

// Codes start at 15 and take the lowest gap. With 15, 16 and 18 taken, the next is 17, and code 3
// below the start is ignored. Once a folder takes 17, the next code is 19.
TEST_F(LibraryBaseTest, NewCodesAreTheSmallestFreeFromFifteen)
{
    auto lib = open();
    EXPECT_EQ(lib->FileCnt(), 1); // only the root
    EXPECT_EQ(lib->GetNewCode(), 15);
    exec("INSERT INTO Lib VALUES (15, 'x', NULL, 1, 0); INSERT INTO Lib VALUES (16, 'y', NULL, 1, 0);"
         "INSERT INTO Lib VALUES (18, 'z', NULL, 1, 0); INSERT INTO Lib VALUES (3, 'low', NULL, 1, 0);");
    auto lib2 = open();
    EXPECT_EQ(lib2->GetNewCode(), 17);
    // A folder takes 17; the next one 19.
    ASSERT_TRUE(lib2->CreateNewFolder(lib2->Root()));
    EXPECT_EQ(lib2->GetNewCode(), 19);
}

// The "[n]" suffix counts same-named folders in the target folder only. Folder 16 has none, so its
// new folder gets the plain name.
TEST_F(LibraryBaseTest, NewFolderNamesCountOnlyTheSameFolder)
{
    fill();
    auto lib = open();
    TKTFile* a = lib->GetItem(15);
    TKTFile* f1 = lib->CreateNewFolder(a);
    TKTFile* f2 = lib->CreateNewFolder(a);
    TKTFile* f3 = lib->CreateNewFolder(a);
    TKTFile* other = lib->CreateNewFolder(lib->GetItem(16));
    ASSERT_TRUE(f1 && f2 && f3 && other);
    EXPECT_EQ(f1->FileName(), "新しいフォルダ");
    EXPECT_EQ(f2->FileName(), "新しいフォルダ[1]");
    EXPECT_EQ(f3->FileName(), "新しいフォルダ[2]");
    EXPECT_EQ(other->FileName(), "新しいフォルダ");
    EXPECT_EQ(f1->Folder(), a);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Type = 1 AND Parent = 15 AND Name LIKE '新しいフォルダ%'"), 3);
    EXPECT_EQ(con->scalar("SELECT Name FROM Lib WHERE Code = ?", {f3->FileCode()}).toString(), "新しいフォルダ[2]");
}

// Each refused move returns false and leaves both the stored Parent and the loaded folder link as
// they were.
TEST_F(LibraryBaseTest, RefusedMovesWriteNothing)
{
    fill();
    auto lib = open();
    TKTFile* a = lib->GetItem(15);
    TKTFile* b = lib->GetItem(16);
    struct Case {
        TKTFile* obj;
        TKTFile* target;
        const char* what;
    } cases[] = {
        {a, b, "folder into its own subfolder"},
        {a, a, "folder onto itself"},
        {b, a, "into the folder it is already in"},
        {lib->Root(), a, "the root"},
        {a, lib->GetItem(20), "into a document"},
    };
    for (const Case& c : cases) {
        const QString before = parentOf(c.obj->FileCode());
        const TKTFile* folderBefore = c.obj->Folder();
        EXPECT_FALSE(c.obj->SetFolder(c.target)) << c.what;
        EXPECT_EQ(parentOf(c.obj->FileCode()), before) << c.what;
        EXPECT_EQ(c.obj->Folder(), folderBefore) << c.what;
    }
    // A document out of a folder into the root is a move, written at once.
    TKTFile* b1 = lib->GetItem(18);
    EXPECT_TRUE(b1->SetFolder(lib->Root()));
    EXPECT_EQ(parentOf(18), "0");
    EXPECT_EQ(b1->Folder(), lib->Root());
    EXPECT_EQ(b1->FolderCode(), 0);
    // An unlinked row can be moved; checking it walks no null folder.
    TKTFile* lost = lib->GetItem(21);
    EXPECT_TRUE(lost->CanMoveTo(b));
    EXPECT_TRUE(lost->SetFolder(b));
    EXPECT_EQ(parentOf(21), "16");
}

// The trigger counts UPDATEs on `Lib`. Renaming to the current name writes nothing and notifies no
// view.
TEST_F(LibraryBaseTest, RenameWritesOnlyChangesAndRecreatesAMissingRow)
{
    fill();
    auto lib = open();
    exec("CREATE TABLE writes (n INTEGER);"
         "CREATE TRIGGER lib_upd AFTER UPDATE ON Lib BEGIN INSERT INTO writes VALUES (1); END;");
    RecordingView view;
    lib->FormAdd(&view);
    TKTFile* a1 = lib->GetItem(17);
    EXPECT_TRUE(a1->SetFileName("a1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM writes"), 0);
    EXPECT_TRUE(view.changes.isEmpty());

    // Quotes of both kinds must survive the round trip into the table. The view is told with the
    // renamed item's own code.
    EXPECT_TRUE(a1->SetFileName("名前 'quoted' \"x\""));
    EXPECT_EQ(con->scalar("SELECT Name FROM Lib WHERE Code = 17").toString(), "名前 'quoted' \"x\"");
    EXPECT_EQ(view.changes, QList<int>{17});

    // The row vanishes behind the library's back; renaming then inserts it again as a document
    // under the root.
    exec("DELETE FROM Lib WHERE Code = 20;");
    TKTFile* top = lib->GetItem(20);
    EXPECT_TRUE(top->SetFileName("again"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Code = 20 AND Name = 'again' AND Type = 4 AND Parent = 0"), 1);
    // The view is destroyed before the library, so it is unregistered here to leave no stale
    // pointer behind.
    lib->FormDelete(&view);
}

// `QPointer`s show which items are freed. `b1` is open in an editor, so it and both folders above
// it (16 and 15) survive, while `a1` and `b2` go. One error names the open document.
TEST_F(LibraryBaseTest, DeletingASubtreeKeepsTheOpenDocumentAndItsFolders)
{
    fill();
    auto lib = open();
    QPointer<TKTFile> a = lib->GetItem(15);
    QPointer<TKTFile> b = lib->GetItem(16);
    QPointer<TKTFile> a1 = lib->GetItem(17);
    QPointer<TKTFile> b1 = lib->GetItem(18);
    QPointer<TKTFile> b2 = lib->GetItem(19);
    b1->Open(nullptr); // an editor has it open
    lib->Delete(a.data());

    EXPECT_TRUE(a && b && b1);
    EXPECT_FALSE(a1);
    EXPECT_FALSE(b2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Code IN (15, 16, 18)"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Code IN (17, 19)"), 0);
    EXPECT_TRUE(lib->Items().Contains(b1));
    EXPECT_FALSE(b1->ControlFlag());
    EXPECT_FALSE(b->ControlFlag());
    EXPECT_FALSE(a->ControlFlag());
    ASSERT_EQ(env->errors.size(), 1);
    EXPECT_EQ(env->errors[0], "\"b1\"は現在編集中のため削除できません。");
    // The dialog counts the five items of the subtree.
    ASSERT_EQ(env->progress.size(), 1u);
    EXPECT_EQ(env->progress[0]->caption, "ファイル削除中");
    EXPECT_EQ(env->progress[0]->maximum, 5);
    EXPECT_EQ(env->progress[0]->firstLabel, "0/5");

    // Closed again, the whole subtree goes.
    b1->Close();
    lib->Delete(a.data());
    EXPECT_FALSE(a || b || b1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Code IN (15, 16, 17, 18, 19)"), 0);
    EXPECT_EQ(lib->FileCnt(), 4);
}

TEST_F(LibraryBaseTest, DeletingOneDocumentShowsNoProgress)
{
    fill();
    auto lib = open();
    // Deleting a single document removes its row without opening a progress dialog.
    lib->Delete(lib->GetItem(20));
    EXPECT_EQ(lib->GetItem(20), nullptr);
    EXPECT_TRUE(env->progress.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lib WHERE Code = 20"), 0);
}

// The active view made the change itself, so only the other view is told. It gets folder 15, where
// the new folder appeared.
TEST_F(LibraryBaseTest, WindowsAreToldAboutChangesExceptTheActiveOne)
{
    fill();
    auto lib = open();
    RecordingView v1, v2;
    lib->FormAdd(&v1);
    lib->FormAdd(&v2);
    lib->SetActiveForm(&v1);
    TKTFile* f = lib->CreateNewFolder(lib->GetItem(15));
    ASSERT_TRUE(f);
    EXPECT_TRUE(v1.changes.isEmpty());
    EXPECT_EQ(v2.changes, QList<int>{15});
    // Register tells every window, the active one included, and keeps it active.
    f->Register();
    EXPECT_EQ(v1.changes, QList<int>{f->FileCode()});
    EXPECT_EQ(lib->ActiveForm(), &v1);
    lib->FormDelete(&v1);
    lib->FormDelete(&v2);
    // Removing the active view also clears the active form.
    EXPECT_EQ(lib->ActiveForm(), nullptr);
}

// On the base item type this only deletes every `w_CalcData` row and adds none. When the table is
// missing, it logs and returns false.
TEST_F(LibraryBaseTest, InsertCalcTableOnABaseObjectOnlyEmptiesTheWorkTable)
{
    fill();
    auto lib = open();
    exec("INSERT INTO w_CalcData VALUES (0, 1, 1, 10), (0, 1, 2, 20);");
    EXPECT_TRUE(lib->GetItem(20)->InsertCalcTable());
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_CalcData"), 0);
    exec("DROP TABLE w_CalcData;");
    EXPECT_FALSE(lib->GetItem(20)->InsertCalcTable());
    EXPECT_TRUE(env->logs.contains("TKTFile-DeleteCalcTable-DeleteQueryExeCute-ADOCommandExecute ERR!"));
}

// After deletion, another list keeps its slot but holds null. The clipboard entry for the deleted
// document is removed, while the other entry stays.
TEST_F(LibraryBaseTest, DestroyedDocumentsLeaveNoDanglingReferences)
{
    fill();
    auto lib = open();
    TKTFile* top = lib->GetItem(20);
    TKTFileList otherList;
    otherList.Add(top);
    auto entry = std::make_unique<ClipRecord>();
    entry->KTFile = top;
    env->clipboard.AddItem(std::move(entry));
    auto kept = std::make_unique<ClipRecord>();
    kept->KTFile = lib->GetItem(17);
    env->clipboard.AddItem(std::move(kept));

    lib->Delete(top);
    EXPECT_EQ(otherList.Count(), 1);
    EXPECT_EQ(otherList.Get(0), nullptr);
    ASSERT_EQ(env->clipboard.Count(), 1);
    EXPECT_EQ(env->clipboard.Get(0)->KTFile.data(), lib->GetItem(17));

    // Freeing the library itself clears the remaining entry's document.
    lib.reset();
    // The remaining clipboard entry holds a `QPointer`, so freeing the library nulls it.
    EXPECT_EQ(env->clipboard.Get(0)->KTFile.data(), nullptr);
}

TEST_F(LibraryBaseTest, AKindWithoutNewDocumentsPastesNothing)
{
    fill();
    auto lib = open();
    ClipRecord rec;
    rec.Info = " Lib.Name FROM Lib WHERE (Lib.Code = 20)";
    // The base library cannot create documents from a clipboard record. It returns null, adds no
    // item and offers no send data.
    EXPECT_EQ(lib->Receive(lib->Root(), rec), nullptr);
    EXPECT_EQ(lib->FileCnt(), 9);
    EXPECT_EQ(lib->GetItem(20)->GetSendData(), nullptr);
}

