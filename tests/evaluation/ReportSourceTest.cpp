// The reports read through their report source: on a connection the caller
// holds open they see that connection's uncommitted rows; on the main
// database by path they see what is committed; without a database they log.

#include "CalcFixture.h"

#include "common/LogCapture.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TMeisaiPrint.h"
#include "evaluation/TREiyouPrint.h"
#include "evaluation/TRMeisaiPrint.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using zz::calc::ReportSource;
using zztest::CalcFixture;

namespace {

// Reads a report's rows; the ingredient names it got, or nothing after a failed read.
using Reader = std::function<std::optional<QStringList>(const ReportSource&, std::vector<NutritionProperty>)>;

template <class Report>
std::optional<QStringList> readNames(Report& r)
{
    if (!r.GetData())
        return std::nullopt;
    QStringList names;
    for (const auto& d : r.RecData)
        names << d.Z_Name;
    return names;
}

struct ReportCase {
    const char* name;
    const char* query;
    const char* connectLogLine;
    Reader read;
};

const ReportCase kReports[] = {
    {"menu detail listing", "P_ko_meisai", "TMeisaiPrint.GetData-ADOConnection ERR!",
     [](const ReportSource& s, std::vector<NutritionProperty> p) {
         TMeisaiPrint r(s, std::move(p));
         return readNames(r);
     }},
    {"dish detail listing", "P_ry_meisai", "TRMeisaiPrint.GetData-ADOConnection ERR!",
     [](const ReportSource& s, std::vector<NutritionProperty> p) {
         TRMeisaiPrint r(s, std::move(p));
         return readNames(r);
     }},
    {"dish nutrient list", "P_ry_meisai", "TRMeisaiPrint.GetData-ADOConnection ERR!",
     [](const ReportSource& s, std::vector<NutritionProperty> p) {
         TREiyouPrint r(s, std::move(p));
         return readNames(r);
     }},
};

class ReportSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx.db().executeScript(QStringLiteral(
            "CREATE TABLE Meal (Code INTEGER NOT NULL PRIMARY KEY, Name TEXT NOT NULL, Sort_No INTEGER NOT NULL);"
            "INSERT INTO Meal VALUES (1, '朝食', 1);"));
        const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
        for (const char* q : {"P_ko_meisai", "P_ry_meisai"}) {
            const QString view = zztest::shippedQueryText(QString::fromLatin1(q), cols);
            ASSERT_FALSE(view.isEmpty()) << q;
            fx.db().saveQuery(QString::fromLatin1(q), 2, view);
        }
        fx.db().reapplyLinksAndQueries();
    }
    // One ingredient row as the editors write it into the work table.
    void add(const QString& code, int pecNo, double grams)
    {
        fx.db().execute(QStringLiteral("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName,"
                                       " RSort_no, RCode, RName, Z_Code, PecNo, ZSort_no, Syoumi)"
                                       " VALUES (0, ' ', 0, ' ', '2026-05-01 10:00:00', 1, '朝食', 0, 15,"
                                       " 'ごはん', ?, ?, 0, ?)"),
                        {code, pecNo, grams});
    }

    CalcFixture fx;
};

} // namespace

TEST_F(ReportSourceTest, AReportOnAnOpenConnectionSeesItsUncommittedRows)
{
    for (const ReportCase& k : kReports) {
        zz::db::Transaction tx(fx.db());
        add(QStringLiteral("01088"), CalcFixture::kRice, 150);

        const auto onConnection = k.read(ReportSource(fx.db()), fx.properties());
        ASSERT_TRUE(onConnection.has_value()) << k.name;
        EXPECT_EQ(*onConnection, QStringList{QStringLiteral("01088 精白米")}) << k.name;

        // Its own connection on the file sees only what is committed.
        const auto byPath = k.read(ReportSource(fx.mainDb()), fx.properties());
        ASSERT_TRUE(byPath.has_value()) << k.name;
        EXPECT_TRUE(byPath->isEmpty()) << k.name;
        // The caller's connection is still the caller's: open, in its transaction.
        EXPECT_TRUE(fx.db().inTransaction()) << k.name;
    } // rolled back
}

TEST_F(ReportSourceTest, AReportWithoutADatabaseWritesItsConnectionLogLine)
{
    // No central object in this program: the program's source has no database.
    EXPECT_TRUE(ReportSource::program().databasePath().isEmpty());
    for (const ReportCase& k : kReports) {
        zztest::LogCapture log;
        const auto read = k.read(ReportSource::program(), fx.properties());
        EXPECT_FALSE(read.has_value()) << k.name;
        EXPECT_TRUE(log.has(k.connectLogLine)) << k.name << "\n" << log.lines().toStdString();
    }
}
