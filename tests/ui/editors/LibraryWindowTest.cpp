// Library windows on a small dish library: listing and search, action states
// per selection, confirmation texts, clipboard, drag and drop, rename, the
// dish columns, the finders' placement and the name dialog; the person
// library window's export on the shipped databases.

#include "DocFixture.h"

#include "common/ShippedCopy.h"

#include "core/Common.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/ExportRecords.h"
#include "documents/TDiFiles.h"
#include "documents/TKTFiles.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFiles.h"
#include "editing/LibraryWindowLogic.h"
#include "ui/editors/LibraryWindows.h"
#include "documents/Libraries.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TInputName.h"
#include "ui/editors/TListParsonal.h"
#include "ui/editors/TListRy.h"
#include "ui/editors/TRyFinder.h"
#include "ui/shell/WindowHost.h"
#include "platform/Files.h"

#include "TestSupport.h"
#include "WindowContextFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <vector>

using namespace doctest;
using zz::LibraryWindowLogic;
using zz::SelectionActions;

namespace {

// root
//  +- 30 主菜 (folder)
//  |   +- 31 サブ (folder)
//  |   |   +- 34 カレーうどん
//  |   +- 32 カレー
//  |   +- 33 ハンバーグ
//  +- 35 副菜 (empty folder)
//  +- 36 サラダ
class LibraryWindowTest : public DocTest {
protected:
    void SetUp() override
    {
        // Builds on DocTest's database. It adds the dish tree drawn above, two food rows for dish
        // 32 and a three-row property table in which the second property is not visible, then
        // loads the dish library from that.
        DocTest::SetUp();
        exec(R"SQL(
INSERT INTO Ry_Lib VALUES (30, '主菜', 0, NULL, 1, 0, NULL);
INSERT INTO Ry_Lib VALUES (31, 'サブ', 0, NULL, 1, 30, NULL);
INSERT INTO Ry_Lib VALUES (32, 'カレー', 1, '2026-03-01 10:00:00', 4, 30, '');
INSERT INTO Ry_Lib VALUES (33, 'ハンバーグ', 1, '2026-03-02 10:00:00', 4, 30, '');
INSERT INTO Ry_Lib VALUES (34, 'カレーうどん', 1, '2026-03-03 10:00:00', 4, 31, '');
INSERT INTO Ry_Lib VALUES (35, '副菜', 0, NULL, 1, 0, NULL);
INSERT INTO Ry_Lib VALUES (36, 'サラダ', 2, '2026-03-04 10:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s VALUES (32, '01083', 1, 1, 100, 100, 1);
INSERT INTO Ry_Lib_s VALUES (32, '06153', 2, 2, 100, 100, 1);
CREATE TABLE NutritionPropertys (Jun INTEGER, Col TEXT, Name TEXT, Format TEXT, PName1 TEXT,
  PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER);
INSERT INTO NutritionPropertys VALUES (1, 'Ene', 'ｴﾈﾙｷﾞｰ', '0', NULL, NULL, NULL, 'kcal', 0, 1);
INSERT INTO NutritionPropertys VALUES (2, 'Pro', 'たんぱく質', '0.0', NULL, NULL, NULL, 'g', 1, 0);
INSERT INTO NutritionPropertys VALUES (3, 'Lip', '脂質', '0.0', NULL, NULL, NULL, 'g', 1, 1);
)SQL");
        lib = std::make_unique<TRyouriFiles>(*env, dir.path());
        props = std::make_unique<TNutritionPropertys>(*con);
        // The hook records each question's text and returns answer, which a test may change
        // between calls. The hook it replaces is kept for TearDown.
        previousHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            questions << r.text;
            return answer;
        });
    }
    // Putting the earlier hook back keeps this fixture's hook and its captured this away from
    // later tests.
    void TearDown() override { zz::setMsgDialogHook(previousHook); }

    TKTFile* doc(int code) { return lib->GetItem(code); }
    QStringList names(const QList<TKTFile*>& files)
    {
        QStringList out;
        for (TKTFile* f : files)
            out << f->FileName();
        return out;
    }
    std::unique_ptr<TListRy> window()
    {
        // The unique_ptr owns the window, so delete-on-close is turned off and closing the window
        // does not delete it as well.
        auto w = std::make_unique<TListRy>(zz::test::windowContext(), nullptr, lib.get(), props.get());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }

    std::unique_ptr<TRyouriFiles> lib;
    std::unique_ptr<TNutritionPropertys> props;
    zz::MsgDialogHook previousHook;
    QStringList questions;
    int answer = zz::mrYes;
};

SelectionActions acts(bool open, bool rename, bool del, bool copy, bool cut)
{
    SelectionActions a;
    a.open = open;
    a.rename = rename;
    a.fileDelete = del;
    a.copy = copy;
    a.cut = cut;
    // In these expectations exportFiles always copies the copy flag. The diary case below
    // overrides it by hand.
    a.exportFiles = copy; // for a kind with an export file, export follows copy
    return a;
}

} // namespace

TEST(LibraryWindowLogic, ActionStatesForEveryTreeNodeKind)
{
    struct Case {
        TKTFileType type;
        SelectionActions expected;
    };
    // The root and the deleted-items folder can only be opened. A folder can also be renamed and
    // deleted. A dish or meal node in the tree gets nothing, and so does a null node.
    const Case cases[] = {
        {ftRoot, acts(true, false, false, false, false)},
        {ftDltfolder, acts(true, false, false, false, false)},
        {ftFolder, acts(true, true, true, false, false)},
        {ftMeal, acts(false, false, false, false, false)},
        {ftCook, acts(false, false, false, false, false)},
    };
    for (const Case& c : cases) {
        TFileInfo info;
        info.FileType = c.type;
        info.Name = QStringLiteral("x");
        TKTFile node(info);
        EXPECT_EQ(LibraryWindowLogic::TreeSelection(&node), c.expected) << int(c.type);
    }
    EXPECT_EQ(LibraryWindowLogic::TreeSelection(nullptr), acts(false, false, false, false, false));
}

TEST(LibraryWindowLogic, ActionStatesForListSelections)
{
    // With zero documents nothing is allowed, with one document everything is, and with several
    // only delete, copy and cut (and export with them) are allowed. Menus and persons behave like
    // dishes for two.
    EXPECT_EQ(LibraryWindowLogic::ListSelection(0, ftCook), acts(false, false, false, false, false));
    EXPECT_EQ(LibraryWindowLogic::ListSelection(1, ftCook), acts(true, true, true, true, true));
    EXPECT_EQ(LibraryWindowLogic::ListSelection(3, ftCook), acts(false, false, true, true, true));
    for (TKTFileType kind : {ftMenu, ftParson})
        EXPECT_EQ(LibraryWindowLogic::ListSelection(2, kind), acts(false, false, true, true, true)) << int(kind);
    // A diary has no export file of its own: it goes with its person's.
    SelectionActions diary = acts(true, true, true, true, true);
    diary.exportFiles = false;
    EXPECT_EQ(LibraryWindowLogic::ListSelection(1, ftCallender), diary);
}

TEST(LibraryWindowLogic, FinderStaysInsideTheMainWindow)
{
    // Room enough: 400 to the right of the owner, 300 above it.
    EXPECT_EQ(LibraryWindowLogic::FinderPlacement(100, 400, 300, 1200).left, 500);
    EXPECT_EQ(LibraryWindowLogic::FinderPlacement(100, 400, 300, 1200).top, 100);
    // An owner at the right edge: moved left until the finder's right edge is the main window's.
    EXPECT_EQ(LibraryWindowLogic::FinderPlacement(800, 100, 300, 1200).left, 900);
    EXPECT_EQ(LibraryWindowLogic::FinderPlacement(800, 100, 300, 1200).top, 0);
}

TEST(LibraryWindowLogic, NamesKeepTwentyCharactersAndNoFilteredKey)
{
    // Twenty-five characters are cut to twenty. Characters such as ! # ? / * are dropped, and the
    // rest closes up. An empty name stays empty, and a name of spaces only is refused.
    EXPECT_EQ(LibraryWindowLogic::CleanName(QString(25, QLatin1Char('a'))), QString(20, QLatin1Char('a')));
    EXPECT_EQ(LibraryWindowLogic::CleanName(QStringLiteral("カレー!#?/*ライス")), QStringLiteral("カレーライス"));
    EXPECT_EQ(LibraryWindowLogic::CleanName(QString()), QString());
    EXPECT_FALSE(LibraryWindowLogic::NameAcceptable(QStringLiteral("  ")));
    EXPECT_TRUE(LibraryWindowLogic::NameAcceptable(QStringLiteral("カレー")));
}

TEST_F(LibraryWindowTest, ConfirmationTexts)
{
    // One file is named by its name, several by their count. A folder's question names the folder
    // and everything in it.
    EXPECT_EQ(LibraryWindowLogic::ListDeleteQuestion({doc(32)}), QStringLiteral("カレー を削除します。よろしいですか？"));
    EXPECT_EQ(LibraryWindowLogic::ListDeleteQuestion({doc(32), doc(33), doc(36)}),
              QStringLiteral("3個のファイル を削除します。よろしいですか？"));
    EXPECT_EQ(LibraryWindowLogic::TreeDeleteQuestion(doc(30)),
              QStringLiteral("フォルダ \"主菜\" とフォルダ内の全てのファイルを削除しますか？"));
}

TEST_F(LibraryWindowTest, SearchInFolderAndInWholeLibrary)
{
    struct Case {
        qint32 folder;
        bool filtering;
        bool findAll;
        QString filter;
        QStringList expected;
    };
    // Each case gives the folder, whether a search is on, whether it spans the library, the
    // filter, and the expected names. An empty filter within one folder lists only that folder's
    // own dishes. A whole-library search also reaches subfolders and the root. An empty folder
    // lists nothing.
    const Case cases[] = {
        {30, false, false, "", {"カレー", "ハンバーグ"}},
        {0, false, false, "", {"サラダ"}},
        {30, true, false, "", {"カレー", "ハンバーグ"}},
        {30, true, true, "", {"カレー", "カレーうどん", "サラダ", "ハンバーグ"}},
        {30, true, false, "カレー", {"カレー"}},
        {0, true, true, "カレー", {"カレー", "カレーうどん"}},
        {35, true, false, "", {}},
    };
    for (const Case& c : cases) {
        zz::ListQuery q{c.folder, c.filtering, c.findAll, c.filter, ftCook};
        QStringList got = names(LibraryWindowLogic::ListRows(*lib, q));
        // Both sides are sorted, so the order ListRows returns does not matter.
        got.sort();
        QStringList want = c.expected;
        want.sort();
        EXPECT_EQ(got, want) << c.folder << " " << c.filter.toStdString();
    }

    // The same search driven through the window: searching the whole library from folder 30 also
    // finds the dish in subfolder 31.
    auto w = window();
    w->SelectFolder(doc(30));
    w->SetFilter(QStringLiteral("カレー"), true);
    w->FindExecute();
    EXPECT_TRUE(w->Filtering());
    EXPECT_EQ(names(w->ListedDocuments()), (QStringList{"カレー", "カレーうどん"}));
    w->SelectFolder(doc(35)); // a tree change ends the search
    EXPECT_FALSE(w->Filtering());
    EXPECT_TRUE(w->ListedDocuments().isEmpty());
}

TEST_F(LibraryWindowTest, TheFolderTreeIsEachContainersChildFolders)
{
    // Besides the fixture: folders listed before their own folder, names
    // alike, a folder naming itself as its folder and one under a dish.
    exec(R"SQL(
INSERT INTO Ry_Lib VALUES (40, 'b', 0, NULL, 1, 41, NULL);
INSERT INTO Ry_Lib VALUES (41, 'a', 0, NULL, 1, 30, NULL);
INSERT INTO Ry_Lib VALUES (42, 'b', 0, NULL, 1, 41, NULL);
INSERT INTO Ry_Lib VALUES (43, 'self', 0, NULL, 1, 43, NULL);
INSERT INTO Ry_Lib VALUES (44, 'under a dish', 0, NULL, 1, 32, NULL);
INSERT INTO Ry_Lib VALUES (45, 'Ａ', 0, NULL, 1, 30, NULL);
)SQL");
    // A fresh library is built so that it reads the rows just inserted, which the fixture's
    // library was loaded before.
    TRyouriFiles again(*env, dir.path());
    // FolderTree maps each container to its child folders. For every item the entry must equal
    // ChildFolders for that item, in the same order.
    const QHash<const TKTFile*, QList<TKTFile*>> tree = LibraryWindowLogic::FolderTree(again);
    int containers = 0;
    for (int i = 0; i < again.Items().Count(); ++i) {
        TKTFile* f = again.Items().Get(i);
        ASSERT_TRUE(f);
        // As vectors: Qt compares two empty pointer lists by memcmp of a null pointer.
        const QList<TKTFile*> got = tree.value(f), want = LibraryWindowLogic::ChildFolders(again, f);
        EXPECT_EQ(std::vector<TKTFile*>(got.begin(), got.end()), std::vector<TKTFile*>(want.begin(), want.end()))
            << f->FileCode();
        containers += f->IsContainer() ? 1 : 0;
    }
    // Only containers are keys, so the map holds one entry per container. Here that includes the
    // dish that a folder names as its parent.
    EXPECT_EQ(tree.size(), containers);
    // Folder 41 lists both folders named b, including 40, which comes before 41 in the table.
    // Folder 43 names itself as its parent and still gets no children.
    EXPECT_EQ(names(tree.value(again.GetItem(41))), (QStringList{"b", "b"}));
    EXPECT_TRUE(tree.value(again.GetItem(43)).isEmpty());
}

TEST_F(LibraryWindowTest, WindowShowsTreeAndActionStatesPerSelection)
{
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("料理ライブラリ"));
    // The tree shows folders only, and each level is indented by two more spaces. The empty folder
    // 35 is still shown.
    EXPECT_EQ(w->TreeCaptions(), (QStringList{"料理ライブラリ", "  主菜", "    サブ", "  副菜"}));
    // Root selected at first.
    EXPECT_EQ(w->SelectionState(), acts(true, false, false, false, false));
    EXPECT_EQ(names(w->ListedDocuments()), QStringList{"サラダ"});
    w->SelectFolder(doc(30));
    EXPECT_EQ(w->SelectionState(), acts(true, true, true, false, false));
    w->SelectDocuments({doc(32)});
    EXPECT_EQ(w->SelectionState(), acts(true, true, true, true, true));
    w->SelectDocuments({doc(32), doc(33)});
    EXPECT_EQ(w->SelectionState(), acts(false, false, true, true, true));
    w->SelectDocuments({});
    EXPECT_EQ(w->SelectionState(), acts(false, false, false, false, false));
    // Nothing has been copied yet, so paste is disabled.
    EXPECT_FALSE(w->action("Past")->isEnabled());
    EXPECT_EQ(w->action("KTCopy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(w->action("FileDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(w->action("ReName")->shortcut(), QKeySequence(Qt::Key_F2));
}

TEST_F(LibraryWindowTest, DishColumnsFollowTheVisibleProperties)
{
    auto w = window();
    QTreeWidgetItem* h = w->ListView1->headerItem();
    // The list has the name column, one column per property and the date column, five in all. A
    // property whose Visible is 0 keeps its column but hides it.
    ASSERT_EQ(w->ListView1->columnCount(), 5);
    EXPECT_EQ(h->text(0), QStringLiteral("ﾌｧｲﾙ名"));
    EXPECT_EQ(h->text(1), QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(h->text(4), QStringLiteral("更新日時"));
    EXPECT_EQ(w->ListView1->columnWidth(1), 80);
    EXPECT_TRUE(w->ListView1->isColumnHidden(2)); // たんぱく質 is not visible
    EXPECT_EQ(w->ListView1->columnWidth(3), 80);
    w->SelectFolder(doc(30));
    QTreeWidgetItem* curry = w->ListView1->topLevelItem(0);
    ASSERT_EQ(curry->text(0), QStringLiteral("カレー"));
    // 100 g rice (350 kcal, 1 g fat) + 100 g onion (40 kcal, 0.1 g fat) for one serving.
    EXPECT_EQ(curry->text(1), QStringLiteral("390"));
    EXPECT_EQ(curry->text(3), QStringLiteral("1.1"));
}

TEST_F(LibraryWindowTest, DeleteAsksTheExactQuestionAndNoKeepsEverything)
{
    auto w = window();
    w->SelectFolder(doc(30));
    w->SelectDocuments({doc(32), doc(33)});
    // With No the question is asked once and both rows stay. With Yes, on the same selection, both
    // are deleted, the list empties and a progress with one step per file is shown.
    answer = zz::mrNo;
    w->FileDeleteExecute();
    ASSERT_EQ(questions, QStringList{"2個のファイル を削除します。よろしいですか？"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code IN (32, 33)"), 2);
    answer = zz::mrYes;
    w->FileDeleteExecute();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Code IN (32, 33)"), 0);
    EXPECT_TRUE(w->ListedDocuments().isEmpty());
    ASSERT_FALSE(env->progress.empty());
    EXPECT_EQ(env->progress.back()->caption, QStringLiteral("ファイル削除中"));
    EXPECT_EQ(env->progress.back()->steps, 2);
}

TEST_F(LibraryWindowTest, CutPasteIntoAnotherFolderMovesTheDocument)
{
    auto w = window();
    // The second window is on the same library and drops the moved dish from its own list without
    // any call on it.
    auto other = window(); // a second window on the same library follows the change
    w->SelectFolder(doc(30));
    other->SelectFolder(doc(30));
    w->SelectDocuments({doc(32)});
    w->CutExecute();
    // FormActivate refreshes the action states, which enables paste now that the clipboard holds
    // the cut dish.
    w->FormActivate();
    EXPECT_TRUE(w->action("Past")->isEnabled());
    w->SelectFolder(doc(35));
    w->PastExecute();
    EXPECT_EQ(names(w->ListedDocuments()), QStringList{"カレー"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Name = 'カレー' AND Parent = 30"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ry_Lib WHERE Name = 'カレー' AND Parent = 35"), 1);
    // A pasted cut empties the clipboard, so paste is disabled again.
    EXPECT_EQ(env->clipboard.Count(), 0);
    EXPECT_FALSE(w->action("Past")->isEnabled());
    EXPECT_EQ(names(other->ListedDocuments()), QStringList{"ハンバーグ"});
}

TEST_F(LibraryWindowTest, PastingThreeCopiesShowsProgressOneDoesNot)
{
    // Pasting one copied dish shows no progress. Pasting three together shows one progress, whose
    // first label counts 0 of 3.
    auto w = window();
    w->SelectFolder(doc(30));
    w->SelectDocuments({doc(32)});
    w->KTCopyExecute();
    w->SelectFolder(doc(35));
    w->PastExecute();
    EXPECT_TRUE(env->progress.empty());
    w->SelectFolder(doc(30));
    w->SelectDocuments({doc(32), doc(33)});
    w->KTCopyExecute();
    // A third entry: the dish at the root joins the two.
    env->clipboard.AddItem(doc(36)->SendData());
    w->SelectFolder(doc(35));
    w->PastExecute();
    ASSERT_EQ(env->progress.size(), 1u);
    EXPECT_EQ(env->progress[0]->caption, QStringLiteral("ファイルコピー中"));
    EXPECT_EQ(env->progress[0]->firstLabel, QStringLiteral("ファイルコピー中 0/3"));
    // Folder 35 then holds the first copy plus the three new ones, four in all.
    EXPECT_EQ(w->ListedDocuments().size(), 4);
    EXPECT_EQ(env->clipboard.Count(), 3); // a copy stays for the next paste
}

TEST_F(LibraryWindowTest, DropsMoveAndRefusedDropsChangeNothing)
{
    auto w = window();
    w->SelectFolder(doc(30));
    w->SelectDocuments({doc(33)});
    // DragPayload(false) carries the selected list rows and DragPayload(true) the selected folder.
    // DropOn returns 1 when the drop moved something and 0 when it was refused.
    std::unique_ptr<QMimeData> rows(w->DragPayload(false));
    ASSERT_TRUE(rows);
    EXPECT_EQ(w->DropOn(doc(35), rows.get()), 1);
    EXPECT_EQ(count("SELECT Parent FROM Ry_Lib WHERE Code = 33"), 35);

    // A snapshot of every code and parent, taken so the refused drops below can be shown to leave
    // the table as it was.
    const QString before = con->scalar("SELECT group_concat(Code || ':' || Parent) FROM Ry_Lib").toString();
    // Onto a document, onto its own folder, a folder into its own subfolder, the root dragged.
    EXPECT_EQ(w->DropOn(doc(36), rows.get()), 0);
    EXPECT_EQ(w->DropOn(doc(35), rows.get()), 0);
    w->SelectFolder(doc(30));
    std::unique_ptr<QMimeData> folder(w->DragPayload(true));
    EXPECT_EQ(w->DropOn(doc(31), folder.get()), 0);
    w->SelectFolder(lib->Root());
    // The root gives no payload at all, so it cannot be dragged.
    EXPECT_EQ(w->DragPayload(true), nullptr);
    EXPECT_EQ(con->scalar("SELECT group_concat(Code || ':' || Parent) FROM Ry_Lib").toString(), before);

    // A folder moves with its content.
    w->SelectFolder(doc(31));
    std::unique_ptr<QMimeData> sub(w->DragPayload(true));
    EXPECT_EQ(w->DropOn(doc(35), sub.get()), 1);
    // Folder 31 now sits under 35 in the tree, and 30 keeps no subfolder.
    EXPECT_EQ(w->TreeCaptions(), (QStringList{"料理ライブラリ", "  主菜", "  副菜", "    サブ"}));
}

TEST_F(LibraryWindowTest, RenameKeepsTwentyCharactersAndEmptyKeepsTheName)
{
    auto w = window();
    w->SelectFolder(doc(30));
    // Twenty-five characters are stored as the first twenty. An empty name leaves the stored name
    // unchanged.
    w->RenameItem(doc(32), QString(25, QChar(0x3042)));
    EXPECT_EQ(con->scalar("SELECT Name FROM Ry_Lib WHERE Code = 32").toString(), QString(20, QChar(0x3042)));
    w->RenameItem(doc(33), QString());
    EXPECT_EQ(con->scalar("SELECT Name FROM Ry_Lib WHERE Code = 33").toString(), QStringLiteral("ハンバーグ"));
}

TEST_F(LibraryWindowTest, NewFolderGetsTheDefaultNameAndIsSelected)
{
    auto w = window();
    w->SelectFolder(doc(35));
    // The new folder is made under the selected folder 35 and becomes the selected folder itself.
    w->FolderCreateExecute();
    TKTFile* f = w->SelectedFolder();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FileName(), QStringLiteral("新しいフォルダ"));
    EXPECT_EQ(f->FolderCode(), 35);
}

TEST_F(LibraryWindowTest, TheDishLibraryWindowShowsTheProgramsDishLibrary)
{
    // The library is registered for the dish kind so the window factory builds on it. It is
    // unregistered after the window is destroyed, so no later test sees it.
    zz::Libraries::SetLibrary(ftCook, lib.get());
    std::unique_ptr<QWidget> w(zz::LibraryWindows::Create(zz::test::windowContext(), ftCook, nullptr));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->inherits("TListRy"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("料理ライブラリ"));
    w.reset();
    zz::Libraries::SetLibrary(ftCook, nullptr);
}

TEST_F(LibraryWindowTest, DishFinderCaptionAndAdd)
{
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("献立"));
    bool closed = false;
    QList<TKTFile*> added;
    auto* finder = new TRyFinder(zz::test::windowContext(), &editor, lib.get(), props.get());
    finder->OnAdd = [&](const QList<TKTFile*>& d) { added = d; };
    finder->OnClose = [&] { closed = true; };
    // The finder's title is the owner's title followed by " > " and the finder's own caption.
    EXPECT_EQ(finder->windowTitle(), QStringLiteral("献立 > 料理検索"));
    finder->SelectFolder(doc(30));
    finder->SelectDocuments({doc(32), doc(33)});
    // AddRyExecute passes the selected dishes to OnAdd in list order. Deleting the finder below
    // calls OnClose.
    finder->AddRyExecute();
    EXPECT_EQ(names(added), (QStringList{"カレー", "ハンバーグ"}));
    delete finder;
    EXPECT_TRUE(closed);
}

TEST_F(LibraryWindowTest, NameDialogRefusesEmptyAndStoresTheName)
{
    TInputName dlg(nullptr, doc(32));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ファイル名"));
    EXPECT_EQ(dlg.FileName->text(), QStringLiteral("カレー"));
    EXPECT_EQ(dlg.FileName->maxLength(), 20);
    // An empty name is refused with one message. A new name is accepted, the dialog is accepted
    // and the name is stored in Ry_Lib.
    dlg.FileName->setText(QString());
    EXPECT_FALSE(dlg.BtOkClick());
    EXPECT_EQ(questions.size(), 1);
    dlg.FileName->setText(QStringLiteral("チキンカレー"));
    EXPECT_TRUE(dlg.BtOkClick());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(con->scalar("SELECT Name FROM Ry_Lib WHERE Code = 32").toString(), QStringLiteral("チキンカレー"));
}

// Keys only, as a user confirms a name: the dialog opens in the name, Enter
// there moves on to OK and a second Enter saves; Enter on a focused キャンセル
// cancels and keeps the stored name.
TEST_F(LibraryWindowTest, NameDialogIsAnsweredByEnterOnTheFocusedButton)
{
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys; // after typing the name
        int result;
        bool stored;
    };
    // Enter in the name moves to OK, and Enter there saves the typed name. A Tab after the first
    // Enter moves to キャンセル, so Enter cancels and the stored name stays.
    const Case cases[] = {
        {"Enter, Enter", {Qt::Key_Return, Qt::Key_Return}, QDialog::Accepted, true},
        {"Enter, Tab, Enter", {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Return}, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored name is read again in each case, because the first case changes it.
        const QString before = con->scalar("SELECT Name FROM Ry_Lib WHERE Code = 32").toString();
        const QString typed = before + QStringLiteral("2");
        TInputName dlg(nullptr, doc(32));
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            EXPECT_EQ(QApplication::focusWidget(), dlg.FileName);
            // End followed by "2" appends one character, so the typed name always differs from the
            // stored one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (i == 1) {
                    EXPECT_EQ(focus, dlg.BtOk); // Enter in the name moved on to OK
                }
                QTest::keyClick(focus, c.keys[i]);
                if (!dlg.isVisible())
                    return;
            }
            // done(-1) ends exec with -1, so a case that got no answer fails on the result instead
            // of hanging.
            dlg.done(-1); // no answer came
        });
        EXPECT_EQ(dlg.exec(), c.result);
        EXPECT_EQ(con->scalar("SELECT Name FROM Ry_Lib WHERE Code = 32").toString(), c.stored ? typed : before);
        // Neither path may show any message.
        EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('|')).toStdString();
    }
}

// Also the screenshot of the dish library window:
//   ./tests/test_editors --gtest_filter='LibraryWindowTest.DishLibraryScreenshot'
// writes <build>/dish-library.png.
TEST_F(LibraryWindowTest, DishLibraryScreenshot)
{
    auto w = window();
    w->resize(900, 420);
    w->show();
    w->SelectFolder(doc(30));
    w->SelectDocuments({doc(32)});
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    // The grab must match the resize, and it is taken with folder 30 listed and the curry row
    // selected.
    ASSERT_EQ(shot.size(), QSize(900, 420));
    const QString path = QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/dish-library.png");
    EXPECT_TRUE(shot.save(path));
}

namespace {

// Right-clicks the list or tree at pos as a mouse does and returns the menu that popped up.
QMenu* rightClick(QTreeWidget* view, const QPoint& pos)
{
    // The event goes to the viewport, where the view handles context menus. processEvents lets the
    // menu pop up, and the active popup is returned; it is null when no menu opened.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &ev);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList captions(const QMenu* menu)
{
    QStringList out;
    // Separators appear as "-" so the expected captions can show where they are.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* entry(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Clicks an entry of a shown menu; returns the submenu it opened (null for a command).
QMenu* clickEntry(QMenu* menu, const QString& text)
{
    QAction* a = entry(menu, text);
    if (!a)
        return nullptr;
    // The pointer is moved onto the entry before the click, as a user's mouse would be.
    QTest::mouseMove(menu, menu->actionGeometry(a).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    QApplication::processEvents();
    if (!a->menu())
        return nullptr;
    // A submenu opens after a short delay.
    if (!QTest::qWaitFor([a] { return a->menu()->isVisible(); }))
        return nullptr;
    return a->menu();
}

// Empty space of the list below its few rows.
QPoint emptySpace(const QTreeWidget* list)
{
    return QPoint(list->viewport()->width() / 4, list->viewport()->height() / 3);
}

} // namespace

TEST_F(LibraryWindowTest, EmptySpaceMenuMakesANewDishThroughItsNewSubmenu)
{
    auto w = window();
    w->resize(900, 420);
    w->show();
    w->SelectFolder(doc(35));
    // Right-clicking empty space of the list gives the list menu, and its new submenu offers a
    // file and a folder.
    QMenu* menu = rightClick(w->ListView1, emptySpace(w->ListView1));
    ASSERT_EQ(menu, w->ListMenu);
    EXPECT_EQ(captions(menu), (QStringList{"新規作成", "表示", "アイコンの整列", "-", "貼り付け"}));
    QMenu* create = clickEntry(menu, QStringLiteral("新規作成"));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(captions(create), (QStringList{"ファイル", "フォルダ"}));
    EXPECT_EQ(captions(entry(menu, QStringLiteral("表示"))->menu()), (QStringList{"アイコン", "一覧", "詳細"}));
    EXPECT_EQ(captions(entry(menu, QStringLiteral("アイコンの整列"))->menu()), (QStringList{"名前順", "更新日時"}));

    // The screenshot: the window with the menu and its submenu drawn where they are.
    QImage shot = w->grab().toImage();
    {
        QPainter p(&shot);
        for (QMenu* m : {menu, create})
            p.drawPixmap(w->mapFromGlobal(m->pos()), m->grab());
    }
    EXPECT_TRUE(shot.save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/library-new-menu.png")));

    // "ファイル" makes a dish in the selected folder and opens it in its editor.
    clickEntry(create, QStringLiteral("ファイル"));
    EXPECT_FALSE(menu->isVisible());
    // The new dish joins the library's new items with folder 35, and exactly one editor is made
    // and shown once.
    ASSERT_EQ(lib->NewItems().Count(), 1);
    EXPECT_EQ(lib->NewItems().Get(0)->FolderCode(), 35);
    ASSERT_EQ(env->factory.editors.size(), 1u);
    EXPECT_EQ(env->factory.editors[0]->shown, 1);

    // "フォルダ" makes a folder under the selected one.
    menu = rightClick(w->ListView1, emptySpace(w->ListView1));
    ASSERT_EQ(menu, w->ListMenu);
    // The submenu is opened again and フォルダ is picked. The new folder, placed under 35, becomes the
    // selected one.
    clickEntry(clickEntry(menu, QStringLiteral("新規作成")), QStringLiteral("フォルダ"));
    ASSERT_NE(w->SelectedFolder(), nullptr);
    EXPECT_EQ(w->SelectedFolder()->FileName(), QStringLiteral("新しいフォルダ"));
    EXPECT_EQ(w->SelectedFolder()->FolderCode(), 35);
}

TEST_F(LibraryWindowTest, ADocumentOrFolderGetsTheFilesMenu)
{
    auto w = window();
    w->resize(900, 420);
    w->show();
    w->SelectFolder(doc(30));
    QTreeWidgetItem* burger = w->ListView1->topLevelItem(1);
    ASSERT_EQ(burger->text(0), QStringLiteral("ハンバーグ"));
    // Right-clicking a row gives the files menu, and the row under the mouse becomes the
    // selection.
    QMenu* menu = rightClick(w->ListView1, w->ListView1->visualItemRect(burger).center());
    ASSERT_EQ(menu, w->FilesMenu);
    EXPECT_EQ(captions(menu), (QStringList{"開く", "切り取り", "コピー", "削除", "名前の変更", "エクスポート"}));
    // The row under the mouse is the one the commands act on.
    EXPECT_EQ(w->SelectedDocuments(), QList<TKTFile*>{doc(33)});
    clickEntry(menu, QStringLiteral("コピー"));
    EXPECT_EQ(env->clipboard.Count(), 1);

    // On a node of the tree, its folder is selected and listed.
    QTreeWidgetItem* top = w->TreeView1->topLevelItem(0);
    ASSERT_NE(top, nullptr);
    menu = rightClick(w->TreeView1, w->TreeView1->visualItemRect(top).center());
    ASSERT_EQ(menu, w->FilesMenu);
    // The menu is closed so that no popup is still open for the right-click on empty tree space
    // below.
    menu->close();
    EXPECT_EQ(w->SelectedFolder(), lib->Root());
    EXPECT_EQ(names(w->ListedDocuments()), QStringList{"サラダ"});
    // Empty space of the tree has no menu.
    EXPECT_EQ(rightClick(w->TreeView1, QPoint(5, w->TreeView1->viewport()->height() - 5)), nullptr);
}

TEST_F(LibraryWindowTest, ViewAndArrangeEntriesChangeTheList)
{
    auto w = window();
    w->resize(900, 420);
    w->show();
    // Dates that sort differently as text and as times; 9 o'clock comes before 10.
    doc(32)->SetFileDate(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    doc(33)->SetFileDate(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    w->SelectFolder(doc(30));

    QMenu* arrange = clickEntry(rightClick(w->ListView1, emptySpace(w->ListView1)), QStringLiteral("アイコンの整列"));
    ASSERT_NE(arrange, nullptr);
    clickEntry(arrange, QStringLiteral("更新日時"));
    // By update time 9:30 comes before 10:00, so ハンバーグ is listed first. As text, "10:00" would
    // sort before "9:30".
    EXPECT_EQ(names(w->ListedDocuments()), (QStringList{"ハンバーグ", "カレー"}));
    arrange = clickEntry(rightClick(w->ListView1, emptySpace(w->ListView1)), QStringLiteral("アイコンの整列"));
    clickEntry(arrange, QStringLiteral("名前順"));
    EXPECT_EQ(names(w->ListedDocuments()), (QStringList{"カレー", "ハンバーグ"}));

    // Of the three styles, only the details style shows the header and the date column 4.
    struct Case { const char* entry; TBaseFileForm::ViewStyle style; bool header; };
    const Case cases[] = {{"一覧", TBaseFileForm::ViewStyle::List, false},
                          {"アイコン", TBaseFileForm::ViewStyle::Icon, false},
                          {"詳細", TBaseFileForm::ViewStyle::Report, true}};
    for (const Case& c : cases) {
        QMenu* view = clickEntry(rightClick(w->ListView1, emptySpace(w->ListView1)), QStringLiteral("表示"));
        ASSERT_NE(view, nullptr);
        clickEntry(view, QString::fromUtf8(c.entry));
        EXPECT_EQ(w->CurrentViewStyle(), c.style) << c.entry;
        EXPECT_EQ(!w->ListView1->isHeaderHidden(), c.header) << c.entry;
        EXPECT_EQ(!w->ListView1->isColumnHidden(4), c.header) << c.entry << ": the date column";
    }
    // Back in the details, a property that is not visible keeps its column hidden.
    EXPECT_TRUE(w->ListView1->isColumnHidden(2));
}

TEST_F(LibraryWindowTest, UpdateTimesReadTheSameInEveryLocale)
{
    // The default locale is saved before the loop and restored after it, so later tests keep the
    // locale they started with.
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        auto w = window();
        w->SelectFolder(doc(30));
        QTreeWidgetItem* curry = w->ListView1->topLevelItem(0);
        ASSERT_EQ(curry->text(0), QStringLiteral("カレー"));
        // The update time reads the same, year/month/day and 24-hour time, under every default
        // locale tried.
        EXPECT_EQ(curry->text(4), QStringLiteral("2026/03/01 10:00:00")) << locale.name().toStdString();
    }
    QLocale::setDefault(before);
    // Morning hours are not padded, as the program logs them.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 0))), QStringLiteral("2026/03/01 9:05:00"));
    // An invalid date-time is shown as an empty string.
    EXPECT_EQ(DateTimeToStr(QDateTime()), QString());
}

TEST(LibraryWindowLogic, CellsCompareNumbersByValueAndTextsWithoutCase)
{
    struct Case { int column; const char* a; const char* b; int sign; };
    // Column 0 holds names and is always compared as text. Other columns compare numbers by value
    // and texts without regard to case. Only the sign of the result is checked.
    const Case cases[] = {
        {1, "9", "10", -1},        // numbers by value, not as text
        {1, "12.5", "3", 1},
        {1, "abc", "ABD", -1},     // texts without regard to case
        {0, "10", "9", -1},        // names always as text
        {1, "7", "7", 0},
    };
    for (const Case& c : cases) {
        const int got = LibraryWindowLogic::CompareCells(c.column, QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST(LibraryTree, MovingATreeNodeTakesItsChildrenAlong)
{
    QTreeWidget tree;
    auto* rootNode = new QTreeWidgetItem(&tree, QStringList{"root"});
    auto* a = new QTreeWidgetItem(rootNode, QStringList{"A"});
    a->setData(0, Qt::UserRole, 15);
    auto* b = new QTreeWidgetItem(a, QStringList{"B"});
    b->setData(0, Qt::UserRole, 16);
    new QTreeWidgetItem(b, QStringList{"b-child"});
    auto* target = new QTreeWidgetItem(rootNode, QStringList{"target"});

    // B is re-parented under target together with its text, its user data and its child, and A is
    // left with no children.
    QTreeWidgetItem* moved = TBaseFileForm::MoveNode(target, b);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->parent(), target);
    EXPECT_EQ(moved->text(0), "B");
    EXPECT_EQ(moved->data(0, Qt::UserRole).toInt(), 16);
    ASSERT_EQ(moved->childCount(), 1);
    EXPECT_EQ(moved->child(0)->text(0), "b-child");
    EXPECT_EQ(a->childCount(), 0);
}

namespace {

// Answers the folder dialog with folder (empty: cancelled) and records what it was asked.
struct FolderAnswer {
    explicit FolderAnswer(const QString& folder)
    {
        // While the object lives, the chooser records each title and start folder and returns
        // folder. The destructor puts the previous chooser back, so nested answers unwind in
        // order.
        previous = zz::setFolderChooser([this, folder](QWidget*, const QString& title, const QString& start) {
            asked << title;
            startedAt = start;
            return folder;
        });
    }
    ~FolderAnswer() { zz::setFolderChooser(previous); }
    QStringList asked;
    QString startedAt;
    zz::FolderChooser previous;
};

// Clicks a list row; with control held it joins the selection.
void clickRow(TBaseFileForm* w, const QString& name, Qt::KeyboardModifiers mods = {})
{
    // Clicks the centre of the first row with that name. When no row matches, it adds a failure.
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = w->ListView1->topLevelItem(i);
        if (it->text(0) == name) {
            QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, mods,
                              w->ListView1->visualItemRect(it).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

} // namespace

TEST_F(LibraryWindowTest, ExportWritesEverySelectedDishIntoTheChosenFolder)
{
    // The food master columns the food records carry.
    exec("ALTER TABLE zmst ADD COLUMN ManCD REAL; ALTER TABLE zmst ADD COLUMN D_S INTEGER DEFAULT 2;"
         "ALTER TABLE zmst ADD COLUMN tou_cd INTEGER DEFAULT 9; ALTER TABLE zmst ADD COLUMN zin_cd INTEGER DEFAULT 10;"
         "ALTER TABLE zmst ADD COLUMN syou_cd INTEGER DEFAULT 190;");
    QTemporaryDir target;
    FolderAnswer folderAnswer(target.path());
    auto w = window();
    w->resize(900, 420);
    w->show();
    w->SelectFolder(doc(30));
    clickRow(w.get(), QStringLiteral("カレー"));
    clickRow(w.get(), QStringLiteral("ハンバーグ"), Qt::ControlModifier);
    ASSERT_EQ(w->SelectedDocuments().size(), 2);
    EXPECT_TRUE(w->action("ExpFile")->isEnabled());
    // Right-clicking a row that is already selected keeps the selection of two, so the export
    // writes both dishes.
    QMenu* menu = rightClick(w->ListView1, w->ListView1->visualItemRect(w->ListView1->topLevelItem(0)).center());
    ASSERT_EQ(menu, w->FilesMenu);
    clickEntry(menu, QStringLiteral("エクスポート"));

    EXPECT_EQ(folderAnswer.asked, QStringList{QStringLiteral("ファイルエクスポート")});
    const QString removable = zz::firstRemovableDrive();
    // The chooser starts at the first removable drive, or at the home folder when there is none.
    EXPECT_EQ(folderAnswer.startedAt, removable.isEmpty() ? QDir::homePath() : removable);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("カレー.KTR"), QStringLiteral("ハンバーグ.KTR")}));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(" | ").toStdString();
    // The curry's file: its head, two rows, two foods and their units.
    const QByteArray file = zztest::readFile(QDir(target.path()).filePath(QStringLiteral("カレー.KTR")));
    // Each record is one tag byte and a fixed-size body after the 7-byte head. 7 + 65601 + 2*105 +
    // 2*825 + 3*57 = 67639 bytes.
    EXPECT_EQ(file.size(), 7 + (1 + 65600) + 2 * (1 + 104) + 2 * (1 + 824) + 3 * (1 + 56));
}

TEST_F(LibraryWindowTest, FailedExportsLeaveNoFileAndShowOneMessageAfterAllWereTried)
{
    // This food master lacks columns the food records need: every export fails.
    QTemporaryDir target;
    FolderAnswer folderAnswer(target.path());
    auto w = window();
    w->resize(900, 420);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->SelectFolder(doc(30));
    clickRow(w.get(), QStringLiteral("カレー"));
    clickRow(w.get(), QStringLiteral("ハンバーグ"), Qt::ControlModifier);
    ASSERT_EQ(w->SelectedDocuments().size(), 2);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Pressing E with the list focused starts the export, as the menu entry did above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);

    EXPECT_EQ(folderAnswer.asked.size(), 1);
    // Both dishes are tried. Each failure is logged once, a single message follows, and no file is
    // left in the folder.
    EXPECT_EQ(questions, QStringList{QStringLiteral("エクスポート中にエラーが発生しました。")});
    EXPECT_EQ(env->logs.filter(QStringLiteral("TRyouriFile.FileExport-[カレー]-Write ERR!")).size(), 1);
    EXPECT_EQ(env->logs.filter(QStringLiteral("TRyouriFile.FileExport-[ハンバーグ]-Write ERR!")).size(), 1);
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A cancelled folder dialog writes nothing and says nothing.
    questions.clear();
    env->logs.clear();
    // This second answer is installed over the first and returns an empty folder, which counts as
    // cancelled.
    FolderAnswer cancel{QString()};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
    EXPECT_EQ(cancel.asked.size(), 1);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(env->logs.isEmpty());
}

TEST(PersonLibraryWindow, ExportWritesTheSelectedPersonWithItsDiary)
{
    QTemporaryDir dir;
    QString why;
    std::unique_ptr<zz::db::Connection> con = zztest::openShippedCopy(dir.path(), &why);
    // Unlike the fixture, this test fails rather than skips when the shipped databases cannot be
    // opened.
    ASSERT_TRUE(con) << why.toStdString();
    TestEnv env(*con);
    env.columns = zz::defaultNutrientColumns();
    // Clears persons and diaries, then adds one diary with one day, one dish and one food row
    // taken from the first row of tan_m. It also adds two persons, of whom only the first is
    // linked to that diary.
    con->executeScript(R"SQL(
DELETE FROM Parson; DELETE FROM Diary; DELETE FROM D_Ko; DELETE FROM D_Ry; DELETE FROM D_Ry_s;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (30, '山田', '2026-01-01 00:00:00', 9, 0, '2026-03-01');
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni)
  SELECT 30, 15, 1, 1, 0, Z_Code, PecNo, 100, 100, tan_cd FROM tan_m ORDER BY PecNo, tan_cd LIMIT 1;
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES
  (40, '山田', '2026-01-01 00:00:00', 5, 0, 30), (41, '鈴木', '2026-01-01 00:00:00', 5, 0, 0);
INSERT INTO ParsonalData (Parson, age, sex, tall, weight, ActivityLevel, memo, IBPercent)
  VALUES (40, 30, 1, 160, 50, 2, 'メモ', 100);
)SQL");
    TDiFiles diaries(env, QString());
    TPDataFiles persons(env, QString(), &diaries);
    QStringList messages;
    const zz::MsgDialogHook previous = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        messages << r.text;
        return int(zz::mrOk);
    });
    QTemporaryDir target;
    FolderAnswer answer(target.path());
    TListParsonal w(zz::test::windowContext(), nullptr, &persons);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(900, 420);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.SelectFolder(persons.Root());
    clickRow(&w, QStringLiteral("山田"));
    ASSERT_EQ(w.SelectedDocuments().size(), 1);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
    zz::setMsgDialogHook(previous);

    EXPECT_EQ(answer.asked, QStringList{QStringLiteral("ファイルエクスポート")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(env.logs.isEmpty()) << env.logs.join("\n").toStdString();
    ASSERT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("山田.KTP")});
    // The person's file: its head and data, then its diary with the day, the
    // dish, the row, the food and the food's units.
    const QByteArray file = zztest::readFile(QDir(target.path()).filePath(QStringLiteral("山田.KTP")));
    ASSERT_GE(file.size(), 7);
    // Byte 6 of the head holds the file kind.
    EXPECT_EQ(quint8(file.at(6)), quint8(ftParson));
    QList<quint8> tags;
    QByteArray diaryHead;
    // Walks the records. Each is a tag byte plus a body whose size recordSize gives for person
    // files, and each must fit inside the file. A run of equal tags is kept once, and the diary
    // record's body is kept for decoding.
    for (int pos = 7; pos < file.size();) {
        const quint8 tag = quint8(file.at(pos));
        const int size = zz::exportfile::recordSize(ftParson, tag);
        ASSERT_GT(size, 0) << "at " << pos;
        ASSERT_LE(pos + 1 + size, file.size());
        if (tags.isEmpty() || tags.back() != tag)
            tags << tag;
        if (tag == zz::exportfile::personTag::Diary)
            diaryHead = file.mid(pos + 1, size);
        pos += 1 + size;
    }
    // The tags must appear in this order. The decoded diary record carries the inserted code and
    // selected day.
    EXPECT_EQ(tags, (QList<quint8>{0, 1, 4, 5, 6, 7, 8, 9}));
    zz::exportfile::TDInfoRecord d;
    zz::exportfile::decode(diaryHead, d);
    EXPECT_EQ(d.Code, 30);
    EXPECT_EQ(d.SelectDay, QStringLiteral("2026-03-01"));
}
