// A person's diary hosted in a panel beside the person's memo: the name
// label, no close or save button, the five period buttons right-aligned;
// Delete removes the day's menu only from the calendar; the save takes the
// person's name and reports a failure. Writes <build>/person-diary.png.

#include "ui/editors/TPDiary.h"

#include "core/person/TIBNutrition.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/app/TZezozida.h"
#include "core/person/TISNutrition.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "core/messages/Messages.h"
#include "ui/editors/TEdit_ParsonalDiKo.h"
#include "ui/results/TKTCalc.h"
#include "ui/controls/TGridCalendar.h"
#include "common/DiaryFixture.h"
#include "UserDelete.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTextEdit>

using namespace diarytest;

namespace {

// Day menus open in the person diary's day-menu editor.
class PersonEditors : public zz::EditorFactory {
public:
    // CreateEditor returns nullptr for any document that is not a TDiKoFile. A day menu gets a
    // parentless TEdit_ParsonalDiKo, built with a window context taken from the day file's
    // environment. The editor is added to opened so the tests can inspect it and TearDown can
    // delete it.
    zz::DocumentEditor* CreateEditor(TKTFile& document, QObject*) override
    {
        auto* day = dynamic_cast<TDiKoFile*>(&document);
        if (!day)
            return nullptr;
        auto* editor = new TEdit_ParsonalDiKo(zz::test::windowContext(&day->FileSystem()->Env()), nullptr, day);
        opened << editor;
        return editor;
    }
    // These are QPointers, so an entry turns null once its editor is deleted elsewhere. TearDown's
    // delete of e.data() is then a delete of nullptr, which does nothing.
    QList<QPointer<TEdit_ParsonalDiKo>> opened;
};
class PersonEnv : public doctest::TestEnv {
public:
    using doctest::TestEnv::TestEnv;
    // The environment hands out this fixture's factory, so editors asked for through Editors()
    // come from PersonEditors::CreateEditor.
    zz::EditorFactory* Editors() override { return &editors; }
    PersonEditors editors;
};

class PersonDiaryWindowTest : public DiaryTest {
protected:
    void SetUp() override
    {
        // The global NutritionPropertys is swapped for one built on con. The old pointer is kept
        // in savedProps, and TearDown puts it back.
        DiaryTest::SetUp();
        props = std::make_unique<TNutritionPropertys>(*con);
        savedProps = NutritionPropertys;
        NutritionPropertys = props.get();
        // Diary 30 gets a day dated today, holding ごはん for one person in meal 1. The UPDATE then
        // turns that diary into a person's calendar type.
        addDay(30, QDate::currentDate(), 15, "ごはん", 1);
        con->execute("UPDATE Diary SET Type = ?1 WHERE Code = 30", {int(ftPsnlCallender)});
        // The base fixture's collections are dropped. A new PersonEnv and TDiFiles are then built
        // over the changed Diary row.
        days.reset();
        menus.reset();
        diaries.reset();
        env = std::make_unique<PersonEnv>(*con);
        env->columns = {"Ene", "Pro"};
        diaries = std::make_unique<TDiFiles>(*env, QString());
        // The host lays out the memo and the diary side by side, and the diary takes the stretch.
        host = new QWidget;
        memo = new QTextEdit(host);
        memo->setPlainText("メモ");
        win = new TPDiary(zz::test::windowContext(env.get()), host, diary());
        windowDays = win->KoFiles();
        auto* row = new QHBoxLayout(host);
        row->addWidget(memo);
        row->addWidget(win, 1);
        // The person's name, 鈴木, differs from the Name stored in Diary row 30. The save test reads
        // 山田 there until a save succeeds.
        person.FileName = "鈴木";
        // person, ib and is are passed by address, so these fixture members must outlive win.
        win->SetPerson(&person, &ib, &is);
        host->resize(1200, 600);
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Day editors are parentless, so they are deleted here first. Deleting host then also
        // removes the memo and the diary widget it owns.
        for (auto& e : static_cast<PersonEnv&>(*env).editors.opened)
            delete e.data();
        // host is a QPointer. If a subclass TearDown has already deleted it, data() is null and
        // this delete does nothing.
        delete host.data();
        NutritionPropertys = savedProps;
        DiaryTest::TearDown();
    }
    void clickToday()
    {
        const QString day = QString::number(QDate::currentDate().day());
        // Rows 1 to 6 and columns 0 to 6 are searched for the cell whose text is today's day
        // number. The first match in row order is clicked at its centre.
        for (int r = 1; r < 7; ++r)
            for (int c = 0; c < 7; ++c)
                if (win->Calendar->GetCellText(c, r) == day) {
                    QTest::mouseClick(win->Calendar, Qt::LeftButton, {}, win->Calendar->CellRect(c, r).center());
                    return;
                }
        // If no cell matches, the test fails without stopping, and the caller carries on.
        ADD_FAILURE() << "no cell for today";
    }
    // Delete goes to whichever widget holds the focus, so what it does depends on where the last
    // click left the focus.
    void typeDelete() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete); }

    std::unique_ptr<TNutritionPropertys> props;
    TNutritionPropertys* savedProps = nullptr;
    QPointer<QWidget> host;
    QTextEdit* memo = nullptr;
    TPDiary* win = nullptr;
    PData person;
    TIBNutrition ib;
    TISNutrition is;
};

TEST_F(PersonDiaryWindowTest, TheNameShowsAndTheFivePeriodButtonsStandRightAligned)
{
    EXPECT_EQ(win->lblPName->text(), "分析対象：鈴木");
    EXPECT_FALSE(win->BtnClose->isVisible());
    EXPECT_FALSE(win->BtnSave->isVisible());
    // From the right: 明細表印刷, 栄養価集計, 貼り付け, 切り取り, コピー.
    const QList<QPushButton*> fromRight{win->BtnPrint, win->BtnCalc, win->BtnPaste, win->BtnCut, win->BtnCopy};
    // There is an 8 px gap between BtnPrint's right edge and the window's right edge.
    // geometry().right() is inclusive, hence the + 1.
    EXPECT_EQ(win->width() - (win->BtnPrint->geometry().right() + 1), 8);
    // Each pair of neighbours, counted from the right, must stand 6 px apart. The loop starts at 1
    // so that fromRight[i - 1] exists.
    for (int i = 1; i < fromRight.size(); ++i) {
        EXPECT_TRUE(fromRight[i]->isVisible());
        EXPECT_EQ(fromRight[i - 1]->geometry().left() - (fromRight[i]->geometry().right() + 1), 6) << i;
    }
    // The picture once today's grid is filled.
    QElapsedTimer t;
    t.start();
    // This waits up to 10 s for today's grid to finish loading before the screenshot.
    while (win->Loading() && t.elapsed() < 10000)
        QTest::qWait(10);
    host->grab().save(QCoreApplication::applicationDirPath() + "/person-diary.png");
}

TEST_F(PersonDiaryWindowTest, DeleteTypedInTheMemoLeavesTheDayAndOnTheCalendarDeletesIt)
{
    clickToday();
    const QDate today = QDate::currentDate();
    ASSERT_EQ(dishesOf(today), "ごはん(1)");
    Prompts p;
    // A click in the memo's viewport gives the memo the focus, so the first Delete goes to the
    // text and not to the calendar.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(QApplication::focusWidget(), memo);
    typeDelete();
    EXPECT_EQ(dishesOf(today), "ごはん(1)");
    EXPECT_TRUE(p.texts.isEmpty());

    clickToday();
    ASSERT_EQ(QApplication::focusWidget(), win->Calendar);
    typeDelete();
    // Once the calendar has the focus, Delete raises exactly one prompt. The day's menu is then
    // gone, and the diary counts as edited.
    EXPECT_EQ(p.texts.size(), 1) << "the delete question";
    EXPECT_EQ(dishesOf(today), "");
    EXPECT_TRUE(win->Edit());
}

TEST_F(PersonDiaryWindowTest, TheSaveTakesThePersonsNameAndAFailureKeepsTheEdits)
{
    Prompts p;
    // The diary is marked edited by hand, so Save has something to write.
    win->Controller().SetEdit(true);
    // The temporary trigger aborts every UPDATE on Diary. Save fails, shows the error text, keeps
    // the edited flag, and leaves Name as 山田.
    con->executeScript("CREATE TEMP TRIGGER no_save BEFORE UPDATE ON Diary BEGIN SELECT RAISE(ABORT, 'no'); END;");
    EXPECT_FALSE(win->Save());
    EXPECT_EQ(p.texts, QStringList({"保存中にエラーが発生しました。"}));
    EXPECT_TRUE(win->Edit());
    EXPECT_EQ(con->scalar("SELECT Name FROM Diary WHERE Code = 30").toString(), "山田");

    // With the trigger dropped, the same Save succeeds, clears the edited flag and writes the
    // person's name. No second prompt is shown.
    con->executeScript("DROP TRIGGER no_save;");
    EXPECT_TRUE(win->Save());
    EXPECT_FALSE(win->Edit());
    EXPECT_EQ(con->scalar("SELECT Name FROM Diary WHERE Code = 30").toString(), "鈴木");
    EXPECT_EQ(p.texts.size(), 1) << "no name question";
}

TEST_F(PersonDiaryWindowTest, OpenedAndNewDayMenusGetThePerson)
{
    auto& opened = static_cast<PersonEnv&>(*env).editors.opened;
    const QDate today = QDate::currentDate();
    clickToday();
    QTest::mouseClick(win->BtnCreate, Qt::LeftButton); // today holds a menu: it opens
    // The second date stays in today's month: the day before, or the 2nd when today is the 1st.
    // Day 1 becomes addDays(1) = day 2.
    win->SelectDate(today.addDays(today.day() > 1 ? -1 : 1));
    QTest::mouseClick(win->BtnCreate, Qt::LeftButton); // an empty day: a new menu
    ASSERT_EQ(opened.size(), 2);
    for (const auto& editor : opened) {
        ASSERT_TRUE(editor);
        // The opened menu and the new one must both carry the same person, TIBNutrition and
        // TISNutrition addresses that SetPerson received.
        EXPECT_EQ(editor->FPData, &person);
        EXPECT_EQ(editor->FIBN, &ib);
        EXPECT_EQ(editor->FISN, &is);
    }
    EXPECT_NE(win->SelectedDay(), nullptr);
}

// Deleting a dish in the day-menu editor of a person's diary as a user does
// (row, "削除", "はい" in the real box): from a meal of three, of two, and of
// a meal whose rows hold an unsaved rename; each time registered, the diary
// saved, the editor closed and the day reopened. Writes
// <build>/day-menu-editor-delete.png.
TEST_F(PersonDiaryWindowTest, ADishDeletedByTheUserIsGoneAfterSaveCloseAndReopen)
{
    // Two more dishes join ごはん in meal 1, and meal 2 gets three. Each dish has one ingredient row,
    // joined to it by Meal and by Ry = Code.
    con->executeScript(R"SQL(
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 2, 2, 1, 'みそ汁', 1, '2026-01-01 00:00:00', ''),
  (30, 15, 3, 3, 1, '焼き魚', 1, '2026-01-01 00:00:00', ''),
  (30, 15, 1, 4, 2, 'うどん', 1, '2026-01-01 00:00:00', ''),
  (30, 15, 2, 5, 2, 'サラダ', 1, '2026-01-01 00:00:00', ''),
  (30, 15, 3, 6, 2, '果物', 1, '2026-01-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 2, 0, '01088', 82, 50, 50, 1),
  (30, 15, 1, 3, 0, '01088', 82, 60, 60, 1),
  (30, 15, 2, 4, 0, '01088', 82, 70, 70, 1),
  (30, 15, 2, 5, 0, '01088', 82, 80, 80, 1),
  (30, 15, 2, 6, 0, '01088', 82, 90, 90, 1);
)SQL");
    auto& opened = static_cast<PersonEnv&>(*env).editors.opened;
    // The steps build on one another: the second begins without みそ汁, which the first deleted. The
    // third also renames サラダ to 野菜サラダ before deleting 果物.
    const usertest::DishDelete steps[] = {
        {1, {}, {}, "みそ汁", {"ごはん", "みそ汁", "焼き魚"}, {"ごはん", "焼き魚"}},
        {1, {}, {}, "ごはん", {"ごはん", "焼き魚"}, {"焼き魚"}},
        {2, "サラダ", "野菜サラダ", "果物", {"うどん", "サラダ", "果物"}, {"うどん", "野菜サラダ"}},
    };
    auto openToday = [&]() -> TEdit_ParsonalDiKo* {
        clickToday();
        QTest::mouseClick(win->BtnCreate, Qt::LeftButton);
        QApplication::processEvents();
        // openToday yields the most recently created editor, or nullptr if none was ever opened.
        return opened.isEmpty() ? nullptr : opened.last().data();
    };
    for (const usertest::DishDelete& s : steps) {
        SCOPED_TRACE(s.remove.toStdString());
        TEdit_ParsonalDiKo* ed = openToday();
        ASSERT_TRUE(ed);
        usertest::deleteDish(ed, s,
                             &s == &steps[2] ? QStringLiteral(ZZ_BINARY_DIR "/day-menu-editor-delete.png") : QString());
        // An ASSERT that fails inside deleteDish only leaves that helper, so the test checks for a
        // fatal failure and stops here.
        if (HasFatalFailure())
            return;
        EXPECT_EQ(usertest::clickAndAnswerYes(ed->BitBtn11).size(), 1) << "the registration question";
        EXPECT_TRUE(win->Edit()) << "registered, for the diary's save";
        EXPECT_TRUE(win->Save());
        EXPECT_FALSE(win->Edit());
        QPointer<TEdit_ParsonalDiKo> gone = ed;
        EXPECT_TRUE(ed->close());
        // close() may schedule a deferred delete, which sendPostedEvents runs. If that happened,
        // gone is null; otherwise the editor is deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete gone.data();

        TEdit_ParsonalDiKo* again = openToday();
        ASSERT_TRUE(again);
        // The reopened editor is switched to the step's meal tab before its rows are compared.
        again->TabControl1->setCurrentIndex(s.tab);
        EXPECT_EQ(usertest::rowNames(again->ListView1), s.after);
        EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM D_Ry WHERE Diary = 30 AND Ko = 15 AND Name = ?1", {s.remove})
                      .toInt(),
                  0);
        EXPECT_TRUE(again->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Ordered by Meal, then sort_no, the rows left are 焼き魚 in meal 1, then うどん and 野菜サラダ in meal
    // 2.
    EXPECT_EQ(con->scalar("SELECT group_concat(Name, ',') FROM (SELECT Name FROM D_Ry WHERE Diary = 30 AND Ko = 15 "
                          "ORDER BY Meal, sort_no)")
                  .toString(),
              "焼き魚,うどん,野菜サラダ");
    // Every D_Ry_s row of this day must still match a D_Ry dish with the same Meal and Code = Ry.
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM D_Ry_s WHERE Diary = 30 AND Ko = 15 AND NOT EXISTS (SELECT 1 FROM "
                          "D_Ry R WHERE R.Diary = 30 AND R.Ko = 15 AND R.Meal = D_Ry_s.Meal AND R.Code = D_Ry_s.Ry)")
                  .toInt(),
              0)
        << "no ingredient rows of a deleted dish";
}

// The result window reads through the program's connections.
class PersonDiaryResultTest : public PersonDiaryWindowTest {
protected:
    void SetUp() override
    {
        PersonDiaryWindowTest::SetUp();
        // A TZezozida over the temp dir becomes the global Zezozida, and its connection must open.
        // IBNutritionPropertys is then swapped for one built on that connection, and the old
        // pointer is kept.
        central = std::make_unique<TZezozida>(dir.path() + "/zezozida", dir.path(), dir.path(), QString());
        Zezozida = central.get();
        ASSERT_TRUE(Zezozida->CreateConnection());
        savedIB = IBNutritionPropertys;
        IBNutritionPropertys = new TIBNutritionPropertys(*Zezozida->RWCon());
    }
    void TearDown() override
    {
        // The host goes first, before the properties are freed and the connection is closed. The
        // base TearDown then finds a null QPointer and deletes nothing.
        delete host.data();
        delete IBNutritionPropertys;
        IBNutritionPropertys = savedIB;
        if (Zezozida)
            Zezozida->CloseConnection();
        Zezozida = nullptr;
        central.reset();
        PersonDiaryWindowTest::TearDown();
    }
    std::unique_ptr<TZezozida> central;
    TIBNutritionPropertys* savedIB = nullptr;
};

TEST_F(PersonDiaryResultTest, APeriodCalculationOpensTheResultWithThePersonOrSaysThereIsNoData)
{
    Prompts p;
    const QDate today = QDate::currentDate();
    // With fromDay 1 the range runs from tomorrow to the day after, which holds no menus, so
    // message 37 shows. With fromDay 0 it runs from today to tomorrow, which holds ごはん, so the
    // result opens.
    const struct { int fromDay; bool opens; } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        // The range dialog is replaced before each click. Its lambda reads c by reference, which
        // stays valid because the click runs it at once.
        win->rangeDialog = [&](TCalcFlags& f, bool forClip) {
            EXPECT_FALSE(forClip);
            f.CStart = today.addDays(c.fromDay);
            f.CEnd = today.addDays(c.fromDay + 1);
            return int(zz::mrOk);
        };
        QTest::mouseClick(win->BtnCalc, Qt::LeftButton);
        // ResultOf(win) finds the result window opened for this diary, and yields null when the
        // click opened none.
        TKTCalc* result = TKTCalc::ResultOf(win);
        EXPECT_EQ(result != nullptr, c.opens) << c.fromDay;
        if (!c.opens) {
            EXPECT_EQ(p.texts, QStringList({zz::messageText(37)}));
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Person(), &person);
        EXPECT_EQ(result->TabCaptions().value(0), "栄養摂取状況") << "the person's tab first";
        result->grab().save(QCoreApplication::applicationDirPath() + "/person-diary-result.png");
        delete result;
    }
}

} // namespace
