// The food master browser on the shipped databases, linked the way the
// program links them at start.

#include "core/messages/Messages.h"
#include "common/ShippedCopy.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "editing/FoodMasterBrowser.h"
#include "ui/editors/TZaiSctFrm.h"
#include "tests/common/TestSupport.h"
#include "WindowContextFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <set>

using namespace zz;
using namespace zz::db;

namespace {

class ShippedFoodMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString why;
        con = zztest::openShippedCopy(dir.path(), &why);
        if (!con)
            GTEST_SKIP() << why.toStdString();
        props = std::make_unique<TNutritionPropertys>(*con);
        gun = std::make_unique<TGunList>(*con);
        tou = std::make_unique<TTouList>(*con);
        zin = std::make_unique<TZinList>(*con);
        ASSERT_GT(props->Count(), 0);
        ASSERT_GT(gun->Count(), 0);
        browser = std::make_unique<FoodMasterBrowser>(*con, FoodMasterBrowser::columnsOf(*props));
    }

    QString path(const QString& f) const { return dir.filePath(f); }

    std::vector<qint64> list(const FoodCondition& c)
    {
        std::vector<qint64> out;
        const auto items = browser->load(c);
        EXPECT_TRUE(items.has_value());
        if (items)
            for (const auto& it : *items)
                out.push_back(it.pecNo);
        return out;
    }

    // Every food's code in one class column.
    std::map<qint64, int> codes(const char* column)
    {
        std::map<qint64, int> out;
        const RowSet r = con->query(QStringLiteral("SELECT PecNo, %1 AS c FROM zmst").arg(QLatin1String(column)));
        for (int i = 0; i < r.count(); ++i)
            out[r.toInt(i, "PecNo")] = int(r.toInt(i, "c"));
        return out;
    }

    // The leaves of one tree together list every food of the root once, and
    // each leaf only foods of its class.
    void checkPartition(FoodClassKind kind, const std::vector<int>& leafCodes, const char* column)
    {
        const auto all = list({});
        // code.at throws for a listed food with no zmst row, and gtest reports that as a failure
        // of the test.
        const auto code = codes(column);
        // A multiset rather than a set, so a food listed under two leaves is counted twice and the
        // final comparison fails.
        std::multiset<qint64> seen;
        for (int c : leafCodes) {
            for (qint64 p : list(FoodMasterBrowser::classCondition(kind, {c}, {}))) {
                EXPECT_EQ(code.at(p), c) << column << " food " << p;
                seen.insert(p);
            }
        }
        // Example: the root lists foods {1,2,3}; leaves listing {1,2} and {3} give an equal
        // multiset, while leaves {1,2} and {2,3} give {1,2,2,3} and fail.
        const std::multiset<qint64> expected(all.begin(), all.end());
        EXPECT_EQ(seen, expected) << column;
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TNutritionPropertys> props;
    std::unique_ptr<TGunList> gun;
    std::unique_ptr<TTouList> tou;
    std::unique_ptr<TZinList> zin;
    std::unique_ptr<FoodMasterBrowser> browser;
};

} // namespace

TEST_F(ShippedFoodMaster, EachTreeNodeListsExactlyItsFoods)
{
    // The unfiltered load must list exactly the zmst rows whose Name is not the excluded value.
    // The bound of 2000 stops the check from passing on a nearly empty copy.
    const auto all = list({});
    const qint64 live = con->scalar("SELECT COUNT(*) FROM zmst WHERE Name <> '（欠番）'").toLongLong();
    EXPECT_EQ(qint64(all.size()), live);
    EXPECT_GT(live, 2000);

    std::vector<GunRecord> gunRecords;
    std::vector<int> gunCodes, touCodes, zinCodes;
    // Each list is read by index. The group records are also kept whole, because groupFoodGroups
    // needs them below.
    for (int i = 0; i < gun->Count(); ++i) {
        gunRecords.push_back(*gun->Get(i));
        gunCodes.push_back(gun->Get(i)->syou_cd);
    }
    for (int i = 0; i < tou->Count(); ++i)
        touCodes.push_back(tou->Get(i)->tou_cd);
    for (int i = 0; i < zin->Count(); ++i)
        zinCodes.push_back(zin->Get(i)->Zin_cd);
    checkPartition(FoodClassKind::FoodGroupLeaf, gunCodes, "syou_cd");
    checkPartition(FoodClassKind::DiabetesLeaf, touCodes, "tou_cd");
    checkPartition(FoodClassKind::KidneyLeaf, zinCodes, "zin_cd");

    // A food-group node lists the foods of its leaves.
    for (const FoodGroupNode& n : FoodMasterBrowser::groupFoodGroups(gunRecords)) {
        std::vector<int> leafCodes;
        std::set<qint64> leaves;
        for (const GunRecord& r : n.leaves) {
            leafCodes.push_back(r.syou_cd);
            for (qint64 p : list(FoodMasterBrowser::classCondition(FoodClassKind::FoodGroupLeaf, {r.syou_cd}, {})))
                leaves.insert(p);
        }
        // The node condition gets every leaf code at once. Its result must equal the union of the
        // single-leaf results as sets, so order and repeats are ignored.
        const auto node = list(FoodMasterBrowser::classCondition(FoodClassKind::FoodGroupNode, leafCodes, {}));
        EXPECT_EQ(std::set<qint64>(node.begin(), node.end()), leaves) << n.daiName.toStdString();
    }
}

TEST_F(ShippedFoodMaster, SearchFindsByNumberPrefixAndPartOfName)
{
    // Number prefix.
    const qint64 withPrefix = con->scalar("SELECT COUNT(*) FROM zmst WHERE Code LIKE '01%' AND Name <> '（欠番）'").toLongLong();
    ASSERT_GT(withPrefix, 0);
    const auto items = browser->load(FoodMasterBrowser::wordCondition(QStringLiteral("01")));
    ASSERT_TRUE(items.has_value());
    qint64 prefixed = 0;
    for (const auto& it : *items) {
        // An item counts as prefixed only through its code. Items found through "01" in the name
        // are allowed but not counted, so prefixed must equal the SQL count of live codes that
        // start with 01.
        const bool byCode = it.code.startsWith(QStringLiteral("01"));
        prefixed += byCode;
        EXPECT_TRUE(byCode || it.name.contains(QStringLiteral("01"))) << it.caption.toStdString();
    }
    EXPECT_EQ(prefixed, withPrefix);

    // Part of a name, and names holding quotes.
    con->execute("INSERT INTO zmst (Code, PecNo, Name) VALUES ('99001', 900001, 'テスト \"引用\" O''Brien 50%')");
    struct Case { const char* word; qint64 pecNo; };
    // The inserted name holds double quotes, a single quote and a percent sign. Each word must
    // find only the new row, so these characters must reach the query as literal text.
    const Case cases[] = {{"\"引用\"", 900001}, {"O'Brien", 900001}, {"O'Brien 50%", 900001}, {"テスト \"", 900001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto found = list(FoodMasterBrowser::wordCondition(QString::fromUtf8(c.word)));
        EXPECT_EQ(found, std::vector<qint64>{c.pecNo});
    }
    // substr takes three characters starting at the second one, so the search must match inside
    // food 01001's name and not only at its start.
    const QString part = con->scalar("SELECT substr(Name, 2, 3) FROM zmst WHERE Code = '01001'").toString();
    ASSERT_FALSE(part.isEmpty());
    const auto byName = browser->load(FoodMasterBrowser::wordCondition(part));
    ASSERT_TRUE(byName.has_value());
    ASSERT_FALSE(byName->empty());
    bool has01001 = false;
    for (const auto& it : *byName) {
        // Each hit must hold the piece in its name, ignoring case, or have a code that starts with
        // it.
        EXPECT_TRUE(it.name.contains(part, Qt::CaseInsensitive) || it.code.startsWith(part)) << it.caption.toStdString();
        has01001 = has01001 || it.code == QStringLiteral("01001");
    }
    EXPECT_TRUE(has01001);
}

TEST_F(ShippedFoodMaster, DeletingAFoodInUseIsRefusedAndChangesNothing)
{
    const qint64 pec = con->scalar("SELECT PecNo FROM zmst WHERE Code = '01001'").toLongLong();
    const QString caption = QStringLiteral("01001 ")
        + con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec}).toString();
    // The dish row that points at food 01001 puts the food in use before the delete is tried.
    con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo) VALUES (15, '01001', ?)", {pec});
    const qint64 foods = con->scalar("SELECT COUNT(*) FROM zmst").toLongLong();
    const qint64 units = con->scalar("SELECT COUNT(*) FROM tan_m").toLongLong();

    std::vector<MsgRequest> shown;
    // Every message is recorded. The confirmation is answered Yes so the delete goes on to the
    // in-use check; any other message gets OK. The previous hook is put back after the window is
    // gone.
    const MsgDialogHook previous = setMsgDialogHook([&](const MsgRequest& r) {
        shown.push_back(r);
        return r.kind == MsgKind::Confirmation ? int(mrYes) : int(mrOk);
    });
    {
        std::vector<GunRecord> g;
        for (int i = 0; i < gun->Count(); ++i)
            g.push_back(*gun->Get(i));
        TZaiSctFrm w(con.get(), browser->columns(), g, {}, {}, zz::test::windowContext());
        QTreeWidget* l = w.ZaiList();
        // The last list column holds each row's PecNo, and only the row of food 01001 is selected.
        const int last = l->columnCount() - 1;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            l->topLevelItem(i)->setSelected(l->topLevelItem(i)->text(last).toLongLong() == pec);
        ASSERT_EQ(l->selectedItems().size(), 1);
        w.DeleteExecute();
        ASSERT_EQ(l->selectedItems().size(), 1); // the item stays
    }
    setMsgDialogHook(previous);
    // Exactly two messages are shown: the confirmation naming code and name, then the in-use
    // warning. The row counts of zmst and tan_m stay unchanged.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, caption + QStringLiteral(" を削除します。よろしいですか？"));
    EXPECT_EQ(shown[1].kind, MsgKind::Warning);
    EXPECT_EQ(shown[1].text, QStringLiteral("\"") + caption + QStringLiteral("\"は使用されているため削除できません。"));
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM zmst").toLongLong(), foods);
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM tan_m").toLongLong(), units);
}
