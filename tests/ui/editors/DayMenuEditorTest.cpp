// The day-menu editors: registration instead of a named save, the day-menu
// questions, "No" at close keeping what was registered before, and the
// requests of the calculation and the listing.

#include "ui/editors/TEdit_DiKo.h"
#include "ui/editors/TEdit_ParsonalDiKo.h"

#include "core/messages/Messages.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "common/DiaryFixture.h"
#include "WindowContextFixture.h"

#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace diarytest;

namespace {

// The day of every case; SetUp stores it as diary 30, day 15 with the name "登録済み".
const QDate kDay(2026, 7, 7);

// Makes a day editor for day documents only, plain or TEdit_ParsonalDiKo by person, with the name
// dialog, calculation and listing requests replaced by recorders; the QPointers let TearDown
// delete only the editors still alive.
class DayEditorFactory : public zz::EditorFactory {
public:
    zz::DocumentEditor* CreateEditor(TKTFile& document, QObject*) override
    {
        auto* day = qobject_cast<TDiKoFile*>(&document);
        if (!day)
            return nullptr;
        const zz::WindowContext context = zz::test::windowContext(&day->FileSystem()->Env());
        TEdit_DiKo* ed = person ? new TEdit_ParsonalDiKo(context, nullptr, day, props)
                                : new TEdit_DiKo(context, nullptr, day, props);
        ed->nameDialog = [this](const QString& current) {
            ++nameDialogs;
            // Accepts the current name unchanged, so any call shows up only in the count.
            return std::optional<QString>(current);
        };
        ed->calcRequest = [this](const TCalcFlags& f, QWidget*) { calcs << f; };
        ed->printRequest = [this](const TCalcFlags& f) {
            prints << f;
            // Reports the listing as done.
            return true;
        };
        editors << ed;
        return ed;
    }
    TNutritionPropertys* props = nullptr;
    bool person = false;
    int nameDialogs = 0;
    QList<TCalcFlags> calcs, prints;
    QList<QPointer<TEdit_DiKo>> editors;
};

class DayEnv : public doctest::TestEnv {
public:
    using TestEnv::TestEnv;
    // Opening a day document made on this env goes through the factory above.
    zz::EditorFactory* Editors() override { return &factory; }
    DayEditorFactory factory;
};

class DayMenuEditorTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        props = std::make_unique<TNutritionPropertys>(*con);
        dayEnv = std::make_unique<DayEnv>(*con);
        // Shares the columns of the base env so both see the same setup.
        dayEnv->columns = env->columns;
        dayEnv->factory.props = props.get();
        addDay(30, kDay, 15, "登録済み");
        // Both lists are built on dayEnv so that open() reaches DayEditorFactory.
        diaries = std::make_unique<TDiFiles>(*dayEnv, QString());
        days = std::make_unique<TDiKoFiles>(*dayEnv, QString(), "D_Ko", "D_Ko", diary());
    }
    void TearDown() override
    {
        // Editors already deleted hold null here, and deleting null does nothing.
        for (const auto& ed : dayEnv->factory.editors)
            delete ed.data();
        // The day list goes before the base tear-down.
        days.reset();
        DiaryTest::TearDown();
    }
    TEdit_DiKo* open()
    {
        TDiKoFile* day = days->SerchDateItem(kDay);
        day->Open(nullptr);
        // Null when the form is not a TEdit_DiKo, which each case asserts.
        return dynamic_cast<TEdit_DiKo*>(day->Form());
    }
    QString workName()
    {
        // Comma-joined names of the work rows of diary 30, day 15.
        return con->scalar("SELECT group_concat(Name, ',') FROM w_D_Ry WHERE Diary = 30 AND Ko = 15").toString();
    }
    std::unique_ptr<TNutritionPropertys> props;
    std::unique_ptr<DayEnv> dayEnv;
};

TEST_F(DayMenuEditorTest, SavingRegistersTheDayWithoutTheNameDialog)
{
    TEdit_DiKo* ed = open();
    ASSERT_TRUE(ed);
    ed->show();
    // Only the work row changes; the stored D_Ry row keeps "登録済み" at first.
    con->execute("UPDATE w_D_Ry SET Name = '変更' WHERE Diary = 30 AND Ko = 15");
    Prompts p;
    // BitBtn11 registers the day: message 6, and no name dialog.
    QTest::mouseClick(ed->BitBtn11, Qt::LeftButton);
    EXPECT_EQ(p.texts, QStringList{zz::messageText(6)});
    EXPECT_EQ(dayEnv->factory.nameDialogs, 0);
    TDiKoFile* day = days->SerchDateItem(kDay);
    EXPECT_TRUE(day->Edited());
    EXPECT_EQ(con->scalar("SELECT Name FROM D_Ry WHERE Diary = 30 AND Ko = 15").toString(), "登録済み")
        << "the diary's save stores it";
    // Nothing new since the registration: closing asks nothing.
    p.texts.clear();
    EXPECT_TRUE(ed->close());
    EXPECT_TRUE(p.texts.isEmpty());
    // Saving the diary with its day list is what writes the registered name into D_Ry.
    ASSERT_TRUE(diary()->Save(days.get()));
    EXPECT_EQ(con->scalar("SELECT Name FROM D_Ry WHERE Diary = 30 AND Ko = 15").toString(), "変更");
}

TEST_F(DayMenuEditorTest, TheCloseQuestionKeepsWhatWasRegisteredBeforeOnNo)
{
    struct Case {
        int answer;
        bool closes;
        QString rows;
    };
    // No goes back to the rows registered by PreSave; Yes keeps the unregistered change; Cancel
    // keeps the editor open with the change in place.
    const Case cases[] = {
        {zz::mrNo, true, "貼り付け済み"},
        {zz::mrYes, true, "未登録"},
        {zz::mrCancel, false, "未登録"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A change registered before the editor opens (as a paste does).
        TDiKoFile* day = days->SerchDateItem(kDay);
        // Reloading the work rows from the stored ones starts each case clean; PreSave then
        // registers the pasted name.
        day->DeleteForWorks();
        day->LoadForWorks();
        con->execute("UPDATE w_D_Ry SET Name = '貼り付け済み' WHERE Diary = 30 AND Ko = 15");
        day->PreSave();
        TEdit_DiKo* ed = open();
        ASSERT_TRUE(ed);
        con->execute("UPDATE w_D_Ry SET Name = '未登録' WHERE Diary = 30 AND Ko = 15");
        Prompts p;
        p.answer = c.answer;
        QPointer<TEdit_DiKo> guard = ed;
        EXPECT_EQ(ed->close(), c.closes);
        EXPECT_EQ(p.texts, QStringList{zz::messageText(10)});
        EXPECT_EQ(workName(), c.rows);
        EXPECT_TRUE(day->Edited()) << "the registered paste is still to be saved";
        // Only the Cancel case is still open here; a No closes it.
        if (guard) {
            p.answer = zz::mrNo;
            ed->close();
        }
        delete guard.data();
        // Runs the pending deletes so the next case opens a fresh editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DayMenuEditorTest, CalculationAndListingCarryTheDiaryAndTheDate)
{
    struct Case {
        bool person;
        QString calcTitle1, calcTitle2, listTitle1, listTitle2;
        TKTFileType calcKind;
    };
    // The plain editor asks for a menu calculation with a slashed date; TEdit_ParsonalDiKo asks
    // for ftCallender with a written-out date and also puts the date in the listing's second
    // title.
    const Case cases[] = {
        {false, "山田", "2026/07/07", "山田", "", ftMenu},
        {true, "分析対象：山田", "2026年7月7日", "分析対象:山田", "2026年7月7日", ftCallender},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person);
        dayEnv->factory.person = c.person;
        dayEnv->factory.calcs.clear();
        dayEnv->factory.prints.clear();
        TEdit_DiKo* ed = open();
        ASSERT_TRUE(ed);
        // Each call must reach its recorder exactly once.
        ed->CalcExecute();
        ed->BitBtn12Click();
        ASSERT_EQ(dayEnv->factory.calcs.size(), 1);
        ASSERT_EQ(dayEnv->factory.prints.size(), 1);
        const TCalcFlags& calc = dayEnv->factory.calcs[0];
        EXPECT_EQ(calc.Title1, c.calcTitle1);
        EXPECT_EQ(calc.Title2, c.calcTitle2);
        EXPECT_TRUE(calc.MainTitle.isEmpty()) << "the report keeps its own title";
        EXPECT_EQ(calc.FileType, c.calcKind);
        EXPECT_EQ(calc.DCode, 30);
        EXPECT_EQ(calc.KCode, 15);
        const TCalcFlags& list = dayEnv->factory.prints[0];
        EXPECT_EQ(list.Title1, c.listTitle1);
        EXPECT_EQ(list.Title2, c.listTitle2);
        EXPECT_EQ(list.PageSize, 3);
        // Something has been written to w_CalcData by the time both requests are made.
        EXPECT_GT(con->scalar("SELECT COUNT(*) FROM w_CalcData").toInt(), 0);
        Prompts p;
        // Any close question is answered No, so nothing is saved before the editor is deleted.
        p.answer = zz::mrNo;
        ed->close();
        delete ed;
    }
}

} // namespace
