/*
 * Builds the exchange-report database in two passes. First a setup connection creates the file
 * without applying links or queries. It runs the program's main DDL and the test tables, then
 * saves four shipped queries rewritten for the seven nutrient columns. Once that connection
 * closes, m_db reopens the file with default options. add appends one w_CalcData row,
 * addRatioQueries widens zmst and saves three more queries, and the group readers return headings
 * in jun order.
 */
#include "ExchangeFixture.h"

#include "CalcFixture.h"

#include <gtest/gtest.h>

using namespace zz::db;

namespace zztest {

namespace {

// The nutrient columns the shipped queries are rewritten for; they match the Col values written to
// NutritionPropertys.
const QStringList kExchangeColumns{"Ene", "Pro", "Kal", "Pho", "ViC", "Fol", "ESa"};

} // namespace

ExchangeFixture::ExchangeFixture()
{
    ConnectionOptions o;
    o.path = mainDb();
    o.create = true;
    o.applyLinksAndQueries = false;
    {
        auto c = ConnectionFactory::open(o);
        c->executeScript(mainDatabaseDdl());
        // Visible is 0 for Pho and Fol, the two nutrients not shown. Syoumi in w_CalcData replaces
        // a NULL with its default 0 on insert.
        c->executeScript(QStringLiteral(
            "CREATE TABLE NutritionPropertys (Jun INTEGER, Col TEXT, Name TEXT, Format TEXT, PName1 TEXT,"
            " PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER);"
            "INSERT INTO NutritionPropertys VALUES"
            " (1, 'Ene', 'ｴﾈﾙｷﾞｰ', '0', 'ｴﾈﾙｷﾞｰ', NULL, NULL, 'kcal', 0, 1),"
            " (2, 'Pro', 'たんぱく質', '0.0', 'たんぱく', '質', NULL, 'g', 1, 1),"
            " (3, 'Kal', 'カリウム', '0', 'ｶﾘｳﾑ', NULL, NULL, 'mg', 0, 1),"
            " (4, 'Pho', 'リン', '0', 'ﾘﾝ', NULL, NULL, 'mg', 0, 0),"
            " (5, 'ViC', 'ビタミンC', '0', 'ﾋﾞﾀﾐﾝC', NULL, NULL, 'mg', 0, 1),"
            " (6, 'Fol', '葉酸', '0', '葉酸', NULL, NULL, 'μg', 0, 0),"
            " (7, 'ESa', '食塩相当量', '0.0', '食塩', '相当量', NULL, 'g', 1, 1);"
            "CREATE TABLE bun_m (jun INTEGER, dai_cd INTEGER, dai_name TEXT, syou_cd INTEGER PRIMARY KEY, syou_name TEXT);"
            "INSERT INTO bun_m VALUES (1, 1, '穀類', 10, '穀類'), (2, 9, 'その他', 99, 'その他の食品');"
            "CREATE TABLE zmst (Code TEXT, PecNo INTEGER PRIMARY KEY, Name TEXT, D_S INTEGER, tou_cd INTEGER,"
            " zin_cd INTEGER, syou_cd INTEGER, Ene REAL NOT NULL DEFAULT 0, Pro REAL NOT NULL DEFAULT 0,"
            " Kal REAL NOT NULL DEFAULT 0, Pho REAL NOT NULL DEFAULT 0, ViC REAL NOT NULL DEFAULT 0,"
            " Fol REAL NOT NULL DEFAULT 0, ESa REAL NOT NULL DEFAULT 0);"
            "INSERT INTO zmst VALUES ('01088', 1, '精白米', 2, 1, 1, 10, 168, 2.5, 29, 34, 0, 3, 0),"
            " ('10134', 2, 'さけ', 1, 3, 4, 99, 133, 22.3, 350, 240, 1, 20, 0.2),"
            " ('06061', 3, 'キャベツ', 2, 6, 7, 99, 23, 1.3, 200, 27, 41, 78, 0),"
            " ('17007', 4, 'しょうゆ', 2, 9, 12, 99, 71, 7.7, 390, 160, 0, 33, 14.5);"
            "CREATE TABLE tounyou_m (jun INTEGER, tou_cd INTEGER PRIMARY KEY, name TEXT, name2 TEXT);"
            "INSERT INTO tounyou_m VALUES (1, 1, '表1', '穀物'), (2, 2, '表2', '果物'), (3, 3, '表3', '魚肉'),"
            " (4, 4, '表4', '牛乳'), (5, 5, '表5', '油脂'), (6, 6, '表6', '野菜'), (7, 7, '付1', '嗜好'),"
            " (8, 8, '付2', '菓子'), (9, 9, '調味料', 'みそ等');"
            "CREATE TABLE zin_m (jun INTEGER, zin_cd INTEGER PRIMARY KEY, name TEXT, name2 TEXT, name3 TEXT);"
            "INSERT INTO zin_m VALUES (1, 1, '表1', 'x', '穀類'), (2, 2, '表2', 'x', '果実'), (3, 3, '表3', 'x', '野菜'),"
            " (4, 4, '表4', 'x', '魚介'), (5, 5, '表5', 'x', '肉'), (6, 6, '表6', 'x', '卵'), (7, 7, '表7', 'x', '葉物'),"
            " (8, 8, '表8', 'x', '乳'), (9, 9, '表9', 'x', '油'), (10, 10, '表10', 'x', '他'),"
            " (11, 11, '表11', 'x', '菓'), (12, 12, '表12', 'x', '調');"
            "CREATE TABLE Meal (Code INTEGER PRIMARY KEY, Name TEXT, Sort_No INTEGER);"
            "INSERT INTO Meal VALUES (1, '朝食', 1), (2, '昼食', 2), (3, '夕食', 3);"
            "CREATE TABLE w_CalcData (DCode INTEGER NOT NULL DEFAULT 0, DName TEXT, KCode INTEGER NOT NULL DEFAULT 0,"
            " KName TEXT, KDay TEXT, Meal INTEGER, MealName TEXT, RSort_no INTEGER NOT NULL DEFAULT 0,"
            " RCode INTEGER NOT NULL DEFAULT 0, RName TEXT, ZSort_no INTEGER NOT NULL DEFAULT 0,"
            " Z_Code TEXT, PecNo INTEGER, Syoumi REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,"
            " Junbi REAL, TanSyoumi REAL, TanJunbi REAL, Tanni INTEGER);"));
        // Gives the four queries orders 1 to 4 in list order; addRatioQueries continues at 10.
        int ord = 1;
        for (const char* q : {"w_CalcData_Nutrition", "P_Tounyou", "P_zinzou", "P_zinzou_pro"}) {
            const QString view = shippedQueryText(QString::fromLatin1(q), kExchangeColumns);
            // An empty query text is reported with its name but still saved.
            EXPECT_FALSE(view.isEmpty()) << q;
            c->saveQuery(QString::fromLatin1(q), ord++, view);
        }
    }
    // The setup connection closed at the block's end, so only this one holds the file.
    m_db = ConnectionFactory::open(mainDb());
}

ExchangeFixture::~ExchangeFixture() = default;

void ExchangeFixture::add(const Row& r)
{
    // Indexed by r.meal, so meal must be 0 to 3; meal 2 writes 昼食.
    static const char* meals[] = {"", "朝食", "昼食", "夕食"};
    // Dish 15 without a name becomes 料理15.
    const QString dishName = r.dishName.isEmpty() ? QStringLiteral("料理%1").arg(r.dish) : r.dishName;
    // A food the master does not hold keeps its number, with a code of its own.
    const QString missingCode = QStringLiteral("%1").arg(r.food, 5, 10, QLatin1Char('0'));
    // COALESCE takes the master's code for the PecNo and falls back to the padded number, so
    // kSalmon writes 10134 and food 999 writes 00999. The dish code fills both RSort_no and RCode.
    // The food number is bound twice, once for the lookup and once as PecNo.
    m_db->execute(QStringLiteral("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no,"
                                 " RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi)"
                                 " VALUES (?, 'ダイアリー', ?, '献立', ?, ?, ?, ?, ?, ?, ?,"
                                 " COALESCE((SELECT Code FROM zmst WHERE PecNo = ?), ?), ?, ?)"),
                  {r.dcode, r.kcode, r.day, r.meal, QString::fromUtf8(meals[r.meal]), r.dish, r.dish, dishName,
                   r.zsort, r.food, missingCode, r.food, r.grams});
}

// zmst gets seven new columns here, so this can run only once per fixture, because SQLite rejects
// an ALTER that adds an existing column.
void ExchangeFixture::addRatioQueries()
{
    Connection& c = *m_db;
    // The new columns have no default, so a food left out of the updates below would read NULL.
    for (const char* col : {"Lip", "Car", "Sat", "Mon", "Pol", "Pn6", "Pn3"})
        c.execute(QStringLiteral("ALTER TABLE zmst ADD COLUMN %1 REAL").arg(QLatin1String(col)));
    // Per food: Lip, Car, Sat, Mon, Pol, Pn6, Pn3.
    c.execute("UPDATE zmst SET Lip = 0.9, Car = 77.6, Sat = 0.29, Mon = 0.21, Pol = 0.31, Pn6 = 0.3, Pn3 = 0.01 WHERE PecNo = 1");
    c.execute("UPDATE zmst SET Lip = 4.1, Car = 0.1, Sat = 0.8, Mon = 1.74, Pol = 1.02, Pn6 = 0.07, Pn3 = 0.92 WHERE PecNo = 2");
    c.execute("UPDATE zmst SET Lip = 0.2, Car = 5.2, Sat = 0.02, Mon = 0.01, Pol = 0.02, Pn6 = 0.01, Pn3 = 0.01 WHERE PecNo = 3");
    c.execute("UPDATE zmst SET Lip = 0, Car = 7.9, Sat = 0, Mon = 0, Pol = 0, Pn6 = 0, Pn3 = 0 WHERE PecNo = 4");
    // Per-gram energy factors keyed by column: ProEne 4, Lip 9, Car 4.
    c.executeScript("CREATE TABLE IBNutritionPropertysBase (Col TEXT, ForEnergy REAL);"
                    "INSERT INTO IBNutritionPropertysBase VALUES ('ProEne', 4), ('Lip', 9), ('Car', 4)");
    // Orders from 10 up keep these after the constructor's four queries.
    int ord = 10;
    for (const char* q : {"EneRate", "W_EasyCalc", "SMPP63"})
        c.saveQuery(QString::fromLatin1(q), ord++, shippedQueryText(QString::fromLatin1(q), kExchangeColumns));
}

std::vector<NutritionProperty> ExchangeFixture::properties()
{
    // Reads the nutrient list written to NutritionPropertys through readProperties.
    return readProperties(*m_db);
}

std::vector<ExchangeGroupHeading> ExchangeFixture::touGroups()
{
    // Nine headings of name and name2 in jun order; the first is 表1 / 穀物.
    std::vector<ExchangeGroupHeading> out;
    const RowSet r = m_db->query(QStringLiteral("SELECT name, name2 FROM tounyou_m ORDER BY jun"));
    for (int i = 0; i < r.count(); ++i)
        out.push_back({r.toText(i, "name"), r.toText(i, "name2")});
    return out;
}

std::vector<ExchangeGroupHeading> ExchangeFixture::zinGroups()
{
    // Twelve headings pairing name with name3, not name2; the first is 表1 / 穀類.
    std::vector<ExchangeGroupHeading> out;
    const RowSet r = m_db->query(QStringLiteral("SELECT name, name3 FROM zin_m ORDER BY jun"));
    for (int i = 0; i < r.count(); ++i)
        out.push_back({r.toText(i, "name"), r.toText(i, "name3")});
    return out;
}

} // namespace zztest
