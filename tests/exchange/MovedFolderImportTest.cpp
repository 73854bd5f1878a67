// Both imports stopped at a disk step while a super-journal of their commit is
// on the disk (a commit over several data files), then the data folder moved:
// the program's own start-up and a backup on the moved folder find no import
// or whole steps of it, and call no file damaged. A forked child starts the
// program on the folder under its old name (tests/common/StopAtDiskStep.h).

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

    // Runs the import in a child under the folder's old name, stopped at
    // before each state of its disk steps (zztest::diskStateStops); after each stop that left a
    // super-journal, moves the folder and starts the program there. Every
    // start must find one of the counts a whole step leaves (`whole`: the
    // counts before, after the finished run, and between whole steps).
    // Returns how many moved folders were started.
    int stopAndMove(const std::function<bool(const ImportDriver::Env&)>& import,
                    const std::function<bool(const QString& counts)>& whole)
    {
        zztest::installDiskSteps();
        closeProgram();
        const auto saved = zztest::saveFolder(dd);
        const auto underOldName = [&](long k, std::string* kinds, std::string* roles) {
            EXPECT_TRUE(zztest::restoreFolder(dd, saved));
            EXPECT_TRUE(move.toOldName());
            const auto work = [&] {
                move.useOldName();
                if (!startProgram())
                    return false;
                zztest::stopAtDiskStep(k);
                return import(env());
            };
            if (!kinds)
                return zztest::runInChild(work);
            bool finished = false;
            *kinds = zztest::countDiskSteps(work, &finished, roles);
            return finished ? zztest::ChildEnd::Finished : zztest::ChildEnd::Failed;
        };
        const auto moveAndStart = [&] {
            const QString found = move.startAndBackUp([](zztest::ProgramStartup& p) { return counts(p.con()); });
            KTErr::SetInstance(log.get());
            return found;
        };
        std::string kinds, roles;
        EXPECT_EQ(underOldName(0, &kinds, &roles), zztest::ChildEnd::Finished);
        const QString after = moveAndStart();
        EXPECT_TRUE(whole(after)) << after.toStdString();
        int moved = 0;
        for (const long k : zztest::diskStateStops(kinds, roles)) {
            if (k > long(kinds.size()))
                break;
            SCOPED_TRACE(testing::Message() << "stop before step " << k << " of " << kinds);
            EXPECT_EQ(underOldName(k, nullptr, nullptr), zztest::ChildEnd::Stopped);
            if (!move.superJournalLeft()) {
                EXPECT_TRUE(move.move());
                continue;
            }
            const QString found = moveAndStart();
            EXPECT_TRUE(whole(found)) << found.toStdString();
            ++moved;
            if (HasFailure())
                break;
        }
        EXPECT_TRUE(zztest::restoreFolder(dd, saved));
        return moved;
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
