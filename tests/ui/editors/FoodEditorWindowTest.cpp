// The food master editor window on a copy of the shipped databases: open a
// food, change it, save and reopen; a new food's serial number; the checks'
// messages and the control they focus; the unit list with its dialog; the
// browser opening the editor and refreshing after a save.

#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
#include "common/ShippedCopy.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "editing/FoodMasterBrowser.h"
#include "ui/editors/TFrmZaiEdit.h"
#include "ui/editors/TTanEdit.h"
#include "ui/editors/TZaiSctFrm.h"
#include "tests/common/TestSupport.h"
#include "WindowContextFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <memory>

using namespace zz;
using namespace zz::db;

namespace {

// Answers every message box: confirmations with the next queued answer
// (Yes when none is queued), the rest with OK; remembers the texts.
struct Messages {
    // Every text shown while this object lives, in the order shown; tests clear it between steps
    // so each comparison sees only the messages of one action.
    QStringList texts;
    // Consumed front first, by confirmations only; for example {Cancel, No} answers the first
    // question Cancel, the second No, and any later one Yes.
    std::deque<int> answers;
    // The hook that was installed before, put back by the destructor so later message boxes go to
    // it again.
    MsgDialogHook old;
    Messages()
    {
        // The lambda captures this, so the hook is valid only while this object lives; that is why
        // the destructor must reinstall the previous hook before the object goes away.
        old = setMsgDialogHook([this](const MsgRequest& r) {
            texts << r.text;
            // Warnings, errors and information boxes take OK and leave the answer queue untouched.
            if (r.kind != MsgKind::Confirmation)
                return int(mrOk);
            if (answers.empty())
                return int(mrYes);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    // Restores the previous hook, so a Messages made inside a block answers only the message boxes
    // shown within that block.
    ~Messages() { setMsgDialogHook(old); }
};

// The editor with its unit dialog answered by the test.
class TestEditor : public TFrmZaiEdit {
public:
    using TFrmZaiEdit::TFrmZaiEdit;
    // Fills the dialog and presses OK; or cancels when the name is null.
    std::function<int(TTanEdit&)> answer;
    // Counts every call of the unit dialog, cancelled ones included.
    int dialogs = 0;

protected:
    // Stands in for running the modal dialog, so no window blocks the test; with no answer set it
    // returns Rejected, which the unit tests use to cancel an add or an edit.
    int ExecUnitDialog(TTanEdit& dialog) override
    {
        ++dialogs;
        return answer ? answer(dialog) : int(QDialog::Rejected);
    }
};

// Builds an answer that fills the name and weight boxes and presses the dialog's OK handler; it
// returns the dialog's own result, so if the handler refuses the input, the editor sees that
// refusal.
std::function<int(TTanEdit&)> typeUnit(const QString& name, const QString& weight)
{
    return [name, weight](TTanEdit& d) {
        d.TanName()->setText(name);
        d.Jyuuryou()->setText(weight);
        d.Button1Click();
        return d.result();
    };
}

class FoodEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy lives in the temporary directory, so every test writes only to its own
        // databases.
        ASSERT_TRUE(dir.isValid());
        QString why;
        con = zztest::openShippedCopy(dir.path(), &why);
        // Skips rather than fails when the shipped databases cannot be copied or opened, and
        // reports the reason given.
        if (!con)
            GTEST_SKIP() << why.toStdString();
        // Kept for the whole test, because fieldsOf and the browser's columnsOf both read it.
        props = std::make_unique<TNutritionPropertys>(*con);
        // The lists are locals that end with SetUp; their records are copied by value into gun,
        // tou and zin, which every editor is given.
        TGunList gunList(*con);
        TTouList touList(*con);
        TZinList zinList(*con);
        for (int i = 0; i < gunList.Count(); ++i)
            gun.push_back(*gunList.Get(i));
        for (int i = 0; i < touList.Count(); ++i)
            tou.push_back(*touList.Get(i));
        for (int i = 0; i < zinList.Count(); ++i)
            zin.push_back(*zinList.Get(i));
        ASSERT_GT(props->Count(), 0);
        ASSERT_FALSE(gun.empty());
        ASSERT_FALSE(tou.empty());
        ASSERT_FALSE(zin.empty());
        // Nutrient box i shows fields[i]; the editor adds two boxes after them, so NutEdit(n) is
        // the rate box the tests write Ref through, and NutEdit(n + 1) is the one after it.
        fields = FoodEditLogic::fieldsOf(*props);
        // The serial number of food 01001, the food most tests open; it must exist in the shipped
        // copy.
        pec01001 = qint32(scalar("SELECT PecNo FROM zmst WHERE Code = '01001'"));
        ASSERT_GT(pec01001, 0);
    }

    QString path(const QString& f) const { return dir.filePath(f); }
    // Reads the first column of the first row as a 64-bit integer, for counts and serial numbers.
    qint64 scalar(const QString& sql, const Params& p = {}) { return con->scalar(sql, p).toLongLong(); }

    // An editor shown on a food (serial number as text; empty: a new food).
    std::unique_ptr<TestEditor> open(const QString& pecNo, TZaiSctFrm* owner = nullptr)
    {
        // Owner is the browser when one opens the editor; tests that open the editor themselves
        // pass null.
        auto w = std::make_unique<TestEditor>(owner, pecNo, *con, fields, gun, tou, zin, zz::test::windowContext());
        // The unique_ptr owns the window, so closing it must not delete it too.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // Lets the events of showing run before the test looks at the window.
        QApplication::processEvents();
        return w;
    }

    // Types into a box and leaves it, as the user does.
    static void typeAndLeave(QLineEdit* box, const QString& text)
    {
        // selectAll makes the typed text replace what the box held, as the user would do by
        // selecting all before typing.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        // The focus-out event is sent directly, so the box's leave rule runs even when the window
        // is not active and the focus would not really move.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }

    // Matches the field name ignoring case and returns the index into fields, which is also the
    // nutrient box's index; -1 when no field has that name, which callers guard with ASSERT_GE.
    int indexOf(const char* field) const
    {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // Declared before con, so it is destroyed after it: the connection closes before the temporary
    // directory and its files are removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TNutritionPropertys> props;
    std::vector<GunRecord> gun;
    std::vector<TouRecord> tou;
    std::vector<ZinRecord> zin;
    std::vector<FoodNutrientField> fields;
    qint32 pec01001 = 0;
};

} // namespace

TEST_F(FoodEditorWindow, ExistingFoodChangedSavedAndReopened)
{
    const int ene = indexOf("Ene");
    ASSERT_GE(ene, 0);
    const int n = int(fields.size());
    const QString name = con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec01001}).toString();
    {
        auto w = open(QString::number(pec01001));
        // Two boxes follow the nutrient fields.
        ASSERT_EQ(w->NutEditCount(), n + 2);
        EXPECT_EQ(w->EditZai()->text(), "01001");
        // An existing food's number box is shown but cannot be changed.
        EXPECT_FALSE(w->EditZai()->isEnabled());
        EXPECT_EQ(w->EditName()->text(), name);
        EXPECT_GE(w->CmbGun()->currentIndex(), 0);
        EXPECT_FALSE(w->Edited());
        EXPECT_EQ(w->units().items().front().tan, "g");

        // Created after open, so only the save's messages are recorded.
        Messages m;
        typeAndLeave(w->NutEdit(ene), "123");
        EXPECT_TRUE(w->Edited());
        w->EditName()->setText(name + QStringLiteral("（自家製）"));
        // BtnSaveClick saves through the button and shows exactly one message; Save below is the
        // call that returns whether it worked.
        w->BtnSaveClick();
        EXPECT_EQ(m.texts, QStringList{messageText(3)});
        EXPECT_FALSE(w->Edited());
        // A name and nutrient change is no rate change.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = ?", {pec01001}), 0);
    }
    auto again = open(QString::number(pec01001));
    EXPECT_EQ(again->NutEdit(ene)->text(), "123");
    EXPECT_EQ(again->EditName()->text(), name + QStringLiteral("（自家製）"));
    EXPECT_FALSE(again->Edited());

    // A rate change writes exactly one row, whatever was pending for the food.
    con->execute("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) VALUES ('01001', ?, 1, 0)", {pec01001});
    Messages m;
    // NutEdit(n) is the rate box: 35 ends up in zmst.Ref and in the one w_chg_zai row.
    typeAndLeave(again->NutEdit(n), "35");
    ASSERT_TRUE(again->Save());
    const RowSet rows = con->query("SELECT Z_Code, Ref, Wca FROM w_chg_zai WHERE PecNo = ?", {pec01001});
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.toText(0, "Z_Code"), "01001");
    EXPECT_DOUBLE_EQ(rows.toDouble(0, "Ref"), 35);
    EXPECT_DOUBLE_EQ(con->scalar("SELECT Ref FROM zmst WHERE PecNo = ?", {pec01001}).toDouble(), 35);
}

// The name box takes as long a name as a restore keeps and no longer: typed
// on past it, the name stops there and is saved so.
TEST_F(FoodEditorWindow, TheNameBoxTakesAsLongANameAsARestoreKeeps)
{
    auto w = open(QString::number(pec01001));
    w->EditName()->setFocus();
    w->EditName()->selectAll();
    // Three characters more than the limit are typed; only the first kFoodNameChars stay, so the
    // last three keystrokes are dropped.
    QTest::keyClicks(w->EditName(), QString(zz::foreign::kFoodNameChars + 3, QLatin1Char('a')));
    EXPECT_EQ(w->EditName()->text(), QString(zz::foreign::kFoodNameChars, QLatin1Char('a')));
    Messages m;
    w->BtnSaveClick();
    EXPECT_EQ(m.texts, QStringList{messageText(3)});
    EXPECT_EQ(con->scalar("SELECT length(Name) FROM zmst WHERE PecNo = ?", {pec01001}).toInt(),
              zz::foreign::kFoodNameChars);
}

TEST_F(FoodEditorWindow, LeavingABoxNormalisesItsText)
{
    // An empty serial opens a new food, so the number box is enabled and can be typed into.
    auto w = open(QString());
    const int n = int(fields.size());
    const int pro = indexOf("Pro"), ene = indexOf("Ene");
    ASSERT_GE(pro, 0);
    ASSERT_GE(ene, 0);
    struct Case { QLineEdit* box; const char* pasted; QString shown; };
    // Codes are padded with zeros to five characters ("12" gives "00012"); nutrients round to
    // their field's format, e.g. "2.25" at one decimal gives "2.3" and "99.5" at none gives "100".
    const Case cases[] = {
        {w->EditZai(), "12", "00012"},
        {w->EditZai(), "ab", "00000"},     // letters can only be pasted
        {w->EditZai(), "", ""},
        {w->NutEdit(pro), "", fields[size_t(pro)].format}, // the format text itself
        {w->NutEdit(pro), "x", fields[size_t(pro)].format},
        {w->NutEdit(pro), "2.25", "2.3"},
        {w->NutEdit(ene), "99.5", "100"},
        {w->NutEdit(n), "12.5", "13"},
        {w->NutEdit(n + 1), "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        c.box->setFocus();
        // setText stands for pasting: it skips anything that filters typed keys, which is how
        // letters reach the number box.
        c.box->setText(QString::fromUtf8(c.pasted));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(c.box, &out);
        EXPECT_EQ(c.box->text(), c.shown);
    }
    // A cleared nutrient box saves as 0.
    w->EditZai()->setText("99004");
    w->EditName()->setText(QStringLiteral("空の材料"));
    for (QComboBox* c : {w->CmbGun(), w->CmbTou(), w->CmbZin(), w->CmbKubun()})
        c->setCurrentIndex(0);
    w->NutEdit(pro)->clear();
    typeAndLeave(w->NutEdit(pro), "");
    // A fixed serial makes the saved row easy to find.
    w->setSerialSource([] { return std::optional<qint32>(900004); });
    Messages m;
    ASSERT_TRUE(w->Save());
    EXPECT_DOUBLE_EQ(con->scalar("SELECT Pro FROM zmst WHERE PecNo = 900004").toDouble(), 0);
}

TEST_F(FoodEditorWindow, TwoEditorsSaveEachTheirOwnFood)
{
    // A second shipped food, so the two editors write different rows.
    const qint32 other = qint32(scalar("SELECT PecNo FROM zmst WHERE Code = '01002'"));
    auto a = open(QString::number(pec01001));
    auto b = open(QString::number(other));
    a->EditName()->setText(QStringLiteral("甲"));
    b->EditName()->setText(QStringLiteral("乙"));
    // Only editor a changes its rate, so only food 01001 must get a w_chg_zai row.
    typeAndLeave(a->NutEdit(int(fields.size())), "5");
    Messages m;
    // b is saved first, so each save must write its own window's values and not the last window
    // opened.
    ASSERT_TRUE(b->Save());
    ASSERT_TRUE(a->Save());
    EXPECT_EQ(con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec01001}).toString(), QStringLiteral("甲"));
    EXPECT_EQ(con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {other}).toString(), QStringLiteral("乙"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = ?", {pec01001}), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = ?", {other}), 0);
}

TEST_F(FoodEditorWindow, NewFoodGetsTheNextSerialAndKeepsItsNumberBoxClosed)
{
    const qint64 maxPec = scalar("SELECT MAX(PecNo) FROM zmst");
    auto w = open(QString());
    // The serial is worked out when Save runs, as one more than the largest in zmst at that
    // moment.
    w->setSerialSource([this] { return std::optional<qint32>(qint32(scalar("SELECT MAX(PecNo) FROM zmst") + 1)); });
    EXPECT_TRUE(w->EditZai()->isEnabled());
    EXPECT_TRUE(w->EditZai()->text().isEmpty());
    // A new food starts with g and kg only; both rows reach tan_m on save.
    ASSERT_EQ(w->units().items().size(), 2u); // g and kg

    typeAndLeave(w->EditZai(), "98");
    EXPECT_EQ(w->EditZai()->text(), "00098");
    w->EditName()->setText(QStringLiteral("自家製ジャム"));
    w->CmbGun()->setCurrentIndex(0);
    w->CmbTou()->setCurrentIndex(0);
    w->CmbZin()->setCurrentIndex(0);
    // Index 1 is saved as D_S 2.
    w->CmbKubun()->setCurrentIndex(1);
    const int pro = indexOf("Pro");
    ASSERT_GE(pro, 0);
    // "0.55" rounds to "0.6" on leaving, and 0.6 is what is stored.
    typeAndLeave(w->NutEdit(pro), "0.55");
    EXPECT_EQ(w->NutEdit(pro)->text(), QStringLiteral("0.6"));

    Messages m;
    ASSERT_TRUE(w->Save());
    // A new food's first save shows no message.
    EXPECT_TRUE(m.texts.isEmpty());
    EXPECT_EQ(w->PecNo(), maxPec + 1);
    EXPECT_EQ(w->ZaiCode(), "00098");
    // After its first save the new food's number is fixed, as for any existing food.
    EXPECT_FALSE(w->EditZai()->isEnabled());
    const RowSet row = con->query("SELECT Code, Name, D_S, Pro, Ref FROM zmst WHERE PecNo = ?", {w->PecNo()});
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.toText(0, "Code"), "00098");
    EXPECT_EQ(row.toInt(0, "D_S"), 2);
    EXPECT_DOUBLE_EQ(row.toDouble(0, "Pro"), 0.6);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tan_m WHERE PecNo = ?", {w->PecNo()}), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM w_chg_zai WHERE PecNo = ?", {w->PecNo()}), 0);

    // Saved again, the same food is edited: no second serial number.
    w->EditName()->setText(QStringLiteral("自家製ジャム（低糖）"));
    // PecNo is now set, so this save updates the same row instead of taking a second serial.
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '00098'"), 1);
}

TEST_F(FoodEditorWindow, ChecksShowTheFirstProblemAndFocusItsControl)
{
    const int n = int(fields.size());
    const int last = n - 1;
    auto w = open(QString());
    // The window must be active for setFocus to move the focus, which each step checks through
    // focusWidget.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Messages m;
    // Each step mends the previous problem and then expects the next one: its message and the
    // control given the focus.
    struct Step {
        std::function<void()> mend; // makes the previous problem go away
        QWidget* control;
        QString message;
    };
    const QString notEntered = messageText(20), notSelected = messageText(19);
    // Every box of a new food is empty or unselected; the last nutrient box
    // (second page) and the rates are cleared too.
    w->NutEdit(last)->clear();
    w->NutEdit(n)->clear();
    // The order of the steps is the order of the checks: the number, then whether it is taken
    // (01001 exists), then the name, the four selections, the nutrients, the rate, and finally the
    // rate's upper bound.
    const std::vector<Step> steps{
        {[] {}, w->EditZai(), notEntered},
        {[&] { w->EditZai()->setText("01001"); }, w->EditZai(), messageText(23)},
        {[&] { w->EditZai()->setText("99001"); }, w->EditName(), notEntered},
        {[&] { w->EditName()->setText(QStringLiteral("試作品")); }, w->CmbGun(), notSelected},
        {[&] { w->CmbGun()->setCurrentIndex(0); }, w->CmbTou(), notSelected},
        {[&] { w->CmbTou()->setCurrentIndex(0); }, w->CmbZin(), notSelected},
        {[&] { w->CmbZin()->setCurrentIndex(0); }, w->CmbKubun(), notSelected},
        {[&] { w->CmbKubun()->setCurrentIndex(0); }, w->NutEdit(last), notEntered},
        {[&] { w->NutEdit(last)->setText("0"); }, w->NutEdit(n), notEntered},
        {[&] { w->NutEdit(n)->setText("100"); }, w->NutEdit(n), QStringLiteral("廃棄率は100未満で入力してください。")},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].mend();
        m.texts.clear();
        // Every check failure must leave Save false and the database untouched.
        EXPECT_FALSE(w->Save());
        EXPECT_EQ(m.texts, QStringList{steps[i].message});
        EXPECT_EQ(QApplication::focusWidget(), steps[i].control);
        EXPECT_TRUE(steps[i].control->isVisible()); // its page was brought forward
    }
    // None of the failed saves wrote the food.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '99001'"), 0);
    // 99 is under the bound, so this save passes.
    w->NutEdit(n)->setText("99");
    w->setSerialSource([] { return std::optional<qint32>(900001); });
    m.texts.clear();
    EXPECT_TRUE(w->Save());
    EXPECT_TRUE(m.texts.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '99001' AND PecNo = 900001"), 1);
}

TEST_F(FoodEditorWindow, FailedFirstSaveKeepsTheEditsAndOverwritesNoFood)
{
    const QString name01001 = con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec01001}).toString();
    auto w = open(QString());
    w->EditZai()->setText("99002");
    w->EditName()->setText(QStringLiteral("試作品"));
    for (QComboBox* c : {w->CmbGun(), w->CmbTou(), w->CmbZin(), w->CmbKubun()})
        c->setCurrentIndex(0);
    // The serial number handed out belongs to another food: the save fails,
    // that food stays as it was and the editor keeps its edits.
    w->setSerialSource([this] { return std::optional<qint32>(pec01001); });
    Messages m;
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(m.texts, QStringList{QStringLiteral("保存中にエラーが発生しました。")});
    // The food that owns that serial is left as it was.
    EXPECT_EQ(con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec01001}).toString(), name01001);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '99002'"), 0);
    // The number box stays open, so the user can still change the code after the failed save.
    EXPECT_TRUE(w->EditZai()->isEnabled());
    EXPECT_EQ(w->EditName()->text(), QStringLiteral("試作品"));

    // A failed save that kept its serial number still refuses a taken food number.
    w->setSerialSource([] { return std::optional<qint32>(900003); });
    // A temporary trigger makes the unit insert fail, so the food row is written and the save then
    // fails in the same save.
    con->execute("CREATE TEMP TRIGGER failOnce BEFORE INSERT ON tan_m BEGIN SELECT RAISE(ABORT, 'full'); END");
    m.texts.clear();
    EXPECT_FALSE(w->Save());
    // The serial handed out is kept on the editor after this failure.
    EXPECT_EQ(w->PecNo(), 900003);
    con->execute("DROP TRIGGER temp.failOnce");
    w->EditZai()->setText("01002");
    m.texts.clear();
    // Even with its serial kept, the editor still checks the code and refuses one that belongs to
    // another food.
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(m.texts, QStringList{messageText(23)});
    w->EditZai()->setText("99002");
    EXPECT_TRUE(w->Save());
    // The last save uses the kept serial 900003 and does not ask for a new one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '99002' AND PecNo = 900003"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zmst WHERE Code = '01002'"), 1);
}

TEST_F(FoodEditorWindow, UnitsAddEditDeleteMoveAndSaveInListOrder)
{
    // A unit sharing its order with another is not listed, yet kept.
    con->execute("DELETE FROM tan_m WHERE PecNo = ?", {pec01001});
    // 袋 and 箱 both have order 3; only three units are listed, and 箱 is the one left out.
    con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES "
                 "('01001', ?1, 1, 'g', 1, 1), ('01001', ?1, 2, 'kg', 2, 1000), ('01001', ?1, 3, '袋', 3, 200), "
                 "('01001', ?1, 4, '箱', 3, 500)",
                 {pec01001});
    auto w = open(QString::number(pec01001));
    ASSERT_EQ(w->TanList()->topLevelItemCount(), 3);
    // With nothing selected the button adds; a selection turns it into edit and enables delete.
    EXPECT_EQ(w->BtnEdit()->text(), QStringLiteral("追 加"));
    EXPECT_FALSE(w->BtmDelete()->isEnabled());

    // Add: code 5 (one more than the largest, the hidden unit included).
    w->answer = typeUnit(QStringLiteral("カップ"), "120");
    // The new unit gets code 5: one more than the largest code, 4 of the hidden 箱, not the largest
    // code listed.
    w->btnEditClick();
    EXPECT_EQ(w->dialogs, 1);
    ASSERT_EQ(w->units().items().size(), 4u);
    EXPECT_EQ(w->units().items()[3].tan, QStringLiteral("カップ"));
    // Weights show with two decimals: "120" becomes "120.00".
    EXPECT_EQ(w->units().items()[3].weight, "120.00");
    EXPECT_EQ(w->units().items()[3].cd, 5);
    EXPECT_EQ(w->TanList()->topLevelItem(3)->text(1), "120.00");
    EXPECT_TRUE(w->Edited());

    // Cancelling an added unit removes it; cancelling an edit keeps the unit.
    w->answer = nullptr;
    w->TanList()->clearSelection();
    // A cancelled add leaves four units, the count from before it.
    w->btnEditClick();
    EXPECT_EQ(w->units().items().size(), 4u);
    w->TanList()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(w->BtnEdit()->text(), QStringLiteral("編 集"));
    EXPECT_TRUE(w->BtmDelete()->isEnabled());
    // A cancelled edit leaves the selected unit as it was.
    w->btnEditClick();
    EXPECT_EQ(w->units().items()[1].tan, "kg");

    // g and kg cannot be deleted; a deleted unit renumbers the orders.
    w->TanList()->clearSelection();
    w->TanList()->topLevelItem(0)->setSelected(true);
    // Deleting g is refused: the list still holds four units.
    w->btmDeleteClick();
    EXPECT_EQ(w->units().items().size(), 4u);
    w->TanList()->clearSelection();
    w->TanList()->topLevelItem(2)->setSelected(true);
    // Removes 袋, leaving g, kg, カップ with orders 0, 1 and 2.
    w->btmDeleteClick();
    ASSERT_EQ(w->units().items().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->units().items()[size_t(i)].jun, i);

    // Up: the cup before kg.
    w->TanList()->clearSelection();
    w->TanList()->topLevelItem(2)->setSelected(true);
    // Moves カップ from index 2 to 1 and keeps it selected, so the next move goes on from there.
    w->ListUpExecute();
    EXPECT_EQ(w->TanList()->topLevelItem(1)->text(0), QStringLiteral("カップ"));
    EXPECT_EQ(w->TanList()->selectedItems().front()->text(0), QStringLiteral("カップ"));
    w->ListUpExecute();
    // The unit is at index 0, so this call changes nothing.
    w->ListUpExecute(); // already first: nothing
    EXPECT_EQ(w->TanList()->topLevelItem(0)->text(0), QStringLiteral("カップ"));

    Messages m;
    ASSERT_TRUE(w->Save());
    const RowSet rows = con->query("SELECT tan, tan_cd, jun FROM tan_m WHERE PecNo = ? ORDER BY jun, tan_cd", {pec01001});
    QStringList got;
    for (int i = 0; i < rows.count(); ++i)
        got << QStringLiteral("%1:%2:%3").arg(rows.toText(i, "tan")).arg(rows.toInt(i, "tan_cd")).arg(rows.toInt(i, "jun"));
    // The hidden 箱 keeps its row as it was.
    EXPECT_EQ(got, (QStringList{QStringLiteral("カップ:5:0"), "g:1:1", "kg:2:2", QStringLiteral("箱:4:3")}));
}

TEST_F(FoodEditorWindow, ClosingWithChangesAsksAndCancelStays)
{
    auto w = open(QString::number(pec01001));
    w->EditName()->setText(QStringLiteral("変更"));
    Messages m;
    // Cancel answers the first close and No the second.
    m.answers = {int(mrCancel), int(mrNo)};
    // Cancel keeps the window open and unsaved.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(m.texts, QStringList{messageText(8)});
    EXPECT_TRUE(w->isVisible());
    // No closes without saving, so the name in zmst is not the typed one.
    EXPECT_TRUE(w->close());
    EXPECT_NE(con->scalar("SELECT Name FROM zmst WHERE PecNo = ?", {pec01001}).toString(), QStringLiteral("変更"));
}

// A value typed and not left, then the window closed and the question
// answered はい: the box's leave rule runs before the save, as when the save
// button takes the focus.
TEST_F(FoodEditorWindow, ClosingWithAValueStillBeingTypedSavesItAsLeavingDoes)
{
    auto w = open(QString::number(pec01001));
    const int pro = indexOf("Pro");
    ASSERT_GE(pro, 0);
    // The window has to be active so the box keeps the focus while the text is typed.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* box = w->NutEdit(pro);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "2.25");
    ASSERT_EQ(QApplication::focusWidget(), box);
    Messages m;
    // Yes to the question asked on close saves; "2.25" is rounded to 2.3 first, so the stored
    // value is 2.3.
    m.answers = {int(mrYes)};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(m.texts, QStringList{messageText(8)});
    EXPECT_DOUBLE_EQ(con->scalar("SELECT Pro FROM zmst WHERE PecNo = ?", {pec01001}).toDouble(), 2.3);
}

TEST_F(FoodEditorWindow, ResetRefillsFromTheShippedFoodButKeepsUnits)
{
    // Name and Ref are changed in zmst only, so a refill from Zmst2 can be told apart from the
    // food's own values.
    con->execute("UPDATE zmst SET Name = 'X', Ref = 40 WHERE PecNo = ?", {pec01001});
    auto w = open(QString::number(pec01001));
    const int n = int(fields.size());
    // The rate box shows Ref with no decimals.
    EXPECT_EQ(w->NutEdit(n)->text(), "40");
    w->answer = typeUnit(QStringLiteral("杯"), "15");
    // A unit added before the reset, to see that the reset leaves units alone.
    w->btnEditClick();
    Messages m;
    w->ResetClick();
    EXPECT_EQ(m.texts, QStringList{messageText(24)});
    EXPECT_EQ(w->EditName()->text(), con->scalar("SELECT Name FROM Zmst2 WHERE PecNo = ?", {pec01001}).toString());
    // The refilled rate matches Zmst2's Ref shown with no decimals.
    EXPECT_EQ(w->NutEdit(n)->text(),
              QString::number(con->scalar("SELECT Ref FROM Zmst2 WHERE PecNo = ?", {pec01001}).toDouble(), 'f', 0));
    EXPECT_EQ(w->units().items().back().tan, QStringLiteral("杯"));
}

TEST_F(FoodEditorWindow, BrowserOpensTheEditorAndRefreshesAfterASave)
{
    // The browser opens its editor on the program's lists.
    TGunList gunList(*con);
    // The browser reads these globals, so the lists must outlive it and the previous globals come
    // back when the test ends.
    TTouList touList(*con);
    TZinList zinList(*con);
    struct Globals {
        TNutritionPropertys* p = NutritionPropertys;
        TGunList* g = GunList;
        TTouList* t = TouList;
        TZinList* z = ZinList;
        // Runs when the test returns, even early through a failed ASSERT, so later tests see the
        // globals as they were.
        ~Globals() { NutritionPropertys = p; GunList = g; TouList = t; ZinList = z; }
    } restore;
    NutritionPropertys = props.get();
    GunList = &gunList;
    TouList = &touList;
    ZinList = &zinList;
    // Created with new and owned by no smart pointer; its own close is what deletes it.
    auto* browser = new TZaiSctFrm(con.get(), FoodMasterBrowser::columnsOf(*props), gun, tou, zin,
                                   zz::test::windowContext());
    browser->show();
    QTreeWidget* list = browser->ZaiList();
    const int before = list->topLevelItemCount();
    ASSERT_GT(before, 0);
    browser->BitBtn2Click(); // 材料作成
    TFrmZaiEdit* editor = nullptr;
    // The editor opened by the browser is found as a visible top-level TFrmZaiEdit; if several
    // match, the last one found is used.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TFrmZaiEdit*>(top); e && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    // An editor opened on a new food has no serial yet.
    EXPECT_EQ(editor->PecNo(), 0);
    editor->setSerialSource([] { return std::optional<qint32>(900002); });
    editor->EditZai()->setText("99003");
    editor->EditName()->setText(QStringLiteral("新しい材料"));
    for (QComboBox* c : {editor->CmbGun(), editor->CmbTou(), editor->CmbZin(), editor->CmbKubun()})
        c->setCurrentIndex(0);
    Messages m;
    ASSERT_TRUE(editor->Save());
    // The save makes the browser's list show one more row.
    EXPECT_EQ(list->topLevelItemCount(), before + 1);
    // Closing the browser closes its editor first.
    QPointer<TFrmZaiEdit> guard(editor);
    editor->EditName()->setText(QStringLiteral("新しい材料２"));
    // The editor has unsaved changes; Cancel to its question makes the browser's close fail as
    // well.
    m.answers = {int(mrCancel)};
    EXPECT_FALSE(browser->close());
    EXPECT_TRUE(guard);
    // No lets the editor close without saving, and then the browser closes.
    m.answers = {int(mrNo)};
    EXPECT_TRUE(browser->close());
    // Runs the pending deleteLater calls, so the guard shows the editor deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

// Every label of the window shows its whole text, the long nutrient names
// among them; no two trios of a page overlap and all stay inside their page.
TEST_F(FoodEditorWindow, LabelsShowTheirWholeText)
{
    auto w = open(QString::number(pec01001));
    QApplication::processEvents();
    QStringList texts;
    // Labels with no text are skipped; every other label must be at least as wide and as high as
    // its size hint.
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text().isEmpty())
            continue;
        texts << l->text();
        const QSize need = l->sizeHint();
        EXPECT_LE(need.width(), l->width()) << l->text().toStdString();
        EXPECT_LE(need.height(), l->height()) << l->text().toStdString();
    }
    for (const char* name : {"ｱﾐﾉ酸組成による", "一価不飽和脂肪酸", "多価不飽和脂肪酸", "重量変化率"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name;
    // Both pages are checked: each direct child must lie inside its page and must not intersect
    // any child seen before it.
    for (int page = 0; page < 2; ++page) {
        QWidget* sheet = w->Pages()->widget(page);
        std::vector<QRect> parts;
        for (QWidget* c : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(sheet->rect().contains(c->geometry())) << page;
            for (const QRect& other : parts)
                EXPECT_FALSE(other.intersects(c->geometry())) << page;
            parts.push_back(c->geometry());
        }
    }
}

// Writes <build>/food-editor.png and <build>/food-editor-page2.png:
//   ./tests/test_ui --gtest_filter='FoodEditorWindow.EditorScreenshot'
TEST_F(FoodEditorWindow, EditorScreenshot)
{
    auto w = open(QString::number(pec01001));
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    // The window's size is fixed, so every shot has the same dimensions.
    ASSERT_EQ(shot.size(), QSize(836, 596));
    EXPECT_TRUE(shot.save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/food-editor.png")));
    w->Pages()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().toImage().save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/food-editor-page2.png")));
    // Page 2 is the unit page, saved as a third picture.
    w->Pages()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().toImage().save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/food-editor-units.png")));
}
