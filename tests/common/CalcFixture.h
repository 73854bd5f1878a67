#pragma once
// A small main database for the calculation tests: four nutrients (one not
// shown), five minor food groups under four major groups (one never used),
// a few foods and an empty w_CalcData, with the program's own saved query
// w_CalcData_Nutrition read from the shipped query file.

#include "core/nutrients/NutritionProperty.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zztest {

// Property indexes of the fixture: Ene "0", Wat "0.0" (not shown), Pro "0.0",
// Cal "0.00"; Weight for the printers that add the weight column.
namespace fixprop {
enum { Ene, Wat, Pro, Cal, Weight };
}

class CalcFixture {
public:
    CalcFixture();
    ~CalcFixture();

    QString dir() const { return m_dir.path(); }
    QString mainDb() const { return m_dir.filePath(QStringLiteral("Kaltri.mdb")); }
    zz::db::Connection& db() { return *m_db; }

    // One w_CalcData row.
    void addRow(const QString& day, int meal, int dish, int pecNo, double grams);
    void clearRows();

    std::vector<NutritionProperty> properties();

    // Foods: PecNo -> group, per 100 g Ene, Wat, Pro, Cal.
    static constexpr int kRice = 1;     // group 10 穀類
    static constexpr int kCarrot = 2;   // group 60 緑黄色野菜
    static constexpr int kCabbage = 3;  // group 61 その他の野菜
    static constexpr int kSalmon = 4;   // group 100 魚介類
    // Group 110 肉類 has no food in any test.

private:
    QTemporaryDir m_dir;
    std::unique_ptr<zz::db::Connection> m_db;
};

// The SELECT text of a saved query in data/queries, its nutrient template
// expanded for the given columns.
QString shippedQueryText(const QString& name, const QStringList& columns);

// The nutrient properties of a data folder's main database, in their order.
std::vector<NutritionProperty> readProperties(zz::db::Connection& db);

} // namespace zztest
