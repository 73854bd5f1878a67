/*
 * Checks the MD5 helpers four ways: MD5String against fixed known digests, the incremental zz::Md5
 * against the one-shot digest, MD5File and MD5String against the md5sum tool's output, and
 * MD5File's empty result when the file is missing or its progress callback stops it.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "core/backup/MD5.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(MD5, Rfc1321TestSuite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MD5String(QByteArray(text)), QString::fromLatin1(digest));
    }
}

TEST(MD5, IncrementalFeedingGivesTheSameDigest)
{
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(static_cast<char>(i * 7));
    const QString whole = MD5String(data);
    // Chunks 55 to 65 straddle the 64-byte block and the 56-byte point past which the length no
    // longer fits in the last block; 999 splits the 1000 bytes into 999 and 1.
    for (int chunk : {1, 3, 55, 56, 63, 64, 65, 999}) {
        zz::Md5 md5;
        for (qsizetype i = 0; i < data.size(); i += chunk)
            md5.update(data.mid(i, chunk));
        EXPECT_EQ(md5.finishHex(), whole) << chunk;
    }
}

TEST(MD5, FilesMatchMd5sum)
{
    const QString md5sum = QStandardPaths::findExecutable("md5sum");
    if (md5sum.isEmpty())
        GTEST_SKIP() << "md5sum not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sizes around the padding boundary and the 8192-byte read block.
    for (int size : {0, 55, 56, 64, 8191, 8192, 8193, 100000}) {
        QByteArray data(size, '\0');
        // With the i >> 8 term the bytes no longer repeat every 256 positions, as i * 131 alone
        // would.
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 131) ^ (i >> 8));
        const QString file = dir.filePath(QStringLiteral("f%1.bin").arg(size));
        ASSERT_TRUE(zztest::writeFile(file, data));
        QProcess p;
        p.start(md5sum, {file});
        ASSERT_TRUE(p.waitForFinished());
        // md5sum prints the hex digest and then the file name, so the first 32 characters are the
        // digest.
        const QString expected = QString::fromLatin1(p.readAllStandardOutput().left(32));
        EXPECT_EQ(MD5File(file), expected) << size;
        EXPECT_EQ(MD5String(data), expected) << size;
    }
}

TEST(MD5, MissingFileAndStoppedReadingGiveEmptyText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file gives an empty string, not a digest.
    EXPECT_EQ(MD5File(dir.filePath("missing.mdb")), QString());

    const QString file = dir.filePath("big.bin");
    ASSERT_TRUE(zztest::writeFile(file, QByteArray(20000, 'x')));
    std::vector<qint64> seen;
    EXPECT_EQ(MD5File(file, [&](qint64 n) { seen.push_back(n); return true; }),
              MD5String(QByteArray(20000, 'x')));
    // The callback gets the running byte count after each 8192-byte read; the last read adds 3616
    // bytes to reach 20000.
    EXPECT_EQ(seen, (std::vector<qint64>{8192, 16384, 20000}));
    // The first call sees 8192, which is not below 8192, so it returns false; reading stops and
    // the result is empty.
    EXPECT_EQ(MD5File(file, [](qint64 n) { return n < 8192; }), QString());
}
