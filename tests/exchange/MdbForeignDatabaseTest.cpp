// The Access reader on damaged input: files that carry the Access marker but
// nothing readable after it are refused cleanly, nothing reaches the import
// database, and the process survives (run under the sanitizers too).

#include "exchange/Materialiser.h"
#include "exchange/MdbForeignDatabase.h"
#include "exchange/SplitBackupJoiner.h"

#include "ForeignFixtures.h"
#include "LogCapture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz;

namespace {

// The length is given explicitly because the marker holds NUL bytes, and the char-pointer
// constructor alone would stop at the first one.
const QByteArray kJetMagic("\x00\x01\x00\x00Standard Jet DB\x00", 20);

// A fixed seed makes each case produce the same bytes on every run; bounded(256) yields each byte
// in 0..255.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    // Leaving the bytes uninitialised is fine because the loop overwrites every one of them.
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

} // namespace

TEST(MdbForeignDatabase, JapaneseCharsetOnlyForJet3FilesOfCodePage932)
{
    struct Case {
        unsigned jet, codePage;
        const char* charset;
    } cases[] = {{0, 932, "CP932"}, {0, 1252, ""}, {0, 0, ""}, {1, 932, ""}, {2, 932, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(MdbForeignDatabase::jet3Charset(c.jet, c.codePage), QByteArray(c.charset))
            << c.jet << "/" << c.codePage;
}

TEST(MdbForeignDatabase, DamagedFilesAreRefusedCleanly)
{
    QTemporaryDir dir;
    zztest::LogCapture log;
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"zero page", QByteArray(4096, '\0')},
        {"marker then zeros", kJetMagic + QByteArray(4096 - kJetMagic.size(), '\0')},
        {"cut after the first page", kJetMagic + QByteArray(2048 - kJetMagic.size(), '\0')},
        {"marker then random bytes", kJetMagic + randomBytes(16 * 1024, 11)},
        {"marker then random pages", kJetMagic + randomBytes(64 * 1024, 12)},
        {"marker only", kJetMagic},
    };
    // The fixed cases are copied into a vector so that cases built from a real sample file can be
    // appended.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const QString nwind = QDir(zztest::accessSamplesDir()).filePath(QStringLiteral("nwind.mdb"));
    QFile real(nwind);
    // Cases from the real file are added only when a samples directory is set and the file opens;
    // otherwise only the synthetic cases run.
    if (!zztest::accessSamplesDir().isEmpty() && real.open(QIODevice::ReadOnly)) {
        // Jet 3 pages hold 2 KiB, later versions 4 KiB.
        const QByteArray head = real.peek(0x15);
        // peek does not advance the read position, so read starts at offset 0. A zero byte at 0x14
        // reads 2048 bytes; a header shorter than 0x15 bytes reads 4096.
        const QByteArray page = real.read(head.size() > 0x14 && head[0x14] == 0 ? 2048 : 4096);
        all.push_back({"a real file cut after its first page", page});
        // Three seeds give three different tails, each eight pages long.
        for (quint32 seed : {21u, 22u, 23u})
            all.push_back({"a real first page, then random pages", page + randomBytes(8 * page.size(), seed)});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same path, overwriting the previous case's file.
        const QString path = dir.filePath(QStringLiteral("KTZmst.mdb"));
        zztest::writeFile(path, c.bytes);
        bool refused = false;
        try {
            auto db = ForeignDatabase::open(path);
            // Whatever opens must still fail on the tables the import needs.
            db->columns(QStringLiteral("材料ﾏｽﾀ"));
        } catch (const ForeignError& e) {
            // A case counts as refused only when a ForeignError carries a message. If both open
            // and columns succeed, refused stays false and the case fails.
            refused = !e.message().isEmpty();
        }
        EXPECT_TRUE(refused);

        // Through the import: nothing materialised, the failure logged.
        zztest::makeForeign(dir.filePath(QString::fromLatin1(SplitBackupJoiner::kDataFile)),
                            QStringLiteral("CREATE TABLE \"料理ﾃﾞｰﾀ\" (a TEXT);"));
        Materialiser m(dir.path());
        EXPECT_FALSE(m.InpDBLinkedchk(dir.path()));
        EXPECT_TRUE(m.Tables().isEmpty());
        // Either log line is accepted, since the failure may come from the connection or from
        // reading the tables.
        EXPECT_TRUE(log.has("TZezozida.InpDBLinkedchk-ADOConnection ERR!")
                    || log.has("TZezozida.InpDBLinkedchk-ADODataSet[Tables]Reading ERR!"));
    }
}
