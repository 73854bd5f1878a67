// Both imports stopped at a disk step while a super-journal of their commit is
// on the disk (a commit over several data files), then the data folder moved:
// the program's own start-up and a backup on the moved folder find no import
// or whole steps of it, and call no file damaged. The crash harness
// (tests/common/CrashHarness.h) runs the import in a child on the folder
// under its old name (tests/common/FolderMove.h).

#include "exchange/OldDataImport.h"
#include "exchange/OnyxImport.h"

#include "FolderMove.h"
#include "ImportFixture.h"
#include "ImportStandIns.h"

#include <QDir>

using namespace zz;

namespace {

struct MovedImport : zztest::ImportFixture {
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(move.ok());
    }

    // The counts an import changes, as one text.
    static QString counts(zz::db::Connection& c)
    {
        QStringList out;
        for (const char* t : {"Zmst", "Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Parson"})
            out << c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))).toString();
        return out.join(QLatin1Char('/'));
    }

    // The import stopped before each state of its disk steps under the
    // folder's old name; after the finished run and each stop that left a
    // super-journal the folder is moved and the program started there. Every
    // start must find one of the counts a whole step leaves (`whole`: the
    // counts before, after the finished run, and between whole steps).
    // Returns how many moved folders were started after a stop.
    int stopAndMove(const std::function<bool(const ImportDriver::Env&)>& import,
                    const std::function<bool(const QString& counts)>& whole)
    {
        const zztest::CrashHarness::Result r = stopAtDiskSteps(
            import,
            [&](zztest::ProgramStartup& p, bool) {
                const QString found = counts(p.con());
                if (whole(found))
                    return found;
                ADD_FAILURE() << found.toStdString();
                return QString();
            },
            move.aroundRuns());
        zztest::CrashHarness::record(r);
        return r.judged;
    }

    zztest::FolderMove move{dd};
};

} // namespace

// The older version's import: one transaction over the food master, the dish,
// menu and person files; its recalculation after.
TEST_F(MovedImport, TheOlderVersionsImportStoppedMidCommitStartsOnNoImportOrTheWholeOneAfterAMove)
{
    const QString dir = foreign.filePath(QStringLiteral("old"));
    zztest::writeOldVersion(dir, food1, food2);
    const QString before = counts(con());
    QString after;
    const int moved = stopAndMove(
        [&](const ImportDriver::Env& e) {
            return ImportDriver::ConvOldData(e, mat, dir, OldDataImport::Choice{true, true, true});
        },
        [&](const QString& c) {
            if (after.isEmpty() && c != before)
                after = c;
            return c == before || c == after;
        });
    RecordProperty("moved", moved);
    EXPECT_GT(moved, 0);
}

// The catering system's import: its steps commit one after the other.
TEST_F(MovedImport, TheCateringImportStoppedMidCommitStartsOnWholeStepsAfterAMove)
{
    const QString dir = foreign.filePath(QStringLiteral("onyx"));
    const QString name1 = con().scalar(QStringLiteral("SELECT Name FROM Zmst WHERE PecNo = ?1"), {pec1}).toString();
    const QString name2 = con().scalar(QStringLiteral("SELECT Name FROM Zmst WHERE PecNo = ?1"), {pec2}).toString();
    zztest::writeCatering(dir, food1, name1, food2, name2);
    const QStringList start = counts(con()).split(QLatin1Char('/'));
    qint64 allFoods = -1; // what the finished run added (judged first)
    const int moved = stopAndMove(
        [&](const ImportDriver::Env& e) {
            return ImportDriver::ConvOnyxData(e, mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                              OnyxImport::Choice{true, true});
        },
        [&](const QString& c) {
            // Foods, then dishes, then menus: each step whole or not at all.
            const QStringList n = c.split(QLatin1Char('/'));
            if (n.size() != 6)
                return false;
            const auto added = [&](int i) { return n[i].toLongLong() - start[i].toLongLong(); };
            if (allFoods < 0)
                allFoods = added(0);
            const bool foods = added(0) == 0 || added(0) == allFoods;
            const bool dishes = (added(1) == 0 && added(2) == 0) || (added(1) == 7 && added(2) > 0);
            const bool menus = (added(3) == 0 && added(4) == 0) || (added(3) == 5 && added(4) > 0);
            return allFoods > 0 && foods && dishes && menus && (added(0) > 0 || added(1) == 0)
                && (added(1) > 0 || added(3) == 0);
        });
    RecordProperty("moved", moved);
    EXPECT_GT(moved, 0);
}
