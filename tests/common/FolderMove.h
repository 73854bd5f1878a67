#pragma once
// A data folder moved between a stopped run and the next start (renamed, or
// copied to another computer, a stick mounted elsewhere): the run works on
// the folder under its old name (a child points the program's settings
// there), the next start on the folder where it is now.

#include "CrashHarness.h"

#include <QDir>

namespace zztest {

class FolderMove {
public:
    // oldPath: the folder's old name (by default a longer one beside it).
    explicit FolderMove(const DataDir& dd, const QString& oldPath = QString())
        : m_dd(dd)
        , m_old(oldPath.isEmpty() ? dd.path() + QStringLiteral("-before-move") : oldPath)
        , m_conf(m_old + QStringLiteral(".ini"))
    {
        m_ok = writeFile(m_conf, "[General]\nDB=" + m_old.toUtf8() + "/\nEXE=/usr/bin/zezozida\n");
    }
    bool ok() const { return m_ok; }

    // The folder goes back to its old name.
    bool toOldName() const
    {
        QDir(m_old).removeRecursively();
        return QDir().rename(m_dd.path(), m_old);
    }
    // In the child: the program finds its data under the old name.
    void useOldName() const { qputenv("ZEZOZIDA_CONF", m_conf.toUtf8()); }
    // A transaction over several files was stopped between its super-journal
    // and its end.
    bool superJournalLeft() const
    {
        return !QDir(m_old).entryList({QStringLiteral("Kaltri.mdb-mj*")}, QDir::Files).isEmpty();
    }
    // The move.
    bool move() const { return QDir().rename(m_old, m_dd.path()); }

    // Each run of a crash harness under the old name, the folder moved before
    // the judging start; judged are the finished run and the stops that left
    // a super-journal (whose journals name it under the old name).
    CrashHarness::Around aroundRuns() const
    {
        CrashHarness::Around a;
        a.beforeRun = [this] { return toOldName(); };
        a.inChild = [this] { useOldName(); };
        a.beforeJudging = [this](bool finished) {
            const bool judged = finished || superJournalLeft();
            EXPECT_TRUE(move());
            return judged;
        };
        a.runFolder = m_old;
        return a;
    }

private:
    const DataDir& m_dd;
    QString m_old, m_conf;
    bool m_ok = false;
};

} // namespace zztest
