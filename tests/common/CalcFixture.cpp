/*
 * Builds a small main database for calculation tests and reads its nutrient definitions back. The
 * constructor runs the main schema script and adds four nutrient columns and a few group, food and
 * calculation-work rows. It also saves a view whose text comes from the shipped query files, with
 * its nutrient template expanded for those four columns. A second connection on the same file then
 * serves addRow, clearRows and properties. readProperties turns the NutritionPropertys rows into
 * NutritionProperty values in Jun order.
 */
#include "CalcFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zz::db;

namespace zztest {

namespace {

// The nutrient columns created in zmst and listed in NutritionPropertys.
const QStringList kColumns{QStringLiteral("Ene"), QStringLiteral("Wat"), QStringLiteral("Pro"), QStringLiteral("Cal")};

} // namespace

// Returns the named query's SQL from the first .sql file, in name order, that yields any text, or
// an empty string if none does.
QString shippedQueryText(const QString& name, const QStringList& columns)
{
    const QDir queries(QStringLiteral(ZZ_TEST_SOURCE_DIR "/../../data/queries"));
    for (const QString& file : queries.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(queries.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        QString sql;
        bool in = false;
        for (const QString& line : lines) {
            // Each marker line ends the section being collected, and the text after its ninth
            // character decides whether the next section is collected.
            if (line.startsWith(QLatin1String("-- query:")) || line.startsWith(QLatin1String("-- trigger:"))) {
                if (in)
                    break;
                in = line.mid(9).trimmed() == name;
                continue;
            }
            // Lines that are comments after trimming are left out of the SQL.
            if (in && !line.trimmed().startsWith(QLatin1String("--")))
                sql += line + QLatin1Char('\n');
        }
        if (sql.isEmpty())
            continue;
        // One template per line; the greedy match ends at the line's last "}}".
        static const QRegularExpression tmpl(QStringLiteral("\\{\\{NUTRIENTS:(.*)\\}\\}"));
        QRegularExpressionMatch m;
        // Each pass replaces the first template. Example: "{{NUTRIENTS:SUM({col}) AS {col}}}" with
        // Ene and Wat becomes "SUM(Ene) AS Ene, SUM(Wat) AS Wat".
        while ((m = tmpl.match(sql)).hasMatch()) {
            QStringList parts;
            for (const QString& c : columns)
                parts << QString(m.captured(1)).replace(QStringLiteral("{col}"), c);
            sql.replace(m.capturedStart(), m.capturedLength(), parts.join(QStringLiteral(", ")));
        }
        sql = sql.trimmed();
        // A trailing semicolon is dropped so the saved text is a bare statement.
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        return sql;
    }
    return {};
}

CalcFixture::CalcFixture()
{
    ConnectionOptions o;
    o.path = mainDb();
    o.create = true;
    o.applyLinksAndQueries = false;
    {
        auto c = ConnectionFactory::open(o);
        c->executeScript(mainDatabaseDdl());
        c->executeScript(QStringLiteral(
            "CREATE TABLE NutritionPropertys (Jun INTEGER, Col TEXT, Name TEXT, Format TEXT, PName1 TEXT,"
            " PName2 TEXT, PName3 TEXT, PTanni TEXT, Digit INTEGER, Visible INTEGER);"
            "INSERT INTO NutritionPropertys VALUES"
            " (1, 'Ene', 'ｴﾈﾙｷﾞｰ', '0', 'ｴﾈﾙｷﾞｰ', NULL, NULL, 'kcal', 0, 1),"
            " (2, 'Wat', '水分', '0.0', '水分', NULL, NULL, 'g', 1, 0),"
            " (3, 'Pro', 'たんぱく質', '0.0', 'たんぱく', '質', NULL, 'g', 1, 1),"
            " (4, 'Cal', 'カルシウム', '0.00', 'ｶﾙｼｳﾑ', NULL, NULL, 'mg', 2, 1);"
            "CREATE TABLE bun_m (jun INTEGER, dai_cd INTEGER, dai_name TEXT, syou_cd INTEGER PRIMARY KEY, syou_name TEXT);"
            "INSERT INTO bun_m VALUES (1, 1, '穀類', 10, '穀類'), (2, 6, '野菜類', 60, '緑黄色野菜'),"
            " (3, 6, '野菜類', 61, 'その他の野菜'), (4, 10, '魚介類', 100, '魚介類'), (5, 11, '肉類', 110, '肉類');"
            "CREATE TABLE zmst (PecNo INTEGER PRIMARY KEY, Name TEXT, syou_cd INTEGER,"
            " Ene REAL NOT NULL DEFAULT 0, Wat REAL NOT NULL DEFAULT 0, Pro REAL NOT NULL DEFAULT 0,"
            " Cal REAL NOT NULL DEFAULT 0);"
            "INSERT INTO zmst VALUES (1, '精白米', 10, 168, 60.0, 2.5, 3.0),"
            " (2, 'にんじん', 60, 39, 89.1, 0.7, 28.0), (3, 'キャベツ', 61, 23, 92.7, 1.3, 43.0),"
            " (4, 'さけ', 100, 133, 72.3, 22.3, 14.0);"
            "CREATE TABLE w_CalcData (DCode INTEGER NOT NULL DEFAULT 0, DName TEXT, KCode INTEGER NOT NULL DEFAULT 0,"
            " KName TEXT, KDay TEXT, Meal INTEGER, MealName TEXT, RSort_no INTEGER NOT NULL DEFAULT 0,"
            " RCode INTEGER NOT NULL DEFAULT 0, RName TEXT, ZSort_no INTEGER NOT NULL DEFAULT 0,"
            " Z_Code TEXT, PecNo INTEGER, Syoumi REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,"
            " Junbi REAL, TanSyoumi REAL, TanJunbi REAL, Tanni INTEGER);"));
        const QString view = shippedQueryText(QStringLiteral("w_CalcData_Nutrition"), kColumns);
        // An empty text fails the test here, but setup still goes on.
        EXPECT_FALSE(view.isEmpty());
        c->saveQuery(QStringLiteral("w_CalcData_Nutrition"), 1, view);
    }
    m_db = ConnectionFactory::open(mainDb());
}

CalcFixture::~CalcFixture() = default;

void CalcFixture::addRow(const QString& day, int meal, int dish, int pecNo, double grams)
{
    // The values bind to the five positional marks in order; unlisted columns take their defaults,
    // such as RSort_no 0.
    m_db->execute(QStringLiteral("INSERT INTO w_CalcData (KDay, Meal, RCode, PecNo, Syoumi) VALUES (?, ?, ?, ?, ?)"),
                  {day, meal, dish, pecNo, grams});
}

void CalcFixture::clearRows()
{
    m_db->execute(QStringLiteral("DELETE FROM w_CalcData"));
}

std::vector<NutritionProperty> CalcFixture::properties()
{
    return readProperties(*m_db);
}

std::vector<NutritionProperty> readProperties(zz::db::Connection& db)
{
    std::vector<NutritionProperty> out;
    const RowSet r = db.query(QStringLiteral("SELECT * FROM NutritionPropertys ORDER BY Jun"));
    for (int i = 0; i < r.count(); ++i) {
        NutritionProperty p;
        p.FieldName = r.toText(i, QStringLiteral("Col"));
        p.Name = r.toText(i, QStringLiteral("Name"));
        p.Format = r.toText(i, QStringLiteral("Format"));
        p.PName1 = r.toText(i, QStringLiteral("PName1"));
        p.PName2 = r.toText(i, QStringLiteral("PName2"));
        p.PName3 = r.toText(i, QStringLiteral("PName3"));
        p.PTanni = r.toText(i, QStringLiteral("PTanni"));
        p.Digit = qint32(r.toInt(i, QStringLiteral("Digit")));
        p.Visible = r.toBool(i, QStringLiteral("Visible"));
        // Index is the position in Jun order; with the fixture's rows, Ene is 0 and Cal is 3.
        p.Index = i;
        out.push_back(p);
    }
    return out;
}

} // namespace zztest
