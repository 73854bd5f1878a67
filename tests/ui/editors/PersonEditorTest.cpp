// The person editor in the started program, driven as a user drives it: a new
// person from "栄養分析", its basic data typed, the pages changed by clicking
// their tabs, the recalculation prompt and the energy dialog answered, the
// save and the reopening. Writes person-basic.png, person-intakes.png,
// person-targets.png, person-energy-dialog.png and the first pages of the
// person's three reports (person-report-*.png), the diary tab and the
// result's ratio page into the build folder.

#include "core/app/TZezozida.h"
#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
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
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/results/TKTCalc.h"
#include "evaluation/TIBIntakePrint.h"
#include "core/format/FormatFloat.h"
#include "StartedProgram.h"
#include "DishPrintFixture.h"

#include <QGroupBox>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace {

class PersonEditor : public StartedProgram {
protected:
    TKTFiles* persons() const { return zz::Libraries::Library(ftParson); }

    // The editor's basic-data questions, answered and counted: the
    // recalculation prompt with answer, the energy dialog closed.
    struct Asked {
        int prompts = 0;
        int energyDialogs = 0;
    };
    static void answering(TEditParsonal* ed, Asked& asked, int answer)
    {
        ed->reculcDialog = [&asked, answer](qint32*) {
            ++asked.prompts;
            return answer;
        };
        ed->energyDialog = [&asked](PData*, double*) {
            ++asked.energyDialogs;
            return false;
        };
    }

    // "栄養分析", then a new person in the library's root.
    TEditParsonal* newPerson()
    {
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
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        QWidget* target = area ? area->viewport() : w;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
        QWidget* f = QApplication::focusWidget();
        ASSERT_EQ(f, w);
        if (auto* line = qobject_cast<QLineEdit*>(f))
            line->selectAll();
        // Key events carrying the characters, as an input method commits them.
        for (const QChar ch : text) {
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
        box->setFocus();
        QWidget* f = QApplication::focusWidget();
        while (box->currentIndex() < index)
            QTest::keyClick(f, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(f, Qt::Key_Up);
    }
    static void clickTab(QTabWidget* tabs, int index)
    {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // A 30-year-old woman, 160 cm, weight as given.
    void fillBasicData(TEditParsonal* ed, const QString& name, const QString& weight)
    {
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
        return ed->findChild<TIBPanel*>(QStringLiteral("IB_") + field);
    }
    static TISPanel* isRow(TEditParsonal* ed, const QString& field)
    {
        return ed->findChild<TISPanel*>(QStringLiteral("IS_") + field);
    }
    static void grab(QWidget* w, const char* file)
    {
        w->grab().save(QStringLiteral(ZZ_BINARY_DIR "/") + QLatin1String(file));
    }
    // Runs act on the first modal dialog of the class that opens.
    static void whenModal(const char* className, std::function<void(QWidget*)> act)
    {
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
        return int(Zezozida->RWCon()->query("SELECT COUNT(*) AS n FROM ParsonalData WHERE Parson = ?", {code})
                       .toInt(0, "n"));
    }

    // A person's reference intakes and targets, by nutrient: EAR, RDA, AI,
    // UL, DG, GoalUL, then the target and its upper limit.
    using Intakes = std::map<QString, std::vector<double>>;
    static Intakes intakesOf(TEditParsonal* ed)
    {
        Intakes out;
        TIBNutrition& ib = ed->Form().IB();
        for (int i = 0; i < ib.Count(); ++i)
            if (const IBNutritions* r = ib.Get(i))
                out[r->FieldName] = {r->EARValue, r->RDAValue, r->AIValue, r->ULValue, r->DGValue, r->GULValue};
        TISNutrition& is = ed->Form().IS();
        for (int i = 0; i < is.Count(); ++i)
            if (const ISNutritions* r = is.Get(i)) {
                out[r->FieldName].push_back(r->ISValue);
                out[r->FieldName].push_back(r->ULValue);
            }
        return out;
    }
    Intakes storedIntakes(qint32 code) const
    {
        Intakes out;
        const auto ib = Zezozida->RWCon()->query(
            "SELECT Nutrition, EAR, RDA, AI, UL, DG, GoalUL FROM NutritionIB WHERE Parson = ? ORDER BY rowid", {code});
        for (int r = 0; r < ib.count(); ++r)
            out[ib.toText(r, "Nutrition")] = {ib.toDouble(r, "EAR"), ib.toDouble(r, "RDA"), ib.toDouble(r, "AI"),
                                              ib.toDouble(r, "UL"),  ib.toDouble(r, "DG"),  ib.toDouble(r, "GoalUL")};
        const auto is = Zezozida->RWCon()->query(
            "SELECT Nutrition, IBase, ILimit FROM NutritionIS WHERE Parson = ? ORDER BY rowid", {code});
        for (int r = 0; r < is.count(); ++r) {
            out[is.toText(r, "Nutrition")].push_back(is.toDouble(r, "IBase"));
            out[is.toText(r, "Nutrition")].push_back(is.toDouble(r, "ILimit"));
        }
        return out;
    }
    static std::string differences(const Intakes& got, const Intakes& want)
    {
        std::string out;
        for (const auto& [field, values] : want) {
            const auto it = got.find(field);
            if (it == got.end() || it->second != values)
                out += field.toStdString() + " ";
        }
        if (got.size() != want.size())
            out += "(" + std::to_string(got.size()) + " nutrients, not " + std::to_string(want.size()) + ")";
        return out;
    }
    // The basic data of one person typed on the basic-data page.
    struct Body {
        const char* age;
        int sex;
        int preg;
        const char* height;
        const char* weight;
    };
    void typeBody(TEditParsonal* ed, const Body& b)
    {
        typeInto(ed->EditOlder, QLatin1String(b.age));
        tab();
        choose(ed->CmbSex, b.sex);
        if (b.preg > 0)
            choose(ed->CmbPreg, b.preg);
        typeInto(ed->EditHeight, QLatin1String(b.height));
        tab();
        typeInto(ed->EditWeight, QLatin1String(b.weight));
    }
    void closeEditor(TEditParsonal* ed)
    {
        ed->BtnCloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two library dishes (rice 150 g; potatoes 200 g for two), made once.
    void twoDishes(zz::LibraryDragMime& two)
    {
        if (Zezozida->RWCon()->query("SELECT COUNT(*) AS n FROM Ry_Lib WHERE Code = 15").toInt(0, "n") == 0) {
            Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (16, '粉ふきいも', 2, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (15, '01088', 82, 0, 150, 150, 1),
  (16, '02017', (SELECT PecNo FROM zmst WHERE Code = '02017'), 0, 200, 200, 1);
)SQL");
            zz::Libraries::SetLibrary(ftCook, nullptr);
        }
        TKTFiles* dishes = zz::Libraries::Library(ftCook);
        for (int i = 0; dishes && i < dishes->Items().Count() && two.items.size() < 2; ++i)
            if (dishes->Items().Get(i)->FileType() == ftCook)
                two.items << dishes->Items().Get(i);
    }
    // A day of the person's diary with the two dishes, registered; its
    // editor stays open.
    TEdit_DiKo* dayWithDishes(TEditParsonal* ed, const QDate& day)
    {
        TPDiary* win = ed->Diary();
        if (!win)
            return nullptr;
        zz::LibraryDragMime two;
        twoDishes(two);
        win->SelectDate(day);
        win->CreateClick();
        TDiKoFile* dayMenu = win->KoFiles()->SerchDateItem(day);
        auto* dayEd = dayMenu ? dynamic_cast<TEdit_DiKo*>(dayMenu->Form()) : nullptr;
        if (!dayEd || dayEd->DropDishes(dayEd->Model().MealFolder(1), &two) != 2)
            return nullptr;
        yesTo << zz::messageText(6);
        dayEd->BitBtn11Click();
        yesTo.removeAll(zz::messageText(6));
        return dayEd;
    }
    // The diary's 計算 over May 2026; its result window.
    TKTCalc* calculateMay(TEditParsonal* ed)
    {
        TPDiary* win = ed->Diary();
        win->rangeDialog = [](TCalcFlags& f, bool) {
            f.CStart = QDate(2026, 5, 1);
            f.CEnd = QDate(2026, 5, 31);
            return int(zz::mrOk);
        };
        for (int waited = 0; win->Loading() && waited < 10000; waited += 10)
            QTest::qWait(10);
        QTest::mouseClick(win->BtnCalc, Qt::LeftButton, {}, win->BtnCalc->rect().center());
        return TKTCalc::ResultOf(win);
    }
    // What a result assesses against: EAR, RDA, AI, UL, DG, GoalUL by nutrient.
    static Intakes assessedBy(const TKTCalc* result)
    {
        Intakes out;
        if (!result || !result->IBPrint())
            return out;
        for (const TIBIntakeRec& r : result->IBPrint()->IBIRec)
            if (r.IBP)
                out[r.IBP->FieldName] = {r.EAR, r.RDA, r.AI, r.UL, r.DG, r.GUL};
        return out;
    }
    // The first six values (the reference intakes) of each nutrient.
    static Intakes referenceOnly(const Intakes& all)
    {
        Intakes out;
        for (const auto& [field, v] : all)
            if (field.compare(QStringLiteral("Ene"), Qt::CaseInsensitive) != 0 && v.size() >= 6)
                out[field] = std::vector<double>(v.begin(), v.begin() + 6);
        return out;
    }
    // The printed reference-intake report of a result (栄養摂取状況), as text.
    QString printedIntakes(TKTCalc* result)
    {
        QTabBar* bar = result->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTest::mouseClick(result->BitBtn1, Qt::LeftButton, {}, result->BitBtn1->rect().center());
        const QString path = viewer->next(10000);
        return path.isEmpty() ? QString() : dishprint::DishPrintTestBase::pdfText(path);
    }
    // The printed line of a nutrient: its name, then its figures.
    static QString lineOf(const QString& text, const QString& name)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(name))
                return line;
        return {};
    }
    // The printed figures (EAR, RDA, AI) of every printed nutrient that
    // differ from the expected record; compared counts those checked.
    static std::string printedMismatches(const QString& text, const TKTCalc* result, const Intakes& expected,
                                         int& compared)
    {
        std::string out;
        compared = 0;
        if (!result || !result->IBPrint())
            return "no report";
        for (const TIBIntakeRec& r : result->IBPrint()->IBIRec) {
            if (!TIBIntakePrint::Printed(r))
                continue;
            const QString line = lineOf(text, r.IBP->Name);
            const auto it = expected.find(r.IBP->FieldName);
            if (it == expected.end())
                continue;
            for (const double v : {it->second[0], it->second[1], it->second[2]})
                if (v > 0) {
                    ++compared;
                    if (!line.contains(FormatFloat(r.IBP->Format, v)))
                        out += r.IBP->Name.toStdString() + " [" + line.simplified().toStdString() + "] ";
                }
        }
        return out;
    }
    void discard(TEditParsonal* ed)
    {
        if (ed->Diary())
            ed->Diary()->Controller().SetEdit(false);
        ed->Form().Edited = false;
        closeEditor(ed);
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

    Asked asked;
    answering(ed, asked, zz::mrNo);
    fillBasicData(ed, QStringLiteral("山田"), QString());
    EXPECT_TRUE(ed->MensChkBox->isEnabled());
    EXPECT_EQ(ed->Form().Data().prtSex, "性別：女性");

    // Weight 0: the message, and the page stays.
    clickTab(ed->PageControl2, 1);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "体重を入力してください。");
    EXPECT_EQ(asked.prompts, 0);

    typeInto(ed->EditWeight, QStringLiteral("50"));
    tab();
    clickTab(ed->PageControl2, 1);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 1);
    EXPECT_EQ(asked.prompts, 1) << "changed basic data offer the recalculation";

    // Saved, then only the memo changed: leaving the page asks nothing.
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    // The save's progress window took the activation; a desktop gives it
    // back to the main window when it closes, the offscreen platform does not.
    frm->activateWindow();
    QTest::qWait(10);
    clickTab(ed->PageControl2, 0);
    typeInto(ed->Memo1, QStringLiteral("間食#多め"));
    clickTab(ed->PageControl2, 2);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 2);
    EXPECT_EQ(asked.prompts, 1);
    EXPECT_EQ(ed->Form().Data().memo, "間食多め") << "the memo refuses what a name refuses";
    EXPECT_TRUE(ed->Form().Edited);
    ASSERT_TRUE(ed->BtnSaveClick());
    EXPECT_FALSE(ed->Form().Edited);
}

// Saved straight from the basic data (保存, or はい when the window closes),
// a person gets what leaving the page gives: the recalculation prompt, on
// はい the derivation and the energy dialog; on いいえ the intakes stay as
// they were. New persons and stored ones changed, across the age bands, both
// sexes and a pregnancy.
TEST_F(PersonEditor, SavingFromTheBasicDataAppliesTheirRuleAsLeavingThePageDoes)
{
    struct Case {
        const char* name;
        Body before; // the stored person's earlier data; age null for a new person
        Body body;
    };
    const Case cases[] = {
        {"山田花子", {}, {"46", 1, 0, "158", "52"}},
        {"山田太郎", {}, {"50", 0, 0, "170", "65"}},
        {"小林翔", {}, {"8", 0, 0, "128", "26"}},
        {"木村舞", {}, {"30", 1, 2, "160", "55"}},
        {"森昭", {"40", 0, 0, "168", "62"}, {"77", 0, 0, "165", "60"}},
        {"森静", {"30", 1, 0, "155", "50"}, {"15", 1, 0, "152", "45"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // What leaving the page derives for these basic data.
        TEditParsonal* ref = newPerson();
        ASSERT_NE(ref, nullptr);
        Asked refAsked;
        answering(ref, refAsked, zz::mrYes);
        typeInto(ref->EditName, QStringLiteral("基準"));
        tab();
        typeBody(ref, k.body);
        clickTab(ref->PageControl2, 1);
        ASSERT_EQ(refAsked.prompts, 1);
        const Intakes derived = intakesOf(ref);
        closeEditor(ref); // いいえ to the close question

        // Saved by the button (the prompt answered はい, then いいえ), and by
        // はい to the question of closing the window by its frame.
        struct Run {
            bool byClosing;
            int answer;
            const char* what;
        };
        for (const Run run : {Run{false, zz::mrYes, "保存, はい"}, Run{false, zz::mrNo, "保存, いいえ"},
                              Run{true, zz::mrYes, "閉じる, はい"}}) {
            SCOPED_TRACE(run.what);
            const int answer = run.answer;
            TEditParsonal* ed = newPerson();
            ASSERT_NE(ed, nullptr);
            QPointer<TPDataFile> person = m_person;
            Asked asked;
            answering(ed, asked, zz::mrYes);
            typeInto(ed->EditName, QString::fromUtf8(k.name));
            tab();
            Intakes before = intakesOf(ed);
            if (k.before.age) {
                // Stored once with its earlier data, then opened again.
                typeBody(ed, k.before);
                clickTab(ed->PageControl2, 1);
                yesTo << zz::messageText(3);
                ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
                closeEditor(ed);
                ASSERT_TRUE(person);
                before = storedIntakes(person->FileCode());
                person->Open(frm->LibraryWindow(ftParson));
                ed = dynamic_cast<TEditParsonal*>(person->Form());
                ASSERT_NE(ed, nullptr);
                QTest::qWait(20);
                answering(ed, asked, zz::mrYes);
                clickTab(ed->PDchgTab, 0);
                ASSERT_EQ(ed->PageControl2->currentIndex(), 0);
            }
            ASSERT_NE(before, derived) << "the case changes the intakes";
            asked = {};
            answering(ed, asked, answer);
            typeBody(ed, k.body);

            // Saved from the page itself.
            shown.clear();
            if (run.byClosing) {
                yesTo << zz::messageText(8);
                ed->RequestClose();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                yesTo.removeAll(zz::messageText(8));
                EXPECT_TRUE(shown.contains(zz::messageText(8)));
                EXPECT_FALSE(person && person->Editing()) << shown.join(" | ").toStdString();
            } else {
                yesTo << zz::messageText(3);
                QTest::mouseClick(ed->BtnSave, Qt::LeftButton, {}, ed->BtnSave->rect().center());
                EXPECT_FALSE(ed->Form().Edited) << shown.join(" | ").toStdString();
            }
            EXPECT_EQ(asked.prompts, 1) << "the changed basic data offer the recalculation";
            EXPECT_EQ(asked.energyDialogs, answer == zz::mrYes ? 1 : 0);
            ASSERT_TRUE(person);
            const Intakes stored = storedIntakes(person->FileCode());
            if (answer == zz::mrYes)
                EXPECT_EQ(differences(stored, derived), "");
            else
                EXPECT_EQ(differences(stored, before), "");
            EXPECT_EQ(Zezozida->RWCon()
                          ->query("SELECT age FROM ParsonalData WHERE Parson = ?", {person->FileCode()})
                          .toDouble(0, "age"),
                      QByteArray(k.body.age).toDouble());
            if (!run.byClosing) {
                shown.clear();
                closeEditor(ed);
                EXPECT_FALSE(shown.contains(zz::messageText(8))) << "nothing left unsaved";
            }
        }
    }
}

// A reference intake typed and not yet left, then the window closed by its
// frame: the value counts as an edit, the close question comes, and はい
// stores it.
TEST_F(PersonEditor, AnIntakeStillBeingTypedCountsWhenTheWindowCloses)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("松本"), QStringLiteral("50"));
    clickTab(ed->PageControl2, 1);
    ASSERT_EQ(ed->PageControl2->currentIndex(), 1);
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    frm->activateWindow();
    QTest::qWait(10);
    const qint32 code = m_person->FileCode();

    TIBPanel* pro = ibRow(ed, "Pro");
    ASSERT_NE(pro, nullptr);
    typeInto(pro->RDAPanel()->ValEdit(), QStringLiteral("77"));
    ASSERT_EQ(QApplication::focusWidget(), pro->RDAPanel()->ValEdit());
    shown.clear();
    yesTo << zz::messageText(8);
    ed->RequestClose(); // the frame's close box: the focus stays where it is
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.contains(zz::messageText(8)));
    EXPECT_DOUBLE_EQ(Zezozida->RWCon()
                         ->query("SELECT RDA FROM NutritionIB WHERE Parson = ? AND Nutrition = 'Pro'", {code})
                         .toDouble(0, "RDA"),
                     77);
}

// A person renamed in the person library (F2, the name, Enter) while its
// editor is open: the name box, the caption and the window menu take the new
// name, and the editor's next save keeps it.
TEST_F(PersonEditor, APersonRenamedInTheLibraryWhileOpenKeepsTheNewNameWhenSaved)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("石井"), QStringLiteral("58"));
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    const qint32 code = m_person->FileCode();

    ASSERT_TRUE(renameInLibrary(qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson)), ftParson,
                                QStringLiteral("石井"), QStringLiteral("石井花")));

    const QString caption = QStringLiteral("栄養分析 > 石井花");
    EXPECT_EQ(m_person->FileName(), "石井花");
    EXPECT_EQ(ed->EditName->text(), "石井花");
    EXPECT_EQ(ed->windowTitle(), caption);
    EXPECT_TRUE(windowMenu().contains(caption)) << windowMenu().join("|").toStdString();
    EXPECT_FALSE(windowMenu().contains(QStringLiteral("栄養分析 > 石井")));
    EXPECT_FALSE(ed->Form().Edited) << "the name is the person's already";

    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    EXPECT_EQ(Zezozida->RWCon()->query("SELECT Name FROM Parson WHERE Code = ?", {code}).toText(0, "Name"),
              "石井花");
    EXPECT_EQ(ed->Diary()->lblPName->text(), "分析対象：石井花");
}

TEST_F(PersonEditor, AFailedSaveKeepsTheWindowAndItsEditsAndANeverSavedPersonLeavesNoDiary)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("高橋"), QStringLiteral("48"));
    const qint32 code = m_person->FileCode();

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.contains(zz::messageText(8)));
    EXPECT_FALSE(guard);
    TKTFiles* diaries = zz::Libraries::Library(ftCallender);
    ASSERT_NE(diaries, nullptr);
    EXPECT_EQ(diaries->GetItem(diaryCode), nullptr);
    EXPECT_FALSE(diary) << "the never-saved diary is gone from the library";
    EXPECT_EQ(Zezozida->RWCon()->query("SELECT COUNT(*) AS n FROM Diary WHERE Code = ?", {diaryCode}).toInt(0, "n"), 0);
}

TEST_F(PersonEditor, APersonThatCannotBeReadIsNeverSavedOver)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("伊藤"), QStringLiteral("60"));
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick());
    ed->BtnCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint32 code = m_person->FileCode();

    // The body data cannot be read: the person opens, says so, and keeps its rows.
    Zezozida->RWCon()->executeScript("DROP VIEW IF EXISTS temp.prtParsonalData;"
                                     "CREATE TEMP VIEW prtParsonalData AS SELECT 1 AS unreadable;");
    shown.clear();
    m_person->Open(frm->LibraryWindow(ftParson));
    auto* again = dynamic_cast<TEditParsonal*>(m_person->Form());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(shown.contains("この分析対象のデータを読み込めませんでした。保存はできません。"));
    EXPECT_FALSE(again->BtnSave->isEnabled());
    EXPECT_FALSE(again->BtnSaveClick());
    Zezozida->RWCon()->executeScript("DROP VIEW temp.prtParsonalData;");
    Zezozida->RWCon()->reapplyLinksAndQueries();
    EXPECT_DOUBLE_EQ(Zezozida->RWCon()
                         ->query("SELECT weight FROM ParsonalData WHERE Parson = ?", {code})
                         .toDouble(0, "weight"),
                     60);
    again->Form().Edited = false;
    again->BtnCloseClick();
}

TEST_F(PersonEditor, RoadFromTheMainMenuToAStoredPersonWithTheShippedValues)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    fillBasicData(ed, QStringLiteral("佐藤"), QStringLiteral("52"));
    EXPECT_EQ(ed->CmbActive->currentText().left(3), "Ⅱ普通");
    grab(ed, "person-basic.png");

    // Leaving the page: the prompt answered "はい", the energy dialog confirmed.
    bool prompted = false, energyShown = false;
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
    EXPECT_EQ(ed->IBTitle->text(), "日本人の食事摂取基準（２０２０年版）");
    grab(ed, "person-intakes.png");
    clickTab(ed->PageControl2, 2);
    ASSERT_NE(isRow(ed, "Ene"), nullptr);
    EXPECT_DOUBLE_EQ(isRow(ed, "Ene")->ISVal(), 2050);
    EXPECT_DOUBLE_EQ(isRow(ed, "Pro")->ISVal(), 50);
    EXPECT_DOUBLE_EQ(isRow(ed, "Iro")->ULVal(), 40);
    grab(ed, "person-targets.png");

    // Saved and reopened: the same person.
    yesTo << zz::messageText(3);
    QTest::mouseClick(ed->BtnSave, Qt::LeftButton, {}, ed->BtnSave->rect().center());
    EXPECT_FALSE(ed->Form().Edited) << shown.join(" | ").toStdString();
    const qint32 code = m_person->FileCode();
    EXPECT_EQ(storedPersons(code), 1);
    EXPECT_NE(m_person->DiaryCD(), 0);
    ed->BtnCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown.contains(zz::messageText(8))) << "nothing left unsaved";

    TKTFile* stored = persons()->GetItem(code);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FileName(), "佐藤");
    auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson));
    ASSERT_NE(lib, nullptr);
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

// A stored man of 30 at level Ⅲ, reopened: 名前 clicked, then Tab through the
// age box (a new age typed, or none), with a level chosen first or not. The
// level stays where the age's band offers it (else Ⅱ); nothing changed asks
// nothing, neither when the page is left nor when the window closes.
TEST_F(PersonEditor, LeavingTheAgeBoxKeepsTheChosenLevelAndAnUnchangedAgeChangesNothing)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    Asked setUp;
    answering(ed, setUp, zz::mrYes);
    typeInto(ed->EditName, QStringLiteral("山本"));
    tab();
    typeInto(ed->EditOlder, QStringLiteral("30"));
    tab();
    typeInto(ed->EditHeight, QStringLiteral("170"));
    tab();
    typeInto(ed->EditWeight, QStringLiteral("65"));
    tab();
    choose(ed->CmbActive, 2);
    yesTo << zz::messageText(3);
    QTest::mouseClick(ed->BtnSave, Qt::LeftButton, {}, ed->BtnSave->rect().center());
    yesTo.removeAll(zz::messageText(3));
    ASSERT_FALSE(ed->Form().Edited) << shown.join(" | ").toStdString();
    const qint32 code = m_person->FileCode();
    closeEditor(ed);

    struct Case {
        const char* what;
        int chosen;        // the list position picked before the age box, -1 none
        const char* age;   // typed into the age box; nullptr: passed by Tab
        const char* level; // the list's text afterwards
    };
    const Case cases[] = {
        {"passed by", -1, nullptr, "Ⅲ高い"},
        {"passed by after choosing Ⅰ", 0, nullptr, "Ⅰ低い"},
        {"40, same band", -1, "40", "Ⅲ高い"},
        {"40, same band, Ⅰ chosen", 0, "40", "Ⅰ低い"},
        {"70, another band offering Ⅲ", -1, "70", "Ⅲ高い"},
        {"70, another band, Ⅱ chosen", 1, "70", "Ⅱ普通"},
        {"80, a band without Ⅲ", -1, "80", "Ⅱ普通"},
        {"80, a band without Ⅲ, Ⅰ chosen", 0, "80", "Ⅰ低い"},
        {"4, a band of Ⅱ alone", 0, "4", "Ⅱ普通"},
    };
    auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson));
    ASSERT_NE(lib, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TKTFile* stored = persons()->GetItem(code);
        ASSERT_NE(stored, nullptr);
        stored->Open(lib);
        auto* again = dynamic_cast<TEditParsonal*>(stored->Form());
        ASSERT_NE(again, nullptr);
        Asked asked;
        answering(again, asked, zz::mrNo);
        again->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(again->window()));
        clickTab(again->PDchgTab, 0);
        clickTab(again->PageControl2, 0);
        if (k.chosen >= 0)
            choose(again->CmbActive, k.chosen);
        const bool changed = k.chosen >= 0 && k.chosen != 2;
        typeInto(again->EditName, QString());
        tab();
        ASSERT_EQ(QApplication::focusWidget(), again->EditOlder);
        if (k.age)
            QTest::keyClicks(again->EditOlder, QLatin1String(k.age)); // Tab selected the whole number
        tab();
        EXPECT_TRUE(again->CmbActive->currentText().startsWith(QString::fromUtf8(k.level)))
            << again->CmbActive->currentText().toStdString();
        EXPECT_EQ(again->Form().Data().prtActivity, QStringLiteral("身体活動区分：") + QString::fromUtf8(k.level));
        const bool edited = changed || k.age;
        EXPECT_EQ(again->Form().Edited, edited);
        EXPECT_EQ(again->Form().BDataEdited, edited);
        clickTab(again->PageControl2, 1);
        EXPECT_EQ(asked.prompts, edited ? 1 : 0);
        shown.clear();
        closeEditor(again);
        EXPECT_EQ(shown.contains(zz::messageText(8)), edited) << shown.join(" | ").toStdString();
    }
}

// Figures of the 2020 tables for persons of 75 and over, typed in as a user types
// a new person: the reference intakes page shows the published recommended amounts.
TEST_F(PersonEditor, PersonsOfSeventySixSeeThePublishedRecommendedAmounts)
{
    struct Case {
        const char* name;
        int sex;
        const char* height;
        const char* weight;
        const char* field;
        double rda;
        const char* shown;
    };
    const Case cases[] = {
        {"田中", 0, "161", "60", "Cal", 700, "700"}, // calcium, men 75 and over
        {"中村", 1, "148", "49", "VB1", 0.9, "0.9"}, // vitamin B1, women 75 and over
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        TEditParsonal* ed = newPerson();
        ASSERT_NE(ed, nullptr);
        ed->reculcDialog = [](qint32*) { return int(zz::mrYes); };
        ed->energyDialog = [](PData*, double*) { return false; };
        typeInto(ed->EditName, QString::fromUtf8(k.name));
        tab();
        typeInto(ed->EditOlder, QStringLiteral("76"));
        tab();
        choose(ed->CmbSex, k.sex);
        typeInto(ed->EditHeight, QLatin1String(k.height));
        tab();
        typeInto(ed->EditWeight, QLatin1String(k.weight));
        tab();
        clickTab(ed->PageControl2, 1);
        ASSERT_EQ(ed->PageControl2->currentIndex(), 1) << shown.join(" | ").toStdString();
        TIBPanel* row = ibRow(ed, QLatin1String(k.field));
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->RDA(), k.rda);
        EXPECT_EQ(row->RDAPanel()->ValEdit()->text(), QLatin1String(k.shown));
    }
}

TEST_F(PersonEditor, RoadOnToThreeDaysOfTheDiaryTheirResultAndThePersonsReports)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrYes); };
    ed->energyDialog = [](PData*, double*) { return false; };
    fillBasicData(ed, QStringLiteral("鈴木"), QStringLiteral("55"));
    clickTab(ed->PageControl2, 1);
    ASSERT_DOUBLE_EQ(ed->Form().Energy(), 2050);

    // Two library dishes (rice 150 g; potatoes 200 g for two) on each of three days.
    Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (16, '粉ふきいも', 2, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (15, '01088', 82, 0, 150, 150, 1),
  (16, '02017', (SELECT PecNo FROM zmst WHERE Code = '02017'), 0, 200, 200, 1);
)SQL");
    zz::Libraries::SetLibrary(ftCook, nullptr);
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    ASSERT_NE(dishes, nullptr);
    zz::LibraryDragMime two;
    for (int i = 0; i < dishes->Items().Count() && two.items.size() < 2; ++i)
        if (dishes->Items().Get(i)->FileType() == ftCook)
            two.items << dishes->Items().Get(i);
    ASSERT_EQ(two.items.size(), 2);
    clickTab(ed->PDchgTab, 1);
    TPDiary* win = ed->Diary();
    ASSERT_NE(win, nullptr);
    yesTo << zz::messageText(6);
    for (int d = 10; d <= 12; ++d) {
        const QDate day(2026, 5, d);
        win->SelectDate(day);
        win->CreateClick();
        TDiKoFile* dayMenu = win->KoFiles()->SerchDateItem(day);
        ASSERT_NE(dayMenu, nullptr);
        auto* dayEd = dynamic_cast<TEdit_DiKo*>(dayMenu->Form());
        ASSERT_NE(dayEd, nullptr);
        ASSERT_EQ(dayEd->DropDishes(dayEd->Model().MealFolder(d - 9), &two), 2);
        dayEd->BitBtn11Click();
        EXPECT_TRUE(dayEd->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The period's result opens on the person's tab and its gauges.
    win->rangeDialog = [](TCalcFlags& f, bool) {
        f.CStart = QDate(2026, 5, 1);
        f.CEnd = QDate(2026, 5, 31);
        return int(zz::mrOk);
    };
    for (int waited = 0; win->Loading() && waited < 10000; waited += 10)
        QTest::qWait(10);
    grab(ed, "person-diary-tab.png");
    win->CalcClick();
    QPointer<TKTCalc> result = TKTCalc::ResultOf(win);
    ASSERT_TRUE(result) << shown.join(" | ").toStdString();
    EXPECT_EQ(result->TabControl1->tabText(result->TabControl1->currentIndex()), "栄養摂取状況");
    EXPECT_EQ(result->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(result->BitBtn1->isEnabled());
    EXPECT_TRUE(result->BitBtn9->isVisible());

    struct Report {
        QPushButton* button;
        int page;
        QStringList texts;
        const char* size;
        const char* shot;
    };
    const Report reports[] = {
        {result->BitBtn1, 0, {"栄養摂取状況", "鈴木", "たんぱく質", "推定平均", "グラフマーク"}, "842 x 1192", "person-report-intakes"},
        {result->BitBtn2, 1, {"栄養摂取目標到達度", "鈴木", "たんぱく質", "到達度"}, "1192 x 842", "person-report-targets"},
        {result->BitBtn9, 2, {"栄養摂取状況", "鈴木", "食品群別摂取量", "たんぱく質", "脂質エネルギー比", "動物性タンパク質比"}, "1192 x 842", "person-report-assessment"},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.shot);
        QTabBar* bar = result->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(r.page).center());
        QTest::mouseClick(r.button, Qt::LeftButton, {}, r.button->rect().center());
        const QString path = viewer->next(10000);
        ASSERT_FALSE(path.isEmpty()) << shown.join(" | ").toStdString();
        EXPECT_TRUE(dishprint::DishPrintTestBase::qpdfCheck(path));
        const QString info = QString::fromUtf8(dishprint::DishPrintTestBase::runTool(QStringLiteral("pdfinfo"), {path}));
        EXPECT_TRUE(info.contains(QLatin1String(r.size))) << info.toStdString();
        if (r.button == result->BitBtn9) {
            EXPECT_EQ(dishprint::DishPrintTestBase::pageCount(path), 1) << "the sheet stays one page";
        }
        const QString text = dishprint::DishPrintTestBase::pdfText(path);
        for (const QString& t : r.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        QProcess ppm;
        ppm.start(QStringLiteral("pdftoppm"), {"-r", "50", "-png", "-singlefile", "-f", "1", "-l", "1", path,
                                               QStringLiteral(ZZ_BINARY_DIR "/") + QLatin1String(r.shot)});
        ASSERT_TRUE(ppm.waitForFinished(60000));
        EXPECT_EQ(ppm.exitCode(), 0);
        EXPECT_TRUE(ppm.readAllStandardError().isEmpty());
        const QImage page(QStringLiteral(ZZ_BINARY_DIR "/") + QLatin1String(r.shot) + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4)
                dark += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(dark, 50) << "the page is not blank";
    }
    grab(result, "person-result-ratios.png");
    delete result.data();
    ed->Diary()->Controller().SetEdit(false);
    ed->Form().Edited = false;
}

// Basic data changed, then the outer " ダイアリー " tab clicked: the rule of
// leaving the basic data runs once. On はい the diary's result and its
// printed 栄養摂取状況 assess against what the derivation gives for the new
// data; on いいえ against the intakes as they were. Stored persons open on
// their diary without a question. New and stored persons across the age
// bands, both sexes and a pregnancy.
TEST_F(PersonEditor, ChoosingTheDiaryTabAfterABasicDataChangeAppliesTheirRule)
{
    struct Case {
        const char* name;
        Body before; // the stored person's earlier data; age null for a new person
        Body body;
        const char* age; // the printed age
    };
    const Case cases[] = {
        {"森昭", {"40", 0, 0, "168", "62"}, {"77", 0, 0, "165", "60"}, "年齢：77歳"},
        {"森静", {"30", 1, 0, "155", "50"}, {"15", 1, 0, "152", "45"}, "年齢：15歳"},
        {"小林翔", {}, {"8", 0, 0, "128", "26"}, "年齢：8歳"},
        {"木村舞", {}, {"30", 1, 2, "160", "55"}, "年齢：30歳"},
    };
    Asked asked;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // What leaving the basic-data page derives for the new data.
        TEditParsonal* ref = newPerson();
        ASSERT_NE(ref, nullptr);
        answering(ref, asked, zz::mrYes);
        typeInto(ref->EditName, QStringLiteral("基準"));
        tab();
        typeBody(ref, k.body);
        clickTab(ref->PageControl2, 1);
        const Intakes derived = intakesOf(ref);
        closeEditor(ref);

        for (const int answer : {int(zz::mrYes), int(zz::mrNo)}) {
            SCOPED_TRACE(answer == zz::mrYes ? "はい" : "いいえ");
            TEditParsonal* ed = newPerson();
            ASSERT_NE(ed, nullptr);
            QPointer<TPDataFile> person = m_person;
            answering(ed, asked, zz::mrYes);
            typeInto(ed->EditName, QString::fromUtf8(k.name));
            tab();
            if (k.before.age) {
                // Stored with its earlier data, then opened again: on its diary, unasked.
                typeBody(ed, k.before);
                clickTab(ed->PageControl2, 1);
                yesTo << zz::messageText(3);
                ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
                yesTo.removeAll(zz::messageText(3));
                closeEditor(ed);
                ASSERT_TRUE(person);
                asked.prompts = 0;
                person->Open(frm->LibraryWindow(ftParson));
                ed = dynamic_cast<TEditParsonal*>(person->Form());
                ASSERT_NE(ed, nullptr);
                answering(ed, asked, zz::mrYes);
                QTest::qWait(20);
                EXPECT_EQ(ed->PDchgTab->currentIndex(), 1) << "a named person opens on its diary";
                clickTab(ed->PDchgTab, 0);
                EXPECT_EQ(ed->PDchgTab->currentIndex(), 0);
                EXPECT_EQ(asked.prompts, 0) << "nothing changed: nothing asked";
                ASSERT_EQ(ed->PageControl2->currentIndex(), 0);
            }
            const Intakes before = intakesOf(ed);
            ASSERT_NE(referenceOnly(before), referenceOnly(derived)) << "the case changes the intakes";

            asked = {};
            answering(ed, asked, answer);
            typeBody(ed, k.body); // the weight still being typed
            clickTab(ed->PDchgTab, 1);
            EXPECT_EQ(asked.prompts, 1) << "the changed basic data offer the recalculation";
            EXPECT_EQ(asked.energyDialogs, answer == zz::mrYes ? 1 : 0);
            EXPECT_EQ(ed->PDchgTab->currentIndex(), 1);
            const Intakes expected = answer == zz::mrYes ? derived : before;
            EXPECT_EQ(differences(intakesOf(ed), expected), "");

            // The diary's result and its print assess against those values.
            ASSERT_NE(dayWithDishes(ed, QDate(2026, 5, 10)), nullptr);
            QPointer<TKTCalc> result = calculateMay(ed);
            ASSERT_TRUE(result) << shown.join(" | ").toStdString();
            EXPECT_EQ(differences(referenceOnly(assessedBy(result)), referenceOnly(expected)), "");
            EXPECT_EQ(asked.prompts, 1) << "asked once";
            const QString text = printedIntakes(result);
            ASSERT_FALSE(text.isEmpty()) << shown.join(" | ").toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(k.age))) << text.toStdString();
            // Every printed figure of a reference intake is the expected record's.
            int compared = 0;
            EXPECT_EQ(printedMismatches(text, result, expected, compared), "");
            EXPECT_GT(compared, 10);
            delete result.data();
            discard(ed);
        }
    }
}

// Basic data that fail their check keep the person on them when the outer
// tab is chosen: the message, and 基本情報 with the basic-data page stays.
TEST_F(PersonEditor, ChoosingTheDiaryTabWithoutAWeightKeepsTheBasicData)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    Asked asked;
    answering(ed, asked, zz::mrYes);
    fillBasicData(ed, QStringLiteral("村上"), QStringLiteral("0"));
    shown.clear();
    clickTab(ed->PDchgTab, 1);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "体重を入力してください。");
    EXPECT_EQ(ed->PDchgTab->currentIndex(), 0);
    EXPECT_EQ(ed->PageControl2->currentIndex(), 0);
    EXPECT_EQ(asked.prompts, 0);

    typeInto(ed->EditWeight, QStringLiteral("52"));
    clickTab(ed->PDchgTab, 1);
    EXPECT_EQ(ed->PDchgTab->currentIndex(), 1);
    EXPECT_EQ(asked.prompts, 1);
    discard(ed);
}

// Basic data changed and not left, then the user goes to the windows that
// evaluate the person: the open result's print, the day editor's 計算. Each
// first applies the rule of leaving the basic data; on はい every open result
// of the person assesses against the derived intakes. Closing the person
// closes every result that reads it, the day editor's included.
TEST_F(PersonEditor, EveryEvaluationOfAnOpenPersonComesAfterTheRuleOfItsBasicData)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    Asked asked;
    answering(ed, asked, zz::mrYes);
    typeInto(ed->EditName, QStringLiteral("森昭"));
    tab();
    typeBody(ed, {"40", 0, 0, "168", "62"});
    clickTab(ed->PDchgTab, 1);
    ASSERT_EQ(asked.prompts, 1);
    TEdit_DiKo* dayEd = dayWithDishes(ed, QDate(2026, 5, 10));
    ASSERT_NE(dayEd, nullptr);
    QPointer<TKTCalc> period = calculateMay(ed);
    ASSERT_TRUE(period) << shown.join(" | ").toStdString();
    dayEd->CalcExecute();
    QPointer<TKTCalc> day = TKTCalc::ResultOf(dayEd);
    ASSERT_TRUE(day) << shown.join(" | ").toStdString();
    const Intakes old = referenceOnly(intakesOf(ed));
    EXPECT_EQ(differences(referenceOnly(assessedBy(period)), old), "");

    // 77 typed and left; the basic-data page stays in front.
    clickTab(ed->PDchgTab, 0);
    clickTab(ed->PageControl2, 0);
    asked.prompts = 0;
    typeInto(ed->EditOlder, QStringLiteral("77"));
    tab();
    ASSERT_EQ(asked.prompts, 0);

    // The open result's 栄養摂取状況: asked first, then printed with the new band.
    const QString text = printedIntakes(period);
    EXPECT_EQ(asked.prompts, 1);
    const Intakes now = referenceOnly(intakesOf(ed));
    ASSERT_NE(now, old);
    EXPECT_EQ(differences(referenceOnly(assessedBy(period)), now), "");
    EXPECT_EQ(differences(referenceOnly(assessedBy(day)), now), "") << "every open result of the person follows";
    EXPECT_TRUE(text.contains(QStringLiteral("年齢：77歳"))) << text.toStdString();
    int compared = 0;
    EXPECT_EQ(printedMismatches(text, period, now, compared), "");
    EXPECT_GT(compared, 10);

    // Another change, then the day editor's 計算: asked first too.
    typeInto(ed->EditWeight, QStringLiteral("58"));
    tab();
    asked.prompts = 0;
    dayEd->CalcExecute();
    EXPECT_EQ(asked.prompts, 1);
    day = TKTCalc::ResultOf(dayEd);
    ASSERT_TRUE(day);

    discard(ed);
    EXPECT_FALSE(period);
    EXPECT_FALSE(day) << "no result outlives the person it reads";
}

// A person renamed while a day of its diary is open in its editor: the day
// editor's caption, its entry in the window menu and its result's caption
// take the new name at once, by a rename in the library and by a name typed
// in the editor.
TEST_F(PersonEditor, ARenameReachesTheDayEditorsUnderThePersonsDiary)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("石田"), QStringLiteral("58"));
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    clickTab(ed->PDchgTab, 1);
    TEdit_DiKo* dayEd = dayWithDishes(ed, QDate(2026, 5, 10));
    ASSERT_NE(dayEd, nullptr);
    dayEd->CalcExecute();
    QPointer<TKTCalc> day = TKTCalc::ResultOf(dayEd);
    ASSERT_TRUE(day);
    const auto dayCaption = [](const char* name) {
        return QStringLiteral("栄養分析 > ") + QString::fromUtf8(name) + QStringLiteral("ダイアリー > 献立作成:2026年5月10日");
    };
    EXPECT_EQ(dayEd->windowTitle(), dayCaption("石田"));

    ASSERT_TRUE(renameInLibrary(qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftParson)), ftParson,
                                QStringLiteral("石田"), QStringLiteral("石田花")));
    EXPECT_EQ(dayEd->windowTitle(), dayCaption("石田花"));
    EXPECT_TRUE(windowMenu().contains(dayCaption("石田花"))) << windowMenu().join("|").toStdString();
    EXPECT_FALSE(windowMenu().contains(dayCaption("石田")));
    EXPECT_EQ(day->windowTitle(), dayCaption("石田花") + QStringLiteral(" > 栄養価集計"));

    clickTab(ed->PDchgTab, 0);
    typeInto(ed->EditName, QStringLiteral("石田咲"));
    tab();
    EXPECT_EQ(ed->windowTitle(), "栄養分析 > 石田咲");
    EXPECT_EQ(dayEd->windowTitle(), dayCaption("石田咲"));
    EXPECT_TRUE(windowMenu().contains(dayCaption("石田咲"))) << windowMenu().join("|").toStdString();
    EXPECT_FALSE(windowMenu().contains(dayCaption("石田花")));
    discard(ed);
}

// A stored person whose intakes were never stored opens on its diary
// unasked; the diary's 計算 first offers the derivation, and assesses
// against what it gives.
TEST_F(PersonEditor, APersonWithoutStoredIntakesIsAskedAtItsFirstCalculationNotAtOpening)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    QPointer<TPDataFile> person = m_person;
    Asked asked;
    answering(ed, asked, zz::mrYes);
    fillBasicData(ed, QStringLiteral("原田"), QStringLiteral("52"));
    clickTab(ed->PDchgTab, 1);
    TEdit_DiKo* dayEd = dayWithDishes(ed, QDate(2026, 5, 10));
    ASSERT_NE(dayEd, nullptr);
    EXPECT_TRUE(dayEd->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    yesTo << zz::messageText(3);
    ASSERT_TRUE(ed->BtnSaveClick()) << shown.join(" | ").toStdString();
    closeEditor(ed);
    ASSERT_TRUE(person);
    Zezozida->RWCon()->execute("DELETE FROM NutritionIB WHERE Parson = ?", {person->FileCode()});
    Zezozida->RWCon()->execute("DELETE FROM NutritionIS WHERE Parson = ?", {person->FileCode()});

    asked.prompts = 0;
    person->Open(frm->LibraryWindow(ftParson));
    ed = dynamic_cast<TEditParsonal*>(person->Form());
    ASSERT_NE(ed, nullptr);
    answering(ed, asked, zz::mrYes);
    QTest::qWait(20);
    EXPECT_EQ(ed->PDchgTab->currentIndex(), 1);
    EXPECT_EQ(asked.prompts, 0) << "opening asks nothing";
    QPointer<TKTCalc> result = calculateMay(ed);
    EXPECT_EQ(asked.prompts, 1);
    ASSERT_TRUE(result) << shown.join(" | ").toStdString();
    const Intakes derived = referenceOnly(intakesOf(ed));
    EXPECT_GT(ed->Form().Energy(), 0);
    EXPECT_EQ(differences(referenceOnly(assessedBy(result)), derived), "");
    discard(ed);
}

// Every box of a reference-intake and a target row takes what a restore
// takes of the person's intake rows: at the bound the value is taken and
// stored; just past it the box refuses with a message naming the row and
// the box, shows the value it held, and the next save stores nothing new.
TEST_F(PersonEditor, EveryIntakeAndTargetBoxTakesWhatARestoreTakesAndRefusesWhatItDoesNot)
{
    TEditParsonal* ed = newPerson();
    ASSERT_NE(ed, nullptr);
    ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    fillBasicData(ed, QStringLiteral("境界"), QStringLiteral("50"));
    clickTab(ed->PageControl2, 1);
    yesTo << zz::messageText(3);
    // A save, and the window active again as a desktop gives it back after
    // the save's progress window.
    const auto save = [&] {
        const bool saved = ed->BtnSaveClick();
        frm->activateWindow();
        QTest::qWait(10);
        return saved;
    };
    ASSERT_TRUE(save()) << shown.join(" | ").toStdString();
    const qint32 code = m_person->FileCode();

    TIBPanel* pro = ibRow(ed, "Pro");
    TISPanel* ene = isRow(ed, "Ene");
    ASSERT_NE(pro, nullptr);
    ASSERT_NE(ene, nullptr);
    // A goal given as a range has a second box.
    TIBPanel* range = nullptr;
    for (TIBPanel* r : ed->findChildren<TIBPanel*>())
        if (!range && r->isVisibleTo(ed) && r->DGPanel()->ValEdit2())
            range = r;
    ASSERT_NE(range, nullptr);
    const auto field = [](QWidget* row) { return row->objectName().mid(3); };
    const struct {
        QLineEdit* edit;
        const char* table;
        QString nutrient;
        const char* column;
        QString box;
    } boxes[] = {
        {pro->EARPanel()->ValEdit(), "NutritionIB", field(pro), "EAR", pro->ValName().trimmed() + "の推定平均必要量"},
        {pro->RDAPanel()->ValEdit(), "NutritionIB", field(pro), "RDA", pro->ValName().trimmed() + "の推奨量"},
        {pro->AIPanel()->ValEdit(), "NutritionIB", field(pro), "AI", pro->ValName().trimmed() + "の目安量"},
        {pro->ULPanel()->ValEdit(), "NutritionIB", field(pro), "UL", pro->ValName().trimmed() + "の耐容上限量"},
        {range->DGPanel()->ValEdit(), "NutritionIB", field(range), "DG", range->ValName().trimmed() + "の目標量"},
        {range->DGPanel()->ValEdit2(), "NutritionIB", field(range), "GoalUL", range->ValName().trimmed() + "の目標量の上限"},
        {ene->ISPanel()->ValEdit(), "NutritionIS", field(ene), "IBase", ene->ValName().trimmed() + "の摂取目標"},
        {ene->ULPanel()->ValEdit(), "NutritionIS", field(ene), "ILimit", ene->ValName().trimmed() + "の耐容上限量"},
    };
    namespace fv = zz::foreign;
    const auto stored = [&](const auto& b) {
        return Zezozida->RWCon()
            ->query(QStringLiteral("SELECT %1 FROM %2 WHERE Parson = ? AND Nutrition = ?")
                        .arg(QLatin1String(b.column), QLatin1String(b.table)),
                    {code, b.nutrient})
            .toDouble(0, b.column);
    };
    const QString atBound = QString::number(qint64(fv::kIntake.hi));
    const QString past = QString::number(qint64(fv::kIntake.hi) + 1);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box.toStdString());
        ASSERT_NE(b.edit, nullptr);
        for (int i = 0; i < ed->PageControl2->count(); ++i)
            if (ed->PageControl2->widget(i)->isAncestorOf(b.edit))
                clickTab(ed->PageControl2, i);
        // At the bound: taken, stored, and within what a restore takes.
        shown.clear();
        typeInto(b.edit, atBound);
        tab();
        const QString held = b.edit->text();
        ASSERT_TRUE(save()) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown.filter(QStringLiteral("で入力してください")), QStringList());
        EXPECT_EQ(stored(b), fv::kIntake.hi);
        // Just past it: refused with its message, the box keeps what it held.
        shown.clear();
        typeInto(b.edit, past);
        tab();
        EXPECT_TRUE(shown.contains(b.box + "は" + atBound + "以下で入力してください。")) << shown.join(" | ").toStdString();
        EXPECT_EQ(b.edit->text(), held);
        ASSERT_TRUE(save()) << shown.join(" | ").toStdString();
        EXPECT_EQ(stored(b), fv::kIntake.hi);
    }
    closeEditor(ed);
}

} // namespace
