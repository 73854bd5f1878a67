// The ingredient rows of the dish prints keep an ingredient whose food is gone
// from the master (weight counted, nutrients 0) and name it in the log.

#include "CalcFixture.h"
#include "LogCapture.h"

#include "evaluation/RyMeisaiRows.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using zztest::CalcFixture;

TEST(RyMeisaiRows, AnIngredientWhoseFoodIsGoneIsCountedAndLogged)
{
    zztest::LogCapture log;
    CalcFixture fx;
    const QStringList cols{"Ene", "Wat", "Pro", "Cal"};
    fx.db().saveQuery(QStringLiteral("P_ry_meisai"), 2, zztest::shippedQueryText(QStringLiteral("P_ry_meisai"), cols));
    const QString insert = QStringLiteral("INSERT INTO w_CalcData (KDay, RCode, ZSort_no, Z_Code, PecNo, Syoumi)"
                                          " VALUES ('2026-12-14 10:00:00', 7, ?, ?, ?, ?)");
    fx.db().execute(insert, {1, QStringLiteral("01088"), CalcFixture::kRice, 100.0});
    fx.db().execute(insert, {2, QStringLiteral("99999"), 999, 25.5});

    // The saved query exists on connections opened after it was stored.
    auto c = zz::db::ConnectionFactory::open(fx.mainDb());
    std::vector<zz::calc::DataRec> rows;
    zz::calc::readRyMeisai(*c, cols, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Z_Name, QStringLiteral("01088 精白米"));
    EXPECT_DOUBLE_EQ(rows[0].Nutrition[0], 168.0);
    EXPECT_EQ(rows[1].Z_Name, QStringLiteral("99999 "));
    EXPECT_DOUBLE_EQ(rows[1].syoumi, 25.5);
    EXPECT_EQ(rows[1].Nutrition, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    EXPECT_TRUE(log.has("TRMeisaiPrint.GetData-zmst[99999]NotFound!! PecNo 999: 1 rows, 25.50 g counted with nutrients 0"))
        << log.lines().toStdString();

    // All foods known: no line.
    zztest::LogCapture quiet;
    fx.db().execute(QStringLiteral("DELETE FROM w_CalcData WHERE PecNo = 999"));
    rows.clear();
    zz::calc::readRyMeisai(*c, cols, rows);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(quiet.lines().isEmpty()) << quiet.lines().toStdString();
}
