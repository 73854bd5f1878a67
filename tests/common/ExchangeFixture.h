#pragma once
// A small main database for the exchange reports: seven nutrients (two not
// shown), two food groups, four foods with their diabetes and kidney groups,
// nine diabetes and twelve kidney groups, the meals, an empty w_CalcData and
// the program's own saved queries (w_CalcData_Nutrition, P_Tounyou, P_zinzou,
// P_zinzou_pro) read from the shipped query files.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/TExchangePrint.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zztest {

class ExchangeFixture {
public:
    ExchangeFixture();
    ~ExchangeFixture();

    QString dir() const { return m_dir.path(); }
    QString mainDb() const { return m_dir.filePath(QStringLiteral("Kaltri.mdb")); }
    zz::db::Connection& db() { return *m_db; }

    struct Row {
        QString day;       // KDay
        int meal = 1;      // 1 朝食, 2 昼食, 3 夕食
        int dish = 15;     // RCode; its name is "料理" + code unless given
        QString dishName;
        int food = kRice;
        double grams = 0;
        int dcode = 0;
        int kcode = 21;
        int zsort = 0;
    };
    // A food the master does not hold is written with its number and the
    // code "%05d" of it (999: "00999").
    void add(const Row& r);
    // The ratio page's columns (nullable, as a master may leave them) with
    // values for every food, the energy factors and the three ratio queries.
    void addRatioQueries();

    std::vector<NutritionProperty> properties();
    std::vector<ExchangeGroupHeading> touGroups();
    std::vector<ExchangeGroupHeading> zinGroups();

    // Foods (PecNo): code, name, groups and values per 100 g are in the .cpp.
    static constexpr int kRice = 1;    // 01088 精白米: 表1, kidney 表1, plant
    static constexpr int kSalmon = 2;  // 10134 さけ: 表3, kidney 表4, animal
    static constexpr int kCabbage = 3; // 06061 キャベツ: 表6, kidney 表7, plant
    static constexpr int kSoy = 4;     // 17007 しょうゆ: 調味料, kidney 表12, plant

private:
    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
};

} // namespace zztest
