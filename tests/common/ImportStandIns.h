/*
 * Writes SQLite files laid out as the two foreign programs' databases, for the import tests to
 * read. writeStandIn recreates a file from a script. The older version gets a food master and a
 * data file whose dish and menu rows use the caller's food codes. The catering source gets its FMT
 * catalogue and data file. writeVolumes cuts two databases into numbered volume files with
 * headers, and writeOldVersionVolumes chains this to the older version's files.
 */
#pragma once
// Stand-ins of the two foreign sources the imports read, written as SQLite
// files with the foreign layout (the older version's half-width names, メモ
// and 料理№; the catering catalogue FMT naming its data file in another letter
// case). No real file of either program is available, so these are what the
// import tests and the benchmark read through the SQLite backend.

#include "common/TestSupport.h"
#include "exchange/SplitBackupJoiner.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace zztest {

inline void writeStandIn(const QString& path, const QString& script)
{
    // Removing the file first makes createNew start empty, so the script's CREATE TABLE statements
    // never meet tables left by an earlier run.
    QFile::remove(path);
    auto con = zz::db::ConnectionFactory::createNew(path);
    con->executeScript(script);
}

// The older food master: codes as text, a NULL nutrient, the placeholder row.
inline const char* const kOldFoodScript = R"(
CREATE TABLE "材料ﾏｽﾀ" ("食品番号" TEXT, "材料名称" TEXT, "ｴﾈﾙｷﾞｰ" DOUBLE, "水分" DOUBLE, "ﾀﾝﾊﾟｸ質" DOUBLE,
  "脂質" DOUBLE, "糖質" DOUBLE, "灰分" DOUBLE, "ﾅﾄﾘｳﾑ" DOUBLE, "ｶﾘｳﾑ" DOUBLE, "ｶﾙｼｳﾑ" DOUBLE, "ﾏｸﾞﾈｼｳﾑ" DOUBLE,
  "ﾘﾝ" DOUBLE, "鉄" DOUBLE, "亜鉛" DOUBLE, "銅" DOUBLE, "ﾏﾝｶﾞﾝ" DOUBLE, "ﾚﾁﾉｰﾙ" DOUBLE, "ｶﾛﾁﾝ" DOUBLE,
  "ｶﾛﾃﾝB" DOUBLE, "ｸﾘ" DOUBLE, "Bｶﾛﾃﾝ" DOUBLE, "ﾋﾞﾀﾐﾝA" DOUBLE, "ﾋﾞﾀﾐﾝD" DOUBLE, "ﾋﾞﾀﾐﾝE" DOUBLE, "EB" DOUBLE,
  "ER" DOUBLE, "EO" DOUBLE, "ﾋﾞﾀﾐﾝK" DOUBLE, "ﾋﾞﾀﾐﾝB1" DOUBLE, "ﾋﾞﾀﾐﾝB2" DOUBLE, "ﾅｲｱｼﾝ" DOUBLE,
  "ﾋﾞﾀﾐﾝB6" DOUBLE, "ﾋﾞﾀﾐﾝB12" DOUBLE, "葉酸" DOUBLE, "ﾊﾟﾝﾄﾃﾝ酸" DOUBLE, "ﾋﾞﾀﾐﾝC" DOUBLE, "飽和" DOUBLE,
  "一価不飽和" DOUBLE, "多価不飽和" DOUBLE, "n3" DOUBLE, "n6" DOUBLE, "ｺﾚｽﾃﾛｰﾙ" DOUBLE, "水溶性" DOUBLE,
  "不溶性" DOUBLE, "食物繊維DF" DOUBLE, "塩分相当" DOUBLE, "廃棄率" DOUBLE);
INSERT INTO "材料ﾏｽﾀ" ("食品番号", "材料名称", "ｴﾈﾙｷﾞｰ", "ﾋﾞﾀﾐﾝB1", "n3", "食物繊維DF", "廃棄率") VALUES
  ('30000', '標準', 1, 1, 1, 1, 0),
  ('50000', '旧X', 120, 0.25, 0.5, 2.5, 10),
  ('50001', '旧Y', NULL, NULL, NULL, NULL, NULL),
  ('50002', '旧Z', 3, 0, 0, 0, 0),
  ('50003', '既存B', 4, 0, 0, 0, 0),
  ('50006', '既存C', 5, 0, 0, 0, 0),
  ('50010', '追加材料', 6, 0, 0, 0, 0);
)";

// %1 fills dish 1's second ingredient and the first menu detail, and %2 fills another menu detail.
// The rows also include dish 1 with a long name and record numbers 9 before 5, and class '2' with
// a NULL name. Dish 3 sits under class '9', which has no class row. There are unknown codes 99999
// and 99998 and a NULL code, food 50001 with all nutrients NULL, and a menu group with an empty
// key. Dish numbers 0 and 15 appear, and persons have NULL measures and varied 妊娠 values.
inline QString oldDataScript(const QString& food1, const QString& food2)
{
    return QStringLiteral(R"(
CREATE TABLE "料理区分ﾏｽﾀ" ("料理区分" TEXT, "料理区分名" TEXT);
INSERT INTO "料理区分ﾏｽﾀ" VALUES ('1', '主食'), ('2', NULL);
CREATE TABLE "料理ﾃﾞｰﾀ" ("料理ｺｰﾄﾞ" LONG, "料理名称" TEXT, "人数" INTEGER, "料理区分" TEXT, "メモ" MEMO);
INSERT INTO "料理ﾃﾞｰﾀ" VALUES (1, 'ご飯と名前がとても長い料理の名前です二十一', 1, '1', 'ﾒﾓ'),
  (2, '焼魚', 2, '2', NULL), (3, '孤児', 1, '9', NULL);
CREATE TABLE "料理材料ﾃﾞｰﾀ" ("料理ｺｰﾄﾞ" LONG, "ﾚｺｰﾄﾞ番号" LONG, "栄大ｺｰﾄﾞ" TEXT, "正味量" DOUBLE);
INSERT INTO "料理材料ﾃﾞｰﾀ" VALUES (1, 9, '50001', 10), (1, 5, '%1', 150), (2, 1, '50006', 80),
  (2, 2, '99999', 5), (2, 3, NULL, 1), (3, 1, '50000', 7);
CREATE TABLE "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ" ("献立ｷｰ" TEXT, "献立登録先名" TEXT);
INSERT INTO "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ" VALUES ('A', '春'), ('', 'キーなし');
CREATE TABLE "献立食事ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "人数" LONG);
INSERT INTO "献立食事ﾃﾞｰﾀ" VALUES ('A', 1, 1, 2), ('A', 1, 2, 4), ('A', 2, 1, 3), ('A', 2, 2, 1);
CREATE TABLE "献立料理ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "料理№" LONG, "料理名" TEXT, "メモ" MEMO);
INSERT INTO "献立料理ﾃﾞｰﾀ" VALUES ('A', 1, 1, 1, 'ご飯', 'm'), ('A', 1, 1, 15, '汁', NULL),
  ('A', 1, 2, 0, '煮物', NULL), ('A', 2, 1, 1, 'パン', NULL), ('A', 2, 2, 1, '麺', NULL);
CREATE TABLE "献立明細ﾃﾞｰﾀ" ("献立ｷｰ" TEXT, "献立日付" LONG, "食事区分" LONG, "料理№" LONG, "ﾚｺｰﾄﾞ番号" LONG,
  "栄大ｺｰﾄﾞ" TEXT, "正味量" DOUBLE);
INSERT INTO "献立明細ﾃﾞｰﾀ" VALUES ('A', 1, 1, 1, 1, '%1', 50), ('A', 1, 1, 1, 2, '99998', 10),
  ('A', 1, 1, 15, 1, '50001', 10), ('A', 1, 2, 0, 1, '%2', 10);
CREATE TABLE "個人ﾃﾞｰﾀﾌｧｲﾙ" ("個人ｷｰ" TEXT, "個人名称" TEXT, "年齢" TEXT, "性別" TEXT, "労作強度" TEXT,
  "身長" DOUBLE, "体重" DOUBLE, "妊娠" TEXT, "閉経" TEXT, "備考" MEMO);
INSERT INTO "個人ﾃﾞｰﾀﾌｧｲﾙ" VALUES ('P1', '山田', '30', '2', '3', 160.5, 50, '3', '1', 'ﾒﾓ'),
  ('P2', '佐藤', '40', '1', '1', NULL, NULL, NULL, NULL, NULL),
  ('P3', 'p1', '1', '1', '1', 1, 1, '1', '2', NULL), ('P4', 'p2', '1', '1', '1', 1, 1, '2', '2', NULL),
  ('P5', 'p4', '1', '1', '1', 1, 1, '4', '2', NULL), ('P6', 'p5', '1', '1', '1', 1, 1, '5', '2', NULL),
  ('P7', 'p6', '1', '1', '1', 1, 1, '6', '2', NULL);
)")
        .arg(food1, food2);
}

// The older version's two databases in dir; food1 and food2 are codes of
// the food master (food2 all refuse).
inline void writeOldVersion(const QString& dir, const QString& food1, const QString& food2)
{
    // Creates the folder and any missing parents first.
    QDir().mkpath(dir);
    // Named by SplitBackupJoiner's kFoodFile and kDataFile constants.
    writeStandIn(QDir(dir).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kFoodFile)), QString::fromUtf8(kOldFoodScript));
    writeStandIn(QDir(dir).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kDataFile)), oldDataScript(food1, food2));
}

// Forty value columns; cateringDataScript splits this on ", ", so the separator must stay exactly
// that.
inline const char* const kCateringValues = "ene, wa, pro, ap, lip, car, fib, ash, na, k, ca, mg, p, fe, zn, cu, mn, ret, caro, va, vd, "
                            "ve, vk, vb1, vb2, nai, vb6, vb12, ya, pan, vc, sfat, ufat, pfat, col, sdf, idf, tdf, nacl, haiki";

inline QString cateringDataScript(const QString& food1, const QString& name1, const QString& food2, const QString& name2)
{
    // Each name becomes ", name DOUBLE", so cols starts with a comma and follows tori_cd TEXT
    // directly in zai_m's definition.
    QString cols;
    for (const QString& v : QString::fromLatin1(kCateringValues).split(QStringLiteral(", ")))
        cols += QStringLiteral(", %1 DOUBLE").arg(v);
    // The catering codes are built from the master's codes: '9'+food1 carries name1, '8'+food2
    // carries food2 in NewZaiCode with name2, and '7'+food1 carries food1 in NewZaiCode under
    // another name. NOPE0 appears in ry_s and ko_ryouri_s but not in zai_m. Dish 3 and menu 5 have
    // no cabinet, and ko_ryouri repeats one row three times.
    return QStringLiteral(R"(
CREATE TABLE zai_m (syoku_cd TEXT, ManCode DOUBLE, NewZaiCode TEXT, name TEXT, bun_cd LONG, gun_cd4 LONG,
  gun_cd6 LONG, tou_cd LONG, zin_cd LONG, tori_cd TEXT %5);
INSERT INTO zai_m (syoku_cd, ManCode, NewZaiCode, name, bun_cd, tou_cd, zin_cd, ap, ene, haiki) VALUES
  ('C0001', 3, NULL, '給食A', 12, 2, 3, 1, 100, 10.5),
  ('C0002', 4, NULL, '給食B', 13, 4, 5, 0, 200, 0),
  ('9%1', 0, NULL, '%2', 1, 1, 1, 0, 1, 0),
  ('Z99997', 0, NULL, '既存D', 1, 1, 1, 0, 1, 0),
  ('8%3', 0, '%3', '%4', 1, 1, 1, 0, 1, 0),
  ('7%1', 0, '%1', '別名の食品', 1, 1, 1, 0, 1, 0);
CREATE TABLE ry_cab (code LONG, cab_name TEXT);
INSERT INTO ry_cab VALUES (1, '和食のキャビネットの名前が二十文字を超えて長い'), (2, '洋食');
CREATE TABLE ry (code LONG, ry_no LONG, ry_link_cd LONG, name TEXT, ninzu LONG, com MEMO);
INSERT INTO ry VALUES (1, 1, 100, 'ご飯', 1, NULL), (1, 2, 101, '汁', 2, 'コメント'), (2, 1, 102, 'パン', 1, NULL),
  (3, 1, 103, '孤児', 1, NULL);
CREATE TABLE ry_s (code LONG, ry_link_cd LONG, ry_no LONG, ry_mei_no LONG, syoku_cd TEXT, goods_cd TEXT,
  zai_name TEXT, jyunbi DOUBLE, tan_jyuuryou DOUBLE, syoumi DOUBLE);
INSERT INTO ry_s VALUES (1, 100, 1, 1, 'C0001', 'g1', '給食A', 50, 1.2, 40), (1, 100, 1, 2, '9%1', NULL, 'x', 10, 1, 8),
  (1, 101, 2, 1, 'Z99997', NULL, 'x', 5, 1, 5), (2, 102, 1, 1, 'NOPE0', NULL, 'x', 1, 1, 1),
  (2, 102, 1, 2, '8%3', NULL, 'x', 3, 1, 3), (2, 102, 1, 3, '7%1', NULL, 'x', 4, 1, 4);
CREATE TABLE ko_cab (code LONG, cab_name TEXT);
INSERT INTO ko_cab VALUES (1, '春');
CREATE TABLE ko (code LONG, ko_no LONG, name TEXT);
INSERT INTO ko VALUES (1, 1, '月曜'), (1, 2, '火曜'), (5, 1, '孤児献立');
CREATE TABLE ko_ryouri (code LONG, ko_no LONG, ry_link_cd LONG, ry_no LONG, meal_no LONG, name TEXT, ninzu LONG, com MEMO);
INSERT INTO ko_ryouri VALUES (5, 1, 0, 1, 1, '最後', 1, NULL), (1, 1, 0, 1, 1, 'ご飯', 1, NULL),
  (1, 1, 0, 1, 1, 'ご飯', 1, NULL), (1, 1, 0, 1, 1, 'ご飯', 1, NULL), (1, 1, 0, 2, 1, '汁', 3, 'c'),
  (1, 1, 0, 1, 2, 'パン', 1, NULL), (1, 2, 0, 1, 1, '麺', 1, NULL);
CREATE TABLE ko_ryouri_s (code LONG, ko_no LONG, ry_link_cd LONG, meal_no LONG, ry_no LONG, ry_mei_no LONG,
  syoku_cd TEXT, goods_cd TEXT, zai_name TEXT, jyunbi DOUBLE, tan_jyuuryou DOUBLE, syoumi DOUBLE);
INSERT INTO ko_ryouri_s VALUES (1, 1, 0, 1, 1, 1, 'C0002', NULL, 'x', 10, 2, 15), (1, 1, 0, 1, 2, 1, 'NOPE0', NULL, 'x', 1, 1, 1),
  (1, 1, 0, 2, 1, 1, 'Z99997', NULL, 'x', 2, 1, 2), (5, 1, 0, 1, 1, 1, '9%1', NULL, 'x', 3, 1, 3);
)")
        .arg(food1, name1, food2, name2, cols);
}

// onyx.mdb and its data file in dir; food1 and food2 with their names are
// foods of the master the catering foods meet.
inline QString writeCatering(const QString& dir, const QString& food1, const QString& name1, const QString& food2,
                             const QString& name2)
{
    QDir().mkpath(dir);
    // FMT names the data file ONYXDATA.MDB while the file written is onyxdata.mdb; zai_m's link
    // name is InportZai_m, and the others keep their table names.
    writeStandIn(QDir(dir).filePath(QStringLiteral("onyx.mdb")), QStringLiteral(R"(
            CREATE TABLE FMT (TbName TEXT, LkName TEXT, Name TEXT, cd1 LONG, cd2 LONG, cd3 LONG);
            INSERT INTO FMT VALUES ('zai_m', 'InportZai_m', 'ONYXDATA.MDB', 0, 0, 0), ('ry_cab', 'ry_cab', 'ONYXDATA.MDB', 0, 0, 0),
              ('ry', 'ry', 'ONYXDATA.MDB', 0, 0, 0), ('ry_s', 'ry_s', 'ONYXDATA.MDB', 0, 0, 0),
              ('ko_cab', 'ko_cab', 'ONYXDATA.MDB', 0, 0, 0), ('ko', 'ko', 'ONYXDATA.MDB', 0, 0, 0),
              ('ko_ryouri', 'ko_ryouri', 'ONYXDATA.MDB', 0, 0, 0), ('ko_ryouri_s', 'ko_ryouri_s', 'ONYXDATA.MDB', 0, 0, 0);
        )"));
    writeStandIn(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")), cateringDataScript(food1, name1, food2, name2));
    // Returns the catalogue's path, not the data file's.
    return QDir(dir).filePath(QStringLiteral("onyx.mdb"));
}

// One backup's volumes: the two databases with a skipped byte between them.
inline QStringList writeVolumes(const QString& dir, const QString& base, const QByteArray& code, const QByteArray& db1,
                                const QByteArray& db2, int count)
{
    // One byte goes between the two databases. per is the volume size rounded up, so 1001 bytes
    // over 3 volumes give 334, 334 and 333.
    const QByteArray all = db1 + QByteArray(1, '\x7f') + db2;
    const qsizetype per = (all.size() + count - 1) / count;
    QStringList paths;
    for (int v = 1; v <= count; ++v) {
        // Each header holds the code, then K-Trion padded with spaces to 14 bytes, then the volume
        // number as three digits. It ends with D on every volume but the last, which gets E.
        QByteArray header = code + QByteArray("K-Trion").leftJustified(14, ' ')
            + QByteArray::number(v).rightJustified(3, '0') + (v < count ? "D" : "E");
        // Only the first volume states db1's size, as nine digits (4096 gives 000004096), marking
        // where db1 ends in the joined data.
        if (v == 1)
            header += QByteArray::number(db1.size()).rightJustified(9, '0');
        // Volume 1 of base kt is named kt.K01.
        paths << QDir(dir).filePath(QStringLiteral("%1.K%2").arg(base).arg(v, 2, 10, QLatin1Char('0')));
        // The slices follow one another without overlap; the last is shorter when the size does
        // not divide evenly.
        writeFile(paths.last(), header + all.mid((v - 1) * per, per));
    }
    return paths;
}

// The older version's stand-in databases as a backup of count volumes
// ("kt.K01", ...) in dir.
inline QStringList writeOldVersionVolumes(const QString& dir, const QString& food1, const QString& food2, int count)
{
    // Builds the databases in a made subfolder so they stay apart from the volumes written in dir,
    // then reads them back as bytes.
    const QString made = QDir(dir).filePath(QStringLiteral("made"));
    writeOldVersion(made, food1, food2);
    // The code string is passed on unchanged as the first bytes of every header.
    return writeVolumes(dir, QStringLiteral("kt"), "20040401093000",
                        readFile(QDir(made).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kFoodFile))),
                        readFile(QDir(made).filePath(QString::fromLatin1(zz::SplitBackupJoiner::kDataFile))), count);
}

} // namespace zztest
