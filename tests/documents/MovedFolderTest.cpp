// A save stopped at a disk step while a super-journal of its commit is on the
// disk, then the data folder moved (renamed, as a copy to another computer or
// a stick mounted elsewhere would be): the program's own start-up and a backup
// on the moved folder find the old rows or the new ones, whole, and call no
// file damaged. The crash harness (tests/common/CrashHarness.h) runs the save
// in a child on the folder under its old name (tests/common/FolderMove.h).

#include "core/messages/Messages.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"

#include "DocFixture.h"
#include "FolderMove.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>

namespace {

using zztest::ProgramStartup;

const QDate kDay(2026, 4, 1);

const char* const kSeed = R"SQL(
DELETE FROM Diary; DELETE FROM D_Ko; DELETE FROM D_Ry; DELETE FROM D_Ry_s;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (50, '記録', '2026-01-01 00:00:00', 2, 0, '2026-04-01');
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (50, '2026-04-01', 21, ' ', '2026-04-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (50, 21, 1, 1, 1, 'ごはん', 1, '2026-04-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (50, 21, 1, 1, 0, '01001', 1, 100, 100, 1),
  (50, 21, 1, 1, 1, '01088', 82, 150, 150, 1);
)SQL";

const QStringList kTables = {"Diary", "D_Ko", "D_Ry", "D_Ry_s"};

// The diary's one day with its quantity changed, ready to save, on the
// started program's connection.
struct DiaryEdit {
    explicit DiaryEdit(ProgramStartup& p)
        : env(p.con())
        , diaries(env, QString())
        , diary(diaries.GetDiary(50))
    {
        if (!diary)
            return;
        days = std::make_unique<TDiKoFiles>(env, QString(), "D_Ko", "D_Ko", diary);
        TDiKoFile* day = days->SerchDateItem(kDay);
        ready = day && day->ChangeTheQuantity(70, 1);
    }
    bool save() { return ready && diary->Save(days.get()); }
    doctest::TestEnv env;
    TDiFiles diaries;
    TDiFile* diary;
    std::unique_ptr<TDiKoFiles> days;
    bool ready = false;
};

class MovedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        ASSERT_TRUE(move.ok());
        {
            ProgramStartup p(dd);
            ASSERT_TRUE(p.ok()) << dd.log().toStdString();
            p.con().executeScript(QString::fromUtf8(kSeed));
        }
    }

    zztest::DataDir dd;
    zztest::FolderMove move{dd};
    zztest::CrashHarness harness{dd};
};

} // namespace

// Every stop, before each state of the save's disk steps, after which a
// super-journal is on the disk: the moved folder starts on the old or the
// new rows.
TEST_F(MovedFolder, ASaveStoppedWhileItsSuperJournalIsOnTheDiskStartsWholeAfterTheMove)
{
    ASSERT_TRUE(harness.takeCleanState()) << dd.log().toStdString();
    const QString before = harness.look([](ProgramStartup& p) { return p.rowsOfAnyRun(kTables); });
    QString after;
    const zztest::CrashHarness::Result r = harness.run(
        [](ProgramStartup& p, const std::function<void()>& arm) {
            DiaryEdit edit(p);
            arm();
            return edit.save();
        },
        zztest::oldOrNewRows(kTables, before, after),
        move.aroundRuns());
    zztest::CrashHarness::record(r);
    EXPECT_NE(before, after);
    EXPECT_GT(r.judged, 3);
}

namespace {

// A file layer over SQLite's default one whose writes to a journal fail as a
// full disk fails them, once armed.
struct FullDisk {
    static inline sqlite3_vfs* real = nullptr;
    static inline bool armed = false;
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
        bool journal;
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }
    static int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
    {
        if (armed && reinterpret_cast<File*>(f)->journal)
            return SQLITE_FULL;
        return inner(f)->pMethods->xWrite(inner(f), p, n, o);
    }
    static const sqlite3_io_methods* methods(const sqlite3_io_methods* m)
    {
        static sqlite3_io_methods copy = [m] {
            sqlite3_io_methods c = *m;
            c.xClose = [](sqlite3_file* f) { return inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : 0; };
            c.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), p, n, o); };
            c.xWrite = xWrite;
            c.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); };
            c.xSync = [](sqlite3_file* f, int fl) { return inner(f)->pMethods->xSync(inner(f), fl); };
            c.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); };
            c.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
            c.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
            c.xCheckReservedLock = [](sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); };
            c.xFileControl = [](sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); };
            c.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
            c.xDeviceCharacteristics = [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); };
            c.iVersion = 1;
            return c;
        }();
        return &copy;
    }
    static int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out)
    {
        auto* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
        file->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        f->pMethods = nullptr;
        const int rc = real->xOpen(real, name, file->inner, flags, out);
        if (rc == SQLITE_OK && file->inner->pMethods)
            f->pMethods = methods(file->inner->pMethods);
        return rc;
    }
    // Registers the layer under its own name (connections opened through
    // the default one are not affected) and makes it the default.
    static void install()
    {
        static sqlite3_vfs vfs = [] {
            sqlite3_initialize();
            real = sqlite3_vfs_find(nullptr);
            sqlite3_vfs v = *real;
            v.iVersion = 1;
            v.szOsFile = int(sizeof(File)) + real->szOsFile;
            v.zName = "zztest-fulldisk";
            v.pNext = nullptr;
            v.xOpen = xOpen;
            v.xDelete = [](sqlite3_vfs*, const char* n, int d) { return real->xDelete(real, n, d); };
            v.xAccess = [](sqlite3_vfs*, const char* n, int fl, int* o) { return real->xAccess(real, n, fl, o); };
            v.xFullPathname = [](sqlite3_vfs*, const char* n, int k, char* o) { return real->xFullPathname(real, n, k, o); };
            v.xRandomness = [](sqlite3_vfs*, int n, char* o) { return real->xRandomness(real, n, o); };
            v.xSleep = [](sqlite3_vfs*, int us) { return real->xSleep(real, us); };
            v.xCurrentTime = [](sqlite3_vfs*, double* o) { return real->xCurrentTime(real, o); };
            v.xGetLastError = [](sqlite3_vfs*, int n, char* o) { return real->xGetLastError(real, n, o); };
            return v;
        }();
        static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
        (void)registered;
    }
};

} // namespace

// A save that meets a full disk says so in its warning, as a backup does:
// the cause line and the system's text.
TEST_F(MovedFolder, ASaveOnAFullDiskNamesTheCauseInItsWarning)
{
    // In a child: the layer stays the default only there.
    const zztest::ChildEnd end = zztest::runInChild([&] {
        FullDisk::install();
        ProgramStartup p(dd);
        DiaryEdit edit(p);
        if (!p.ok() || !edit.ready)
            return false;
        FullDisk::armed = true;
        const bool saved = edit.save();
        FullDisk::armed = false;
        const QString text = zz::saveErrorText();
        return !saved && text.startsWith(QStringLiteral("保存中にエラーが発生しました。\r"))
            && text.contains(QStringLiteral("ディスクの空き容量が不足しています。"))
            && text.contains(qt_error_string(ENOSPC));
    });
    EXPECT_EQ(end, zztest::ChildEnd::Finished);
}
