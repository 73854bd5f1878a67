// The backup and restore window on prepared copies of the shipped databases:
// a good backup replaces the data files and the libraries are rebuilt; damaged
// or foreign backups are refused and the live files stay as they were. The
// exit backup and the window tell the user the outcome.

#include "documents/ProgramStart.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/WindowHost.h"
#include "documents/Libraries.h"
#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "documents/AppDocumentEnvironment.h"
#include "ui/exchange/TfrmBackUp.h"
#include "WindowContextFixture.h"

#include "StartupFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kReadError = QStringLiteral("バックアップ読み込み中にエラーが発生しました。");
const QString kReadDone = QStringLiteral("バックアップの読み込みが完了しました。");
const QString kWriteError = QStringLiteral("バックアップ作業中にエラーが発生しました。");
const QString kWriteDone = QStringLiteral("バックアップの作成が完了しました。");

struct Messages {
    Messages()
    {
        m_old = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return int(r.buttons & zz::mbYes ? zz::mrYes : zz::mrOk);
        });
    }
    ~Messages() { zz::setMsgDialogHook(m_old); }
    QStringList texts;

private:
    zz::MsgDialogHook m_old;
};

// The running program's state on a fixture directory.
struct Live {
    Live()
    {
        if (!dd.ok())
            return;
        log = std::make_unique<KTErr>(dd.path());
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = z.get();
        ok = zz::PrepareProgram(*z).ok();
    }
    ~Live()
    {
        if (z)
            zz::ReleaseProgram(*z);
        Zezozida = nullptr;
        z.reset();
        KTErr::SetInstance(nullptr);
    }
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> m;
        for (const QString& f : z->DBFiles())
            m[f] = zztest::readFile(dd.file(f));
        return m;
    }
    QStringList leftovers() const
    {
        return QDir(dd.path()).entryList({QStringLiteral("*.mdb2"), QStringLiteral("*.old")}, QDir::Files);
    }
    zztest::DataDir dd;
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    bool ok = false;
};

// A backup written here from the layout alone.
QByteArray makeKtb(const QByteArray& edition, int maj, int min, int rev,
                   const std::vector<std::pair<QByteArray, QByteArray>>& files)
{
    QByteArray b = edition.left(3);
    b.append(char(maj)).append(char(min)).append(char(rev)).append(2, '\0');
    const quint32 n = quint32(files.size());
    for (int i = 0; i < 4; ++i)
        b.append(char((n >> (8 * i)) & 0xff));
    for (const auto& [name, data] : files) {
        QByteArray e = name;
        e.append(QByteArray(256 - name.size(), '\0'));
        const quint64 size = quint64(data.size());
        for (int i = 0; i < 8; ++i)
            e.append(char((size >> (8 * i)) & 0xff));
        e.append(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
        b.append(e);
    }
    for (const auto& f : files)
        b.append(f.second);
    return b;
}

// Counts the libraries' rebuilds; frees them afterwards.
struct LibraryCounter {
    int before = zz::Libraries::Loads();
    ~LibraryCounter() { zz::Libraries::FreeAll(); }
    int rebuilds() const { return zz::Libraries::Loads() - before; }
    static bool allLoaded()
    {
        for (TKTFileType kind : {ftCook, ftMenu, ftCallender, ftParson})
            if (!zz::Libraries::Library(kind))
                return false;
        return true;
    }
};

} // namespace

TEST(BackupRestore, GoodBackupReplacesTheDataFilesAndRebuildsTheLibraries)
{
    zztest::DataDir src;
    if (!src.ok())
        GTEST_SKIP() << "shipped databases not built";
    {
        auto con = zz::db::ConnectionFactory::openPlain(src.file(QStringLiteral("ZMSTF.mdb")));
        con->execute(QStringLiteral("UPDATE Zmst SET PecNo = 987654 WHERE PecNo = (SELECT MAX(PecNo) FROM Zmst)"));
    }
    Live live;
    ASSERT_TRUE(live.ok);
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("b.KTB"));
    {
        Messages m;
        TBackupFile w(src.path(), live.z->ProgramCode(), live.z->Maj(), live.z->Min(), live.z->Rev(),
                      live.z->DBFiles());
        ASSERT_TRUE(w.CreateBackUp(backup));
    }
    std::map<QString, QByteArray> wanted;
    for (const QString& f : live.z->DBFiles())
        wanted[f] = zztest::readFile(src.file(f));
    ASSERT_NE(wanted, live.snapshot());

    LibraryCounter libs;
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    frm.show();
    EXPECT_TRUE(frm.DropFiles({QStringLiteral("  ") + backup + QStringLiteral(" ")}));
    EXPECT_EQ(m.texts, (QStringList{QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？"),
                                    kReadDone}));
    EXPECT_EQ(live.snapshot(), wanted);
    EXPECT_TRUE(live.leftovers().isEmpty());
    EXPECT_EQ(live.z->MaxPecNo(), 987654);
    ASSERT_NE(live.z->RWCon(), nullptr);
    EXPECT_EQ(live.z->RWCon()->scalar(QStringLiteral("SELECT MAX(PecNo) FROM Zmst")).toInt(), 987654);
    EXPECT_EQ(libs.rebuilds(), 1);
    EXPECT_TRUE(libs.allLoaded());
    EXPECT_TRUE(frm.isEnabled());
}

TEST(BackupRestore, RefusedBackupsLeaveTheLiveFilesAsTheyWere)
{
    Live probe;
    if (!probe.ok)
        GTEST_SKIP() << "shipped databases not built";
    const int maj = probe.z->Maj(), min = probe.z->Min(), rev = probe.z->Rev();
    const QStringList files = probe.z->DBFiles();
    std::vector<std::pair<QByteArray, QByteArray>> good, jet;
    for (const QString& f : files) {
        good.emplace_back(f.toLatin1(), zztest::readFile(probe.dd.file(f)));
        jet.emplace_back(f.toLatin1(), QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, 'j'));
    }
    const QByteArray okBytes = makeKtb("KTA", maj, min, rev, good);
    const QString version = QStringLiteral("このファイルはバージョン%1.%2.%3のバックアップファイルです。\r"
                                           "本バージョンでは読み込むことが出来ません。")
                                .arg(maj).arg(min + 1).arg(rev);
    const struct {
        const char* what;
        std::function<QByteArray()> bytes;
        QString specific;
    } cases[] = {
        {"truncated", [&] { return okBytes.left(okBytes.size() - 100); }, {}},
        {"bytes after the last file", [&] { return okBytes + QByteArray(16, '\0'); }, {}},
        {"wrong digest", [&] { QByteArray b = okBytes; b[12 + 296 * 2 + 264] = b[12 + 296 * 2 + 264] == '0' ? '1' : '0'; return b; }, {}},
        {"other edition", [&] { return makeKtb("KTC", maj, min, rev, good); },
         QStringLiteral("このファイルは「カルトリオン・ガンマ」のバックアップファイルです。\r本ソフトウェア「カルトリオン・アルファ」へ読み込む事は出来ません。")},
        {"unknown edition", [&] { return makeKtb("XYZ", maj, min, rev, good); },
         QStringLiteral("このファイルは「カルトリオン・アルファ」の\rバックアップファイルではありません。")},
        {"other version", [&] { return makeKtb("KTA", maj, min + 1, rev, good); }, version},
        {"not SQLite", [&] { return makeKtb("KTA", maj, min, rev, jet); }, {}},
        {"foreign entry name", [&] { auto g = good; g[1].first = "../KTR.mdb"; return makeKtb("KTA", maj, min, rev, g); }, {}},
        {"damaged database", [&] { auto g = good; g[4].second.replace(100, 512, QByteArray(512, 'x')); return makeKtb("KTA", maj, min, rev, g); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Live live;
        ASSERT_TRUE(live.ok);
        QTemporaryDir out;
        const QString backup = out.filePath(QStringLiteral("bad.KTB"));
        ASSERT_TRUE(zztest::writeFile(backup, c.bytes()));
        const auto before = live.snapshot();
        LibraryCounter libs;
        Messages m;
        TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
        EXPECT_FALSE(frm.DropFiles({backup}));
        QStringList expected{QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？")};
        if (!c.specific.isEmpty())
            expected << c.specific;
        expected << kReadError;
        EXPECT_EQ(m.texts, expected);
        EXPECT_EQ(live.snapshot(), before);
        EXPECT_TRUE(live.leftovers().isEmpty()) << live.leftovers().join(' ').toStdString();
        // The program goes on over the old files.
        EXPECT_NE(live.z->RWCon(), nullptr);
        EXPECT_EQ(libs.rebuilds(), 1);
        EXPECT_TRUE(libs.allLoaded());
        EXPECT_TRUE(frm.isEnabled());
    }
}

TEST(BackupRestore, TwoDroppedFilesAreRefusedWithoutQuestion)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    const auto before = live.snapshot();
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    EXPECT_FALSE(frm.DropFiles({QStringLiteral("/a.KTB"), QStringLiteral("/b.KTB")}));
    EXPECT_EQ(m.texts, QStringList{QStringLiteral("ドロップするファイルは１個にしてください。")});
    EXPECT_EQ(live.snapshot(), before);
    EXPECT_NE(live.z->RWCon(), nullptr);
}

TEST(BackupRestore, MakingABackupFromTheWindowAppendsTheExtensionAndReopensTheDatabases)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    const auto oldDialog = zz::setSaveFileChooser([&](QWidget*, const QString& title, const QString& filter) {
        EXPECT_EQ(title, QStringLiteral("バックアップ作成"));
        EXPECT_EQ(filter, QStringLiteral("バックアップファイル(*.KTB)"));
        return out.filePath(QStringLiteral("weekly"));
    });
    const int kept = live.z->LinkDBCnt();
    ASSERT_GT(kept, 0);
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    frm.Button2Click();
    zz::setSaveFileChooser(oldDialog);
    EXPECT_EQ(m.texts, QStringList{QStringLiteral("バックアップの作成が完了しました。")});
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("weekly.KTB"))));
    EXPECT_EQ(live.z->LinkDBCnt(), kept);
    // The file restores as it was made.
    TBackupFile r(*live.z);
    const zz::BackupResult read = r.ReadBackUp(out.filePath(QStringLiteral("weekly.KTB")));
    EXPECT_TRUE(read) << read.reason.toStdString();
    r.RemoveLeftovers();
}

TEST(BackupRestore, ExitBackupNamesTheFileAndReportsTheResult)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    TZezozida z(QStringLiteral("/usr/bin/zezozida"));
    // Puts the globals back however the test ends.
    struct Restore {
        zz::SaveFileChooser dialog = zz::setSaveFileChooser(nullptr);
        ~Restore()
        {
            zz::setSaveFileChooser(dialog);
            Zezozida = nullptr;
        }
    } restore;
    Zezozida = &z;
    QTemporaryDir out;
    QString answer;
    zz::setSaveFileChooser([&](QWidget*, const QString&, const QString&) { return answer; });
    Messages msgs;
    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(zz::ExitBackup(&z, nullptr));
    EXPECT_TRUE(msgs.texts.isEmpty());
    answer = out.filePath(QStringLiteral("exit"));
    EXPECT_TRUE(zz::ExitBackup(&z, nullptr));
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("exit.KTB"))));
    EXPECT_EQ(msgs.texts, QStringList{kWriteDone});
    // A failure is told in one Japanese warning; the system's reason, with the
    // file it concerns, is its second line.
    ASSERT_TRUE(QFile::remove(dd.file(QStringLiteral("KTP.mdb"))));
    EXPECT_FALSE(zz::ExitBackup(&z, nullptr));
    ASSERT_EQ(msgs.texts.size(), 2);
    const QStringList lines = msgs.texts.last().split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], kWriteError);
    EXPECT_TRUE(lines[1].startsWith(dd.file(QStringLiteral("KTP.mdb")) + QStringLiteral(": "))) << lines[1].toStdString();
}

// The window's "開　始" while a transaction is open: the refusal is told in
// Japanese only (the English reason goes to the log).
TEST(BackupRestore, RefusedBackupFromTheWindowIsToldInJapanese)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    const auto oldDialog = zz::setSaveFileChooser(
        [&](QWidget*, const QString&, const QString&) { return out.filePath(QStringLiteral("busy")); });
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    {
        zz::db::Transaction t(*live.z->RWCon());
        frm.Button2Click();
    }
    zz::setSaveFileChooser(oldDialog);
    EXPECT_EQ(m.texts, QStringList{kWriteError});
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("busy.KTB"))));
    EXPECT_TRUE(live.dd.log().contains("CreateBackUp Exception : The database is in use (open transaction)."));
}

// A member that is a sound SQLite file of another layout, with its size and
// digest right: refused before any live file moves, the file and what it
// lacks on the second line.
TEST(BackupRestore, MemberOfAnotherLayoutIsRefusedBeforeAnyFileMoves)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    const QString foreign = out.filePath(QStringLiteral("foreign.db"));
    zz::db::ConnectionFactory::createNew(foreign)->execute(QStringLiteral("CREATE TABLE Other (x INTEGER)"));
    std::vector<std::pair<QByteArray, QByteArray>> files;
    for (const QString& f : live.z->DBFiles())
        files.emplace_back(f.toLatin1(), f == QLatin1String("KTK.mdb") ? zztest::readFile(foreign)
                                                                       : zztest::readFile(live.dd.file(f)));
    const QString backup = out.filePath(QStringLiteral("layout.KTB"));
    ASSERT_TRUE(zztest::writeFile(backup, makeKtb("KTA", live.z->Maj(), live.z->Min(), live.z->Rev(), files)));
    const auto before = live.snapshot();
    LibraryCounter libs;
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    EXPECT_FALSE(frm.DropFiles({backup}));
    EXPECT_EQ(m.texts, (QStringList{QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？"),
                                    kReadError + QStringLiteral("\rKTK.mdb: \"KTK.mdb\" has no table Dummy")}));
    EXPECT_EQ(live.snapshot(), before);
    EXPECT_TRUE(live.leftovers().isEmpty()) << live.leftovers().join(' ').toStdString();
    EXPECT_NE(live.z->RWCon(), nullptr);
    EXPECT_TRUE(libs.allLoaded());
}

// The files are replaced but cannot be linked (here the main database's
// pristine copy is gone): the window says the restore failed, never that it
// is complete.
TEST(BackupRestore, LinkingFailureAfterTheReplacementIsReportedAsAFailure)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("b.KTB"));
    {
        Messages m;
        TBackupFile w(live.dd.path(), live.z->ProgramCode(), live.z->Maj(), live.z->Min(), live.z->Rev(),
                      live.z->DBFiles());
        ASSERT_TRUE(w.CreateBackUp(backup));
    }
    ASSERT_TRUE(QFile::remove(live.dd.file(QStringLiteral("Kaltri2.mdb"))));
    LibraryCounter libs;
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    frm.DropFiles({backup});
    EXPECT_EQ(m.texts, (QStringList{QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？"),
                                    kReadError}));
    EXPECT_FALSE(m.texts.contains(kReadDone));
    EXPECT_TRUE(live.dd.log().contains("TZezozida.ClearWorks-Copy[Kaltri.mdb] ERR!")) << live.dd.log().toStdString();
    EXPECT_TRUE(frm.isEnabled());
}

// "開　始" on a data file with a damaged page: no backup is written, the
// message names the file and sends the user to an earlier backup.
TEST(BackupRestore, BackupOfADamagedFileIsRefusedNamingTheFile)
{
    Live live;
    if (!live.ok)
        GTEST_SKIP() << "shipped databases not built";
    live.z->CloseConnection();
    ASSERT_TRUE(zztest::scramblePages(live.dd.file(QStringLiteral("KTC.mdb")), 2, 4));
    ASSERT_TRUE(live.z->CreateConnection());
    QTemporaryDir out;
    const auto oldDialog = zz::setSaveFileChooser(
        [&](QWidget*, const QString&, const QString&) { return out.filePath(QStringLiteral("damaged")); });
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    frm.show();
    QTest::mouseClick(frm.Button2, Qt::LeftButton);
    zz::setSaveFileChooser(oldDialog);
    EXPECT_EQ(m.texts, QStringList{kWriteError + QStringLiteral("\rデータファイル「KTC.mdb」が破損しています。\r"
                                                                "以前に作成したバックアップデータの読み込みを行ってください。")});
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_TRUE(live.dd.log().contains("CreateBackUp Exception : Integrity check of \"KTC.mdb\"")) << live.dd.log().toStdString();
}
