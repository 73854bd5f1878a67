/*
 * Gives each DocTest a new database in a temporary folder: a script creates the dish-library,
 * food, unit and work tables, two views and three foods, and only then is the environment built on
 * the connection. openShippedCopy instead copies the shipped files into a folder, gives the two
 * work files their plain names, recreates in Kaltri.mdb the links listed in KTTables.mdb's Tables,
 * and opens the program's connection there, returning null when a shipped file is absent or cannot
 * be copied.
 */
#include "DocFixture.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace doctest {

void DocTest::SetUp()
{
    // A folder that could not be made stops SetUp here, leaving con and env null.
    ASSERT_TRUE(dir.isValid());
    con = zz::db::ConnectionFactory::createNew(dir.filePath("Test.mdb"));
    // Ry_LibTree sums per serving: Syoumi × unit weight ÷ Ninzu × value ÷ 100. Two 個 of たまねぎ (200
    // g each) in a dish for 2 gives 200 g and Ene 80. NULLIF turns a zero Ninzu into NULL instead
    // of dividing by zero. Load_Ry_Lib_s gives '' and 0 where the masters lack the food or unit.
    exec(R"SQL(
CREATE TABLE Lib (Code INTEGER PRIMARY KEY, Name TEXT, Mk_Date TEXT, Type INTEGER, Parent INTEGER);
CREATE TABLE Ry_Lib (Code INTEGER PRIMARY KEY, Name TEXT, Ninzu INTEGER, Mk_Date TEXT, Type INTEGER,
                     Parent INTEGER, Rymemo TEXT);
CREATE TABLE Ry_Lib_s (Ry INTEGER, Z_Code TEXT, PecNo INTEGER, sort_no INTEGER, Syoumi REAL, Junbi REAL,
                       Tanni INTEGER);
CREATE TABLE zmst (PecNo INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Ene REAL DEFAULT 0, Pro REAL DEFAULT 0,
                   Lip REAL DEFAULT 0, Ref REAL DEFAULT 0, Wca REAL DEFAULT 0);
CREATE TABLE tan_m (Z_Code TEXT, PecNo INTEGER, tan_cd INTEGER, tan TEXT, jun INTEGER, jyuuryou REAL);
CREATE TABLE w_CalcData (DCode INTEGER, RCode INTEGER, PecNo INTEGER, Syoumi REAL);
CREATE VIEW Ry_LibTree AS
  SELECT r.Code, r.Name, r.Ninzu, r.Mk_Date, r.Type, r.Parent, r.Rymemo,
         SUM(s.Syoumi * t.jyuuryou / NULLIF(r.Ninzu, 0) * z.Ene / 100.0) AS Ene,
         SUM(s.Syoumi * t.jyuuryou / NULLIF(r.Ninzu, 0) * z.Pro / 100.0) AS Pro,
         SUM(s.Syoumi * t.jyuuryou / NULLIF(r.Ninzu, 0) * z.Lip / 100.0) AS Lip
  FROM Ry_Lib r
  LEFT JOIN Ry_Lib_s s ON s.Ry = r.Code
  LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
  LEFT JOIN zmst z ON z.PecNo = s.PecNo
  GROUP BY r.Code;
CREATE VIEW Load_Ry_Lib_s AS
  SELECT s.Ry AS Code, s.Z_Code, s.PecNo, IFNULL(z.Name, '') AS Name, s.Syoumi, s.Junbi, s.Tanni,
         IFNULL(t.tan, '') AS tan, IFNULL(t.jyuuryou, 0) AS Jyuuryou,
         IFNULL(z.Ref, 0) AS Ref, IFNULL(z.Wca, 0) AS Wca
  FROM Ry_Lib_s s
  LEFT JOIN zmst z ON z.PecNo = s.PecNo
  LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
  ORDER BY s.Ry, s.sort_no;
INSERT INTO zmst (PecNo, Code, Name, Ene, Pro, Lip, Ref, Wca) VALUES
  (1, '01083', 'こめ', 350, 6, 1, 0, 0),
  (2, '06153', 'たまねぎ', 40, 1, 0.1, 6, 0),
  (3, '11123', 'ぶた肉', 250, 20, 18, 0, 0);
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES
  ('01083', 1, 1, 'g', 1, 1), ('06153', 2, 1, 'g', 1, 1), ('06153', 2, 3, '個', 3, 200),
  ('11123', 3, 1, 'g', 1, 1);
)SQL");
    // Built last, because it keeps a reference to *con.
    env = std::make_unique<TestEnv>(*con);
}

std::unique_ptr<zz::db::Connection> openShippedCopy(const QTemporaryDir& dir)
{
    using namespace zz::db;
    const QString shipped = zztest::shippedDir();
    const QStringList files{"Kaltri2.mdb", "KTWorks2.mdb", "KTTables.mdb", "KTC.mdb",         "KTR.mdb",
                            "KTK.mdb",     "ZMSTF.mdb",    "KTP.mdb",      "KTIntakeBase.mdb"};
    for (const QString& f : files) {
        // QFile::copy does not overwrite an existing file, so a folder that already holds any of
        // these files also yields null.
        if (!QFileInfo::exists(shipped + "/" + f) || !QFile::copy(shipped + "/" + f, dir.filePath(f)))
            return nullptr;
    }
    QFile::copy(dir.filePath("Kaltri2.mdb"), dir.filePath("Kaltri.mdb"));
    QFile::copy(dir.filePath("KTWorks2.mdb"), dir.filePath("KTWorks.mdb"));
    // Each copy, the two new names included, is made owner-readable and writable so the program
    // can write to it.
    for (const QString& f : files + QStringList{"Kaltri.mdb", "KTWorks.mdb"})
        QFile(dir.filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto cat = ConnectionFactory::openPlain(dir.filePath("KTTables.mdb"), true);
    const RowSet links = cat->query("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid");
    // The catalogue is closed before Kaltri.mdb is opened plainly, and that plain connection
    // closes at the block's end before the program's connection opens the same file.
    cat.reset();
    {
        auto main = ConnectionFactory::openPlain(dir.filePath("Kaltri.mdb"));
        std::vector<LinkInfo> all;
        for (int i = 0; i < links.count(); ++i)
            all.push_back({links.toText(i, "LinkName"), links.toText(i, "DBName"), links.toText(i, "TableName"), true});
        main->createLinks(all);
    }
    return ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
}

} // namespace doctest
