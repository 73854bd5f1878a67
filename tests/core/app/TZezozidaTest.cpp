// The central object: edition list, database preparation on the shipped
// files, compaction, calculation base, serial numbers, window registration.

#include "core/app/TZezozida.h"
#include "core/clipboard/TKTClipBord.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/Libraries.h"
#include "documents/ProgramStart.h"

#include "StartupFixture.h"


#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

struct RecordingSink : zz::ProgressSink {
    int maximum = 0;
    int steps = 0;
    QStringList messages; // each with the steps made before it
    void addMaximum(int n) override { maximum += n; }
    void step() override { ++steps; }
    void status(const QString& text) override { messages << QStringLiteral("%1 %2").arg(steps).arg(text); }
};


// The central object on a fixture directory, with the log going there.
struct Prepared {
    explicit Prepared(const zztest::DataDir& dd)
        : log(std::make_unique<KTErr>(dd.path()))
        , zz(std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida")))
    {
        KTErr::SetInstance(log.get());
        Zezozida = zz.get();
    }
    ~Prepared()
    {
        zz::ReleaseProgram(*zz);
        Zezozida = nullptr;
        zz.reset();
        KTErr::SetInstance(nullptr);
    }
    bool prepare(RecordingSink* sink = nullptr) { return zz::PrepareProgram(*zz, sink).ok(); }
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> zz;
};

int catalogueCount(const zztest::DataDir& dd, const char* sql)
{
    auto cat = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTTables.mdb")), true);
    return cat->query(QString::fromLatin1(sql)).count();
}

} // namespace

TEST(TZezozida, EditionListsVersionAndPaths)
{
    struct Case { const char* code; int count; const char* first; const char* last; };
    const Case cases[] = {
        {"KTA", 6, "KTC.mdb", "KTIntakeBase.mdb"},
        {"KTB", 4, "KTC.mdb", "ZMSTF.mdb"},
        {"KTC", 12, "KTC.mdb", "KTKS.mdb"},
        {"KTD", 6, "KTC.mdb", "KTIntakeBase_FL.mdb"},
    };
    for (const auto& c : cases) {
        const QStringList files = TZezozida::EditionFiles(QString::fromLatin1(c.code));
        ASSERT_EQ(files.size(), c.count) << c.code;
        EXPECT_EQ(files.first(), QString::fromLatin1(c.first));
        EXPECT_EQ(files.last(), QString::fromLatin1(c.last));
    }
    EXPECT_TRUE(TZezozida::EditionFiles(QStringLiteral("XYZ")).isEmpty());

    TZezozida z(QStringLiteral("/opt/z/bin/zezozida"), QStringLiteral("/nowhere/data"),
                QStringLiteral("/opt/z/bin/zezozida"), QStringLiteral("pw"));
    EXPECT_EQ(z.DBDirectry(), QStringLiteral("/nowhere/data/"));
    EXPECT_EQ(z.DBName(), QStringLiteral("/nowhere/data/Kaltri.mdb"));
    EXPECT_EQ(z.ProgramCode(), QStringLiteral("KTA"));
    EXPECT_EQ(z.DBFiles(), TZezozida::EditionFiles(QStringLiteral("KTA")));
    EXPECT_EQ(z.Maj(), 2);
    EXPECT_EQ(z.Min(), 0);
    EXPECT_EQ(z.Rev(), 6);
    EXPECT_EQ(z.Build(), 19);
    EXPECT_EQ(z.VersinString(), QStringLiteral("2.0.6.19"));
    EXPECT_EQ(z.MaxPecNo(), 0);            // no food master there
    EXPECT_EQ(z.RWCon(), nullptr);
    EXPECT_FALSE(z.CreateConnection());    // and no main database either
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nowhere/data/Kaltri.mdb")));
}

TEST(TZezozida, PreparationLinksEveryCatalogueRowAndStepsPerRow)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    {
        // From a clean exit's folder: the check has nothing to show.
        Prepared first(dd);
        ASSERT_TRUE(first.prepare());
        ASSERT_TRUE(zz::FinishProgram(*first.zz));
    }
    Prepared p(dd);
    RecordingSink sink;
    ASSERT_TRUE(p.prepare(&sink));

    const int dbCount = catalogueCount(dd, "SELECT DBName FROM Tables GROUP BY DBName");
    const int rowCount = catalogueCount(dd, "SELECT * FROM Tables");
    EXPECT_EQ(sink.maximum, dbCount + rowCount);
    // One step per linked row, and the start-up's own nine.
    EXPECT_EQ(sink.steps, dbCount + rowCount + 9);
    EXPECT_EQ(p.zz->LinkDBCnt(), dbCount);

    // Every catalogue link name is reachable through the shared connection.
    ASSERT_NE(p.zz->RWCon(), nullptr);
    EXPECT_EQ(p.zz->RWCon(), p.zz->ROCon());
    auto cat = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("KTTables.mdb")), true);
    const auto rows = cat->query(QStringLiteral("SELECT LinkName FROM Tables"));
    for (int i = 0; i < rows.count(); ++i)
        EXPECT_TRUE(p.zz->RWCon()->tableExists(rows.toText(i, QStringLiteral("LinkName"))))
            << rows.toText(i, QStringLiteral("LinkName")).toStdString();
    EXPECT_TRUE(p.zz->RWCon()->tableExists(QStringLiteral("DummyKTC")));
    // The work database, made anew at every start, waits for no disk sync; the data files do.
    for (const zz::db::LinkInfo& l : p.zz->RWCon()->links()) {
        const QString schema = QFileInfo(l.dataFile).completeBaseName();
        const int level = p.zz->RWCon()->scalar(QStringLiteral("PRAGMA \"%1\".synchronous").arg(schema)).toInt();
        EXPECT_EQ(level, l.dataFile.compare(QStringLiteral("KTWorks.mdb"), Qt::CaseInsensitive) == 0 ? 0 : 2)
            << l.dataFile.toStdString();
    }

    // Serial numbers continue from the food master's highest.
    auto food = zz::db::ConnectionFactory::openPlain(dd.file(QStringLiteral("ZMSTF.mdb")), true);
    const int maxPec = food->scalar(QStringLiteral("SELECT Max(PecNo) FROM zmst")).toInt();
    EXPECT_EQ(p.zz->MaxPecNo(), maxPec);
    EXPECT_EQ(p.zz->NewPecNo(), maxPec + 1);
    EXPECT_EQ(p.zz->NewPecNo(), maxPec + 2);
    // A food that came in since (an import, a restore) is never numbered again,
    // and the food editor draws from the same counter.
    p.zz->RWCon()->execute(QStringLiteral("UPDATE zmst SET PecNo = ?1 WHERE PecNo = ?2"), {maxPec + 50, maxPec});
    EXPECT_EQ(p.zz->NewPecNo(), maxPec + 51);
    EXPECT_EQ(p.zz->FoodSerials().NewPecNo(*p.zz->RWCon()), maxPec + 52);
    EXPECT_EQ(p.zz->MaxPecNo(), maxPec + 52);
    // Without the shared connection no number is handed out.
    p.zz->CloseConnection();
    EXPECT_EQ(p.zz->NewPecNo(), std::nullopt);
}

TEST(TZezozida, ExistingLinkNameIsNotLinkedAgain)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    ASSERT_TRUE(p.prepare());
    const auto before = p.zz->RWCon()->links().size();
    // "Ry_Lib" exists: a link of the same name to another file changes nothing.
    EXPECT_TRUE(p.zz->LinkTable(dd.file(QStringLiteral("KTC.mdb")), QStringLiteral("Ry_Lib"),
                                QStringLiteral("Diary"), true));
    EXPECT_EQ(p.zz->RWCon()->links().size(), before);
    EXPECT_TRUE(p.zz->RWCon()->tableExists(QStringLiteral("Ry_Lib")));
}

TEST(TZezozida, ClearWorksOverwritesAndChecks)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    // Yesterday's files, and a stale journal that must not be replayed into the copy.
    zztest::writeFile(dd.file(QStringLiteral("Kaltri.mdb")), "old main");
    zztest::writeFile(dd.file(QStringLiteral("KTWorks.mdb")), "old works");
    zztest::writeFile(dd.file(QStringLiteral("KTWorks.mdb-journal")), "stale");
    ASSERT_TRUE(p.zz->ClearWorks());
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("Kaltri.mdb"))),
              zztest::readFile(dd.file(QStringLiteral("Kaltri2.mdb"))));
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("KTWorks.mdb"))),
              zztest::readFile(dd.file(QStringLiteral("KTWorks2.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(dd.file(QStringLiteral("KTWorks.mdb-journal"))));

    // A missing pristine copy is reported and the live file is left alone.
    ASSERT_TRUE(QFile::remove(dd.file(QStringLiteral("KTWorks2.mdb"))));
    zztest::writeFile(dd.file(QStringLiteral("KTWorks.mdb")), "kept");
    EXPECT_FALSE(p.zz->ClearWorks());
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("KTWorks.mdb"))), QByteArray("kept"));
    EXPECT_TRUE(dd.log().contains("TZezozida.ClearWorks-Copy[KTWorks.mdb] ERR!\r\n"));
}

TEST(TZezozida, ClearWorksCopiesOnlyWhatDiffersFromThePristineFile)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    ASSERT_TRUE(p.zz->ClearWorks());
    const auto inode = [&](const QString& name) {
        struct stat st {};
        return ::stat(dd.file(name).toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t main = inode(QStringLiteral("Kaltri.mdb"));
    const ino_t works = inode(QStringLiteral("KTWorks.mdb"));
    ASSERT_NE(main, ino_t(0));
    // The main file changed in the session, the work file did not: only the
    // main file is replaced; both hold the pristine bytes afterwards.
    {
        QFile f(dd.file(QStringLiteral("Kaltri.mdb")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() - 1);
        f.write("x");
    }
    ASSERT_TRUE(p.zz->ClearWorks());
    EXPECT_NE(inode(QStringLiteral("Kaltri.mdb")), main);
    EXPECT_EQ(inode(QStringLiteral("KTWorks.mdb")), works);
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("Kaltri.mdb"))),
              zztest::readFile(dd.file(QStringLiteral("Kaltri2.mdb"))));
    // An unchanged file with a journal beside it is still replaced: the
    // journal must not be replayed into it.
    zztest::writeFile(dd.file(QStringLiteral("KTWorks.mdb-journal")), "stale");
    ASSERT_TRUE(p.zz->ClearWorks());
    EXPECT_NE(inode(QStringLiteral("KTWorks.mdb")), works);
    EXPECT_FALSE(QFileInfo::exists(dd.file(QStringLiteral("KTWorks.mdb-journal"))));
    EXPECT_TRUE(QDir(dd.path()).entryList({QStringLiteral("*.copy")}, QDir::Files).isEmpty());
}

TEST(TZezozida, DamagedDataFileFailsTheLinkingWithItsLogLine)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    ASSERT_TRUE(dd.damage(QStringLiteral("KTK.mdb")));
    Prepared p(dd);
    ASSERT_TRUE(p.zz->ClearWorks());
    EXPECT_FALSE(p.zz->LinkDummy(false) && p.zz->Linkedchk(false));
    EXPECT_TRUE(dd.log().contains("-ADODataSet[Tables]Reading ERR!\r\n"));
}

TEST(TZezozida, CompactionReplacesEachDataFileAndLeavesNoCopies)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    ASSERT_TRUE(p.prepare());
    // A stale copy from an earlier run.
    zztest::writeFile(dd.file(QStringLiteral("KTR.mdb2")), "stale");
    p.zz->CloseDummy();
    p.zz->CloseConnection();
    RecordingSink sink;
    EXPECT_TRUE(p.zz->CompactDB(&sink));
    // A hundred steps a file, each file's made whatever its copy showed.
    EXPECT_EQ(sink.maximum, 6 * 100);
    EXPECT_EQ(sink.steps, 6 * 100);
    // The stamp is the exit's own step, not the compaction's.
    const QString stamp = dd.file(zz::CleanExitStamp::FileName());
    EXPECT_FALSE(QFileInfo::exists(stamp));
    EXPECT_EQ(p.zz->WriteCleanExitStamp(), 0);
    EXPECT_TRUE(QFileInfo::exists(stamp));
    for (const QString& f : p.zz->DBFiles())
        EXPECT_EQ(zztest::DataDir::integrity(dd.file(f)), QStringLiteral("ok")) << f.toStdString();
    EXPECT_TRUE(dd.leftovers().isEmpty()) << dd.leftovers().join(' ').toStdString();
}

TEST(TZezozida, CompactionLeavesAFileItCannotCompactAsItWas)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    ASSERT_TRUE(dd.damage(QStringLiteral("KTP.mdb")));
    const QByteArray before = zztest::readFile(dd.file(QStringLiteral("KTP.mdb")));
    EXPECT_FALSE(p.zz->CompactDB());
    EXPECT_EQ(zztest::readFile(dd.file(QStringLiteral("KTP.mdb"))), before);
    EXPECT_EQ(zztest::DataDir::integrity(dd.file(QStringLiteral("KTC.mdb"))), QStringLiteral("ok"));
    EXPECT_TRUE(dd.leftovers().isEmpty());
    EXPECT_TRUE(dd.log().contains("TZezozida.CompactDB-[KTP.mdb] ERR!\r\n"));
}

TEST(TZezozida, CompactionRecoversAnOriginalLeftAside)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    // An earlier run stopped after moving KTR.mdb aside.
    ASSERT_TRUE(QFile::rename(dd.file(QStringLiteral("KTR.mdb")), dd.file(QStringLiteral("KTR.mdb3"))));
    EXPECT_TRUE(p.zz->CompactDB());
    EXPECT_EQ(zztest::DataDir::integrity(dd.file(QStringLiteral("KTR.mdb"))), QStringLiteral("ok"));
    EXPECT_TRUE(dd.leftovers().isEmpty());
}

// The one start-up the main window, the tests and the benchmarks run: each
// step's text on the sink after the steps before it, the calculation base
// read from the data (not left at its default), the property tables, lists,
// clipboard and the four libraries in place; the exit frees them all.
TEST(TZezozida, TheStartUpRunsEveryStepWithItsTextAndTheExitFreesWhatItMade)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    {
        Prepared p(dd);
        ASSERT_TRUE(p.prepare());
        EXPECT_TRUE(p.zz->SetCalcBaseSeting(false));
        ASSERT_TRUE(zz::FinishProgram(*p.zz));
    }
    Prepared p(dd);
    RecordingSink sink;
    const int loads = zz::Libraries::Loads();
    ASSERT_TRUE(p.prepare(&sink)) << dd.log().toStdString();
    const int linked = sink.maximum;
    EXPECT_EQ(sink.messages, (QStringList{QStringLiteral("0 Initializing Works...."),
                                          QStringLiteral("%1 Loading Propertys....").arg(linked + 2),
                                          QStringLiteral("%1 Loading RyFiles....").arg(linked + 5),
                                          QStringLiteral("%1 Loading KoFiles....").arg(linked + 6),
                                          QStringLiteral("%1 Loading DiFiles....").arg(linked + 7),
                                          QStringLiteral("%1 Loading PFiles....").arg(linked + 8)}));
    EXPECT_FALSE(p.zz->CalcSyoumi());
    EXPECT_TRUE(NutritionPropertys && IBNutritionPropertys && GunList && TouList && ZinList && KTClipBord);
    EXPECT_GT(NutritionPropertys->Count(), 0);
    EXPECT_EQ(zz::Libraries::Loads(), loads + 1);
    EXPECT_FALSE(dd.log().contains("ERR!")) << dd.log().toStdString();

    EXPECT_TRUE(zz::FinishProgram(*p.zz));
    EXPECT_FALSE(NutritionPropertys || IBNutritionPropertys || GunList || TouList || ZinList || KTClipBord);
    EXPECT_EQ(p.zz->RWCon(), nullptr);
    EXPECT_EQ(p.zz->LinkDBCnt(), 0);
    EXPECT_TRUE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
}

TEST(TZezozida, CalculationBaseIsCachedAndWrittenOnlyOnChange)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    {
        Prepared p(dd);
        ASSERT_TRUE(p.prepare());
        EXPECT_TRUE(p.zz->LoadCalcBaseSeting());
        EXPECT_TRUE(p.zz->CalcSyoumi());        // shipped: net weight
        EXPECT_TRUE(p.zz->SetCalcBaseSeting(false));
        EXPECT_FALSE(p.zz->CalcSyoumi());
        EXPECT_TRUE(p.zz->LoadCalcBaseSeting());
        EXPECT_FALSE(p.zz->CalcSyoumi());
        // Back again in the same run: written as well.
        EXPECT_TRUE(p.zz->SetCalcBaseSeting(true));
        EXPECT_TRUE(p.zz->LoadCalcBaseSeting());
        EXPECT_TRUE(p.zz->CalcSyoumi());
        EXPECT_TRUE(p.zz->SetCalcBaseSeting(false));
    }
    {
        // The choice lives in a data file: it survives the start-up restore.
        Prepared p(dd);
        ASSERT_TRUE(p.prepare());
        EXPECT_TRUE(p.zz->LoadCalcBaseSeting());
        EXPECT_FALSE(p.zz->CalcSyoumi());
        // An empty table: the base reads True and setting it writes nothing.
        p.zz->RWCon()->execute(QStringLiteral("DELETE FROM CalcBaseSeting"));
        EXPECT_TRUE(p.zz->LoadCalcBaseSeting());
        EXPECT_TRUE(p.zz->CalcSyoumi());
        EXPECT_TRUE(p.zz->SetCalcBaseSeting(false));
        EXPECT_EQ(p.zz->RWCon()->scalar(QStringLiteral("SELECT COUNT(*) FROM CalcBaseSeting")).toInt(), 0);
    }
}

TEST(TZezozida, PrintDateReadsFalseUntilWritten)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    Prepared p(dd);
    EXPECT_FALSE(p.zz->PrintDate());
    EXPECT_TRUE(p.zz->SetPrintDate(true));
    EXPECT_TRUE(p.zz->PrintDate());
    EXPECT_TRUE(p.zz->SetPrintDate(false));
    EXPECT_FALSE(p.zz->PrintDate());
}


// Without its data files the central object writes no backup and says so.
TEST(TZezozida, BackupOfAMissingDataFolderFailsAndWritesNothing)
{
    TZezozida z(QString(), QStringLiteral("/nowhere"), QString(), QString());
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("x.KTB"));
    EXPECT_FALSE(z.CreateBackUp(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}
