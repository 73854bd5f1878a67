#pragma once
// One crash loop for every write the program must survive a stop in (the
// saves, the exit compaction, the imports): a forked child starts the
// program as it starts (zz::PrepareProgram), does the work and ends with
// _exit before its k-th disk step (StopAtDiskStep.h); then the program is
// started again on what is left and judged.
//
// - The stops: before every state the run passes through that recovery can
//   tell apart (each sync, truncation, deletion and rename of the program,
//   on each kind of file, and the first write after each), the first time
//   it does (diskStateStops); the run that finishes is judged as well.
// - Every run starts from one clean state: the folder as a clean exit left
//   it, clean-exit stamp included. Only the files a run changed are put
//   back, so the child's start checks only those; before the judging start
//   the stamp is put back too, and it checks the files that changed (the
//   others are as the clean exit checked them).
// - The part before the counted one (the start, the edits) is the same in
//   every stopped run: a child does it once and waits; each stop is a fork
//   of it on the folder as it was when it began to wait (WaitingChild).
// - Each stop: the start succeeds without calling a file damaged, and the
//   test's judge names the phase the data is in (old, new, a whole step of
//   an import). The first stop in each phase also writes a backup, which
//   checks every file in full.
// - A test may act around each run (Around): the folder moved between the
//   stop and the judging start, say, and only some stops judged.
// - Work with named steps of its own is stopped before each of them in turn
//   (stopAtEachStep).

#include "ProgramStartup.h"
#include "StopAtDiskStep.h"
#include "StopAtStep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace zztest {

class CrashHarness {
public:
    // The work, in the child on the program it started; arm() where the
    // counted part begins. False when it fails.
    using Work = std::function<bool(ProgramStartup&, const std::function<void()>& arm)>;
    // Names the phase the data of the started program is in; empty when it
    // is in none (the judge has reported why). finished: the run was not stopped.
    using Judge = std::function<QString(ProgramStartup&, bool finished)>;

    // What a test does around each run beyond the harness's own, each part
    // optional: in the parent after the folder is put back (false: the run
    // cannot go on); in the child before the program starts; in the parent
    // between the end of the child and the judging start (false: this run is
    // not judged; finished: it was not stopped).
    // runFolder: where the child finds the folder when it is not where the
    // data folder is (beforeRun moved it), as beforeRun leaves it.
    struct Around {
        std::function<bool()> beforeRun;
        std::function<void()> inChild;
        std::function<bool(bool finished)> beforeJudging;
        QString runFolder;
    };

    struct Result {
        int stops = 0;                  // stopped runs tried
        int judged = 0;                 // of them, judged (Around::beforeJudging leaves some out)
        std::set<std::string> classes;  // the states they were stopped in
        std::set<QString> phases;       // the phases the data was found in
    };

    explicit CrashHarness(const DataDir& dd) : m_dd(dd) {}

    // Ends the program on the folder as it is now cleanly (compaction,
    // stamp) and keeps the folder as the state every run starts from.
    bool takeCleanState()
    {
        {
            ProgramStartup p(m_dd);
            if (!p.ok() || !p.finish())
                return false;
        }
        m_clean = saveFolder(m_dd);
        return m_clean.count(zz::CleanExitStamp::FileName()) == 1;
    }

    // The folder as it is now, whatever a stopped run left in it, as the
    // state every run starts from (for runStart: no clean exit before it).
    void takeState() { m_clean = saveFolder(m_dd); }

    // The folder put back to the clean state.
    bool putBack() const { return restoreFolder(m_dd, m_clean); }

    // The program started on the clean state, looked at.
    QString look(const std::function<QString(ProgramStartup&)>& what)
    {
        EXPECT_TRUE(putBack());
        ProgramStartup p(m_dd);
        EXPECT_TRUE(p.ok()) << m_dd.log().toStdString();
        return p.ok() ? what(p) : QString();
    }

    Result run(const Work& work, const Judge& judge) { return run(work, judge, Around{}); }

    Result run(const Work& work, const Judge& judge, const Around& around)
    {
        Result r;
        installDiskSteps();
        const auto inChild = [&](long k) {
            if (around.inChild)
                around.inChild();
            ProgramStartup p(m_dd);
            return p.ok() && work(p, [k] { stopAtDiskStep(k); });
        };
        const auto prepare = [&] {
            EXPECT_TRUE(putBack());
            const bool ready = !around.beforeRun || around.beforeRun();
            EXPECT_TRUE(ready);
            return ready;
        };
        const auto judged = [&](bool finished) {
            return !around.beforeJudging || around.beforeJudging(finished);
        };
        if (!prepare())
            return r;
        bool finished = false;
        std::string roles;
        const std::string kinds = countDiskSteps([&] { return inChild(0); }, &finished, &roles);
        EXPECT_TRUE(finished) << m_dd.log().toStdString();
        EXPECT_FALSE(kinds.empty());
        EXPECT_TRUE(judged(true));
        judgeStart(judge, true, r);
        // The stopped runs: the program started and the work done up to
        // arm() once, in a child that waits there; each stop is a fork of it
        // on the folder put back as it was then. A run that replaced a file
        // the waiting child holds open ends it, and the next starts anew.
        // The folder is put back where the data folder is, then moved as
        // beforeRun moves it (a move keeps the files).
        const QString folder = around.runFolder.isEmpty() ? m_dd.path() : around.runFolder;
        WaitingChild waiting;
        waiting.arm = [](long k) { stopAtDiskStep(k); };
        std::map<QString, QByteArray> armed; // the folder as the waiting child left it
        bool fresh = false;                  // the folder is so already
        int starts = 0;
        const auto canonical = [](const QString& path) {
            return QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString();
        };
        const auto startWaiting = [&] {
            if (!prepare())
                return false;
            ++starts;
            const bool started = waiting.start([&](const std::function<void()>& arm) {
                if (around.inChild)
                    around.inChild();
                ProgramStartup p(m_dd);
                return p.ok() && work(p, arm);
            });
            EXPECT_TRUE(started) << "the work ended before its counted part: " << int(waiting.end()) << "\n"
                                 << m_dd.log().toStdString();
            if (!started)
                return false;
            armed = saveFolder(folder);
            const std::string at = canonical(folder);
            fresh = true;
            waiting.noteOpenFiles(at, at + ".held"); // else each stop starts anew
            return true;
        };
        const auto ready = [&] {
            if (waiting.waiting() && !fresh) {
                if (waiting.putBackOpenFiles(canonical(m_dd.path())) && restoreFolder(m_dd.path(), armed)
                    && waiting.holds(canonical(m_dd.path()))) {
                    const bool moved = !around.beforeRun || around.beforeRun();
                    EXPECT_TRUE(moved);
                    return moved;
                }
                waiting.stop();
            }
            return waiting.waiting() || startWaiting();
        };
        const std::vector<long> stops = diskStateStops(kinds, roles);
        for (const long k : stops) {
            if (k > long(kinds.size()))
                continue; // the finished run, judged above
            SCOPED_TRACE(testing::Message() << "stop before step " << k << " of " << kinds << " ("
                                            << diskStateClass(kinds, roles, size_t(k)) << ")");
            if (!ready())
                break;
            fresh = false;
            EXPECT_EQ(waiting.run(k), ChildEnd::Stopped);
            r.classes.insert(diskStateClass(kinds, roles, size_t(k)));
            ++r.stops;
            if (judged(false)) {
                judgeStart(judge, false, r);
                ++r.judged;
            }
            if (::testing::Test::HasFailure())
                break;
        }
        waiting.stop();
        EXPECT_TRUE(putBack());
        tell(r.stops, ("stops and the finished run (the work's first part done " + std::to_string(starts)
                       + (starts == 1 ? " time)" : " times)")).c_str());
        return r;
    }

    // The program's start itself as the work: stopped before each state of
    // its disk steps (the settling of what the state left included), then
    // started again and judged.
    Result runStart(const Judge& judge)
    {
        Result r;
        installDiskSteps();
        const auto inChild = [&](long k) {
            stopAtDiskStep(k);
            ProgramStartup p(m_dd);
            return p.ok();
        };
        EXPECT_TRUE(putBack());
        std::string roles;
        const std::string kinds = countDiskSteps([&] { return inChild(0); }, nullptr, &roles);
        EXPECT_FALSE(kinds.empty());
        for (const long k : diskStateStops(kinds, roles)) {
            SCOPED_TRACE(testing::Message() << "stop before step " << k << " of " << kinds << " ("
                                            << diskStateClass(kinds, roles, size_t(k)) << ")");
            EXPECT_TRUE(putBack());
            const bool finished = k > long(kinds.size());
            EXPECT_EQ(runInChild([&] { return inChild(k); }),
                      finished ? ChildEnd::Finished : ChildEnd::Stopped);
            r.classes.insert(diskStateClass(kinds, roles, size_t(k)));
            judgeStart(judge, finished, r);
            ++r.stops;
            if (::testing::Test::HasFailure())
                break;
        }
        EXPECT_TRUE(putBack());
        tell(r.stops, "runs of the start (its end included)");
        return r;
    }

    // A piece of work with steps of its own (a restore's renames, named
    // through the file-fault seam), stopped before the k-th step named
    // `step` for k = 1, 2, … until a run ends without a stop: prepare (in
    // the parent) makes the state each run starts from, work runs in a
    // child, judge looks at what it left. Returns the k of the last run;
    // stops at the first fatal failure or when a run crashes or fails.
    struct NamedStops {
        std::function<bool()> prepare;
        std::function<bool()> work;
        std::function<void(int k, ChildEnd end)> judge;
    };
    static int stopAtEachStep(const char* step, const NamedStops& s, int limit = 100)
    {
        int k = 1;
        for (; k <= limit; ++k) {
            SCOPED_TRACE(testing::Message() << "stop before " << step << " step " << k);
            if (s.prepare && !s.prepare()) {
                ADD_FAILURE() << "the state to stop in could not be made";
                break;
            }
            const ChildEnd end = runStoppedAtStep(k, step, s.work);
            EXPECT_NE(end, ChildEnd::Crashed);
            EXPECT_NE(end, ChildEnd::Failed);
            if (end == ChildEnd::Crashed || end == ChildEnd::Failed)
                break;
            s.judge(k, end);
            if (end == ChildEnd::Finished || ::testing::Test::HasFatalFailure())
                break;
        }
        EXPECT_LE(k, limit) << "the work never finished";
        tell(k, (std::string("runs stopped at each ") + step + " step (the last one finished)").c_str());
        return k;
    }

    // The test's properties: the stops tried, the states and phases reached.
    static void record(const Result& r)
    {
        std::string classes, phases;
        for (const std::string& c : r.classes)
            classes += (classes.empty() ? "" : " ") + c;
        for (const QString& p : r.phases)
            phases += (phases.empty() ? "" : " ") + p.toStdString();
        ::testing::Test::RecordProperty("stops", r.stops);
        ::testing::Test::RecordProperty("judged", r.judged);
        ::testing::Test::RecordProperty("states", int(r.classes.size()));
        ::testing::Test::RecordProperty("state_classes", classes);
        ::testing::Test::RecordProperty("phases", phases);
    }

    // One line per loop in the test's output: how many runs it walked, so a
    // change to the harness can be held to the same stops.
    static void tell(int n, const char* what)
    {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::printf("[harness] %s.%s: %d %s\n", t ? t->test_suite_name() : "?", t ? t->name() : "?", n, what);
        std::fflush(stdout);
    }

private:
    // Starts the program on what a run left (the clean exit's stamp put
    // back: the files the run changed are checked) and judges it.
    void judgeStart(const Judge& judge, bool finished, Result& r)
    {
        // A state taken without a clean exit has no stamp to put back.
        const auto stamp = m_clean.find(zz::CleanExitStamp::FileName());
        if (stamp != m_clean.end()) {
            EXPECT_TRUE(writeFile(m_dd.file(stamp->first), stamp->second));
        }
        ProgramStartup p(m_dd);
        EXPECT_FALSE(p.fault) << p.fault.file.toStdString() << ": " << p.fault.detail.toStdString();
        EXPECT_TRUE(p.ok()) << p.result.failed.toStdString() << "\n" << m_dd.log().toStdString();
        EXPECT_FALSE(m_dd.log().contains("CheckDataFolder")) << m_dd.log().toStdString();
        if (!p.ok())
            return;
        const QString phase = judge(p, finished);
        EXPECT_FALSE(phase.isEmpty());
        if (phase.isEmpty() || r.phases.count(phase))
            return;
        r.phases.insert(phase);
        const zz::BackupResult b = p.backup();
        EXPECT_TRUE(b) << b.reason.toStdString();
    }

    const DataDir& m_dd;
    std::map<QString, QByteArray> m_clean;
};

// The judge of a run that changes rows of tables: "old" while they are the
// rows before it, "new" once they are the rows the finished run left (kept
// in after when it is judged); anything else fails the test.
inline CrashHarness::Judge oldOrNewRows(const QStringList& tables, const QString& before, QString& after)
{
    return [tables, before, &after](ProgramStartup& p, bool finished) {
        const QString rows = p.rowsOfAnyRun(tables);
        if (finished)
            after = rows;
        if (rows == after)
            return QStringLiteral("new");
        if (rows == before)
            return QStringLiteral("old");
        ADD_FAILURE() << rows.toStdString();
        return QString();
    };
}

} // namespace zztest
