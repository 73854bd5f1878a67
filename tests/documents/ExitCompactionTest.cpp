// The exit after a session on a folder a clean exit left: a data file is
// compacted (replaced) only when the session wrote it and the compaction
// returns enough space; the others stay as they are (same inode). Without
// the last clean exit's stamp every data file is compacted. The clean-exit
// stamp records every file, so the next start checks none.

#include "core/app/CleanExitStamp.h"
#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "platform/db/Database.h"

#include "DocFixture.h"
#include "ProgramStartup.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <map>

namespace {

using zztest::ProgramStartup;

const QDate kDay(2026, 3, 1);

const char* const kSeed = R"SQL(
DELETE FROM Diary; DELETE FROM D_Ko; DELETE FROM D_Ry; DELETE FROM D_Ry_s;
DELETE FROM Parson; DELETE FROM ParsonalData;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '日記', '2026-01-01 00:00:00', 2, 0, '2026-03-01'),
  (31, '山田', '2026-01-01 00:00:00', 9, 0, NULL);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (40, '山田', '2026-01-01 00:00:00', 5, 0, 31);
INSERT INTO ParsonalData (Parson, age, sex, tall, weight, ActivityLevel, memo, IBPercent)
  VALUES (40, 30, 1, 160, 50, 2, 'メモ', 80);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 100, 100, 1);
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (90016, 'カレー', 4, '2026-03-01 10:00:00', 4, 0, 'a');
)SQL";

// Every file the stamp speaks for.
QStringList stampedFiles(const TZezozida& z)
{
    return z.DBFiles() + TZezozida::NeededFiles();
}

std::map<QString, ino_t> inodes(const zztest::DataDir& dd, const QStringList& files)
{
    std::map<QString, ino_t> m;
    for (const QString& f : files) {
        struct stat st {};
        m[f] = ::stat(QFile::encodeName(dd.file(f)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    }
    return m;
}

// A diary's day changed and saved as its window saves it.
bool saveDiary(ProgramStartup& p)
{
    doctest::TestEnv env(p.con());
    TDiFiles diaries(env, QString());
    TDiFile* diary = diaries.GetDiary(30);
    if (!diary)
        return false;
    TDiKoFiles days(env, QString(), "D_Ko", "D_Ko", diary);
    TDiKoFile* day = days.SerchDateItem(kDay);
    return day && day->ChangeTheQuantity(50, 1) && diary->Save(&days);
}

// The person's weight changed and saved as its window saves it.
bool savePerson(ProgramStartup& p)
{
    doctest::TestEnv env(p.con());
    TDiFiles diaries(env, QString());
    TPDataFiles persons(env, QString(), &diaries);
    auto* person = qobject_cast<TPDataFile*>(persons.GetItem(40));
    PData data;
    TIBNutrition ibn;
    TISNutrition isn;
    bool ibEmpty = false, isEmpty = false;
    if (!person || !person->Load(data, ibn, isn, ibEmpty, isEmpty))
        return false;
    data.Weight = 55;
    return person->Save(data, ibn, isn);
}

// Years of a diary's rows: some megabytes of the diary file.
void addManyDays(ProgramStartup& p)
{
    p.con().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
        "SELECT 30, 1000 + i / 20, 1, 1, i % 20, '01001', 1, i, i, 1 FROM n"));
}

bool deleteManyDays(ProgramStartup& p)
{
    return p.con().execute(QStringLiteral("DELETE FROM D_Ry_s WHERE Ko >= 1000")) == 60000;
}

qint64 fileSize(const zztest::DataDir& dd, const QString& f)
{
    struct stat st {};
    return ::stat(QFile::encodeName(dd.file(f)).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// One row changed in place, then the file's time of change put back: its
// size, time and inode are as before, only SQLite's count of commits tells.
bool changeInPlaceAndPutTheTimeBack(ProgramStartup& p)
{
    const QByteArray path = QFile::encodeName(p.z->dbFile(QStringLiteral("KTR.mdb")));
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return false;
    p.con().execute(QStringLiteral("UPDATE Ry_Lib SET Rymemo = 'b' WHERE Code = 90016"));
    struct stat after {};
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0 && ::stat(path.constData(), &after) == 0
        && after.st_size == before.st_size && after.st_ino == before.st_ino
        && after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

} // namespace

TEST(ExitCompaction, OnlyTheFilesWhoseCompactionPaysAreReplacedAndTheNextStartChecksNone)
{
    const auto nothing = [](ProgramStartup&) { return true; };
    const QString ktc = QStringLiteral("KTC.mdb");
    const struct {
        const char* name;
        std::function<void(ProgramStartup&)> before; // in the run before, which ends cleanly
        bool stampTaken;                               // the last clean exit's stamp gone
        std::function<bool(ProgramStartup&)> write;
        QStringList replaced;
        QString check;   // a query the next start answers with `expected`
        QString expected;
    } cases[] = {
        {"nothing written", {}, false, nothing, {}, {}, {}},
        {"one day of a diary saved", {}, false, saveDiary, {},
         QStringLiteral("SELECT Syoumi FROM D_Ry_s WHERE Diary = 30"), QStringLiteral("50")},
        {"a person saved", {}, false, savePerson, {},
         QStringLiteral("SELECT weight FROM ParsonalData WHERE Parson = 40"), QStringLiteral("55")},
        {"a row changed in place, its time put back", {}, false, changeInPlaceAndPutTheTimeBack, {},
         QStringLiteral("SELECT Rymemo FROM Ry_Lib WHERE Code = 90016"), QStringLiteral("b")},
        {"many rows deleted", addManyDays, false, deleteManyDays, {ktc},
         QStringLiteral("SELECT COUNT(*) FROM D_Ry_s"), QStringLiteral("1")},
        {"no stamp of the last exit", {}, true, nothing,
         TZezozida::EditionFiles(QStringLiteral("KTA")), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zztest::DataDir dd;
        ZZ_REQUIRE_SHIPPED(dd);
        QStringList files;
        {
            // The folder as a clean exit leaves it, the diary in it.
            ProgramStartup p(dd);
            ASSERT_TRUE(p.ok()) << dd.log().toStdString();
            p.con().executeScript(QString::fromUtf8(kSeed));
            if (c.before)
                c.before(p);
            files = stampedFiles(*p.z);
            ASSERT_TRUE(p.finish()) << dd.log().toStdString();
        }
        if (c.stampTaken)
            zz::CleanExitStamp::discard(dd.path() + QLatin1Char('/'));
        const std::map<QString, ino_t> before = inodes(dd, files);
        const qint64 ktcBefore = fileSize(dd, ktc);
        {
            // Without the stamp the start checks every file, else none.
            const int checksBefore = zz::db::fileChecksRun();
            ProgramStartup p(dd);
            ASSERT_TRUE(p.ok()) << dd.log().toStdString();
            EXPECT_EQ(zz::db::fileChecksRun() - checksBefore, c.stampTaken ? int(files.size()) : 0);
            ASSERT_TRUE(c.write(p));
            ASSERT_TRUE(p.finish()) << dd.log().toStdString();
        }
        const std::map<QString, ino_t> after = inodes(dd, files);
        QStringList replaced;
        for (const QString& f : files) {
            EXPECT_NE(after.at(f), ino_t(0)) << f.toStdString();
            if (after.at(f) != before.at(f))
                replaced << f;
        }
        EXPECT_EQ(replaced.join(QLatin1Char(' ')).toStdString(), c.replaced.join(QLatin1Char(' ')).toStdString());
        // The deleted rows' space is returned.
        if (c.replaced.contains(ktc) && !c.stampTaken)
            EXPECT_LT(fileSize(dd, ktc), ktcBefore / 4);
        const zz::CleanExitStamp stamp = zz::CleanExitStamp::read(dd.path() + QLatin1Char('/'));
        for (const QString& f : files)
            EXPECT_TRUE(stamp.unchanged(dd.path() + QLatin1Char('/'), f)) << f.toStdString();
        const int checksBefore = zz::db::fileChecksRun();
        ProgramStartup next(dd);
        EXPECT_TRUE(next.ok()) << dd.log().toStdString();
        EXPECT_EQ(zz::db::fileChecksRun(), checksBefore);
        // What the session wrote is there.
        if (!c.check.isEmpty())
            EXPECT_EQ(next.con().scalar(c.check).toString(), c.expected);
    }
}
