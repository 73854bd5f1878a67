// The person editor in the started program, driven as a user drives it: a new
// person from "栄養分析", its basic data typed, the pages changed by clicking
// their tabs, the recalculation prompt and the energy dialog answered, the
// save and the reopening. Writes person-basic.png, person-intakes.png,
// person-targets.png and person-energy-dialog.png into the build folder.

#include "core/Messages.h"
#include "core/TZezozida.h"
#include "documents/Libraries.h"
#include "documents/TDiFile.h"
#include "documents/TKTFiles.h"
#include "documents/TPDataFile.h"
#include "platform/db/Database.h"
#include "ui/controls/TDecEdit.h"
#include "ui/controls/TFormPanel.h"
#include "ui/controls/TIBPanel.h"
#include "ui/controls/TISPanel.h"
#include "ui/controls/TInputPanel.h"
#include "ui/controls/TTextEdit.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditParsonal.h"
#include "ui/editors/TPDiary.h"
#include "StartedProgram.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace {

// Besides its helpers, the fixture keeps the person that newPerson created, so later steps can
// read its codes.
class PersonEditor : public StartedProgram {
protected:
    TKTFiles* persons() const { return zz::Libraries::Library(ftParson); }

    // "栄養分析", then a new person in the library's root.
    TEditParsonal* newPerson()
    {
        // plButton4 is the "栄養分析" button. Each step returns null when it finds nothing, so the
        // test's ASSERT catches any missing window or library.
        QWidget* b = frmMainMenu ? frmMainMenu->button(QStringLiteral("plButton4")) : nullptr;
        if (!b)
            return nullptr;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson));
        if (!lib || !persons())
            return nullptr;
        lib->SelectFolder(persons()->Root());
        lib->FileCreateExecute();
        const TKTFileList& created = persons()->NewItems();
        if (created.Count() == 0)
            return nullptr;
        // Takes the last new item, the one just created. m_person is a QPointer, so it turns null
        // if that file object is deleted.
        m_person = qobject_cast<TPDataFile*>(created.Get(created.Count() - 1));
        auto* ed = m_person ? dynamic_cast<TEditParsonal*>(m_person->Form()) : nullptr;
        if (ed)
            QTest::qWait(20);
        return ed;
    }

    // Types text into a widget as a user does: a click, then the keys to
    // whatever took the focus.
    static void typeInto(QWidget* w, const QString& text)
    {
        // Scroll areas take clicks on their viewport. A failed ASSERT here ends only this helper,
        // not the test that called it.
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        QWidget* target = area ? area->viewport() : w;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
        QWidget* f = QApplication::focusWidget();
        ASSERT_EQ(f, w);
        // Selecting all first makes the typed text replace the old value, as when "50" replaces an
        // empty weight.
        if (auto* line = qobject_cast<QLineEdit*>(f))
            line->selectAll();
        // Key events carrying the characters, as an input method commits them.
        for (const QChar ch : text) {
            // ASCII characters go through keyClick; others are sent as press and release events
            // with Key_unknown and the character as text, so Japanese names reach the widget.
            if (ch.unicode() < 128) {
                QTest::keyClick(f, ch.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(f, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(f, &release);
        }
    }
    // Leaves the focused control with Tab.
    static void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // Picks an entry of a list with the arrow keys.
    static void choose(QComboBox* box, int index)
    {
        // Sends one arrow key at a time to the focused widget until currentIndex equals index.
        box->setFocus();
        QWidget* f = QApplication::focusWidget();
        while (box->currentIndex() < index)
            QTest::keyClick(f, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(f, Qt::Key_Up);
    }
    static void clickTab(QTabWidget* tabs, int index)
    {
        // Clicks the middle of the tab, so the editor's own page-change handling runs and may
        // refuse the change, as it does for a missing weight.
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // A 30-year-old woman, 160 cm, weight as given.
    void fillBasicData(TEditParsonal* ed, const QString& name, const QString& weight)
    {
        // Name, age 30, sex index 1 (a woman), height 160, then the weight. An empty weight leaves
        // the field empty, which is the case the first test checks. The sex list is left without
        // Tab.
        typeInto(ed->EditName, name);
        tab();
        typeInto(ed->EditOlder, QStringLiteral("30"));
        tab();
        choose(ed->CmbSex, 1);
        typeInto(ed->EditHeight, QStringLiteral("160"));
        tab();
        typeInto(ed->EditWeight, weight);
        tab();
    }
    static TIBPanel* ibRow(TEditParsonal* ed, const QString& field)
    {
        // Finds the row by its object name, for example "IB_Pro".
        return ed->findChild<TIBPanel*>(QStringLiteral("IB_") + field);
    }
    static TISPanel* isRow(TEditParsonal* ed, const QString& field)
    {
        return ed->findChild<TISPanel*>(QStringLiteral("IS_") + field);
    }
    static void grab(QWidget* w, const char* file)
    {
        // Saves the picture one folder above the application's folder.
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + QLatin1String(file));
    }
    // Runs act on the first modal dialog of the class that opens.
    static void whenModal(const char* className, std::function<void(QWidget*)> act)
    {
        // The timer, owned by qApp, keeps polling while a modal dialog runs its own event loop. On
        // the first match it stops and is scheduled for deletion before act runs, so act runs once
        // even if it opens another modal loop.
        auto* t = new QTimer(qApp);
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, t, [t, className, act] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || qstrcmp(m->metaObject()->className(), className) != 0)
                return;
            t->stop();
            t->deleteLater();
            act(m);
        });
        t->start();
    }
    int storedPersons(qint32 code) const
    {
        // Counts the ParsonalData rows of that person; 0 means nothing of it was written.
        return int(Zezozida->RWCon()->query("SELECT COUNT(*) AS n FROM ParsonalData WHERE Parson = ?", {code})
                       .toInt(0, "n"));
    }

    QPointer<TPDataFile> m_person;
};

TEST_F(PersonEditor, NewPersonHasDerivedValuesAndADiaryAndTheBasicDataAreChecked)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->PDchgTab->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), ed->EditName) << "a new person opens on its name";
    EXPECT_GT(ed->Form().Energy(), 0) << "derived before the window shows";
    ASSERT_NE(ed->DiaryFile(), nullptr);
    EXPECT_EQ(ed->DiaryFile()->FileType(), ftPsnlCallender);
    ASSERT_NE(ed->Diary(), nullptr);
    EXPECT_EQ(ed->DiaryPanel->Form(), ed->Diary());

    int prompts = 0;
    // Counts the recalculation prompts and answers no, so no energy dialog follows.
    ed->reculcDialog = [&](qint32*) {
        ++prompts;
        return int(zz::mrNo);
    };
    fillBasicData(ed, QStringLiteral("山田"), QString());
    EXPECT_TRUE(ed->MensChkBox->isEnabled());
    EXPECT_EQ(ed->Form().Data().prtSex, "性別：女性");

    // Weight 0: the message, and the page stays.
    clickTab(ed->PageControl2, 1);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "体重を入力してください。");
    EXPECT_EQ(prompts, 0);

    typeInto(ed->EditWeight, QStringLiteral("50"));
    tab();
    // Now that the weight is 50, the change goes through and the changed basic data bring the
    // first prompt.
    clickTab(ed->PageControl2, 1);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 1);
    EXPECT_EQ(prompts, 1) << "changed basic data offer the recalculation";

    // Saved, then only the memo changed: leaving the page asks nothing.
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    // The save's progress window took the activation; a desktop gives it
    // back to the main window when it closes, the offscreen platform does not.
    frm->activateWindow();
    QTest::qWait(10);
    clickTab(ed->PageControl2, 0);
    // Only the memo changes here, so leaving the page must not prompt again, though the form
    // counts as edited until the next save.
    typeInto(ed->Memo1, QStringLiteral("間食多め"));
    clickTab(ed->PageControl2, 2);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 2);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(ed->Form().Data().memo, "間食多め");
    EXPECT_TRUE(ed->Form().Edited);
    ASSERT_TRUE(ed->BtnSaveClick());
    EXPECT_FALSE(ed->Form().Edited);
}

TEST_F(PersonEditor, AFailedSaveKeepsTheWindowAndItsEditsAndANeverSavedPersonLeavesNoDiary)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("高橋"), QStringLiteral("48"));
    const qint32 code = m_person->FileCode();

    // A temporary trigger aborts every insert into NutritionIS, so the save fails partway. The
    // person's row count of 0 then shows the save left nothing behind.
    Zezozida->RWCon()->executeScript(
        "CREATE TEMP TRIGGER no_targets BEFORE INSERT ON NutritionIS BEGIN SELECT RAISE(ABORT, 'forced'); END;");
    yesTo << zz::messageText(3);
    EXPECT_FALSE(ed->BtnSaveClick());
    EXPECT_EQ(shown.last(), "保存中にエラーが発生しました。");
    EXPECT_TRUE(ed->Form().Edited);
    EXPECT_EQ(ed->EditName->text(), "高橋");
    EXPECT_EQ(storedPersons(code), 0) << "nothing of the person written";

    // Closing now asks; "いいえ" drops the person and its new diary.
    QPointer<TDiFile> diary = ed->DiaryFile();
    ASSERT_TRUE(diary);
    const qint32 diaryCode = diary->FileCode();
    QPointer<TEditParsonal> guard(ed);
    shown.clear();
    ed->BtnCloseClick();
    // Runs the deferred deletions, so the guard and the diary QPointer show whether the objects
    // are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.contains(zz::messageText(8)));
    EXPECT_FALSE(guard);
    TKTFiles* diaries = zz::Libraries::Library(ftCallender);
    ASSERT_NE(diaries, nullptr);
    EXPECT_EQ(diaries->GetItem(diaryCode), nullptr);
    EXPECT_FALSE(diary) << "the never-saved diary is gone from the library";
    // The diary row must be absent from the database as well, not only from the library.
    EXPECT_EQ(Zezozida->RWCon()->query("SELECT COUNT(*) AS n FROM Diary WHERE Code = ?", {diaryCode}).toInt(0, "n"), 0);
}

TEST_F(PersonEditor, RoadFromTheMainMenuToAStoredPersonWithTheShippedValues)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    fillBasicData(ed, QStringLiteral("佐藤"), QStringLiteral("52"));
    // The default activity level, checked by the first three characters of its text.
    EXPECT_EQ(ed->CmbActive->currentText().left(3), "Ⅱ普通");
    grab(ed, "person-basic.png");

    // Leaving the page: the prompt answered "はい", the energy dialog confirmed.
    bool prompted = false, energyShown = false;
    // The inner watcher is set up before "はい" is clicked, so it is already polling when the energy
    // dialog opens from the prompt's handling.
    whenModal("TIBNReculcDialog", [&](QWidget* dlg) {
        prompted = true;
        auto* yes = dlg->findChild<QPushButton*>(QStringLiteral("BtnYes"));
        ASSERT_NE(yes, nullptr);
        whenModal("TEneCalcDlg", [&](QWidget* ene) {
            energyShown = true;
            grab(ene, "person-energy-dialog.png");
            auto* ok = ene->findChild<QPushButton*>(QStringLiteral("Button1"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    });
    // The click returns only after both dialogs have been handled, so the flags can be checked
    // right after it.
    clickTab(ed->PageControl2, 1);
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(energyShown);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 1) << "the reference intakes in front";

    // The shipped values of a woman of 30 to 49, level II.
    EXPECT_EQ(ed->LblEne->text(), "推定ｴﾈﾙｷﾞｰ必要量：2050(kcal)");
    TIBPanel* pro = ibRow(ed, "Pro");
    ASSERT_NE(pro, nullptr);
    EXPECT_DOUBLE_EQ(pro->EAR(), 40);
    EXPECT_DOUBLE_EQ(pro->RDA(), 50);
    EXPECT_EQ(pro->RDAPanel()->ValEdit()->text(), "50");
    TIBPanel* iron = ibRow(ed, "Iro");
    ASSERT_NE(iron, nullptr);
    EXPECT_DOUBLE_EQ(iron->RDA(), 6.5);
    EXPECT_DOUBLE_EQ(iron->UL(), 40);
    EXPECT_EQ(ed->IBTitle->text(), "日本人の食事摂取基準（２０１５年版）");
    grab(ed, "person-intakes.png");
    clickTab(ed->PageControl2, 2);
    ASSERT_NE(isRow(ed, "Ene"), nullptr);
    EXPECT_DOUBLE_EQ(isRow(ed, "Ene")->ISVal(), 2050);
    EXPECT_DOUBLE_EQ(isRow(ed, "Pro")->ISVal(), 50);
    EXPECT_DOUBLE_EQ(isRow(ed, "Iro")->ULVal(), 40);
    grab(ed, "person-targets.png");

    // Saved and reopened: the same person.
    yesTo << zz::messageText(3);
    // A real click on BtnSave; message 3 answered yes lets the save go through.
    QTest::mouseClick(ed->BtnSave, Qt::LeftButton, {}, ed->BtnSave->rect().center());
    EXPECT_FALSE(ed->Form().Edited) << shown.join(" | ").toStdString();
    const qint32 code = m_person->FileCode();
    EXPECT_EQ(storedPersons(code), 1);
    // A nonzero DiaryCD shows that the person's diary was stored and linked.
    EXPECT_NE(m_person->DiaryCD(), 0);
    ed->BtnCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown.contains(zz::messageText(8))) << "nothing left unsaved";

    TKTFile* stored = persons()->GetItem(code);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FileName(), "佐藤");
    auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson));
    ASSERT_NE(lib, nullptr);
    // Reopened through the library. A named person opens on the diary tab, and height and weight
    // show one decimal place.
    stored->Open(lib);
    auto* again = dynamic_cast<TEditParsonal*>(stored->Form());
    ASSERT_NE(again, nullptr);
    QTest::qWait(20);
    EXPECT_EQ(again->PDchgTab->currentIndex(), 1) << "a named person opens on its diary";
    EXPECT_EQ(again->EditName->text(), "佐藤");
    EXPECT_EQ(again->EditOlder->text(), "30");
    EXPECT_EQ(again->CmbSelectUnit->currentIndex(), 0);
    EXPECT_EQ(again->CmbSex->currentIndex(), 1);
    EXPECT_EQ(again->EditHeight->text(), "160.0");
    EXPECT_EQ(again->EditWeight->text(), "52.0");
    EXPECT_DOUBLE_EQ(ibRow(again, "Pro")->RDA(), 50);
    EXPECT_DOUBLE_EQ(again->Form().Energy(), 2050);
    EXPECT_DOUBLE_EQ(isRow(again, "Ene")->ISVal(), 2050);
    EXPECT_FALSE(again->Form().Edited);
    EXPECT_FALSE(again->Form().BDataEdited);
    EXPECT_EQ(again->Diary()->lblPName->text(), "分析対象：佐藤");
}

} // namespace
