#pragma once
// The running program's central object on a copy of the shipped databases,
// for the import steps and drivers: the libraries emptied so that the codes
// are known, foods of the master to refer to, the progress recorded.

#include "core/app/TZezozida.h"
#include "core/messages/KTErr.h"
#include "exchange/ImportDriver.h"
#include "exchange/ImportStaging.h"
#include "exchange/Materialiser.h"
#include "platform/db/Database.h"

#include "core/database/GrossWeightRecalc.h"

#include "CrashHarness.h"
#include "ForeignFixtures.h"
#include "ProgramStartup.h"
#include "StartupFixture.h"
#include "StopAtStep.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace zztest {

// Progress calls as one text per call.
struct ProgressLog : zz::ImportProgress {
    QStringList calls;
    void Show() override { calls << QStringLiteral("show"); }
    void SetProgress(const QString& label, int maximum) override
    {
        calls << QStringLiteral("%1/%2").arg(label).arg(maximum);
    }
    void StepProgress() override { calls << QStringLiteral("+"); }
    void Close() override { calls << QStringLiteral("close"); }
    // Steps after the label's call.
    int stepsAfter(const QString& label) const
    {
        int i = 0;
        while (i < calls.size() && !calls[i].startsWith(label + QLatin1Char('/')))
            ++i;
        int n = 0;
        for (++i; i < calls.size() && calls[i] == QLatin1String("+"); ++i)
            ++n;
        return n;
    }
};

struct ImportFixture : ::testing::Test {
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        log = std::make_unique<KTErr>(dd.path());
        KTErr::SetInstance(log.get());
        ASSERT_TRUE(startProgram()) << dd.log().toStdString();
        for (const char* t : {"Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s", "Parson", "ParsonalData",
                              "w_chg_zai"})
            con().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // Two foods of the master to refer to: one with refuse and weight
        // change, one that is all refuse.
        const zz::db::RowSet foods =
            con().query(QStringLiteral("SELECT Code, PecNo FROM Zmst WHERE Name <> '' ORDER BY PecNo LIMIT 2"));
        ASSERT_EQ(foods.count(), 2);
        food1 = foods.value(0, 0).toString();
        pec1 = foods.value(0, 1).toLongLong();
        food2 = foods.value(1, 0).toString();
        pec2 = foods.value(1, 1).toLongLong();
        con().execute(QStringLiteral("UPDATE Zmst SET Ref = 20, Wca = 80 WHERE PecNo = ?1"), {pec1});
        con().execute(QStringLiteral("UPDATE Zmst SET Ref = 100, Wca = 0 WHERE PecNo = ?1"), {pec2});
    }
    void TearDown() override
    {
        if (!dd.ok())
            return;
        closeProgram();
        KTErr::SetInstance(nullptr);
    }

    zz::db::Connection& con() { return *z->RWCon(); }
    zz::ImportDriver::Env env() { return envOf(*z); }
    zz::ImportDriver::Env envOf(TZezozida& program)
    {
        zz::ImportDriver::Env e;
        e.con = program.RWCon();
        e.progress = &progress;
        e.newPecNo = [&program] { return program.NewPecNo(); };
        return e;
    }
    // Runs steps as the driver does, inside one transaction that commits.
    bool runSteps(bool materialised, const std::function<bool(zz::ImportContext&)>& steps)
    {
        if (!materialised) {
            ADD_FAILURE() << "materialising: " << mat.lastError().toStdString();
            return false;
        }
        zz::ImportStaging::DeleteWorks(z->RWCon());
        if (!mat.Attach(con()) || !zz::OldDataImport::CreateViews(con()))
            return false;
        zz::ImportContext ctx(con(), &progress, [this] { return z->NewPecNo(); });
        con().begin();
        const bool ok = steps(ctx);
        ok ? con().commit() : con().rollback();
        zz::OldDataImport::DropViews(con());
        mat.Detach(con());
        if (!ok)
            ADD_FAILURE() << "log: " << dd.log().toStdString();
        return ok;
    }
    // Rows of a query as one text per row, values joined by '|'.
    QStringList rows(const QString& sql, const zz::db::Params& params = {})
    {
        QStringList out;
        const zz::db::RowSet r = con().query(sql, params);
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (int k = 0; k < r.columns().size(); ++k) {
                const QVariant v = r.value(i, k);
                cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    qint64 count(const char* table)
    {
        return con().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    }
    // Inserts a food of the master under a code and name; returns its PecNo.
    qint64 addFood(const QString& code, const QString& name)
    {
        const qint32 pec = *z->NewPecNo();
        con().execute(QStringLiteral("INSERT INTO Zmst (Code, PecNo, Name) VALUES (?1, ?2, ?3)"), {code, pec, name});
        return pec;
    }
    // Makes every insert into a library table fail (a step failing midway).
    void breakTable(const char* table)
    {
        con().execute(QStringLiteral("CREATE TEMP TRIGGER break_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'broken'); END")
                          .arg(QString::fromLatin1(table)));
    }

    // ---- stopping an import as a kill would ----

    // The data folder's files, to start each stopped run from the same state.
    std::map<QString, QByteArray> saveFolder() const { return zztest::saveFolder(dd); }
    // Puts the saved files back (the program closed) and starts again.
    void restoreFolder(const std::map<QString, QByteArray>& saved)
    {
        closeProgram();
        ASSERT_TRUE(zztest::restoreFolder(dd, saved));
        ASSERT_TRUE(startProgram()) << dd.log().toStdString();
    }
    void closeProgram()
    {
        if (z)
            zz::ReleaseProgram(*z);
        Zezozida = nullptr;
        z.reset();
    }
    // The program's start-up on the folder as it is.
    bool startProgram()
    {
        KTErr::SetInstance(log.get());
        z = std::make_unique<TZezozida>(QStringLiteral("/usr/bin/zezozida"));
        Zezozida = z.get();
        return zz::PrepareProgram(*z).ok();
    }
    // Imported rows of food1 whose gross weight is not the one rule's.
    qint64 wrongGrossWeights() { return wrongGrossWeights(con()); }
    qint64 wrongGrossWeights(zz::db::Connection& c)
    {
        qint64 n = 0;
        for (const char* t : {"Ry_Lib_s", "Ko_Lib_Ry_s"})
            n += c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE PecNo = ?1 AND Syoumi IS NOT NULL "
                                             "AND abs(IFNULL(Junbi, -1) - %2) > 0.005")
                                  .arg(QString::fromLatin1(t),
                                       zz::GrossWeightRecalc::netToGrossSql(QStringLiteral("Syoumi"),
                                                                            QStringLiteral("20.0"),
                                                                            QStringLiteral("80.0"))),
                              {pec1})
                     .toLongLong();
        return n;
    }
    qint64 rowsOfFood1() { return rowsOfFood1(con()); }
    qint64 rowsOfFood1(zz::db::Connection& c)
    {
        return c.scalar(QStringLiteral("SELECT (SELECT count(*) FROM Ry_Lib_s WHERE PecNo = ?1) + "
                                       "(SELECT count(*) FROM Ko_Lib_Ry_s WHERE PecNo = ?1)"),
                        {pec1})
            .toLongLong();
    }

    // Runs the import in a child stopped in each state of its disk steps
    // (CrashHarness.h), from the folder as a clean exit leaves it; judge
    // names the phase the started program's data is in; around: what the
    // test does around each run. The fixture's program is started again
    // afterwards.
    CrashHarness::Result stopAtDiskSteps(const std::function<bool(const zz::ImportDriver::Env&)>& import,
                                         const CrashHarness::Judge& judge,
                                         const CrashHarness::Around& around = {});

    DataDir dd;
    QTemporaryDir foreign;
    std::unique_ptr<KTErr> log;
    std::unique_ptr<TZezozida> z;
    zz::Materialiser mat{foreign.path()};
    ProgressLog progress;
    QString food1, food2;
    qint64 pec1 = 0, pec2 = 0;
};

inline CrashHarness::Result ImportFixture::stopAtDiskSteps(
    const std::function<bool(const zz::ImportDriver::Env&)>& import, const CrashHarness::Judge& judge,
    const CrashHarness::Around& around)
{
    closeProgram();
    CrashHarness harness(dd);
    CrashHarness::Result r;
    if (harness.takeCleanState())
        r = harness.run(
            [&](ProgramStartup& p, const std::function<void()>& arm) {
                arm();
                return import(envOf(*p.z));
            },
            judge, around);
    else
        ADD_FAILURE() << "no clean state: " << dd.log().toStdString();
    KTErr::SetInstance(log.get());
    EXPECT_TRUE(startProgram()) << dd.log().toStdString();
    return r;
}

} // namespace zztest
