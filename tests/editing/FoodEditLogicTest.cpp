// The food master editor's logic and the portion-unit dialog's on a small
// fixture: normalising on leave, the order of the checks, the save of zmst,
// tan_m and w_chg_zai, and the unit list.

#include "core/database/ForeignFields.h"
#include "core/messages/Messages.h"
#include "editing/FoodEditLogic.h"
#include "editing/TanEditLogic.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using zz::FoodEditControl;
using zz::FoodEditLogic;
using zz::FoodEditState;
using zz::FoodUnitList;

namespace {

// The fixture holds one food, PecNo 7: its row in zmst, a row with the same code and key in zmst2
// but a different name, nutrients and Ref, four unit rows in tan_m (two of them share jun 3), and
// one w_chg_zai row with Ref 10. Because of the unique index on (PecNo, tan_cd), writing a unit
// code twice for one food fails.
const char* kSchema = R"SQL(
CREATE TABLE zmst (Code TEXT NOT NULL, PecNo INTEGER PRIMARY KEY, Name TEXT NOT NULL, D_S INTEGER,
                   tou_cd INTEGER, zin_cd INTEGER, syou_cd INTEGER, Ene REAL, Pro REAL, Ref REAL, Wca REAL);
CREATE TABLE zmst2 AS SELECT * FROM zmst WHERE 0;
CREATE TABLE tan_m (Z_Code TEXT, PecNo INTEGER NOT NULL, tan_cd INTEGER NOT NULL, tan TEXT, jun INTEGER, jyuuryou REAL);
CREATE UNIQUE INDEX tan_m_Key ON tan_m (PecNo, tan_cd);
CREATE TABLE w_chg_zai (Z_Code TEXT, PecNo INTEGER NOT NULL, Ref REAL, Wca REAL);
INSERT INTO zmst VALUES ('06001', 7, 'アーティチョーク', 2, 6, 6, 6, 48, 2.3, 75, 0);
INSERT INTO zmst2 VALUES ('06001', 7, 'アーティチョーク 生', 2, 6, 6, 6, 40, 2.0, 70, 0);
INSERT INTO tan_m VALUES ('06001', 7, 1, 'g', 1, 1), ('06001', 7, 2, 'kg', 2, 1000), ('06001', 7, 3, '個', 3, 150),
                         ('06001', 7, 4, '房', 3, 300);
INSERT INTO w_chg_zai VALUES ('06001', 7, 10, 0);
)SQL";

// Each list has a single record with code 6, so index 0 in complete() matches food 7's codes, and
// a saved food gets syou_cd 6.
std::vector<GunRecord> gun()
{
    GunRecord r;
    r.dai_cd = 6;
    r.syou_cd = 6;
    r.dai_name = QStringLiteral("野菜類");
    r.syou_name = QStringLiteral("野菜類");
    return {r};
}

std::vector<TouRecord> tou()
{
    TouRecord r;
    r.tou_cd = 6;
    r.name = QStringLiteral("表6");
    return {r};
}

std::vector<ZinRecord> zin()
{
    ZinRecord r;
    r.Zin_cd = 6;
    r.name = QStringLiteral("表6");
    return {r};
}

// Each test gets a new database file in its own temporary directory. The log callback collects its
// lines in logged, so a test can look for a failure tag after a save.
struct FoodEditFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<FoodEditLogic> logic;
    QStringList logged;
    void SetUp() override
    {
        zz::db::ConnectionOptions o;
        o.path = dir.filePath(QStringLiteral("fixture.db"));
        o.applyLinksAndQueries = false;
        o.create = true;
        con = std::make_unique<zz::db::Connection>(o);
        con->executeScript(QString::fromUtf8(kSchema));
        // The order of the nutrient fields fixes the order of FoodEditState::nutrients: index 0 is
        // Ene, with format "0", and index 1 is Pro, with format "0.0".
        logic = std::make_unique<FoodEditLogic>(
            *con, std::vector<zz::FoodNutrientField>{{"Ene", "0", 0, "エネルギー", "kcal"}, {"Pro", "0.0", 1, "たんぱく質", "g"}}, gun(), tou(), zin(),
            [this](const QString& l) { logged << l; });
    }
    // Gives a new food that passes every check. Code 90001 is not in zmst, every list index points
    // at a real entry, and the two nutrient texts are in the order of the fields. The test of a
    // new food shows kubunIndex 1 saved as D_S 2.
    FoodEditState complete()
    {
        FoodEditState s = logic->newState();
        s.code = QStringLiteral("90001");
        s.name = QStringLiteral("自家製ジャム");
        s.gunIndex = s.touIndex = s.zinIndex = 0;
        s.kubunIndex = 1;
        s.nutrients = {QStringLiteral("250"), QStringLiteral("0.5")};
        return s;
    }
    // Used both for counts and for single values such as Ref. A REAL value of 75 reads back as 75.
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    // One more than the largest PecNo. With only row 7 present this is 8, the key the tests then
    // look up.
    std::optional<qint32> serial() { return qint32(count("SELECT MAX(PecNo) FROM zmst") + 1); }
};

// leaveCode pads digits to five places ("12" gives "00012"), turns non-digits into zeros, leaves
// an empty text empty and leaves longer codes as they are. leaveRate rounds to a whole number, so
// 12.6 gives 13. leaveWeight keeps two decimals. leaveNutrient formats with the field's format, so
// 2.25 with "0.0" gives 2.3.
TEST(FoodEditLeave, EachBoxNormalisesItsText)
{
    // Only static members fit here, because fn is a plain function pointer.
    struct Case { QString (*fn)(const QString&); const char* in; const char* out; };
    const Case cases[] = {
        {FoodEditLogic::leaveCode, "12", "00012"},
        {FoodEditLogic::leaveCode, "abc", "00000"},
        {FoodEditLogic::leaveCode, "", ""},
        {FoodEditLogic::leaveCode, "123456", "123456"},
        {FoodEditLogic::leaveRate, "12.6", "13"},
        {FoodEditLogic::leaveRate, "", "0"},
        {FoodEditLogic::leaveRate, "x", "0"},
        {FoodEditLogic::leaveWeight, "12.5", "12.50"},
        {FoodEditLogic::leaveWeight, "", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(FoodEditLogic::leaveNutrient("2.25", "0.0"), "2.3");
    EXPECT_EQ(FoodEditLogic::leaveNutrient("", "0.0"), "0.0");
    EXPECT_EQ(FoodEditLogic::leaveNutrient("ab", "0"), "0");
}

TEST_F(FoodEditFixture, ChecksStopAtTheFirstProblemInOrder)
{
    const QString notEntered = zz::messageText(20), notSelected = zz::messageText(19);
    struct Step { void (*spoil)(FoodEditState&); FoodEditControl control; int index; QString message; };
    const Step steps[] = {
        {[](FoodEditState& s) { s.code.clear(); }, FoodEditControl::Code, -1, notEntered},
        {[](FoodEditState& s) { s.code = "06001"; }, FoodEditControl::Code, -1, zz::messageText(23)},
        {[](FoodEditState& s) { s.name.clear(); }, FoodEditControl::Name, -1, notEntered},
        {[](FoodEditState& s) { s.gunIndex = -1; }, FoodEditControl::Gun, -1, notSelected},
        {[](FoodEditState& s) { s.touIndex = -1; }, FoodEditControl::Tou, -1, notSelected},
        {[](FoodEditState& s) { s.zinIndex = -1; }, FoodEditControl::Zin, -1, notSelected},
        {[](FoodEditState& s) { s.kubunIndex = -1; }, FoodEditControl::Kubun, -1, notSelected},
        {[](FoodEditState& s) { s.nutrients[1].clear(); }, FoodEditControl::Nutrient, 1, notEntered},
        {[](FoodEditState& s) { s.ref.clear(); }, FoodEditControl::Ref, 2, notEntered},
        {[](FoodEditState& s) { s.wca.clear(); }, FoodEditControl::Wca, 3, notEntered},
    };
    // Spoil every box at once, then mend them one by one from the first:
    // each time the next check in line reports.
    FoodEditState s = complete();
    for (const Step& st : steps)
        st.spoil(s);
    // Step 1 had set the code to "06001", so it is cleared again so that the empty-code check is
    // the first to report.
    s.code.clear();
    const FoodEditState good = complete();
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Step 0 mends nothing. The code is now set to a code food 7 already has, so the next
        // check to report is the duplicate, message 23.
        if (i == 1)
            s.code = "06001";
        const auto p = logic->checkInput(s);
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->control, steps[i].control) << i;
        // Single controls report index -1. A nutrient reports its position, and Ref and Wca
        // continue that count after the two nutrients, as 2 and 3.
        EXPECT_EQ(p->index, steps[i].index) << i;
        EXPECT_EQ(p->message, steps[i].message) << i;
        switch (i) {
        case 0: break;
        case 1: s.code = good.code; break;
        case 2: s.name = good.name; break;
        case 3: s.gunIndex = 0; break;
        case 4: s.touIndex = 0; break;
        case 5: s.zinIndex = 0; break;
        case 6: s.kubunIndex = 0; break;
        case 7: s.nutrients = good.nutrients; break;
        case 8: s.ref = "0"; break;
        case 9: s.wca = "0"; break;
        }
    }
    // With every box mended, checkInput returns an empty optional.
    EXPECT_FALSE(logic->checkInput(s));
}

TEST_F(FoodEditFixture, RefuseRateOfHundredOrMoreIsRefused)
{
    for (const char* ref : {"100", "150"}) {
        FoodEditState s = complete();
        s.ref = ref;
        const auto p = logic->checkInput(s);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->control, FoodEditControl::Ref);
        EXPECT_EQ(p->message, QStringLiteral("廃棄率は100未満で入力してください。"));
        // save runs the same checks and writes nothing when one fails; the count of zmst rows
        // below confirms this.
        EXPECT_FALSE(logic->save(s, [this] { return serial(); }));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM zmst"), 1);
    FoodEditState s = complete();
    s.ref = "99";
    EXPECT_FALSE(logic->checkInput(s));
}

// Every bounded box at its bound saves a value the restore's check of zmst
// takes; just past it the box is refused with its range and nothing is stored.
TEST_F(FoodEditFixture, EveryBoxTakesWhatTheRestoreTakesAndNothingMore)
{
    struct Case {
        const char* column;
        const char* text;
        bool saved;
        const char* message; // when refused
    };
    const Case cases[] = {
        {"Ene", "1000", true, ""},
        {"Ene", "1001", false, "エネルギーは1000以下で入力してください。"},
        {"Ene", "1000.9", true, ""}, // no decimals: saved as 1000
        {"Ene", "-1", false, "エネルギーは0以上1000以下で入力してください。"},
        {"Pro", "100.0", true, ""},
        {"Pro", "0", true, ""},
        {"Pro", "100.01", false, "たんぱく質は100以下で入力してください。"},
        {"Ref", "99", true, ""},
        {"Ref", "-1", false, "廃棄率は0以上100未満で入力してください。"},
        {"Wca", "0", true, ""},
        {"Wca", "10", true, ""},
        {"Wca", "2000", true, ""},
        {"Wca", "5", false, "重量変化率は0、または10以上2000以下で入力してください。"},
        {"Wca", "9", false, "重量変化率は0、または10以上2000以下で入力してください。"},
        {"Wca", "2001", false, "重量変化率は0、または10以上2000以下で入力してください。"},
    };
    // The column bounds of zmst as dataFileFields gives them. Every value a save stores must fall
    // inside its column's bound.
    const QList<zz::foreign::ForeignField> restored = zz::foreign::dataFileFields(QStringLiteral("zmst"));
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE((column + " " + c.text).toStdString());
        // Removes the row an earlier case saved, so that serial() again yields 8.
        con->execute("DELETE FROM zmst WHERE PecNo <> 7");
        // A new logic object for each case, because after a save the logic keeps the food's PecNo
        // and a second save would edit that row instead of adding one.
        logic = std::make_unique<FoodEditLogic>(
            *con, std::vector<zz::FoodNutrientField>{{"Ene", "0", 0, "エネルギー", "kcal"}, {"Pro", "0.0", 1, "たんぱく質", "g"}},
            gun(), tou(), zin());
        FoodEditState s = complete();
        (column == "Ref" ? s.ref : column == "Wca" ? s.wca : s.nutrients[column == "Ene" ? 0 : 1]) = c.text;
        const auto p = logic->checkInput(s);
        EXPECT_EQ(logic->save(s, [this] { return serial(); }), c.saved);
        const auto row = con->query("SELECT " + column + " FROM zmst WHERE PecNo = 8");
        if (!c.saved) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->message, QString::fromUtf8(c.message));
            EXPECT_EQ(row.count(), 0);
            continue;
        }
        EXPECT_FALSE(p);
        ASSERT_EQ(row.count(), 1);
        const auto field = std::find_if(restored.cbegin(), restored.cend(),
                                        [&](const zz::foreign::ForeignField& f) { return f.name == column; });
        ASSERT_NE(field, restored.cend());
        // Checks the stored number, not the typed text. For "1000.9" the stored value is 1000.
        EXPECT_TRUE(field->bound.contains(row.toDouble(0, column))) << row.toDouble(0, column);
    }
}

TEST_F(FoodEditFixture, NewFoodTakesTheNextSerialAndWritesItsUnits)
{
    FoodEditState s = complete();
    // With no PecNo held yet, save takes the key from the callback. It then keeps PecNo and
    // ZaiCode and turns off editing of the code.
    ASSERT_TRUE(logic->save(s, [this] { return serial(); }));
    EXPECT_EQ(logic->PecNo, 8);
    EXPECT_EQ(logic->ZaiCode, "90001");
    EXPECT_FALSE(s.codeEnabled);
    const auto row = con->query("SELECT Code, Name, D_S, syou_cd, Ene, Pro, Ref, Wca FROM zmst WHERE PecNo = 8");
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.toInt(0, "D_S"), 2);
    EXPECT_EQ(row.toInt(0, "syou_cd"), 6);
    EXPECT_DOUBLE_EQ(row.toDouble(0, "Pro"), 0.5);
    // The two unit rows come from the units newState gives. A new food gets no w_chg_zai row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 8"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = 8"), 0);
    // Saving again edits the same row.
    s.name = "ジャム";
    // The callback's 99 goes unused because the logic already holds PecNo 8, so zmst still has two
    // rows.
    ASSERT_TRUE(logic->save(s, [] { return std::optional<qint32>(99); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM zmst"), 2);
}

TEST_F(FoodEditFixture, NameChangeWritesNoRateRowAndRateChangeWritesExactlyOne)
{
    // load formats the stored Ref of 75 as "75".
    auto s = logic->load(7);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ref, "75");
    s->name = "アーティチョーク 花らい";
    ASSERT_TRUE(logic->save(*s, {}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = 7 AND Ref = 10"), 1); // the earlier row, untouched

    s->ref = "50";
    ASSERT_TRUE(logic->save(*s, {}));
    // After the rate change, PecNo 7 has exactly one w_chg_zai row, now with Ref 50, so the
    // earlier row is replaced rather than joined by a new one.
    const auto rows = con->query("SELECT Z_Code, Ref, Wca FROM w_chg_zai WHERE PecNo = 7");
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.toText(0, "Z_Code"), "06001");
    EXPECT_DOUBLE_EQ(rows.toDouble(0, "Ref"), 50);
}

TEST_F(FoodEditFixture, UnitsHiddenByTheListAreKeptOnSave)
{
    auto s = logic->load(7);
    ASSERT_TRUE(s);
    // The unit whose jun repeats another's is held apart in hidden().
    ASSERT_EQ(s->units.items().size(), 3u); // 房 shares its order with 個
    ASSERT_EQ(s->units.hidden().size(), 1u);
    ASSERT_TRUE(logic->save(*s, {}));
    // Writing all four rows back, the held-apart unit with weight 300 included, keeps the food at
    // four unit rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7 AND tan = '房' AND jyuuryou = 300"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7"), 4);
}

TEST_F(FoodEditFixture, FailedSaveRollsBackEverything)
{
    auto s = logic->load(7);
    ASSERT_TRUE(s);
    s->ref = "20";
    // A unit with code 3 breaks tan_m_Key. Its fields are name, weight text, cd and jun.
    s->units.items().push_back({QStringLiteral("重複"), QStringLiteral("5.00"), 3, 9}); // code 3 twice
    EXPECT_FALSE(logic->save(*s, {}));
    EXPECT_TRUE(logged.contains("TZaiEdit.SaveTan-Write-Error"));
    // Ref in zmst, the w_chg_zai row and the unit count all keep their earlier values, so the zmst
    // and rate writes that came before the failing unit write are undone too.
    EXPECT_EQ(count("SELECT Ref FROM zmst WHERE PecNo = 7"), 75);
    EXPECT_EQ(count("SELECT Ref FROM w_chg_zai WHERE PecNo = 7"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7"), 4);
}

TEST_F(FoodEditFixture, ResetRefillsFromTheShippedRowButKeepsUnits)
{
    auto s = logic->load(7);
    ASSERT_TRUE(s);
    s->units.remove(2);
    // reset reads zmst2's row: name, Ref 70, Ene 40 and Pro formatted as "2.0". The units list,
    // with its removed item, is left as edited.
    ASSERT_TRUE(logic->reset(*s));
    EXPECT_EQ(s->name, "アーティチョーク 生");
    EXPECT_EQ(s->ref, "70");
    EXPECT_EQ(s->nutrients, QStringList({"40", "2.0"}));
    EXPECT_EQ(s->units.items().size(), 2u);
}

TEST(FoodUnitListTest, DeleteRenumbersAndKeepsBaseUnits)
{
    FoodUnitList l;
    // Puts in the two base units, which sit at indices 0 and 1 and cannot be removed.
    l.addBaseUnits();
    const zz::FoodUnit n = l.newUnit();
    // newUnit gives one more than the largest cd: 3 after codes 1 and 2, and 8 once code 7 is
    // present.
    EXPECT_EQ(n.cd, 3);
    EXPECT_EQ(n.jun, 4); // the count with the new item, + 1
    l.items().push_back({"個", "50.00", 3, 3});
    l.items().push_back({"枚", "20.00", 7, 4});
    EXPECT_EQ(l.newUnit().cd, 8);
    // remove returns false for the base units and for an index past the end.
    EXPECT_FALSE(l.remove(0));
    EXPECT_FALSE(l.remove(1));
    EXPECT_FALSE(l.remove(9));
    ASSERT_TRUE(l.remove(2));
    ASSERT_EQ(l.items().size(), 3u);
    // After the removal, jun is renumbered to each item's position: 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.items()[size_t(i)].jun, i);
    EXPECT_EQ(l.items()[2].tan, "枚");
}

TEST(FoodUnitListTest, MovesExchangeOrdersAndSort)
{
    FoodUnitList l;
    l.addBaseUnits();
    l.items().push_back({"個", "50.00", 3, 3});
    // A move past either end returns -1.
    EXPECT_EQ(l.moveUp(0), -1);
    EXPECT_EQ(l.moveDown(2), -1);
    // moveUp returns the item's new index. The two items exchange places and jun values, so 個
    // takes jun 2 and the item it passed takes 3.
    EXPECT_EQ(l.moveUp(2), 1);
    EXPECT_EQ(l.items()[1].tan, "個");
    EXPECT_EQ(l.items()[1].jun, 2);
    EXPECT_EQ(l.items()[2].jun, 3);
}

TEST_F(FoodEditFixture, UnitDialogChecksAndItsTwoCallers)
{
    using zz::TanEditLogic;
    // The name is checked before the weight.
    auto p = TanEditLogic::check("", "10");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->control, zz::TanEditControl::Name);
    EXPECT_EQ(p->message, QStringLiteral("単位名称が入力されていません。"));
    // Zero, non-numeric and empty weights all get the "not entered" message.
    for (const char* w : {"0.00", "abc", ""}) {
        p = TanEditLogic::check("皿", w);
        ASSERT_TRUE(p) << w;
        EXPECT_EQ(p->message, QStringLiteral("単位重量が入力されていません。"));
    }
    EXPECT_FALSE(TanEditLogic::check("皿", "12.50"));
    // The upper bound of 10000000 is inclusive, while 10000000.01 is refused with the range
    // message.
    EXPECT_FALSE(TanEditLogic::check("皿", "10000000"));
    p = TanEditLogic::check("皿", "10000000.01");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->message, QStringLiteral("単位重量は0より大きく10000000以下で入力してください。"));

    // From the food master editor: the record is filled, nothing written.
    TanEditLogic fromEditor(*con, false);
    zz::TTaniRec r{"06001", 7, 5, "", 0, 6};
    ASSERT_TRUE(fromEditor.accept(r, "皿", "12.50"));
    EXPECT_EQ(r.cd, 5);
    EXPECT_DOUBLE_EQ(r.jyuuryou, 12.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE tan = '皿'"), 0);

    // From the dish editor: code and order follow the food's rows, and the unit is appended.
    TanEditLogic fromDish(*con, true);
    zz::TTaniRec d{"06001", 7, 0, "", 0, 0};
    ASSERT_TRUE(fromDish.accept(d, "皿", "80"));
    EXPECT_EQ(d.cd, 5);
    EXPECT_EQ(d.jun, 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7 AND tan_cd = 5 AND jyuuryou = 80"), 1);

    // A food with no unit rows keeps g and kg beside the new one.
    zz::TTaniRec e{"90001", 8, 0, "", 0, 0};
    ASSERT_TRUE(fromDish.accept(e, "袋", "30"));
    EXPECT_EQ(e.cd, 3);
    EXPECT_EQ(e.jun, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 8"), 3);
}

} // namespace

namespace {

TEST_F(FoodEditFixture, UntouchedBoxesKeepStoredValuesFinerThanTheirFormat)
{
    // Pro 2.345 and Wca 99.7 are finer than the boxes show, so load displays "2.3" and "100".
    con->execute("INSERT INTO zmst VALUES ('12005', 9, '鶏卵 全卵 ゆで', 1, 6, 6, 6, 151, 2.345, 11, 99.7)");
    auto s = logic->load(9);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->wca, "100");
    EXPECT_EQ(s->nutrients[1], "2.3");

    // A name change rounds nothing and changes no rate.
    s->name = "ゆで卵";
    ASSERT_TRUE(logic->save(*s, {}));
    const auto row = [this] { return con->query("SELECT Pro, Ref, Wca FROM zmst WHERE PecNo = 9"); };
    // Only the edited name is written: the stored 2.345 and 99.7 are not replaced by their
    // displayed texts.
    EXPECT_DOUBLE_EQ(row().toDouble(0, "Pro"), 2.345);
    EXPECT_DOUBLE_EQ(row().toDouble(0, "Wca"), 99.7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = 9"), 0);

    // A refuse-rate change records both rates as they are.
    s->ref = "12";
    ASSERT_TRUE(logic->save(*s, {}));
    const auto chg = con->query("SELECT Ref, Wca FROM w_chg_zai WHERE PecNo = 9");
    ASSERT_EQ(chg.count(), 1);
    EXPECT_DOUBLE_EQ(chg.toDouble(0, "Ref"), 12);
    // The rate row takes the stored Wca of 99.7, not the box's "100".
    EXPECT_DOUBLE_EQ(chg.toDouble(0, "Wca"), 99.7);

    // What the user types is what is saved, the old text included.
    s->wca = "98";
    ASSERT_TRUE(logic->save(*s, {}));
    s->wca = "100";
    // "100" is the text load displayed, yet after the edit to "98" it is saved as 100 rather than
    // left as 99.7.
    ASSERT_TRUE(logic->save(*s, {}));
    EXPECT_DOUBLE_EQ(row().toDouble(0, "Wca"), 100);
}

} // namespace
