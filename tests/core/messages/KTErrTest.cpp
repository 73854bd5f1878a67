/*
 * Tests the KTErr log, which writes only when its file, KTErrLog.txt in the given directory,
 * already exists. It then adds a Start line with a timestamp, the written lines, and an End line
 * with a timestamp once the log is destroyed, each ending in CRLF. Text goes out in CP932.
 * Characters CP932 lacks, and the dollar sign itself, are written as $ and four hex digits per
 * UTF-16 unit. A registered instance lets the free function KTErr_Write log from several threads
 * without splitting lines, and destroying the log clears that registration.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "core/messages/KTErr.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

namespace {
// Builds a QByteArray from int values, each cut to one char, so expected non-ASCII bytes can sit
// next to ASCII ones in one literal.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int x : b)
        out.append(static_cast<char>(x));
    return out;
}

// Matches a date and time whose hour may have one or two digits; callers strip the Start or End
// word and the trailing carriage return first, so the stamp must follow the word directly.
const QRegularExpression kStamp(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}$"));
}

TEST(KTErr, MissingFileIsNeverCreatedAndLinesAreDropped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The directory has no log file, so the log never starts: writes return false and the
        // destructor leaves no file behind.
        KTErr log(dir.path());
        EXPECT_FALSE(log.Started());
        EXPECT_FALSE(log.Write(QStringLiteral("lost")));
        EXPECT_EQ(log.FileName(), dir.filePath("KTErrLog.txt"));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("KTErrLog.txt")));
}

TEST(KTErr, AppendsStartLinesAndEndInCp932WithEscapes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("KTErrLog.txt");
    // An existing file is what lets the log start, and its earlier content must stay ahead of the
    // new lines.
    ASSERT_TRUE(zztest::writeFile(file, "earlier\r\n"));
    {
        // A trailing slash on the directory must give the same file as the bare path used in the
        // other tests.
        KTErr log(dir.path() + "/");
        EXPECT_TRUE(log.Started());
        EXPECT_TRUE(log.Write(QStringLiteral("TZezozida.Linkedchk-ADOConnection ERR!")));
        EXPECT_TRUE(log.Write(QStringLiteral("cost $5")));
        EXPECT_TRUE(log.Write(QStringLiteral("献立")));
        EXPECT_TRUE(log.Write(QStringLiteral("ｶﾀｶﾅ")));
        EXPECT_TRUE(log.Write(QStringLiteral("한글")));
        EXPECT_TRUE(log.Write(QStringLiteral("¥100〜")));
        // A character outside the BMP arrives as two UTF-16 units and is escaped unit by unit, as
        // the expected line shows.
        EXPECT_TRUE(log.Write(QString::fromUtf8("😀")));
        // An empty string still produces a line holding only CRLF.
        EXPECT_TRUE(log.Write(QString()));
    }
    const QList<QByteArray> lines = zztest::readFile(file).split('\n');
    ASSERT_EQ(lines.size(), 12); // 11 lines and the empty rest after the last LF
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "earlier\r");
    ASSERT_TRUE(lines[1].startsWith("Start"));
    // mid(5) drops the word Start and chopped(1) drops the carriage return before the stamp is
    // matched.
    EXPECT_TRUE(kStamp.match(QString::fromLatin1(lines[1].mid(5).chopped(1))).hasMatch()) << lines[1].constData();
    EXPECT_EQ(lines[2], "TZezozida.Linkedchk-ADOConnection ERR!\r");
    // A literal dollar sign is itself escaped as $0024, so "$5" comes out as "$0024" followed by
    // "5".
    EXPECT_EQ(lines[3], "cost $00245\r");
    // The two kanji become four CP932 bytes, and the half-width katakana on the next line become
    // one byte each.
    EXPECT_EQ(lines[4], bytes({0x8C, 0xA3, 0x97, 0xA7, '\r'}));
    EXPECT_EQ(lines[5], bytes({0xB6, 0xC0, 0xB6, 0xC5, '\r'}));
    // Hangul has no CP932 form, so each character is written as $ and its four hex UTF-16 digits.
    EXPECT_EQ(lines[6], "$D55C$AE00\r");
    EXPECT_EQ(lines[7], "$00A5100$301C\r"); // glibc's best-fit mappings are refused
    EXPECT_EQ(lines[8], "$D83D$DE00\r");
    EXPECT_EQ(lines[9], "\r");
    ASSERT_TRUE(lines[10].startsWith("End"));
    EXPECT_TRUE(kStamp.match(QString::fromLatin1(lines[10].mid(3).chopped(1))).hasMatch());
    EXPECT_EQ(lines[11], "");
}

TEST(KTErr, TwoThreadsWriteWholeLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("KTErrLog.txt");
    // An empty file is enough to let the log start, and it keeps the line count exact.
    ASSERT_TRUE(zztest::writeFile(file, {}));
    constexpr int kLines = 200;
    {
        KTErr log(dir.path());
        // KTErr_Write goes through the registered instance, so both threads write into this one
        // log.
        KTErr::SetInstance(&log);
        auto writer = [&](char tag) {
            for (int i = 0; i < kLines; ++i)
                KTErr_Write(QStringLiteral("%1 line %2 献立$").arg(QChar(tag)).arg(i));
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
    }
    EXPECT_EQ(KTErr::Instance(), nullptr); // cleared when the log went away
    // With no instance registered, the free function returns false and writes nothing.
    EXPECT_FALSE(KTErr_Write(QStringLiteral("no log")));

    const QList<QByteArray> lines = zztest::readFile(file).split('\n');
    // The Start line, 400 written lines, the End line, and the empty piece after the last LF.
    ASSERT_EQ(lines.size(), 2 * kLines + 3);
    int a = 0, b = 0;
    // Every line must end with the encoded kanji and the escaped dollar; a line cut into by the
    // other thread would lose this tail or its tag prefix.
    const QByteArray tail = bytes({0x8C, 0xA3, 0x97, 0xA7}) + "$0024\r";
    for (int i = 1; i <= 2 * kLines; ++i) {
        EXPECT_TRUE(lines[i].endsWith(tail)) << i;
        if (lines[i].startsWith("A line ")) ++a;
        if (lines[i].startsWith("B line ")) ++b;
    }
    // Each thread's 200 lines arrive whole, counted by their A or B prefix.
    EXPECT_EQ(a, kLines);
    EXPECT_EQ(b, kLines);
}
