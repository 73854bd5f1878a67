// The backup writer on copies of the shipped databases, read back by a reader
// written here from the file layout alone.

#include "ui/exchange/TBackupWriter.h"
#include "ui/shell/WindowHost.h"
#include "core/MsgDialogs.h"
#include "core/TZezozida.h"

#include "StartupFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Routes every message dialog into `texts` while the object lives, answering each with `mrOk`. The
// destructor puts back the hook that was there before, so it must outlive every call whose
// messages are checked.
struct CapturedMessages {
    CapturedMessages()
    {
        m_old = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return int(zz::mrOk);
        });
    }
    ~CapturedMessages() { zz::setMsgDialogHook(m_old); }
    QStringList texts;

private:
    zz::MsgDialogHook m_old;
};

// Reads `size` bytes starting at `at` as an unsigned little-endian number. For example, bytes 06
// 00 00 00 give 6. The caller keeps `at + size` inside `b`, and `size` must be at most 8.
quint64 le(const QByteArray& b, qsizetype at, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b.at(at + i))) << (8 * i);
    return v;
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(BackupWriter, LayoutReadsBackWithSizesAndDigestsOfEachFile)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    QTemporaryDir out;
    // The `.KTB` extension is given here, so the name the writer is given is the one that must be
    // the only file left in the folder.
    const QString target = out.filePath(QStringLiteral("save.KTB"));
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    ASSERT_EQ(files.size(), 6);
    CapturedMessages msgs;
    // The three numbers after the edition name are expected back in bytes 3, 4 and 5 of the
    // header.
    TBackupWriter w(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
    ASSERT_TRUE(w.CreateBackUp(target)) << w.lastError().toStdString();
    EXPECT_TRUE(msgs.texts.isEmpty());

    const QByteArray b = zztest::readFile(target);
    // The smallest valid file is the 12-byte header plus six 296-byte entries, which is 1788
    // bytes.
    ASSERT_GE(b.size(), 1788);
    EXPECT_EQ(b.left(3), QByteArray("KTA"));
    EXPECT_EQ(quint8(b[3]), 2);
    EXPECT_EQ(quint8(b[4]), 0);
    EXPECT_EQ(quint8(b[5]), 7);
    // The entry count sits little-endian in bytes 8 to 11; bytes 6 and 7 are not checked.
    EXPECT_EQ(le(b, 8, 4), 6u);
    // Each entry holds a 256-byte name, an 8-byte size at offset 256 and a 32-byte digest at
    // offset 264, so 256 + 8 + 32 = 296. File bodies start right after the last entry.
    qsizetype data = 12 + 296 * 6;
    EXPECT_EQ(data, 1788);
    for (int i = 0; i < 6; ++i) {
        const qsizetype e = 12 + 296 * i;
        const QByteArray nameField = b.mid(e, 256);
        // The name runs up to its first NUL, and entries come in the order `EditionFiles`
        // returned.
        const QByteArray name = nameField.left(nameField.indexOf('\0'));
        EXPECT_EQ(QString::fromLatin1(name), files[i]);
        // Everything after the name must be NUL up to byte 256, so a name of 7 bytes needs 249
        // zero bytes.
        EXPECT_EQ(nameField.mid(name.size()), QByteArray(256 - name.size(), '\0')) << "padding of " << name.constData();
        EXPECT_FALSE(name.contains('/'));
        const qint64 size = qint64(le(b, e + 256, 8));
        const QByteArray digest = b.mid(e + 264, 32);
        const QByteArray live = zztest::readFile(dd.file(files[i]));
        EXPECT_EQ(size, live.size()) << name.constData();
        // The digest is the MD5 in hex text: 16 bytes give the 32 characters of the field.
        EXPECT_EQ(digest, QCryptographicHash::hash(live, QCryptographicHash::Md5).toHex()) << name.constData();
        // Bodies follow one another in entry order, so the running offset moves on by each size.
        EXPECT_EQ(b.mid(data, size), live) << name.constData();
        data += size;
    }
    // Nothing may follow the last body.
    EXPECT_EQ(data, b.size());
    // Hidden files are listed as well, so a temporary file left beside the target would fail this
    // check.
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("save.KTB")});
}

// A data file that is missing or cannot be read: the warning, the log line,
// the earlier backup unchanged and nothing else left in the folder.
TEST(BackupWriter, FailedWriteKeepsEarlierBackupAndLeavesNoPartialFile)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    // Each case spoils one data file in its own way before a backup onto a target that already
    // holds an earlier backup.
    const struct {
        const char* what;
        std::function<bool(const QString&)> spoil;
    } cases[] = {
        {"removed", [](const QString& p) { return QFile::remove(p); }},
        // A folder in the file's place cannot be read as a file, even by root.
        {"unreadable", [](const QString& p) { return QFile::remove(p) && QDir().mkdir(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zztest::DataDir d;
        ASSERT_TRUE(d.ok());
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("old.KTB"));
        const QByteArray earlier("an earlier backup");
        ASSERT_TRUE(zztest::writeFile(target, earlier));
        // The fourth of the six files is the one spoiled, and the single message must name it.
        ASSERT_TRUE(c.spoil(d.file(files[3])));
        CapturedMessages msgs;
        TBackupWriter w(d.path(), QStringLiteral("KTA"), 2, 0, 1, files);
        EXPECT_FALSE(w.CreateBackUp(target));
        ASSERT_EQ(msgs.texts.size(), 1);
        EXPECT_TRUE(msgs.texts[0].contains(files[3]));
        // The earlier target's bytes must survive the failed write.
        EXPECT_EQ(zztest::readFile(target), earlier);
        EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("old.KTB")});
    }
}

// The extension is added unless the name already ends with `.KTB` in exactly that case, as the
// `.ktb` and `.KTB.bak` rows show.
TEST(BackupWriter, ChosenNameGetsExtensionUnlessItEndsWithItExactly)
{
    const struct {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"/m/a", "/m/a.KTB"},
        {"/m/a.KTB", "/m/a.KTB"},
        {"/m/a.ktb", "/m/a.ktb.KTB"},
        {"/m/a.KTB.bak", "/m/a.KTB.bak.KTB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zz::backupFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.name)) << c.chosen;
}

// The installed writer refuses while a transaction is open on the shared
// connection: the files would be copied between two states.
TEST(BackupWriter, InstalledWriterWaitsForAQuietDatabase)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    TZezozida z(QStringLiteral("/usr/bin/zezozida"));
    // The database must be linked and connected before the writer can look at the shared
    // connection.
    ASSERT_TRUE(z.ClearWorks() && z.Linkedchk(false) && z.LinkDummy(false) && z.CreateConnection());
    EXPECT_FALSE(z.hasBackupWriter());
    zz::installBackupWriter(z);
    ASSERT_TRUE(z.hasBackupWriter());
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("t.KTB"));
    CapturedMessages msgs;
    {
        // While `t` is in scope the transaction is open; the refusal must leave no file at the
        // target.
        zz::db::Transaction t(*z.RWCon());
        EXPECT_FALSE(z.CreateBackUp(target));
        EXPECT_EQ(msgs.texts.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // Once `t` is destroyed the database is quiet, and the same call succeeds.
    EXPECT_TRUE(z.CreateBackUp(target));
    EXPECT_EQ(zztest::readFile(target).left(3), QByteArray("KTA"));
}

TEST(BackupWriter, ExitBackupNamesTheFileAndReportsTheResult)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not built";
    TZezozida z(QStringLiteral("/usr/bin/zezozida"));
    // Puts the globals back however the test ends.
    struct Restore {
        // Takes the current chooser by swapping in `nullptr`. Being declared after `z`, this
        // object is destroyed first, so the global points at nothing before `z` goes.
        zz::SaveFileChooser dialog = zz::setSaveFileChooser(nullptr);
        ~Restore()
        {
            zz::setSaveFileChooser(dialog);
            Zezozida = nullptr;
        }
    } restore;
    Zezozida = &z;
    zz::installBackupWriter(z);
    QTemporaryDir out;
    QString answer;
    // The chooser returns whatever `answer` holds at the time of the call; while it is empty,
    // `ExitBackup` returns false and shows no message.
    zz::setSaveFileChooser([&](QWidget*, const QString&, const QString&) { return answer; });
    CapturedMessages msgs;
    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(zz::ExitBackup(nullptr));
    EXPECT_TRUE(msgs.texts.isEmpty());
    // This name has no extension, so the file is expected as `exit.KTB`.
    answer = out.filePath(QStringLiteral("exit"));
    EXPECT_TRUE(zz::ExitBackup(nullptr));
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("exit.KTB"))));
    ASSERT_FALSE(msgs.texts.isEmpty());
    EXPECT_EQ(msgs.texts.last(), QStringLiteral("バックアップの作成が完了しました。"));
    // With one data file gone, the next exit backup must fail and its last message must be the
    // error text.
    ASSERT_TRUE(QFile::remove(dd.file(QStringLiteral("KTP.mdb"))));
    EXPECT_FALSE(zz::ExitBackup(nullptr));
    EXPECT_EQ(msgs.texts.last(), QStringLiteral("バックアップ作業中にエラーが発生しました。"));
}
