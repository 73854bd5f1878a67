// The import window driven as a user drives it: files dropped onto its
// panel, the older version's volumes joined one by one into the two databases
// with the messages in order, the catering database taking its own panel,
// drops ignored once a source is chosen or while an import runs, the window
// kept open while an import runs, the edition's check boxes, the staging
// tables emptied and the progress window.

#include "documents/ProgramStart.h"
#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "documents/AppDocumentEnvironment.h"
#include "exchange/SplitBackupJoiner.h"
#include "platform/db/Database.h"
#include "ui/exchange/TConvFrm.h"
#include "ui/exchange/TfrmBackUp.h"
#include "WindowContextFixture.h"
#include "ui/shell/TProgres.h"

#include "ImportStandIns.h"
#include "StartupFixture.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Joiner = zz::SplitBackupJoiner;

// One recorded message box. The defaulted equality lets whole vectors of these be compared with
// EXPECT_EQ, so a test checks both the texts and the order they appeared in.
struct Shown {
    zz::MsgKind kind;
    QString text;
    bool operator==(const Shown&) const = default;
};

// The running program's central object on a fixture directory, and the
// message boxes recorded.
struct ImportWindowFixture : ::testing::Test {
    void SetUp() override
    {
        // TearDown tests the same condition and returns early. A skipped test therefore never
        // releases a program it did not prepare.
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        // The log is made the process-wide instance before the program starts. Anything
        // PrepareProgram writes lands in the fixture directory, and the ASSERT below prints it on
        // failure.
        log = std::make_unique<KTErr>(dd.path());
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = z.get();
        ASSERT_TRUE(zz::PrepareProgram(*z).ok()) << dd.log().toStdString();
        // Every message box is caught: its kind and text are appended to shown, and it is answered
        // with mrOk without appearing. The previous hook is kept so TearDown can put it back.
        oldHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.push_back({r.kind, r.text});
            return int(zz::mrOk);
        });
        // WA_DeleteOnClose turns closing into a deferred deletion. Because w is a QPointer, tests
        // see the window gone through w.isNull() once deferred-delete events are delivered.
        w = new TConvFrm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // Letting the show finish lays out the panels, so childAt in dropFiles finds the visible
        // drop panel.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (!dd.ok())
            return;
        if (w) {
            // Converting is cleared first because, as WhileAnImportRunsDropsAndClosingAreRefused
            // shows, the window refuses to close while it is set.
            w->Converting = false;
            w->close();
        }
        // The window is destroyed here, before the program it works against is released below. The
        // remaining steps undo SetUp in reverse order.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zz::setMsgDialogHook(oldHook);
        zz::ReleaseProgram(*z);
        Zezozida = nullptr;
        z.reset();
        KTErr::SetInstance(nullptr);
    }

    // Drags the files over the window and lets them go on its drop panel.
    void dropFiles(const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // The target is whichever child sits at the window's centre, so the drop reaches the panel
        // currently shown. The ASSERT stops the calling test if nothing is there.
        QWidget* target = w->childAt(w->rect().center());
        ASSERT_NE(target, nullptr);
        const QPoint at = target->mapFrom(w, w->rect().center());
        // A drag-enter is sent before the drop, as in a real drag, so the target receives the same
        // event sequence it would from the mouse.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
    }

    // data resolves a name inside the fixture's data directory. joined reads the joiner's joined
    // backup from there.
    QString data(const char* name) const { return dd.file(QString::fromLatin1(name)); }
    QByteArray joined() const { return zztest::readFile(data(Joiner::kJoinedFile)); }

    // The short wait lets pending paints finish before the window is grabbed and saved under the
    // build directory.
    void screenshot(const char* name)
    {
        QTest::qWait(20);
        EXPECT_TRUE(w->grab().toImage().save(QStringLiteral(ZZ_BINARY_DIR "/") + QString::fromLatin1(name)));
    }

    zztest::DataDir dd;
    // Dropped files are written here and removed together with the fixture.
    QTemporaryDir drops;
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    zz::MsgDialogHook oldHook;
    std::vector<Shown> shown;
    QPointer<TConvFrm> w;
};

// Returns the written volume paths in volume order; the tests index them as vols[0], vols[1] and
// so on.
QStringList makeVolumes(const QString& dir, const QString& base, const QByteArray& code, const QByteArray& db1,
                        const QByteArray& db2, int count)
{
    return zztest::writeVolumes(dir, base, code, db1, db2, count);
}

// Shared opening of every prompt that asks for the next volume; each test appends the expected
// volume name and ending.
const QString kNext = QStringLiteral("次のバックアップファイル");

} // namespace

TEST_F(ImportWindowFixture, VolumesJoinOneByOneIntoTheOldVersionsDatabases)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("外部データの取り込み"));
    EXPECT_TRUE(w->DropPanel->isVisible());
    screenshot("import-drop-panel.png");

    // The two databases get different sizes and fill bytes, so swapping the food and data files
    // would show in the comparisons below.
    const QByteArray food(2500, 'F'), rest(1700, 'R');
    const QStringList vols = makeVolumes(drops.path(), QStringLiteral("kt0401"), "20040401093000", food, rest, 3);
    dropFiles({vols[0]});
    dropFiles({vols[1]});
    EXPECT_TRUE(w->DropPanel->isVisible());
    dropFiles({vols[2]});
    // Three volumes give two prompts, K02 and K03. The third volume completes the set and asks for
    // nothing.
    const std::vector<Shown> want{
        {zz::MsgKind::Information, kNext + "\"kt0401.K02\"をドロップして下さい."},
        {zz::MsgKind::Information, kNext + "\"kt0401.K03\"をドロップして下さい."}};
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(w->SelectPanel->isVisible());
    EXPECT_FALSE(w->DropPanel->isVisible());
    // Path shows the last volume dropped, here the third.
    EXPECT_EQ(w->Path->text(), vols[2]);
    EXPECT_EQ(zztest::readFile(data(Joiner::kFoodFile)), food);
    EXPECT_EQ(zztest::readFile(data(Joiner::kDataFile)), rest);
    for (QCheckBox* b : {w->CheckBox1, w->CheckBox3, w->CheckBox2})
        EXPECT_TRUE(b->isChecked() && b->isEnabled()) << b->text().toStdString();
    screenshot("import-old-version-panel.png");

    // Once the source is chosen, further drops do nothing.
    shown.clear();
    // The split food file is snapshotted so the refused drops can be shown to leave it
    // byte-identical.
    const QByteArray split = zztest::readFile(data(Joiner::kFoodFile));
    dropFiles({vols[0]});
    // Both a lone first volume and a two-file drop are tried, since either could otherwise start a
    // new join.
    dropFiles({vols[0], vols[1]});
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(w->SelectPanel->isVisible());
    EXPECT_EQ(zztest::readFile(data(Joiner::kFoodFile)), split);
}

// The joined backup and the two databases split from it are the user's older
// data: closing the window removes them from the data folder.
TEST_F(ImportWindowFixture, ClosingTheWindowRemovesTheJoinedAndSplitFiles)
{
    const QStringList vols =
        makeVolumes(drops.path(), QStringLiteral("kt0401"), "20040401093000", QByteArray(2500, 'F'),
                    QByteArray(1700, 'R'), 2);
    dropFiles({vols[0]});
    dropFiles({vols[1]});
    ASSERT_TRUE(w->SelectPanel->isVisible());
    for (const char* f : {Joiner::kJoinedFile, Joiner::kFoodFile, Joiner::kDataFile})
        ASSERT_TRUE(QFile::exists(data(f))) << f;
    // With the older version's panel shown, Button2 closes the window, and WA_DeleteOnClose
    // deletes it once deferred deletes run.
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    for (const char* f : {Joiner::kJoinedFile, Joiner::kFoodFile, Joiner::kDataFile})
        EXPECT_FALSE(QFile::exists(data(f))) << f;
}

TEST_F(ImportWindowFixture, RefusedDropsShowTheirMessagesInOrderAndKeepTheJoinedFile)
{
    const QStringList set = makeVolumes(drops.path(), QStringLiteral("kt"), "AAAAAAAAAAAAAA", QByteArray(900, 'a'),
                                        QByteArray(900, 'b'), 3);
    QTemporaryDir other;
    // This set has the same base name and contents as the first, differing only in its code, so
    // the code alone must tell them apart.
    const QStringList foreign = makeVolumes(other.path(), QStringLiteral("kt"), "BBBBBBBBBBBBBB",
                                            QByteArray(900, 'a'), QByteArray(900, 'b'), 3);
    // The name differs only in case from onyx.mdb; the only message expected for it is the read
    // error.
    const QString capital = drops.filePath(QStringLiteral("Onyx.mdb"));
    zztest::writeFile(capital, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4000, '\0'));
    dropFiles({set[0]});
    // The one message is the prompt for kt.K02; the joined file it produced is the baseline every
    // case must preserve.
    ASSERT_EQ(shown.size(), 1u);
    const QByteArray before = joined();
    ASSERT_FALSE(before.isEmpty());

    // The read error, message text 41, is expected last in the first three cases, after any more
    // specific message.
    const Shown cannotRead{zz::MsgKind::Error, zz::messageText(41)};
    struct Case {
        const char* name;
        QStringList paths;
        std::vector<Shown> messages;
    } cases[] = {
        {"order 1, 3", {set[2]},
         {{zz::MsgKind::Information, "ドロップされたファイルの番号が違います。\r" + kNext + "\"kt.K02\"をドロップして下さい。"},
          cannotRead}},
        {"another set", {foreign[1]}, {{zz::MsgKind::Error, zz::messageText(42)}, cannotRead}},
        {"Onyx.mdb is no catering database", {capital}, {cannotRead}},
        {"two files", {set[1], set[2]}, {{zz::MsgKind::Warning, "ドロップするファイルは１個にしてください。"}}},
    };
    // Each case starts from a cleared record. A refused drop must not touch the joined file, must
    // leave the drop panel shown and must never open the catering panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        dropFiles(c.paths);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(joined(), before);
        EXPECT_TRUE(w->DropPanel->isVisible());
        EXPECT_FALSE(w->SelectPanelOnyx->isVisible());
    }
    // The right volumes still finish the set.
    shown.clear();
    dropFiles({set[1]});
    dropFiles({set[2]});
    // Exactly one prompt, for K03, appears: the refused drops neither advanced nor reset the
    // expected volume number.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(w->SelectPanel->isVisible());
}

TEST_F(ImportWindowFixture, CateringDatabaseTakesItsPanelWithTheEditionsChoices)
{
    const QString onyx = drops.filePath(QStringLiteral("onyx.mdb"));
    // Ten zero bytes are enough; no message is expected, so switching to the catering panel here
    // needs no valid database contents.
    zztest::writeFile(onyx, QByteArray(10, '\0'));
    dropFiles({onyx});
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(w->SelectPanelOnyx->isVisible());
    EXPECT_FALSE(w->DropPanel->isVisible());
    EXPECT_EQ(w->Label6->text(), onyx);
    EXPECT_EQ(w->FileName, onyx);
    // The catering route does not go through the joiner, so no joined backup appears.
    EXPECT_FALSE(QFile::exists(data(Joiner::kJoinedFile)));
    // This edition: the meal and supplier imports cannot be chosen.
    ASSERT_EQ(z->ProgramCode(), QStringLiteral("KTA"));
    for (QCheckBox* b : {w->CheckBox4, w->CheckBox6})
        EXPECT_TRUE(b->isChecked() && b->isEnabled()) << b->text().toStdString();
    for (QCheckBox* b : {w->CheckBox5, w->CheckBox7})
        EXPECT_TRUE(!b->isChecked() && !b->isEnabled()) << b->text().toStdString();
    screenshot("import-catering-panel.png");

    // Once the catering source is chosen, a volume drop is ignored: no prompt and no joined file.
    const QStringList vols = makeVolumes(drops.path(), QStringLiteral("kt"), "AAAAAAAAAAAAAA", "x", "y", 1);
    dropFiles({vols[0]});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFile::exists(data(Joiner::kJoinedFile)));
}

TEST_F(ImportWindowFixture, EditionRules)
{
    struct Case {
        const char* edition;
        QStringList off;
    } cases[] = {{"KTA", {"CheckBox5", "CheckBox7"}},
                 {"KTD", {"CheckBox5", "CheckBox7"}},
                 {"KTC", {"CheckBox2"}},
                 {"KTB", {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox5", "CheckBox6", "CheckBox7"}}};
    // Every check box not listed for an edition must be enabled and checked, and every listed one
    // disabled and unchecked. For KTB, only CheckBox4 of the names used here stays on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        // A fresh, never-shown window on the stack is built for each edition and destroyed at the
        // end of the iteration. The fixture's window is not used.
        TConvFrm f(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
        f.ApplyEdition(QString::fromLatin1(c.edition));
        for (QCheckBox* b : f.findChildren<QCheckBox*>()) {
            const bool off = c.off.contains(b->objectName());
            EXPECT_EQ(b->isEnabled(), !off) << b->objectName().toStdString();
            EXPECT_EQ(b->isChecked(), !off) << b->objectName().toStdString();
        }
    }
}

TEST_F(ImportWindowFixture, WhileAnImportRunsDropsAndClosingAreRefused)
{
    const QStringList vols = makeVolumes(drops.path(), QStringLiteral("kt"), "AAAAAAAAAAAAAA", "x", "y", 2);
    // Setting Converting directly stands in for an import in progress; the drop that follows must
    // be ignored without a message.
    w->Converting = true;
    dropFiles({vols[0]});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFile::exists(data(Joiner::kJoinedFile)));

    const QString onyx = drops.filePath(QStringLiteral("onyx.mdb"));
    zztest::writeFile(onyx, "x");
    // Converting is cleared only so the catering drop is accepted, which brings up the panel
    // holding Button4.
    w->Converting = false;
    dropFiles({onyx});
    ASSERT_TRUE(w->SelectPanelOnyx->isVisible());
    w->Converting = true;
    // A click on Button4 while Converting is set must leave the window alive and visible.
    QTest::mouseClick(w->Button4, Qt::LeftButton, {}, w->Button4->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());

    w->Converting = false;
    QTest::mouseClick(w->Button4, Qt::LeftButton, {}, w->Button4->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Destroying the window also clears the global ConvFrm.
    EXPECT_EQ(ConvFrm, nullptr);
}

TEST_F(ImportWindowFixture, DeleteWorksEmptiesTheStagingTablesButKeepsPendingRecalculations)
{
    zz::db::Connection& con = *z->RWCon();
    // One row goes into each of the three staging tables and one into w_chg_zai. DeleteWorks must
    // empty the first three and keep the w_chg_zai row.
    con.execute(QStringLiteral("INSERT INTO inportZmst DEFAULT VALUES"));
    con.execute(QStringLiteral("INSERT INTO Inportsyoku_su DEFAULT VALUES"));
    con.execute(QStringLiteral("INSERT INTO inportParson DEFAULT VALUES"));
    con.execute(QStringLiteral("INSERT INTO w_chg_zai (Z_Code, PecNo) VALUES ('01001', 1)"));
    w->DeleteWorks();
    for (const char* t : {"inportZmst", "Inportsyoku_su", "inportParson"})
        EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toInt(), 0) << t;
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM w_chg_zai")).toInt(), 1);
    // An empty log shows DeleteWorks reported no failure.
    EXPECT_FALSE(dd.log().contains("DeleteWorks")) << dd.log().toStdString();
}

TEST_F(ImportWindowFixture, ProgressWindowOfTheImport)
{
    w->ShowProgress();
    TProgres* p = w->ProgressWindow();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("データ変換中"));
    EXPECT_EQ(p->LabelCaption(), QStringLiteral("データ量により数十分かかる場合があります。"));
    // This step before SetProgress does not carry over: SetProgress sets the maximum to 3 and the
    // value back to 0, and the next step makes it 1.
    w->StepProgress();
    w->SetProgress(QStringLiteral("材料データコピー中"), 3);
    EXPECT_EQ(p->LabelCaption(), QStringLiteral("材料データコピー中"));
    EXPECT_EQ(p->MaxValue(), 3);
    EXPECT_EQ(p->Value(), 0);
    w->StepProgress();
    EXPECT_EQ(p->Value(), 1);
    w->CloseProgress();
    // CloseProgress drops the window, so the accessor returns null.
    EXPECT_EQ(w->ProgressWindow(), nullptr);
}

TEST_F(ImportWindowFixture, ImportDatabaseIsAttachedToTheSharedConnectionAroundATransaction)
{
    // The catering database as a SQLite file: its catalogue and one data file.
    const QString onyx = drops.filePath(QStringLiteral("onyx.mdb"));
    {
        // FMT maps the table zai_m to the file ZAI.MDB, and zai.mdb beside it holds one food row.
        // The enclosing block closes both connections before the import opens the files.
        auto c = zz::db::ConnectionFactory::createNew(onyx);
        c->executeScript(QStringLiteral("CREATE TABLE FMT (TbName TEXT, LkName TEXT, Name TEXT);"
                                        "INSERT INTO FMT VALUES ('zai_m', 'zai_m', 'ZAI.MDB');"));
        auto z2 = zz::db::ConnectionFactory::createNew(drops.filePath(QStringLiteral("zai.mdb")));
        z2->executeScript(QStringLiteral("CREATE TABLE zai_m (syoku_cd TEXT, name TEXT);"
                                         "INSERT INTO zai_m VALUES ('00001', '人参');"));
    }
    zz::Materialiser& imp = w->ImportDatabase();
    zz::db::Connection& con = *z->RWCon();
    // The full cycle runs twice on one shared connection: check, empty staging, attach, copy in a
    // transaction, detach. The second run shows the cycle can repeat.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(imp.InpOnyxLinkedchk(onyx)) << imp.lastError().toStdString();
        w->DeleteWorks();
        ASSERT_TRUE(imp.Attach(con)) << imp.lastError().toStdString();
        {
            // The transaction ends before Detach, since SQLite cannot detach a database while a
            // transaction is open.
            zz::db::Transaction tx(con);
            con.execute(QStringLiteral("INSERT INTO InportZai (syoku_cd, name) SELECT syoku_cd, name FROM imp.zai_m"));
            tx.commit();
        }
        imp.Detach(con);
        EXPECT_FALSE(con.attachedSchemas().contains(QStringLiteral("imp")));
        EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name='imp'")).toInt(), 0);
        EXPECT_EQ(con.scalar(QStringLiteral("SELECT name FROM InportZai")).toString(), QStringLiteral("人参"));
    }
    // The copies of foreign data go with the window.
    const QString copies = imp.path();
    ASSERT_TRUE(QFile::exists(copies));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(QFile::exists(copies));
}

namespace {

// Two foods of the master (code, name): the second made all refuse.
std::pair<QStringList, QStringList> masterFoods(zz::db::Connection& con)
{
    // Takes the first two named foods by PecNo. Row 1, column 2 is the second food's PecNo, so
    // only that food gets Ref = 100. At least two named rows are assumed.
    const zz::db::RowSet r =
        con.query(QStringLiteral("SELECT Code, Name, PecNo FROM Zmst WHERE Name <> '' ORDER BY PecNo LIMIT 2"));
    con.execute(QStringLiteral("UPDATE Zmst SET Ref = 100 WHERE PecNo = ?1"), {r.value(1, 2)});
    // The first list holds the two codes (column 0) and the second the two names (column 1), each
    // in PecNo order.
    return {{r.value(0, 0).toString(), r.value(1, 0).toString()}, {r.value(0, 1).toString(), r.value(1, 1).toString()}};
}

// The older version's data of two volumes dropped on the window until its
// choices show; dataScript, when given, runs on its data file first.
void dropOldVersion(ImportWindowFixture& f, const QString& dataScript = {})
{
    // The two codes are written into the older version's data, so its records refer to foods the
    // master really has.
    const auto [codes, names] = masterFoods(*f.z->RWCon());
    QTemporaryDir made;
    zztest::writeOldVersion(made.path(), codes[0], codes[1]);
    // The script changes the data file before it is cut into volumes, so its changes travel with
    // the drop.
    if (!dataScript.isEmpty())
        zz::db::ConnectionFactory::open(made.filePath(QString::fromLatin1(Joiner::kDataFile)))->executeScript(dataScript);
    // Volumes are written before made goes out of scope and its files are deleted.
    const QStringList vols = makeVolumes(f.drops.path(), QStringLiteral("kt"), "20040401093000",
                                         zztest::readFile(made.filePath(QString::fromLatin1(Joiner::kFoodFile))),
                                         zztest::readFile(made.filePath(QString::fromLatin1(Joiner::kDataFile))), 2);
    f.dropFiles({vols[0]});
    f.dropFiles({vols[1]});
}

} // namespace

TEST_F(ImportWindowFixture, StartingTheOldVersionsImportFillsTheLibrariesAndOffersClosing)
{
    zz::db::Connection& con = *z->RWCon();
    dropOldVersion(*this);
    ASSERT_TRUE(w->SelectPanel->isVisible());
    shown.clear();
    // The dish library count is taken before the import; afterwards it must have grown by exactly
    // 6, one of them a single top-level folder named inport….
    const qint64 dishes = con.scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib")).toLongLong();
    QTest::mouseClick(w->Button1, Qt::LeftButton, {}, w->Button1->rect().center());
    // The only message is the completion notice, so no row of the unchanged data was left out.
    EXPECT_EQ(shown, (std::vector<Shown>{{zz::MsgKind::Information, QStringLiteral("データの取り込みが完了しました。")}}));
    EXPECT_FALSE(w->Converting);
    EXPECT_EQ(w->Button2->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(w->Button2->isEnabled());
    // After finishing, Button2 reads "close" while the start button and the choices are disabled,
    // so the import cannot be started again from this window.
    for (QWidget* off : std::initializer_list<QWidget*>{w->Button1, w->CheckBox1, w->CheckBox2, w->CheckBox3})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib")).toLongLong(), dishes + 6);
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib WHERE Name LIKE 'inport%' AND Type = 1 AND Parent = 0"))
                  .toInt(),
              1);
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Parson WHERE Name = '山田'")).toInt(), 1);
    EXPECT_EQ(w->ProgressWindow(), nullptr);
    screenshot("import-old-version-finished.png");
    QTest::mouseClick(w->Button2, Qt::LeftButton, {}, w->Button2->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// A person out of the person editor's bounds is left out, and the closing
// message says how many rows were.
TEST_F(ImportWindowFixture, TheClosingMessageTellsHowManyRowsWereLeftOutForValuesOutOfRange)
{
    zz::db::Connection& con = *z->RWCon();
    // A weight of -60 puts the row keyed P1 out of range. The previous test imports 山田, who is
    // missing here, while 佐藤 still arrives.
    dropOldVersion(*this, QStringLiteral("UPDATE \"個人ﾃﾞｰﾀﾌｧｲﾙ\" SET \"体重\" = -60 WHERE \"個人ｷｰ\" = 'P1';"));
    ASSERT_TRUE(w->SelectPanel->isVisible());
    shown.clear();
    QTest::mouseClick(w->Button1, Qt::LeftButton, {}, w->Button1->rect().center());
    // The count of left-out rows follows a \r line break in the completion message; here it is 1.
    EXPECT_EQ(shown, (std::vector<Shown>{{zz::MsgKind::Information,
                                          QStringLiteral("データの取り込みが完了しました。\r値が範囲外のため 1 "
                                                         "件のデータを取り込みませんでした。")}}));
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Parson WHERE Name = '山田'")).toInt(), 0);
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Parson WHERE Name = '佐藤'")).toInt(), 1);
}

TEST_F(ImportWindowFixture, ACateringImportFailingAtTheMenuCabinetsKeepsTheFoodsAndDishCabinets)
{
    zz::db::Connection& con = *z->RWCon();
    const auto [codes, names] = masterFoods(con);
    const QString onyx = zztest::writeCatering(drops.filePath(QStringLiteral("catering")), codes[0], names[0], codes[1],
                                               names[1]);
    // The TEMP trigger exists only on this connection and aborts every insert into Ko_Lib, so the
    // import fails at the menu cabinets after the earlier steps.
    con.execute(QStringLiteral("CREATE TEMP TRIGGER broken_menus BEFORE INSERT ON Ko_Lib "
                               "BEGIN SELECT RAISE(ABORT, 'broken'); END"));
    const qint64 menus = con.scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib")).toLongLong();
    dropFiles({onyx});
    ASSERT_TRUE(w->SelectPanelOnyx->isVisible());
    // Button3 starts the catering import; the only message is a warning, and Button4 becomes the
    // close button.
    QTest::mouseClick(w->Button3, Qt::LeftButton, {}, w->Button3->rect().center());
    EXPECT_EQ(shown, (std::vector<Shown>{{zz::MsgKind::Warning, QStringLiteral("取り込み作業中にエラーが発生しました。")}}));
    EXPECT_EQ(w->Button4->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(w->Button4->isEnabled());
    EXPECT_FALSE(w->Button3->isEnabled());
    // The two foods and the dish cabinet 洋食, written before the failing step, remain, while Ko_Lib
    // keeps its earlier count.
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Zmst WHERE Name IN ('給食A', '給食B')")).toInt(), 2);
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Ry_Lib WHERE Name = '洋食' AND Type = 1")).toInt(), 1);
    EXPECT_EQ(con.scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib")).toLongLong(), menus);
    // The log names the step that failed, the insert of a new folder into InportKo_Lib.
    EXPECT_TRUE(dd.log().contains("TConvFrm.InportKoCab-\"Insert InportKo_Lib NewFolder\"ExecuteErr!!"));
    screenshot("import-catering-failed.png");
}
