// The food master browser: its list conditions, rows, deletes and
// reclassification on a small fixture, and the window on top of them.

#include "ui/controls/TTextEdit.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "editing/FoodMasterBrowser.h"
#include "ui/editors/TZaiSctFrm.h"
#include "WindowContextFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using zz::DeleteOutcome;
using zz::FoodClassKind;
using zz::FoodMasterBrowser;

namespace {

// Seven foods with quotes, percent, underscore and a NULL Pro in their names and values; food 4 is
// named （欠番） and is left out of every listing; D_Ry_s holds a use of food 1 and Ry_Lib_s one of
// food 3.
const char* kFixture = R"SQL(
CREATE TABLE zmst (Code TEXT COLLATE NOCASE, PecNo INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE,
                   tou_cd INTEGER, zin_cd INTEGER, syou_cd INTEGER, Ene REAL, Pro REAL, Ref REAL, Wca REAL);
CREATE TABLE tan_m (Z_Code TEXT, PecNo INTEGER, tan_cd INTEGER, tan TEXT, jun INTEGER, jyuuryou REAL);
CREATE TABLE D_Ry_s (PecNo INTEGER);
CREATE TABLE Ko_Lib_Ry_s (PecNo INTEGER);
CREATE TABLE Ry_Lib_s (PecNo INTEGER);
CREATE TABLE w_chg_zai (PecNo INTEGER, Ref REAL, Wca REAL);
INSERT INTO zmst VALUES ('01001', 1, 'アマランサス 玄穀', 1, 1, 1, 358, 12.7, 0, 0);
INSERT INTO zmst VALUES ('01002', 2, 'あわ 精白粒', 1, 1, 1, 367, 9.5, 0, 0);
INSERT INTO zmst VALUES ('04001', 3, 'あずき 全粒 乾', 3, 3, 4, 339, 20.3, 0, 0);
INSERT INTO zmst VALUES ('04002', 4, '（欠番）', 3, 3, 4, 0, 0, 0, 0);
INSERT INTO zmst VALUES ('11001', 5, '牛肉 "サーロイン" 50%_脂', 3, 4, 11, 498, 11.8, 0, 0);
INSERT INTO zmst VALUES ('14001', 6, 'オリーブ油 O''Neil', 5, 6, 14, 921, NULL, 0, 0);
INSERT INTO zmst VALUES ('06001', 7, 'アーティチョーク 花らい 生', 6, 6, 6, 48, 2.3, 75, 0);
INSERT INTO tan_m VALUES ('01001', 1, 1, 'g', 1, 1), ('01001', 1, 2, 'kg', 2, 1000);
INSERT INTO tan_m VALUES ('06001', 7, 1, 'g', 1, 1), ('06001', 7, 2, 'kg', 2, 1000), ('06001', 7, 3, '個', 3, 150);
INSERT INTO D_Ry_s VALUES (1);
INSERT INTO Ry_Lib_s VALUES (3);
)SQL";

// Two nutrient columns with the formats "0" and "0.0": Ene 48 shows "48", Pro 2.3 shows "2.3".
std::vector<zz::FoodColumn> fixtureColumns()
{
    return {{QStringLiteral("Ene"), QStringLiteral("ｴﾈﾙｷﾞｰ"), QStringLiteral("0"), true},
            {QStringLiteral("Pro"), QStringLiteral("たんぱく質"), QStringLiteral("0.0"), true}};
}

// Six records in five major groups: major group 9 has the two leaves 10 and 11, which is what the
// tree grouping is checked against.
std::vector<GunRecord> fixtureGun()
{
    auto g = [](int dai, int syou, const char* daiName, const char* syouName) {
        GunRecord r;
        r.dai_cd = dai;
        r.syou_cd = syou;
        r.dai_name = QString::fromUtf8(daiName);
        r.syou_name = QString::fromUtf8(syouName);
        return r;
    };
    return {g(1, 1, "穀類", "穀類"), g(4, 4, "豆類", "豆類"), g(6, 6, "野菜類", "野菜類"),
            g(9, 10, "魚介・肉類", "魚介類"), g(9, 11, "魚介・肉類", "肉類"), g(14, 14, "油脂類", "油脂類")};
}

// Diabetes classes 1 to 6; touText joins name and name2 as "表1(群1)".
std::vector<TouRecord> fixtureTou()
{
    std::vector<TouRecord> out;
    for (int i = 1; i <= 6; ++i) {
        TouRecord r;
        r.tou_cd = i;
        r.name = QStringLiteral("表%1").arg(i);
        r.name2 = QStringLiteral("群%1").arg(i);
        out.push_back(r);
    }
    return out;
}

std::vector<ZinRecord> fixtureZin()
{
    std::vector<ZinRecord> out;
    for (int i = 1; i <= 6; ++i) {
        ZinRecord r;
        r.Zin_cd = i;
        r.name = QStringLiteral("腎%1").arg(i);
        r.name2 = QStringLiteral("類%1").arg(i);
        out.push_back(r);
    }
    return out;
}

// Each test gets its own database file in its own temporary directory, built from the fixture
// script, and a browser whose log lines are collected in logged.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::vector<QString> logged;
    std::unique_ptr<FoodMasterBrowser> browser;
    Fixture()
    {
        zz::db::ConnectionOptions o;
        o.path = dir.filePath(QStringLiteral("fixture.db"));
        // The fixture holds only its own tables, so a new file is created and nothing more is
        // applied to it.
        o.applyLinksAndQueries = false;
        o.create = true;
        con = std::make_unique<zz::db::Connection>(o);
        con->executeScript(QString::fromUtf8(kFixture));
        browser = std::make_unique<FoodMasterBrowser>(*con, fixtureColumns(),
                                                      [this](const QString& l) { logged.push_back(l); });
    }
    // Serial numbers in the order load returns them; a failed load is reported through EXPECT and
    // gives an empty vector.
    std::vector<qint64> pecNos(const zz::FoodCondition& c) const
    {
        std::vector<qint64> out;
        const auto items = browser->load(c);
        EXPECT_TRUE(items.has_value());
        if (items)
            for (const auto& it : *items)
                out.push_back(it.pecNo);
        return out;
    }
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
};

// The last column of each row holds its serial number.
std::vector<qint64> listed(QTreeWidget* list)
{
    std::vector<qint64> out;
    const int last = list->columnCount() - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(list->topLevelItem(i)->text(last).toLongLong());
    return out;
}

} // namespace

TEST(FoodMasterBrowser, ConditionsSelectTheirFoods)
{
    Fixture f;
    using V = std::vector<qint64>;
    struct Case { const char* name; FoodClassKind kind; std::vector<int> codes; const char* word; V foods; };
    // Foods list in code order, so 06001 (serial 7) comes before 11001 (5); a word matches part of
    // a name or the start of a code, so "01" finds 01001 and 01002 but "001" finds nothing.
    const Case cases[] = {
        {"root: every food by number, retired numbers left out", FoodClassKind::Root, {}, "", {1, 2, 3, 7, 5, 6}},
        {"food-group leaf", FoodClassKind::FoodGroupLeaf, {1}, "", {1, 2}},
        {"food-group node: any of its leaves", FoodClassKind::FoodGroupNode, {10, 11}, "", {5}},
        {"food-group node with a word", FoodClassKind::FoodGroupNode, {1, 4}, "あ", {2, 3}},
        {"diabetes leaf", FoodClassKind::DiabetesLeaf, {3}, "", {3, 5}},
        {"diabetes leaf with a word", FoodClassKind::DiabetesLeaf, {3}, "牛", {5}},
        {"kidney leaf", FoodClassKind::KidneyLeaf, {6}, "", {7, 6}},
        {"root with a word: part of a name", FoodClassKind::Root, {}, "ーティ", {7}},
        {"root with a word: food number prefix", FoodClassKind::Root, {}, "01", {1, 2}},
        {"number inside a code is not a prefix", FoodClassKind::Root, {}, "001", {}},
        {"double quotes", FoodClassKind::Root, {}, "\"サーロイン\"", {5}},
        {"single quote", FoodClassKind::Root, {}, "O'Neil", {6}},
        {"percent is a character, not a wildcard", FoodClassKind::Root, {}, "%", {5}},
        {"underscore is a character, not a wildcard", FoodClassKind::Root, {}, "0%_", {5}},
        {"text that would break a literal", FoodClassKind::Root, {}, "x'); DROP TABLE zmst; --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes from class kind, codes and word to a condition, and is checked by the
        // serial numbers it loads.
        const auto cond = FoodMasterBrowser::classCondition(c.kind, c.codes, QString::fromUtf8(c.word));
        EXPECT_EQ(f.pecNos(cond), c.foods);
    }
    // The text that would break a literal left the table whole.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM zmst")), 7);
    // The word alone is the search's condition.
    EXPECT_EQ(f.pecNos(FoodMasterBrowser::wordCondition(QStringLiteral("あ"))), (V{2, 3}));
    // At the root, a word alone is the same condition the search uses.
    EXPECT_EQ(FoodMasterBrowser::classCondition(FoodClassKind::Root, {}, QStringLiteral("あ")),
              FoodMasterBrowser::wordCondition(QStringLiteral("あ")));
}

TEST(FoodMasterBrowser, RowsCarryCaptionFormattedNutrientsAndSerial)
{
    Fixture f;
    // Kidney class 6 holds 06001 and 14001, in that order.
    const auto items = f.browser->load(FoodMasterBrowser::classCondition(FoodClassKind::KidneyLeaf, {6}, {}));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    const zz::FoodListItem& a = (*items)[0];
    EXPECT_EQ(a.caption, QStringLiteral("06001 アーティチョーク 花らい 生"));
    EXPECT_EQ(a.caption.mid(6), a.name); // the name starts at the 7th character
    // The sub-items are the two formatted nutrients and then the serial number.
    EXPECT_EQ(a.subItems, (QStringList{QStringLiteral("48"), QStringLiteral("2.3"), QStringLiteral("7")}));
    // An empty value shows as 0.
    EXPECT_EQ((*items)[1].subItems, (QStringList{QStringLiteral("921"), QStringLiteral("0.0"), QStringLiteral("6")}));
}

TEST(FoodMasterBrowser, LoadFailureIsLoggedAndGivesNothing)
{
    Fixture f;
    // Without zmst the load fails: it gives no value and logs exactly once.
    f.con->execute(QStringLiteral("DROP TABLE zmst"));
    EXPECT_FALSE(f.browser->load({}).has_value());
    ASSERT_EQ(f.logged.size(), 1u);
    EXPECT_EQ(f.logged[0], QStringLiteral("TZaiSctFrm.CreateList-DBOpenErr!!"));
}

TEST(FoodMasterBrowser, DeletesOnlyFoodsNoIngredientUses)
{
    Fixture f;
    // Adds a use of food 2, so foods 1, 2 and 3 are each in use through a different table.
    f.con->execute(QStringLiteral("INSERT INTO Ko_Lib_Ry_s VALUES (2)"));
    const auto out = f.browser->deleteFoods({1, 7, 3, 2, 6});
    ASSERT_TRUE(out.has_value());
    // One outcome per given serial, in the given order: 1, 3 and 2 are in use; 7 and 6 are
    // deleted.
    EXPECT_EQ(*out, (std::vector<DeleteOutcome>{DeleteOutcome::InUse, DeleteOutcome::Deleted, DeleteOutcome::InUse,
                                                DeleteOutcome::InUse, DeleteOutcome::Deleted}));
    EXPECT_EQ(f.con->scalar(QStringLiteral("SELECT group_concat(PecNo) FROM (SELECT PecNo FROM zmst ORDER BY PecNo)"))
                  .toString(),
              QStringLiteral("1,2,3,4,5"));
    // A deleted food's units go with it; a food left in place keeps them.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7")), 0);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM tan_m WHERE PecNo = 1")), 2);
    EXPECT_TRUE(f.logged.empty());
}

TEST(FoodMasterBrowser, FailedDeleteChangesNothing)
{
    Fixture f;
    // Dropping a table the delete checks makes it fail; both foods stay, their units too, the
    // transaction is closed, and one line is logged.
    f.con->execute(QStringLiteral("DROP TABLE Ry_Lib_s"));
    EXPECT_FALSE(f.browser->deleteFoods({7, 6}).has_value());
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM zmst")), 7);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM tan_m")), 5);
    EXPECT_FALSE(f.con->inTransaction());
    ASSERT_EQ(f.logged.size(), 1u);
    EXPECT_EQ(f.logged[0], QStringLiteral("ZaiSct-DeleteQueryExeCute-ADOCommandExecute ERR!"));
}

TEST(FoodMasterBrowser, ReclassifiesTheGivenFoods)
{
    Fixture f;
    using zz::FoodClassColumn;
    // Diabetes writes tou_cd, Kidney zin_cd and FoodGroup syou_cd; only the given serials change.
    EXPECT_TRUE(f.browser->changeCategory(FoodClassColumn::Diabetes, 5, {2, 7}));
    EXPECT_TRUE(f.browser->changeCategory(FoodClassColumn::Kidney, 2, {3}));
    EXPECT_TRUE(f.browser->changeCategory(FoodClassColumn::FoodGroup, 14, {5}));
    // Three, because food 6 already had tou_cd 5 before 2 and 7 joined it.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM zmst WHERE tou_cd = 5")), 3);
    EXPECT_EQ(f.count(QStringLiteral("SELECT zin_cd FROM zmst WHERE PecNo = 3")), 2);
    EXPECT_EQ(f.count(QStringLiteral("SELECT syou_cd FROM zmst WHERE PecNo = 5")), 14);
    EXPECT_EQ(f.count(QStringLiteral("SELECT tou_cd FROM zmst WHERE PecNo = 1")), 1); // untouched
}

TEST(FoodMasterBrowser, TreesAndSortOrder)
{
    const auto groups = FoodMasterBrowser::groupFoodGroups(fixtureGun());
    // Six records give five groups, since the two leaves of major group 9 fall under one group.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[3].daiName, QStringLiteral("魚介・肉類"));
    ASSERT_EQ(groups[3].leaves.size(), 2u);
    EXPECT_EQ(groups[3].leaves[1].syou_name, QStringLiteral("肉類"));
    EXPECT_EQ(FoodMasterBrowser::touText(fixtureTou()[0]), QStringLiteral("表1(群1)"));

    QStringList texts{QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("100.25"), QStringLiteral("0")};
    // compareTexts orders numbers by value, so "10" sorts after "9.5" and not before it as plain
    // text would.
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return FoodMasterBrowser::compareTexts(a, b) < 0; });
    EXPECT_EQ(texts, (QStringList{QStringLiteral("0"), QStringLiteral("9.5"), QStringLiteral("10"),
                                  QStringLiteral("100.25")}));
    // Letters compare ignoring case.
    EXPECT_EQ(FoodMasterBrowser::compareTexts(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_LT(FoodMasterBrowser::compareTexts(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
}

namespace {

// The main window as the browser sees it, recording what is asked of it.
struct FakeHost : zz::WindowHost {
    // What AllWindowClose answers; false stands for a window that refuses to close.
    bool allowClose = true;
    // Every host call in order; the two menu calls record as MenuItemEnable with 1 or 0.
    std::vector<QString> calls;
    bool AllWindowClose(const QString& exempt) override
    {
        calls.push_back(QStringLiteral("AllWindowClose ") + exempt);
        return allowClose;
    }
    void MenuItemEnable() override { calls.push_back(QStringLiteral("MenuItemEnable 1")); }
    void MenuItemDisable() override { calls.push_back(QStringLiteral("MenuItemEnable 0")); }
    void MainMenuShow() override { calls.push_back(QStringLiteral("MainMenuShow")); }
    void WndMenuAdd(QWidget*, const QString& caption) override { calls.push_back(QStringLiteral("WindowCreate ") + caption); }
    void WndMenuDel(QWidget*) override { calls.push_back(QStringLiteral("WindowClose")); }
    QWidget* HostWidget() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    QMdiSubWindow* AddChild(QWidget*) override { return nullptr; }
    zz::StepProgressFactory progressFactory() override { return {}; }
    bool ReloadProgram(zz::ProgressSink*, bool) override
    {
        calls.push_back(QStringLiteral("ReloadProgram"));
        return true;
    }
};

// Unlike Messages, one answer serves every confirmation; everything else takes OK, and each
// request is kept whole so its kind can be checked.
struct MsgRecorder {
    std::vector<zz::MsgRequest> shown;
    int answer = zz::mrYes;
    zz::MsgDialogHook previous;
    MsgRecorder()
    {
        previous = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.push_back(r);
            return r.kind == zz::MsgKind::Confirmation ? answer : int(zz::mrOk);
        });
    }
    ~MsgRecorder() { zz::setMsgDialogHook(previous); }
};

// First exact match anywhere in the tree, or null when no node has that text.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Clears the selection, then selects every row whose serial is among those given.
void selectPecNos(QTreeWidget* list, const std::vector<qint64>& pecNos)
{
    list->clearSelection();
    const int last = list->columnCount() - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        if (std::count(pecNos.begin(), pecNos.end(), it->text(last).toLongLong()))
            it->setSelected(true);
    }
}

} // namespace

TEST(ZaiSctFrm, ListsFiltersAndSearches)
{
    Fixture f;
    FakeHost host;
    // Created with new; the guard tells whether the window is still there, and the test deletes it
    // at the end.
    auto* w = new TZaiSctFrm(f.con.get(), fixtureColumns(), fixtureGun(), fixtureTou(), fixtureZin(),
                             zz::test::windowContext(nullptr, &host));
    QPointer<TZaiSctFrm> guard(w);
    w->resize(900, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    using V = std::vector<qint64>;

    // Opened on the food-group root: every food.
    EXPECT_EQ(listed(w->ZaiList()), (V{1, 2, 3, 7, 5, 6}));
    EXPECT_EQ(w->ZaiList()->headerItem()->text(0), QStringLiteral("材料名"));
    EXPECT_EQ(w->CatTab()->count(), 3);
    EXPECT_EQ(w->GunTree()->topLevelItem(0)->text(0), QStringLiteral("食品群"));
    EXPECT_TRUE(w->TouTree()->topLevelItem(0)->isExpanded());
    // The first thing asked of the host is to add the window, under its caption, to the window
    // menu.
    EXPECT_EQ(host.calls.front(), QStringLiteral("WindowCreate 材料選択"));

    // Each node lists its foods.
    w->GunTree()->setCurrentItem(findNode(w->GunTree(), QStringLiteral("穀類")));
    EXPECT_EQ(listed(w->ZaiList()), (V{1, 2}));
    w->GunTree()->setCurrentItem(findNode(w->GunTree(), QStringLiteral("魚介・肉類")));
    EXPECT_EQ(listed(w->ZaiList()), (V{5}));
    w->CatTab()->setCurrentIndex(1);
    w->TouTree()->setCurrentItem(findNode(w->TouTree(), QStringLiteral("表3(群3)")));
    EXPECT_EQ(listed(w->ZaiList()), (V{3, 5}));

    // An empty search changes nothing.
    QTest::keyClick(w->EditFilter(), Qt::Key_Return);
    EXPECT_FALSE(w->Filtered());
    EXPECT_EQ(listed(w->ZaiList()), (V{3, 5}));

    // Search: the word over every class, then the tab's root is selected.
    QTest::keyClicks(w->EditFilter(), QStringLiteral("01"));
    QTest::keyClick(w->EditFilter(), Qt::Key_Return);
    EXPECT_TRUE(w->Filtered());
    EXPECT_EQ(listed(w->ZaiList()), (V{1, 2}));
    // After a search the current tab's root is selected, and the list holds every food the word
    // matches.
    EXPECT_EQ(w->TouTree()->currentItem(), w->TouTree()->topLevelItem(0));

    // With the word in force a node lists only its foods holding the word.
    w->EditFilter()->setText(QStringLiteral("あ"));
    w->CatTab()->setCurrentIndex(0);
    w->GunTree()->setCurrentItem(findNode(w->GunTree(), QStringLiteral("豆類")));
    // 豆類 holds only food 3, and its name holds あ.
    EXPECT_EQ(listed(w->ZaiList()), (V{3}));

    // Selection drives the commands and the label.
    w->GunTree()->setCurrentItem(w->GunTree()->topLevelItem(0));
    EXPECT_EQ(listed(w->ZaiList()), (V{2, 3}));
    selectPecNos(w->ZaiList(), {2});
    // A single selection enables Open, and the label shows its caption.
    EXPECT_TRUE(w->OpenAction()->isEnabled());
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("01002 あわ 精白粒"));
    selectPecNos(w->ZaiList(), {2, 3});
    // Two selected foods disable Open but not Delete; the label shows their count.
    EXPECT_FALSE(w->OpenAction()->isEnabled());
    EXPECT_TRUE(w->DeleteAction()->isEnabled());
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("2個の材料"));
    delete guard.data();
}

TEST(ZaiSctFrm, DeleteSortDropAndClose)
{
    Fixture f;
    FakeHost host;
    MsgRecorder msgs;
    auto* w = new TZaiSctFrm(f.con.get(), fixtureColumns(), fixtureGun(), fixtureTou(), fixtureZin(),
                             zz::test::windowContext(nullptr, &host));
    QPointer<TZaiSctFrm> guard(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    using V = std::vector<qint64>;

    // Sorting a nutrient column compares numbers by value, twice reverses.
    w->ZaiListColumnClick(2);
    EXPECT_EQ(listed(w->ZaiList()), (V{6, 7, 2, 5, 1, 3}));
    w->ZaiListColumnClick(2);
    EXPECT_EQ(listed(w->ZaiList()), (V{3, 1, 5, 2, 7, 6}));

    // Deleting a mix: the food in use is named in its own message and stays.
    selectPecNos(w->ZaiList(), {1, 7});
    // One confirmation for the whole selection, then one warning for each food in use; only the
    // deleted food leaves the list.
    w->DeleteExecute();
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.shown[0].kind, zz::MsgKind::Confirmation);
    EXPECT_EQ(msgs.shown[0].text, QStringLiteral("2個の材料 を削除します。よろしいですか？"));
    EXPECT_EQ(msgs.shown[1].kind, zz::MsgKind::Warning);
    EXPECT_EQ(msgs.shown[1].text, QStringLiteral("\"01001 アマランサス 玄穀\"は使用されているため削除できません。"));
    EXPECT_EQ(listed(w->ZaiList()), (V{3, 1, 5, 2, 6}));
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM zmst WHERE PecNo IN (1, 7)")), 1);

    // Answering No deletes nothing.
    msgs.answer = zz::mrNo;
    selectPecNos(w->ZaiList(), {6});
    w->DeleteExecute();
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM zmst WHERE PecNo = 6")), 1);

    // Dropping on a diabetes leaf reclassifies and removes the foods from the list;
    // a root changes nothing.
    selectPecNos(w->ZaiList(), {2, 5});
    // A drop on the root changes nothing, so five rows are still listed.
    w->TreeDragDrop(w->TouTree(), w->TouTree()->topLevelItem(0));
    EXPECT_EQ(listed(w->ZaiList()).size(), 5u);
    // A drop on a leaf writes that class and takes the foods off the list shown; here tou_cd 6
    // goes to foods 2 and 5.
    w->TreeDragDrop(w->TouTree(), findNode(w->TouTree(), QStringLiteral("表6(群6)")));
    EXPECT_EQ(listed(w->ZaiList()), (V{3, 1, 6}));
    EXPECT_EQ(f.con->scalar(QStringLiteral("SELECT group_concat(PecNo) FROM (SELECT PecNo FROM zmst WHERE tou_cd = 6 ORDER BY PecNo)")).toString(),
              QStringLiteral("2,5"));

    // Closing: a window that refuses keeps the browser open; then it closes,
    // recalculates, and gives the menu and the main menu back.
    host.allowClose = false;
    host.calls.clear();
    // The host refuses, so the browser stays open.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(guard);
    host.allowClose = true;
    f.con->execute(QStringLiteral("INSERT INTO w_chg_zai VALUES (7, 75, 0)"));
    // A pending change row is put in place before the close that goes through.
    EXPECT_TRUE(w->close());
    // Waits for the deferred deletion to run.
    QTRY_VERIFY(guard.isNull());
    // One AllWindowClose for each of the two attempts; only the successful close enables the menu,
    // shows the main menu and removes the window entry.
    EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("AllWindowClose ZaiSctFrm"),
                                                QStringLiteral("AllWindowClose ZaiSctFrm"),
                                                QStringLiteral("MenuItemEnable 1"), QStringLiteral("MainMenuShow"),
                                                QStringLiteral("WindowClose")}));
}
