// The main window under the offscreen platform: start-up on the shipped data,
// the window menu, closing all windows, the settings window, exit and the
// start-up error path.

#include "ui/shell/Guarded.h"
#include "ui/shell/WindowHost.h"
#include "ui/exchange/TfrmBackUp.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/FileFaults.h"
#include "core/messages/KTErr.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/main/TConfigForm.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "ui/main/TMainFrm.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "ui/shell/TProgres.h"
#include "core/app/CleanExitStamp.h"
#include "core/app/TZezozida.h"
#include "ui/main/TfrmMainMenu.h"
#include "documents/Libraries.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"
#include "documents/TRyouriFile.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditParsonal.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TFrmZaiEdit.h"
#include "ui/editors/TZaiSctFrm.h"
#include "ui/editors/TEditDiary.h"
#include "ui/controls/TTextEdit.h"
#include "ui/editors/TPDiary.h"

#include "StartupFixture.h"
#include "StopAtStep.h"
#include "common/DishTyping.h"
#include "common/DamageFixture.h"
#include "common/ShownWindow.h"

#include <QAction>
#include <QCryptographicHash>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using zztest::damageUnseen;
using zztest::kNoDbstat;
using zztest::seed;
using zztest::seedPerson;
using zztest::spoilMember;

// Answers the message dialogs: Yes to the questions listed, No otherwise;
// records every text shown.
class Answers {
public:
    Answers()
    {
        m_prev = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.append(r.text);
            if (r.buttons == zz::mbOK)
                return int(zz::mrOk);
            return yes.contains(r.text) ? int(zz::mrYes) : int(zz::mrNo);
        });
    }
    ~Answers() { zz::setMsgDialogHook(m_prev); }
    QStringList yes;
    QStringList shown;

private:
    zz::MsgDialogHook m_prev;
};

// A child window that may refuse to close.
class Child : public QWidget {
public:
    explicit Child(const QString& name, bool refuse = false) : m_refuse(refuse)
    {
        setObjectName(name);
        setWindowTitle(name);
        if (Zezozida)
            Zezozida->WindowCreate(this, name);
    }
    ~Child() override
    {
        if (Zezozida)
            Zezozida->WindowClose(this);
    }
    bool m_refuse;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        if (m_refuse)
            e->ignore();
        else
            e->accept();
    }
};

QStringList windowMenuCaptions(const TMainFrm& frm)
{
    QStringList out;
    for (QAction* a : frm.WindowMenuItems())
        out << a->text();
    return out;
}

// Starts the main window as the program does and waits for its first show.
void start(TMainFrm& frm)
{
    QApplication::setQuitOnLastWindowClosed(false);
    frm.FormCreate();
    frm.show();
    QTest::qWait(20);
    QCoreApplication::processEvents();
}

void quit(TMainFrm& frm, Answers& answers)
{
    answers.yes << zz::messageText(44);
    frm.close();
    frm.FormDestroy();
}

// Sees every event of the application while it lives.
class EventSpy : public QObject {
public:
    explicit EventSpy(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventSpy() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        m_seen(o, e);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

const QString kExit = zz::messageText(44);
const QString kStartError = zz::messageText(58);
const QString kCloseAll = zz::messageText(39);

} // namespace

TEST(TMainFrm, StartOnShippedDataShowsTheMainMenuAndExitLeavesSoundFiles)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    {
        TMainFrm frm;
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Zezozida2015 アルファ編"));
        EXPECT_FALSE(frm.BackgroundPicture().isNull());   // decoded with libjpeg
        start(frm);
        EXPECT_FALSE(frm.StartingErrorOccurred());
        ASSERT_NE(Zezozida, nullptr);
        ASSERT_NE(Zezozida->RWCon(), nullptr);
        ASSERT_NE(NutritionPropertys, nullptr);
        EXPECT_GT(NutritionPropertys->Count(), 0);
        ASSERT_NE(frmMainMenu, nullptr);
        EXPECT_TRUE(frmMainMenu->isVisible());
        EXPECT_EQ(windowMenuCaptions(frm), QStringList{QStringLiteral("メインメニュー")});
        EXPECT_TRUE(frm.SystemMenu()->menuAction()->isEnabled());

        // Refused exit: everything stays.
        frm.close();
        EXPECT_TRUE(answers.shown.contains(kExit));
        EXPECT_NE(frmMainMenu, nullptr);
        EXPECT_NE(Zezozida, nullptr);

        quit(frm, answers);
        EXPECT_EQ(frmMainMenu, nullptr);
        EXPECT_EQ(Zezozida, nullptr);
        EXPECT_EQ(NutritionPropertys, nullptr);
    }
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA")))
        EXPECT_EQ(zztest::DataDir::integrity(dd.file(f)), QStringLiteral("ok")) << f.toStdString();
    EXPECT_TRUE(dd.leftovers().isEmpty());
    const QByteArray log = dd.log();
    EXPECT_TRUE(log.startsWith("Start"));
    EXPECT_TRUE(log.contains("\r\nEnd"));
    EXPECT_FALSE(log.contains("ERR!")) << log.toStdString();
}

TEST(TMainFrm, WindowMenuListsRegisteredWindowsAndBringsThemForward)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    TMainFrm frm;
    start(frm);
    auto* a = new Child(QStringLiteral("ListKo"));
    auto* b = new Child(QStringLiteral("ListRy"));
    frm.AddChild(a)->show();
    frm.AddChild(b)->show();
    EXPECT_EQ(windowMenuCaptions(frm),
              (QStringList{QStringLiteral("メインメニュー"), QStringLiteral("ListKo"), QStringLiteral("ListRy")}));
    frm.WClick(frm.WindowMenuItems().at(1));
    EXPECT_EQ(frm.mdiArea()->activeSubWindow()->widget(), a);

    // "メインメニュー表示" brings the same main menu forward.
    TfrmMainMenu* menu = frmMainMenu;
    frm.N3Click();
    EXPECT_EQ(frmMainMenu, menu);
    EXPECT_EQ(frm.mdiArea()->activeSubWindow()->widget(), menu);

    // A closed window leaves the menu.
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(a->parentWidget())->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowMenuCaptions(frm), (QStringList{QStringLiteral("メインメニュー"), QStringLiteral("ListRy")}));

    // A window that closes itself takes its frame with it.
    const int frames = frm.mdiArea()->subWindowList().size();
    ASSERT_TRUE(b->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // its frame
    EXPECT_EQ(frm.mdiArea()->subWindowList().size(), frames - 1);
    quit(frm, answers);
}

TEST(TMainFrm, AllWindowCloseStopsAtAWindowThatRefuses)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    TMainFrm frm;
    start(frm);
    auto* first = new Child(QStringLiteral("ListRy"));
    auto* refusing = new Child(QStringLiteral("EditKo"), true);
    auto* last = new Child(QStringLiteral("ListKo"));
    auto* embedded = new Child(QStringLiteral("MPDiaryPanel"));
    frm.AddChild(first)->show();
    frm.AddChild(refusing)->show();
    frm.AddChild(last)->show();
    frm.AddChild(embedded)->show();
    QPointer<Child> pFirst(first), pLast(last), pEmbedded(embedded);

    // From the last form back: the diary panel is exempt, ListKo closes, the
    // editor refuses and the sweep stops there, asked once.
    EXPECT_FALSE(frm.AllWindowClose(QStringLiteral("frmMainMenu")));
    EXPECT_TRUE(pLast.isNull());
    EXPECT_EQ(refusing->asked, 1);
    EXPECT_FALSE(pFirst.isNull());
    EXPECT_FALSE(pEmbedded.isNull());
    EXPECT_NE(frmMainMenu, nullptr);

    // The exit stops as well, without the backup question.
    answers.yes << kExit;
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_NE(Zezozida, nullptr);

    refusing->m_refuse = false;
    EXPECT_TRUE(frm.AllWindowClose());
    EXPECT_TRUE(pFirst.isNull());
    EXPECT_EQ(frmMainMenu, nullptr);
    EXPECT_FALSE(pEmbedded.isNull());   // exempt
    quit(frm, answers);
}

TEST(TMainFrm, ExitOffersTheBackupAndAppendsKtbWhenMissing)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    struct Case { const char* typed; const char* written; };
    const Case cases[] = {{"save.ktb", "save.ktb.KTB"}, {"save.KTB", "save.KTB"}};
    for (const auto& c : cases) {
        TMainFrm frm;
        start(frm);
        zz::setSaveFileChooser([&](QWidget*, const QString& title, const QString& filter, const QString&) {
            EXPECT_EQ(title, QStringLiteral("バックアップ作成"));
            EXPECT_EQ(filter, QStringLiteral("バックアップファイル(*.KTB)"));
            return dd.file(QString::fromLatin1(c.typed));
        });
        answers.yes << zz::messageText(45);
        quit(frm, answers);
        EXPECT_TRUE(QFileInfo::exists(dd.file(QString::fromLatin1(c.written))));
        EXPECT_TRUE(answers.shown.contains(QStringLiteral("バックアップの作成が完了しました。")));
        answers.shown.clear();
    }
    zz::setSaveFileChooser(nullptr);
}

TEST(TMainFrm, DamagedDataFileGivesTheStartupErrorAndTheRestoreWindow)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    ASSERT_TRUE(dd.damage(QStringLiteral("KTR.mdb")));
    Answers answers;
    {
        TMainFrm frm;
        start(frm);
        EXPECT_TRUE(frm.StartingErrorOccurred());
        // The damaged file is named above the start-up error, its place below
        // it; SQLite's account goes to the log.
        ASSERT_EQ(answers.shown.size(), 1);
        const QString shown = answers.shown.first();
        EXPECT_EQ(shown, zz::damagedFileText(QStringLiteral("KTR.mdb")) + QStringLiteral("\r") + kStartError
                             + QStringLiteral("\r") + dd.file(QStringLiteral("KTR.mdb")));
        EXPECT_TRUE(dd.log().contains("TZezozida.CheckDataFolder-Check[KTR.mdb] ERR! ")) << dd.log().toStdString();
        EXPECT_NE(qobject_cast<TfrmBackUp*>(frm.BackUpWindow()), nullptr);
        EXPECT_EQ(frmMainMenu, nullptr);
        // The user was told to restore: the window is on its restore tab.
        auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
        ASSERT_NE(backUp, nullptr);
        EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));
        EXPECT_TRUE(backUp->DropPanel->isVisible());
        EXPECT_FALSE(backUp->Panel1->isVisible());
        // Of the system menu only the exit is usable.
        QMenu* menu = frm.SystemMenu();
        EXPECT_TRUE(menu->menuAction()->isEnabled());
        QAction* exit = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->text() == QStringLiteral("終了"))
                exit = a;
            EXPECT_EQ(a->isEnabled(), a == exit) << a->text().toStdString();
        }
        ASSERT_NE(exit, nullptr);
        // The failed step reached the application's handler: its two lines.
        const QByteArray log = dd.log();
        EXPECT_TRUE(log.contains(" Exception : ")) << log.toStdString();
        EXPECT_TRUE(log.contains("                    Module : TMainFrm\r\n"));
        // The user leaves through the menu; after a failed start the exit
        // offers no backup.
        answers.yes << kExit << zz::messageText(45);
        QMenuBar* bar = frm.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
        QTRY_VERIFY(!frm.isVisible());
        EXPECT_TRUE(answers.shown.contains(kExit));
        EXPECT_FALSE(answers.shown.contains(zz::messageText(45)));
        frm.FormDestroy();
    }
    // The damaged file was not moved aside, nothing half-made is left.
    EXPECT_TRUE(QFileInfo::exists(dd.file(QStringLiteral("KTR.mdb"))));
    EXPECT_TRUE(dd.leftovers().isEmpty());
    EXPECT_TRUE(dd.log().contains("\r\nEnd"));
}

// The files the start needs besides the data files (the table catalogue, the
// pristine work copies), damaged or missing: named in the start-up message
// like a damaged data file, and the restore tab opens.
TEST(TMainFrm, DamagedOrMissingNeededFileIsNamedInTheStartupMessage)
{
    for (const char* name : {"KTTables.mdb", "Kaltri2.mdb", "KTWorks2.mdb"}) {
        for (const bool missing : {false, true}) {
            SCOPED_TRACE(std::string(name) + (missing ? " missing" : " garbage"));
            zztest::DataDir dd;
            ZZ_REQUIRE_SHIPPED(dd);
            const QString file = QString::fromLatin1(name);
            if (missing)
                ASSERT_TRUE(QFile::remove(dd.file(file)));
            else
                ASSERT_TRUE(zztest::writeFile(dd.file(file), QByteArray(8192, 'x')));
            Answers answers;
            TMainFrm frm;
            start(frm);
            EXPECT_TRUE(frm.StartingErrorOccurred());
            ASSERT_EQ(answers.shown.size(), 1);
            EXPECT_EQ(answers.shown.first(),
                      zz::damagedFileText(file) + QStringLiteral("\r") + kStartError + QStringLiteral("\r") + dd.file(file));
            auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
            ASSERT_NE(backUp, nullptr);
            EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));
            // As at the exit: the windows close before the globals go.
            EXPECT_TRUE(frm.AllWindowClose());
            frm.FormDestroy();
        }
    }
}

// A data folder that cannot be written: the user is told so, with the cause
// and the system's account, and is not sent to restore a backup of intact
// data. (Injected: the tests run as root, whom permissions do not stop.)
TEST(TMainFrm, FolderThatCannotBeWrittenIsNotCalledDamaged)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    {
        zztest::InjectedFault fault("startup-probe", ENOSPC);
        TMainFrm frm;
        start(frm);
        EXPECT_TRUE(frm.StartingErrorOccurred());
        ASSERT_EQ(answers.shown.size(), 1);
        EXPECT_EQ(answers.shown.first(), zz::folderNotWritableText() + QStringLiteral("\r")
                                             + QStringLiteral("ディスクの空き容量が不足しています。\r") + dd.path()
                                             + QStringLiteral("/: ") + qt_error_string(ENOSPC));
        EXPECT_FALSE(answers.shown.contains(kStartError));
        EXPECT_EQ(frm.BackUpWindow(), nullptr);
        EXPECT_EQ(frmMainMenu, nullptr);
        EXPECT_TRUE(dd.log().contains("TZezozida.CheckDataFolder-Write[")) << dd.log().toStdString();
        answers.yes << kExit;
        frm.close();
        frm.FormDestroy();
    }
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA")))
        EXPECT_EQ(zztest::DataDir::integrity(dd.file(f)), QStringLiteral("ok")) << f.toStdString();
}

TEST(TMainFrm, SettingsChoicesSurviveARestart)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    QString firstNutrient;
    {
        TMainFrm frm;
        start(frm);
        ASSERT_TRUE(NutritionPropertys && NutritionPropertys->Count() > 1);
        ASSERT_TRUE(IBNutritionPropertys && IBNutritionPropertys->Count() > 1);
        ASSERT_TRUE(NutritionPropertys->Get(0)->Visible);
        firstNutrient = NutritionPropertys->Get(0)->FieldName;
        const bool ibVisible = IBNutritionPropertys->Get(0)->Visible;
        const bool secondVisible = NutritionPropertys->Get(1)->Visible;

        answers.yes << kCloseAll;
        frm.N6Click();
        ASSERT_NE(ConfigForm, nullptr);
        EXPECT_EQ(frmMainMenu, nullptr);    // all other windows were closed
        EXPECT_FALSE(frm.SystemMenu()->menuAction()->isEnabled());
        ASSERT_TRUE(ConfigForm->isVisible());
        ASSERT_EQ(ConfigForm->ListView1->topLevelItemCount(), NutritionPropertys->Count());
        ASSERT_EQ(ConfigForm->ListView1->headerItem()->text(0), QStringLiteral("栄養素"));
        ConfigForm->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        ConfigForm->ListView2->topLevelItem(0)->setCheckState(0, ibVisible ? Qt::Unchecked : Qt::Checked);
        ConfigForm->RadPrintYes->setChecked(true);
        ConfigForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ConfigForm, nullptr);
        // In memory at once, the menu back, the main menu shown again.
        EXPECT_FALSE(NutritionPropertys->Get(0)->Visible);
        EXPECT_TRUE(frm.SystemMenu()->menuAction()->isEnabled());
        EXPECT_NE(frmMainMenu, nullptr);
        quit(frm, answers);
        EXPECT_FALSE(dd.log().contains("TConfigForm")) << dd.log().toStdString();

        TMainFrm again;
        start(again);
        ASSERT_NE(NutritionPropertys, nullptr);
        EXPECT_EQ(NutritionPropertys->Get(0)->FieldName, firstNutrient);
        EXPECT_FALSE(NutritionPropertys->Get(0)->Visible);
        EXPECT_EQ(NutritionPropertys->Get(1)->Visible, secondVisible);
        EXPECT_EQ(IBNutritionPropertys->Get(0)->Visible, !ibVisible);
        EXPECT_TRUE(Zezozida->PrintDate());
        quit(again, answers);
    }
}

TEST(TMainFrm, AppExceptionWritesItsTwoLines)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    KTErr log(dd.path());
    KTErr::SetInstance(&log);
    TMainFrm frm;
    QWidget sender;
    frm.AppException(&sender, std::runtime_error("boom"));
    KTErr::SetInstance(nullptr);
    const QByteArray text = dd.log();
    const int at = text.indexOf(" Exception : boom\r\n");
    ASSERT_GT(at, 0);
    // "yyyy/mm/dd hh:nn:ss" before it.
    const QByteArray stamp = text.mid(at - 19, 19);
    EXPECT_EQ(stamp[4], '/');
    EXPECT_EQ(stamp[13], ':');
    EXPECT_TRUE(text.contains(" Exception : boom\r\n                    Module : QWidget\r\n"));
}

TEST(TProgres, BarFillsAndStaysFull)
{
    TProgres p(nullptr, false);
    p.SetFormCaption(QStringLiteral("終了処理中"));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("終了処理中"));
    p.SetMaxValue(1);
    p.IncValue();
    EXPECT_EQ(p.Value(), 1);
    p.IncValue();
    EXPECT_EQ(p.Value(), 1);
    p.SetLabelCaption(QStringLiteral("データ量により数分かかる場合があります。"));
    EXPECT_EQ(p.LabelCaption(), QStringLiteral("データ量により数分かかる場合があります。"));
    p.show();
    EXPECT_EQ(p.Value(), 0);   // showing resets the position
}

// The exit's window as the compaction of a long diary file runs: painted
// before the first file is touched, then answering paint events while a
// file's copy is being written, its bar moving within that file.
TEST(TMainFrm, TheExitWindowIsPaintedFirstAndItsBarMovesWithinAFile)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    struct Paint {
        QString title;
        int value;
        QStringList copies; // the compaction copies in the folder then
    };
    QList<Paint> paints;
    QString copyOfDiary;
    {
        TMainFrm frm;
        start(frm);
        ASSERT_NE(Zezozida, nullptr);
        // Years of diary rows: a copy long enough to be seen growing. The
        // folder has no clean exit's stamp, so the exit compacts every file.
        Zezozida->RWCon()->execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
            "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
            "SELECT 30, 1000 + i / 20, 1, 1, i % 20, '01001', 1, i, i, 1 FROM n"));
        copyOfDiary = QFileInfo(Zezozida->compactCopy(QStringLiteral("KTC.mdb"))).fileName();
        EventSpy spy([&](QObject* o, QEvent* e) {
            auto* w = qobject_cast<QWidget*>(o);
            auto* progress = w ? qobject_cast<TProgres*>(w->window()) : nullptr;
            if (e->type() == QEvent::Paint && progress)
                paints.append({progress->windowTitle(), progress->Value(),
                               QDir(dd.path()).entryList({QStringLiteral("*.compact")}, QDir::Files)});
        });
        quit(frm, answers);
    }
    ASSERT_FALSE(paints.isEmpty());
    EXPECT_EQ(paints.first().title, QStringLiteral("終了処理中"));
    EXPECT_TRUE(paints.first().copies.isEmpty());
    EXPECT_EQ(paints.first().value, 0);
    QList<int> whileCopying;
    for (const Paint& p : std::as_const(paints)) {
        EXPECT_EQ(p.title, QStringLiteral("終了処理中"));
        if (p.copies == QStringList{copyOfDiary} && (whileCopying.isEmpty() || whileCopying.last() != p.value))
            whileCopying << p.value;
    }
    // Several positions painted while the one file's copy was written, each further on.
    EXPECT_GE(whileCopying.size(), 3) << paints.size();
    EXPECT_TRUE(std::is_sorted(whileCopying.begin(), whileCopying.end()));
}

TEST(TMainFrm, FillsTheScreensAvailableAreaAndWindowsActivatedAfterTheFoodMasterKeepTheirSize)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Answers answers;
    TMainFrm frm;
    QApplication::setQuitOnLastWindowClosed(false);
    frm.FormCreate();
    frm.ShowOnScreen();
    QTest::qWait(20);
    QCoreApplication::processEvents();
    ASSERT_NE(frm.screen(), nullptr);
    EXPECT_EQ(frm.frameGeometry(), frm.screen()->availableGeometry());

    // A maximised window does not make the next one activated maximised.
    ASSERT_NE(frmMainMenu, nullptr);
    auto* big = new Child(QStringLiteral("Big"));
    frm.AddChild(big)->showMaximized();
    frm.WClick(frm.WindowMenuItems().at(0));
    EXPECT_EQ(frm.mdiArea()->activeSubWindow()->widget(), frmMainMenu);
    EXPECT_FALSE(frm.mdiArea()->activeSubWindow()->isMaximized());
    quit(frm, answers);
}

namespace {

QByteArray md5(const QString& path)
{
    return QCryptographicHash::hash(zztest::readFile(path), QCryptographicHash::Md5);
}

} // namespace

// Damage the start-up meets on its own thread (the dish library's rows, read
// after a clean exit that vouches for the file) is named once the window is
// up, as damage met later is.
TEST(TMainFrm, ADishPageDamagedAfterACleanExitIsNamedWhenTheStartUpReadsIt)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString ktr = dd.file(QStringLiteral("KTR.mdb"));
    {
        Answers answers;
        TMainFrm frm;
        start(frm);
        ASSERT_FALSE(frm.StartingErrorOccurred());
        quit(frm, answers);
    }
    ASSERT_TRUE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
    const QString damage = damageUnseen(ktr, QStringLiteral("name = 'Ry_Lib'"));
    if (damage == kNoDbstat)
        GTEST_SKIP() << damage.toStdString();
    ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
    const QByteArray damaged = md5(ktr);

    Answers answers;
    TMainFrm frm;
    start(frm);
    for (int i = 0; i < 200 && !answers.shown.join('|').contains(zz::damagedFileText(QStringLiteral("KTR.mdb"))); ++i)
        QTest::qWait(50);
    const QString named = zz::damagedFileText(QStringLiteral("KTR.mdb")) + QStringLiteral("\r") + kStartError;
    EXPECT_TRUE(std::any_of(answers.shown.cbegin(), answers.shown.cend(),
                            [&](const QString& text) { return text.startsWith(named); }))
        << answers.shown.join('|').toStdString() << dd.log().toStdString();
    auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
    ASSERT_NE(backUp, nullptr);
    EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));
    EXPECT_FALSE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
    EXPECT_TRUE(frm.AllWindowClose());
    frm.close();
    frm.FormDestroy();
    EXPECT_EQ(md5(ktr), damaged);
}

// Damage that comes after a clean exit and keeps the file's size, inode and
// time (so the next start trusts the file): the first read that meets it while
// working names the file and offers the restore, as the start does; nothing
// more is written to the data files, and the exit leaves no clean-exit stamp.
TEST(TMainFrm, ADiaryPageDamagedAfterACleanExitIsNamedWhenTheDiaryOpens)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
    {
        Answers answers;
        answers.yes << zz::messageText(44);
        TMainFrm frm;
        start(frm);
        ASSERT_FALSE(frm.StartingErrorOccurred());
        Zezozida->RWCon()->executeScript(seed());
        frm.close();
        frm.FormDestroy();
    }
    ASSERT_TRUE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
    // A leaf page of the food rows.
    const QString damage = damageUnseen(ktc, QStringLiteral("name = 'D_Ry_s' AND pagetype = 'leaf'"));
    if (damage == kNoDbstat)
        GTEST_SKIP() << damage.toStdString();
    ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
    const QByteArray damaged = md5(ktc);

    Answers answers;
    answers.yes << zz::messageText(44);
    TMainFrm frm;
    start(frm);
    // The stamp vouches for the file: the start says nothing.
    ASSERT_FALSE(frm.StartingErrorOccurred());
    ASSERT_TRUE(answers.shown.isEmpty()) << answers.shown.join('|').toStdString();

    TKTFiles* diaries = zz::Libraries::Library(ftCallender);
    ASSERT_NE(diaries, nullptr);
    TKTFile* diary = diaries->GetItem(50);
    ASSERT_NE(diary, nullptr);
    diary->Open(&frm);
    // The diary's days are read by its window as it opens.
    for (int i = 0; i < 200 && answers.shown.isEmpty(); ++i)
        QTest::qWait(50);

    ASSERT_EQ(answers.shown.size(), 1) << answers.shown.join('|').toStdString() << dd.log().toStdString();
    // Met while working, not at the start: saving is held until a restore.
    EXPECT_EQ(answers.shown.first(),
              zz::damageWhileWorkingText(QStringLiteral("KTC.mdb")) + QStringLiteral("\r") + ktc);
    EXPECT_FALSE(answers.shown.first().contains(zz::messageText(58)));
    auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
    ASSERT_NE(backUp, nullptr);
    EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));
    EXPECT_FALSE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));

    // A write to the data files is refused from now on.
    EXPECT_THROW(Zezozida->RWCon()->execute(QStringLiteral("UPDATE Diary SET Name = 'x' WHERE Code = 50")),
                 zz::db::DbError);

    EXPECT_TRUE(frm.AllWindowClose());
    frm.close();
    frm.FormDestroy();
    EXPECT_EQ(md5(ktc), damaged);
    EXPECT_FALSE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
}

namespace {

// The texts of a grid's cells, row by row.
QString gridText(const QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* it = grid->item(r, c); it && !it->text().isEmpty())
                out << it->text();
    return out.join(QLatin1Char('|'));
}


// Targets of a second person (code 71), enough to fill pages of their own.
QString seedTargets()
{
    QString sql = QStringLiteral("INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES "
                                 "(71, '田中', '2026-01-01 00:00:00', 5, 0, 0);");
    for (int i = 0; i < 600; ++i)
        sql += QStringLiteral("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (71, 'N%1', %2, 0);")
                   .arg(i)
                   .arg(i % 50);
    return sql;
}

QMap<QString, QByteArray> dataFileDigests(const zztest::DataDir& dd)
{
    QMap<QString, QByteArray> out;
    for (const QString& f : TZezozida::EditionFiles(QStringLiteral("KTA")))
        out[f] = md5(dd.file(f));
    return out;
}

// The library window of a kind, shown as the main menu shows it.
TBaseFileForm* libraryWindow(TKTFileType kind)
{
    if (!MainFrm)
        return nullptr;
    MainFrm->ShowLibrary(kind);
    return qobject_cast<TBaseFileForm*>(MainFrm->LibraryWindow(kind));
}

// Opens a document from its library window; the document's editor, or null.
template <class Editor>
Editor* openFrom(TKTFileType kind, qint32 code, TKTFile** document = nullptr)
{
    TBaseFileForm* window = libraryWindow(kind);
    TKTFiles* lib = zz::Libraries::Library(kind);
    TKTFile* doc = lib ? lib->GetItem(code) : nullptr;
    if (!doc || !window)
        return nullptr;
    doc->Open(window);
    if (document)
        *document = doc;
    return dynamic_cast<Editor*>(doc->Form());
}

// Types ASCII text at the end of a box as a user does: a click, End, the keys.
void typeAtEnd(QWidget* box, const char* text)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f, Qt::Key_End);
    QTest::keyClicks(f, QLatin1String(text));
}

void closeEditor(QWidget* editor)
{
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Damage the start-up meets (a dish page after a clean exit that vouches for
// the file): finding which file it is reads every data file, and meanwhile the
// windows go on painting, so that the start's last frame (the splash) does not
// stay on the screen until the message; a person opened in that state shows
// its diary in its diary tab.
TEST(TMainFrm, WhileTheDamagedFileIsFoundTheWindowsPaintAndAPersonShowsItsDiary)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString ktr = dd.file(QStringLiteral("KTR.mdb"));
    {
        Answers answers;
        answers.yes << zz::messageText(44);
        TMainFrm frm;
        start(frm);
        ASSERT_FALSE(frm.StartingErrorOccurred());
        Zezozida->RWCon()->executeScript(seedPerson());
        frm.close();
        frm.FormDestroy();
    }
    const QString damage = damageUnseen(ktr, QStringLiteral("name = 'Ry_Lib'"));
    if (damage == kNoDbstat)
        GTEST_SKIP() << damage.toStdString();
    ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();

    TMainFrm frm;
    // The main window's paints, and how many there were when the damage was told.
    struct Paints : QObject {
        QWidget* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == window)
                    ++count;
            return false;
        }
    } paints;
    paints.window = &frm;
    qApp->installEventFilter(&paints);
    QStringList shown;
    int paintedWhenTold = -1;
    const zz::MsgDialogHook previous = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown << r.text;
        if (paintedWhenTold < 0)
            paintedWhenTold = paints.count;
        return r.buttons == zz::mbOK ? int(zz::mrOk) : (r.text == kExit ? int(zz::mrYes) : int(zz::mrNo));
    });
    start(frm);
    for (int i = 0; i < 200 && shown.isEmpty(); ++i)
        QTest::qWait(50);
    qApp->removeEventFilter(&paints);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.first().startsWith(zz::damagedFileText(QStringLiteral("KTR.mdb"))))
        << shown.first().toStdString();
    EXPECT_GT(paintedWhenTold, 0) << "nothing painted until the damaged file was found";

    auto* ed = openFrom<TEditParsonal>(ftParson, 70);
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->Diary(), nullptr);
    for (int i = 0; i < 100 && !gridText(ed->Diary()->KoGrid).contains(QStringLiteral("みそ汁")); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(gridText(ed->Diary()->KoGrid).contains(QStringLiteral("みそ汁")))
        << gridText(ed->Diary()->KoGrid).toStdString() << dd.log().toStdString();
    EXPECT_TRUE(ed->Diary()->Controller().HasData(QDate::currentDate()));
    EXPECT_TRUE(frm.AllWindowClose());
    frm.close();
    frm.FormDestroy();
    zz::setMsgDialogHook(previous);
}


// Damage met while working in one data file holds every write to all of them:
// each save (a person with its diary, a rename and a new folder in a library) is
// refused with a warning that names the damaged file, says that saving is
// held and that reading a backup in lifts it; the edits stay in the window
// and no data file changes.
TEST(TMainFrm, AfterDamageMetWhileWorkingEverySaveIsRefusedWithWhy)
{
    const struct {
        const char* file;
        const char* pages; // dbstat condition of the page damaged
        QString (*seed)();
        const char* meet;  // the read that meets it
    } damaged[] = {
        {"KTC.mdb", "name = 'D_Ry_s' AND pagetype = 'leaf'", seed,
         "SELECT sum(Syoumi) FROM D_Ry_s WHERE Diary = 50"},
        {"KTP.mdb", "name = 'NutritionIS' AND pagetype = 'leaf'", seedTargets,
         "SELECT sum(IBase) FROM NutritionIS WHERE Parson = 71"},
    };
    // Each action edits and saves through its window as a user does; true
    // when saved. A refused save must leave the window open with its edits.
    struct Action {
        const char* name;
        std::function<bool(Answers&)> editAndSave;
    };
    const Action actions[] = {
        {"person and its diary",
         [](Answers& answers) {
             auto* ed = openFrom<TEditParsonal>(ftParson, 70);
             if (!ed) {
                 ADD_FAILURE() << "no person editor";
                 return false;
             }
             ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
             typeAtEnd(ed->EditName, "A");
             answers.yes << zz::messageText(3);
             const bool saved = ed->BtnSaveClick();
             if (!saved) {
                 EXPECT_EQ(ed->EditName->text(), QStringLiteral("佐藤A"));
                 EXPECT_TRUE(ed->Form().Edited);
                 EXPECT_TRUE(ed->isVisible());
             }
             closeEditor(ed);
             return saved;
         }},
        {"rename in the person library",
         [](Answers&) {
             TBaseFileForm* lib = libraryWindow(ftParson);
             TKTFile* person = zz::Libraries::Library(ftParson)->GetItem(70);
             if (!lib || !person) {
                 ADD_FAILURE() << "no person library";
                 return false;
             }
             const QString before = person->FileName();
             lib->RenameItem(person, before + QStringLiteral("B"));
             return person->FileName() != before;
         }},
        {"new folder in the person library",
         [](Answers&) {
             TBaseFileForm* lib = libraryWindow(ftParson);
             TKTFiles* persons = zz::Libraries::Library(ftParson);
             if (!lib || !persons) {
                 ADD_FAILURE() << "no person library";
                 return false;
             }
             const int before = persons->Items().Count();
             lib->SelectFolder(persons->Root());
             lib->FolderCreateExecute();
             return persons->Items().Count() > before;
         }},
    };

    for (const auto& d : damaged) {
        SCOPED_TRACE(d.file);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        {
            Answers answers;
            answers.yes << zz::messageText(44);
            TMainFrm frm;
            start(frm);
            ASSERT_FALSE(frm.StartingErrorOccurred());
            Zezozida->RWCon()->executeScript(seedPerson() + d.seed());
            frm.close();
            frm.FormDestroy();
        }
        const QString damage = damageUnseen(dd.file(QLatin1String(d.file)), QLatin1String(d.pages));
        if (damage == kNoDbstat)
            GTEST_SKIP() << damage.toStdString();
        ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();

        Answers answers;
        answers.yes << zz::messageText(44);
        TMainFrm frm;
        start(frm);
        ASSERT_FALSE(frm.StartingErrorOccurred());
        EXPECT_THROW(Zezozida->RWCon()->query(QLatin1String(d.meet)), zz::db::DbError);
        for (int i = 0; i < 200 && answers.shown.isEmpty(); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(Zezozida->DamageSeen());
        ASSERT_EQ(answers.shown.size(), 1) << answers.shown.join('|').toStdString();
        const QMap<QString, QByteArray> before = dataFileDigests(dd);

        const QString refused = QStringLiteral("保存中にエラーが発生しました。\rデータファイル「") + QLatin1String(d.file)
            + QStringLiteral("」が破損しています。\rデータの保存を停止しています。\r"
                             "バックアップデータの読み込みを行うと、保存できるようになります。");
        for (const Action& a : actions) {
            SCOPED_TRACE(a.name);
            answers.shown.clear();
            EXPECT_FALSE(a.editAndSave(answers));
            EXPECT_TRUE(answers.shown.contains(refused)) << answers.shown.join('|').toStdString();
            EXPECT_FALSE(answers.shown.contains(QStringLiteral("保存中にエラーが発生しました。")));
        }
        EXPECT_EQ(dataFileDigests(dd), before) << "no data file written";

        EXPECT_TRUE(frm.AllWindowClose());
        frm.close();
        frm.FormDestroy();
    }
}

namespace {

// A new document in the root of a library, made through its window.
TKTFile* createInLibrary(TKTFileType kind)
{
    TBaseFileForm* window = libraryWindow(kind);
    TKTFiles* lib = zz::Libraries::Library(kind);
    if (!window || !lib)
        return nullptr;
    window->SelectFolder(lib->Root());
    window->FileCreateExecute();
    return lib->NewItems().Count() == 1 ? lib->NewItems().Get(0) : nullptr;
}

using zztest::shownFoodEditor;

// The saves after a restore, each through its window as a user does: a new
// diary, a new dish, the restored person and a new food (the food master
// showing its columns and groups, the food editor its nutrient fields). Empty
// when all were saved, else what went wrong.
QString saveADiaryADishAPersonAndAFood(TMainFrm& frm, Answers& answers)
{
    answers.yes << zz::messageText(3);
    TKTFile* diary = createInLibrary(ftCallender);
    auto* diaryEd = diary ? dynamic_cast<TEditDiary*>(diary->Form()) : nullptr;
    if (!diaryEd)
        return QStringLiteral("no new diary");
    diaryEd->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("復元後の記録")); };
    diaryEd->SaveClick();
    if (diaryEd->Edit())
        return QStringLiteral("the diary was not saved");
    closeEditor(diaryEd);

    // A dish of one food, typed into its grid and saved with its save button.
    auto* dish = dynamic_cast<TRyouriFile*>(createInLibrary(ftCook));
    auto* dishEd = dish ? dynamic_cast<TEditRyouri*>(dish->Form()) : nullptr;
    if (!dishEd)
        return QStringLiteral("no new dish");
    dishEd->nameBox()->setText(QStringLiteral("復元後の料理"));
    dishEd->servingsBox()->setText(QStringLiteral("1"));
    zztest::addFood(dishEd, 1, QStringLiteral("01088"), QStringLiteral("150"));
    if (::testing::Test::HasFatalFailure())
        return QStringLiteral("the dish's food was not taken");
    QPushButton* saveDish = dishEd->button(QStringLiteral("BtnSave"));
    QTest::mouseClick(saveDish, Qt::LeftButton, {}, saveDish->rect().center());
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    if (dishes->NewItems().Count() != 0 || dishes->GetItem(dish->FileCode()) != dish)
        return QStringLiteral("the dish was not saved");
    closeEditor(dishEd);

    // The restored person, renamed and saved with its diary.
    auto* person = openFrom<TEditParsonal>(ftParson, 70);
    if (!person)
        return QStringLiteral("no restored person");
    person->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    person->EditName->setText(QStringLiteral("佐藤花子"));
    if (!person->BtnSaveClick())
        return QStringLiteral("the person was not saved");
    closeEditor(person);
    if (!frm.AllWindowClose())
        return QStringLiteral("the windows did not close");

    auto* master = qobject_cast<TZaiSctFrm*>(frm.ShowFoodMaster());
    if (!master)
        return QStringLiteral("no food master");
    if (master->ZaiList()->columnCount() < 10 || master->GunTree()->topLevelItemCount() == 0)
        return QStringLiteral("the food master shows %1 columns and %2 groups")
            .arg(master->ZaiList()->columnCount())
            .arg(master->GunTree()->topLevelItemCount());
    master->BitBtn2Click(); // 材料作成
    TFrmZaiEdit* food = shownFoodEditor();
    if (!food || food->NutEditCount() < 10)
        return QStringLiteral("the food editor shows %1 fields").arg(food ? food->NutEditCount() : -1);
    food->EditZai()->setText(QStringLiteral("99007"));
    food->EditName()->setText(QStringLiteral("復元後の材料"));
    for (QComboBox* c : {food->CmbGun(), food->CmbTou(), food->CmbZin(), food->CmbKubun()})
        c->setCurrentIndex(0);
    if (!food->Save())
        return QStringLiteral("the food was not saved: ") + answers.shown.join('|');
    return frm.AllWindowClose() ? QString() : QStringLiteral("the food master did not close");
}

} // namespace

// The road back from damage in one run: damage met while working (a page
// overwritten under the running program) or found by the start; saving is
// refused naming the file; the program's own backup restored through the
// backup window; then a diary, a dish, a person and a food are saved in the same run,
// and after a restart the restored rows and the new ones are there.
TEST(TMainFrm, AfterDamageTheRestoreTheMessageAsksForWorksAndSavesGoOnInTheSameRun)
{
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "damage found by the start" : "damage met while working");
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
        const QString backup = QFileInfo(dd.path()).absolutePath() + QStringLiteral("/before.KTB");
        int restoredRows = 0;
        {
            Answers answers;
            TMainFrm frm;
            start(frm);
            ASSERT_FALSE(frm.StartingErrorOccurred());
            Zezozida->RWCon()->executeScript(seedPerson() + seed());
            restoredRows = Zezozida->RWCon()->scalar(QStringLiteral("SELECT count(*) FROM D_Ry_s")).toInt();
            ASSERT_TRUE(Zezozida->CreateBackUp(backup));
            quit(frm, answers);
        }
        if (atStart) {
            ASSERT_TRUE(zztest::scramblePages(ktc, 2, 3));
        }

        Answers answers;
        std::optional<TMainFrm> frm(std::in_place);
        start(*frm);
        QPointer<QWidget> editor; // holds documents of the files the restore replaces
        const QString refused = QStringLiteral("保存中にエラーが発生しました。\r")
            + zz::writesHeldText(QStringLiteral("KTC.mdb"));
        if (atStart) {
            ASSERT_TRUE(frm->StartingErrorOccurred());
            ASSERT_EQ(answers.shown.size(), 1);
            EXPECT_TRUE(answers.shown.first().startsWith(zz::damagedFileText(QStringLiteral("KTC.mdb"))));
        } else {
            ASSERT_FALSE(frm->StartingErrorOccurred());
            const QString damage = damageUnseen(ktc, QStringLiteral("name = 'D_Ry_s' AND pagetype = 'leaf'"));
            if (damage == kNoDbstat)
                GTEST_SKIP() << damage.toStdString();
            ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
            // The person's save writes its diary's days: refused, naming the file.
            auto* ed = openFrom<TEditParsonal>(ftParson, 70);
            ASSERT_NE(ed, nullptr);
            editor = ed;
            ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
            typeAtEnd(ed->EditName, "A");
            answers.yes << zz::messageText(3);
            EXPECT_THROW(Zezozida->RWCon()->query(QStringLiteral("SELECT sum(Syoumi) FROM D_Ry_s WHERE Diary = 50")),
                         zz::db::DbError);
            EXPECT_FALSE(ed->BtnSaveClick());
            for (int i = 0; i < 200 && !frm->BackUpWindow(); ++i)
                QTest::qWait(50);
            ASSERT_TRUE(Zezozida->DamageSeen());
            EXPECT_TRUE(answers.shown.contains(refused)) << answers.shown.join('|').toStdString();
            // Told once: the damage's own notice adds no box to the refusal.
            EXPECT_EQ(answers.shown.filter(QStringLiteral("KTC.mdb")).size(), 1)
                << answers.shown.join('|').toStdString();
            for (const QString& t : answers.shown)
                EXPECT_FALSE(t.contains(kStartError)) << t.toStdString();
        }
        auto* backUp = qobject_cast<TfrmBackUp*>(frm->BackUpWindow());
        ASSERT_NE(backUp, nullptr);
        EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));

        // The restore closes the other windows (the edits cannot be saved:
        // not asked about) and replaces the files.
        answers.shown.clear();
        answers.yes << QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？");
        EXPECT_TRUE(backUp->DropFiles({backup})) << answers.shown.join('|').toStdString() << dd.log().toStdString();
        EXPECT_TRUE(answers.shown.contains(QStringLiteral("バックアップの読み込みが完了しました。")))
            << answers.shown.join('|').toStdString();
        EXPECT_FALSE(Zezozida->DamageSeen());
        EXPECT_FALSE(frm->StartingErrorOccurred());
        EXPECT_FALSE(answers.shown.contains(zz::messageText(8))) << "edits that cannot be saved are not asked about";
        EXPECT_TRUE(editor.isNull()) << "a window of the replaced documents outlived the restore";
        backUp->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(frmMainMenu, nullptr) << "the main menu is back";

        answers.shown.clear();
        const QString saved = saveADiaryADishAPersonAndAFood(*frm, answers);
        EXPECT_TRUE(saved.isEmpty()) << saved.toStdString() << " | " << answers.shown.join('|').toStdString();
        quit(*frm, answers);
        frm.reset();

        // After a restart: the restored person and diary, and the new rows.
        Answers again;
        TMainFrm next;
        start(next);
        ASSERT_FALSE(next.StartingErrorOccurred()) << again.shown.join('|').toStdString();
        const auto count = [](const char* sql) { return Zezozida->RWCon()->scalar(QString::fromUtf8(sql)).toInt(); };
        EXPECT_EQ(count("SELECT count(*) FROM D_Ry_s"), restoredRows);
        EXPECT_GT(restoredRows, 600);
        EXPECT_EQ(count("SELECT count(*) FROM Diary WHERE Name = '復元後の記録'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM Ry_Lib WHERE Name = '復元後の料理'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM Ry_Lib_s JOIN Ry_Lib ON Ry_Lib_s.Ry = Ry_Lib.Code "
                        "WHERE Ry_Lib.Name = '復元後の料理' AND Ry_Lib_s.Z_Code = '01088' AND Ry_Lib_s.Syoumi = 150"),
                  1);
        EXPECT_EQ(count("SELECT count(*) FROM Parson WHERE Code = 70 AND Name = '佐藤花子'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM zmst WHERE Name = '復元後の材料'"), 1);
        quit(next, again);
    }
}

// A data file whose name is a symbolic link is not opened: the user is told
// what it is and where it points, that nothing was changed, and is not sent
// to restore a backup over the linked data.
TEST(TMainFrm, ADataFileThatIsALinkIsNamedWithItsTargetAndNoRestoreIsOffered)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("KTC.mdb"));
    const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
    ASSERT_TRUE(QFile::rename(ktc, target));
    ASSERT_TRUE(QFile::link(target, ktc));
    const QByteArray before = md5(target);

    Answers answers;
    TMainFrm frm;
    start(frm);
    EXPECT_TRUE(frm.StartingErrorOccurred());
    ASSERT_EQ(answers.shown.size(), 1) << answers.shown.join('|').toStdString();
    EXPECT_EQ(answers.shown.first(), zz::linkedDataFileText(QStringLiteral("KTC.mdb"), target));
    EXPECT_FALSE(answers.shown.first().contains(zz::damagedFileText(QStringLiteral("KTC.mdb"))));
    EXPECT_FALSE(answers.shown.first().contains(QStringLiteral("バックアップ")));
    EXPECT_EQ(frm.BackUpWindow(), nullptr);
    EXPECT_TRUE(dd.log().contains("TZezozida.CheckDataFolder-Link[KTC.mdb] ERR!")) << dd.log().toStdString();
    EXPECT_TRUE(frm.AllWindowClose());
    frm.FormDestroy();
    EXPECT_TRUE(QFileInfo(ktc).isSymLink());
    EXPECT_EQ(md5(target), before);
}

namespace {

// The boxes one step of the road back from damage showed, the file they must
// name, and every name (file, path) they may spell in ASCII.
struct Told {
    const char* what;
    QStringList boxes;
    QString file;
    QStringList names;
};

// What is left in ASCII words once the names are taken out: runs of three or
// more letters are English (SQLite's own lines, a reason meant for the log).
QStringList englishWords(QString text, QStringList names)
{
    // A path before the file name it ends with.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : std::as_const(names))
        text.remove(n);
    static const QRegularExpression run(QStringLiteral("[A-Za-z]{3,}"));
    QStringList words;
    for (auto it = run.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

// The messages shown, without the questions the user was asked on the way
// (the save's, the restore's).
QStringList messagesOf(const Answers& answers)
{
    QStringList out;
    for (const QString& t : answers.shown)
        if (!answers.yes.contains(t))
            out << t;
    return out;
}

bool hasJapanese(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30ff) || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
    });
}

// The shipped data with a person and a diary large enough to damage a page
// of; the program's own backup of it written to backup when given.
void seedData(const QString& backup = QString())
{
    Answers answers;
    TMainFrm frm;
    start(frm);
    ASSERT_FALSE(frm.StartingErrorOccurred());
    Zezozida->RWCon()->executeScript(seedPerson() + seed());
    if (!backup.isEmpty()) {
        ASSERT_TRUE(Zezozida->CreateBackUp(backup));
    }
    quit(frm, answers);
}

// The program started, then a page of the diary rows overwritten under it:
// empty when done, else what failed (kNoDbstat: SQLite cannot name the pages).
QString startThenDamage(TMainFrm& frm, const QString& file)
{
    start(frm);
    if (frm.StartingErrorOccurred())
        return QStringLiteral("the start failed");
    return damageUnseen(file, QStringLiteral("name = 'D_Ry_s' AND pagetype = 'leaf'"));
}

} // namespace

// Every message of the road back from damage, driven through the program's
// windows: damage found by the start, damage met while working, the first and
// a later refused save, a data file that is a link and a failed restore. Each
// is one box, in Japanese, naming the file, with nothing of SQLite's English
// (that goes to the log).
TEST(TMainFrm, EachMessageOfTheRoadBackFromDamageIsOneJapaneseBoxNamingTheFile)
{
    const QString ktcName = QStringLiteral("KTC.mdb");
    const QStringList dataFiles = TZezozida::EditionFiles(QStringLiteral("KTA"));
    QList<Told> told;

    {
        SCOPED_TRACE("damage found by the start");
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        seedData();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString ktc = dd.file(ktcName);
        ASSERT_TRUE(zztest::scramblePages(ktc, 2, 3));
        Answers answers;
        TMainFrm frm;
        start(frm);
        EXPECT_TRUE(frm.StartingErrorOccurred());
        told << Told{"damage found by the start", messagesOf(answers), ktcName, {ktcName, QDir::toNativeSeparators(ktc)}};
        EXPECT_TRUE(frm.AllWindowClose());
        frm.close();
        frm.FormDestroy();
    }
    {
        SCOPED_TRACE("damage met while working");
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        seedData();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString ktc = dd.file(ktcName);
        Answers answers;
        TMainFrm frm;
        const QString damage = startThenDamage(frm, ktc);
        if (damage == kNoDbstat)
            GTEST_SKIP() << damage.toStdString();
        ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
        // The diary's days are read by its window as it opens.
        TKTFile* diary = zz::Libraries::Library(ftCallender)->GetItem(50);
        ASSERT_NE(diary, nullptr);
        diary->Open(&frm);
        for (int i = 0; i < 200 && !frm.BackUpWindow(); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(Zezozida->DamageSeen());
        told << Told{"damage met while working", messagesOf(answers), ktcName, {ktcName, QDir::toNativeSeparators(ktc)}};
        EXPECT_TRUE(frm.AllWindowClose());
        frm.close();
        frm.FormDestroy();
    }
    {
        SCOPED_TRACE("refused saves and a failed restore");
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        const QString backup = QFileInfo(dd.path()).absolutePath() + QStringLiteral("/spoilt.KTB");
        seedData(backup);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(spoilMember(backup, ktcName));
        const QString ktc = dd.file(ktcName);
        Answers answers;
        TMainFrm frm;
        const QString damage = startThenDamage(frm, ktc);
        if (damage == kNoDbstat)
            GTEST_SKIP() << damage.toStdString();
        ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
        // A read meets the damage and holds the writes; the person's save,
        // which writes its diary's days, is the first to tell the user.
        auto* ed = openFrom<TEditParsonal>(ftParson, 70);
        ASSERT_NE(ed, nullptr);
        ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
        typeAtEnd(ed->EditName, "A");
        answers.yes << zz::messageText(3);
        EXPECT_THROW(Zezozida->RWCon()->query(QStringLiteral("SELECT sum(Syoumi) FROM D_Ry_s WHERE Diary = 50")),
                     zz::db::DbError);
        EXPECT_FALSE(ed->BtnSaveClick());
        for (int i = 0; i < 200 && !frm.BackUpWindow(); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(Zezozida->DamageSeen());
        const QStringList names{ktcName, QDir::toNativeSeparators(ktc)};
        told << Told{"first refused save", messagesOf(answers), ktcName, names};
        answers.shown.clear();
        EXPECT_FALSE(ed->BtnSaveClick());
        told << Told{"later refused save", messagesOf(answers), ktcName, names};

        auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
        ASSERT_NE(backUp, nullptr);
        const QString confirm = QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？");
        answers.yes << confirm;
        answers.shown.clear();
        EXPECT_FALSE(backUp->DropFiles({backup}));
        EXPECT_EQ(answers.shown.value(0), confirm);
        told << Told{"failed restore", messagesOf(answers), ktcName, dataFiles};
        EXPECT_TRUE(dd.log().contains("ReadBackUp Exception : The digest of \"KTC.mdb\" does not match."))
            << dd.log().toStdString();
        backUp->close();
        EXPECT_TRUE(frm.AllWindowClose());
        frm.close();
        frm.FormDestroy();
    }
    {
        SCOPED_TRACE("a data file that is a link");
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(ktcName);
        const QString ktc = dd.file(ktcName);
        ASSERT_TRUE(QFile::rename(ktc, target));
        ASSERT_TRUE(QFile::link(target, ktc));
        Answers answers;
        TMainFrm frm;
        start(frm);
        EXPECT_TRUE(frm.StartingErrorOccurred());
        told << Told{"a data file that is a link", messagesOf(answers), ktcName, {ktcName, QDir::toNativeSeparators(target)}};
        EXPECT_TRUE(frm.AllWindowClose());
        frm.FormDestroy();
    }

    ASSERT_EQ(told.size(), 6);
    for (const Told& t : told) {
        SCOPED_TRACE(t.what);
        const std::string all = t.boxes.join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(t.boxes.size(), 1) << all;
        const QString& box = t.boxes.first();
        EXPECT_TRUE(hasJapanese(box)) << all;
        EXPECT_TRUE(box.contains(t.file)) << all;
        EXPECT_EQ(englishWords(box, t.names).join(QLatin1Char(' ')).toStdString(), "") << all;
    }
}
