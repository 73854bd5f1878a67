// The backup and restore window on prepared copies of the shipped databases:
// a good backup replaces the data files and the libraries are rebuilt; damaged
// or foreign backups are refused and the live files stay as they were. The
// exit backup and the window tell the user the outcome.

#include "documents/ProgramStart.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/WindowHost.h"
#include "documents/Libraries.h"
#include "core/app/TZezozida.h"
#include "core/backup/DataFileLayout.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/DishFileImport.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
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

// Every row of the program's tables in the data files of dir, without the
// times of saving.
QString tableRows(const QString& dir, const QStringList& files)
{
    QString out;
    for (const QString& f : files) {
        auto con = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(f), true);
        for (const zz::backup::TableLayout& t : zz::backup::ShippedLayout().value(f)) {
            QStringList cols;
            for (const QString& c : t.columns)
                if (c.compare(QLatin1String("Mk_Date"), Qt::CaseInsensitive) != 0)
                    cols << QStringLiteral("quote(%1)").arg(zz::db::quoteIdent(c));
            // Joined by SQLite: the food master alone has some 180,000 cells.
            out += t.name + QStringLiteral(":\n")
                + con->scalar(QStringLiteral("SELECT group_concat(%1, char(10)) FROM (SELECT * FROM %2 ORDER BY rowid)")
                                  .arg(cols.join(QStringLiteral(" || '|' || ")), zz::db::quoteIdent(t.name)))
                      .toString()
                + QLatin1Char('\n');
        }
    }
    return out;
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
    const QString wantedRows = tableRows(src.path(), live.z->DBFiles());

    LibraryCounter libs;
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    frm.show();
    EXPECT_TRUE(frm.DropFiles({QStringLiteral("  ") + backup + QStringLiteral(" ")}));
    EXPECT_EQ(m.texts, (QStringList{QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？"),
                                    kReadDone}));
    // The files are made afresh: the rows are the backup's.
    EXPECT_EQ(tableRows(live.dd.path(), live.z->DBFiles()), wantedRows);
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
        int member; // the member the failure names; -1: the backup itself
    } cases[] = {
        {"truncated", [&] { return okBytes.left(okBytes.size() - 100); }, {}, -1},
        {"bytes after the last file", [&] { return okBytes + QByteArray(16, '\0'); }, {}, -1},
        {"wrong digest", [&] { QByteArray b = okBytes; b[12 + 296 * 2 + 264] = b[12 + 296 * 2 + 264] == '0' ? '1' : '0'; return b; }, {}, 2},
        {"other edition", [&] { return makeKtb("KTC", maj, min, rev, good); },
         QStringLiteral("このファイルは「カルトリオン・ガンマ」のバックアップファイルです。\r本ソフトウェア「カルトリオン・アルファ」へ読み込む事は出来ません。"), -1},
        {"unknown edition", [&] { return makeKtb("XYZ", maj, min, rev, good); },
         QStringLiteral("このファイルは「カルトリオン・アルファ」の\rバックアップファイルではありません。"), -1},
        {"other version", [&] { return makeKtb("KTA", maj, min + 1, rev, good); }, version, -1},
        {"not SQLite", [&] { return makeKtb("KTA", maj, min, rev, jet); }, {}, 0},
        {"foreign entry name", [&] { auto g = good; g[1].first = "../KTR.mdb"; return makeKtb("KTA", maj, min, rev, g); }, {}, -1},
        {"damaged database", [&] { auto g = good; g[4].second.replace(100, 512, QByteArray(512, 'x')); return makeKtb("KTA", maj, min, rev, g); }, {}, 4},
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
        // The file is named; what went wrong in technical words is only logged.
        expected << kReadError + QStringLiteral("\r対象ファイル：")
                + (c.member < 0 ? QDir::toNativeSeparators(backup) : files[c.member]);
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
    const auto oldDialog = zz::setSaveFileChooser([&](QWidget*, const QString& title, const QString& filter, const QString&) {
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
    TBackupFile r = live.z->BackupFile();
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
    QStringList openedIn; // the folder the dialog opened in, each time
    zz::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString& folder) {
        openedIn << folder;
        return answer;
    });
    Messages msgs;
    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(zz::ExitBackup(&z, nullptr));
    EXPECT_TRUE(msgs.texts.isEmpty());
    answer = out.filePath(QStringLiteral("exit"));
    EXPECT_TRUE(zz::ExitBackup(&z, nullptr));
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("exit.KTB"))));
    EXPECT_EQ(msgs.texts, QStringList{kWriteDone});
    // Before any backup the dialog opened in the home folder; afterwards in
    // the folder of the last one, whatever the program's working folder.
    answer.clear();
    EXPECT_FALSE(zz::ExitBackup(&z, nullptr));
    EXPECT_EQ(openedIn, (QStringList{QDir::homePath(), QDir::homePath(), out.path()}));
    answer = out.filePath(QStringLiteral("exit"));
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
        [&](QWidget*, const QString&, const QString&, const QString&) { return out.filePath(QStringLiteral("busy")); });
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
                                    kReadError + QStringLiteral("\r対象ファイル：KTK.mdb")}));
    EXPECT_TRUE(live.dd.log().contains("ReadBackUp Exception : \"KTK.mdb\" has no table Dummy")) << live.dd.log().toStdString();
    EXPECT_EQ(live.snapshot(), before);
    EXPECT_TRUE(live.leftovers().isEmpty()) << live.leftovers().join(' ').toStdString();
    EXPECT_NE(live.z->RWCon(), nullptr);
    EXPECT_TRUE(libs.allLoaded());
}

// The restored set cannot be prepared as start-up would (here the main
// database's pristine copy is gone): the restore fails before any live file
// is replaced, and nothing of it is left.
TEST(BackupRestore, ASetThatCannotBePreparedReplacesNothing)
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
    const auto before = live.snapshot();
    LibraryCounter libs;
    Messages m;
    TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
    EXPECT_FALSE(frm.DropFiles({backup}));
    ASSERT_EQ(m.texts.size(), 2);
    EXPECT_TRUE(m.texts.last().startsWith(kReadError));
    EXPECT_FALSE(m.texts.contains(kReadDone));
    EXPECT_EQ(live.snapshot(), before);
    EXPECT_TRUE(live.leftovers().isEmpty()) << live.leftovers().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(live.dd.file(TBackupFile::CheckFolderName())));
    EXPECT_TRUE(live.dd.log().contains("CheckRestoredSet Exception : Cannot copy")) << live.dd.log().toStdString();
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
        [&](QWidget*, const QString&, const QString&, const QString&) { return out.filePath(QStringLiteral("damaged")); });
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

namespace {

// The statements of every object of a database file, in its order.
QString schemaOf(const QString& path)
{
    try {
        auto con = zz::db::ConnectionFactory::openPlain(path, true);
        const zz::db::RowSet r =
            con->query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
        QString out;
        for (int i = 0; i < r.count(); ++i)
            out += r.value(i, 0).toString() + QLatin1Char('|') + r.value(i, 1).toString() + QLatin1Char('|')
                + r.value(i, 2).toString() + QLatin1Char('|') + r.value(i, 3).toString() + QLatin1Char('\n');
        return out;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// The rows of the live data files and the dish library's totals as the
// library shows them.
QString rowsOf(Live& live)
{
    QString out = tableRows(live.dd.path(), live.z->DBFiles());
    const zz::db::RowSet totals =
        live.z->RWCon()->query(QStringLiteral("SELECT Code, Ene, Pro FROM Ry_LibTree ORDER BY Code"));
    for (int i = 0; i < totals.count(); ++i)
        out += QStringLiteral("total:%1|%2|%3\n").arg(totals.toText(i, QStringLiteral("Code")),
                                                       totals.toText(i, QStringLiteral("Ene")),
                                                       totals.toText(i, QStringLiteral("Pro")));
    return out;
}

// A dish, and a diary whose one day holds 5 g of the first food.
void seedDocuments(const QString& dir)
{
    auto food = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("ZMSTF.mdb")), true);
    const zz::db::RowSet f = food->query(QStringLiteral("SELECT Code, PecNo FROM zmst ORDER BY PecNo LIMIT 1"));
    const zz::db::Params p{f.toText(0, QStringLiteral("Code")), f.toInt(0, QStringLiteral("PecNo"))};
    auto ktr = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("KTR.mdb")));
    ktr->execute(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                                "VALUES (9001, '肉じゃが', 1, '2026-01-01 00:00:00', 4, 0, '')"));
    ktr->execute(QStringLiteral("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                                "VALUES (9001, ?1, ?2, 0, 120, 120, 1)"), p);
    auto ktc = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("KTC.mdb")));
    ktc->executeScript(QStringLiteral(
        "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) "
        "  VALUES (30, '記録', '2026-01-01 00:00:00', 2, 0, '2026-03-01');"
        "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) "
        "  VALUES (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);"
        "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
        "  VALUES (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', '');"));
    ktc->execute(QStringLiteral("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                "VALUES (30, 15, 1, 1, 0, ?1, ?2, 5, 5, 1)"), p);
}

// After a restore, as a user goes on: a diary save (the day's quantities
// tenfold), a backup and the dish exported and dropped back into the library.
// Empty when each step succeeded, else the step that failed.
QString goOn(Live& live, const QString& folder)
{
    auto* diaries = dynamic_cast<TDiFiles*>(zz::Libraries::Library(ftCallender));
    if (!diaries || !diaries->GetDiary(30))
        return QStringLiteral("no diary");
    TDiKoFiles days(zz::AppDocumentEnvironment::instance(), QString(), QStringLiteral("D_Ko"), QStringLiteral("D_Ko"),
                    diaries->GetDiary(30));
    TDiKoFile* day = days.SerchDateItem(QDate(2026, 3, 1));
    if (!day || !day->ChangeTheQuantity(1000, 1) || !diaries->GetDiary(30)->Save(&days))
        return QStringLiteral("diary save");
    QDir().mkpath(folder);
    if (!live.z->CreateBackUp(QDir(folder).filePath(QStringLiteral("after.KTB"))))
        return QStringLiteral("backup");
    live.z->OpenDummy();
    TRyouriFiles* dishes = zz::Libraries::Dishes();
    TKTFile* dish = dishes ? dishes->GetDish(9001) : nullptr;
    const QString exportDir = QDir(folder).filePath(QStringLiteral("export"));
    QDir().mkpath(exportDir);
    if (!dish || !dish->FileExport(exportDir))
        return QStringLiteral("export");
    const QStringList written = QDir(exportDir).entryList(QDir::Files);
    if (written.size() != 1)
        return QStringLiteral("export");
    zz::DishFileImport reader(zz::AppDocumentEnvironment::instance());
    if (!reader.LoadFile(QDir(exportDir).filePath(written.first()), *dishes, dishes->Root()))
        return QStringLiteral("drop");
    return {};
}

} // namespace

namespace {

// A hand-made member of a backup: the statements that make it so, run in
// its file after the rows it shares with its clean twin.
struct CraftedMember {
    const char* what;
    const char* file;
    QString schema;      // what makes the member hand-made
    QString rows = {};   // the rows it shares with its clean twin
    bool accepted = true;
};

// Restores each member over a live file that is present, missing and
// damaged. An accepted restore leaves every data file with the program's own
// statements (sqlite_master as shipped), and after a diary save, a backup and
// a drop its rows and the library's totals are those of the clean twin; a
// refused one leaves the live files byte for byte and the program prepared on
// them again.
void restoreEach(const std::vector<CraftedMember>& cases)
{
    Live probe;
    if (!probe.ok)
        GTEST_SKIP() << "shipped databases not built";
    const QStringList files = probe.z->DBFiles();
    const int maj = probe.z->Maj(), min = probe.z->Min(), rev = probe.z->Rev();
    QTemporaryDir out;
    // The backup of the shipped set with the documents, changed by sql in file.
    int made = 0;
    const auto backupOf = [&](const char* file, const QString& sql) {
        const QString dir = out.filePath(QStringLiteral("set%1").arg(++made));
        QDir().mkpath(dir);
        for (const QString& f : files)
            EXPECT_TRUE(QFile::copy(probe.dd.file(f), QDir(dir).filePath(f)));
        seedDocuments(dir);
        if (!sql.isEmpty())
            zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QString::fromLatin1(file)))->executeScript(sql);
        const QString path = QDir(dir).filePath(QStringLiteral("b.KTB"));
        Messages quiet;
        EXPECT_TRUE(TBackupFile(dir, probe.z->ProgramCode(), maj, min, rev, files).CreateBackUp(path));
        return path;
    };
    enum State { Present, Missing, Damaged };
    // What a restore over a live set in a state came to.
    struct Outcome {
        bool accepted = false;
        QString message;       // the last message shown
        QString schema;        // the data files whose statements are not the program's
        QString restored;      // the rows after the restore (live present only)
        std::map<QString, QByteArray> files; // the data files after the restore
        QString wentOn;        // the rows after going on (live present only)
        QString failedStep;    // the step of going on that failed
        bool liveKept = false; // a refused restore: the live files byte for byte
        bool reopened = false; // and the program prepared on them again
    };
    const auto schemaDiff = [&](Live& live) {
        QString diff;
        for (const QString& f : files) {
            const QString have = schemaOf(live.dd.file(f));
            if (have != schemaOf(QDir(zztest::shippedDir()).filePath(f)))
                diff += f + QStringLiteral(":\n") + have;
        }
        return diff;
    };
    const auto restore = [&](const QString& path, const char* file, State state) {
        Outcome o;
        Live live;
        live.z->CloseDummy();
        live.z->CloseConnection();
        const QString target = live.dd.file(QString::fromLatin1(file));
        if (state == Missing) {
            EXPECT_TRUE(QFile::remove(target));
        }
        if (state == Damaged) {
            EXPECT_TRUE(zztest::scramblePages(target, 2, 4));
        }
        const auto before = live.snapshot();
        LibraryCounter libs;
        Messages m;
        TfrmBackUp frm(zz::test::windowContext(&zz::AppDocumentEnvironment::instance()));
        o.accepted = frm.DropFiles({path});
        o.message = m.texts.value(m.texts.size() - 1);
        if (!o.accepted) {
            o.liveKept = live.snapshot() == before && live.leftovers().isEmpty()
                && !QFileInfo::exists(live.dd.file(TBackupFile::CheckFolderName()));
            o.reopened = live.z->RWCon() && live.z->LinkDBCnt() > 0 && LibraryCounter::allLoaded();
            return o;
        }
        o.schema = schemaDiff(live);
        o.files = live.snapshot();
        // The same restored set over another live state: its files are enough.
        if (state != Present)
            return o;
        o.restored = rowsOf(live);
        o.failedStep = goOn(live, out.path() + QStringLiteral("/go") + QString::number(++made));
        if (!o.failedStep.isEmpty())
            o.failedStep += QLatin1Char(' ') + live.dd.log();
        o.schema += schemaDiff(live);
        o.wentOn = rowsOf(live);
        return o;
    };

    std::map<QString, Outcome> clean; // the twin's by the rows it shares
    for (const auto& c : cases) {
        if (!clean.count(c.rows)) {
            const Outcome twin = restore(backupOf(c.file, c.rows), c.file, Present);
            ASSERT_TRUE(twin.accepted) << c.what << ": " << twin.message.toStdString();
            ASSERT_TRUE(twin.failedStep.isEmpty()) << c.what << ": " << twin.failedStep.toStdString();
            ASSERT_TRUE(twin.schema.isEmpty()) << twin.schema.toStdString();
            clean[c.rows] = twin;
        }
        const Outcome& twin = clean[c.rows];
        const QString backup = backupOf(c.file, c.rows + QLatin1Char(';') + c.schema);
        for (const State state : {Present, Missing, Damaged}) {
            SCOPED_TRACE(std::string(c.what) + (state == Present ? ", live present" : state == Missing ? ", live missing" : ", live damaged"));
            const Outcome o = restore(backup, c.file, state);
            EXPECT_EQ(o.accepted, c.accepted) << o.message.toStdString();
            if (!o.accepted) {
                EXPECT_TRUE(o.message.startsWith(kReadError)) << o.message.toStdString();
                EXPECT_TRUE(o.liveKept);
                if (state == Present) {
                    EXPECT_TRUE(o.reopened);
                }
                continue;
            }
            EXPECT_EQ(o.message, kReadDone);
            EXPECT_TRUE(o.schema.isEmpty()) << o.schema.toStdString();
            if (state != Present) {
                // Made afresh from the same rows: byte for byte the present case's.
                EXPECT_EQ(o.files, twin.files);
                continue;
            }
            EXPECT_EQ(o.restored.toStdString(), twin.restored.toStdString());
            EXPECT_TRUE(o.failedStep.isEmpty()) << o.failedStep.toStdString();
            EXPECT_EQ(o.wentOn.toStdString(), twin.wentOn.toStdString());
        }
    }
}

} // namespace

// Members carrying triggers, a table named like another file's and a view of
// their own: none of it reaches the data folder (see restoreEach).
TEST(BackupRestore, AMembersTriggersTablesAndViewsNeverReachTheDataFiles)
{
    const std::vector<CraftedMember> cases = {
        {"trigger dropping diary rows", "KTC.mdb",
         "CREATE TRIGGER t BEFORE INSERT ON D_Ry_s BEGIN SELECT RAISE(IGNORE); END"},
        {"trigger deleting D_Ry rows", "KTC.mdb",
         "CREATE TRIGGER t AFTER INSERT ON D_Ry BEGIN DELETE FROM D_Ry WHERE rowid <> NEW.rowid; END"},
        {"trigger writing 1e308", "KTC.mdb",
         "CREATE TRIGGER t AFTER UPDATE ON D_Ry_s BEGIN UPDATE D_Ry_s SET Syoumi = 1e308 WHERE rowid = NEW.rowid "
         "AND Syoumi <> 1e308; END; CREATE TRIGGER u AFTER INSERT ON D_Ry_s BEGIN UPDATE D_Ry_s SET Syoumi = 1e308 "
         "WHERE rowid = NEW.rowid; END"},
        {"trigger on zmst", "ZMSTF.mdb",
         "CREATE TRIGGER t AFTER INSERT ON zmst BEGIN UPDATE zmst SET Ene = 1e308 WHERE PecNo = NEW.PecNo; END; "
         "CREATE TRIGGER u AFTER UPDATE ON zmst BEGIN UPDATE zmst SET Ene = 1e308 WHERE PecNo = NEW.PecNo "
         "AND Ene <> 1e308; END"},
        {"a table named like another file's", "KTC.mdb",
         "CREATE TABLE zmst (Code TEXT, PecNo INTEGER PRIMARY KEY, Name TEXT, Ene REAL, Pro REAL); "
         "INSERT INTO zmst (Code, PecNo, Name, Ene, Pro) VALUES ('x', 1, 'x', 1e4, 1e4)"},
        {"a view of its own", "KTR.mdb", "CREATE VIEW Ry_LibTree AS SELECT 1 AS Code"},
    };
    restoreEach(cases);
}

// Members carrying virtual tables, a CHECK, expression indexes, a column the
// program's writes cannot fill, a table of their own, or rows the program
// reads its bounds from (unit texts, activity levels): each is refused or
// restored as the program's own layout with the member's rows (see
// restoreEach).
TEST(BackupRestore, AMembersTablesOfItsOwnShapeNeverReachTheDataFiles)
{
    const QString diaryColumns = QStringLiteral(
        "Diary INTEGER NOT NULL, Ko INTEGER NOT NULL, Meal INTEGER, Ry INTEGER, sort_no INTEGER, Z_code TEXT, "
        "PecNo INTEGER, Syoumi REAL, Junbi REAL, Tanni INTEGER");
    const QString replaceDiaryRows = QStringLiteral(
        "ALTER TABLE D_Ry_s RENAME TO D_Ry_s_old; CREATE TABLE D_Ry_s (%1); "
        "INSERT INTO D_Ry_s SELECT * FROM D_Ry_s_old; DROP TABLE D_Ry_s_old;");
    const std::vector<CraftedMember> cases = {
        {"an fts4 table for D_Ry_s", "KTC.mdb",
         "DROP TABLE D_Ry_s; CREATE VIRTUAL TABLE D_Ry_s USING fts4(Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, "
         "Syoumi, Junbi, Tanni)",
         {}, false},
        {"CREATE/**/VIRTUAL", "KTC.mdb",
         "DROP TABLE D_Ry_s; CREATE/**/VIRTUAL TABLE D_Ry_s USING fts4(Diary, Ko, Meal, Ry, sort_no, Z_code, "
         "PecNo, Syoumi, Junbi, Tanni)",
         {}, false},
        {"a CHECK", "KTC.mdb", replaceDiaryRows.arg(diaryColumns + QStringLiteral(", CHECK (Syoumi <= 10.0)"))},
        {"an index that raises", "KTC.mdb",
         "CREATE INDEX x ON D_Ry_s (abs(CASE WHEN Syoumi = 50 THEN -9223372036854775807 - 1 ELSE 0 END))"},
        {"an index on a function its schema may not use", "KTC.mdb",
         "CREATE INDEX x ON D_Ry_s (CASE WHEN Syoumi = 50 THEN json('x') ELSE 0 END)", {}, false},
        {"NOT NULL DEFAULT NULL", "KTC.mdb",
         QStringLiteral("ALTER TABLE D_Ry_s RENAME TO D_Ry_s_old; CREATE TABLE D_Ry_s (%1, Extra INTEGER NOT NULL "
                        "DEFAULT NULL); INSERT INTO D_Ry_s SELECT *, 0 FROM D_Ry_s_old; DROP TABLE D_Ry_s_old;")
             .arg(diaryColumns)},
        {"a plain table of its own", "KTP.mdb", "CREATE TABLE Notes (x TEXT); INSERT INTO Notes VALUES ('n')"},
        {"changed unit texts", "ZMSTF.mdb", {},
         "UPDATE NutritionPropertysBase SET PTanni = 'kcal?' WHERE Col = 'Ene'; "
         "UPDATE NutritionPropertysBase SET PTanni = 'G' WHERE Col = 'Pro'"},
        {"an extra ActLevel row", "KTIntakeBase.mdb", {},
         "INSERT INTO ActLevel SELECT * FROM ActLevel ORDER BY rowid DESC LIMIT 1; "
         "UPDATE ActLevel SET ActivityLevel = 127 WHERE rowid = (SELECT MAX(rowid) FROM ActLevel)"},
    };
    restoreEach(cases);
}
