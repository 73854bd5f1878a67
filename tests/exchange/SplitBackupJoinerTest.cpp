// Joining the older version's split backup: volumes made here, joined and
// split into exactly the two databases; refused volumes leave the joined file
// and the state as they were; a failed append can be repeated.

#include "exchange/SplitBackupJoiner.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zz;
using Joiner = SplitBackupJoiner;

namespace {

// Fixed seeds make the same bytes on every run, and the two seeds used per case keep db1 and db2
// different, so a swap or shift between them shows up in the comparisons.
QByteArray bytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

// Writes the volumes of one backup: db1, one skipped byte, db2, cut into
// `count` volumes of roughly equal data.
QStringList makeVolumes(const QString& dir, const QString& base, const QByteArray& code, const QByteArray& db1,
                        const QByteArray& db2, int count)
{
    // The single 0xEE byte between the databases is the one the splitter must skip; the volumes
    // carry only this stream, never the two databases separately.
    const QByteArray joined = db1 + QByteArray(1, '\xEE') + db2;
    // Ceiling division, so the data fits in `count` volumes. For example, 100 + 1 + 50 = 151 bytes
    // in 2 volumes gives 76 bytes per volume: volume 1 holds bytes 0–75 and volume 2 holds the
    // remaining 75.
    const qsizetype per = (joined.size() + count - 1) / count;
    QStringList paths;
    for (int v = 1; v <= count; ++v) {
        // Header layout: the 14-byte set code (padded, or truncated when longer), a fixed 14-byte
        // marker field, a 3-digit volume number and 'D' or 'E' for more-to-come or last. That is
        // 32 bytes, plus a 9-digit db1 size on volume 1 only, which is why the size field sits at
        // offset 32.
        QByteArray header = code.leftJustified(14, ' ', true) + QByteArray("K-Trion").leftJustified(14, ' ');
        header += QByteArray::number(v).rightJustified(3, '0');
        header += v < count ? 'D' : 'E';
        if (v == 1)
            header += QByteArray::number(db1.size()).rightJustified(9, '0');
        // File names are base.K01, base.K02 and so on, with two-digit volume numbers.
        const QString path = QDir(dir).filePath(QStringLiteral("%1.K%2").arg(base).arg(v, 2, 10, QLatin1Char('0')));
        zztest::writeFile(path, header + joined.mid((v - 1) * per, per));
        paths << path;
    }
    return paths;
}

struct JoinFixture : ::testing::Test {
    QTemporaryDir data, drops;
    // Declared after `data`, so the directory exists before the joiner is built on its path.
    Joiner j{data.path()};
    QByteArray joinedBytes() const { return zztest::readFile(j.file(Joiner::kJoinedFile)); }

    // Check and append one volume as the window does; the notices of a refusal.
    QStringList drop(const QString& path, bool* accepted = nullptr)
    {
        QList<Joiner::Notice> notices;
        QString error;
        // The append runs only if the header check passes. The returned list gathers the check's
        // notices and the append's error text, and an empty list with `ok` false means a silent
        // refusal.
        bool ok = j.CheckVolumeHeader(path, notices) && j.AppendVolume(path, error);
        if (accepted)
            *accepted = ok;
        QStringList texts;
        for (const auto& n : notices)
            texts << n.text;
        if (!error.isEmpty())
            texts << error;
        return texts;
    }
};

} // namespace

TEST_F(JoinFixture, VolumeSetsJoinAndSplitIntoTheExactDatabases)
{
    struct Case {
        int volumes, size1, size2;
    } cases[] = {{2, 100, 50}, {3, 3000, 2500}, {2, 1024, 1023}, {3, 5, 4000}, {2, 2048, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volumes << " volumes " << c.size1 << "+" << c.size2);
        // The same joiner serves every case, so its state and joined file must be cleared first.
        j.Reset();
        const QByteArray db1 = bytes(c.size1, 1), db2 = bytes(c.size2, 2);
        const QStringList vols = makeVolumes(drops.path(), QStringLiteral("kt2003"), "20030401123456", db1, db2, c.volumes);
        for (int v = 0; v < vols.size(); ++v) {
            bool ok = false;
            EXPECT_TRUE(drop(vols[v], &ok).isEmpty());
            ASSERT_TRUE(ok);
            EXPECT_EQ(j.MoreVolumes(), v + 1 < vols.size());
        }
        EXPECT_EQ(j.FileName, QStringLiteral("kt2003"));
        EXPECT_EQ(j.FileSize, c.size1);
        QString error;
        ASSERT_TRUE(j.SplitBackup(error)) << error.toStdString();
        EXPECT_EQ(zztest::readFile(j.file(Joiner::kFoodFile)), db1);
        EXPECT_EQ(zztest::readFile(j.file(Joiner::kDataFile)), db2);
    }
}

TEST_F(JoinFixture, RefusedVolumesLeaveJoinedFileAndStateUnchanged)
{
    const QByteArray db1 = bytes(1500, 3), db2 = bytes(1500, 4);
    const QStringList set = makeVolumes(drops.path(), QStringLiteral("old"), "AAAAAAAAAAAAAA", db1, db2, 3);
    QTemporaryDir other;
    // Same base name and data but another set code, written in a separate directory so the file
    // names do not clash with `set`.
    const QStringList foreign = makeVolumes(other.path(), QStringLiteral("old"), "BBBBBBBBBBBBBB", db1, db2, 3);
    const QString wrong2 = QStringLiteral("ドロップされたファイルの番号が違います。\r次のバックアップファイル\"old.K02\"をドロップして下さい。");
    const QString wrong1 = QStringLiteral("ドロップされたファイルの番号が違います。\r次のバックアップファイル\"old.K01\"をドロップして下さい。");
    // Sixty-four bytes without any header fields.
    const QString noMarker = QDir(drops.path()).filePath(QStringLiteral("plain.K02"));
    zztest::writeFile(noMarker, QByteArray(64, 'x'));

    // A later volume before volume 1 is refused and names volume 1.
    EXPECT_EQ(drop(set[1]), QStringList{wrong1});
    // A refusal before volume 1 leaves no joined file and no set state behind.
    EXPECT_FALSE(QFile::exists(j.file(Joiner::kJoinedFile)));
    EXPECT_EQ(j.FileNo, 0);
    EXPECT_TRUE(j.FileCode.isEmpty());

    ASSERT_TRUE(drop(set[0]).isEmpty());
    const QByteArray afterFirst = joinedBytes();
    struct Case {
        QString path;
        QStringList notices;
    } cases[] = {
        {set[2], {wrong2}},                    // order 1, 3
        {foreign[1], {messageText(42)}},       // another set
        {noMarker, {}},                        // no marker: the window adds the cannot-read message
        {set[0], {wrong2}},                    // volume 1 again
    };
    // Each refusal comes after volume 1 was accepted. The joined bytes, the volume count and the
    // set code and division letter read from volume 1 must all stay exactly as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        bool ok = true;
        EXPECT_EQ(drop(c.path, &ok), c.notices);
        EXPECT_FALSE(ok);
        EXPECT_EQ(joinedBytes(), afterFirst);
        EXPECT_EQ(j.FileNo, 1);
        EXPECT_EQ(j.FileCode, QStringLiteral("AAAAAAAAAAAAAA"));
        EXPECT_EQ(j.DivCode, QStringLiteral("D"));
    }
    ASSERT_TRUE(drop(set[1]).isEmpty());
    ASSERT_TRUE(drop(set[2]).isEmpty());
    QString error;
    ASSERT_TRUE(j.SplitBackup(error));
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kFoodFile)), db1);
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kDataFile)), db2);
}

TEST_F(JoinFixture, ShortHeaders)
{
    // A last volume holding less than volume 1's header is read; a volume 1
    // without its size field is not.
    const QByteArray db1 = bytes(10, 5), db2 = bytes(3, 6);
    // Here 10 + 1 + 3 = 14 bytes over 2 volumes gives 7 per volume, so volume 2 is its 32-byte
    // header plus 7 bytes.
    const QStringList vols = makeVolumes(drops.path(), QStringLiteral("s"), "CCCCCCCCCCCCCC", db1, db2, 2);
    ASSERT_LT(zztest::readFile(vols[1]).size(), Joiner::kFirstHeader);
    ASSERT_TRUE(drop(vols[0]).isEmpty());
    ASSERT_TRUE(drop(vols[1]).isEmpty());
    QString error;
    ASSERT_TRUE(j.SplitBackup(error));
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kDataFile)), db2);

    j.Reset();
    const QString cut = QDir(drops.path()).filePath(QStringLiteral("cut.K01"));
    // Thirty-six bytes keep the 32 fixed header bytes but only 4 of the 9 size digits.
    zztest::writeFile(cut, zztest::readFile(vols[0]).left(36));
    bool ok = true;
    EXPECT_TRUE(drop(cut, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(j.FileNo, 0);
}

TEST_F(JoinFixture, FailedAppendIsCutOffAndCanBeRepeated)
{
    const QByteArray db1 = bytes(2000, 7), db2 = bytes(6000, 8);
    const QStringList vols = makeVolumes(drops.path(), QStringLiteral("f"), "DDDDDDDDDDDDDD", db1, db2, 2);
    ASSERT_TRUE(drop(vols[0]).isEmpty());
    const QByteArray before = joinedBytes();

    // The disk fills up in the middle of volume 2.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit caps the size of any file this process writes. With SIGXFSZ ignored, a write past
    // it fails with an error instead of ending the process.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Volume 2 carries 4000 data bytes (8001 over 2 volumes is 4001 per volume), so growth is cut
    // off at 1500, partway through.
    small.rlim_cur = rlim_t(before.size() + 1500);
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = true;
    const QStringList texts = drop(vols[1], &ok);
    // The old limit is restored before the checks, so the repeated drop and the split below can
    // write freely.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(ok);
    EXPECT_EQ(texts, QStringList{QStringLiteral("読み込み中にエラーが発生しました。")});
    // The partly written bytes of volume 2 have been cut off again.
    EXPECT_EQ(joinedBytes(), before);
    EXPECT_EQ(j.FileNo, 1);
    EXPECT_EQ(j.DivCode, QStringLiteral("D"));

    ASSERT_TRUE(drop(vols[1]).isEmpty());
    QString error;
    ASSERT_TRUE(j.SplitBackup(error));
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kFoodFile)), db1);
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kDataFile)), db2);
}

TEST_F(JoinFixture, JoinedFileShorterThanTheFirstDatabaseIsRefused)
{
    // Volume 1 announces more bytes than the set holds.
    const QByteArray db1 = bytes(300, 9);
    // With an empty second database, the single volume carries 300 + 1 = 301 data bytes.
    QStringList vols = makeVolumes(drops.path(), QStringLiteral("t"), "EEEEEEEEEEEEEE", db1, {}, 1);
    QByteArray v1 = zztest::readFile(vols[0]);
    // The announced 301 plus the skipped byte needs 302 bytes, one more than the set holds.
    v1.replace(32, 9, "000000301");
    zztest::writeFile(vols[0], v1);
    ASSERT_TRUE(drop(vols[0]).isEmpty());
    QString error;
    EXPECT_FALSE(j.SplitBackup(error));
    EXPECT_EQ(error, QStringLiteral("データ復元中にエラーが発生しました。"));
    EXPECT_FALSE(QFile::exists(j.file(Joiner::kFoodFile)));
    EXPECT_FALSE(QFile::exists(j.file(Joiner::kDataFile)));

    // Exactly the first database and the skipped byte: an empty second one.
    v1.replace(32, 9, "000000300");
    zztest::writeFile(vols[0], v1);
    j.Reset();
    ASSERT_TRUE(drop(vols[0]).isEmpty());
    // 300 plus the skipped byte is exactly 301, so the split leaves nothing for the second
    // database.
    ASSERT_TRUE(j.SplitBackup(error));
    EXPECT_EQ(zztest::readFile(j.file(Joiner::kFoodFile)), db1);
    EXPECT_TRUE(zztest::readFile(j.file(Joiner::kDataFile)).isEmpty());
}
