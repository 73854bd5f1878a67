#pragma once
// The program's own start-up on a data folder (zz::PrepareProgram, as the
// main window runs it): the central object (which settles an interrupted
// restore and removes the leftovers), the folder check, the preparation, the
// property tables, the calculation base and the four libraries. Then what a
// crash test asks of the folder: the rows of some tables, and a backup.

#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "documents/ProgramStart.h"

#include "StartupFixture.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace zztest {

struct ProgramStartup {
    explicit ProgramStartup(const DataDir& dd)
        : log(std::make_unique<KTErr>(dd.path()))
    {
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = z.get();
        result = zz::PrepareProgram(*z);
        fault = result.folder;
    }
    ~ProgramStartup()
    {
        close();
        KTErr::SetInstance(nullptr);
    }
    ProgramStartup(const ProgramStartup&) = delete;
    ProgramStartup& operator=(const ProgramStartup&) = delete;

    // Started without a fault, prepared and with its libraries.
    bool ok() const { return result.ok(); }
    zz::db::Connection& con() { return *z->RWCon(); }

    // What the main window frees before the exit compaction.
    void release()
    {
        if (z)
            zz::ReleaseProgram(*z);
    }
    // The clean exit (compaction and stamp); the program is gone after it.
    bool finish()
    {
        const bool done = z && zz::FinishProgram(*z);
        close();
        return done;
    }
    void close()
    {
        if (!z)
            return;
        release();
        Zezozida = nullptr;
        z.reset();
    }

    // Every row of the tables, in rowid order, as text.
    QString rows(const QStringList& tables)
    {
        QString out;
        for (const QString& t : tables) {
            const zz::db::RowSet r = con().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(t));
            out += t + QLatin1Char('\n');
            for (int i = 0; i < r.count(); ++i) {
                for (int c = 0; c < r.columns().size(); ++c)
                    out += r.value(i, c).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // The same with the times a run stamps its rows with (the date and time,
    // today's or yesterday's, alone or run together as in a folder's name)
    // made one: one run's time is another's.
    QString rowsOfAnyRun(const QStringList& tables)
    {
        QString out = rows(tables);
        for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addDays(-1)}) {
            out.replace(QRegularExpression(day.toString(QStringLiteral("yyyy-MM-dd"))
                                           + QStringLiteral(" \\d\\d:\\d\\d:\\d\\d")),
                        QStringLiteral("(time)"));
            out.replace(QRegularExpression(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("\\d{6}")),
                        QStringLiteral("(time)"));
        }
        return out;
    }

    // A backup of the folder (the program's own, which checks each file in full).
    zz::BackupResult backup()
    {
        QTemporaryDir out;
        return z->CreateBackUp(QDir(out.path()).filePath(QStringLiteral("b.KTB")));
    }

    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    zz::StartResult result;
    zz::DataFolderFault fault;
};

// A folder's files, to start each stopped run from the same state.
inline std::map<QString, QByteArray> saveFolder(const QString& folder)
{
    std::map<QString, QByteArray> m;
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        m[f] = readFile(QDir(folder).filePath(f));
    return m;
}
inline std::map<QString, QByteArray> saveFolder(const DataDir& dd)
{
    return saveFolder(dd.path());
}

// Puts the saved files back, and nothing else. A file that holds its saved
// bytes is left alone (its time and inode stay, so a clean-exit stamp among
// the saved files still knows it); one that does not is written over in
// place (the same inode).
inline bool restoreFolder(const QString& folder, const std::map<QString, QByteArray>& saved)
{
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files))
        if (!saved.count(f) && !QFile::remove(dir.filePath(f)))
            return false;
    for (const auto& [name, bytes] : saved) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).size() == bytes.size() && QFileInfo::exists(path) && readFile(path) == bytes)
            continue;
        if (!writeFile(path, bytes))
            return false;
    }
    return true;
}
inline bool restoreFolder(const DataDir& dd, const std::map<QString, QByteArray>& saved)
{
    return restoreFolder(dd.path(), saved);
}

} // namespace zztest
