#include "CalcFixture.h"
#include "ExchangeFixture.h"

#include "core/app/TZezozida.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "evaluation/NutrientRatios.h"
#include "evaluation/TGunPrint.h"
#include "ui/controls/TBevelPanel.h"
#include "ui/results/TKTCalc.h"
#include "WindowContextFixture.h"
#include "ui/editors/UserDelete.h"
#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"
#include "evaluation/TTouPrint.h"
#include "evaluation/TZinPrint.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using zztest::CalcFixture;

namespace {

// The program's globals on the fixture: the central object with its shared
// connection and the loaded nutrient properties; message boxes recorded.
class ResultWindowTest : public ::testing::Test {
protected:
    // The order matters: the central object is made global and its connection opened before
    // TNutritionPropertys reads through RWCon.
    void SetUp() override
    {
        central = std::make_unique<TZezozida>(fx.dir() + "/zezozida", fx.dir(), fx.dir(), QString());
        Zezozida = central.get();
        ASSERT_TRUE(Zezozida->CreateConnection());
        NutritionPropertys = new TNutritionPropertys(*Zezozida->RWCon());
        // Recording the messages keeps any message box from blocking the test and lets tests
        // compare the texts.
        oldHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            messages << r.text;
            return int(zz::mrOk);
        });
        editor.setWindowTitle(QStringLiteral("料理編集"));
    }
    // Reverses SetUp. The properties are deleted while the connection is still open, and the
    // global is nulled before the object it points to is freed.
    void TearDown() override
    {
        zz::setMsgDialogHook(oldHook);
        delete NutritionPropertys;
        NutritionPropertys = nullptr;
        Zezozida->CloseConnection();
        Zezozida = nullptr;
        central.reset();
    }

    // Members are destroyed in reverse order of declaration, so the fixture and its directory
    // outlive the other members.
    CalcFixture fx;
    std::unique_ptr<TZezozida> central;
    // The hook that was in place before SetUp, put back in TearDown.
    zz::MsgDialogHook oldHook;
    QStringList messages;
    QWidget editor;
};

} // namespace

TEST_F(ResultWindowTest, AFilledWorkTableShowsTheFoodGroupTable)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    // 30.005 g shows as "30.01", and the total 150 + 30.005 = 180.005 shows as "180.01" at row 7.
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kCarrot, 30.005);
    // QPointer turns null if the window is deleted, which lets the tests below see when ShowResult
    // frees an earlier window.
    QPointer<TKTCalc> w = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "肉じゃが"), &editor, Zezozida->ROCon(),
                                              zz::test::windowContext());
    ASSERT_TRUE(w);
    EXPECT_TRUE(messages.isEmpty());
    // The title is the editor's title followed by " > 栄養価集計".
    EXPECT_EQ(w->windowTitle(), QStringLiteral("料理編集 > 栄養価集計"));
    // A dish gets the food-group table only.
    EXPECT_EQ(w->TabCaptions(), QStringList{QStringLiteral("群別集計表")});
    EXPECT_EQ(w->CurrentPanel(), w->GunPanel);

    QTableWidget* g = w->GunGrid;
    // Headers, three shown nutrients; five groups and the total row.
    ASSERT_EQ(g->columnCount(), 3 + 3);
    // Rows 0 and 1 are the headers, rows 2 to 6 the groups, and row 7 the total.
    ASSERT_EQ(g->rowCount(), 2 + 5 + 1);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("食品群"));
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("ｴﾈﾙｷﾞｰ"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("kcal"));
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("穀類"));
    EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("150.00"));
    // Rice at 150 g gives 252 kcal. The total is 264, so the 30 g of carrot adds 12.
    EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("252"));
    EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral("緑黄色野菜"));
    EXPECT_EQ(g->item(3, 2)->text(), QStringLiteral("30.01"));
    EXPECT_EQ(g->rowSpan(3, 0), 2); // 野菜類 once over its two lines
    EXPECT_EQ(g->item(6, 2)->text(), QStringLiteral("0.00")); // 肉類: no food, listed with 0
    EXPECT_EQ(g->item(6, 5)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(g->item(7, 1)->text(), QStringLiteral("合計"));
    EXPECT_EQ(g->item(7, 2)->text(), QStringLiteral("180.01"));
    EXPECT_EQ(g->item(7, 3)->text(), QStringLiteral("264"));
    EXPECT_TRUE(g->item(7, 0)->text().isEmpty());
    delete w;
}

// With no rows, ShowResult returns null after a single message and does not register a window for
// the editor.
TEST_F(ResultWindowTest, AnEmptyWorkTableShowsTheMessageAndNoWindow)
{
    TKTCalc* w = TKTCalc::ShowResult(TCalcFlags::MenuCalculation(21, "昼食"), &editor, Zezozida->ROCon(),
                                     zz::test::windowContext());
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("集計対象のデータが入力されていません。")});
    EXPECT_EQ(TKTCalc::ResultOf(&editor), nullptr);
}

TEST_F(ResultWindowTest, AMenuGetsTheGroupAndExchangeTabsChosenByCaption)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    TCalcFlags f = TCalcFlags::MenuCalculation(21, "昼食");
    f.DCode = 16; // no person tab without reference intakes, even with a diary
    QPointer<TKTCalc> w = TKTCalc::ShowResult(f, &editor, Zezozida->ROCon(), zz::test::windowContext());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TabCaptions(), (QStringList{"群別集計表", "糖尿病交換表", "腎臓病交換表"}));
    // The tabs are chosen by index, which follows the caption order checked above.
    w->TabControl1->setCurrentIndex(2);
    EXPECT_EQ(w->CurrentPanel(), w->ZinPanel);
    w->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(w->CurrentPanel(), w->TouPanel);
    w->TabControl1->setCurrentIndex(0);
    EXPECT_EQ(w->CurrentPanel(), w->GunPanel);
    delete w;
}

// ShowResult for an editor that already has a window frees the old window. A different editor gets
// a window of its own.
TEST_F(ResultWindowTest, AnEditorKeepsOneResultWindow)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    QPointer<TKTCalc> first = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "a"), &editor, Zezozida->ROCon(),
                                                  zz::test::windowContext());
    ASSERT_TRUE(first);
    EXPECT_EQ(TKTCalc::ResultOf(&editor), first.data());
    QPointer<TKTCalc> second = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "a"), &editor, Zezozida->ROCon(),
                                                   zz::test::windowContext());
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull()); // the still-open earlier window was freed
    EXPECT_EQ(TKTCalc::ResultOf(&editor), second.data());

    // Another editor's window is its own.
    QWidget other;
    QPointer<TKTCalc> third = TKTCalc::ShowResult(TCalcFlags::DishCalculation(41, "b"), &other, Zezozida->ROCon(),
                                                  zz::test::windowContext());
    ASSERT_TRUE(third);
    EXPECT_FALSE(second.isNull());

    // A closed window is no longer the editor's.
    second->close();
    // Closing the window posts its deletion. Sending the DeferredDelete events runs that deletion
    // now, so the QPointer and ResultOf can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(TKTCalc::ResultOf(&editor), nullptr);
    delete third;
}

// 印刷 with stand-ins for xdg-mime (the desktop's viewer for PDF files, found
// on the search path) and xdg-open (the opener). When a viewer is named and the
// opener ends with "no method available", the user is told where the written
// report is as soon as it has ended, and it is not run again. When none is
// named, the message comes at once: no opener is started and no pause waited
// (the pause there is ten minutes). A viewer that keeps the opener running is
// waited for, and then nothing is said. A desktop slow to answer (2 s) never
// holds the window: an event posted while it is asked is handled before the
// answer comes.
TEST_F(ResultWindowTest, APrintNoViewerOpensNamesTheWrittenFileInAMessage)
{
    fx.addRow("2026-05-01 12:00:00", 1, 15, CalcFixture::kRice, 150);
    QPointer<TKTCalc> w = TKTCalc::ShowResult(TCalcFlags::DishCalculation(40, "肉じゃが"), &editor, Zezozida->ROCon(),
                                              zz::test::windowContext());
    ASSERT_TRUE(w);
    w->show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // PATH and TMPDIR are saved so the loop can point them at each case's folder and the test can
    // put them back afterwards.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldPath = qgetenv("PATH");
    // An empty hook brings back the real message box, which answerNextBox then answers and
    // records.
    const zz::MsgDialogHook recorder = zz::setMsgDialogHook({}); // the real message box

    struct Case {
        const char* what;
        QByteArray query;    // the stand-in xdg-mime after noting that it was asked
        QByteArray opener;   // the stand-in opener after noting its argument
        int pause;           // before each try for a named viewer
        bool told;
        bool opened;         // the opener ran (once)
        bool slow;           // an event is posted while the desktop is asked
    };
    // An opener that reports "no method available" on stderr and exits with 3.
    const QByteArray fails = "echo 'xdg-open: no method available' >&2\nexit 3\n";
    // The 600000 ms pause in the no-viewer cases is far longer than the test's 10 s wait, so a
    // message that arrives shows the pause was skipped.
    const Case cases[] = {
        {"a viewer named, the opener fails", "echo org.gnome.Evince.desktop\n", fails, 0, true, true, false},
        {"no viewer named", "exit 0\n", fails, 600000, true, false, false},
        {"a viewer that keeps the opener running", "echo org.gnome.Evince.desktop\n", "sleep 1\nexit 0\n", 0, false,
         true, false},
        {"a desktop that takes 2 s to name none", "sleep 2\ntouch \"$0.answered\"\nexit 0\n", fails, 600000, true,
         false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder, so its .runs files and its PDF are not mixed
        // with another case's.
        const QString folder = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto script = [&](const QString& path, const QByteArray& body) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$0.runs\"\n" + body);
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        const QString opener = folder + QStringLiteral("/opener");
        const QString query = folder + QStringLiteral("/xdg-mime");
        script(opener, c.opener);
        script(query, c.query);
        const QString oldOpener = zz::setViewerCommand(opener);
        const int oldPause = zz::setPdfOpenPause(c.pause);
        qputenv("TMPDIR", folder.toUtf8());
        qputenv("PATH", folder.toUtf8() + ':' + oldPath);

        // Posted from another thread once the desktop is being asked; handled
        // by the window's thread as soon as it is free.
        std::atomic<bool> handled{false}, answeredFirst{false};
        // Only the slow case starts this thread. It waits until xdg-mime has started (its .runs
        // file exists, for at most 10 s) and then queues a lambda onto the main thread.
        std::thread poster;
        if (c.slow)
            poster = std::thread([&] {
                QElapsedTimer t;
                t.start();
                while (!QFile::exists(query + QStringLiteral(".runs")) && t.elapsed() < 10000)
                    QThread::msleep(5);
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        answeredFirst = QFile::exists(query + QStringLiteral(".answered"));
                        handled = true;
                    },
                    Qt::QueuedConnection);
            });

        QStringList seen;
        // Presses OK on the next message box and stores its text in `seen`.
        QPointer<QTimer> watch = usertest::answerNextBox(QStringLiteral("OK"), &seen);
        QTest::mouseClick(w->BitBtn8, Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        // The loop ends once a message has come (and in the slow case the posted lambda has run),
        // or after 10 s when a message is expected. The 2.5 s limit otherwise outlasts the 1 s
        // opener, so silence is checked only after the opener has ended.
        while ((seen.isEmpty() || (c.slow && !handled)) && t.elapsed() < (c.told ? 10000 : 2500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The watcher is removed so it cannot answer a box from a later case.
        delete watch.data();
        // The thread captures locals by reference, so it must be joined before this iteration
        // ends.
        if (poster.joinable())
            poster.join();
        QCoreApplication::processEvents();

        zz::setPdfOpenPause(oldPause);
        zz::setViewerCommand(oldOpener);
        qputenv("PATH", oldPath);
        const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Exactly one report is written per case.
        ASSERT_EQ(pdfs.size(), 1);
        const QString path = folder + QLatin1Char('/') + pdfs[0];
        QFile queries(query + QStringLiteral(".runs"));
        ASSERT_TRUE(queries.open(QIODevice::ReadOnly));
        // The desktop is asked once, with exactly these arguments.
        EXPECT_EQ(QString::fromUtf8(queries.readAll()), QStringLiteral("query default application/pdf\n"));
        QFile runsFile(opener + QStringLiteral(".runs"));
        if (c.opened) {
            ASSERT_TRUE(runsFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(runsFile.readAll()), path + QLatin1Char('\n')); // once, with the file
        } else {
            EXPECT_FALSE(runsFile.exists()) << "no opener is started";
        }
        if (c.told) {
            ASSERT_EQ(seen.size(), 1);
            EXPECT_EQ(seen[0], QStringLiteral("PDFファイルを開けませんでした。\n") + path);
        } else {
            EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('|')).toStdString();
        }
        if (c.slow) {
            EXPECT_TRUE(handled);
            EXPECT_FALSE(answeredFirst) << "the event waited for the desktop's answer";
        }
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // The report starts with the PDF header.
        EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    }
    zz::setMsgDialogHook(recorder);
    // A TMPDIR that was unset or empty before the test is left unset.
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    delete w;
}

namespace {

using zztest::ExchangeFixture;

// The result window on the exchange fixture, with the classification lists loaded.
class ExchangeWindowTest : public ::testing::Test {
protected:
    // The same setup as ResultWindowTest, plus the diabetes and kidney classification lists, read
    // through the same connection once the properties are loaded.
    void SetUp() override
    {
        central = std::make_unique<TZezozida>(fx.dir() + "/zezozida", fx.dir(), fx.dir(), QString());
        Zezozida = central.get();
        ASSERT_TRUE(Zezozida->CreateConnection());
        NutritionPropertys = new TNutritionPropertys(*Zezozida->RWCon());
        TouList = new TTouList(*Zezozida->RWCon());
        ZinList = new TZinList(*Zezozida->RWCon());
        oldHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            messages << r.text;
            return int(zz::mrOk);
        });
        editor.setWindowTitle(QStringLiteral("ダイアリー"));
    }
    // Frees the lists before the properties, then closes the connection and clears the global, the
    // reverse of SetUp.
    void TearDown() override
    {
        zz::setMsgDialogHook(oldHook);
        delete ZinList;
        ZinList = nullptr;
        delete TouList;
        TouList = nullptr;
        delete NutritionPropertys;
        NutritionPropertys = nullptr;
        Zezozida->CloseConnection();
        Zezozida = nullptr;
        central.reset();
    }
    // Tabs are chosen by caption, so the tests do not depend on where each tab stands.
    void selectTab(TKTCalc* w, const QString& caption)
    {
        w->TabControl1->setCurrentIndex(int(w->TabCaptions().indexOf(caption)));
    }
    // Each day gets two lines, 150 g of rice at meal 1 and 10 g of cabbage at meal 2, for the
    // given diary code and menu code.
    void addDay(const QString& day, int dcode, int kcode)
    {
        fx.add({day, 1, 15, "ごはん", ExchangeFixture::kRice, 150, dcode, kcode, 1});
        fx.add({day, 2, 17, "サラダ", ExchangeFixture::kCabbage, 10, dcode, kcode, 1});
    }

    ExchangeFixture fx;
    std::unique_ptr<TZezozida> central;
    zz::MsgDialogHook oldHook;
    QStringList messages;
    QWidget editor;
};

} // namespace

TEST_F(ExchangeWindowTest, ADiaryPeriodStepsThroughItsDaysInBothExchangeTables)
{
    addDay("2026-05-01", 16, 0);
    addDay("2026-05-02", 16, 0);
    // May 2 gets a third line, and May 3 and 4 get none.
    fx.add({"2026-05-02", 3, 30, "煮物", ExchangeFixture::kSalmon, 60, 16, 0, 1});
    addDay("2026-05-05", 16, 0);
    QPointer<TKTCalc> w = TKTCalc::ShowResult(
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 5)), &editor,
        Zezozida->ROCon(), zz::test::windowContext());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TabCaptions(), (QStringList{"群別集計表", "糖尿病交換表", "腎臓病交換表"}));
    ASSERT_TRUE(w->TouPrint());
    // Only days that have rows count, so 3 of the 5 calendar days. The spin boxes run over indices
    // 0 to 2.
    EXPECT_EQ(w->TouPrint()->DaysCnt, 3);
    EXPECT_EQ(w->TouDayChg->maximum(), 2);
    EXPECT_EQ(w->ZinDayChg->maximum(), 2);
    EXPECT_FALSE(w->TouDayChg->isHidden());
    EXPECT_EQ(w->TouDate->text(), QStringLiteral("2026年5月1日"));
    // 15 columns with the shipped-size list of nine groups; two header rows, two lines, the total.
    EXPECT_EQ(w->TouGrid->columnCount(), 15);
    EXPECT_EQ(w->ZinGrid->columnCount(), 23);
    // Two header rows, the day's two lines and the total. May 2's extra line makes six.
    EXPECT_EQ(w->TouGrid->rowCount(), 5);
    EXPECT_EQ(w->TouGrid->item(0, 4)->text(), QStringLiteral("表1"));
    EXPECT_EQ(w->TouGrid->item(1, 4)->text(), QStringLiteral("穀物"));
    EXPECT_EQ(w->TouGrid->item(2, 4)->text(), QStringLiteral("3.2"));
    // A line with no units in a column shows a blank, while the total row shows "0.0".
    EXPECT_EQ(w->TouGrid->item(3, 9)->text(), QStringLiteral(" "));
    EXPECT_EQ(w->TouGrid->item(4, 9)->text(), QStringLiteral("0.0"));

    w->TouDayChg->setValue(1);
    EXPECT_EQ(w->TouDate->text(), QStringLiteral("2026年5月2日"));
    EXPECT_EQ(w->TouGrid->rowCount(), 6);
    EXPECT_EQ(w->TouGrid->item(4, 2)->text(), QStringLiteral("10134 さけ"));
    w->TouDayChg->setValue(2);
    EXPECT_EQ(w->TouDate->text(), QStringLiteral("2026年5月5日"));
    // The kidney table keeps its own day.
    EXPECT_EQ(w->ZinDate->text(), QStringLiteral("2026年5月1日"));
    EXPECT_TRUE(w->BitBtn4->isEnabled());
    EXPECT_TRUE(w->BitBtn5->isEnabled());
    delete w;
}

TEST_F(ExchangeWindowTest, SwitchingTheBasisChangesTheUnitsAndKeepsTheDay)
{
    addDay("2026-05-01", 16, 0);
    addDay("2026-05-02", 16, 0);
    QPointer<TKTCalc> w = TKTCalc::ShowResult(
        TCalcFlags::DiaryPeriodCalculation(ftCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 2)), &editor,
        Zezozida->ROCon(), zz::test::windowContext());
    ASSERT_TRUE(w);
    // Index 0 is the energy basis, index 1 the protein basis.
    ASSERT_EQ(w->CmbSctType->count(), 2);
    EXPECT_EQ(w->CmbSctType->itemText(0), QStringLiteral("1単位 ＝ ｴﾈﾙｷﾞｰ 80kcal"));
    EXPECT_EQ(w->CmbSctType->itemText(1), QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g"));
    EXPECT_EQ(w->CmbSctType->currentIndex(), 0);
    w->ZinDayChg->setValue(1);
    EXPECT_EQ(w->ZinGrid->item(2, 4)->text(), QStringLiteral("3.2"));

    w->CmbSctType->setCurrentIndex(1);
    EXPECT_EQ(w->ZinDayChg->value(), 1);
    EXPECT_EQ(w->ZinDate->text(), QStringLiteral("2026年5月2日"));
    // Under the protein basis, 3.75 / 3 = 1.25 units, shown as "1.3".
    EXPECT_EQ(w->ZinGrid->item(2, 4)->text(), QStringLiteral("1.3")); // 3.75 g of protein
    EXPECT_EQ(w->ZinPrint()->CFlag.HeaderRight, QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g"));
    EXPECT_EQ(w->ZinPrint()->DaySubTitles(1),
              (QStringList{"山田", "2026年5月2日", "1単位 ＝ ﾀﾝﾊﾟｸ質 3g"}));
    delete w;
}

TEST_F(ExchangeWindowTest, AMenuHasNoDaySelectorAndCopiesTheTableInFront)
{
    // Diary code 0 and menu code 21, matching MenuCalculation(21).
    addDay("2026-05-01 12:00:00", 0, 21);
    QPointer<TKTCalc> w = TKTCalc::ShowResult(TCalcFlags::MenuCalculation(21, "献立A"), &editor, Zezozida->ROCon(),
                                              zz::test::windowContext());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->TouDayChg->isHidden());
    EXPECT_TRUE(w->TouDate->isHidden());
    EXPECT_TRUE(w->BitBtn3->isEnabled());

    QClipboard* cb = QGuiApplication::clipboard();
    selectTab(w, "糖尿病交換表");
    w->BitBtn3->click();
    // The total row sums the two lines: 150 + 10 = 160 g and 252 + 2 = 254 kcal.
    EXPECT_EQ(cb->text(),
              QString::fromUtf8(
                  "\t\t\t正味量\t表1\t表2\t表3\t表4\t表5\t表6\t付1\t付2\t調味料\tｴﾈﾙｷﾞｰ\t食塩相当量\t\r\n"
                  "食事\t料理名\t材料名\t(g)\t穀物\t果物\t魚肉\t牛乳\t油脂\t野菜\t嗜好\t菓子\tみそ等\tkcal\tg\t\r\n"
                  "朝食\tごはん\t01088 精白米\t150.00\t3.2\t \t \t \t \t \t \t \t \t252\t0.0\t\r\n"
                  "昼食\tサラダ\t06061 キャベツ\t10.00\t \t \t \t \t \t \t \t \t \t2\t0.0\t\r\n"
                  "\t\t合計\t160.00\t3.2\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t254\t0.0\t\r\n"));

    selectTab(w, "腎臓病交換表");
    w->BitBtn3->click();
    EXPECT_TRUE(cb->text().startsWith(QString::fromUtf8("\t\t\t正味量\t表1\t")));
    EXPECT_TRUE(cb->text().contains(QString::fromUtf8("動物性ﾀﾝﾊﾟｸ")));

    selectTab(w, "群別集計表");
    w->BitBtn3->click();
    // Name columns' titles only in the second header row; one total row.
    EXPECT_TRUE(cb->text().startsWith(QString::fromUtf8("\t\t正味量\tｴﾈﾙｷﾞｰ\tたんぱく質\tカリウム\tビタミンC\t食塩相当量\t\r\n"
                                                        "食品群\t詳細\t(g)\t")));
    EXPECT_TRUE(cb->text().endsWith(QString::fromUtf8("\t合計\t160.00\t254\t3.9\t64\t4\t0.0\t\r\n")));
    delete w;
}

TEST_F(ExchangeWindowTest, WithThePersonTabFirstTheGroupTabCopiesTheGroupTable)
{
    addDay("2026-05-01", 16, 0);
    TIBNutrition ib;
    TISNutrition is;
    // With empty targets and no person object, the person tab still comes first. The copy must
    // then follow the tab that is chosen.
    QPointer<TKTCalc> w = TKTCalc::ShowResult(
        TCalcFlags::DiaryPeriodCalculation(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 1)),
        &editor, Zezozida->ROCon(), nullptr, &ib, &is, zz::test::windowContext());
    ASSERT_TRUE(w);
    ASSERT_EQ(w->TabCaptions().value(0), QStringLiteral("栄養摂取状況"));
    QClipboard* cb = QGuiApplication::clipboard();
    // Seeding the clipboard first makes startsWith prove that a fresh copy was made.
    cb->setText(QStringLiteral("before"));
    selectTab(w, "群別集計表");
    w->BitBtn3->click();
    EXPECT_TRUE(cb->text().startsWith(QString::fromUtf8("\t\t正味量\t")));
    delete w;
}

TEST_F(ExchangeWindowTest, ThePersonTabsRatiosAreThoseOfTheSavedQueries)
{
    fx.addRatioQueries();
    addDay("2026-05-01", 16, 0);
    fx.add({"2026-05-02", 3, 30, "煮物", ExchangeFixture::kSalmon, 60, 16, 0, 1});
    addDay("2026-05-02", 16, 0);
    // The expected texts come straight from the saved queries on the main database, so the panels
    // must show what those queries give.
    const zz::calc::NutrientRatioTexts want = zz::calc::readNutrientRatios(fx.mainDb());
    ASSERT_TRUE(want.grainEnergy && want.animalProtein && want.smp && want.n63);
    // Requiring values other than "0.0%" keeps a panel left at its default text from passing.
    EXPECT_NE(*want.grainEnergy, QStringLiteral("0.0%"));
    EXPECT_NE(*want.animalProtein, QStringLiteral("0.0%"));
    TIBNutrition ib;
    TISNutrition is;
    QPointer<TKTCalc> w = TKTCalc::ShowResult(
        TCalcFlags::DiaryPeriodCalculation(ftPsnlCallender, 16, "山田", QDate(2026, 5, 1), QDate(2026, 5, 2)),
        &editor, Zezozida->ROCon(), nullptr, &ib, &is, zz::test::windowContext());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PanelKoku->Caption(), *want.grainEnergy);
    EXPECT_EQ(w->PanelDoutan->Caption(), *want.animalProtein);
    EXPECT_EQ(w->PanelShibou->Caption(), *want.smp);
    EXPECT_EQ(w->PanelN63->Caption(), *want.n63);
    delete w;
}
