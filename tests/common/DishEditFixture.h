/*
 * Two setups for the dish editor tests. makeDishDb builds a fresh database from a script.
 * ShippedDb copies the shipped databases into its own temporary folder and reads their nutrient
 * properties. properties() dereferences props, so it needs open() to have set props first.
 */
#pragma once
// A small database with the food view, portion units and the calculation
// work table the dish editor reads and writes.
#include "platform/db/Database.h"
#include "common/ShippedCopy.h"

#include <QTemporaryDir>
#include <memory>

namespace dishtest {

inline std::unique_ptr<zz::db::Connection> makeDishDb(const QTemporaryDir& dir)
{
    auto c = zz::db::ConnectionFactory::createNew(dir.filePath("Dish.mdb"));
    // Two zmst rows share code '06001' (PecNo 3 and 6), and one name holds a quote, a percent sign
    // and an underscore. tan_m gives PecNo 3 two units: '個' weighing 150 and 'g' weighing 1.
    c->executeScript(QStringLiteral(
        "CREATE TABLE zmst (PecNo INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Ref REAL, Wca REAL);"
        "CREATE VIEW ComboZmst AS SELECT Code, PecNo, Name AS name, Code || ' ' || Name AS ComboTxt, "
        "  Ref AS ref, Wca FROM zmst;"
        "CREATE TABLE tan_m (Z_Code TEXT, PecNo INTEGER NOT NULL, tan_cd INTEGER NOT NULL, tan TEXT, "
        "  jun INTEGER NOT NULL DEFAULT 0, jyuuryou REAL NOT NULL DEFAULT 0);"
        "CREATE TABLE w_CalcData (DCode INTEGER NOT NULL DEFAULT 0, DName TEXT, KCode INTEGER NOT NULL DEFAULT 0,"
        "  KName TEXT, KDay TEXT, Meal INTEGER, MealName TEXT, RSort_no INTEGER NOT NULL DEFAULT 0,"
        "  RCode INTEGER NOT NULL DEFAULT 0, RName TEXT, ZSort_no INTEGER NOT NULL DEFAULT 0, Z_Code TEXT,"
        "  PecNo INTEGER, Syoumi REAL NOT NULL DEFAULT 0, Junbi REAL, TanSyoumi REAL, TanJunbi REAL, Tanni INTEGER);"
        "INSERT INTO zmst VALUES (1, '01001', 'アマランサス', 0, 0);"
        "INSERT INTO zmst VALUES (2, '01002', 'あわ', 10, 0);"
        "INSERT INTO zmst VALUES (3, '06001', 'じゃがいも', 10, 50);"
        "INSERT INTO zmst VALUES (4, '06010', 'O''Brien''s 100% ポテト', 0, 0);"
        "INSERT INTO zmst VALUES (5, '06011', 'ポテト_チップス', 0, 0);"
        "INSERT INTO zmst VALUES (6, '06001', 'じゃがいも（別表示）', 0, 0);"
        "INSERT INTO tan_m VALUES ('06001', 3, 2, '個', 2, 150);"
        "INSERT INTO tan_m VALUES ('06001', 3, 1, 'g', 1, 1);"
        "INSERT INTO tan_m VALUES ('01002', 2, 1, 'g', 1, 1);"));
    return c;
}

} // namespace dishtest

#include "core/nutrients/TNutritionPropertys.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace dishtest {

// The shipped databases copied and linked the way the program links them at
// start; empty (skip) when they were not generated.
struct ShippedDb {
    // dir is declared before con, so con is destroyed before the temporary folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<TNutritionPropertys> props;

    bool open()
    {
        con = zztest::openShippedCopy(dir.path());
        if (!con)
            return false;
        props = std::make_unique<TNutritionPropertys>(*con);
        // False both when the copy could not be opened and when no nutrient property was read.
        return props->Count() > 0;
    }
    QString path(const QString& f) const { return dir.filePath(f); }
    std::vector<NutritionProperty> properties() const
    {
        std::vector<NutritionProperty> out;
        // An index whose Get returns null is skipped, so the result can be shorter than Count().
        for (int i = 0; i < props->Count(); ++i)
            if (const NutritionProperty* p = props->Get(i))
                out.push_back(*p);
        return out;
    }
};

} // namespace dishtest
