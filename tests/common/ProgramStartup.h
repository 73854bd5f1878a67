#pragma once
// The program's own start-up on a data folder, as the main window runs it:
// the central object (which settles an interrupted restore), the folder
// check, the preparation (pristine work copies, links, kept-open files, the
// shared connection), the property tables and the four libraries. Then what a
// crash test asks of the folder: the rows of some tables, and a backup.

#include "core/app/PropertyTables.h"
#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "documents/Libraries.h"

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
        fault = z->CheckDataFolder();
        if (fault)
            return;
        prepared = z->ClearWorks() && z->LinkDummy(false) && z->Linkedchk(false) && z->OpenDummy()
            && z->CreateConnection();
        if (!prepared)
            return;
        zz::LoadPropertyTables(*z->RWCon());
        try {
            zz::Libraries::LoadAll();
            libraries = true;
        } catch (const std::exception&) {
        }
    }
    ~ProgramStartup()
    {
        close();
        KTErr::SetInstance(nullptr);
    }
    ProgramStartup(const ProgramStartup&) = delete;
    ProgramStartup& operator=(const ProgramStartup&) = delete;

    // Started without a fault, prepared and with its libraries.
    bool ok() const { return !fault && prepared && libraries; }
    zz::db::Connection& con() { return *z->RWCon(); }

    // What the main window frees before the exit compaction.
    void closeLibraries()
    {
        zz::Libraries::FreeAll();
        zz::FreePropertyTables();
        if (z) {
            z->CloseDummy();
            z->CloseConnection();
        }
    }
    void close()
    {
        if (!z)
            return;
        closeLibraries();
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
    zz::DataFolderFault fault;
    bool prepared = false;
    bool libraries = false;
};

// The folder's files, to start each stopped run from the same state.
inline std::map<QString, QByteArray> saveFolder(const DataDir& dd)
{
    std::map<QString, QByteArray> m;
    for (const QString& f : QDir(dd.path()).entryList(QDir::Files))
        m[f] = readFile(dd.file(f));
    return m;
}

// Puts the saved files back, and nothing else.
inline bool restoreFolder(const DataDir& dd, const std::map<QString, QByteArray>& saved)
{
    for (const QString& f : QDir(dd.path()).entryList(QDir::Files))
        if (!saved.count(f) && !QFile::remove(dd.file(f)))
            return false;
    for (const auto& [name, bytes] : saved)
        if (!writeFile(dd.file(name), bytes))
            return false;
    return true;
}

} // namespace zztest
