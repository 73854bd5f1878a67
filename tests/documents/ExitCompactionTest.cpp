// The exit after a session on a folder a clean exit left: only the data
// files the session wrote are compacted (replaced), the others stay as they
// are (same inode); the clean-exit stamp records every file, so the next
// start checks none.

#include "core/app/CleanExitStamp.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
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
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '日記', '2026-01-01 00:00:00', 2, 0, '2026-03-01');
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

TEST(ExitCompaction, OnlyTheFilesTheSessionWroteAreReplacedAndTheNextStartChecksNone)
{
    const struct {
        const char* name;
        std::function<bool(ProgramStartup&)> write;
        QStringList written;
    } cases[] = {
        {"nothing written", [](ProgramStartup&) { return true; }, {}},
        {"a diary saved", saveDiary, {QStringLiteral("KTC.mdb")}},
        {"a row changed in place, its time put back", changeInPlaceAndPutTheTimeBack, {QStringLiteral("KTR.mdb")}},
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
            files = stampedFiles(*p.z);
            ASSERT_TRUE(p.finish()) << dd.log().toStdString();
        }
        const std::map<QString, ino_t> before = inodes(dd, files);
        {
            ProgramStartup p(dd);
            ASSERT_TRUE(p.ok()) << dd.log().toStdString();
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
        EXPECT_EQ(replaced.join(QLatin1Char(' ')).toStdString(), c.written.join(QLatin1Char(' ')).toStdString());
        const zz::CleanExitStamp stamp = zz::CleanExitStamp::read(dd.path() + QLatin1Char('/'));
        for (const QString& f : files)
            EXPECT_TRUE(stamp.unchanged(dd.path() + QLatin1Char('/'), f)) << f.toStdString();
        const int checksBefore = zz::db::fileChecksRun();
        ProgramStartup next(dd);
        EXPECT_TRUE(next.ok()) << dd.log().toStdString();
        EXPECT_EQ(zz::db::fileChecksRun(), checksBefore);
        // What the session wrote is there.
        if (c.written.contains(QStringLiteral("KTC.mdb")))
            EXPECT_EQ(next.con().scalar(QStringLiteral("SELECT Syoumi FROM D_Ry_s WHERE Diary = 30")).toDouble(), 50.0);
        if (c.written.contains(QStringLiteral("KTR.mdb")))
            EXPECT_EQ(next.con().scalar(QStringLiteral("SELECT Rymemo FROM Ry_Lib WHERE Code = 90016")).toString(),
                      QStringLiteral("b"));
    }
}
